#include "platform/win/controls/ListModel.h"

#include <algorithm>
#include <cstring>

#include "platform/win/Unicode.h"

namespace win {

namespace {

// Kept only where it differs from the text, so that most texts cost no second copy.
// ASCII text folds by its letters alone, which saves a fold of every row loaded.
std::unique_ptr<std::string> FoldedOrNone(const std::string& text) {
  // Eight bytes at a time: any byte past ASCII, and any from 'A' to 'Z' (for ASCII
  // bytes, adding 0x80 - 'A' sets a byte's top bit from 'A' on, adding 0x80 - 'Z' - 1
  // from past 'Z' on, with no carry into the next byte).
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kTops = 0x8080808080808080ull;
  bool upper = false, ascii = true;
  std::size_t i = 0;
  for (; i + 8 <= text.size(); i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    if (w & kTops) {
      ascii = false;
      break;
    }
    upper |= ((w + (0x80 - 'A') * kOnes) & ~(w + (0x80 - 'Z' - 1) * kOnes) & kTops) != 0;
  }
  for (; ascii && i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    ascii = c < 0x80;
    upper |= c >= 'A' && c <= 'Z';
  }
  if (!ascii) {
    std::string key = FoldForMatching(text);
    if (key == text) return nullptr;
    return std::make_unique<std::string>(std::move(key));
  }
  if (!upper) return nullptr;
  auto key = std::make_unique<std::string>(text);
  for (char& c : *key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

}  // namespace

// ---------------------------------------------------------------------------
// Rows

int ListModel::Insert(int index, std::string text, std::uintptr_t data) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  Edited();
  if (text.empty()) ++emptyRows_;
  ListItem& item =
      index == Count() ? items_.Append() : items_.InsertAt(static_cast<std::size_t>(index));
  item.folded = FoldedOrNone(text);
  item.text = std::move(text);
  item.data = data;
  selection_.Inserted(index);
  index_.Inserted(index);
  // Last, as the observer may end itself.
  if (observer_) observer_->RowInserted(index);
  return index;
}

int ListModel::SortedPosition(std::string_view text) const {
  const std::string key = FoldForMatching(text);
  // The first row whose key is greater.
  std::size_t lo = 0, hi = items_.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    if (key < items_[mid].Key())
      hi = mid;
    else
      lo = mid + 1;
  }
  return static_cast<int>(lo);
}

void ListModel::Sort() {
  Edited();
  items_.StableSort([](const ListItem& a, const ListItem& b) { return a.Key() < b.Key(); });
  index_.Reset();
  walked_ = 0;
  if (observer_) observer_->RowsReset();
}

bool ListModel::Erase(int index) {
  if (!Valid(index)) return false;
  Edited();
  if (Item(index).text.empty()) --emptyRows_;
  items_.Erase(static_cast<std::size_t>(index));
  selection_.Erased(index);
  index_.Erased(index);
  if (observer_) observer_->RowErased(index);
  return true;
}

void ListModel::Clear() {
  Edited();
  items_.Clear();
  selection_.Cleared();
  heights_.Clear();
  index_.Reset();
  walked_ = 0;
  emptyRows_ = 0;
  if (observer_) observer_->RowsReset();
}

bool ListModel::SetText(int index, std::string text) {
  if (!Valid(index)) return false;
  Edited();
  ListItem& item = items_[static_cast<std::size_t>(index)];
  emptyRows_ += (text.empty() ? 1 : 0) - (item.text.empty() ? 1 : 0);
  item.folded = FoldedOrNone(text);
  item.text = std::move(text);
  index_.Changed(index);
  if (observer_) observer_->RowChanged(index);
  return true;
}

bool ListModel::SetData(int index, std::uintptr_t data) {
  if (!Valid(index)) return false;
  items_[static_cast<std::size_t>(index)].data = data;
  return true;
}

// ---------------------------------------------------------------------------
// Searches

bool ListModel::UseIndex() const {
  if (index_.Built()) return true;
  // Once the walks have read the whole list, a further search is taken as the sign of
  // more to come.
  if (walked_ < items_.size()) return false;
  index_.Build();
  return true;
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

int ListModel::FindKey(std::string_view key, bool exact, int from, int to) const {
  from = std::max(from, 0);
  to = std::min(to, Count());
  if (from >= to) return -1;
  if (key.empty()) {
    // Every key begins with the empty one; only an empty text equals it.
    if (!exact) return from;
    if (emptyRows_ == 0) return -1;
  }
  if (last_.valid && last_.exact == exact && last_.from == from && last_.to == to &&
      last_.key == key)
    return last_.row;
  int found = -1;
  if (UseIndex()) {
    found = index_.FindKey(key, exact, from, to);
  } else {
    int r = from;
    for (; r < to; ++r) {
      const std::string& k = items_[static_cast<std::size_t>(r)].Key();
      if (exact ? k == key : k.starts_with(key)) {
        found = r;
        break;
      }
    }
    Walked(static_cast<std::size_t>(std::min(r + 1, to) - from));
  }
  last_.valid = true;
  last_.exact = exact;
  last_.from = from;
  last_.to = to;
  last_.row = found;
  last_.key.assign(key);
  return found;
}

int ListModel::FindLastKey(std::string_view key, int before) const {
  if (before < 0 || before > Count()) before = Count();
  if (key.empty() && emptyRows_ == 0) return -1;
  if (UseIndex()) return index_.FindLastKey(key, before);
  for (int r = before - 1; r >= 0; --r) {
    if (items_[static_cast<std::size_t>(r)].Key() == key) {
      Walked(static_cast<std::size_t>(before - r));
      return r;
    }
  }
  Walked(static_cast<std::size_t>(before));
  return -1;
}

void ListModel::FindLastOfEach(LastQuery* queries, std::size_t n) const {
  for (std::size_t i = 0; i < n; ++i) queries[i].found = 0;
  if (n == 0 || items_.empty()) return;
  // A list searched often enough has its index (made whole in one pass when many keys
  // ask for it: they would want most of its tables one by one). A fresh one is walked
  // once, up from the last row, each row's key looked up in a small table of the wanted
  // keys: about what hashing every row once costs, where making the index costs two to
  // three times that. The walk counts towards the index like any other.
  constexpr std::size_t kManyKeys = 64;
  if (!index_.Built() && walked_ >= items_.size()) index_.Build(n >= kManyKeys);
  if (index_.Built()) return index_.FindLastOfEach(queries, n);
  // The wanted keys by hash, in open addressing, and a bit per hash value's top bits in
  // front of it, small enough to stay in the nearest cache: most rows are wanted by no
  // query, and for them the one bit answers.
  std::size_t size = 16;
  while (size < 2 * n) size *= 2;
  const std::size_t mask = size - 1;
  constexpr int kFilterBits = 18;
  std::vector<std::uint64_t> filter(std::size_t{1} << (kFilterBits - 6));
  auto filterBit = [](std::uint64_t h) { return h >> (64 - kFilterBits); };
  constexpr std::uint32_t kEmpty = 0xFFFFFFFFu;
  struct Slot {
    std::uint32_t tag = 0;         // the hash's low half
    std::uint32_t query = kEmpty;  // the first query with the key; the rest follow in `next`
  };
  std::vector<Slot> slots(size);
  std::vector<std::uint32_t> next(n, kEmpty);
  std::size_t open = 0;  // queries that want more rows
  for (std::size_t i = 0; i < n; ++i) {
    if (queries[i].count <= 0) continue;
    ++open;
    const std::uint64_t h = KeyHash(queries[i].key);
    filter[filterBit(h) >> 6] |= std::uint64_t{1} << (filterBit(h) & 63);
    for (std::size_t at = h & mask;; at = (at + 1) & mask) {
      Slot& s = slots[at];
      if (s.query == kEmpty) {
        s = Slot{static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(i)};
        break;
      }
      if (s.tag == static_cast<std::uint32_t>(h) && queries[s.query].key == queries[i].key) {
        // Queries of one key share its slot; each is answered on its own.
        std::uint32_t* last = &s.query;
        while (*last != kEmpty) last = &next[*last];
        *last = static_cast<std::uint32_t>(i);
        break;
      }
    }
  }
  int r = Count() - 1;
  for (; r >= 0 && open > 0; --r) {
    const std::string& key = items_[static_cast<std::size_t>(r)].Key();
    const std::uint64_t h = KeyHash(key);
    if (!(filter[filterBit(h) >> 6] >> (filterBit(h) & 63) & 1)) continue;
    for (std::size_t at = h & mask; slots[at].query != kEmpty; at = (at + 1) & mask) {
      const Slot& s = slots[at];
      if (s.tag != static_cast<std::uint32_t>(h) || queries[s.query].key != key) continue;
      for (std::uint32_t i = s.query; i != kEmpty; i = next[i]) {
        LastQuery& q = queries[i];
        if (q.found == q.count) continue;
        q.rows[q.found++] = r;
        if (q.found == q.count) --open;
      }
      break;
    }
  }
  Walked(static_cast<std::size_t>(Count() - 1 - r));
}

}  // namespace win
