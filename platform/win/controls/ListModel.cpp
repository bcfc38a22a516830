#include "platform/win/controls/ListModel.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <functional>

#include "platform/win/Unicode.h"

namespace win {

// ---------------------------------------------------------------------------
// RowHeights

namespace {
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
  for (std::size_t i = index + 1; i < tree_.size(); i += LowBit(i)) tree_[i] += delta;
}

long long RowHeights::Prefix(std::size_t index) const {
  long long sum = 0;
  for (std::size_t i = std::min(index, heights_.size()); i > 0; i -= LowBit(i)) sum += tree_[i];
  return sum;
}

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
  for (std::size_t i = 1; i <= n; ++i) {
    tree_[i] += heights_[i - 1];
    const std::size_t parent = i + LowBit(i);
    if (parent <= n) tree_[parent] += tree_[i];
  }
}

// ---------------------------------------------------------------------------
// ListModel

namespace {

// Kept only where it differs from the text, so that most texts cost no second copy.
std::string FoldedOrEmpty(const std::string& text) {
  std::string key = FoldForMatching(text);
  return key == text ? std::string() : key;
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

int ListModel::Insert(int index, std::string text, std::uintptr_t data) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  ListItem item;
  item.folded = FoldedOrEmpty(text);
  item.text = std::move(text);
  item.data = data;
  if (index == Count()) {
    items_.push_back(std::move(item));
  } else {
    items_.insert(items_.begin() + index, std::move(item));
    ShiftOnInsert(index);
  }
  InsertBit(index);
  IndexInserted(index);
  return index;
}

int ListModel::SortedPosition(std::string_view text) const {
  const std::string key = FoldForMatching(text);
  auto it =
      std::upper_bound(items_.begin(), items_.end(), key,
                       [](const std::string& k, const ListItem& item) { return k < item.Key(); });
  return static_cast<int>(it - items_.begin());
}

void ListModel::ShiftOnInsert(int index) {
  auto shift = [index](int& i) {
    if (i >= index) ++i;
  };
  shift(curSel_);
  shift(caret_);
  shift(anchor_);
}

bool ListModel::Erase(int index) {
  if (!Valid(index)) return false;
  if (MultiSelect() && Bit(index)) --selCount_;
  items_.erase(items_.begin() + index);
  EraseBit(index);
  ShiftOnErase(index);
  IndexErased(index);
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
    if (i >= Count()) i = Count() - 1;
  };
  shift(caret_);
  shift(anchor_);
}

void ListModel::InsertBit(int index) {
  const std::size_t words = (items_.size() + 63) / 64;
  selBits_.resize(words, 0);
  if (selCount_ == 0) return;
  // Every bit from `index` on moves up by one, carried across the words.
  const std::size_t k = static_cast<std::size_t>(index) >> 6;
  for (std::size_t i = words - 1; i > k; --i)
    selBits_[i] = (selBits_[i] << 1) | (selBits_[i - 1] >> 63);
  const std::uint64_t w = selBits_[k];
  const std::uint64_t low = w & ((std::uint64_t{1} << (index & 63)) - 1);
  selBits_[k] = low | ((w & ~low) << 1);
}

void ListModel::EraseBit(int index) {
  if (selCount_ > 0) {
    // Every bit after `index` moves down by one, carried across the words.
    const std::size_t k = static_cast<std::size_t>(index) >> 6;
    const int b = index & 63;
    const std::uint64_t w = selBits_[k];
    const std::uint64_t low = w & ((std::uint64_t{1} << b) - 1);
    const std::uint64_t high = b == 63 ? 0 : (w >> (b + 1)) << b;
    selBits_[k] = low | high;
    for (std::size_t i = k; i + 1 < selBits_.size(); ++i) {
      selBits_[i] |= (selBits_[i + 1] & 1) << 63;
      selBits_[i + 1] >>= 1;
    }
  } else if (!selBits_.empty()) {
    // The row was the last selected one, if any: its bit is the only one left.
    selBits_[static_cast<std::size_t>(index) >> 6] &= ~(std::uint64_t{1} << (index & 63));
  }
  selBits_.resize((items_.size() + 63) / 64);
}

void ListModel::Clear() {
  items_.clear();
  blocks_.clear();
  starts_.clear();
  blockAt_.clear();
  keySlots_.clear();
  keyCount_ = 0;
  selBits_.clear();
  curSel_ = caret_ = anchor_ = -1;
  selCount_ = 0;
}

bool ListModel::SetText(int index, std::string text) {
  if (!Valid(index)) return false;
  ListItem& item = items_[static_cast<std::size_t>(index)];
  item.folded = FoldedOrEmpty(text);
  item.text = std::move(text);
  IndexChanged(index);
  return true;
}

bool ListModel::SetData(int index, std::uintptr_t data) {
  if (!Valid(index)) return false;
  items_[static_cast<std::size_t>(index)].data = data;
  return true;
}

bool ListModel::IsSelected(int index) const {
  if (!Valid(index)) return false;
  return MultiSelect() ? Bit(index) : index == curSel_;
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
  if (Bit(index) == selected) return;
  selBits_[static_cast<std::size_t>(index) >> 6] ^= std::uint64_t{1} << (index & 63);
  selCount_ += selected ? 1 : -1;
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
  std::fill(selBits_.begin(), selBits_.end(), 0);
  selCount_ = 0;
}

std::vector<int> ListModel::SelectedIndexes(std::size_t max) const {
  std::vector<int> out;
  if (!MultiSelect()) return out;
  out.reserve(std::min(max, static_cast<std::size_t>(selCount_)));
  for (std::size_t k = 0; k < selBits_.size() && out.size() < max; ++k)
    for (std::uint64_t w = selBits_[k]; w != 0 && out.size() < max; w &= w - 1)
      out.push_back(static_cast<int>(k * 64 + static_cast<std::size_t>(std::countr_zero(w))));
  return out;
}

int ListModel::Find(std::string_view text, int after, bool exact) const {
  const int n = Count();
  if (n == 0) return -1;
  const int first = (after < 0 || after >= n - 1) ? 0 : after + 1;
  // Letter case is ignored by comparing the texts' matching keys.
  const std::string key = FoldForMatching(text);
  const int found = FindKey(key, exact, first, n);
  return found >= 0 ? found : FindKey(key, exact, 0, first);
}

int ListModel::FindLast(std::string_view text, int before) const {
  return FindLastKey(FoldForMatching(text), before);
}

// ---------------------------------------------------------------------------
// The index

std::size_t ListModel::BlockOf(int row) const {
  // The last block that starts at or before the row.
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), row);
  return it == starts_.begin() ? 0 : static_cast<std::size_t>(it - starts_.begin()) - 1;
}

void ListModel::Renumber(std::size_t fromBlock) {
  starts_.resize(blocks_.size());
  int start = fromBlock == 0 ? 0 : starts_[fromBlock - 1] + blocks_[fromBlock - 1].size;
  for (std::size_t b = fromBlock; b < blocks_.size(); ++b) {
    starts_[b] = start;
    start += blocks_[b].size;
    blockAt_[blocks_[b].id] = static_cast<int>(b);
  }
}

std::uint32_t ListModel::NewBlockId() {
  blockAt_.push_back(-1);
  return static_cast<std::uint32_t>(blockAt_.size() - 1);
}

void ListModel::IndexInserted(int row) {
  if (blocks_.empty()) {
    blocks_.emplace_back();
    blocks_.back().id = NewBlockId();
  }
  // A row appended after the last one joins the last block, any other the block
  // that held the row it displaced.
  std::size_t b = row >= Count() - 1 ? blocks_.size() - 1 : BlockOf(row);
  if (row >= Count() - 1 && blocks_[b].size >= kBlockRows) {
    blocks_.emplace_back();
    blocks_.back().id = NewBlockId();
    b = blocks_.size() - 1;
  }
  Block& block = blocks_[b];
  ++block.size;
  block.Changed();
  bool split = false;
  if (block.size > 2 * kBlockRows) {
    // Split in two halves; both are sorted again when next searched.
    Block tail;
    tail.id = NewBlockId();
    tail.size = block.size / 2;
    block.size -= tail.size;
    block.order.clear();
    block.byTag.clear();
    blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(b) + 1, std::move(tail));
    split = true;
  }
  Renumber(b);
  if (!KeysBuilt()) return;
  if (split) IndexMovedRows(blocks_[b + 1], starts_[b + 1]);
  AddKey(items_[static_cast<std::size_t>(row)].Key(), blocks_[BlockOf(row)].id);
}

void ListModel::IndexErased(int row) {
  if (blocks_.empty()) return;
  const std::size_t b = BlockOf(row);
  Block& block = blocks_[b];
  --block.size;
  block.Changed();
  if (block.size == 0) {
    blockAt_[block.id] = -1;
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
  }
  Renumber(b);
}

void ListModel::IndexChanged(int row) {
  if (blocks_.empty()) return;
  const Block& block = blocks_[BlockOf(row)];
  block.Changed();
  if (KeysBuilt()) AddKey(items_[static_cast<std::size_t>(row)].Key(), block.id);
}

// ---------------------------------------------------------------------------
// Which blocks hold a key

namespace {
// The slot is chosen from the tag alone, so that the table grows without the keys.
std::uint32_t KeyTag(std::string_view key) {
  const std::size_t h = std::hash<std::string_view>{}(key);
  return static_cast<std::uint32_t>(h ^ (static_cast<std::uint64_t>(h) >> 32));
}
std::size_t SlotOf(std::uint32_t tag, std::size_t mask) {
  return (static_cast<std::size_t>(tag) * 0x9E3779B1u) & mask;
}

// A block's tag table holds tag << 16 | offset values. An offset of 0x10000 gives the
// first value past every row of the tag.
std::uint64_t TagValue(std::uint32_t tag, std::size_t offset) {
  return (std::uint64_t{tag} << 16) + offset;
}
int OffsetOf(std::uint64_t value) { return static_cast<int>(value & 0xFFFF); }

// Where a value should lie in a non-empty table.
const std::uint64_t* TagGuess(const std::vector<std::uint64_t>& table, std::uint64_t value) {
  const std::size_t n = table.size();
  // A tag below 2^32 times a block's size below 2^16 fits in 64 bits.
  return table.data() + std::min(static_cast<std::size_t>(((value >> 16) * n) >> 32), n - 1);
}

// The first value not below `value` in a block's ascending tag table. Tags are hashes,
// spread evenly, so a value's place is well guessed from its size: the search starts
// there and gallops outwards, touching a cache line or two instead of the ten of a
// binary search over the block.
const std::uint64_t* TagBound(const std::vector<std::uint64_t>& table, std::uint64_t value) {
  const std::uint64_t* begin = table.data();
  const std::size_t n = table.size();
  if (n == 0) return begin;
  const std::size_t guess = static_cast<std::size_t>(TagGuess(table, value) - begin);
  std::size_t step = 1;
  if (begin[guess] < value) {
    // Everything before lo is below the value.
    std::size_t lo = guess + 1;
    while (lo + step <= n && begin[lo + step - 1] < value) {
      lo += step;
      step *= 2;
    }
    return std::lower_bound(begin + lo, begin + std::min(lo + step, n), value);
  }
  // Nothing from hi on is below the value.
  std::size_t hi = guess;
  while (hi >= step && !(begin[hi - step] < value)) {
    hi -= step;
    step *= 2;
  }
  return std::lower_bound(begin + (hi >= step ? hi - step : 0), begin + hi, value);
}
}  // namespace

void ListModel::IndexMovedRows(const Block& to, int start) const {
  for (int o = 0; o < to.size; ++o)
    AddKey(items_[static_cast<std::size_t>(start + o)].Key(), to.id);
}

void ListModel::BuildKeys() const {
  std::size_t size = 64;
  while (size < 2 * items_.size() + 64) size *= 2;
  keySlots_.assign(size, KeySlot{});
  keyCount_ = 0;
  for (std::size_t b = 0; b < blocks_.size(); ++b) IndexMovedRows(blocks_[b], starts_[b]);
}

void ListModel::AddKey(std::string_view key, std::uint32_t block) const {
  const std::uint32_t tag = KeyTag(key);
  AddKeySlot(tag, SlotOf(tag, keySlots_.size() - 1), block);
}

void ListModel::AddKeySlot(std::uint32_t tag, std::size_t slot, std::uint32_t block) const {
  const std::size_t mask = keySlots_.size() - 1;
  for (std::size_t i = slot;; i = (i + 1) & mask) {
    KeySlot& s = keySlots_[i];
    if (s.block == kNoBlock) {
      s = KeySlot{tag, block};
      ++keyCount_;
      break;
    }
    if (s.tag == tag && s.block == block) return;
  }
  if (keyCount_ * 2 > keySlots_.size()) GrowKeys();
}

void ListModel::GrowKeys() const {
  // Entries of removed rows pile up under many edits: past twice the rows the table
  // is made anew from the rows, which drops them.
  if (keyCount_ > 2 * items_.size() + 1024) {
    BuildKeys();
    return;
  }
  std::vector<KeySlot> old(keySlots_.size() * 2);
  old.swap(keySlots_);
  keyCount_ = 0;
  for (const KeySlot& s : old)
    if (s.block != kNoBlock && blockAt_[s.block] >= 0)
      AddKeySlot(s.tag, SlotOf(s.tag, keySlots_.size() - 1), s.block);
}

const std::vector<std::size_t>& ListModel::BlocksWithTag(std::uint32_t tag) const {
  std::vector<std::size_t>& places = places_;
  places.clear();
  if (blocks_.empty()) return places;
  if (!KeysBuilt()) BuildKeys();
  const std::size_t mask = keySlots_.size() - 1;
  for (std::size_t i = SlotOf(tag, mask); keySlots_[i].block != kNoBlock; i = (i + 1) & mask)
    if (keySlots_[i].tag == tag && blockAt_[keySlots_[i].block] >= 0)
      places.push_back(static_cast<std::size_t>(blockAt_[keySlots_[i].block]));
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

void ListModel::TagBlock(const Block& b, int start) const {
  b.byTag.resize(static_cast<std::size_t>(b.size));
  const ListItem* rows = items_.data() + start;
  for (int o = 0; o < b.size; ++o)
    b.byTag[static_cast<std::size_t>(o)] =
        TagValue(KeyTag(rows[o].Key()), static_cast<std::size_t>(o));
  std::sort(b.byTag.begin(), b.byTag.end());
  b.tagged = true;
}

std::pair<const std::uint64_t*, const std::uint64_t*> ListModel::TagRun(const Block& b, int start,
                                                                        std::uint32_t tag) const {
  if (!b.tagged) TagBlock(b, start);
  return {TagBound(b.byTag, TagValue(tag, 0)), TagBound(b.byTag, TagValue(tag, 0x10000))};
}

int ListModel::LastWithKey(std::pair<const std::uint64_t*, const std::uint64_t*> run, int start,
                           std::string_view key) const {
  for (const std::uint64_t* at = run.second; at != run.first;) {
    const int row = start + OffsetOf(*--at);
    if (items_[static_cast<std::size_t>(row)].Key() == key) return row;
  }
  return -1;
}

void ListModel::FindLastOfEach(LastQuery* queries, std::size_t n) const {
  if (!blocks_.empty() && !KeysBuilt()) BuildKeys();
  constexpr std::size_t kGroup = 16;
  struct Step {
    std::uint32_t tag = 0;
    bool done = false;             // answered: nothing wanted, or no block has the key
    const Block* block = nullptr;  // the one block that may hold it; none: one by one
    int start = 0;
    std::pair<const std::uint64_t*, const std::uint64_t*> run;  // its rows with the tag
  } steps[kGroup];
  for (std::size_t g = 0; g < n; g += kGroup) {
    const std::size_t m = std::min(kGroup, n - g);
    LastQuery* q = queries + g;
    // The key table's slots ...
    for (std::size_t i = 0; i < m; ++i) {
      q[i].found = 0;
      steps[i] = Step{};
      steps[i].tag = KeyTag(q[i].key);
      if (KeysBuilt())
        __builtin_prefetch(&keySlots_[SlotOf(steps[i].tag, keySlots_.size() - 1)]);
    }
    // ... the block that may hold each key, and where its tag should lie there ...
    for (std::size_t i = 0; i < m; ++i) {
      Step& st = steps[i];
      if (q[i].count <= 0 || blocks_.empty()) {
        st.done = true;
        continue;
      }
      if (q[i].count != 1) continue;
      const std::vector<std::size_t>& places = BlocksWithTag(st.tag);
      if (places.size() > 1) continue;
      if (places.empty()) {
        st.done = true;
        continue;
      }
      st.block = &blocks_[places[0]];
      st.start = starts_[places[0]];
      if (!st.block->tagged) TagBlock(*st.block, st.start);
      if (!st.block->byTag.empty())
        __builtin_prefetch(TagGuess(st.block->byTag, TagValue(st.tag, 0)));
    }
    // ... the last row there with the tag ...
    for (std::size_t i = 0; i < m; ++i) {
      Step& st = steps[i];
      if (!st.block) continue;
      st.run = TagRun(*st.block, st.start, st.tag);
      if (st.run.first != st.run.second)
        __builtin_prefetch(&items_[static_cast<std::size_t>(st.start + OffsetOf(*(st.run.second - 1)))]);
    }
    // ... and its key, compared.
    for (std::size_t i = 0; i < m; ++i) {
      const Step& st = steps[i];
      if (st.done) continue;
      if (st.block) {
        const int row = LastWithKey(st.run, st.start, q[i].key);
        if (row >= 0) q[i].rows[q[i].found++] = row;
        continue;
      }
      for (int before = -1; q[i].found < q[i].count;) {
        before = FindLastKey(q[i].key, before);
        if (before < 0) break;
        q[i].rows[q[i].found++] = before;
      }
    }
  }
}

int ListModel::FindLastKey(std::string_view key, int before) const {
  if (before < 0 || before > Count()) before = Count();
  const std::uint32_t tag = KeyTag(key);
  const std::vector<std::size_t>& places = BlocksWithTag(tag);
  for (auto p = places.rbegin(); p != places.rend(); ++p) {
    const int start = starts_[*p];
    if (start >= before) continue;
    // The block's rows with the tag, in row order: the last below `before` whose key
    // is the key.
    const auto [first, last] = TagRun(blocks_[*p], start, tag);
    const std::uint64_t* below = std::lower_bound(
        first, last, TagValue(tag, static_cast<std::size_t>(std::min(before - start, 0xFFFF))));
    const int row = LastWithKey({first, below}, start, key);
    if (row >= 0) return row;
  }
  return -1;
}

void ListModel::SortBlock(const Block& b, int start) const {
  b.order.resize(static_cast<std::size_t>(b.size));
  for (int i = 0; i < b.size; ++i)
    b.order[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  const ListItem* rows = items_.data() + start;
  std::stable_sort(b.order.begin(), b.order.end(), [rows](std::uint16_t x, std::uint16_t y) {
    return rows[x].Key() < rows[y].Key();
  });
  b.sorted = true;
}

int ListModel::FindInBlock(const Block& b, int start, std::string_view key, bool exact, int lo,
                           int hi) const {
  if (!b.sorted) SortBlock(b, start);
  const ListItem* rows = items_.data() + start;
  auto keyOf = [rows](std::uint16_t o) -> std::string_view { return rows[o].Key(); };
  // The entries that match form one run: from the first key not below `key` for as
  // long as the keys equal it (or begin with it).
  const auto first =
      std::lower_bound(b.order.begin(), b.order.end(), key,
                       [&](std::uint16_t o, std::string_view k) { return keyOf(o) < k; });
  const auto last = std::partition_point(first, b.order.end(), [&](std::uint16_t o) {
    return exact ? keyOf(o) == key : StartsWith(keyOf(o), key);
  });
  if (first == last) return -1;
  if (exact) {
    // Equal keys are in row order: the first at or after `lo`.
    const auto at = std::lower_bound(first, last, lo, [](std::uint16_t o, int l) { return o < l; });
    return at != last && *at < hi ? start + *at : -1;
  }
  // Keys that begin with `key` are in key order; a short run is searched for its
  // smallest row, a long one is faster found by walking the rows in order.
  if (last - first <= 64) {
    int best = -1;
    for (auto it = first; it != last; ++it)
      if (*it >= lo && *it < hi && (best < 0 || *it < best)) best = *it;
    return best < 0 ? -1 : start + best;
  }
  for (int o = lo; o < hi; ++o)
    if (StartsWith(rows[o].Key(), key)) return start + o;
  return -1;
}

int ListModel::FindKey(std::string_view key, bool exact, int from, int to) const {
  from = std::max(from, 0);
  to = std::min(to, Count());
  if (from >= to) return -1;
  if (exact) {
    // Only the blocks that hold the key are searched, each by the rows with its tag.
    const std::uint32_t tag = KeyTag(key);
    for (std::size_t b : BlocksWithTag(tag)) {
      const int start = starts_[b];
      if (start >= to) break;
      const int lo = std::max(from - start, 0);
      const int hi = std::min(to - start, blocks_[b].size);
      if (lo >= hi) continue;
      const ListItem* rows = items_.data() + start;
      const auto [first, last] = TagRun(blocks_[b], start, tag);
      for (const std::uint64_t* at =
               std::lower_bound(first, last, TagValue(tag, static_cast<std::size_t>(lo)));
           at != last; ++at) {
        const int o = OffsetOf(*at);
        if (o >= hi) break;
        if (rows[o].Key() == key) return start + o;
      }
    }
    return -1;
  }
  for (std::size_t b = BlockOf(from); b < blocks_.size() && starts_[b] < to; ++b) {
    const int start = starts_[b];
    const int lo = std::max(from - start, 0);
    const int hi = std::min(to - start, blocks_[b].size);
    const int found = FindInBlock(blocks_[b], start, key, exact, lo, hi);
    if (found >= 0) return found;
  }
  return -1;
}

}  // namespace win
