// The index of a list box's kept strings (its rows while it has no window): finds rows by
// matching key (win::FoldForMatching) without reading every row, with the answers a walk
// over the rows gives. Nothing is done while strings are added; the index is made on the
// first search, rows appended since are taken in by the next one, a row given a new text
// moves to its new key, and any other change makes it start again.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class TStringList;

class KeptIndex {
 public:
  explicit KeptIndex(const TStringList& Rows) : rows_(Rows) {}

  // The rows changed other than by appending or replacing a text.
  void Forget();
  // Row `row`, whose key was `oldKey`, now has the key `newKey`.
  void Replaced(int row, std::string_view oldKey, std::string_view newKey);

  // The first row, in row order, whose key equals `key` (exact) or begins with it and
  // that `accept` takes; -1 if none.
  int First(std::string_view key, bool exact, const std::function<bool(int)>& accept);
  // Up to `count` rows whose key equals `key`, from the last row upwards.
  std::vector<int> Last(std::string_view key, int count);

 private:
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  // The head and tail of a chain whose rows all went to other keys; its slot stays
  // taken, so that the chains placed past it are still found.
  static constexpr std::uint32_t kEmptied = 0xFFFFFFFEu;
  static constexpr int kBlockRows = 1024;

  std::string KeyOf(int row) const;

  // Exact keys: the rows of each key are chained in row order, both ways, from a slot
  // found by the key's hash (open addressing). Keys whose hashes agree share a chain;
  // every row met is checked against the key.
  struct Chain {
    std::uint32_t tag = 0;
    std::uint32_t head = kNone;  // kNone: a free slot
    std::uint32_t tail = kNone;
    bool Empty() const { return head >= kEmptied; }
  };
  void ChainNewRows();
  void Rehash(std::size_t size);
  Chain& SlotFor(std::uint32_t tag);
  // Links a row into its key's chain, in row order.
  void Link(std::uint32_t row, std::uint32_t tag);
  void Unlink(std::uint32_t row, std::uint32_t tag);
  int FirstExact(std::string_view key, const std::function<bool(int)>& accept);

  // Beginnings of keys: the rows in blocks of kBlockRows consecutive rows, each block's
  // offsets sorted by key (then by offset), so that a block's rows with a key beginning
  // form one run found by binary search.
  void SortNewRows();
  void SortBlock(std::size_t block);
  int FirstBeginning(std::string_view key, const std::function<bool(int)>& accept);

  const TStringList& rows_;
  std::vector<Chain> chains_;  // size a power of two, or empty
  std::size_t chainCount_ = 0;
  std::vector<std::uint32_t> next_;
  std::vector<std::uint32_t> prev_;
  std::size_t chained_ = 0;  // rows [0, chained_) are in the chains
  std::vector<std::uint16_t> order_;
  std::size_t sorted_ = 0;              // rows [0, sorted_) are in sorted blocks
  std::vector<std::size_t> unsorted_;  // blocks below sorted_ to sort again
  // Each sorted block's smallest and largest key, so that most blocks are passed over
  // without a search.
  std::vector<std::string> lowest_;
  std::vector<std::string> highest_;
};

}  // namespace vcl

#pragma GCC visibility pop
