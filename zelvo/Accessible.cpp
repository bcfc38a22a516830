// The control's accessible objects: the combo box, its popup list and form, its button bar
// and buttons, and the in-place editor.
#include "platform/vcl/Accessibility.h"
#include "zelvo/Zelvo.h"
#include "zelvo/ZelvoAccessible.h"

namespace zelvo {

using namespace vcl;

namespace {

// The accessible of the control a part belongs to; while the control is being
// destroyed only the one it already has.
TAccessible* ComboAccessible(TCustomZelvo* Combo) {
  return Combo->IsDestroying() ? Combo->FindAccessible() : Combo->GetAccessible();
}

bool PopupHasFocus(TCustomZelvo* Combo) {
  const win::HWND focus = win::GetFocus();
  return focus && Combo->GetDroppedDown() && Combo->FPopup->HandleAllocated() &&
         (focus == Combo->FPopup->GetHandle() || win::IsChild(Combo->FPopup->GetHandle(), focus));
}

// The popup's list: a child of the combo box, named as the combo box is (a reader says
// the control's label, never a component name). The current row is focused while the
// popup has the keyboard; clicking a row chooses it as a click in the list does.
class TZelvoListAccessible : public TListBoxAccessible {
 public:
  explicit TZelvoListAccessible(TCustomZelvo* Combo)
      : TListBoxAccessible(Combo->FListBox), FCombo(Combo) {}
  std::string GetName() override { return AccessibleControlName(FCombo); }
  TAccessible* GetParent() override { return ComboAccessible(FCombo); }
  TAccessible* GetLabelledBy() override { return ComboAccessible(FCombo)->GetLabelledBy(); }
  TAccessibleStates GetStates() override {
    TAccessibleStates states = TListBoxAccessible::GetStates();
    if (FCombo->GetMultiSelect()) states.Include(asMultiSelectable);
    states.Include(asFocusable);
    if (PopupHasFocus(FCombo)) states.Include(asFocused);
    return states;
  }
  // The in-place editor, while it edits, follows the rows.
  int GetChildCount() override { return GetRowCount() + (Editor() ? 1 : 0); }
  TAccessible* GetChild(int Index) override {
    if (TZLVInplaceEdit* editor = Editor())
      if (Index == GetRowCount()) return editor->GetAccessible();
    return TListBoxAccessible::GetChild(Index);
  }
  int IndexOfChild(TAccessible* Child) override {
    if (TZLVInplaceEdit* editor = Editor())
      if (Child == editor->FindAccessible()) return GetRowCount();
    return TListBoxAccessible::IndexOfChild(Child);
  }
  bool IsRowFocused(int Row) override {
    return PopupHasFocus(FCombo) && FListBox->GetItemIndex() == Row;
  }
  bool ClickRow(int Row) override {
    if (!FCombo->GetDroppedDown() || Row < 0 || Row >= FCombo->GetItems()->GetCount()) return false;
    if (FCombo->GetMultiSelect()) {
      FListBox->SetItemIndex(Row);
      FCombo->ToggleCurrentRow();
    } else {
      FListBox->SetItemIndex(Row);
      FCombo->ChooseCurrentRow();
    }
    return true;
  }
  // The editor comes and goes as a child after the rows (the rows' own changes are told
  // as they happen, at indexes before it).
  void RowsChanged() override {
    if (!AccessibilityActive()) return;
    TZLVInplaceEdit* editor = Editor();
    TAccessible* now = editor ? editor->GetAccessible() : nullptr;
    // An application's editor freed since is no child to remove any more (its object
    // went defunct with it).
    if (FEditorAnnounced && FEditorAnnounced != FCombo->FInplaceEdit->FindAccessible() &&
        !(FCombo->FActiveEditor && FEditorAnnounced == FCombo->FActiveEditor->FindAccessible()))
      FEditorAnnounced = nullptr;
    if (FEditorAnnounced && FEditorAnnounced != now) {
      TAccessibleEventInfo info{aeChildRemoved, this};
      info.Index = GetRowCount();
      info.Child = FEditorAnnounced;
      FEditorAnnounced = nullptr;
      NotifyAccessibleEvent(info);
    }
    TListBoxAccessible::RowsChanged();
    if (now && !FEditorAnnounced) {
      TAccessibleEventInfo info{aeChildAdded, this};
      info.Index = GetRowCount();
      info.Child = now;
      FEditorAnnounced = now;
      NotifyAccessibleEvent(info);
    }
    // The rows the keys, the mouse or a command selected, and the row now current.
    SelectionChanged();
  }
  void Hidden() {
    RowsHidden();
    ShowingChanged();
    FEditorAnnounced = nullptr;
  }
  // Whether the expanded state Value is news to the sink (it is then taken as told).
  bool ExpandedTold(bool Value) {
    if (Value == FExpandedAnnounced) return false;
    FExpandedAnnounced = Value;
    return true;
  }
  bool SelectRow(int Row, bool Value) override {
    if (!SetRowSelected(Row, Value)) return false;
    // The text follows the selection as it does after a click in the list.
    FCombo->SyncTextFromList(false);
    FCombo->UpdateButtons();  // the rows' selected states and the list's change are told
    return true;
  }

 private:
  TZLVInplaceEdit* Editor() {
    TZLVInplaceEdit* editor = FCombo->FActiveEditor;
    return FCombo->FEditing && editor && editor->GetVisible() ? editor : nullptr;
  }

  TCustomZelvo* FCombo;
  TAccessible* FEditorAnnounced = nullptr;
  bool FExpandedAnnounced = false;
};

// The bar of command buttons under the list; the focus it holds while the popup is
// open is the current row's for a reader.
class TZelvoBarAccessible : public TControlAccessible {
 public:
  explicit TZelvoBarAccessible(TCustomZelvo* Combo)
      : TControlAccessible(Combo->FButtonPanel), FCombo(Combo) {}
  TAccessibleRole GetRole() override { return arToolBar; }
  std::string GetName() override { return AccessibleControlName(FCombo); }
  TAccessible* GetParent() override { return ComboAccessible(FCombo); }
  TAccessibleStates GetStates() override {
    return ControlStates(FControl).Exclude(asFocusable).Exclude(asFocused);
  }
  TAccessible* GetFocusTarget() override {
    auto* list = static_cast<TListBoxAccessible*>(FCombo->FListBox->GetAccessible());
    TAccessible* row = list->GetRowAccessible(FCombo->FListBox->GetItemIndex());
    return row ? row : list;
  }

 private:
  TCustomZelvo* FCombo;
};

// The in-place editor: a text named as the control whose item it edits (its text is
// the item's).
class TEditorAccessible : public TControlAccessible {
 public:
  explicit TEditorAccessible(TZLVInplaceEdit* Editor)
      : TControlAccessible(Editor), FEditor(Editor) {}
  std::string GetName() override {
    return FEditor->FOwnerCombo ? AccessibleControlName(FEditor->FOwnerCombo)
                                : TControlAccessible::GetName();
  }

 private:
  TZLVInplaceEdit* FEditor;
};

// A command button of the bar: what its command does and the key that runs it in the
// open popup.
class TZelvoButtonAccessible : public TControlAccessible {
 public:
  TZelvoButtonAccessible(TCustomZelvo* Combo, TZLVButton Button)
      : TControlAccessible(Combo->FItemButtons[Button]), FButton(Button) {}
  std::string GetActionDescription(int Index) override {
    static const char* const kWhat[kZLVButtonCount] = {
        "Edits the current item",      "Adds an item",
        "Deletes the selected items",  "Moves the current item up",
        "Moves the current item down", "Keeps the list open"};
    return Index == 0 ? kWhat[FButton] : "";
  }
  std::string GetActionKey(int Index) override {
    static const char* const kKeys[kZLVButtonCount] = {
        "F2", "Insert", "Delete", "<Control>Up", "<Control>Down", "<Control>p"};
    return Index == 0 ? kKeys[FButton] : "";
  }

 private:
  TZLVButton FButton;
};

// The popup form is no window of its own for a reader: the focus it takes (opened by
// the keyboard, an in-place edit ended) is the current row's, as the bar's is.
class TZelvoPopupAccessible : public TControlAccessible {
 public:
  explicit TZelvoPopupAccessible(TCustomZelvo* Combo)
      : TControlAccessible(Combo->FPopup), FCombo(Combo) {}
  TAccessibleRole GetRole() override { return arPanel; }
  std::string GetName() override { return AccessibleControlName(FCombo); }
  TAccessible* GetParent() override { return ComboAccessible(FCombo); }
  TAccessibleStates GetStates() override {
    return ControlStates(FControl).Exclude(asFocusable).Exclude(asFocused);
  }
  TAccessible* GetFocusTarget() override {
    return FCombo->FButtonPanel->GetAccessible()->GetFocusTarget();
  }

 private:
  TCustomZelvo* FCombo;
};

}  // namespace

TZelvoAccessible::TZelvoAccessible(TCustomZelvo* Combo) : TControlAccessible(Combo), FCombo(Combo) {
  Combo->FListBox->SetAccessible(new TZelvoListAccessible(Combo));
  Combo->FButtonPanel->SetAccessible(new TZelvoBarAccessible(Combo));
  Combo->FPopup->SetAccessible(new TZelvoPopupAccessible(Combo));
  for (int b = 0; b < kZLVButtonCount; ++b)
    Combo->FItemButtons[b]->SetAccessible(
        new TZelvoButtonAccessible(Combo, static_cast<TZLVButton>(b)));
}

std::string TZelvoAccessible::GetName() { return AccessibleControlName(FCombo); }

TAccessibleStates TZelvoAccessible::GetStates() {
  TAccessibleStates states = ControlStates(FCombo);
  states.Include(asExpandable);
  if (FCombo->GetDroppedDown()) states.Include(asExpanded);
  if (FCombo->GetStyle() == csDropDown) states.Include(asEditable);
  if (FCombo->GetMultiSelect()) states.Include(asMultiSelectable);
  return states;
}

std::string TZelvoAccessible::GetValue() { return FCombo->GetText(); }

int TZelvoAccessible::GetChildCount() { return FCombo->GetButtons().Empty() ? 1 : 2; }

TAccessible* TZelvoAccessible::GetChild(int Index) {
  if (Index == 0) return FCombo->FListBox->GetAccessible();
  if (Index == 1 && GetChildCount() == 2) return FCombo->FButtonPanel->GetAccessible();
  return nullptr;
}

bool TZelvoAccessible::DoAction(int Index) {
  if (Index != 0 || !FCombo->GetEnabled()) return false;
  if (FCombo->GetDroppedDown())
    FCombo->CloseUp();
  else
    FCombo->DropDown();
  return true;
}

bool TZelvoAccessible::IsTextEditable() { return FCombo->GetStyle() == csDropDown; }

template <typename Edit>
bool TZelvoAccessible::Typed(Edit edit) {
  const std::string before = FCombo->GetText();
  if (!edit()) return false;
  FCombo->TextTyped(before);
  return true;
}

bool TZelvoAccessible::SetText(const std::string& Value) {
  return Typed([&] { return TControlAccessible::SetText(Value); });
}

bool TZelvoAccessible::InsertText(int Offset, const std::string& Value) {
  return Typed([&] { return TControlAccessible::InsertText(Offset, Value); });
}

bool TZelvoAccessible::DeleteText(int Start, int End) {
  return Typed([&] { return TControlAccessible::DeleteText(Start, End); });
}

bool TZelvoAccessible::CutText(int Start, int End) {
  return Typed([&] { return TControlAccessible::CutText(Start, End); });
}

bool TZelvoAccessible::PasteText(int Offset) {
  return Typed([&] { return TControlAccessible::PasteText(Offset); });
}

void NotifyDroppedDown(TCustomZelvo* Combo, bool Value) {
  if (!AccessibilityActive() || Combo->IsDestroying()) return;
  TAccessible* combo = AccessibleOfPart(Combo);
  auto* list = static_cast<TZelvoListAccessible*>(Combo->FListBox->GetAccessible());
  // The rows stay children while closed; what they show is learnt afresh when it opens.
  if (Value)
    list->RowsChanged();
  else
    list->Hidden();
  // Closing a closed popup (the control disabled, an edit's end) changes nothing a
  // reader must hear.
  if (list->ExpandedTold(Value)) NotifyAccessibleState(combo, asExpanded, Value);
}

void NotifyRowsChanged(TCustomZelvo* Combo) {
  if (!AccessibilityActive() || Combo->IsDestroying() || !Combo->GetDroppedDown()) return;
  AccessibleOfPart(Combo);
  static_cast<TListBoxAccessible*>(Combo->FListBox->GetAccessible())->RowsChanged();
}

void NotifyListScrolled(TCustomZelvo* Combo) {
  if (!AccessibilityActive() || Combo->IsDestroying() || !Combo->GetDroppedDown()) return;
  if (auto* list = dynamic_cast<TListBoxAccessible*>(Combo->FListBox->FindAccessible()))
    list->ShowingChanged();
}

TAccessible* TCustomZelvo::CreateAccessible() { return new TZelvoAccessible(this); }

TAccessible* TZLVInplaceEdit::CreateAccessible() { return new TEditorAccessible(this); }

}  // namespace zelvo
