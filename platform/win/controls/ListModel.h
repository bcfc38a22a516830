// What a list holds, apart from its window: the rows (text and data value), the
// selection, the row heights and the index that finds rows by key, each in a class of
// its own. Pure data, no window system calls, so it is tested on its own.
//
// One model serves a list from the start: the component's items own it, and the list
// box window works on it while it exists (see LB_SETMODEL), told of every change of the
// rows through its observer, so that the rows are never copied between the two.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/controls/ListIndex.h"
#include "platform/win/controls/ListSelection.h"
#include "platform/win/controls/RowHeights.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// Told of each change of the rows, after it is made. A callback may end the observer
// (a window destroyed by the parent it asked), never the model.
class ListObserver {
 public:
  virtual void RowInserted(int index) = 0;
  virtual void RowErased(int index) = 0;
  virtual void RowChanged(int index) = 0;
  // Every row went, or the rows were put in a new order.
  virtual void RowsReset() = 0;
  // Another observer took the model over; this one is told of its changes no more and
  // lets it go (a window goes back to rows of its own).
  virtual void ModelTaken() {}

 protected:
  ~ListObserver() = default;
};

class ListModel {
 public:
  explicit ListModel(SelectionMode mode = SelectionMode::kSingle) : selection_(mode) {}
  // A moved model takes the rows and the selection; its index is made again when it
  // pays, and its observer stays behind. The model moved from is left empty, every part
  // of it agreeing that it holds no rows.
  ListModel(ListModel&& other) noexcept
      : items_(std::move(other.items_)),
        selection_(std::move(other.selection_)),
        heights_(std::move(other.heights_)),
        emptyRows_(std::exchange(other.emptyRows_, 0)) {
    other.selection_.Cleared();
    other.heights_.Clear();
    other.index_.Reset();
    other.walked_ = 0;
    other.last_.valid = false;
  }
  ListModel& operator=(ListModel&&) = delete;

  SelectionMode Mode() const { return selection_.Mode(); }
  bool MultiSelect() const { return selection_.MultiSelect(); }
  // A new selection mode, with nothing selected.
  void SetMode(SelectionMode mode) { selection_.Reset(mode); }

  void SetObserver(ListObserver* observer) { observer_ = observer; }
  ListObserver* Observer() const { return observer_; }

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  const ListItem& Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  void Reserve(std::size_t n) { items_.Reserve(n); }

  // Inserts at `index` (-1 or Count() appends); the index used, or -1 when
  // `index` is out of range. Selection, caret and anchor follow their rows.
  int Insert(int index, std::string text, std::uintptr_t data = 0);
  // Where a text goes in a sorted list (ignoring case, after equal texts).
  int SortedPosition(std::string_view text) const;
  // Puts the rows in that order, equal texts keeping theirs. The selection stays with
  // the places, not the rows.
  void Sort();
  bool Erase(int index);
  void Clear();
  bool SetText(int index, std::string text);
  bool SetData(int index, std::uintptr_t data);

  // Selection, also the caret and anchor rows.
  ListSelection& Selection() { return selection_; }
  const ListSelection& Selection() const { return selection_; }
  bool IsSelected(int index) const { return selection_.IsSelected(index); }
  int SelectedCount() const { return selection_.SelectedCount(); }
  int CurSel() const { return selection_.CurSel(); }
  void SetCurSel(int index) { selection_.SetCurSel(index); }
  void SetSelected(int index, bool selected) { selection_.SetSelected(index, selected); }
  void SetRange(int first, int last, bool selected) { selection_.SetRange(first, last, selected); }
  void ClearSelection() { selection_.ClearSelection(); }
  std::vector<int> SelectedIndexes(std::size_t max) const {
    return selection_.SelectedIndexes(max);
  }
  int LastSelected() const { return selection_.LastSelected(); }
  int Caret() const { return selection_.Caret(); }
  void SetCaret(int index) { selection_.SetCaret(index); }
  int Anchor() const { return selection_.Anchor(); }
  void SetAnchor(int index) { selection_.SetAnchor(index); }

  // The heights of variable rows; kept by whoever measures them (the window), empty
  // otherwise.
  RowHeights& Heights() { return heights_; }
  const RowHeights& Heights() const { return heights_; }

  // Searches. Until they have read as many rows as the list holds, they walk the rows
  // (a fresh list's first search costs no more than a walk); then the index is built and
  // answers, kept up to date from then on. A lookup of many keys at once is one such
  // walk, however many keys it has.
  //
  // The first row from `after` + 1 on (wrapping; `after` < 0 or past the end:
  // from row 0) whose text begins with `text` (or, `exact`, equals it), letter
  // case ignored; -1 if none.
  int Find(std::string_view text, int after, bool exact) const;
  // The first row in [from, to) whose matching key (see FoldForMatching) equals
  // `key` (`exact`) or begins with it; -1 if none.
  int FindKey(std::string_view key, bool exact, int from, int to) const;
  // The last row below `before` (< 0 or past the end: the last row) whose text
  // equals `text`, letter case ignored; -1 if none. No wrapping.
  int FindLast(std::string_view text, int before) const;
  // The last row below `before` whose matching key equals `key`; -1 if none.
  int FindLastKey(std::string_view key, int before) const;
  // The same answers as FindLastKey repeated, for many keys at once; without the index
  // in one walk up the rows.
  using LastQuery = win::LastQuery;
  void FindLastOfEach(LastQuery* queries, std::size_t n) const;
  bool Indexed() const { return index_.Built(); }

 private:
  // Whether a search should use the index, building it when the walks so far have
  // cost what building it does.
  bool UseIndex() const;
  void Walked(std::size_t rows) const { walked_ += rows; }
  void Edited() { last_.valid = false; }

  // The last search by key and its answer, until the rows change: a text written and
  // then rewritten to the item it found asks the same question twice.
  struct LastSearch {
    bool valid = false;
    bool exact = false;
    int from = 0, to = 0, row = -1;
    std::string key;
  };

  ListRows items_;
  ListSelection selection_;
  RowHeights heights_;
  mutable ListIndex index_{items_};
  mutable std::size_t walked_ = 0;  // rows read by searches without the index
  int emptyRows_ = 0;               // so that the empty text is looked up without a walk
  ListObserver* observer_ = nullptr;
  mutable LastSearch last_;
};

}  // namespace win

#pragma GCC visibility pop
