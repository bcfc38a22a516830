/*
 * Keeps the data behind a list: row heights that can be summed and searched by pixel offset, and
 * rows with their text, data and selection. RowHeights stores the heights beside a binary indexed
 * tree, so a prefix sum, a lookup or a single change takes logarithmic time, while inserting or
 * erasing in the middle rebuilds the tree. ListModel moves the current row, caret, anchor and
 * selection bounds whenever rows shift. The bounds enclose the selected rows but may be wider than
 * needed, so scans between them still test each row.
 */
#include "platform/win/ListModel.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/Unicode.h"

namespace win {

// ---------------------------------------------------------------------------
// RowHeights

namespace {
// The lowest set bit, by unsigned two's complement negation: 12 (binary 1100) gives 4. Zero gives
// 0, so loops that step by it must stop at or start above 0.
inline std::size_t LowBit(std::size_t i) { return i & (~i + 1); }
}  // namespace

void RowHeights::Clear() {
  heights_.clear();
  tree_.clear();
}

void RowHeights::Reserve(std::size_t n) {
  heights_.reserve(n);
  tree_.reserve(n + 1);
}

void RowHeights::Append(int height) {
  // Node 0 is a placeholder: row i belongs to node i + 1.
  if (tree_.empty()) tree_.push_back(0);
  heights_.push_back(height);
  // For heights 10, 20, 30, 40 the fourth node gets 40 + 60 - 0 = 100, as it covers all four rows.
  const std::size_t n = heights_.size();
  // Node n covers rows (n - lowbit(n), n]: its own height plus the sum of the
  // rows before it in that span, read from the existing prefix sums.
  tree_.push_back(height + Prefix(n - 1) - Prefix(n - LowBit(n)));
}

void RowHeights::Insert(std::size_t index, int height) {
  if (index >= heights_.size()) {
    Append(height);
    return;
  }
  heights_.insert(heights_.begin() + static_cast<std::ptrdiff_t>(index), height);
  // Every later row changes its node, so the sums cannot be patched in place.
  Rebuild();
}

void RowHeights::Erase(std::size_t index) {
  if (index >= heights_.size()) return;
  heights_.erase(heights_.begin() + static_cast<std::ptrdiff_t>(index));
  Rebuild();
}

void RowHeights::Set(std::size_t index, int height) {
  if (index >= heights_.size()) return;
  const long long delta = static_cast<long long>(height) - heights_[index];
  heights_[index] = height;
  // Visits just the nodes whose span includes the row: with four rows, changing row 0 updates
  // nodes 1, 2 and 4.
  for (std::size_t i = index + 1; i < tree_.size(); i += LowBit(i)) tree_[i] += delta;
}

// The total height of the rows before index, which is also that row's top. Prefix(3) adds node 3
// (row 2) and node 2 (rows 0 and 1). An index past the end gives the full height.
long long RowHeights::Prefix(std::size_t index) const {
  long long sum = 0;
  for (std::size_t i = std::min(index, heights_.size()); i > 0; i -= LowBit(i)) sum += tree_[i];
  return sum;
}

// The row that contains offset, found by descending the tree; this relies on heights not being
// negative. With heights 10, 20, 30 and offset 30, step 2 takes node 2 (30) and leaves 0, then
// node 3 (30) is too large, so the result is row 2. An offset at or past the end gives the row
// count.
std::size_t RowHeights::IndexAt(long long offset) const {
  if (offset < 0) return 0;
  const std::size_t n = heights_.size();
  std::size_t step = 1;
  while (step * 2 <= n) step *= 2;
  std::size_t pos = 0;
  for (; step > 0; step /= 2) {
    if (pos + step <= n && tree_[pos + step] <= offset) {
      pos += step;
      offset -= tree_[pos];
    }
  }
  return pos;
}

void RowHeights::Rebuild() {
  const std::size_t n = heights_.size();
  tree_.assign(n + 1, 0);
  // Linear time: a parent has a higher number than its children, so each node is complete before
  // it is added to its parent.
  for (std::size_t i = 1; i <= n; ++i) {
    tree_[i] += heights_[i - 1];
    const std::size_t parent = i + LowBit(i);
    if (parent <= n) tree_[parent] += tree_[i];
  }
}

// ---------------------------------------------------------------------------
// ListModel

int ListModel::Insert(int index, std::string text, std::uintptr_t data) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  ListItem item;
  item.text = std::move(text);
  item.data = data;
  if (index == Count()) {
    items_.push_back(std::move(item));
  } else {
    items_.insert(items_.begin() + index, std::move(item));
    ShiftOnInsert(index);
  }
  return index;
}

// The place after any rows with an equal key, so equal texts keep their order of arrival. The rows
// must already be sorted by the same folded key.
int ListModel::SortedPosition(std::string_view text) const {
  const std::string key = FoldForMatching(text);
  auto it = std::upper_bound(
      items_.begin(), items_.end(), key,
      [](const std::string& k, const ListItem& item) { return k < FoldForMatching(item.text); });
  return static_cast<int>(it - items_.begin());
}

void ListModel::ShiftOnInsert(int index) {
  auto shift = [index](int& i) {
    if (i >= index) ++i;
  };
  shift(curSel_);
  shift(caret_);
  shift(anchor_);
  if (selCount_ > 0) {
    // With bounds 2 to 5, an insert at 2 gives 3 to 6, and an insert at 4 gives 2 to 6.
    if (selLo_ >= index) ++selLo_;
    if (selHi_ >= index) ++selHi_;
  }
}

bool ListModel::Erase(int index) {
  if (!Valid(index)) return false;
  // Must come before the erase, which discards the flag.
  if (items_[static_cast<std::size_t>(index)].selected) --selCount_;
  items_.erase(items_.begin() + index);
  ShiftOnErase(index);
  return true;
}

void ListModel::ShiftOnErase(int index) {
  if (curSel_ == index)
    curSel_ = -1;
  else if (curSel_ > index)
    --curSel_;
  // The caret and anchor stay on the row that takes the removed one's place.
  auto shift = [&](int& i) {
    if (i > index) --i;
    // Count() is already the reduced count, so erasing the last row moves these up by one, and to
    // -1 when the list becomes empty.
    if (i >= Count()) i = Count() - 1;
  };
  shift(caret_);
  shift(anchor_);
  if (selCount_ == 0) {
    selLo_ = 0;
    selHi_ = -1;
  } else {
    // A lower bound on the erased row stays, since the next row now has that index.
    if (selLo_ > index) --selLo_;
    if (selHi_ >= index) --selHi_;
  }
}

void ListModel::Clear() {
  items_.clear();
  curSel_ = caret_ = anchor_ = -1;
  selCount_ = 0;
  selLo_ = 0;
  selHi_ = -1;
}

bool ListModel::SetText(int index, std::string text) {
  if (!Valid(index)) return false;
  items_[static_cast<std::size_t>(index)].text = std::move(text);
  return true;
}

bool ListModel::SetData(int index, std::uintptr_t data) {
  if (!Valid(index)) return false;
  items_[static_cast<std::size_t>(index)].data = data;
  return true;
}

bool ListModel::IsSelected(int index) const {
  if (!Valid(index)) return false;
  return MultiSelect() ? items_[static_cast<std::size_t>(index)].selected : index == curSel_;
}

int ListModel::SelectedCount() const {
  if (MultiSelect()) return selCount_;
  return curSel_ >= 0 ? 1 : 0;
}

void ListModel::SetCurSel(int index) {
  if (MultiSelect()) return;
  curSel_ = Valid(index) ? index : -1;
}

void ListModel::SetSelected(int index, bool selected) {
  if (!MultiSelect() || !Valid(index)) return;
  ListItem& item = items_[static_cast<std::size_t>(index)];
  // Without this early return, selecting a row twice would count it twice.
  if (item.selected == selected) return;
  item.selected = selected;
  if (selected) {
    if (selCount_ == 0) {
      selLo_ = selHi_ = index;
    } else {
      selLo_ = std::min(selLo_, index);
      selHi_ = std::max(selHi_, index);
    }
    ++selCount_;
  } else if (--selCount_ == 0) {
    selLo_ = 0;
    selHi_ = -1;
  }
}

void ListModel::SetRange(int first, int last, bool selected) {
  if (!MultiSelect()) return;
  if (first > last) std::swap(first, last);
  first = std::max(first, 0);
  last = std::min(last, Count() - 1);
  for (int i = first; i <= last; ++i) SetSelected(i, selected);
}

void ListModel::ClearSelection() {
  if (!MultiSelect()) {
    curSel_ = -1;
    return;
  }
  // Copied because SetSelected resets selHi_ when the last selected row is cleared.
  const int hi = std::min(selHi_, Count() - 1);
  for (int i = std::max(selLo_, 0); i <= hi && selCount_ > 0; ++i) SetSelected(i, false);
  selCount_ = 0;
  selLo_ = 0;
  selHi_ = -1;
}

// Ascending and at most max entries. A single-selection list gives an empty result even when it
// has a current row.
std::vector<int> ListModel::SelectedIndexes(std::size_t max) const {
  std::vector<int> out;
  if (!MultiSelect()) return out;
  const int hi = std::min(selHi_, Count() - 1);
  for (int i = std::max(selLo_, 0); i <= hi && out.size() < max; ++i)
    if (items_[static_cast<std::size_t>(i)].selected) out.push_back(i);
  return out;
}

int ListModel::Find(std::string_view text, int after, bool exact) const {
  const int n = Count();
  if (n == 0) return -1;
  // The search wraps and tests the row at after last: with 5 rows and after 2 the order is 3, 4,
  // 0, 1, 2.
  const int first = (after < 0 || after >= n - 1) ? 0 : after + 1;
  // Letter case is ignored by comparing the texts' matching keys.
  const std::string key = FoldForMatching(text);
  for (int k = 0; k < n; ++k) {
    const int i = (first + k) % n;
    const std::string t = FoldForMatching(items_[static_cast<std::size_t>(i)].text);
    if (exact ? t == key : t.compare(0, key.size(), key) == 0) return i;
  }
  return -1;
}

}  // namespace win
