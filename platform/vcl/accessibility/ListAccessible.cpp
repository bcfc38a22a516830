// A list box's description: its rows as list items, each object belonging to its item.
#include <algorithm>
#include <set>
#include <vector>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/ListBox.h"

namespace vcl {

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

namespace {

// The row objects with their keys moved by Step where Moves says so.
template <typename Moves>
void Renumber(std::map<int, std::unique_ptr<TListItemAccessible>>& Rows, Moves Shift) {
  std::map<int, std::unique_ptr<TListItemAccessible>> moved;
  for (auto& [row, item] : Rows) moved[Shift(row)] = std::move(item);
  Rows.swap(moved);
}

}  // namespace

void TListBoxAccessible::ItemInserted(int Index) {
  Renumber(FRows, [Index](int row) { return row >= Index ? row + 1 : row; });
  for (auto& [row, item] : FRows) item->FRow = row;
}

void TListBoxAccessible::ItemDeleted(int Index) {
  if (auto it = FRows.find(Index); it != FRows.end()) {
    it->second->FRow = -1;
    FGone.push_back(std::move(it->second));
    FRows.erase(it);
  }
  Renumber(FRows, [Index](int row) { return row > Index ? row - 1 : row; });
  for (auto& [row, item] : FRows) item->FRow = row;
}

void TListBoxAccessible::ItemMoved(int From, int To) {
  if (From == To) return;
  Renumber(FRows, [From, To](int row) {
    if (row == From) return To;
    if (From < To && row > From && row <= To) return row - 1;
    if (To < From && row >= To && row < From) return row + 1;
    return row;
  });
  for (auto& [row, item] : FRows) item->FRow = row;
}

void TListBoxAccessible::ItemsExchanged(int Index1, int Index2) {
  Renumber(FRows, [Index1, Index2](int row) {
    return row == Index1 ? Index2 : row == Index2 ? Index1 : row;
  });
  for (auto& [row, item] : FRows) item->FRow = row;
}

void TListBoxAccessible::ItemsCleared() {
  for (auto& [row, item] : FRows) {
    item->FRow = -1;
    FGone.push_back(std::move(item));
  }
  FRows.clear();
}

bool TListBoxAccessible::ViewMoved() {
  return !FAnnouncingRows && GetFirstRow() != FFirstAnnounced;
}

void TListBoxAccessible::RowsChanged() {
  if (!AccessibilityActive() || FAnnouncingRows) return;
  FAnnouncingRows = true;
  const int first = GetFirstRow();
  const int shown = GetRowsShown();
  std::vector<TListItemAccessible*> now(static_cast<size_t>(shown));
  for (int i = 0; i < shown; ++i) now[static_cast<size_t>(i)] = GetRowAccessible(first + i);

  // The rows that stay: the longest run of rows the sink knows whose order did not
  // change (a moved row leaves the run and is told as removed and added again).
  std::map<TListItemAccessible*, int> oldPlace;
  for (size_t i = 0; i < FAnnounced.size(); ++i) oldPlace[FAnnounced[i]] = static_cast<int>(i);
  std::vector<int> seq;  // old places of the known rows, in their new order
  std::vector<TListItemAccessible*> seqItems;
  for (TListItemAccessible* item : now)
    if (auto it = oldPlace.find(item); it != oldPlace.end()) {
      seq.push_back(it->second);
      seqItems.push_back(item);
    }
  // Longest increasing subsequence, with its members.
  std::vector<int> tails, tailAt, before(seq.size(), -1);
  for (size_t i = 0; i < seq.size(); ++i) {
    const auto pos =
        static_cast<size_t>(std::lower_bound(tails.begin(), tails.end(), seq[i]) - tails.begin());
    if (pos == tails.size()) {
      tails.push_back(seq[i]);
      tailAt.push_back(static_cast<int>(i));
    } else {
      tails[pos] = seq[i];
      tailAt[pos] = static_cast<int>(i);
    }
    before[i] = pos > 0 ? tailAt[pos - 1] : -1;
  }
  std::set<TListItemAccessible*> stay;
  for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = before[static_cast<size_t>(i)])
    stay.insert(seqItems[static_cast<size_t>(i)]);

  // Removed from the bottom up, so that every index is the row's place at that moment.
  for (int i = static_cast<int>(FAnnounced.size()) - 1; i >= 0; --i) {
    TListItemAccessible* item = FAnnounced[static_cast<size_t>(i)];
    if (stay.count(item)) continue;
    TAccessibleEventInfo info{aeChildRemoved, this};
    info.Index = i;
    info.Child = item;
    NotifyAccessibleEvent(info);
  }
  for (TListItemAccessible* item : now) {
    const std::string name = item->GetName();
    if (name == item->FAnnouncedName) continue;
    item->FAnnouncedName = name;
    NotifyAccessibleEvent(item, aeNameChanged);
  }
  // Added from the top down at their new places.
  for (int i = 0; i < shown; ++i) {
    TListItemAccessible* item = now[static_cast<size_t>(i)];
    if (stay.count(item)) continue;
    TAccessibleEventInfo info{aeChildAdded, this};
    info.Index = i;
    info.Child = item;
    NotifyAccessibleEvent(info);
  }
  FAnnounced = std::move(now);
  FFirstAnnounced = first;
  // Deleted items and rows out of view go (defunct) now that the sink knows.
  FGone.clear();
  Prune();
  FAnnouncingRows = false;
}

void TListBoxAccessible::RowsHidden() {
  FAnnounced.clear();
  FGone.clear();
  Prune();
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
  if (FRow < 0) return FAnnouncedName;
  TStrings* items = FList->GetListBox()->GetItems();
  return FRow < items->GetCount() ? items->Get(FRow) : std::string();
}

TAccessibleStates TListItemAccessible::GetStates() {
  if (FRow < 0) return TAccessibleStates{asDefunct};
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
  if (FRow < 0) return TRect{0, 0, 0, 0};
  TCustomListBox* list = FList->GetListBox();
  TRect r = list->ItemRect(FRow);
  const TPoint topLeft = list->ClientToScreen(TPoint{r.left, r.top});
  return Bounds(topLeft.x, topLeft.y, r.right - r.left, r.bottom - r.top);
}

TAccessible* TCustomListBox::CreateAccessible() { return new TListBoxAccessible(this); }

}  // namespace vcl
