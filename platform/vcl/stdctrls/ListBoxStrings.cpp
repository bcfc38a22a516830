// TListBoxStrings: Items of a list box. The rows live in one model from the start
// (objects as item data); the list's window adopts it while it exists and follows every
// change through it, so an edit here is one edit of the rows, with or without a window.
// A sorted list has one order: rows are placed by their text, and moving rows by hand
// does nothing.
#include "platform/vcl/ListBox.h"

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Scope.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"

namespace vcl {

using namespace win;

// Keeps a list box's strings and objects in one of two stores, chosen afresh on each call by
// Windowed(): the rows of the window, reached by messages, or FKept with the lazily built FIndex.
// LoadIntoWindow empties FKept into a new window and SaveFromWindow reads the rows back while that
// window still exists. Edits of the kept list that can shift or replace rows have to tell the
// index first, through KeptChanged or Replaced. Insertions, deletions, clearing, moves and
// exchanges are also reported to the accessible object, if there is one.
VCL_CLASS_INFO(TListBoxStrings, TStrings)

TListBoxStrings::TListBoxStrings(TCustomListBox* ListBox)
    : FListBox(ListBox), FModel(std::make_unique<ListModel>()) {}

TListBoxStrings::~TListBoxStrings() = default;

// Null means nobody is to be told: there is no accessible object of this type, or Move is running
// and has already reported the change as one step. Callers test the result before using it.
TListBoxAccessible* TListBoxStrings::RowObjects() const {
  return FMoving ? nullptr : dynamic_cast<TListBoxAccessible*>(FListBox->FindAccessible());
}

// The valid range is 0 to GetCount() - 1 of whichever store is current, so an empty list rejects
// every index.
void TListBoxStrings::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error(Index);
}

int TListBoxStrings::PlaceFor(int Index, const std::string& S) const {
  return FListBox->FSorted ? FModel->SortedPosition(S) : Index;
}

std::string TListBoxStrings::Get(int Index) const {
  CheckIndex(Index);
  return FModel->Item(Index).text;
}

TObject* TListBoxStrings::GetObject(int Index) const {
  CheckIndex(Index);
  return reinterpret_cast<TObject*>(FModel->Item(Index).data);
}

int TListBoxStrings::GetCount() const { return FModel->Count(); }

void TListBoxStrings::Put(int Index, const std::string& S) {
  CheckIndex(Index);
  // Replacing a row keeps its object and its selection, and its place unless the list
  // is sorted.
  TObject* object = GetObject(Index);
  const int itemIndex = FListBox->GetItemIndex();
  const bool selected = FListBox->FMultiSelect && FListBox->GetSelected(Index);
  FModel->Erase(Index);
  const int at = PlaceFor(Index, S);
  FModel->Insert(at, S, reinterpret_cast<std::uintptr_t>(object));
  if (FListBox->FMultiSelect && selected) FListBox->SetSelected(at, true);
  if (itemIndex >= 0) {
    // The current row (the caret row of a multiple selection) stays on its text: the
    // replaced row went to `at`, and in a sorted list the rows between its two places
    // moved by one.
    int current = itemIndex;
    if (current == Index) {
      current = at;
    } else {
      if (current > Index) --current;
      if (current >= at) ++current;
    }
    FListBox->SetItemIndex(current);
  }
}

void TListBoxStrings::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  FModel->SetData(Index, reinterpret_cast<std::uintptr_t>(AObject));
}

int TListBoxStrings::Add(const std::string& S) { return AddObject(S, nullptr); }

int TListBoxStrings::AddObject(const std::string& S, TObject* AObject) {
  const int at = FModel->Insert(PlaceFor(-1, S), S, reinterpret_cast<std::uintptr_t>(AObject));
  if (TListBoxAccessible* rows = RowObjects()) rows->ItemInserted(at);
  return at;
}

void TListBoxStrings::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TListBoxStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  if (Index < 0 || Index > GetCount()) Error(Index);
  const int at = FModel->Insert(PlaceFor(Index, S), S, reinterpret_cast<std::uintptr_t>(AObject));
  if (TListBoxAccessible* rows = RowObjects()) rows->ItemInserted(at);
}

void TListBoxStrings::Delete(int Index) {
  CheckIndex(Index);
  if (TListBoxAccessible* rows = RowObjects()) rows->ItemDeleted(Index);
  FModel->Erase(Index);
  if (TListBoxAccessible* rows = RowObjects()) rows->RowCountChanged();
}

void TListBoxStrings::Clear() {
  if (TListBoxAccessible* rows = RowObjects()) rows->ItemsCleared();
  FModel->Clear();
  if (TListBoxAccessible* rows = RowObjects()) rows->RowCountChanged();
}

void TListBoxStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (FListBox->FSorted) return;
  if (TListBoxAccessible* rows = RowObjects()) rows->ItemMoved(CurIndex, NewIndex);
  BeginUpdate();
  const std::string s = Get(CurIndex);
  TObject* object = GetObject(CurIndex);
  {
    win::Restore<bool> moving(FMoving, true);
    Delete(CurIndex);
    InsertObject(NewIndex, s, object);
  }
  EndUpdate();
}

void TListBoxStrings::Exchange(int Index1, int Index2) {
  if (Index1 == Index2) return;
  CheckIndex(Index1);
  CheckIndex(Index2);
  if (FListBox->FSorted) return;
  if (TListBoxAccessible* rows = RowObjects()) rows->ItemsExchanged(Index1, Index2);
  BeginUpdate();
  const std::string s1 = Get(Index1);
  TObject* o1 = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s1);
  PutObject(Index2, o1);
  EndUpdate();
}

int TListBoxStrings::IndexOf(const std::string& S) const {
  // The exact search by matching key ignores letter case as IndexOf does.
  return FindMatch(S, true, [](int) { return true; });
}

int TListBoxStrings::FindMatch(const std::string& S, bool Exact,
                               const std::function<bool(int)>& Accept) const {
  const std::string key = FoldForMatching(S);
  for (int from = 0;;) {
    const int row = FModel->FindKey(key, Exact, from, FModel->Count());
    if (row < 0 || Accept(row)) return row;
    from = row + 1;
  }
}

std::vector<int> TListBoxStrings::LastMatches(const std::string& S, int Count) const {
  const std::string key = FoldForMatching(S);
  std::vector<int> rows;
  for (int before = -1; static_cast<int>(rows.size()) < Count;) {
    before = FModel->FindLastKey(key, before);
    if (before < 0) break;
    rows.push_back(before);
  }
  return rows;
}

std::vector<int> TListBoxStrings::LastMatchesOfEach(
    const std::vector<std::pair<std::string, int>>& Queries) const {
  std::vector<std::pair<std::string, int>> keys;
  keys.reserve(Queries.size());
  for (const auto& [text, count] : Queries) keys.emplace_back(FoldForMatching(text), count);
  return LastMatchesOfEachKey(keys);
}

std::vector<int> TListBoxStrings::LastMatchesOfEachKey(
    const std::vector<std::pair<std::string, int>>& Queries) const {
  std::size_t wanted = 0;
  for (const auto& query : Queries) wanted += static_cast<std::size_t>(std::max(query.second, 0));
  std::vector<int> rows(wanted);
  std::vector<ListModel::LastQuery> finds(Queries.size());
  std::size_t at = 0;
  for (std::size_t i = 0; i < Queries.size(); ++i) {
    finds[i] = ListModel::LastQuery{Queries[i].first, Queries[i].second, rows.data() + at, 0};
    at += static_cast<std::size_t>(std::max(Queries[i].second, 0));
  }
  FModel->FindLastOfEach(finds.data(), finds.size());
  // Close the gaps that rows not found left (each text's rows move down, never up).
  std::size_t kept = 0;
  for (const ListModel::LastQuery& find : finds)
    for (int k = 0; k < find.found; ++k) rows[kept++] = find.rows[k];
  rows.resize(kept);
  return rows;
}

void TListBoxStrings::SetUpdateState(bool Updating) {
  // Only painting waits for the end of an update; the rows change at once.
  if (!FListBox->HandleAllocated()) return;
  SendMessage(FListBox->FHandle, WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
  if (!Updating) FListBox->Refresh();
}

void TListBoxStrings::SortRows() {
  if (FListBox->FSorted) FModel->Sort();
}

}  // namespace vcl
