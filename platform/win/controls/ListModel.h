// What a list box holds, apart from its window: the rows (text and data value),
// the selection, the caret and anchor rows, and the row heights with fast
// prefix sums. Pure data, no window system calls, so it is tested on its own.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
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

enum class SelectionMode { kSingle, kMultiple, kExtended };

struct ListItem {
  std::string text;
  // The matching key (FoldForMatching of the text) when it differs from the text;
  // empty when the text is its own key, as lower-case ASCII text is.
  std::string folded;
  std::uintptr_t data = 0;

  const std::string& Key() const { return folded.empty() ? text : folded; }
};

class ListModel {
 public:
  explicit ListModel(SelectionMode mode = SelectionMode::kSingle) : mode_(mode) {}

  SelectionMode Mode() const { return mode_; }
  bool MultiSelect() const { return mode_ != SelectionMode::kSingle; }

  int Count() const { return static_cast<int>(items_.size()); }
  bool Valid(int index) const { return index >= 0 && index < Count(); }
  const ListItem& Item(int index) const { return items_[static_cast<std::size_t>(index)]; }
  void Reserve(std::size_t n) { items_.reserve(n); }

  // Inserts at `index` (-1 or Count() appends); the index used, or -1 when
  // `index` is out of range. Selection, caret and anchor follow their rows.
  int Insert(int index, std::string text, std::uintptr_t data = 0);
  // Where a text goes in a sorted list (ignoring case, after equal texts).
  int SortedPosition(std::string_view text) const;
  bool Erase(int index);
  void Clear();
  bool SetText(int index, std::string text);
  bool SetData(int index, std::uintptr_t data);

  // Selection. In a single-selection list one row (or none) is selected.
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

  // The caret (focus rectangle) and anchor rows; -1 for none.
  int Caret() const { return caret_; }
  void SetCaret(int index) { caret_ = Valid(index) ? index : -1; }
  int Anchor() const { return anchor_; }
  void SetAnchor(int index) { anchor_ = Valid(index) ? index : -1; }

  // The first row from `after` + 1 on (wrapping; `after` < 0 or past the end:
  // from row 0) whose text begins with `text` (or, `exact`, equals it), letter
  // case ignored; -1 if none.
  int Find(std::string_view text, int after, bool exact) const;
  // The first row in [from, to) whose matching key (see FoldForMatching) equals
  // `key` (`exact`) or begins with it; -1 if none. Answered from the index.
  int FindKey(std::string_view key, bool exact, int from, int to) const;
  // The last row below `before` (< 0 or past the end: the last row) whose text
  // equals `text`, letter case ignored; -1 if none. No wrapping.
  int FindLast(std::string_view text, int before) const;
  // The last row below `before` whose matching key equals `key`; -1 if none.
  int FindLastKey(std::string_view key, int before) const;
  // For each query, up to `count` rows whose matching key equals `key`, from the last
  // row upwards, into `rows`; `found` says how many. The same answers as FindLastKey
  // repeated, for many keys at once: their memory is fetched in stages, a group of keys
  // at a time, so that the waits for it overlap.
  struct LastQuery {
    std::string_view key;
    int count = 0;
    int* rows = nullptr;
    int found = 0;
  };
  void FindLastOfEach(LastQuery* queries, std::size_t n) const;

 private:
  // Rows are found by key without walking every row: they are kept in blocks of
  // consecutive rows, each holding its rows sorted by key, so one binary search per
  // block tells whether and where it matches. An edit touches one block (sorted again
  // on the next search) and the blocks' first rows.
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
  void IndexInserted(int row);
  void IndexErased(int row);
  void IndexChanged(int row);
  void SortBlock(const Block& b, int start) const;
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
  void BuildKeys() const;
  void AddKey(std::string_view key, std::uint32_t block) const;
  void AddKeySlot(std::uint32_t tag, std::size_t hash, std::uint32_t block) const;
  void GrowKeys() const;
  // The places of the living blocks that may hold a key with `tag`, ascending, into
  // places_ (kept between searches, so that a search allocates nothing).
  const std::vector<std::size_t>& BlocksWithTag(std::uint32_t tag) const;
  void IndexMovedRows(const Block& to, int start) const;

  bool Bit(int index) const {
    return (selBits_[static_cast<std::size_t>(index) >> 6] >> (index & 63)) & 1u;
  }
  void InsertBit(int index);
  void EraseBit(int index);

  void ShiftOnInsert(int index);
  void ShiftOnErase(int index);

  SelectionMode mode_;
  std::vector<ListItem> items_;
  int curSel_ = -1;
  int caret_ = -1;
  int anchor_ = -1;
  int selCount_ = 0;
  // Multiple selection: one bit per row, so that listing or clearing the selection
  // reads 64 rows a word and never the rows themselves.
  std::vector<std::uint64_t> selBits_;
  std::vector<Block> blocks_;
  std::vector<int> starts_;                // the first row of each block
  std::vector<int> blockAt_;               // by block id: its place in blocks_, -1 once gone
  mutable std::vector<KeySlot> keySlots_;  // size a power of two; empty: not built
  mutable std::size_t keyCount_ = 0;
  mutable std::vector<std::size_t> places_;
};

}  // namespace win

#pragma GCC visibility pop
