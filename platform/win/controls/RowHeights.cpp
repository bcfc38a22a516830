/*
 * Keeps row heights beside a Fenwick tree of partial sums, so that a row's offset, the row at an
 * offset and a change of one height each take a logarithmic number of steps. Appending extends the
 * tree, while inserting or erasing in the middle rebuilds it in linear time, as later rows fall
 * under other nodes.
 */
#include "platform/win/controls/RowHeights.h"

#include <algorithm>

namespace win {

namespace {
// The lowest set bit, which is the number of rows a node covers: 12 gives 4.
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
  // Slot 0 is a placeholder, as nodes count from 1.
  if (tree_.empty()) tree_.push_back(0);
  heights_.push_back(height);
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
  // Visits just the nodes covering the row: for index 2, nodes 3, 4, 8 and so on.
  for (std::size_t i = index + 1; i < tree_.size(); i += LowBit(i)) tree_[i] += delta;
}

long long RowHeights::Prefix(std::size_t index) const {
  long long sum = 0;
  for (std::size_t i = std::min(index, heights_.size()); i > 0; i -= LowBit(i)) sum += tree_[i];
  return sum;
}

// Finds the most rows whose total height is at most the offset: with heights 10, 20, 30, offset 10
// gives row 1, and 60 or more gives 3, the row count.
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
  // In ascending order each node is complete before it is added to its parent.
  for (std::size_t i = 1; i <= n; ++i) {
    tree_[i] += heights_[i - 1];
    const std::size_t parent = i + LowBit(i);
    if (parent <= n) tree_[parent] += tree_[i];
  }
}

}  // namespace win
