// The index of a list's rows: finds rows by matching key (FoldForMatching of the text)
// without walking every row. It is made whole when asked to (the list decides when it
// pays) and from then on kept up to date by every edit of the rows; until then it costs
// nothing.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/controls/ListRows.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// For each query, up to `count` rows whose matching key equals `key`, from the last row
// upwards, into `rows`; `found` says how many.
struct LastQuery {
  std::string_view key;
  int count = 0;
  int* rows = nullptr;
  int found = 0;
};

class ListIndex {
 public:
  explicit ListIndex(const ListRows& rows) : items_(rows) {}

  bool Built() const { return built_; }
  // Makes the index of every row; `whole`: all of it now, as a lookup of many keys
  // would make it bit by bit, otherwise its tables as searches first need them.
  void Build(bool whole = false);
  // Drops it; the rows go on without one.
  void Reset();

  // The rows changed (row `row` inserted, erased, or given a new text). Ignored while
  // the index is not built.
  void Inserted(int row);
  void Erased(int row);
  void Changed(int row);

  // The searches of ListModel, answered from the index (built first if need be).
  int FindKey(std::string_view key, bool exact, int from, int to) const;
  int FindLastKey(std::string_view key, int before) const;
  // FindLastKey repeated for many keys at once: their memory is fetched in stages, a
  // group of keys at a time, so that the waits for it overlap.
  void FindLastOfEach(LastQuery* queries, std::size_t n) const;

 private:
  int Count() const { return static_cast<int>(items_.size()); }

  // Rows are found by key without walking every row: they are kept in blocks of
  // consecutive rows, each holding its rows sorted by key, so one binary search per
  // block tells whether and where it matches. An edit touches one block's tables, in
  // place, and the blocks' first rows.
  //
  // Exact searches use a second, smaller table per block: each row's key tag (a hash)
  // and offset, ascending, so that a lookup searches contiguous numbers and compares
  // the keys of the rows with the same tag only (one, as a rule). Each table is made
  // when a search of its kind first needs it.
  struct Block {
    int size = 0;
    std::uint32_t id = 0;  // stable while the block lives; its place is in blockAt_
    mutable bool sorted = false;
    mutable bool tagged = false;
    mutable std::vector<std::uint16_t> order;  // row offsets by key, then by offset
    mutable std::vector<std::uint64_t> byTag;  // tag << 16 | offset, ascending
    // A sorted block's smallest and largest key, so that a search for a beginning
    // passes most blocks over without reading their rows.
    mutable std::string lowest, highest;
    void Changed() const { sorted = tagged = false; }
  };
  // Which blocks hold a key: hashed keys with the id of a block that holds (or once
  // held) a row with that key, in open addressing. A lookup ignores the blocks that
  // are gone and the block searches settle the rest, so a removed row or a hash that
  // two keys share costs one needless block search, never a wrong answer. Built on
  // the first exact search and kept up to date from then on.
  struct KeySlot {
    std::uint32_t tag = 0;
    std::uint32_t block = kNoBlock;
  };
  static constexpr std::uint32_t kNoBlock = 0xFFFFFFFFu;
  static constexpr int kBlockRows = 1024;
  std::size_t BlockOf(int row) const;
  void Renumber(std::size_t fromBlock);
  void SortBlock(const Block& b, int start) const;
  void TakeRow(const Block& b, int start, int offset, bool shift) const;
  void DropRow(const Block& b, int start, int offset, bool shift) const;
  int FindInBlock(const Block& b, int start, std::string_view key, bool exact, int lo,
                  int hi) const;
  void TagBlock(const Block& b, int start) const;  // makes its tag table
  // The rows of a block whose key has `tag`: (tag << 16 | offset) values, ascending.
  std::pair<const std::uint64_t*, const std::uint64_t*> TagRun(const Block& b, int start,
                                                               std::uint32_t tag) const;
  // The last row of a tag run (or a part of one) whose key is `key`; -1 if none.
  int LastWithKey(std::pair<const std::uint64_t*, const std::uint64_t*> run, int start,
                  std::string_view key) const;
  std::uint32_t NewBlockId();
  bool KeysBuilt() const { return !keySlots_.empty(); }
  void BuildKeys(bool tagBlocks) const;
  void AddKey(std::string_view key, std::uint32_t block) const;
  void AddKeySlot(std::uint32_t tag, std::size_t hash, std::uint32_t block) const;
  void GrowKeys() const;
  // The places of the living blocks that may hold a key with `tag`, ascending, into
  // places_ (kept between searches, so that a search allocates nothing).
  const std::vector<std::size_t>& BlocksWithTag(std::uint32_t tag) const;
  void IndexMovedRows(const Block& to, int start) const;

  const ListRows& items_;
  bool built_ = false;
  std::vector<Block> blocks_;
  std::vector<int> starts_;                // the first row of each block
  std::vector<int> blockAt_;               // by block id: its place in blocks_, -1 once gone
  mutable std::vector<KeySlot> keySlots_;  // size a power of two; empty: not built
  mutable std::size_t keyCount_ = 0;
  mutable std::vector<std::size_t> places_;
};

}  // namespace win

#pragma GCC visibility pop
