// TListBoxStrings: Items of a list box. While the list has a window every change goes to
// the window's rows at once (objects as item data); without one the strings wait in a
// plain list that the next window is filled from, searched through an index of its own.
#include "platform/vcl/ListBox.h"

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/stdctrls/KeptIndex.h"
#include "platform/win/ListBoxSearch.h"
#include "platform/win/Scope.h"
#include "platform/win/Unicode.h"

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
    : FListBox(ListBox), FKept(std::make_unique<TStringList>()) {
  // A sorted string list consults this setting on every add; accepting duplicates lets equal rows
  // stand side by side.
  FKept->SetDuplicates(dupAccept);
}

TListBoxStrings::~TListBoxStrings() = default;

// Null means nobody is to be told: there is no accessible object of this type, or Move is running
// and has already reported the change as one step. Callers test the result before using it.
TListBoxAccessible* TListBoxStrings::RowObjects() const {
  return FMoving ? nullptr : dynamic_cast<TListBoxAccessible*>(FListBox->FindAccessible());
}

bool TListBoxStrings::Windowed() const { return FListBox->HandleAllocated(); }

// Built on the first search, so a list that is never searched pays nothing for it. It refers to
// the FKept object itself, which is cleared and refilled but not replaced.
KeptIndex& TListBoxStrings::Index() const {
  if (!FIndex) FIndex = std::make_unique<KeptIndex>(*FKept);
  return *FIndex;
}

void TListBoxStrings::KeptChanged() {
  if (FIndex) FIndex->Forget();
}

// The valid range is 0 to GetCount() - 1 of whichever store is current, so an empty list rejects
// every index.
void TListBoxStrings::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error(Index);
}

std::string TListBoxStrings::Get(int Index) const {
  if (!Windowed()) return FKept->Get(Index);
  CheckIndex(Index);
  std::string text;
  // The message is handed a std::string to fill, not a character buffer, so the length need not be
  // asked for first.
  SendMessage(FListBox->FHandle, LB_GETTEXT, static_cast<WPARAM>(Index),
              reinterpret_cast<LPARAM>(&text));
  return text;
}

TObject* TListBoxStrings::GetObject(int Index) const {
  if (!Windowed()) return FKept->GetObject(Index);
  CheckIndex(Index);
  return reinterpret_cast<TObject*>(
      SendMessage(FListBox->FHandle, LB_GETITEMDATA, static_cast<WPARAM>(Index), 0));
}

int TListBoxStrings::GetCount() const {
  if (!Windowed()) return FKept->GetCount();
  return static_cast<int>(SendMessage(FListBox->FHandle, LB_GETCOUNT, 0, 0));
}

void TListBoxStrings::Put(int Index, const std::string& S) {
  if (!Windowed()) {
    if (!FListBox->FSorted) {
      // The index needs the old key as well as the new one, so it is told before FKept overwrites
      // the text. A bad index skips this step and is left to FKept->Put.
      if (FIndex && Index >= 0 && Index < FKept->GetCount())
        FIndex->Replaced(Index, FoldForMatching(FKept->Get(Index)), FoldForMatching(S));
      return FKept->Put(Index, S);
    }
    KeptChanged();
    // A sorted list places the changed entry anew.
    TObject* object = FKept->GetObject(Index);
    // The entry may come back at another index: with A, C, E kept, Put(0, "D") leaves C, D, E and
    // the new text at row 1.
    FKept->Delete(Index);
    FKept->AddObject(S, object);
    return;
  }
  CheckIndex(Index);
  // Replacing a row keeps its place, its object and its selection.
  const HWND h = FListBox->FHandle;
  // Position, selection and object are all read before the delete below, which takes them away
  // together with the row.
  const int itemIndex = FListBox->GetItemIndex();
  const bool selected = SendMessage(h, LB_GETSEL, static_cast<WPARAM>(Index), 0) > 0;
  TObject* object = GetObject(Index);
  SendMessage(h, LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
  // LB_INSERTSTRING puts the row exactly at Index, where LB_ADDSTRING would let a sorting window
  // choose the place.
  SendMessage(h, LB_INSERTSTRING, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(S.c_str()));
  SendMessage(h, LB_SETITEMDATA, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(object));
  // With multiple selection only this row's own flag was lost, so it alone is set again; otherwise
  // the single current row is restored by its index.
  if (FListBox->FMultiSelect) {
    if (selected) SendMessage(h, LB_SETSEL, TRUE, Index);
  } else if (itemIndex >= 0) {
    FListBox->SetItemIndex(itemIndex);
  }
}

void TListBoxStrings::PutObject(int Index, TObject* AObject) {
  if (!Windowed()) return FKept->PutObject(Index, AObject);
  CheckIndex(Index);
  SendMessage(FListBox->FHandle, LB_SETITEMDATA, static_cast<WPARAM>(Index),
              reinterpret_cast<LPARAM>(AObject));
}

int TListBoxStrings::Add(const std::string& S) { return AddObject(S, nullptr); }

int TListBoxStrings::AddObject(const std::string& S, TObject* AObject) {
  if (!Windowed()) {
    // An appended row is taken into the index when it is next searched.
    if (FKept->GetSorted()) KeptChanged();
    const int at = FKept->AddObject(S, AObject);
    if (TListBoxAccessible* rows = RowObjects()) rows->ItemInserted(at);
    return at;
  }
  const auto at = static_cast<int>(
      SendMessage(FListBox->FHandle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str())));
  // Both failure results of the message, LB_ERR and LB_ERRSPACE, are negative.
  if (at < 0) throw EOutOfResources("Unable to insert a line");
  if (TListBoxAccessible* rows = RowObjects()) rows->ItemInserted(at);
  if (AObject)
    SendMessage(FListBox->FHandle, LB_SETITEMDATA, static_cast<WPARAM>(at),
                reinterpret_cast<LPARAM>(AObject));
  return at;
}

void TListBoxStrings::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TListBoxStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  // Index may equal GetCount(), which appends; Move depends on this when it moves a row to the
  // end.
  if (Index < 0 || Index > GetCount()) Error(Index);
  if (!Windowed()) {
    // Only an append to an unsorted list leaves the existing rows where they were, so only then
    // can the index be kept.
    if (FKept->GetSorted() || Index < FKept->GetCount()) KeptChanged();
    // The kept list of a sorted list box is sorted and places entries itself.
    int at = Index;
    if (FKept->GetSorted())
      at = FKept->AddObject(S, AObject);
    else
      FKept->InsertObject(Index, S, AObject);
    // The row is reported at the place it really took, which in a sorted list can differ from
    // Index.
    if (TListBoxAccessible* rows = RowObjects()) rows->ItemInserted(at);
    return;
  }
  const auto at =
      static_cast<int>(SendMessage(FListBox->FHandle, LB_INSERTSTRING, static_cast<WPARAM>(Index),
                                   reinterpret_cast<LPARAM>(S.c_str())));
  if (at < 0) throw EOutOfResources("Unable to insert a line");
  if (TListBoxAccessible* rows = RowObjects()) rows->ItemInserted(at);
  if (AObject)
    SendMessage(FListBox->FHandle, LB_SETITEMDATA, static_cast<WPARAM>(at),
                reinterpret_cast<LPARAM>(AObject));
}

void TListBoxStrings::Delete(int Index) {
  TListBoxAccessible* rows = RowObjects();
  if (!Windowed()) {
    // The accessible object hears of a deletion while the row is still there, but of an insertion
    // once the row exists. The range is tested here because FKept->Delete sees a bad index only
    // afterwards.
    if (rows && Index >= 0 && Index < GetCount()) rows->ItemDeleted(Index);
    KeptChanged();
    return FKept->Delete(Index);
  }
  CheckIndex(Index);
  if (rows) rows->ItemDeleted(Index);
  SendMessage(FListBox->FHandle, LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
}

void TListBoxStrings::Clear() {
  if (TListBoxAccessible* rows = RowObjects()) rows->ItemsCleared();
  if (!Windowed()) {
    KeptChanged();
    return FKept->Clear();
  }
  SendMessage(FListBox->FHandle, LB_RESETCONTENT, 0, 0);
}

// NewIndex is the row's final position, counted after its removal. With A, B, C, D, Move(0, 2)
// deletes A to leave B, C, D and inserts at 2, giving B, C, A, D.
void TListBoxStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (!Windowed() && FKept->GetSorted()) return;  // a sorted list has one order only
  if (TListBoxAccessible* rows = RowObjects()) rows->ItemMoved(CurIndex, NewIndex);
  BeginUpdate();
  const std::string s = Get(CurIndex);
  TObject* object = GetObject(CurIndex);
  {
    // While FMoving is set RowObjects returns null, so the delete and insert inside this block are
    // not reported on top of ItemMoved.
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
  if (!Windowed() && FKept->GetSorted()) return;
  if (TListBoxAccessible* rows = RowObjects()) rows->ItemsExchanged(Index1, Index2);
  BeginUpdate();
  // The first row's text and object are saved before they are overwritten. Since Put keeps a
  // window row's selection, the selection stays with the position and does not travel with the
  // text.
  const std::string s1 = Get(Index1);
  TObject* o1 = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s1);
  PutObject(Index2, o1);
  EndUpdate();
}

int TListBoxStrings::IndexOf(const std::string& S) const {
  // A sorted kept list finds by its own binary search. Otherwise the exact search by
  // matching key ignores letter case as IndexOf does.
  if (!Windowed() && FKept->GetSorted()) return FKept->IndexOf(S);
  return FindMatch(S, true, [](int) { return true; });
}

// Returns the lowest matching row that Accept agrees to, or -1. Both stores are searched from the
// top down.
int TListBoxStrings::FindMatch(const std::string& S, bool Exact,
                               const std::function<bool(int)>& Accept) const {
  if (!Windowed()) return Index().First(FoldForMatching(S), Exact, Accept);
  // The window's searches start after a row and wrap round to the top, which ends the
  // walk.
  const UINT message = Exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING;
  int after = -1;
  for (;;) {
    const auto row =
        static_cast<int>(SendMessage(FListBox->FHandle, message, static_cast<WPARAM>(after),
                                     reinterpret_cast<LPARAM>(S.c_str())));
    // A row not below the last one means the search has wrapped. With matches at 2 and 5, both
    // refused, after goes from -1 to 2 to 5; the next search yields 2 again and the walk ends.
    if (row < 0 || row <= after) return -1;
    if (Accept(row)) return row;
    after = row;
  }
}

// Gives at most Count rows, the bottom one first. The window loop has no test for wrapping, so it
// relies on LB_FINDSTRINGEXACTBEFORE failing once no match is left above the given row.
std::vector<int> TListBoxStrings::LastMatches(const std::string& S, int Count) const {
  if (!Windowed()) return Index().Last(FoldForMatching(S), Count);
  std::vector<int> rows;
  WPARAM before = static_cast<WPARAM>(-1);
  while (static_cast<int>(rows.size()) < Count) {
    const auto row = SendMessage(FListBox->FHandle, LB_FINDSTRINGEXACTBEFORE, before,
                                 reinterpret_cast<LPARAM>(S.c_str()));
    if (row < 0) break;
    rows.push_back(static_cast<int>(row));
    before = static_cast<WPARAM>(row);
  }
  return rows;
}

// The result runs query by query with nothing to mark where one query's rows end, and a query may
// yield fewer rows than it asked for.
std::vector<int> TListBoxStrings::LastMatchesOfEach(
    const std::vector<std::pair<std::string, int>>& Queries) const {
  std::vector<int> rows;
  if (!Windowed()) {
    for (const auto& [text, count] : Queries)
      for (int r : Index().Last(FoldForMatching(text), count)) rows.push_back(r);
    return rows;
  }
  std::size_t wanted = 0;
  for (const auto& query : Queries) wanted += static_cast<std::size_t>(std::max(query.second, 0));
  // The vector gets its full size before pointers into it are handed out; growing it later would
  // leave them dangling.
  rows.resize(wanted);
  std::vector<LBFINDLAST> finds(Queries.size());
  std::size_t at = 0;
  for (std::size_t i = 0; i < Queries.size(); ++i) {
    // Each query writes to a slice of its own: counts of 3 and 2 start at 0 and 3. A negative
    // count takes no room.
    finds[i] = LBFINDLAST{Queries[i].first.c_str(), Queries[i].second, rows.data() + at, 0};
    at += static_cast<std::size_t>(std::max(Queries[i].second, 0));
  }
  SendMessage(FListBox->FHandle, LB_FINDSTRINGSEXACTLAST, static_cast<WPARAM>(finds.size()),
              reinterpret_cast<LPARAM>(finds.data()));
  // Close the gaps that rows not found left (each text's rows move down, never up).
  std::size_t kept = 0;
  // If those two queries find 1 and 2 rows, entries 0, 3 and 4 move to 0, 1 and 2 and kept ends at
  // 3. The target never passes the source, so no unread entry is overwritten.
  for (const LBFINDLAST& find : finds)
    for (int k = 0; k < find.found; ++k) rows[kept++] = find.rows[k];
  rows.resize(kept);
  return rows;
}

void TListBoxStrings::SetUpdateState(bool Updating) {
  if (!Windowed()) return;
  SendMessage(FListBox->FHandle, WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
  // Turning redraw back on does not by itself paint what changed meanwhile, hence the refresh.
  if (!Updating) FListBox->Refresh();
}

void TListBoxStrings::SortKept() {
  KeptChanged();
  FKept->SetSorted(FListBox->FSorted);
}

void TListBoxStrings::LoadIntoWindow() {
  // The window's rows have an index of their own; the kept rows' goes first, so that it
  // and the window's rows never take memory together.
  FIndex.reset();
  const HWND h = FListBox->FHandle;
  for (int i = 0; i < FKept->GetCount(); ++i) {
    const std::string s = FKept->Get(i);
    const auto at =
        static_cast<int>(SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(s.c_str())));
    // A sorting window may place the row elsewhere than i, so the object is attached at the
    // position the message returned.
    if (at >= 0 && FKept->GetObject(i))
      SendMessage(h, LB_SETITEMDATA, static_cast<WPARAM>(at),
                  reinterpret_cast<LPARAM>(FKept->GetObject(i)));
  }
  FKept->Clear();
}

void TListBoxStrings::SaveFromWindow() {
  KeptChanged();
  FKept->Clear();
  // Sorting is off during the copy, so rows are appended in window order and sorted at most once,
  // at the end.
  FKept->SetSorted(false);
  const int n = GetCount();
  for (int i = 0; i < n; ++i) FKept->AddObject(Get(i), GetObject(i));
  FKept->SetSorted(FListBox->FSorted);
}

}  // namespace vcl
