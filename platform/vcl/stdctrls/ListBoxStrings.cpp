// TListBoxStrings: Items of a list box. While the list has a window every change goes to
// the window's rows at once (objects as item data); without one the strings wait in a
// plain list that the next window is filled from.
#include "platform/vcl/ListBox.h"

#include <algorithm>

#include "platform/vcl/SysUtils.h"
#include "platform/win/ListBoxSearch.h"
#include "platform/win/controls/ListModel.h"

namespace vcl {

using namespace win;

VCL_CLASS_INFO(TListBoxStrings, TStrings)

TListBoxStrings::TListBoxStrings(TCustomListBox* ListBox)
    : FListBox(ListBox), FKept(std::make_unique<win::ListModel>()) {}

TListBoxStrings::~TListBoxStrings() = default;

bool TListBoxStrings::Windowed() const { return FListBox->HandleAllocated(); }

void TListBoxStrings::CheckIndex(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error(Index);
}

std::string TListBoxStrings::Get(int Index) const {
  CheckIndex(Index);
  if (!Windowed()) return FKept->Item(Index).text;
  std::string text;
  SendMessage(FListBox->FHandle, LB_GETTEXT, static_cast<WPARAM>(Index),
              reinterpret_cast<LPARAM>(&text));
  return text;
}

TObject* TListBoxStrings::GetObject(int Index) const {
  CheckIndex(Index);
  if (!Windowed()) return reinterpret_cast<TObject*>(FKept->Item(Index).data);
  return reinterpret_cast<TObject*>(
      SendMessage(FListBox->FHandle, LB_GETITEMDATA, static_cast<WPARAM>(Index), 0));
}

int TListBoxStrings::GetCount() const {
  if (!Windowed()) return FKept->Count();
  return static_cast<int>(SendMessage(FListBox->FHandle, LB_GETCOUNT, 0, 0));
}

void TListBoxStrings::Put(int Index, const std::string& S) {
  CheckIndex(Index);
  if (!Windowed()) {
    if (!FListBox->FSorted) {
      FKept->SetText(Index, S);
      return;
    }
    // A sorted list places the changed entry anew.
    const std::uintptr_t object = FKept->Item(Index).data;
    FKept->Erase(Index);
    FKept->Insert(FKept->LowerPosition(S), S, object);
    return;
  }
  // Replacing a row keeps its place, its object and its selection.
  const HWND h = FListBox->FHandle;
  const int itemIndex = FListBox->GetItemIndex();
  const bool selected = SendMessage(h, LB_GETSEL, static_cast<WPARAM>(Index), 0) > 0;
  TObject* object = GetObject(Index);
  SendMessage(h, LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
  SendMessage(h, LB_INSERTSTRING, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(S.c_str()));
  SendMessage(h, LB_SETITEMDATA, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(object));
  if (FListBox->FMultiSelect) {
    if (selected) SendMessage(h, LB_SETSEL, TRUE, Index);
  } else if (itemIndex >= 0) {
    FListBox->SetItemIndex(itemIndex);
  }
}

void TListBoxStrings::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  if (!Windowed()) {
    FKept->SetData(Index, reinterpret_cast<std::uintptr_t>(AObject));
    return;
  }
  SendMessage(FListBox->FHandle, LB_SETITEMDATA, static_cast<WPARAM>(Index),
              reinterpret_cast<LPARAM>(AObject));
}

int TListBoxStrings::Add(const std::string& S) { return AddObject(S, nullptr); }

int TListBoxStrings::AddObject(const std::string& S, TObject* AObject) {
  if (!Windowed())
    return FKept->Insert(FKeptSorted ? FKept->LowerPosition(S) : -1, S,
                         reinterpret_cast<std::uintptr_t>(AObject));
  const auto at = static_cast<int>(
      SendMessage(FListBox->FHandle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(S.c_str())));
  if (at < 0) throw EOutOfResources("Unable to insert a line");
  if (AObject)
    SendMessage(FListBox->FHandle, LB_SETITEMDATA, static_cast<WPARAM>(at),
                reinterpret_cast<LPARAM>(AObject));
  return at;
}

void TListBoxStrings::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TListBoxStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  if (Index < 0 || Index > GetCount()) Error(Index);
  if (!Windowed()) {
    // The kept list of a sorted list box is sorted and places entries itself.
    FKept->Insert(FKeptSorted ? FKept->LowerPosition(S) : Index, S,
                  reinterpret_cast<std::uintptr_t>(AObject));
    return;
  }
  const auto at =
      static_cast<int>(SendMessage(FListBox->FHandle, LB_INSERTSTRING, static_cast<WPARAM>(Index),
                                   reinterpret_cast<LPARAM>(S.c_str())));
  if (at < 0) throw EOutOfResources("Unable to insert a line");
  if (AObject)
    SendMessage(FListBox->FHandle, LB_SETITEMDATA, static_cast<WPARAM>(at),
                reinterpret_cast<LPARAM>(AObject));
}

void TListBoxStrings::Delete(int Index) {
  CheckIndex(Index);
  if (!Windowed()) {
    FKept->Erase(Index);
    return;
  }
  SendMessage(FListBox->FHandle, LB_DELETESTRING, static_cast<WPARAM>(Index), 0);
}

void TListBoxStrings::Clear() {
  if (!Windowed()) return FKept->Clear();
  SendMessage(FListBox->FHandle, LB_RESETCONTENT, 0, 0);
}

void TListBoxStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  if (!Windowed() && FKeptSorted) return;  // a sorted list has one order only
  BeginUpdate();
  const std::string s = Get(CurIndex);
  TObject* object = GetObject(CurIndex);
  Delete(CurIndex);
  InsertObject(NewIndex, s, object);
  EndUpdate();
}

void TListBoxStrings::Exchange(int Index1, int Index2) {
  if (Index1 == Index2) return;
  CheckIndex(Index1);
  CheckIndex(Index2);
  if (!Windowed() && FKeptSorted) return;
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
  // The exact search ignores letter case, as IndexOf does.
  return FindFrom(S, -1, true);
}

int TListBoxStrings::FindFrom(const std::string& S, int After, bool Exact) const {
  if (!Windowed()) return FKept->Find(S, After, Exact);
  const auto found = SendMessage(FListBox->FHandle, Exact ? LB_FINDSTRINGEXACT : LB_FINDSTRING,
                                 static_cast<WPARAM>(After), reinterpret_cast<LPARAM>(S.c_str()));
  return found < 0 ? -1 : static_cast<int>(found);
}

int TListBoxStrings::FindLastBefore(const std::string& S, int Before) const {
  if (!Windowed()) return FKept->FindLast(S, Before);
  const auto found = SendMessage(FListBox->FHandle, LB_FINDSTRINGEXACTBEFORE,
                                 static_cast<WPARAM>(Before), reinterpret_cast<LPARAM>(S.c_str()));
  return found < 0 ? -1 : static_cast<int>(found);
}

void TListBoxStrings::SetUpdateState(bool Updating) {
  if (!Windowed()) return;
  SendMessage(FListBox->FHandle, WM_SETREDRAW, Updating ? FALSE : TRUE, 0);
  if (!Updating) FListBox->Refresh();
}

void TListBoxStrings::SortKept() {
  if (FKeptSorted == FListBox->FSorted) return;
  FKeptSorted = FListBox->FSorted;
  if (!FKeptSorted) return;
  // Equal texts keep their order.
  std::vector<win::ListItem> rows;
  rows.reserve(static_cast<std::size_t>(FKept->Count()));
  for (int i = 0; i < FKept->Count(); ++i) rows.push_back(FKept->Item(i));
  std::stable_sort(rows.begin(), rows.end(), [](const win::ListItem& a, const win::ListItem& b) {
    return a.Key() < b.Key();
  });
  FKept->Clear();
  for (win::ListItem& row : rows) FKept->Insert(-1, std::move(row.text), row.data);
}

void TListBoxStrings::LoadIntoWindow() {
  const HWND h = FListBox->FHandle;
  for (int i = 0; i < FKept->Count(); ++i) {
    const win::ListItem& row = FKept->Item(i);
    const auto at = static_cast<int>(
        SendMessage(h, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(row.text.c_str())));
    if (at >= 0 && row.data)
      SendMessage(h, LB_SETITEMDATA, static_cast<WPARAM>(at), static_cast<LPARAM>(row.data));
  }
  FKept->Clear();
}

void TListBoxStrings::SaveFromWindow() {
  FKept->Clear();
  const int n = GetCount();
  FKept->Reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i)
    FKept->Insert(-1, Get(i), reinterpret_cast<std::uintptr_t>(GetObject(i)));
  // The window's order was the sorted one already; stable sorting keeps it.
  FKeptSorted = false;
  SortKept();
}

}  // namespace vcl
