// What a list box holds, apart from its window: the rows (text and data value),
// the selection, the caret and anchor rows, and the row heights with fast
// prefix sums. Pure data, no window system calls, so it is tested on its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win {

// Heights of rows in a Fenwick tree: appending and changing a row cost
// O(log n), the offset of a row and the row at an offset O(log n). Inserting or
// removing in the middle rebuilds in O(n), as moving the rows costs anyway.
class RowHeights {
 public:
  void Clear();
  void Reserve(std::size_t n);
  void Append(int height);
  void Insert(std::size_t index, int height);
  void Erase(std::size_t index);
  void Set(std::size_t index, int height);
  int Get(std::size_t index) const { return heights_[index]; }
  std::size_t Size() const { return heights_.size(); }
  // Sum of the heights of rows [0, index).
  long long Prefix(std::size_t index) const;
  long long Total() const { return Prefix(heights_.size()); }
  // The row that contains `offset` pixels from the top of row 0; Size() when the
  // offset lies below the last row, 0 for negative offsets.
  std::size_t IndexAt(long long offset) const;

 private:
  void Rebuild();
  std::vector<int> heights_;
  std::vector<long long> tree_;  // 1-based; tree_[0] unused
};

enum class SelectionMode { kSingle, kMultiple, kExtended };

struct ListItem {
  std::string text;
  // The matching key (FoldForMatching of the text) when it differs from the text;
  // empty when the text is its own key, as lower-case ASCII text is.
  std::string folded;
  std::uintptr_t data = 0;
  bool selected = false;  // multiple-selection lists only

  const std::string& Key() const { return folded.empty() ? text : folded; }
};

class ListModel {
 public:
  explicit ListModel(SelectionMode mode = SelectionMode::kSingle) : mode_(mode) {}

  SelectionMode Mode() const { return mode_; }
  bool MultiSelect() const { return mode_ != SelectionMode::kSingle; }

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  const ListItem& Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  void Reserve(std::size_t n) { items_.reserve(n); }

  // Inserts at `index` (-1 or Count() appends); the index used, or -1 when
  // `index` is out of range. Selection, caret and anchor follow their rows.
  int Insert(int index, std::string text, std::uintptr_t data = 0);
  // Where a text goes in a sorted list (ignoring case, after equal texts).
  int SortedPosition(std::string_view text) const;
  bool Erase(int index);
  void Clear();
  bool SetText(int index, std::string text);
  bool SetData(int index, std::uintptr_t data);

  // Selection. In a single-selection list one row (or none) is selected.
  bool IsSelected(int index) const;
  int SelectedCount() const;
  int CurSel() const { return curSel_; }
  // Single selection: selects `index` (-1: none). Multiple: ignored.
  void SetCurSel(int index);
  // Multiple selection: sets one row's state.
  void SetSelected(int index, bool selected);
  // Multiple selection: sets rows [first, last] (in any order).
  void SetRange(int first, int last, bool selected);
  void ClearSelection();
  std::vector<int> SelectedIndexes(std::size_t max) const;

  // The caret (focus rectangle) and anchor rows; -1 for none.
  int Caret() const { return caret_; }
  void SetCaret(int index) { caret_ = Valid(index) ? index : -1; }
  int Anchor() const { return anchor_; }
  void SetAnchor(int index) { anchor_ = Valid(index) ? index : -1; }

  // The first row from `after` + 1 on (wrapping; `after` < 0 or past the end:
  // from row 0) whose text begins with `text` (or, `exact`, equals it), letter
  // case ignored; -1 if none.
  int Find(std::string_view text, int after, bool exact) const;
  // The first row in [from, to) whose matching key (see FoldForMatching) equals
  // `key` (`exact`) or begins with it; -1 if none. Answered from the index.
  int FindKey(std::string_view key, bool exact, int from, int to) const;

 private:
  // Rows are found by key without walking every row: they are kept in blocks of
  // consecutive rows, each holding its rows sorted by key, so one binary search per
  // block tells whether and where it matches. An edit touches one block (sorted again
  // on the next search) and the blocks' first rows.
  struct Block {
    int size = 0;
    mutable bool sorted = false;
    mutable std::vector<std::uint16_t> order;  // row offsets by key, then by offset
  };
  static constexpr int kBlockRows = 1024;
  std::size_t BlockOf(int row) const;
  void Renumber(std::size_t fromBlock);
  void IndexInserted(int row);
  void IndexErased(int row);
  void IndexChanged(int row);
  void SortBlock(const Block& b, int start) const;
  int FindInBlock(const Block& b, int start, std::string_view key, bool exact, int lo,
                  int hi) const;

  void ShiftOnInsert(int index);
  void ShiftOnErase(int index);

  SelectionMode mode_;
  std::vector<ListItem> items_;
  int curSel_ = -1;
  int caret_ = -1;
  int anchor_ = -1;
  int selCount_ = 0;
  // Multiple selection: every selected row lies in [selLo_, selHi_], so clearing
  // touches only that stretch.
  int selLo_ = 0;
  int selHi_ = -1;
  std::vector<Block> blocks_;
  std::vector<int> starts_;  // the first row of each block
};

}  // namespace win
