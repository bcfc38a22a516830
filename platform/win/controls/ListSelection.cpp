/*
 * Keeps two forms of selection: a single list uses one row number, the other modes one bit per row
 * plus a running count of set bits. Inserted and Erased must be told of each row change, since the
 * row count held here bounds the setters and sizes the bit words. Both update that count before
 * they shift the bits.
 */
#include "platform/win/controls/ListSelection.h"

#include <algorithm>
#include <bit>

namespace win {

// The bits are zeroed but not resized, because the rows stay and there must still be a word for
// each 64 of them.
void ListSelection::Reset(SelectionMode mode) {
  mode_ = mode;
  std::fill(bits_.begin(), bits_.end(), 0);
  curSel_ = caret_ = anchor_ = -1;
  selCount_ = 0;
}

void ListSelection::ChangeMode(SelectionMode mode) {
  if (MultiSelect() && mode != SelectionMode::kSingle)
    mode_ = mode;
  else
    Reset(mode);
}

void ListSelection::Inserted(int index) {
  ++count_;
  InsertBit(index);
  auto shift = [index](int& i) {
    if (i >= index) ++i;
  };
  shift(curSel_);
  shift(caret_);
  shift(anchor_);
}

void ListSelection::Erased(int index) {
  // Must come before EraseBit, which overwrites this bit and takes a count above zero to mean that
  // other rows are still selected.
  if (MultiSelect() && Bit(index)) --selCount_;
  --count_;
  EraseBit(index);
  if (curSel_ == index)
    curSel_ = -1;
  else if (curSel_ > index)
    --curSel_;
  // The caret and anchor stay on the row that takes the removed one's place.
  auto shift = [&](int& i) {
    if (i > index) --i;
    // Removing the last of 5 rows with the caret on 4 leaves it on 3; emptying the list gives -1.
    if (i >= count_) i = count_ - 1;
  };
  shift(caret_);
  shift(anchor_);
}

void ListSelection::Cleared() {
  count_ = 0;
  bits_.clear();
  curSel_ = caret_ = anchor_ = -1;
  selCount_ = 0;
}

void ListSelection::InsertBit(int index) {
  const std::size_t words = (static_cast<std::size_t>(count_) + 63) / 64;
  bits_.resize(words, 0);
  // With nothing selected every word is zero, so the resize alone is enough.
  if (selCount_ == 0) return;
  // Every bit from `index` on moves up by one, carried across the words.
  const std::size_t k = static_cast<std::size_t>(index) >> 6;
  // Runs from the top word down, so that each word takes its carry from a neighbour not yet
  // shifted.
  for (std::size_t i = words - 1; i > k; --i) bits_[i] = (bits_[i] << 1) | (bits_[i - 1] >> 63);
  const std::uint64_t w = bits_[k];
  const std::uint64_t low = w & ((std::uint64_t{1} << (index & 63)) - 1);
  // Inserting at 2 into 1110 keeps the low 10 and moves 1100 to 11000, giving 11010 with the new
  // row's bit clear.
  bits_[k] = low | ((w & ~low) << 1);
}

void ListSelection::EraseBit(int index) {
  if (selCount_ > 0) {
    // Every bit after `index` moves down by one, carried across the words.
    const std::size_t k = static_cast<std::size_t>(index) >> 6;
    const int b = index & 63;
    const std::uint64_t w = bits_[k];
    const std::uint64_t low = w & ((std::uint64_t{1} << b) - 1);
    // For bit 63 nothing lies above it in the word, and a shift by 64 would be undefined.
    const std::uint64_t high = b == 63 ? 0 : (w >> (b + 1)) << b;
    bits_[k] = low | high;
    for (std::size_t i = k; i + 1 < bits_.size(); ++i) {
      bits_[i] |= (bits_[i + 1] & 1) << 63;
      bits_[i + 1] >>= 1;
    }
  } else if (!bits_.empty()) {
    // The row was the last selected one, if any: its bit is the only one left.
    bits_[static_cast<std::size_t>(index) >> 6] &= ~(std::uint64_t{1} << (index & 63));
  }
  bits_.resize((static_cast<std::size_t>(count_) + 63) / 64);
}

bool ListSelection::IsSelected(int index) const {
  if (!Valid(index)) return false;
  return MultiSelect() ? Bit(index) : index == curSel_;
}

int ListSelection::SelectedCount() const {
  if (MultiSelect()) return selCount_;
  return curSel_ >= 0 ? 1 : 0;
}

void ListSelection::SetCurSel(int index) {
  if (MultiSelect()) return;
  curSel_ = Valid(index) ? index : -1;
}

void ListSelection::SetSelected(int index, bool selected) {
  if (!MultiSelect() || !Valid(index)) return;
  // The flip below and the count are right only when the state really changes.
  if (Bit(index) == selected) return;
  bits_[static_cast<std::size_t>(index) >> 6] ^= std::uint64_t{1} << (index & 63);
  selCount_ += selected ? 1 : -1;
}

void ListSelection::SetRange(int first, int last, bool selected) {
  if (!MultiSelect()) return;
  if (first > last) std::swap(first, last);
  first = std::max(first, 0);
  // In an empty list this gives -1, so the loop does not run.
  last = std::min(last, count_ - 1);
  for (int i = first; i <= last; ++i) SetSelected(i, selected);
}

void ListSelection::ClearSelection() {
  if (!MultiSelect()) {
    curSel_ = -1;
    return;
  }
  std::fill(bits_.begin(), bits_.end(), 0);
  selCount_ = 0;
}

std::vector<int> ListSelection::SelectedIndexes(std::size_t max) const {
  std::vector<int> out;
  if (!MultiSelect()) return out;
  out.reserve(std::min(max, static_cast<std::size_t>(selCount_)));
  // Clearing the lowest set bit each time yields rows in ascending order: 101 in word 1 gives 64,
  // then 66.
  for (std::size_t k = 0; k < bits_.size() && out.size() < max; ++k)
    for (std::uint64_t w = bits_[k]; w != 0 && out.size() < max; w &= w - 1)
      out.push_back(static_cast<int>(k * 64 + static_cast<std::size_t>(std::countr_zero(w))));
  return out;
}

int ListSelection::LastSelected() const {
  if (!MultiSelect()) return curSel_;
  // For 101 in word 0 there are 61 leading zeros, so the row is 63 - 61 = 2.
  for (std::size_t k = bits_.size(); k-- > 0;)
    if (bits_[k] != 0) return static_cast<int>(k * 64 + 63 - std::countl_zero(bits_[k]));
  return -1;
}

}  // namespace win
