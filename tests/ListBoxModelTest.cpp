// The list box's data: row heights with prefix sums, rows with their selection,
// and searching with letter case ignored.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/win/Unicode.h"
#include "platform/win/controls/ListModel.h"

namespace win {
namespace {

// Every edit goes to both RowHeights and a plain vector, and the two are compared. The seed is
// fixed, so a failure repeats.
TEST(RowHeights, PrefixSumsAndRowAtOffsetMatchAPlainScan) {
  std::mt19937 rng(7);
  RowHeights h;
  std::vector<int> plain;
  for (int i = 0; i < 300; ++i) {
    const int v = static_cast<int>(rng() % 20);  // zero-height rows included
    h.Append(v);
    plain.push_back(v);
  }
  // An ASSERT inside a lambda leaves only the lambda, so the test goes on after a failed check.
  auto check = [&] {
    long long sum = 0;
    for (std::size_t i = 0; i <= plain.size(); ++i) {
      // Prefix(i) is the height of the rows before row i, so i runs up to size() itself, where it
      // gives the total.
      ASSERT_EQ(h.Prefix(i), sum) << i;
      if (i < plain.size()) sum += plain[i];
    }
    for (long long y = -3; y < sum + 5; ++y) {
      // A row owns the offsets from its top up to, not including, its bottom. With heights 4, 0, 6
      // offset 3 gives row 0 and offset 4 gives row 2, since a row of no height is never hit.
      // Offsets past the total give size().
      std::size_t expect = 0;
      long long top = 0;
      while (expect < plain.size() && top + plain[expect] <= y) top += plain[expect++];
      ASSERT_EQ(h.IndexAt(y), y < 0 ? 0 : expect) << y;
    }
  };
  // Checking before the edits too means that sums already asked for must follow a later Set,
  // Insert and Erase.
  check();
  h.Set(10, 50);
  plain[10] = 50;
  h.Insert(3, 7);
  plain.insert(plain.begin() + 3, 7);
  h.Erase(100);
  plain.erase(plain.begin() + 100);
  check();
}

// Index -1 appends, so the rows are Apple 0, apricot 1, Banana 2, apple pie 3 and Ärger 4; the
// tests below rely on these numbers.
ListModel Fruits(SelectionMode mode = SelectionMode::kSingle) {
  ListModel m(mode);
  for (const char* s : {"Apple", "apricot", "Banana", "apple pie", "\xC3\x84rger"}) m.Insert(-1, s);
  return m;
}

// The search starts after the given row and ends on that row itself. "ap" after 1 skips Banana and
// finds row 3; "ap" after 3 passes Ärger and wraps to 0. A start beyond the rows, such as 99,
// begins at row 0.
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

// The searches are answered from an index; after every kind of edit each answer must be
// the one a plain walk over the rows gives. Enough rows for several index blocks, and
// texts that collide: duplicates, case variants, mutual prefixes, empty and Unicode.
TEST(ListModel, IndexedSearchesAnswerLikeAPlainScanAfterRandomEdits) {
  // One text is not valid UTF-8. The literal with \x9F is split before its e because a hex escape
  // would take that e as another digit.
  const std::vector<std::string> pool = {"",
                                         "a",
                                         "A",
                                         "ab",
                                         "AB",
                                         "abc",
                                         "b",
                                         "item 1",
                                         "Item 1",
                                         "item 10",
                                         "ITEM 100",
                                         "Caf\xC3\xA9",
                                         "CAFE\xCC\x81",
                                         "cafe",
                                         "stra\xC3\x9F"
                                         "e",
                                         "STRASSE",
                                         "\xC4\xB1l\xC4\xB1k",
                                         "I",
                                         "i",
                                         "bad\xFF",
                                         "z"};
  std::mt19937 rng(11);
  // Gives 0 to n - 1. n must be above zero, so callers add one or rule out an empty list first.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  ListModel model(SelectionMode::kMultiple);
  std::vector<std::string> keys;  // the plain reference: one matching key per row
  std::vector<char> selected;     // and its selection
  int unique = 0;
  // Insert must return the new row's index: the old row count for an append, else the place asked
  // for. A new row starts unselected.
  auto insert = [&](int at) {
    // Mostly texts of the pool, many times over; some found in one row only.
    const std::string text =
        pick(4) == 0 ? "u" + std::to_string(unique++)
                     : pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
    ASSERT_EQ(model.Insert(at, text), at < 0 ? static_cast<int>(keys.size()) : at);
    keys.insert(at < 0 ? keys.end() : keys.begin() + at, FoldForMatching(text));
    selected.insert(at < 0 ? selected.end() : selected.begin() + at, 0);
  };
  auto erase = [&](int at) {
    ASSERT_TRUE(model.Erase(at));
    keys.erase(keys.begin() + at);
    selected.erase(selected.begin() + at);
  };
  // `before` is exclusive: 3 looks at rows 2, 1, 0, and 0 looks at none. A negative value or one
  // past the end means the whole list.
  auto plainFindLast = [&](const std::string& key, int before) {
    const int n = static_cast<int>(keys.size());
    if (before < 0 || before > n) before = n;
    for (int i = before - 1; i >= 0; --i)
      if (keys[static_cast<std::size_t>(i)] == key) return i;
    return -1;
  };
  auto checkSelection = [&] {
    std::vector<int> rows;
    for (std::size_t i = 0; i < selected.size(); ++i)
      if (selected[i]) rows.push_back(static_cast<int>(i));
    ASSERT_EQ(model.SelectedIndexes(selected.size()), rows);
    ASSERT_EQ(model.SelectedCount(), static_cast<int>(rows.size()));
  };
  // Visits each row once: five rows and after 3 give the order 4, 0, 1, 2, 3. The last row, or an
  // index outside the list, starts at 0. An empty prefix matches the first row visited.
  auto plainFind = [&](const std::string& key, int after, bool exact) {
    const int n = static_cast<int>(keys.size());
    if (n == 0) return -1;
    const int first = (after < 0 || after >= n - 1) ? 0 : after + 1;
    for (int k = 0; k < n; ++k) {
      const int i = (first + k) % n;
      const std::string& t = keys[static_cast<std::size_t>(i)];
      if (exact ? t == key : t.compare(0, key.size(), key) == 0) return i;
    }
    return -1;
  };
  auto check = [&](int queries) {
    for (int q = 0; q < queries; ++q) {
      std::string text = pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
      if (pick(3) == 0)
        text = text.substr(0, static_cast<std::size_t>(pick(static_cast<int>(text.size()) + 1)));
      // Runs from -2 to the row count, so both ends are overstepped.
      const int after = pick(static_cast<int>(keys.size()) + 3) - 2;
      const bool exact = pick(2) == 0;
      ASSERT_EQ(model.Find(text, after, exact), plainFind(FoldForMatching(text), after, exact))
          << "\"" << text << "\" after " << after << (exact ? " exact" : " prefix") << ", "
          << keys.size() << " rows";
      ASSERT_EQ(model.FindLast(text, after), plainFindLast(FoldForMatching(text), after))
          << "\"" << text << "\" before " << after << ", " << keys.size() << " rows";
    }
    // Many texts at once, as a comma text's entries are looked up: a row's own text (often
    // the only row with it), a text of the pool, or one no row has; wanting 0 to 3 rows.
    const int n = static_cast<int>(keys.size());
    std::vector<std::string> texts(24);
    // Three places are enough, as count is at most 3. The vector has its full size before data()
    // is taken, because growing it would move the arrays.
    std::vector<std::array<int, 3>> rows(texts.size());
    std::vector<ListModel::LastQuery> batch(texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
      const int kind = pick(3);
      texts[k] = kind == 0 && n > 0 ? model.Item(pick(n)).text
                 : kind == 1        ? pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))]
                                    : "u" + std::to_string(unique + pick(5));
      batch[k].count = pick(5) == 0 ? pick(4) : 1;
      batch[k].rows = rows[k].data();
    }
    // FindLastOfEach gets keys that are already folded, whereas Find and FindLast above take the
    // text as it is.
    std::vector<std::string> folded(texts.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
      folded[k] = FoldForMatching(texts[k]);
      batch[k].key = folded[k];
    }
    model.FindLastOfEach(batch.data(), batch.size());
    for (std::size_t k = 0; k < texts.size(); ++k) {
      std::vector<int> expected;
      // Each hit becomes the next exclusive bound, so rows come last to first: a key on rows 2, 5
      // and 9 with count 2 gives 9, 5. A count of 0 gives none.
      for (int before = -1; static_cast<int>(expected.size()) < batch[k].count;) {
        before = plainFindLast(folded[k], before);
        if (before < 0) break;
        expected.push_back(before);
      }
      ASSERT_EQ(std::vector<int>(rows[k].begin(), rows[k].begin() + batch[k].found), expected)
          << "\"" << texts[k] << "\" wanting " << batch[k].count << ", " << n << " rows";
    }
    checkSelection();
  };
  // The second round fills a list that Clear has emptied, so nothing kept from the first may show
  // up in its answers.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 2500; ++i) insert(-1);
    check(200);
    for (int edit = 0; edit < 1500; ++edit) {
      const int n = static_cast<int>(keys.size());
      if (n > 0 && pick(2) == 0) {  // rows selected and deselected, word edges included
        // One time in four this picks a multiple of 64 or the row before it, such as 63 or 64. It
        // can also give -1 or n, which the next line rejects.
        const int at = pick(4) == 0 ? (pick(n / 64 + 1) * 64 + pick(2) - 1) : pick(n);
        if (at >= 0 && at < n) {
          const bool on = pick(3) != 0;
          model.SetSelected(at, on);
          selected[static_cast<std::size_t>(at)] = on;
        }
      }
      switch (pick(5)) {
        case 0:  // insert anywhere, also after the last row
        case 1:
          insert(pick(n + 1));
          break;
        case 2:  // delete
          if (n == 0) break;
          erase(pick(n));
          break;
        case 3: {  // a new text in place, as an edit or an exchange of two rows writes it
          if (n == 0) break;
          const int at = pick(n);
          const std::string& text =
              pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
          ASSERT_TRUE(model.SetText(at, text));
          keys[static_cast<std::size_t>(at)] = FoldForMatching(text);
          break;
        }
        case 4: {  // a move: out of one place, into another
          if (n < 2) break;
          // `to` counts rows after the erase, when n - 1 are left. With n below 2, pick(0) would
          // divide by zero.
          const int from = pick(n), to = pick(n - 1);
          // The text is copied out because erase removes its row. The row comes back unselected,
          // whatever it was before.
          const std::string text = model.Item(from).text;
          erase(from);
          model.Insert(to, text);
          keys.insert(keys.begin() + to, FoldForMatching(text));
          selected.insert(selected.begin() + to, 0);
          break;
        }
      }
      check(3);
    }
    model.Clear();
    keys.clear();
    selected.clear();
    check(5);
  }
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
  // The ends may come in either order: this selects 1 to 3. Erasing row 2 leaves 1, 2, and the
  // insert at the top makes them 2, 3.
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
  // The caret is on the last row when that row goes. No row takes its place, so the caret moves to
  // the new last one.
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

// The model moved from stays usable: it holds nothing, and its searches and selection
// agree, whether or not it had made its index.
TEST(ListModel, AMovedFromModelIsEmptyAndTakesNewRows) {
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "walked");
    ListModel from = Fruits(SelectionMode::kMultiple);
    from.Insert(-1, "");
    from.SetSelected(1, true);
    for (int i = 0; indexed && !from.Indexed() && i < 10; ++i)
      from.Find(i % 2 ? "y" : "z", -1, true);
    ASSERT_EQ(from.Indexed(), indexed);
    ListModel to(std::move(from));
    EXPECT_EQ(to.Count(), 6);
    EXPECT_TRUE(to.IsSelected(1));
    EXPECT_EQ(to.Find("banana", -1, true), 2);

    EXPECT_EQ(from.Count(), 0);
    EXPECT_EQ(from.SelectedCount(), 0);
    EXPECT_EQ(from.Find("", -1, true), -1);
    EXPECT_EQ(from.FindLast("apple", -1), -1);
    EXPECT_EQ(from.Insert(-1, "Cherry"), 0);
    from.SetSelected(0, true);
    EXPECT_EQ(from.SelectedIndexes(8), std::vector<int>{0});
    EXPECT_EQ(from.Find("cherry", -1, true), 0);
  }
}

TEST(ListModel, SortedPositionIgnoresCaseAndGoesAfterEqualTexts) {
  ListModel m;
  for (const char* s : {"apple", "Banana", "cherry"}) m.Insert(-1, s);
  // Equal texts count as smaller, so BANANA lands at 2, behind Banana at 1; a text past them all
  // gives the row count.
  EXPECT_EQ(m.SortedPosition("BANANA"), 2);
  EXPECT_EQ(m.SortedPosition("Aardvark"), 0);
  EXPECT_EQ(m.SortedPosition("date"), 3);
}

// A search asked twice answers from its first answer while the rows stay as they are;
// every kind of edit between the two must be seen, with the rows walked or indexed.
TEST(ListModel, ARepeatedSearchSeesEveryEditInBetween) {
  struct Case {
    const char* what;
    std::function<void(ListModel&)> edit;
    int exact;   // then the first row equal to "b"
    int prefix;  // and the first beginning with "b"
    int last;    // and the last equal to "b"
  };
  const Case cases[] = {
      {"nothing", [](ListModel&) {}, 1, 1, 3},
      {"a row inserted above", [](ListModel& m) { m.Insert(0, "B"); }, 0, 0, 4},
      {"the row erased", [](ListModel& m) { m.Erase(1); }, 2, 1, 2},
      {"its text changed", [](ListModel& m) { m.SetText(1, "x"); }, 3, 2, 3},
      {"another row given its text", [](ListModel& m) { m.SetText(0, "b"); }, 0, 0, 3},
      {"a row appended", [](ListModel& m) { m.Insert(-1, "b"); }, 1, 1, 5},
      {"the rows sorted", [](ListModel& m) { m.Sort(); }, 1, 1, 2},
      {"every row cleared", [](ListModel& m) { m.Clear(); }, -1, -1, -1},
  };
  // Each question alone, so that it is the one last asked when the edit comes.
  const std::function<int(const ListModel&)> questions[] = {
      [](const ListModel& m) { return m.Find("b", -1, true); },
      [](const ListModel& m) { return m.Find("b", -1, false); },
      [](const ListModel& m) { return m.FindLast("b", -1); },
  };
  for (bool indexed : {false, true}) {
    for (const Case& c : cases) {
      for (int q = 0; q < 3; ++q) {
        SCOPED_TRACE(std::string(c.what) + (indexed ? ", indexed, " : ", walked, ") +
                     std::to_string(q));
        ListModel m;
        for (const char* s : {"a", "b", "bc", "B", "c"}) m.Insert(-1, s);
        // Searches past a whole list's worth of rows walked make the index.
        for (int i = 0; indexed && !m.Indexed() && i < 10; ++i) m.Find(i % 2 ? "a" : "c", -1, true);
        ASSERT_EQ(m.Indexed(), indexed);
        const int before[] = {1, 1, 3};
        const int after[] = {c.exact, c.prefix, c.last};
        ASSERT_EQ(questions[q](m), before[q]);
        c.edit(m);
        EXPECT_EQ(questions[q](m), after[q]);
      }
    }
  }
}

// A fresh list's first search walks the rows rather than paying for an index; one more
// after a whole list's worth of walking makes it. A lookup of many keys at once is one
// such walk, and answers as the index does: the last rows of each key, a key asked
// twice answered twice, a key no row has answered by none.
TEST(ListModel, TheIndexIsMadeWhenItPays) {
  ListModel m;
  for (int i = 0; i < 5000; ++i) m.Insert(-1, "row " + std::to_string(i));
  EXPECT_EQ(m.Find("ROW 4999", -1, true), 4999);
  EXPECT_FALSE(m.Indexed());
  EXPECT_EQ(m.Find("row 4998", -1, true), 4998);
  EXPECT_TRUE(m.Indexed());

  ListModel batch;
  for (int i = 0; i < 5000; ++i) batch.Insert(-1, "row " + std::to_string(i % 2500));
  struct Want {
    std::string key;
    int count;
    std::vector<int> rows;
  };
  std::vector<Want> wants;
  for (int i = 0; i < 100; ++i)
    wants.push_back({"row " + std::to_string(i * 25), 1, {2500 + i * 25}});
  wants.push_back({"row 7", 3, {2507, 7}});  // only two rows have it
  wants.push_back({"row 7", 1, {2507}});     // each query is answered on its own
  wants.push_back({"row 9", 0, {}});
  wants.push_back({"no row", 2, {}});
  for (bool indexed : {false, true}) {
    SCOPED_TRACE(indexed ? "indexed" : "walked");
    std::vector<int> rows(wants.size() * 3, -1);
    std::vector<ListModel::LastQuery> queries;
    for (std::size_t k = 0; k < wants.size(); ++k)
      queries.push_back(ListModel::LastQuery{wants[k].key, wants[k].count, &rows[3 * k], 0});
    batch.FindLastOfEach(queries.data(), queries.size());
    EXPECT_EQ(batch.Indexed(), indexed);
    for (std::size_t k = 0; k < wants.size(); ++k)
      EXPECT_EQ(std::vector<int>(&rows[3 * k], &rows[3 * k] + queries[k].found), wants[k].rows)
          << wants[k].key << " wanting " << wants[k].count;
  }
  // The empty text is answered by the count of empty rows, without a walk.
  ListModel fresh;
  for (int i = 0; i < 5000; ++i) fresh.Insert(-1, "row");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(fresh.Find("", -1, true), -1);
  EXPECT_FALSE(fresh.Indexed());
  fresh.Insert(4000, "");
  EXPECT_EQ(fresh.Find("", -1, true), 4000);
}

}  // namespace
}  // namespace win
