#include "platform/vcl/Strings.h"

#include <algorithm>

#include "platform/win/Unicode.h"

namespace vcl {

// ---------------------------------------------------------------------------
// Comma text

using win::IsAscii;

namespace {

// Blanks and control characters for the reading rules. NUL is not among them: it is an
// ordinary byte of an entry (the writer quotes entries that hold one).
bool IsSeparatorByte(char c) {
  auto u = static_cast<unsigned char>(c);
  return u >= 1 && u <= 32;
}

// The unsigned cast keeps UTF-8 bytes above 127 from looking negative and being quoted. Quotes are
// needed for whatever SplitCommaText would treat as a separator or an opening quote, and for NUL.
bool NeedsQuotes(const std::string& s) {
  for (char c : s) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 32 || c == '"' || c == ',') return true;
  }
  return false;
}

// Matches entries against one search string, folding the search string only once.
class CaseFoldMatcher {
 public:
  // The matcher keeps a reference, so the search string must outlive it. FFolded is initialised
  // from FAscii and therefore has to stay declared after it.
  explicit CaseFoldMatcher(const std::string& s)
      : FText(s), FAscii(IsAscii(s)), FFolded(FAscii ? std::string() : win::FoldForMatching(s)) {}
  bool Matches(const std::string& item) const {
    // Two ASCII strings take the cheap byte comparison. If only the item is non-ASCII, FFolded is
    // empty and the search string is folded here instead.
    if (FAscii && IsAscii(item)) return SameText(item, FText);
    return win::FoldForMatching(item) == (FAscii ? win::FoldForMatching(FText) : FFolded);
  }

 private:
  const std::string& FText;
  bool FAscii;
  std::string FFolded;
};

}  // namespace

std::string JoinCommaText(const std::vector<std::string>& entries) {
  // Unquoted, a lone empty entry would give empty text, which SplitCommaText reads as no entries
  // at all.
  if (entries.size() == 1 && entries[0].empty()) return "\"\"";
  std::size_t size = 0;
  // The extra three bytes cover two quotes and a comma. Doubled quotes may exceed the estimate,
  // and then the string simply grows.
  for (const std::string& e : entries) size += e.size() + 3;
  std::string out;
  out.reserve(size);
  bool first = true;
  for (const std::string& e : entries) {
    if (!first) out += ',';
    first = false;
    if (!NeedsQuotes(e)) {
      out += e;
      continue;
    }
    out += '"';
    for (char c : e) {
      if (c == '"') out += '"';
      out += c;
    }
    out += '"';
  }
  return out;
}

// Blanks separate entries just as commas do, so both "a b" and "a , b" give a and b. A comma with
// nothing before it yields an empty entry: "a,,b" gives three entries.
std::vector<std::string> SplitCommaText(std::string_view text) {
  std::vector<std::string> entries;
  std::size_t i = 0, n = text.size();
  auto skip = [&] {
    while (i < n && IsSeparatorByte(text[i])) ++i;
  };
  skip();
  while (i < n) {
    std::string entry;
    if (text[i] == '"') {
      ++i;
      while (i < n) {
        std::size_t q = text.find('"', i);
        if (q == std::string_view::npos) {  // unterminated: the rest is the entry
          entry.append(text.substr(i));
          i = n;
          break;
        }
        entry.append(text.substr(i, q - i));
        i = q + 1;
        // A doubled quote stands for one quote inside the entry, and a single one closes it:
        // "x""y" reads as x"y.
        if (i < n && text[i] == '"') {
          entry += '"';
          ++i;
        } else {
          break;
        }
      }
    } else {
      std::size_t start = i;
      while (i < n && text[i] != ',' && !IsSeparatorByte(text[i])) ++i;
      entry.assign(text.substr(start, i - start));
    }
    entries.push_back(std::move(entry));
    skip();
    // At most one comma is consumed per entry, so a second comma in a row starts the next, empty
    // entry.
    if (i < n && text[i] == ',') {
      ++i;
      skip();
    }
  }
  return entries;
}

// ---------------------------------------------------------------------------
// TStrings

const TClassInfo* TStrings::StaticClassInfo() {
  // The function-local static is built once, on the first call. The Strings property is read and
  // written as a whole vector through ToVector and SetFromVector.
  static const TClassInfo info =
      TClassBuilder<TStrings, TPersistent>("TStrings")
          .StringList("Strings", &TStrings::ToVector, &TStrings::SetFromVector)
          .Build();
  return &info;
}

void TStrings::Error(int Index) const {
  throw EStringListError(Format("List index out of bounds (%d)", Index));
}

// Replaces by delete and insert, so the object must be fetched first to stay attached to the new
// text.
void TStrings::Put(int Index, const std::string& S) {
  TObject* o = GetObject(Index);
  Delete(Index);
  InsertObject(Index, S, o);
}

// The base class stores no objects: this only checks the index, and PutObject does nothing. A list
// that keeps objects has to supply both.
TObject* TStrings::GetObject(int Index) const {
  if (Index < 0 || Index >= GetCount()) Error(Index);
  return nullptr;
}

void TStrings::PutObject(int Index, TObject* AObject) {}

int TStrings::Add(const std::string& S) {
  int index = GetCount();
  Insert(index, S);
  return index;
}

int TStrings::AddObject(const std::string& S, TObject* AObject) {
  int index = Add(S);
  PutObject(index, AObject);
  return index;
}

void TStrings::InsertObject(int Index, const std::string& S, TObject* AObject) {
  Insert(Index, S);
  PutObject(Index, AObject);
}

void TStrings::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  // Checked before Delete, since a bad target found later would lose the removed string.
  if (NewIndex < 0 || NewIndex >= GetCount()) Error(NewIndex);
  TStringsUpdate update(this);
  std::string s = Get(CurIndex);
  TObject* o = GetObject(CurIndex);
  Delete(CurIndex);
  // NewIndex is the final position, counted after the removal: moving 0 to 2 in a, b, c leaves b,
  // c, and inserting at 2 gives b, c, a.
  InsertObject(NewIndex, s, o);
}

void TStrings::Exchange(int Index1, int Index2) {
  if (Index1 < 0 || Index1 >= GetCount()) Error(Index1);
  if (Index2 < 0 || Index2 >= GetCount()) Error(Index2);
  TStringsUpdate update(this);
  // The first string and object are saved because the next Put overwrites them. Objects are then
  // set separately, as the base Put keeps the old object at its index.
  std::string s = Get(Index1);
  TObject* o = GetObject(Index1);
  Put(Index1, Get(Index2));
  PutObject(Index1, GetObject(Index2));
  Put(Index2, s);
  PutObject(Index2, o);
}

int TStrings::IndexOf(const std::string& S) const {
  CaseFoldMatcher m(S);
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (m.Matches(Get(i))) return i;
  return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (GetObject(i) == AObject) return i;
  return -1;
}

void TStrings::AddStrings(TStrings* Strings) {
  if (!Strings) return;
  TStringsUpdate update(this);
  // The count is read once, so appending a list to itself does not chase its own growing end.
  for (int i = 0, n = Strings->GetCount(); i < n; ++i)
    AddObject(Strings->Get(i), Strings->GetObject(i));
}

// Compares text byte for byte, so case matters here, unlike in IndexOf. Objects are ignored.
bool TStrings::Equals(const TStrings* Strings) const {
  if (!Strings || Strings->GetCount() != GetCount()) return false;
  for (int i = 0, n = GetCount(); i < n; ++i)
    if (Get(i) != Strings->Get(i)) return false;
  return true;
}

void TStrings::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TStrings*>(Source);
  if (!source) {
    TPersistent::Assign(Source);
    return;
  }
  // Must come before Clear, which would otherwise empty the source as well.
  if (source == this) return;
  TStringsUpdate update(this);
  Clear();
  AddStrings(source);
}

std::string TStrings::GetText() const {
  std::string out;
  for (int i = 0, n = GetCount(); i < n; ++i) {
    out += Get(i);
    out += "\r\n";
  }
  return out;
}

// Accepts CR LF, lone CR and lone LF as line ends. The terminator belongs to the line before it,
// so the final CR LF written by GetText adds no empty line.
void TStrings::SetText(std::string_view Value) {
  std::vector<std::string> lines;
  std::size_t i = 0, n = Value.size();
  while (i < n) {
    std::size_t start = i;
    while (i < n && Value[i] != '\n' && Value[i] != '\r') ++i;
    lines.emplace_back(Value.substr(start, i - start));
    if (i < n && Value[i] == '\r') {
      ++i;
      if (i < n && Value[i] == '\n') ++i;
    } else if (i < n) {
      ++i;
    }
  }
  SetFromVector(lines);
}

std::string TStrings::GetCommaText() const { return JoinCommaText(ToVector()); }

void TStrings::SetCommaText(std::string_view Value) { SetFromVector(SplitCommaText(Value)); }

std::vector<std::string> TStrings::ToVector() const {
  std::vector<std::string> out;
  int n = GetCount();
  out.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(Get(i));
  return out;
}

void TStrings::SetFromVector(const std::vector<std::string>& strings) {
  TStringsUpdate update(this);
  Clear();
  for (const std::string& s : strings) Add(s);
}

void TStrings::BeginUpdate() {
  // Runs while the count is still zero, because Changing is silent otherwise. EndUpdate mirrors
  // this by decrementing first, so nested pairs give one event at each end.
  if (FUpdateCount == 0) SetUpdateState(true);
  ++FUpdateCount;
}

void TStrings::EndUpdate() {
  if (FUpdateCount <= 0) return;
  --FUpdateCount;
  if (FUpdateCount == 0) SetUpdateState(false);
}

// ---------------------------------------------------------------------------
// TStringList

VCL_CLASS_INFO(TStringList, TStrings)

void TStringList::Changing() {
  if (GetUpdateCount() == 0 && FOnChanging) FOnChanging(this);
}

void TStringList::Changed() {
  if (GetUpdateCount() == 0 && FOnChange) FOnChange(this);
}

void TStringList::SetUpdateState(bool Updating) {
  if (Updating)
    Changing();
  else
    Changed();
}

void TStringList::CheckUnsorted() const {
  if (FSorted) throw EStringListError("Operation not allowed on sorted list");
}

std::string TStringList::Get(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].FString;
}

void TStringList::Put(int Index, const std::string& S) {
  // All checks precede Changing, so a rejected call raises no event. Sorted lists refuse new text
  // at a fixed index because it could break the order Find relies on.
  CheckUnsorted();
  CheckIndex(Index);
  Changing();
  FList[static_cast<std::size_t>(Index)].FString = S;
  Changed();
}

TObject* TStringList::GetObject(int Index) const {
  CheckIndex(Index);
  return FList[static_cast<std::size_t>(Index)].FObject;
}

// Allowed on sorted lists too, since objects play no part in the order.
void TStringList::PutObject(int Index, TObject* AObject) {
  CheckIndex(Index);
  Changing();
  FList[static_cast<std::size_t>(Index)].FObject = AObject;
  Changed();
}

// Does no checking: callers must pass an index from 0 to the count, and on a sorted list the one
// Find returned.
void TStringList::InsertItem(int Index, const std::string& S, TObject* AObject) {
  Changing();
  FList.insert(FList.begin() + Index, TStringItem{S, AObject});
  Changed();
}

void TStringList::Insert(int Index, const std::string& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const std::string& S, TObject* AObject) {
  CheckUnsorted();
  if (Index < 0 || Index > GetCount()) Error(Index);
  InsertItem(Index, S, AObject);
}

int TStringList::Add(const std::string& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const std::string& S, TObject* AObject) {
  int index = GetCount();
  if (FSorted) {
    // Find sets index to the insertion place even when it returns false. With dupIgnore the
    // existing index is returned and AObject is not stored; if duplicates are accepted, the new
    // item goes before its equals.
    if (Find(S, index)) {
      if (FDuplicates == dupIgnore) return index;
      if (FDuplicates == dupError) throw EStringListError("String list does not allow duplicates");
    }
  }
  InsertItem(index, S, AObject);
  return index;
}

void TStringList::Delete(int Index) {
  CheckIndex(Index);
  Changing();
  FList.erase(FList.begin() + Index);
  Changed();
}

void TStringList::Clear() {
  // Clearing an empty list raises no events of its own.
  if (FList.empty()) return;
  Changing();
  FList.clear();
  Changed();
}

void TStringList::Move(int CurIndex, int NewIndex) {
  if (CurIndex == NewIndex) return;
  CheckIndex(CurIndex);
  CheckIndex(NewIndex);
  CheckUnsorted();
  Changing();
  auto first = FList.begin();
  // Rotating shifts the items between the two positions by one. In a, b, c, d, moving 0 to 2 gives
  // b, c, a, d, and moving 3 to 1 gives a, d, b, c.
  if (CurIndex < NewIndex)
    std::rotate(first + CurIndex, first + CurIndex + 1, first + NewIndex + 1);
  else
    std::rotate(first + NewIndex, first + CurIndex, first + CurIndex + 1);
  Changed();
}

void TStringList::Exchange(int Index1, int Index2) {
  CheckIndex(Index1);
  CheckIndex(Index2);
  CheckUnsorted();
  if (Index1 == Index2) return;
  Changing();
  std::swap(FList[static_cast<std::size_t>(Index1)], FList[static_cast<std::size_t>(Index2)]);
  Changed();
}

int TStringList::IndexOf(const std::string& S) const {
  if (FSorted) {
    int index;
    return Find(S, index) ? index : -1;
  }
  CaseFoldMatcher m(S);
  for (std::size_t i = 0; i < FList.size(); ++i)
    if (m.Matches(FList[i].FString)) return static_cast<int>(i);
  return -1;
}

// Needs a list ordered by AnsiCompareText. In a, b, b, c a search for b hits index 1, goes on to
// the left and ends with Index 1. For a missing string Index is where it belongs, up to the count.
bool TStringList::Find(const std::string& S, int& Index) const {
  // Lower bound, so that among duplicates the first is found.
  int lo = 0, hi = GetCount() - 1;
  bool found = false;
  while (lo <= hi) {
    int mid = lo + (hi - lo) / 2;
    int c = AnsiCompareText(FList[static_cast<std::size_t>(mid)].FString, S);
    if (c < 0) {
      lo = mid + 1;
    } else {
      hi = mid - 1;
      if (c == 0) found = true;
    }
  }
  Index = lo;
  return found;
}

void TStringList::Sort() {
  Changing();
  // The comparison must stay the same as in Find. Being stable, the sort keeps strings that differ
  // only in case in their earlier order.
  std::stable_sort(FList.begin(), FList.end(), [](const TStringItem& a, const TStringItem& b) {
    return AnsiCompareText(a.FString, b.FString) < 0;
  });
  Changed();
}

void TStringList::SetSorted(bool Value) {
  if (FSorted == Value) return;
  // Sorts before the flag is set, so Find never trusts the flag over an unsorted list. Switching
  // it off leaves the order as it is.
  if (Value) Sort();
  FSorted = Value;
}

}  // namespace vcl
