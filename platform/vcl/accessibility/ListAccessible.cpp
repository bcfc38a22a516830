// A list box's description: every item a child, its object made when asked for and
// belonging to its item; the changes of the items, the selection and the current row
// told as they happen.
#include <algorithm>
#include <set>
#include <vector>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/ListBox.h"

namespace vcl {

// --- TListBoxAccessible

TListBoxAccessible::TListBoxAccessible(TCustomListBox* ListBox)
    : TControlAccessible(ListBox),
      FListBox(ListBox),
      FShowingTold(HasState(asShowing)),
      FManagesTold(GetRowCount() > kWalkedRows) {}

TListBoxAccessible::~TListBoxAccessible() { FRows.clear(); }

TAccessibleStates TListBoxAccessible::GetStates() {
  TAccessibleStates states = ControlStates(FListBox);
  if (FListBox->GetMultiSelect()) states.Include(asMultiSelectable);
  // A long list tells readers not to walk its rows (the bus's bridge would otherwise
  // wrap every one of them when it first sees the list); a short one is walked, and its
  // readers hear its children change (the bridge tells no such changes of a list that
  // manages its descendants).
  if (GetRowCount() > kWalkedRows) states.Include(asManagesDescendants);
  return states;
}

int TListBoxAccessible::GetRowCount() { return FListBox->GetItems()->GetCount(); }

TListItemAccessible* TListBoxAccessible::GetRowAccessible(int Row) {
  if (Row < 0 || Row >= GetRowCount()) return nullptr;
  auto& slot = FRows[Row];
  if (!slot) {
    slot = std::make_unique<TListItemAccessible>(this, Row);
    slot->FShowingTold = IsRowShown(Row);  // what a reader reads of the new object
  }
  return slot.get();
}

bool TListBoxAccessible::IsRowShown(int Row) {
  if (Row < 0 || Row >= GetRowCount() || Row < FListBox->GetTopIndex()) return false;
  if (!HasState(asShowing)) return false;
  return FListBox->ItemRect(Row).top < FListBox->GetClientHeight();
}

namespace {

// The row objects with their keys moved as Shift says.
template <typename Moves>
void Renumber(std::map<int, std::unique_ptr<TListItemAccessible>>& Rows, Moves Shift) {
  std::map<int, std::unique_ptr<TListItemAccessible>> moved;
  for (auto& [row, item] : Rows) moved[Shift(row)] = std::move(item);
  Rows.swap(moved);
}

// The rows of a set moved as Shift says; rows it maps below 0 are dropped.
template <typename Moves>
void RenumberSet(std::set<int>& Rows, Moves Shift) {
  std::set<int> moved;
  for (int row : Rows)
    if (const int to = Shift(row); to >= 0) moved.insert(to);
  Rows.swap(moved);
}

}  // namespace

void TListBoxAccessible::TellChild(TAccessibleEvent Event, int Index, TAccessible* Child) {
  // A list that manages its descendants is asked, not told (the bus drops such events).
  if (GetRowCount() > kWalkedRows) return;
  TAccessibleEventInfo info{Event, this};
  info.Index = Index;
  info.Child = Child;
  NotifyAccessibleEvent(info);
}

void TListBoxAccessible::ItemInserted(int Index) {
  auto shift = [Index](int row) { return row >= Index ? row + 1 : row; };
  RenumberSet(FAnnouncedSelected, shift);
  if (FAnnouncedCurrent >= 0) FAnnouncedCurrent = shift(FAnnouncedCurrent);
  Renumber(FRows, shift);
  for (auto& [row, item] : FRows) item->FRow = row;
  if (AccessibilityActive()) TellChild(aeChildAdded, Index, nullptr);
  RowCountChanged();
}

void TListBoxAccessible::RowCountChanged() {
  const bool manages = GetRowCount() > kWalkedRows;
  if (manages == FManagesTold || !AccessibilityActive()) return;
  FManagesTold = manages;
  NotifyAccessibleState(this, asManagesDescendants, manages);
}

void TListBoxAccessible::ItemDeleted(int Index) {
  auto shift = [Index](int row) { return row == Index ? -1 : row > Index ? row - 1 : row; };
  RenumberSet(FAnnouncedSelected, shift);
  if (FAnnouncedCurrent >= 0) FAnnouncedCurrent = shift(FAnnouncedCurrent);
  std::unique_ptr<TListItemAccessible> gone;
  if (auto it = FRows.find(Index); it != FRows.end()) {
    gone = std::move(it->second);
    gone->FRow = -1;
    FRows.erase(it);
  }
  Renumber(FRows, shift);
  for (auto& [row, item] : FRows) item->FRow = row;
  // An item whose object was never made is told without it: no reader holds it. The
  // object goes (defunct) once the sink has heard of its removal.
  if (AccessibilityActive()) TellChild(aeChildRemoved, Index, gone.get());
}

void TListBoxAccessible::ItemMoved(int From, int To) {
  if (From == To) return;
  auto shift = [From, To](int row) {
    if (row == From) return To;
    if (From < To && row > From && row <= To) return row - 1;
    if (To < From && row >= To && row < From) return row + 1;
    return row;
  };
  RenumberSet(FAnnouncedSelected, shift);
  if (FAnnouncedCurrent >= 0) FAnnouncedCurrent = shift(FAnnouncedCurrent);
  // The moved item keeps its object: removed at its old place, added at the new one.
  TListItemAccessible* moved = AccessibilityActive() ? GetRowAccessible(From) : nullptr;
  Renumber(FRows, shift);
  for (auto& [row, item] : FRows) item->FRow = row;
  if (moved) {
    TellChild(aeChildRemoved, From, moved);
    TellChild(aeChildAdded, To, moved);
  }
}

void TListBoxAccessible::ItemsExchanged(int Index1, int Index2) {
  if (Index1 == Index2) return;
  auto shift = [Index1, Index2](int row) {
    return row == Index1 ? Index2 : row == Index2 ? Index1 : row;
  };
  RenumberSet(FAnnouncedSelected, shift);
  if (FAnnouncedCurrent >= 0) FAnnouncedCurrent = shift(FAnnouncedCurrent);
  const bool tell = AccessibilityActive();
  TListItemAccessible* first = tell ? GetRowAccessible(Index1) : nullptr;
  TListItemAccessible* second = tell ? GetRowAccessible(Index2) : nullptr;
  Renumber(FRows, shift);
  for (auto& [row, item] : FRows) item->FRow = row;
  if (!tell) return;
  // As moves, each told at the places of that moment: the later row goes before the
  // earlier one, which then (unless they were neighbours) goes where the later was.
  const int lo = std::min(Index1, Index2), hi = std::max(Index1, Index2);
  TListItemAccessible* atLo = lo == Index1 ? first : second;  // goes to hi
  TListItemAccessible* atHi = lo == Index1 ? second : first;  // goes to lo
  TellChild(aeChildRemoved, hi, atHi);
  TellChild(aeChildAdded, lo, atHi);
  if (hi == lo + 1) return;
  TellChild(aeChildRemoved, lo + 1, atLo);
  TellChild(aeChildAdded, hi, atLo);
}

void TListBoxAccessible::ItemsCleared() {
  FAnnouncedSelected.clear();
  FAnnouncedCurrent = -1;
  const int count = GetRowCount();
  const bool tell = AccessibilityActive() && count <= kWalkedRows;
  std::map<int, std::unique_ptr<TListItemAccessible>> gone;
  gone.swap(FRows);
  for (auto& [row, item] : gone) item->FRow = -1;
  // From the bottom up, so that each index is the row's place at that moment.
  for (int row = count - 1; tell && row >= 0; --row) {
    auto it = gone.find(row);
    TellChild(aeChildRemoved, row, it != gone.end() ? it->second.get() : nullptr);
  }
}

void TListBoxAccessible::ShowingChanged() {
  if (!AccessibilityActive()) return;
  const bool shown = HasState(asShowing);
  if (shown != FShowingTold) {
    FShowingTold = shown;
    NotifyAccessibleState(this, asShowing, shown);
  }
  for (auto& [row, item] : FRows) {
    const bool now = shown && IsRowShown(row);
    if (now == item->FShowingTold) continue;
    item->FShowingTold = now;
    NotifyAccessibleState(item.get(), asShowing, now);
  }
}

void TListBoxAccessible::RowsChanged() {
  if (!AccessibilityActive()) return;
  ShowingChanged();
  for (auto& [row, item] : FRows) {
    const std::string name = item->GetName();
    if (name == item->FAnnouncedName) continue;
    item->FAnnouncedName = name;
    NotifyAccessibleEvent(item.get(), aeNameChanged);
  }
}

void TListBoxAccessible::SelectionChanged() {
  if (!AccessibilityActive()) return;
  std::set<int> now;
  if (FListBox->GetMultiSelect()) {
    for (int row : FListBox->GetSelectedRows()) now.insert(row);
  } else if (const int row = FListBox->GetItemIndex(); row >= 0 && FListBox->GetSelected(row)) {
    now.insert(row);
  }
  const int current = FListBox->GetItemIndex();
  if (!FSelectionKnown) {
    FSelectionKnown = true;
    FAnnouncedSelected = std::move(now);
    FAnnouncedCurrent = FAnnouncedCurrentAt = current;
    return;
  }
  std::vector<std::pair<int, bool>> changed;
  for (int row : FAnnouncedSelected)
    if (!now.count(row)) changed.emplace_back(row, false);
  for (int row : now)
    if (!FAnnouncedSelected.count(row)) changed.emplace_back(row, true);
  // Another item is current, or the current one went (deleted) or moved to another row
  // (Up, Down, a drag): a reader hears where the current row is now.
  const bool moved = current != FAnnouncedCurrent || current != FAnnouncedCurrentAt;
  FAnnouncedSelected = std::move(now);
  FAnnouncedCurrent = FAnnouncedCurrentAt = current;
  // Told on the objects a reader may hold, and on the current row, which it hears of
  // next: selecting a million rows makes no million objects.
  for (const auto& [row, selected] : changed) {
    auto it = FRows.find(row);
    TListItemAccessible* item = it != FRows.end() ? it->second.get() : nullptr;
    if (!item && row == current) item = GetRowAccessible(row);
    if (item) NotifyAccessibleState(item, asSelected, selected);
  }
  if (!changed.empty()) NotifyAccessibleEvent(this, aeSelectionChanged);
  if (!moved) return;
  // No current row any more (it was deleted): the list itself has the reader's focus.
  if (current < 0) {
    if (HasState(asFocused)) NotifyAccessibleEvent(this, aeFocus);
    return;
  }
  if (!IsRowFocused(current)) return;
  if (TListItemAccessible* item = GetRowAccessible(current)) {
    TAccessibleEventInfo info{aeActiveDescendantChanged, this};
    info.Child = item;
    NotifyAccessibleEvent(info);
    NotifyAccessibleEvent(item, aeFocus);
  }
}

void TListBoxAccessible::RowsHidden() { FSelectionKnown = false; }

int TListBoxAccessible::GetChildCount() { return GetRowCount(); }

TAccessible* TListBoxAccessible::GetChild(int Index) { return GetRowAccessible(Index); }

int TListBoxAccessible::IndexOfChild(TAccessible* Child) {
  for (auto& [row, item] : FRows)
    if (item.get() == Child) return row;
  return -1;
}

bool TListBoxAccessible::IsChildSelected(int Index) {
  return Index >= 0 && Index < GetRowCount() && FListBox->GetSelected(Index);
}

bool TListBoxAccessible::SelectChild(int Index) { return SelectRow(Index, true); }

bool TListBoxAccessible::DeselectChild(int Index) { return SelectRow(Index, false); }

int TListBoxAccessible::GetSelectedCount() {
  if (FListBox->GetMultiSelect()) return FListBox->GetSelCount();
  const int row = FListBox->GetItemIndex();
  return row >= 0 && FListBox->GetSelected(row) ? 1 : 0;
}

TAccessible* TListBoxAccessible::GetSelectedChild(int Nth) {
  if (Nth < 0) return nullptr;
  if (FListBox->GetMultiSelect()) {
    const std::vector<int> rows = FListBox->GetSelectedRows();
    return Nth < static_cast<int>(rows.size()) ? GetRowAccessible(rows[static_cast<size_t>(Nth)])
                                               : nullptr;
  }
  return Nth == 0 && GetSelectedCount() == 1 ? GetRowAccessible(FListBox->GetItemIndex()) : nullptr;
}

bool TListBoxAccessible::IsRowFocused(int Row) {
  return FListBox->GetItemIndex() == Row && HasState(asFocused);
}

bool TListBoxAccessible::ClickRow(int Row) { return SelectRow(Row, true); }

bool TListBoxAccessible::SetRowSelected(int Row, bool Value) {
  if (Row < 0 || Row >= FListBox->GetItems()->GetCount()) return false;
  if (FListBox->GetMultiSelect())
    FListBox->SetSelected(Row, Value);
  else if (Value)
    FListBox->SetItemIndex(Row);
  else if (FListBox->GetItemIndex() == Row)
    FListBox->SetItemIndex(-1);
  return true;
}

bool TListBoxAccessible::SelectRow(int Row, bool Value) {
  if (!SetRowSelected(Row, Value)) return false;
  NotifyAccessibleEvent(this, aeSelectionChanged);
  return true;
}

// --- TListItemAccessible

std::string TListItemAccessible::GetName() {
  if (FRow < 0) return FAnnouncedName;
  TStrings* items = FList->GetListBox()->GetItems();
  return FRow < items->GetCount() ? items->Get(FRow) : std::string();
}

TAccessibleStates TListItemAccessible::GetStates() {
  if (FRow < 0) return TAccessibleStates{asDefunct};
  TAccessibleStates states{asSelectable, asFocusable};
  const TAccessibleStates list = FList->GetStates();
  for (TAccessibleState s : {asEnabled, asVisible})
    if (list.Contains(s)) states.Include(s);
  if (FList->IsRowShown(FRow)) states.Include(asShowing);
  if (FRow < FList->GetListBox()->GetItems()->GetCount() && FList->GetListBox()->GetSelected(FRow))
    states.Include(asSelected);
  if (FList->IsRowFocused(FRow)) states.Include(asFocused);
  return states;
}

TRect TListItemAccessible::GetScreenBounds() {
  if (FRow < 0) return TRect{0, 0, 0, 0};
  TCustomListBox* list = FList->GetListBox();
  TRect r = list->ItemRect(FRow);
  const TPoint topLeft = list->ClientToScreen(TPoint{r.left, r.top});
  return Bounds(topLeft.x, topLeft.y, r.right - r.left, r.bottom - r.top);
}

TAccessible* TCustomListBox::CreateAccessible() {
  // What is selected when a reader first meets the list: the changes the keys and the
  // mouse make from then on are told (on LBN_SELCHANGE).
  auto* rows = new TListBoxAccessible(this);
  rows->SelectionChanged();
  return rows;
}

}  // namespace vcl
