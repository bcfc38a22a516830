// The default descriptions of the platform's controls: forms, labels, buttons, speed
// buttons, edits, list boxes and panels.
#include <algorithm>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/win/Win.h"

namespace vcl {

namespace {

TCustomLabel* FindLabelFor(TWinControl* Container, TControl* Control) {
  for (int i = 0; i < Container->GetControlCount(); ++i) {
    TControl* child = Container->GetControl(i);
    if (auto* label = dynamic_cast<TCustomLabel*>(child))
      if (label->GetFocusControl() == Control) return label;
    if (auto* inner = dynamic_cast<TWinControl*>(child))
      if (TCustomLabel* found = FindLabelFor(inner, Control)) return found;
  }
  return nullptr;
}

// The outermost control: the form the control sits on.
TWinControl* TopParent(TControl* Control) {
  TWinControl* top = Control->GetParent();
  if (!top) return dynamic_cast<TWinControl*>(Control);
  while (top->GetParent()) top = top->GetParent();
  return top;
}

class TFormAccessible : public TControlAccessible {
 public:
  using TControlAccessible::TControlAccessible;
  TAccessibleRole GetRole() override { return arFrame; }
  std::string GetName() override { return FControl->GetText(); }
  TAccessibleStates GetStates() override {
    TAccessibleStates states = ControlStates(FControl);
    states.Exclude(asFocusable).Exclude(asFocused);
    if (static_cast<TCustomForm*>(FControl)->GetActive()) states.Include(asActive);
    return states;
  }
  TAccessible* GetParent() override {
    return FControl->GetParent() ? TControlAccessible::GetParent() : GetApplicationAccessible();
  }
};

bool IsCaptioned(TControl* Control) {
  return dynamic_cast<TCustomLabel*>(Control) || dynamic_cast<TCustomButton*>(Control) ||
         dynamic_cast<TCustomPanel*>(Control);
}

}  // namespace

std::string StripAccelerator(const std::string& Caption) {
  std::string out;
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&' && i + 1 < Caption.size())
      ++i;
    else if (Caption[i] == '&')
      continue;
    out += Caption[i];
  }
  return out;
}

std::string AccessibleControlName(TControl* Control) {
  if (TWinControl* top = TopParent(Control))
    if (TCustomLabel* label = FindLabelFor(top, Control))
      return StripAccelerator(label->GetCaption());
  if (!Control->GetHint().empty()) return Control->GetHint();
  return Control->GetName();
}

TAccessibleStates ControlStates(TControl* Control) {
  TAccessibleStates states;
  if (Control->GetEnabled()) states.Include(asEnabled);
  if (Control->GetVisible()) states.Include(asVisible);
  // Showing: it and every parent visible, and the window at the top on the screen.
  bool showing = Control->GetVisible();
  TControl* top = Control;
  for (TWinControl* p = Control->GetParent(); p && showing; p = p->GetParent()) {
    showing = p->GetVisible();
    top = p;
  }
  if (showing) {
    auto* window = dynamic_cast<TWinControl*>(top);
    showing = window && window->HandleAllocated() && win::IsWindowVisible(window->GetHandle());
  }
  if (showing) states.Include(asShowing);
  if (auto* windowed = dynamic_cast<TWinControl*>(Control)) {
    if (!dynamic_cast<TCustomForm*>(Control) && !dynamic_cast<TCustomPanel*>(Control))
      states.Include(asFocusable);
    if (windowed->HandleAllocated() && win::GetFocus() == windowed->GetHandle())
      states.Include(asFocused);
  }
  return states;
}

TRect ControlScreenBounds(TControl* Control) {
  auto* windowed = dynamic_cast<TWinControl*>(Control);
  if (windowed && windowed->HandleAllocated()) {
    win::RECT r{};
    win::GetWindowRect(windowed->GetHandle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  TPoint origin{Control->GetLeft(), Control->GetTop()};
  if (TWinControl* parent = Control->GetParent())
    if (parent->HandleAllocated()) origin = parent->ClientToScreen(origin);
  return Bounds(origin.x, origin.y, Control->GetWidth(), Control->GetHeight());
}

// --- TControlAccessible

TAccessibleRole TControlAccessible::GetRole() {
  if (dynamic_cast<TCustomLabel*>(FControl)) return arLabel;
  if (dynamic_cast<TCustomButton*>(FControl)) return arPushButton;
  if (auto* speed = dynamic_cast<TSpeedButton*>(FControl))
    return speed->GetGroupIndex() != 0 ? arToggleButton : arPushButton;
  if (dynamic_cast<TCustomEdit*>(FControl)) return arText;
  return arPanel;
}

std::string TControlAccessible::GetName() {
  if (IsCaptioned(FControl)) return StripAccelerator(FControl->GetText());
  if (auto* speed = dynamic_cast<TSpeedButton*>(FControl)) {
    const std::string caption = StripAccelerator(speed->GetCaption());
    return caption.empty() ? speed->GetHint() : caption;
  }
  return AccessibleControlName(FControl);
}

std::string TControlAccessible::GetDescription() {
  // The hint when it did not already give the name.
  const std::string& hint = FControl->GetHint();
  return hint == GetName() ? std::string() : hint;
}

TAccessibleStates TControlAccessible::GetStates() {
  TAccessibleStates states = ControlStates(FControl);
  if (auto* speed = dynamic_cast<TSpeedButton*>(FControl)) {
    if (speed->GetGroupIndex() != 0) states.Include(asCheckable);
    if (speed->GetDown()) states.Include(asChecked);
  }
  if (auto* edit = dynamic_cast<TCustomEdit*>(FControl))
    if (!edit->GetReadOnly()) states.Include(asEditable);
  return states;
}

TAccessible* TControlAccessible::GetParent() {
  TWinControl* parent = FControl->GetParent();
  return parent ? parent->GetAccessible() : nullptr;
}

int TControlAccessible::GetChildCount() {
  auto* windowed = dynamic_cast<TWinControl*>(FControl);
  return windowed && !dynamic_cast<TCustomEdit*>(FControl) ? windowed->GetControlCount() : 0;
}

TAccessible* TControlAccessible::GetChild(int Index) {
  if (Index < 0 || Index >= GetChildCount()) return nullptr;
  return static_cast<TWinControl*>(FControl)->GetControl(Index)->GetAccessible();
}

TRect TControlAccessible::GetScreenBounds() { return ControlScreenBounds(FControl); }

int TControlAccessible::GetActionCount() {
  return GetRole() == arPushButton || GetRole() == arToggleButton ? 1 : 0;
}

std::string TControlAccessible::GetActionName(int Index) {
  return Index == 0 && GetActionCount() > 0 ? "click" : "";
}

bool TControlAccessible::DoAction(int Index) {
  if (Index != 0 || GetActionCount() == 0 || !FControl->GetEnabled()) return false;
  FControl->Click();
  return true;
}

bool TControlAccessible::HasText() { return dynamic_cast<TCustomEdit*>(FControl) != nullptr; }

std::string TControlAccessible::GetText() { return HasText() ? FControl->GetText() : ""; }

bool TControlAccessible::IsTextEditable() { return HasState(asEditable); }

bool TControlAccessible::SetText(const std::string& Value) {
  if (!IsTextEditable()) return false;
  FControl->SetText(Value);
  return true;
}

// --- TListBoxAccessible

TListBoxAccessible::TListBoxAccessible(TCustomListBox* ListBox)
    : TControlAccessible(ListBox), FListBox(ListBox) {}

TListBoxAccessible::~TListBoxAccessible() { FRows.clear(); }

TAccessibleStates TListBoxAccessible::GetStates() {
  TAccessibleStates states = ControlStates(FListBox);
  if (FListBox->GetMultiSelect()) states.Include(asMultiSelectable);
  return states;
}

int TListBoxAccessible::GetFirstRow() {
  const int count = FListBox->GetItems()->GetCount();
  return count == 0 ? 0 : std::clamp(FListBox->GetTopIndex(), 0, count - 1);
}

int TListBoxAccessible::GetRowsShown() {
  if (!HasState(asShowing)) return 0;
  const int count = FListBox->GetItems()->GetCount();
  const int height = FListBox->GetClientHeight();
  int shown = 0;
  for (int row = GetFirstRow(); row < count; ++row, ++shown)
    if (FListBox->ItemRect(row).top >= height) break;
  return shown;
}

TListItemAccessible* TListBoxAccessible::GetRowAccessible(int Row) {
  const int first = GetFirstRow();
  if (Row < first || Row >= first + GetRowsShown()) return nullptr;
  auto& slot = FRows[Row];
  if (!slot) slot = std::make_unique<TListItemAccessible>(this, Row);
  return slot.get();
}

void TListBoxAccessible::Prune() {
  const int first = GetFirstRow();
  const int end = first + GetRowsShown();
  for (auto it = FRows.begin(); it != FRows.end();)
    it = it->first < first || it->first >= end ? FRows.erase(it) : std::next(it);
}

void TListBoxAccessible::RowsChanged() {
  if (!AccessibilityActive()) return;
  const int first = GetFirstRow();
  const int shown = GetRowsShown();
  for (int i = FRowsAnnounced - 1; i >= shown; --i) {
    TAccessibleEventInfo info{aeChildRemoved, this};
    info.Index = i;
    auto it = FRows.find(first + i);
    info.Child = it == FRows.end() ? nullptr : it->second.get();
    NotifyAccessibleEvent(info);
  }
  Prune();
  for (auto& [row, item] : FRows) {
    const std::string name = item->GetName();
    if (name == item->FAnnouncedName) continue;
    item->FAnnouncedName = name;
    NotifyAccessibleEvent(item.get(), aeNameChanged);
  }
  for (int i = FRowsAnnounced; i < shown; ++i) {
    TAccessibleEventInfo info{aeChildAdded, this};
    info.Index = i;
    info.Child = GetRowAccessible(first + i);
    NotifyAccessibleEvent(info);
  }
  FRowsAnnounced = shown;
}

void TListBoxAccessible::RowsHidden() {
  Prune();
  FRowsAnnounced = 0;
}

int TListBoxAccessible::GetChildCount() { return GetRowsShown(); }

TAccessible* TListBoxAccessible::GetChild(int Index) {
  return Index < 0 ? nullptr : GetRowAccessible(GetFirstRow() + Index);
}

bool TListBoxAccessible::IsChildSelected(int Index) {
  const int row = GetFirstRow() + Index;
  return Index >= 0 && Index < GetRowsShown() && FListBox->GetSelected(row);
}

bool TListBoxAccessible::SelectChild(int Index) {
  return Index >= 0 && Index < GetRowsShown() && SelectRow(GetFirstRow() + Index, true);
}

bool TListBoxAccessible::DeselectChild(int Index) {
  return Index >= 0 && Index < GetRowsShown() && SelectRow(GetFirstRow() + Index, false);
}

bool TListBoxAccessible::IsRowFocused(int Row) {
  return FListBox->GetItemIndex() == Row && HasState(asFocused);
}

bool TListBoxAccessible::ClickRow(int Row) { return SelectRow(Row, true); }

bool TListBoxAccessible::SelectRow(int Row, bool Value) {
  if (Row < 0 || Row >= FListBox->GetItems()->GetCount()) return false;
  if (FListBox->GetMultiSelect())
    FListBox->SetSelected(Row, Value);
  else if (Value)
    FListBox->SetItemIndex(Row);
  else if (FListBox->GetItemIndex() == Row)
    FListBox->SetItemIndex(-1);
  NotifyAccessibleEvent(this, aeSelectionChanged);
  return true;
}

// --- TListItemAccessible

std::string TListItemAccessible::GetName() {
  TStrings* items = FList->GetListBox()->GetItems();
  return FRow < items->GetCount() ? items->Get(FRow) : std::string();
}

TAccessibleStates TListItemAccessible::GetStates() {
  TAccessibleStates states{asSelectable, asFocusable};
  const TAccessibleStates list = FList->GetStates();
  for (TAccessibleState s : {asEnabled, asVisible, asShowing})
    if (list.Contains(s)) states.Include(s);
  if (FRow < FList->GetListBox()->GetItems()->GetCount() && FList->GetListBox()->GetSelected(FRow))
    states.Include(asSelected);
  if (FList->IsRowFocused(FRow)) states.Include(asFocused);
  return states;
}

TRect TListItemAccessible::GetScreenBounds() {
  TCustomListBox* list = FList->GetListBox();
  TRect r = list->ItemRect(FRow);
  const TPoint topLeft = list->ClientToScreen(TPoint{r.left, r.top});
  return Bounds(topLeft.x, topLeft.y, r.right - r.left, r.bottom - r.top);
}

// --- TControl's side

TAccessible* TControl::CreateAccessible() {
  if (dynamic_cast<TCustomForm*>(this)) return new TFormAccessible(this);
  if (auto* list = dynamic_cast<TCustomListBox*>(this)) return new TListBoxAccessible(list);
  return new TControlAccessible(this);
}

TAccessible* TControl::GetAccessible() {
  if (!FAccessible) FAccessible = CreateAccessible();
  return FAccessible;
}

void TControl::SetAccessible(TAccessible* Value) {
  if (Value == FAccessible) return;
  delete FAccessible;
  FAccessible = Value;
}

}  // namespace vcl
