// Which rows of a list are selected, and its caret and anchor rows. Rows are counted,
// not read: the set follows rows inserted and removed by their places, so it sits beside
// the rows without touching them.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

enum class SelectionMode { kSingle, kMultiple, kExtended };

class ListSelection {
 public:
  explicit ListSelection(SelectionMode mode = SelectionMode::kSingle) : mode_(mode) {}

  SelectionMode Mode() const { return mode_; }
  bool MultiSelect() const { return mode_ != SelectionMode::kSingle; }
  // A new mode: nothing selected, no caret, no anchor.
  void Reset(SelectionMode mode);
  // Multiple and extended selection differ only in what the keys and the mouse do: the
  // rows, the caret and the anchor stay from one to the other. To or from single
  // selection, as Reset.
  void ChangeMode(SelectionMode mode);

  // Rows came or went at `index`; selection, caret and anchor follow their rows.
  void Inserted(int index);
  void Erased(int index);
  void Cleared();

  // In a single-selection list one row (or none) is selected.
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
  // The last selected row; -1 for none.
  int LastSelected() const;

  // The caret (focus rectangle) and anchor rows; -1 for none.
  int Caret() const { return caret_; }
  void SetCaret(int index) { caret_ = Valid(index) ? index : -1; }
  int Anchor() const { return anchor_; }
  void SetAnchor(int index) { anchor_ = Valid(index) ? index : -1; }

 private:
  bool Valid(int index) const { return index >= 0 && index < count_; }
  bool Bit(int index) const {
    return (bits_[static_cast<std::size_t>(index) >> 6] >> (index & 63)) & 1u;
  }
  void InsertBit(int index);
  void EraseBit(int index);

  SelectionMode mode_;
  int count_ = 0;  // rows in the list
  int curSel_ = -1;
  int caret_ = -1;
  int anchor_ = -1;
  int selCount_ = 0;
  // Multiple selection: one bit per row, so that listing or clearing the selection
  // reads 64 rows a word and never the rows themselves.
  std::vector<std::uint64_t> bits_;
};

}  // namespace win

#pragma GCC visibility pop
