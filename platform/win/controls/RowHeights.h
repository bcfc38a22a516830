// The heights of a list's rows, with fast prefix sums: where a row starts and which row
// lies at an offset, for lists whose rows differ in height.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstddef>
#include <vector>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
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

}  // namespace win

#pragma GCC visibility pop
