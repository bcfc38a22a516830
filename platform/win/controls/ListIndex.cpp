#include "platform/win/controls/ListIndex.h"

#include <algorithm>

namespace win {

void ListIndex::Reset() {
  built_ = false;
  blocks_.clear();
  starts_.clear();
  blockAt_.clear();
  keySlots_.clear();
  keyCount_ = 0;
}

void ListIndex::Build(bool whole) {
  Reset();
  built_ = true;
  // Full blocks, the last one holding the rest; the key table follows the first exact
  // search.
  const int n = Count();
  for (int start = 0; start < n; start += kBlockRows) {
    Block b;
    b.id = NewBlockId();
    b.size = std::min(kBlockRows, n - start);
    blocks_.push_back(std::move(b));
  }
  Renumber(0);
  if (whole) BuildKeys(true);
}

// ---------------------------------------------------------------------------
// The index

std::size_t ListIndex::BlockOf(int row) const {
  // The last block that starts at or before the row.
  const auto it = std::upper_bound(starts_.begin(), starts_.end(), row);
  return it == starts_.begin() ? 0 : static_cast<std::size_t>(it - starts_.begin()) - 1;
}

void ListIndex::Renumber(std::size_t fromBlock) {
  starts_.resize(blocks_.size());
  int start = fromBlock == 0 ? 0 : starts_[fromBlock - 1] + blocks_[fromBlock - 1].size;
  for (std::size_t b = fromBlock; b < blocks_.size(); ++b) {
    starts_[b] = start;
    start += blocks_[b].size;
    blockAt_[blocks_[b].id] = static_cast<int>(b);
  }
}

std::uint32_t ListIndex::NewBlockId() {
  blockAt_.push_back(-1);
  return static_cast<std::uint32_t>(blockAt_.size() - 1);
}

void ListIndex::Inserted(int row) {
  if (!built_) return;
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
  bool split = false;
  if (block.size > 2 * kBlockRows) {
    // Split in two halves; both are sorted again when next searched.
    block.Changed();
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
  if (!split) TakeRow(blocks_[b], starts_[b], row - starts_[b], true);
  if (!KeysBuilt()) return;
  if (split) IndexMovedRows(blocks_[b + 1], starts_[b + 1]);
  AddKey(items_[static_cast<std::size_t>(row)].Key(), blocks_[BlockOf(row)].id);
}

void ListIndex::Erased(int row) {
  if (!built_) return;
  if (blocks_.empty()) return;
  const std::size_t b = BlockOf(row);
  Block& block = blocks_[b];
  --block.size;
  if (block.size == 0) {
    blockAt_[block.id] = -1;
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(b));
  } else {
    DropRow(block, starts_[b], row - starts_[b], true);
  }
  Renumber(b);
}

void ListIndex::Changed(int row) {
  if (!built_) return;
  if (blocks_.empty()) return;
  const std::size_t b = BlockOf(row);
  const Block& block = blocks_[b];
  DropRow(block, starts_[b], row - starts_[b], false);
  TakeRow(block, starts_[b], row - starts_[b], false);
  if (KeysBuilt()) AddKey(items_[static_cast<std::size_t>(row)].Key(), block.id);
}

// ---------------------------------------------------------------------------
// Which blocks hold a key

namespace {
// The slot is chosen from the tag alone, so that the table grows without the keys.
std::uint32_t KeyTag(std::string_view key) {
  const std::uint64_t h = KeyHash(key);
  return static_cast<std::uint32_t>(h ^ (h >> 32));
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

// Sorts a block's tag values, made in ascending offset order: a stable radix sort by the
// tag's four bytes keeps the offsets of a tag ascending, and costs four passes where a
// comparison sort costs ten.
void SortTagValues(std::vector<std::uint64_t>& values, std::vector<std::uint64_t>& scratch) {
  scratch.resize(values.size());
  for (int shift = 16; shift < 48; shift += 8) {
    std::size_t count[257] = {};
    for (const std::uint64_t v : values) ++count[((v >> shift) & 0xFF) + 1];
    for (int i = 1; i < 257; ++i) count[i] += count[i - 1];
    for (const std::uint64_t v : values) scratch[count[(v >> shift) & 0xFF]++] = v;
    values.swap(scratch);
  }
}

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

void ListIndex::IndexMovedRows(const Block& to, int start) const {
  for (int o = 0; o < to.size; ++o)
    AddKey(items_[static_cast<std::size_t>(start + o)].Key(), to.id);
}

void ListIndex::BuildKeys(bool tagBlocks) const {
  std::size_t size = 64;
  while (size < 2 * items_.size() + 64) size *= 2;
  keySlots_.assign(size, KeySlot{});
  keyCount_ = 0;
  // Each row's slot is fetched a stretch of rows ahead of its use, so that the table's
  // cache misses overlap instead of coming one after another. The same tags make the
  // blocks' tag tables when they are wanted too.
  const std::size_t mask = size - 1;
  constexpr std::size_t kAhead = 16;
  std::uint32_t ahead[kAhead];
  std::vector<std::uint64_t> scratch;
  const std::size_t n = items_.size();
  for (std::size_t r = 0; r < std::min(kAhead, n); ++r) ahead[r] = KeyTag(items_[r].Key());
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    const Block& block = blocks_[b];
    const std::size_t start = static_cast<std::size_t>(starts_[b]);
    if (tagBlocks) block.byTag.resize(static_cast<std::size_t>(block.size));
    for (std::size_t o = 0; o < static_cast<std::size_t>(block.size); ++o) {
      const std::size_t r = start + o;
      const std::uint32_t tag = ahead[r % kAhead];
      if (r + kAhead < n) {
        const std::uint32_t next = KeyTag(items_[r + kAhead].Key());
        ahead[r % kAhead] = next;
        __builtin_prefetch(&keySlots_[SlotOf(next, mask)]);
      }
      AddKeySlot(tag, SlotOf(tag, mask), block.id);
      if (tagBlocks) block.byTag[o] = TagValue(tag, o);
    }
    if (tagBlocks) {
      SortTagValues(block.byTag, scratch);
      block.tagged = true;
    }
  }
}

void ListIndex::AddKey(std::string_view key, std::uint32_t block) const {
  const std::uint32_t tag = KeyTag(key);
  AddKeySlot(tag, SlotOf(tag, keySlots_.size() - 1), block);
}

void ListIndex::AddKeySlot(std::uint32_t tag, std::size_t slot, std::uint32_t block) const {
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

void ListIndex::GrowKeys() const {
  // Entries of removed rows pile up under many edits: past twice the rows the table
  // is made anew from the rows, which drops them.
  if (keyCount_ > 2 * items_.size() + 1024) {
    BuildKeys(false);
    return;
  }
  std::vector<KeySlot> old(keySlots_.size() * 2);
  old.swap(keySlots_);
  keyCount_ = 0;
  for (const KeySlot& s : old)
    if (s.block != kNoBlock && blockAt_[s.block] >= 0)
      AddKeySlot(s.tag, SlotOf(s.tag, keySlots_.size() - 1), s.block);
}

const std::vector<std::size_t>& ListIndex::BlocksWithTag(std::uint32_t tag) const {
  std::vector<std::size_t>& places = places_;
  places.clear();
  if (blocks_.empty()) return places;
  if (!KeysBuilt()) BuildKeys(false);
  const std::size_t mask = keySlots_.size() - 1;
  for (std::size_t i = SlotOf(tag, mask); keySlots_[i].block != kNoBlock; i = (i + 1) & mask)
    if (keySlots_[i].tag == tag && blockAt_[keySlots_[i].block] >= 0)
      places.push_back(static_cast<std::size_t>(blockAt_[keySlots_[i].block]));
  std::sort(places.begin(), places.end());
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

void ListIndex::TagBlock(const Block& b, int start) const {
  b.byTag.resize(static_cast<std::size_t>(b.size));
  const RowsFrom rows{items_, static_cast<std::size_t>(start)};
  for (int o = 0; o < b.size; ++o)
    b.byTag[static_cast<std::size_t>(o)] =
        TagValue(KeyTag(rows[o].Key()), static_cast<std::size_t>(o));
  std::vector<std::uint64_t> scratch;
  SortTagValues(b.byTag, scratch);
  b.tagged = true;
}

std::pair<const std::uint64_t*, const std::uint64_t*> ListIndex::TagRun(const Block& b, int start,
                                                                        std::uint32_t tag) const {
  if (!b.tagged) TagBlock(b, start);
  return {TagBound(b.byTag, TagValue(tag, 0)), TagBound(b.byTag, TagValue(tag, 0x10000))};
}

int ListIndex::LastWithKey(std::pair<const std::uint64_t*, const std::uint64_t*> run, int start,
                           std::string_view key) const {
  for (const std::uint64_t* at = run.second; at != run.first;) {
    const int row = start + OffsetOf(*--at);
    if (items_[static_cast<std::size_t>(row)].Key() == key) return row;
  }
  return -1;
}

void ListIndex::FindLastOfEach(LastQuery* queries, std::size_t n) const {
  if (!blocks_.empty() && !KeysBuilt()) BuildKeys(false);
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
      if (KeysBuilt()) __builtin_prefetch(&keySlots_[SlotOf(steps[i].tag, keySlots_.size() - 1)]);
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
        __builtin_prefetch(
            &items_[static_cast<std::size_t>(st.start + OffsetOf(*(st.run.second - 1)))]);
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

int ListIndex::FindLastKey(std::string_view key, int before) const {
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

void ListIndex::SortBlock(const Block& b, int start) const {
  b.order.resize(static_cast<std::size_t>(b.size));
  for (int i = 0; i < b.size; ++i)
    b.order[static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(i);
  const RowsFrom rows{items_, static_cast<std::size_t>(start)};
  std::stable_sort(b.order.begin(), b.order.end(), [rows](std::uint16_t x, std::uint16_t y) {
    return rows[x].Key() < rows[y].Key();
  });
  if (b.size > 0) {
    b.lowest = rows[b.order.front()].Key();
    b.highest = rows[b.order.back()].Key();
  }
  b.sorted = true;
}

int ListIndex::FindInBlock(const Block& b, int start, std::string_view key, bool exact, int lo,
                           int hi) const {
  if (!b.sorted) SortBlock(b, start);
  const RowsFrom rows{items_, static_cast<std::size_t>(start)};
  auto keyOf = [rows](std::uint16_t o) -> std::string_view { return rows[o].Key(); };
  // The entries that match form one run: from the first key not below `key` for as
  // long as the keys equal it (or begin with it).
  const auto first =
      std::lower_bound(b.order.begin(), b.order.end(), key,
                       [&](std::uint16_t o, std::string_view k) { return keyOf(o) < k; });
  const auto last = std::partition_point(first, b.order.end(), [&](std::uint16_t o) {
    return exact ? keyOf(o) == key : keyOf(o).starts_with(key);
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
    if (rows[o].Key().starts_with(key)) return start + o;
  return -1;
}

int ListIndex::FindKey(std::string_view key, bool exact, int from, int to) const {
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
      const RowsFrom rows{items_, static_cast<std::size_t>(start)};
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
    const Block& block = blocks_[b];
    // Every key of the block lies below the beginning, or above every key with it.
    if (block.sorted && block.size > 0 &&
        (block.highest < key || (block.lowest > key && !block.lowest.starts_with(key))))
      continue;
    const int found = FindInBlock(block, start, key, exact, lo, hi);
    if (found >= 0) return found;
  }
  return -1;
}

// A row's entries in a block's tables made already: taken in or dropped in place, the
// rows after it moving up or down one when `shift`, so that an edit costs a pass over
// one block's tables instead of their making anew at the next search.
void ListIndex::TakeRow(const Block& b, int start, int offset, bool shift) const {
  const RowsFrom rows{items_, static_cast<std::size_t>(start)};
  const auto at = static_cast<std::uint16_t>(offset);
  const std::string& key = rows[at].Key();
  if (b.sorted) {
    if (shift)
      for (std::uint16_t& o : b.order)
        if (o >= at) ++o;
    // After the smaller keys and the equal keys of earlier rows.
    const auto place = std::partition_point(b.order.begin(), b.order.end(), [&](std::uint16_t o) {
      const std::string& k = rows[o].Key();
      return k < key || (k == key && o < at);
    });
    b.order.insert(place, at);
    b.lowest = rows[b.order.front()].Key();
    b.highest = rows[b.order.back()].Key();
  }
  if (b.tagged) {
    if (shift)
      for (std::uint64_t& v : b.byTag)
        if (OffsetOf(v) >= offset) ++v;
    const std::uint64_t value = TagValue(KeyTag(key), at);
    b.byTag.insert(std::lower_bound(b.byTag.begin(), b.byTag.end(), value), value);
  }
}

void ListIndex::DropRow(const Block& b, int start, int offset, bool shift) const {
  const RowsFrom rows{items_, static_cast<std::size_t>(start)};
  const auto at = static_cast<std::uint16_t>(offset);
  if (b.sorted) {
    const auto found = std::find(b.order.begin(), b.order.end(), at);
    if (found == b.order.end()) return b.Changed();  // never so; made anew if it were
    b.order.erase(found);
    if (shift)
      for (std::uint16_t& o : b.order)
        if (o > at) --o;
    if (!b.order.empty() && shift) {
      b.lowest = rows[b.order.front()].Key();
      b.highest = rows[b.order.back()].Key();
    }
  }
  if (b.tagged) {
    const auto found = std::find_if(b.byTag.begin(), b.byTag.end(),
                                    [&](std::uint64_t v) { return OffsetOf(v) == offset; });
    if (found == b.byTag.end()) return b.Changed();
    b.byTag.erase(found);
    if (shift)
      for (std::uint64_t& v : b.byTag)
        if (OffsetOf(v) > offset) --v;
  }
}

}  // namespace win
