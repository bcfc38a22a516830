// TStrings, the abstract list of strings with associated objects, and TStringList, its
// in-memory implementation. Controls derive their own TStrings to back Items by a
// window, so every primitive (Get, Put, GetObject, PutObject, GetCount, Insert, Delete,
// Clear) is virtual and everything else is built on them.
//
// Text joins the lines with "\r\n" (and ends with one); setting Text splits at "\n",
// "\r\n" or a lone "\r". CommaText is the compact form "a,b,\"New York\"" (see
// GetCommaText/SetCommaText). Indexes outside the list raise EStringListError
// "List index out of bounds (%d)".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/Scope.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class TStrings : public TPersistent {
  VCL_CLASS(TStrings)
 public:
  TStrings() = default;

  // Primitives.
  virtual std::string Get(int Index) const = 0;
  virtual void Put(int Index, const std::string& S);
  virtual TObject* GetObject(int Index) const;
  virtual void PutObject(int Index, TObject* AObject);
  virtual int GetCount() const = 0;
  virtual void Insert(int Index, const std::string& S) = 0;
  virtual void Delete(int Index) = 0;
  virtual void Clear() = 0;

  virtual int Add(const std::string& S);
  virtual int AddObject(const std::string& S, TObject* AObject);
  virtual void InsertObject(int Index, const std::string& S, TObject* AObject);
  virtual void Move(int CurIndex, int NewIndex);
  virtual void Exchange(int Index1, int Index2);
  // The first entry equal to S ignoring letter case (Unicode folding), or -1.
  virtual int IndexOf(const std::string& S) const;
  int IndexOfObject(TObject* AObject) const;
  void AddStrings(TStrings* Strings);
  bool Equals(const TStrings* Strings) const;  // same strings, letter case included

  // Copies strings and objects from any TStrings.
  void Assign(TPersistent* Source) override;

  std::string GetStrings(int Index) const { return Get(Index); }
  void SetStrings(int Index, const std::string& S) { Put(Index, S); }
  TObject* GetObjects(int Index) const { return GetObject(Index); }
  void SetObjects(int Index, TObject* AObject) { PutObject(Index, AObject); }
  std::string operator[](int Index) const { return Get(Index); }
  int Count() const { return GetCount(); }

  virtual std::string GetText() const;
  virtual void SetText(std::string_view Value);

  // Writing: entries joined by "," without blanks; an entry holding a blank, a control
  // character, a double quote or a comma is quoted with inner quotes doubled; a list of
  // exactly one empty entry gives "\"\"", an empty list "".
  // Reading: blanks and control characters separate entries as commas do, two commas
  // in a row make an empty entry, a trailing comma none. An unterminated quote takes
  // the rest of the text as the entry. The rules work on bytes, so any UTF-8 (or
  // invalid) text passes through unchanged.
  std::string GetCommaText() const;
  void SetCommaText(std::string_view Value);
  std::vector<std::string> ToVector() const;
  void SetFromVector(const std::vector<std::string>& strings);

  // Nested updates: SetUpdateState(true) on the first BeginUpdate, (false) on the last
  // EndUpdate, so a list can hold its notifications or its redrawing meanwhile.
  void BeginUpdate();
  void EndUpdate();
  int GetUpdateCount() const { return FUpdateCount; }

 protected:
  virtual void SetUpdateState(bool /*Updating*/) {}
  [[noreturn]] void Error(int Index) const;

 private:
  int FUpdateCount = 0;
};

// The two comma-text rules, usable without a list.
std::string JoinCommaText(const std::vector<std::string>& entries);
std::vector<std::string> SplitCommaText(std::string_view text);

enum TDuplicates { dupIgnore, dupAccept, dupError };

class TStringList : public TStrings {
  VCL_CLASS(TStringList)
 public:
  TStringList() = default;

  std::string Get(int Index) const override;
  void Put(int Index, const std::string& S) override;
  TObject* GetObject(int Index) const override;
  void PutObject(int Index, TObject* AObject) override;
  int GetCount() const override { return static_cast<int>(FList.size()); }
  void Insert(int Index, const std::string& S) override;
  void InsertObject(int Index, const std::string& S, TObject* AObject) override;
  void Delete(int Index) override;
  void Clear() override;
  int Add(const std::string& S) override;
  int AddObject(const std::string& S, TObject* AObject) override;
  void Move(int CurIndex, int NewIndex) override;
  void Exchange(int Index1, int Index2) override;
  int IndexOf(const std::string& S) const override;

  // Sorted lists keep their entries in AnsiCompareText order; Add places a new entry,
  // Insert, Move and Exchange raise EStringListError.
  bool GetSorted() const { return FSorted; }
  void SetSorted(bool Value);
  TDuplicates GetDuplicates() const { return FDuplicates; }
  void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
  virtual void Sort();
  // Binary search of a sorted list: true if found; Index is the match or the place.
  bool Find(const std::string& S, int& Index) const;

  const TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent Value) { FOnChange = std::move(Value); }
  const TNotifyEvent& GetOnChanging() const { return FOnChanging; }
  void SetOnChanging(TNotifyEvent Value) { FOnChanging = std::move(Value); }

 protected:
  void SetUpdateState(bool Updating) override;
  virtual void Changing();
  virtual void Changed();

 private:
  struct TStringItem {
    std::string FString;
    TObject* FObject = nullptr;
  };
  void CheckIndex(int Index) const {
    if (Index < 0 || Index >= GetCount()) Error(Index);
  }
  void CheckUnsorted() const;
  void InsertItem(int Index, const std::string& S, TObject* AObject);

  std::vector<TStringItem> FList;
  bool FSorted = false;
  TDuplicates FDuplicates = dupIgnore;
  TNotifyEvent FOnChange;
  TNotifyEvent FOnChanging;
};

// BeginUpdate now, EndUpdate at the end of the scope: the list tells its
// listeners once, when the last update ends.
class TStringsUpdate {
 public:
  explicit TStringsUpdate(TStrings* Strings) : FStrings(Strings) { FStrings->BeginUpdate(); }
  ~TStringsUpdate() noexcept(false) {
    TStrings* strings = FStrings;
    win::detail::RunCleanup([strings] { strings->EndUpdate(); }, FUncaught);
  }
  TStringsUpdate(const TStringsUpdate&) = delete;
  TStringsUpdate& operator=(const TStringsUpdate&) = delete;

 private:
  TStrings* FStrings;
  int FUncaught = std::uncaught_exceptions();
};

}  // namespace vcl

#pragma GCC visibility pop
