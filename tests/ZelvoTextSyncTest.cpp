// The rules that keep the control's text and its list's selection in step: matching a
// text to rows in single and multiple selection, with and without the list's window,
// letter case and Unicode, and the same answers after random edits.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/vcl/Strings.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Unicode.h"
#include "tests/ZelvoFixture.h"

namespace zelvotest {
namespace {

using namespace zelvo;
using vcl::TComboBoxStyle;

// ---------------------------------------------------------------------------
// Matching in single selection

struct SingleCase {
  TComboBoxStyle style;
  const char* text;
  int index;         // ItemIndex afterwards
  const char* kept;  // the text afterwards
};

// Readable case names in test listings.
void PrintTo(const SingleCase& c, std::ostream* os) {
  *os << "style" << static_cast<int>(c.style) << " \"" << c.text << "\"";
}

class SingleSelection : public ZelvoTest, public ::testing::WithParamInterface<SingleCase> {};

TEST_P(SingleSelection, TextWrittenThroughTheProperty) {
  const SingleCase& c = GetParam();
  SetItems({"Apple", "Banana"});
  combo->SetStyle(c.style);
  combo->SetText(c.text);
  if (c.style == vcl::csDropDown) combo->SyncListFromText();  // the opening does this
  EXPECT_EQ(combo->GetItemIndex(), c.index);
  EXPECT_EQ(combo->GetText(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, SingleSelection,
    ::testing::Values(SingleCase{vcl::csDropDownList, "APPLE", 0, "Apple"},
                      SingleCase{vcl::csDropDownList, "Apple juice", 0, "Apple"},
                      SingleCase{vcl::csDropDownList, "Ban", -1, ""},
                      SingleCase{vcl::csDropDownList, "  banana  ", 1, "Banana"},
                      SingleCase{vcl::csOwnerDrawFixed, "banana", 1, "Banana"},
                      SingleCase{vcl::csOwnerDrawVariable, "Cherry", -1, ""},
                      SingleCase{vcl::csDropDown, "Ban", 1, "Ban"},
                      SingleCase{vcl::csDropDown, "ban", -1, "ban"},
                      SingleCase{vcl::csDropDown, "banana", 1, "banana"},
                      SingleCase{vcl::csDropDown, "", -1, ""}));

// Once the list has its window the prefix rules are answered by its searches; every
// answer must be the one the walk over the rows gives before it has one.
TEST_F(ZelvoTest, PrefixRulesAnswerAlikeWithAndWithoutTheListsWindow) {
  SetItems({"apple", "Apple", "Apple pie", "App", "Banana", "J\xCC\x8C", "x", "Item 10", "Item 1"});
  const char* texts[] = {"Apple juice", "apple pies", "App",    "Ap",   "ap",     "Ban",
                         "ban",         "Bananas",    "zz",     "",     "APPLE",  "J",
                         "j",           "xylophone",  "Item 1", "Item", "item 10"};
  const vcl::TComboBoxStyle styles[] = {vcl::csDropDown, vcl::csDropDownList};
  auto answers = [&] {
    std::vector<int> rows;
    for (vcl::TComboBoxStyle style : styles) {
      combo->SetStyle(style);
      for (const char* text : texts) {
        combo->SetText(text);
        combo->SyncListFromText();
        rows.push_back(combo->GetItemIndex());
      }
    }
    return rows;
  };
  const std::vector<int> windowless = answers();
  // A few answers of the walk itself (csDropDown): the item "Apple" begins "Apple juice",
  // "J" begins the item "J" + combining caron, "Item" begins "Item 10".
  EXPECT_EQ(windowless[0], 1);
  EXPECT_EQ(windowless[11], 5);
  EXPECT_EQ(windowless[15], 7);
  Show();
  combo->DropDown();
  combo->CloseUp();
  session.RunUntilIdle();
  ASSERT_TRUE(combo->FListBox->HandleAllocated());
  EXPECT_EQ(answers(), windowless);
}

TEST_F(ZelvoTest, DropDownStyleLeavesTheListAloneUntilSynchronised) {
  SetItems({"Apple", "Banana"});
  combo->SetText("Ban");
  EXPECT_EQ(combo->GetItemIndex(), -1);
  combo->SyncListFromText();
  EXPECT_EQ(combo->GetItemIndex(), 1);
}

TEST_F(ZelvoTest, SetItemIndexGoesThroughTheText) {
  SetItems({"Same", "same", "Other"});
  combo->SetStyle(vcl::csDropDownList);
  combo->SetItemIndex(1);
  EXPECT_EQ(combo->GetItemIndex(), 0);  // the earlier row of the same text wins
  EXPECT_EQ(combo->GetText(), "Same");
  combo->SetItemIndex(2);
  EXPECT_EQ(combo->GetText(), "Other");
  for (int outside : {-1, 3, 99}) {
    combo->SetItemIndex(2);
    combo->SetItemIndex(outside);
    EXPECT_EQ(combo->GetItemIndex(), -1) << outside;
    EXPECT_EQ(combo->GetText(), "") << outside;
  }
  // The value it already has changes nothing, even when the text differs.
  combo->SetItemIndex(2);
  combo->FListBox->SetItemIndex(0);
  combo->SetItemIndex(0);
  EXPECT_EQ(combo->GetText(), "Other");
}

TEST_F(ZelvoTest, CaseOnlyChangeOfTheTextCountsAsAChange) {
  SetItems({"apple", "APPLE"});
  combo->SetStyle(vcl::csDropDownList);
  combo->SetText("APPLE");
  // A real change: the list was searched and the text rewritten from the first match.
  EXPECT_EQ(combo->GetItemIndex(), 0);
  EXPECT_EQ(combo->GetText(), "apple");
}

// ---------------------------------------------------------------------------
// Matching in multiple selection

struct MultiCase {
  std::vector<const char*> items;
  const char* text;
  std::vector<int> selected;
  const char* rewritten;  // the text SyncTextFromList(false) makes of it
};

void PrintTo(const MultiCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class MultiSelection : public ZelvoTest, public ::testing::WithParamInterface<MultiCase> {};

TEST_P(MultiSelection, TextSelectsRowsAndRowsRewriteTheText) {
  const MultiCase& c = GetParam();
  combo->GetItems()->Clear();
  for (const char* s : c.items) combo->GetItems()->Add(s);
  combo->SetMultiSelect(true);
  combo->SetText(c.text);
  combo->SyncListFromText();
  EXPECT_EQ(Selected(), c.selected);
  combo->SyncTextFromList(false);
  EXPECT_EQ(combo->GetText(), c.rewritten);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, MultiSelection,
    ::testing::Values(
        MultiCase{{"a", "b", "a"}, "a", {2}, "a"}, MultiCase{{"a", "b", "a"}, "a,a", {0, 2}, "a,a"},
        MultiCase{{"a", "b", "c"}, "c,a", {0, 2}, "a,c"},
        MultiCase{{"xylophone", "box"}, "x", {0}, "xylophone"}, MultiCase{{"a", "b"}, "", {}, ""},
        MultiCase{{"New York", "Rome"}, "\"New York\",Rome", {0, 1}, "\"New York\",Rome"},
        MultiCase{{"New York", "Rome"}, "New York", {0}, "\"New York\""},
        MultiCase{{"a", "b", "c"}, " B , ,C,", {1, 2}, "b,c"},
        MultiCase{{"a", "b"}, "\"unbalanced", {}, ""}, MultiCase{{"", "b"}, "\"\"", {0}, "\"\""}));

// ---------------------------------------------------------------------------
// One matching rule for Unicode text, with or without the list's window

struct UnicodeMatchCase {
  const char* text;
  int single;  // ItemIndex afterwards in single selection
  int multi;   // the one selected row in multiple selection, or -1
};

void PrintTo(const UnicodeMatchCase& c, std::ostream* os) { *os << "\"" << c.text << "\""; }

class UnicodeMatching : public ZelvoTest, public ::testing::WithParamInterface<UnicodeMatchCase> {};

// Ignoring letter case means full case folding of the composed text, the same before
// the popup was ever opened (no list window yet) and after.
TEST_P(UnicodeMatching, SameAnswerWindowlessAndWindowedInBothSelectionModes) {
  const UnicodeMatchCase& c = GetParam();
  const char* items[] = {"Tea", "Caf\xC3\xA9", "Water",
                         "Stra\xC3\x9F"
                         "e",
                         "\xC4\xB1l\xC4\xB1k"};
  SetItems({items[0], items[1], items[2], items[3], items[4]});
  combo->SetStyle(vcl::csDropDownList);
  for (bool windowed : {false, true}) {
    if (windowed) {
      Show();
      const win::POINT p = ButtonCentre();
      session.GetRobot().Click(p.x, p.y);      // open once ...
      session.GetRobot().Key(win::VK_ESCAPE);  // ... and close
      session.RunUntilIdle();
      ASSERT_TRUE(combo->FListBox->HandleAllocated());
      ASSERT_FALSE(combo->GetDroppedDown());
    }
    for (bool multi : {false, true}) {
      SCOPED_TRACE(std::string(windowed ? "windowed" : "windowless") +
                   (multi ? " multiple" : " single"));
      combo->SetMultiSelect(multi);
      combo->SetText("");
      combo->SetText(c.text);
      const int row = multi ? c.multi : c.single;
      EXPECT_EQ(Selected(), row < 0 ? std::vector<int>{} : std::vector<int>{row});
      EXPECT_EQ(combo->GetText(), row < 0 ? "" : items[row]);
      if (!multi) EXPECT_EQ(combo->GetItemIndex(), row);
    }
    combo->SetMultiSelect(false);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Texts, UnicodeMatching,
    ::testing::Values(UnicodeMatchCase{"CAFE\xCC\x81", 1, 1},  // decomposed, upper
                      UnicodeMatchCase{"cafe\xCC\x81", 1, 1},  // decomposed, lower
                      UnicodeMatchCase{"CAF\xC3\x89", 1, 1},   // composed, upper
                      UnicodeMatchCase{"caf\xC3\xA9", 1, 1},   // composed, lower
                      UnicodeMatchCase{"CAFE", -1, -1},        // the accent counts
                      UnicodeMatchCase{"STRASSE", 3, 3},       // ß folds to ss
                      UnicodeMatchCase{"stra\xC3\x9F"
                                       "E",
                                       3, 3},
                      UnicodeMatchCase{"\xC4\xB1L\xC4\xB1K", 4, 4},  // dotless i ...
                      UnicodeMatchCase{"ILIK", -1, -1},              // ... is no i
                      UnicodeMatchCase{"ilik", -1, -1},
                      // Single selection: the item is a prefix of the text when their
                      // characters agree; multiple selection: the first entry names it.
                      UnicodeMatchCase{"Cafe\xCC\x81 noir", 1, 1},
                      UnicodeMatchCase{"Cafe noir", -1, -1}));

// ---------------------------------------------------------------------------
// The rules answered from the list's index against plain walks over the rows

// "A begins with B", characters compared in their composed form; never for an empty B.
bool PlainBeginsWith(const std::string& a, const std::string& b) {
  if (b.empty()) return false;
  const std::string whole = win::NormalizeNfc(a), prefix = win::NormalizeNfc(b);
  return whole.compare(0, prefix.size(), prefix) == 0;
}

// Single selection in csDropDown: the exact match, the item the text begins with, the
// item that begins with the text.
int PlainSingle(const std::vector<std::string>& rows, const std::string& text) {
  const std::string key = win::FoldForMatching(vcl::Trim(text));
  const int n = static_cast<int>(rows.size());
  for (int r = 0; r < n; ++r)
    if (win::FoldForMatching(rows[r]) == key) return r;
  for (int r = 0; r < n; ++r)
    if (PlainBeginsWith(text, rows[r])) return r;
  for (int r = 0; r < n; ++r)
    if (PlainBeginsWith(rows[r], text)) return r;
  return -1;
}

// Multiple selection: from the last row up, each row takes an unused entry equal to it;
// with none taken, the first row that begins with the text.
std::vector<int> PlainMulti(const std::vector<std::string>& rows, const std::string& text) {
  std::vector<std::string> entries;
  for (const std::string& e : vcl::SplitCommaText(vcl::Trim(text)))
    entries.push_back(win::FoldForMatching(e));
  std::vector<int> chosen;
  for (int r = static_cast<int>(rows.size()) - 1; r >= 0; --r) {
    auto it = std::find(entries.begin(), entries.end(), win::FoldForMatching(rows[r]));
    if (it == entries.end()) continue;
    entries.erase(it);
    chosen.insert(chosen.begin(), r);
  }
  for (int r = 0; chosen.empty() && !text.empty() && r < static_cast<int>(rows.size()); ++r)
    if (PlainBeginsWith(rows[r], text)) chosen.push_back(r);
  return chosen;
}

// Random edits of every kind (the list's own and the bar's Delete, Up and Down) between
// queries; every query's answer, before and after the list has a window, is the one the
// plain walk gives on the rows as they are then. Thousands of rows, so that the rows span
// several of the index's blocks.
TEST_F(ZelvoTest, MatchingRulesAnswerLikePlainWalksAfterRandomEdits) {
  const std::vector<std::string> pool = {
      "", "a", "A", "ab", "AB", "abc", "b", "item 1", "Item 1", "item 10", "ITEM 100",
      "Caf\xC3\xA9", "CAFE\xCC\x81", "cafe", "\xC4\xB1l\xC4\xB1k", "I", "i", "New York",
      "stra\xC3\x9F"
      "e",
      "STRASSE",
      // non-ASCII beginnings, spelled composed and not
      "\xC3\xA9t\xC3\xA9", "\xC3\x89T\xC3\x89 2", "e\xCC\x81t\xC3\xA9 2", "Caf\xC3\xA9 au lait",
      "\xE6\x97\xA5\xE6\x9C\xAC", "\xE6\x97\xA5\xE6\x9C\xAC 1",
      // an upper-case letter and a mark that compose
      // only once folded
      "W\xCC\x8A", "w\xCC\x8A",
      // the iota subscript, precomposed and not
      "\xE1\xBE\xB3", "\xCE\xB1\xCD\x85\xCC\x81", "\xE1\xBE\xB4x",
      // a malformed end: the beginning of "é"
      "caf\xC3"};
  std::mt19937 rng(29);
  auto pick = [&](int n) {
    return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n));
  };
  auto any = [&] { return pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))]; };
  vcl::TStrings* items = combo->GetItems();
  auto rows = [&] {
    std::vector<std::string> out;
    for (int r = 0; r < items->GetCount(); ++r) out.push_back(items->Get(r));
    return out;
  };
  auto refill = [&](int count) {
    items->BeginUpdate();
    items->Clear();
    for (int i = 0; i < count; ++i) items->Add(any());
    items->EndUpdate();
  };
  auto edit = [&] {
    const int n = items->GetCount();
    switch (pick(10)) {
      case 0:
        items->Add(any());
        break;
      case 1:
        items->Insert(pick(n + 1), any());
        break;
      case 2:
        if (n > 0) items->Delete(pick(n));
        break;
      case 3:
        if (n > 1) items->Exchange(pick(n), pick(n));
        break;
      case 4:
        if (n > 1) items->Move(pick(n), pick(n));
        break;  // as a drag moves a row
      case 5:
        if (n > 0) items->Put(pick(n), any());
        break;
      case 6:
        combo->DeleteClick(combo);
        break;  // the selected rows
      case 7:
        combo->UpClick(combo);
        break;
      case 8:
        combo->DownClick(combo);
        break;
      case 9:
        if (pick(20) == 0) {
          refill(pick(3000));
        } else if (pick(20) == 0) {
          vcl::TStringList other;
          for (int i = pick(2500); i > 0; --i) other.Add(any());
          items->Assign(&other);
        }
        break;
    }
  };
  auto text = [&](bool multi) {
    std::string t;
    if (multi && pick(4) != 0) {
      vcl::TStringList entries;
      for (int e = pick(5); e > 0; --e) entries.Add(pick(3) == 0 ? vcl::UpperCase(any()) : any());
      return entries.GetCommaText();
    }
    t = any();
    if (pick(3) == 0)
      t = t.substr(0, static_cast<std::size_t>(pick(static_cast<int>(t.size()) + 1)));
    if (pick(4) == 0) t += pick(2) ? " pie" : "\xCC\x81";
    return t;
  };
  for (bool windowed : {false, true}) {
    for (bool multi : {false, true}) {
      SCOPED_TRACE(std::string(windowed ? "windowed" : "windowless") +
                   (multi ? " multiple" : " single"));
      combo->SetMultiSelect(multi);  // a new list window, made when next needed
      refill(3000);
      if (windowed) {
        Show();
        combo->DropDown();
        combo->CloseUp();
        session.RunUntilIdle();
      }
      ASSERT_EQ(combo->FListBox->HandleAllocated(), windowed);
      for (int q = 0; q < 150; ++q) {
        for (int e = pick(4); e >= 0; --e) edit();
        const std::string t = text(multi);
        combo->SetText(t);
        combo->SyncListFromText();
        const std::vector<std::string> now = rows();
        if (!multi) {
          ASSERT_EQ(combo->GetItemIndex(), PlainSingle(now, t)) << "\"" << t << "\"";
          continue;
        }
        const std::vector<int> expected = PlainMulti(now, t);
        ASSERT_EQ(Selected(), expected) << "\"" << t << "\"";
        // The current row is the first selected one.
        if (windowed && !expected.empty()) {
          ASSERT_EQ(combo->GetItemIndex(), expected.front())
              << "\"" << t << "\" " << expected.size() << " q" << q;
        }
        combo->SyncTextFromList(false);
        vcl::TStringList chosen;
        for (int r : expected) chosen.Add(now[static_cast<std::size_t>(r)]);
        ASSERT_EQ(combo->GetText(), chosen.GetCommaText());
      }
    }
  }
}

TEST_F(ZelvoTest, ClearSelectionInMultipleSelection) {
  SetItems({"a", "b"});
  combo->SetMultiSelect(true);
  combo->SetText("typed");
  combo->ClearSelection();  // nothing selected: the typed text stays
  EXPECT_EQ(combo->GetText(), "typed");
  combo->SetText("a,b");
  combo->SyncListFromText();
  combo->ClearSelection();
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(combo->GetText(), "");
}

TEST_F(ZelvoTest, SwitchingMultiSelectWithThePopupClosed) {
  SetItems({"a", "b"});
  for (TComboBoxStyle style : {vcl::csOwnerDrawFixed, vcl::csOwnerDrawVariable}) {
    combo->SetStyle(style);
    combo->SetMultiSelect(false);
    combo->SetText("a");
    combo->SetMultiSelect(true);
    EXPECT_EQ(combo->GetText(), "a") << style;
    EXPECT_FALSE(combo->GetItemDrag());
    combo->SetMultiSelect(false);
    EXPECT_TRUE(combo->GetItemDrag());
  }
  combo->SetStyle(vcl::csDropDownList);
  combo->SetText("b");
  combo->SetMultiSelect(true);
  EXPECT_EQ(Selected(), std::vector<int>{1});
  EXPECT_EQ(combo->GetText(), "b");
}

// A text whose comma reading opens a quote it never closes matches no item exactly, so
// the row whose item begins with the whole text is selected, with the popup's window or
// without one, on a fresh list and after searches have been made.
TEST_F(ZelvoTest, UnclosedQuoteSelectsTheItemThatBeginsWithTheText) {
  const std::string item =
      "\"\xC3\xA9\xC3\xA9"
      "b";  // a quote, two e-acute, b
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed);
    SetItems({item.c_str()});
    combo->SetStyle(vcl::csOwnerDrawFixed);
    combo->SetMultiSelect(false);
    if (windowed) {
      Show();
      combo->DropDown();
      combo->CloseUp();
      ASSERT_TRUE(combo->FListBox->HandleAllocated());
    }
    combo->SetText("");
    combo->SetText(item);
    combo->SetMultiSelect(true);
    EXPECT_EQ(combo->GetText(), item);
    EXPECT_EQ(Selected(), std::vector<int>{0});
    combo->SetMultiSelect(false);
  }
}

}  // namespace
}  // namespace zelvotest
