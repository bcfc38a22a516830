// The list box's data: row heights with prefix sums, rows with their selection,
// and searching with letter case ignored.
#include <gtest/gtest.h>

#include <random>

#include "platform/win/ListModel.h"

namespace win {
namespace {

TEST(RowHeights, PrefixSumsAndRowAtOffsetMatchAPlainScan) {
  std::mt19937 rng(7);
  RowHeights h;
  std::vector<int> plain;
  for (int i = 0; i < 300; ++i) {
    const int v = static_cast<int>(rng() % 20);  // zero-height rows included
    h.Append(v);
    plain.push_back(v);
  }
  auto check = [&] {
    long long sum = 0;
    for (std::size_t i = 0; i <= plain.size(); ++i) {
      ASSERT_EQ(h.Prefix(i), sum) << i;
      if (i < plain.size()) sum += plain[i];
    }
    for (long long y = -3; y < sum + 5; ++y) {
      std::size_t expect = 0;
      long long top = 0;
      while (expect < plain.size() && top + plain[expect] <= y) top += plain[expect++];
      ASSERT_EQ(h.IndexAt(y), y < 0 ? 0 : expect) << y;
    }
  };
  check();
  h.Set(10, 50);
  plain[10] = 50;
  h.Insert(3, 7);
  plain.insert(plain.begin() + 3, 7);
  h.Erase(100);
  plain.erase(plain.begin() + 100);
  check();
}

ListModel Fruits(SelectionMode mode = SelectionMode::kSingle) {
  ListModel m(mode);
  for (const char* s : {"Apple", "apricot", "Banana", "apple pie", "\xC3\x84rger"}) m.Insert(-1, s);
  return m;
}

TEST(ListModel, FindExactAndPrefixStartAfterTheGivenRowAndWrap) {
  ListModel m = Fruits();
  struct Case {
    const char* text;
    int after;
    bool exact;
    int expected;
  } cases[] = {
      {"apple", -1, true, 0},        {"APPLE", 0, true, 0},  // wraps around to itself
      {"apple", -1, false, 0},       {"apple", 0, false, 3},  {"ap", 1, false, 3},
      {"ap", 3, false, 0},           {"banan", -1, true, -1},  // no prefix matches when exact
      {"\xC3\xA4rger", -1, true, 4}, {"x", -1, false, -1},    {"apple", 99, true, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(m.Find(c.text, c.after, c.exact), c.expected)
        << c.text << " after " << c.after << (c.exact ? " exact" : " prefix");
}

TEST(ListModel, SelectionCaretAndAnchorFollowInsertedAndRemovedRows) {
  ListModel single = Fruits();
  single.SetCurSel(2);
  single.SetCaret(2);
  single.Insert(0, "Zero");
  EXPECT_EQ(single.CurSel(), 3);
  EXPECT_EQ(single.Caret(), 3);
  single.Erase(1);
  EXPECT_EQ(single.CurSel(), 2);
  single.Erase(2);
  EXPECT_EQ(single.CurSel(), -1);  // the selected row went away
  EXPECT_EQ(single.Caret(), 2);    // the caret stays on the row that took its place

  ListModel multi = Fruits(SelectionMode::kExtended);
  multi.SetRange(3, 1, true);
  EXPECT_EQ(multi.SelectedCount(), 3);
  multi.Erase(2);
  EXPECT_EQ(multi.SelectedIndexes(10), (std::vector<int>{1, 2}));
  multi.Insert(0, "first");
  EXPECT_EQ(multi.SelectedIndexes(10), (std::vector<int>{2, 3}));
  EXPECT_EQ(multi.SelectedIndexes(1), (std::vector<int>{2}));
  multi.ClearSelection();
  EXPECT_EQ(multi.SelectedCount(), 0);
  EXPECT_FALSE(multi.IsSelected(2));
  multi.Erase(multi.Count() - 1);
  multi.SetCaret(multi.Count() - 1);
  multi.Erase(multi.Count() - 1);
  EXPECT_EQ(multi.Caret(), multi.Count() - 1);
}

TEST(ListModel, RejectsBadIndexes) {
  ListModel m = Fruits();
  EXPECT_EQ(m.Insert(6, "x"), -1);
  EXPECT_EQ(m.Insert(-2, "x"), -1);
  EXPECT_FALSE(m.Erase(5));
  EXPECT_FALSE(m.SetData(-1, 1));
  m.SetCurSel(17);
  EXPECT_EQ(m.CurSel(), -1);
  EXPECT_EQ(m.SelectedCount(), 0);
  m.SetSelected(0, true);  // single selection has no per-row state
  EXPECT_EQ(m.SelectedCount(), 0);
}

TEST(ListModel, SortedPositionIgnoresCaseAndGoesAfterEqualTexts) {
  ListModel m;
  for (const char* s : {"apple", "Banana", "cherry"}) m.Insert(-1, s);
  EXPECT_EQ(m.SortedPosition("BANANA"), 2);
  EXPECT_EQ(m.SortedPosition("Aardvark"), 0);
  EXPECT_EQ(m.SortedPosition("date"), 3);
}

}  // namespace
}  // namespace win
