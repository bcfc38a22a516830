// The in-place item editor and the editing protocol between control and editor.
//
// An edit starts with EditClick (the Edit button, or New): the editor is laid exactly
// over the current row, filled with the item's text, all of it selected and focused.
// The editor reports its end through its finish callback: mode 0 commits (Enter, or a
// derived editor's own Finish(0)) through OnModifiedItem, mode 1 cancels (Escape, loss
// of focus). The control ends an edit on its own with EndEdit.
#include "platform/win/Win.h"
#include "zelvo/Zelvo.h"
#include "zelvo/ZelvoAccessible.h"

namespace zelvo {

using namespace vcl;

// ---------------------------------------------------------------------------
// TZLVInplaceEdit

TZLVInplaceEdit::TZLVInplaceEdit(TComponent* AOwner) : TMaskEdit(AOwner) {
  FOwnerCombo = nullptr;
  FOnFinish = nullptr;
  FTextObject = nullptr;
  SetParentCtl3D(false);
  SetCtl3D(false);
  SetTabStop(false);
  SetBorderStyle(bsNone);
}

void TZLVInplaceEdit::CreateParams(TCreateParams& Params) {
  TMaskEdit::CreateParams(Params);
  Params.Style |= win::ES_MULTILINE | win::WS_CLIPCHILDREN;
}

void TZLVInplaceEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_SIZE:
      WMSize(Message);
      break;
    case win::WM_KILLFOCUS:
      WMKillFocus(Message);
      break;
    case CM_VISIBLECHANGED:
      CMVisibleChanged(Message);
      break;
    default:
      TMaskEdit::Dispatch(Message);
      break;
  }
}

void TZLVInplaceEdit::UpdateEditRect() {
  if (!HandleAllocated() && !GetParent()) return;
  win::RECT r{};
  win::SendMessage(GetHandle(), win::EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
  if (win::IsRectEmpty(&r)) return;
  r = win::RECT{3, 0, GetClientWidth(), GetClientHeight() + 1};
  win::SendMessage(GetHandle(), win::EM_SETRECT, 0, reinterpret_cast<LPARAM>(&r));
}

void TZLVInplaceEdit::Finish(unsigned char Mode) {
  // The callback may detach this editor while it runs.
  if (TZLVFinishEvent onFinish = FOnFinish) onFinish(this, Mode);
}

bool TZLVInplaceEdit::CanCommit() { return true; }

// A detached editor has no control to ask; it lets Escape and focus loss cancel.
bool TZLVInplaceEdit::CanCancel() { return FOwnerCombo ? FOwnerCombo->FCloseOnDeactivate : true; }

void TZLVInplaceEdit::Attach(TCustomZelvo* Combo) {
  FOwnerCombo = Combo;
  SetParent(Combo->FListBox);
}

void TZLVInplaceEdit::Detach() {
  FOnFinish = nullptr;
  FOwnerCombo = nullptr;
}

void TZLVInplaceEdit::SetCloseOnDeactivate(bool Value) {
  if (FOwnerCombo) FOwnerCombo->FCloseOnDeactivate = Value;
}

void TZLVInplaceEdit::KeyPress(TChar& Key) {
  // The finishing key reaches neither OnKeyPress nor the edit control.
  if (Key == 13 && CanCommit()) {
    Key = 0;
    TMaskEdit::KeyPress(Key);
    Finish(kFinishCommit);
  } else if (Key == 27 && CanCancel()) {
    Key = 0;
    TMaskEdit::KeyPress(Key);
    Finish(kFinishCancel);
  } else {
    TMaskEdit::KeyPress(Key);
  }
}

void TZLVInplaceEdit::WMSize(TMessage& Message) {
  TMaskEdit::Dispatch(Message);
  UpdateEditRect();
}

void TZLVInplaceEdit::WMKillFocus(TMessage& Message) {
  TMaskEdit::Dispatch(Message);
  if (CanCancel()) Finish(kFinishCancel);
}

void TZLVInplaceEdit::CMVisibleChanged(TMessage& Message) {
  TMaskEdit::Dispatch(Message);
  if (!GetVisible()) return;
  // Shown: the whole text selected and ready for typing. A reader hears of the editor
  // among the list's children before it hears it focused.
  UpdateEditRect();
  win::SendMessage(GetHandle(), win::EM_SETSEL, 0, static_cast<LPARAM>(-1));
  if (FOwnerCombo) NotifyRowsChanged(FOwnerCombo);
  SetFocus();
}

VCL_CLASS_INFO(TZLVInplaceEdit, TMaskEdit)

// ---------------------------------------------------------------------------
// The control's side

void TCustomZelvo::EditClick(TObject* /*Sender*/) {
  if (FEditing) {
    EndEdit();  // a second click ends the running edit without committing
    return;
  }
  const int row = FListBox->GetItemIndex();
  TStrings* items = FListBox->GetItems();
  // A stale Edit button may be clicked with no current row: nothing to edit then.
  if (row < 0 || row >= items->GetCount()) return;
  std::string text = items->Get(row);
  TObject* textObject = items->GetObject(row);
  FInplaceEdit->SetFont(GetFont());
  FInplaceEdit->SetColor(GetColor());
  FActiveEditor = FInplaceEdit;
  bool enabled = true;
  if (FOnEditItem && !IsDestroying()) FOnEditItem(this, text, textObject, FActiveEditor, enabled);
  if (!enabled) return;
  // A handler that took the editor away and still allowed the edit leaves nothing to show.
  if (!FActiveEditor) return;
  // An application's editor starts out visible; showing it must change its visibility
  // for it to select its text and take the focus.
  if (FActiveEditor->GetVisible()) FActiveEditor->Hide();
  const TRect rowRect = FListBox->ItemRect(row);
  FActiveEditor->SetText(text);
  FActiveEditor->FTextObject = textObject;
  FActiveEditor->FOnFinish = [this](TZLVInplaceEdit* Sender, unsigned char Mode) {
    InplaceEditDone(Sender, Mode);
  };
  FActiveEditor->SetBoundsRect(rowRect);
  // The editor is not renamed: its text is the item's own (an empty item stays empty),
  // and no edit can fail on a component name.
  FEditing = true;
  FActiveEditor->Attach(this);
  FActiveEditor->Show();
  NotifyRowsChanged(this);
}

void TCustomZelvo::InplaceEditDone(TZLVInplaceEdit* Sender, unsigned char Mode) {
  if (Mode == kFinishCommit) {
    const int row = FListBox->GetItemIndex();
    TStrings* items = FListBox->GetItems();
    if (row >= 0 && row < items->GetCount()) {
      std::string text = Sender->GetText();
      TObject* textObject = Sender->FTextObject;
      bool enabled = true;
      if (FOnModifiedItem && !IsDestroying()) FOnModifiedItem(this, text, textObject, enabled);
      if (enabled && row < items->GetCount()) {
        items->Put(row, text);
        items->PutObject(row, textObject);
        if (!FHotTrack) {
          SetText(text);
          if (GetMultiSelect())
            FListBox->SetSelected(row, true);
          else
            FListBox->SetItemIndex(row);
        }
      }
    }
    EndEdit();
  } else if (Mode == kFinishCancel) {
    EndEdit();
  }
}

void TCustomZelvo::EndEdit() {
  if (!FActiveEditor || !FEditing) return;
  // Hiding an editor that has the focus makes it cancel through its focus loss, which
  // comes back here and finishes the job; the editor is then detached once only.
  FActiveEditor->Hide();
  if (!FEditing) return;
  if (FActiveEditor) FActiveEditor->Detach();
  FEditing = false;
  // The editor went, and the item may have a new name.
  NotifyRowsChanged(this);
}

}  // namespace zelvo
