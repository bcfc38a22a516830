#include "platform/vcl/stdctrls/KeptIndex.h"

#include <algorithm>
#include <numeric>

#include "platform/vcl/Strings.h"
#include "platform/win/Unicode.h"

namespace vcl {

namespace {

// The string hash mixes every bit, so the low bits of the tag choose the slot.
std::uint32_t TagOf(std::string_view key) {
  const std::uint64_t h = std::hash<std::string_view>{}(key);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

std::string KeptIndex::KeyOf(int row) const { return win::FoldForMatching(rows_.Get(row)); }

void KeptIndex::Forget() {
  chains_.clear();
  chainCount_ = 0;
  next_.clear();
  prev_.clear();
  chained_ = 0;
  order_.clear();
  sorted_ = 0;
  unsorted_.clear();
  lowest_.clear();
  highest_.clear();
}

void KeptIndex::Replaced(int row, std::string_view oldKey, std::string_view newKey) {
  const auto r = static_cast<std::size_t>(row);
  if (r < sorted_ && (unsorted_.empty() || unsorted_.back() != r / kBlockRows)) {
    unsorted_.push_back(r / kBlockRows);
    if (unsorted_.size() > sorted_ / kBlockRows + 1) {  // each block once
      std::sort(unsorted_.begin(), unsorted_.end());
      unsorted_.erase(std::unique(unsorted_.begin(), unsorted_.end()), unsorted_.end());
    }
  }
  if (r >= chained_) return;
  const std::uint32_t from = TagOf(oldKey);
  const std::uint32_t to = TagOf(newKey);
  if (from == to) return;  // the same chain, and the row keeps its place in it
  Unlink(static_cast<std::uint32_t>(r), from);
  Link(static_cast<std::uint32_t>(r), to);
}

int KeptIndex::First(std::string_view key, bool exact, const std::function<bool(int)>& accept) {
  return exact ? FirstExact(key, accept) : FirstBeginning(key, accept);
}

// ---------------------------------------------------------------------------
// Exact keys

KeptIndex::Chain& KeptIndex::SlotFor(std::uint32_t tag) {
  const std::size_t mask = chains_.size() - 1;
  for (std::size_t i = tag & mask;; i = (i + 1) & mask)
    if (chains_[i].head == kNone || chains_[i].tag == tag) return chains_[i];
}

void KeptIndex::Rehash(std::size_t size) {
  // Emptied chains are left behind.
  std::vector<Chain> old(size);
  old.swap(chains_);
  chainCount_ = 0;
  for (const Chain& c : old)
    if (!c.Empty()) {
      SlotFor(c.tag) = c;
      ++chainCount_;
    }
}

void KeptIndex::Link(std::uint32_t row, std::uint32_t tag) {
  // Room for one more chain, at most half the slots taken.
  if (2 * (chainCount_ + 1) > chains_.size()) Rehash(std::max<std::size_t>(64, 2 * chains_.size()));
  Chain& c = SlotFor(tag);
  prev_[row] = next_[row] = kNone;
  if (c.Empty()) {
    if (c.head == kNone) ++chainCount_;
    c = Chain{tag, row, row};
    return;
  }
  // Rows are mostly appended: the place is found from the tail.
  std::uint32_t before = c.tail;
  while (before != kNone && before > row) before = prev_[before];
  const std::uint32_t after = before == kNone ? c.head : next_[before];
  prev_[row] = before;
  next_[row] = after;
  (before == kNone ? c.head : next_[before]) = row;
  (after == kNone ? c.tail : prev_[after]) = row;
}

void KeptIndex::Unlink(std::uint32_t row, std::uint32_t tag) {
  Chain& c = SlotFor(tag);
  const std::uint32_t before = prev_[row];
  const std::uint32_t after = next_[row];
  (before == kNone ? c.head : next_[before]) = after;
  (after == kNone ? c.tail : prev_[after]) = before;
  if (c.head == kNone) c.head = c.tail = kEmptied;
}

void KeptIndex::ChainNewRows() {
  const auto n = static_cast<std::size_t>(rows_.GetCount());
  if (chained_ == n) return;
  // Room for every new row starting a chain of its own, at most half the slots taken.
  std::size_t size = std::max<std::size_t>(chains_.size(), 64);
  while (size < 2 * (chainCount_ + n - chained_)) size *= 2;
  if (size != chains_.size()) Rehash(size);
  next_.resize(n, kNone);
  prev_.resize(n, kNone);
  for (std::size_t r = chained_; r < n; ++r)
    Link(static_cast<std::uint32_t>(r), TagOf(KeyOf(static_cast<int>(r))));
  chained_ = n;
}

int KeptIndex::FirstExact(std::string_view key, const std::function<bool(int)>& accept) {
  ChainNewRows();
  if (chains_.empty()) return -1;
  const Chain& c = SlotFor(TagOf(key));
  if (c.Empty()) return -1;
  for (std::uint32_t r = c.head; r != kNone; r = next_[r]) {
    const int row = static_cast<int>(r);
    if (KeyOf(row) == key && accept(row)) return row;
  }
  return -1;
}

std::vector<int> KeptIndex::Last(std::string_view key, int count) {
  std::vector<int> found;
  ChainNewRows();
  if (chains_.empty() || count <= 0) return found;
  const Chain& c = SlotFor(TagOf(key));
  if (c.Empty()) return found;
  for (std::uint32_t r = c.tail; r != kNone && static_cast<int>(found.size()) < count;
       r = prev_[r])
    if (KeyOf(static_cast<int>(r)) == key) found.push_back(static_cast<int>(r));
  return found;
}

// ---------------------------------------------------------------------------
// Beginnings of keys

void KeptIndex::SortBlock(std::size_t block) {
  const std::size_t start = block * kBlockRows;
  const std::size_t end = std::min(start + kBlockRows, order_.size());
  std::vector<std::string> keys;
  keys.reserve(end - start);
  for (std::size_t r = start; r < end; ++r) keys.push_back(KeyOf(static_cast<int>(r)));
  const auto first = order_.begin() + static_cast<std::ptrdiff_t>(start);
  const auto last = order_.begin() + static_cast<std::ptrdiff_t>(end);
  std::iota(first, last, std::uint16_t{0});
  std::stable_sort(first, last,
                   [&keys](std::uint16_t x, std::uint16_t y) { return keys[x] < keys[y]; });
  lowest_[block] = std::move(keys[*first]);
  highest_[block] = std::move(keys[*(last - 1)]);
}

void KeptIndex::SortNewRows() {
  for (std::size_t b : unsorted_) SortBlock(b);
  unsorted_.clear();
  const auto n = static_cast<std::size_t>(rows_.GetCount());
  if (sorted_ == n) return;
  order_.resize(n);
  lowest_.resize((n + kBlockRows - 1) / kBlockRows);
  highest_.resize(lowest_.size());
  // The last block, when it was not full, takes its new rows in too.
  for (std::size_t b = sorted_ / kBlockRows; b * kBlockRows < n; ++b) SortBlock(b);
  sorted_ = n;
}

int KeptIndex::FirstBeginning(std::string_view key, const std::function<bool(int)>& accept) {
  SortNewRows();
  const std::size_t n = order_.size();
  for (std::size_t start = 0; start < n; start += kBlockRows) {
    const auto begin = order_.begin() + static_cast<std::ptrdiff_t>(start);
    const auto end = order_.begin() + static_cast<std::ptrdiff_t>(std::min(start + kBlockRows, n));
    const int base = static_cast<int>(start);
    // The keys that begin with `key` follow one another from `key` on: none lies in a
    // block whose keys all come before `key`, or all after those keys.
    const std::string& lowest = lowest_[start / kBlockRows];
    if (highest_[start / kBlockRows] < key || (lowest > key && !StartsWith(lowest, key)))
      continue;
    const auto from = std::lower_bound(begin, end, key, [&](std::uint16_t o, std::string_view k) {
      return KeyOf(base + o) < k;
    });
    const auto to = std::partition_point(
        from, end, [&](std::uint16_t o) { return StartsWith(KeyOf(base + o), key); });
    if (from == to) continue;
    // A short run is taken in row order; a long one is faster met by walking the block.
    if (to - from <= 64) {
      std::vector<std::uint16_t> run(from, to);
      std::sort(run.begin(), run.end());
      for (std::uint16_t o : run)
        if (accept(base + o)) return base + o;
      continue;
    }
    for (int row = base; row < base + static_cast<int>(end - begin); ++row)
      if (StartsWith(KeyOf(row), key) && accept(row)) return row;
  }
  return -1;
}

}  // namespace vcl
