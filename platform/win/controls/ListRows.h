// The rows of a list: text, matching key and data value each, kept in chunks of
// consecutive rows. A chunk never moves, so loading a long list copies no row already
// loaded (a single array would move them all each time it grows); a row inserted or
// removed in the middle shifts the rows after it, as in an array.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

struct ListItem {
  std::string text;
  std::uintptr_t data = 0;
  // The matching key (FoldForMatching of the text) when it differs from the text; none
  // when the text is its own key, as lower-case ASCII text is. Held apart, so that a
  // row costs a string and two words.
  std::unique_ptr<std::string> folded;

  const std::string& Key() const { return folded ? *folded : text; }
};

// The hash of a matching key that finds rows by it: the bytes taken eight at a time, each
// word mixed in by a multiply, so that a short key costs a few instructions. Equal hashes
// are settled by comparing the keys.
inline std::uint64_t KeyHash(std::string_view key) {
  constexpr std::uint64_t kMul = 0x9E3779B97F4A7C15ull;
  auto mix = [](std::uint64_t h, std::uint64_t word) {
    h = (h ^ word) * 0xBF58476D1CE4E5B9ull;
    return h ^ (h >> 31);
  };
  std::uint64_t h = key.size() * kMul;
  const char* p = key.data();
  std::size_t left = key.size();
  for (; left >= 8; p += 8, left -= 8) {
    std::uint64_t word;
    std::memcpy(&word, p, 8);
    h = mix(h, word);
  }
  if (left > 0) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < left; ++i)
      word |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
    h = mix(h, word);
  }
  return h * kMul ^ (h >> 29);
}

class ListRows {
 public:
  ListRows() = default;
  // A moved-from list is empty: its chunks went, so its count must go with them.
  ListRows(ListRows&& other) noexcept
      : chunks_(std::move(other.chunks_)), size_(std::exchange(other.size_, 0)) {}
  ListRows& operator=(ListRows&& other) noexcept {
    chunks_ = std::move(other.chunks_);
    size_ = std::exchange(other.size_, 0);
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  ListItem& operator[](std::size_t i) { return chunks_[i >> kShift][i & kMask]; }
  const ListItem& operator[](std::size_t i) const { return chunks_[i >> kShift][i & kMask]; }

  // A new empty row after the last one.
  ListItem& Append() {
    if (size_ == chunks_.size() << kShift) chunks_.push_back(std::make_unique<ListItem[]>(kChunk));
    return (*this)[size_++];
  }
  // A new empty row at `at`, the rows from there on moved down one.
  ListItem& InsertAt(std::size_t at) {
    Append();
    for (std::size_t i = size_ - 1; i > at; --i) (*this)[i] = std::move((*this)[i - 1]);
    (*this)[at] = ListItem{};
    return (*this)[at];
  }
  void Erase(std::size_t at) {
    for (std::size_t i = at; i + 1 < size_; ++i) (*this)[i] = std::move((*this)[i + 1]);
    (*this)[--size_] = ListItem{};
    // A chunk left wholly past the end is given back, keeping one spare.
    while (chunks_.size() > ((size_ + kMask) >> kShift) + 1) chunks_.pop_back();
  }
  void Clear() {
    chunks_.clear();
    size_ = 0;
  }
  void Reserve(std::size_t n) {
    while (chunks_.size() << kShift < n) chunks_.push_back(std::make_unique<ListItem[]>(kChunk));
  }
  // Orders the rows by `less`, equal rows keeping their order.
  template <class Less>
  void StableSort(Less less) {
    std::vector<ListItem> all(size_);
    for (std::size_t i = 0; i < size_; ++i) all[i] = std::move((*this)[i]);
    std::stable_sort(all.begin(), all.end(), less);
    for (std::size_t i = 0; i < size_; ++i) (*this)[i] = std::move(all[i]);
  }

 private:
  static constexpr int kShift = 10;
  static constexpr std::size_t kChunk = std::size_t{1} << kShift;
  static constexpr std::size_t kMask = kChunk - 1;
  std::vector<std::unique_ptr<ListItem[]>> chunks_;
  std::size_t size_ = 0;
};

// Rows from `start` on, read as a block by their offsets.
struct RowsFrom {
  const ListRows& rows;
  std::size_t start;
  const ListItem& operator[](std::size_t offset) const { return rows[start + offset]; }
};

}  // namespace win

#pragma GCC visibility pop
