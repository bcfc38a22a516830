// The control's construction, its defaults and the shared glyphs; the property writers
// and the rules that keep text and selection in step.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "platform/vcl/Streaming.h"
#include "platform/vcl/Strings.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Unicode.h"
#include "tests/ZelvoFixture.h"

namespace zelvotest {
namespace {

using namespace zelvo;
using vcl::TComboBoxStyle;

// ---------------------------------------------------------------------------
// Construction

TEST_F(ZelvoTest, FreshControlHasTheDocumentedDefaults) {
  auto* fresh = new TZelvo(form);
  EXPECT_EQ(fresh->GetStyle(), vcl::csDropDown);
  EXPECT_EQ(fresh->GetText(), "");
  EXPECT_EQ(fresh->GetItems()->GetCount(), 0);
  EXPECT_EQ(fresh->GetItemIndex(), -1);
  EXPECT_FALSE(fresh->GetDroppedDown());
  EXPECT_FALSE(fresh->GetMultiSelect());
  EXPECT_EQ(fresh->GetItemHeight(), 13);
  EXPECT_EQ(fresh->GetDropDownCount(), 7);
  EXPECT_EQ(fresh->GetPopupListWidth(), 0);
  EXPECT_EQ(fresh->GetButtons(), kAllZLVButtons);
  EXPECT_EQ(fresh->GetButtonHint(), "Edit,New,Delete,Up,Down,Pin");
  EXPECT_FALSE(fresh->GetShowHint());
  EXPECT_FALSE(fresh->GetPinDown());
  EXPECT_TRUE(fresh->GetItemDrag());
  EXPECT_TRUE(fresh->GetAutoScroll());
  EXPECT_EQ(fresh->GetWidth(), 145);
  EXPECT_EQ(fresh->GetHeight(), 21);
  EXPECT_EQ(fresh->GetBorderStyle(), vcl::bsNone);
  EXPECT_EQ(fresh->FVisibleRows, -1);
  EXPECT_EQ(fresh->FActiveEditor, nullptr);
  EXPECT_FALSE(fresh->FEditing);
  EXPECT_FALSE(fresh->FScrollTimer->GetEnabled());
  EXPECT_EQ(fresh->FScrollTimer->GetInterval(), 500u);
  EXPECT_FALSE(fresh->FPopup->GetVisible());
  EXPECT_EQ(fresh->FPopup->GetBorderStyle(), vcl::bsNone);
  EXPECT_TRUE(fresh->FPopup->GetKeyPreview());
  EXPECT_EQ(fresh->FListBox->GetParent(), fresh->FPopup);
  EXPECT_EQ(fresh->FButtonPanel->GetHeight(), 14);
  EXPECT_EQ(fresh->FInplaceEdit->GetParent(), fresh->FListBox);
  EXPECT_FALSE(fresh->FInplaceEdit->GetVisible());
  // OnMeasureItem is attached from the start, although a standard list never calls it.
  EXPECT_TRUE(static_cast<bool>(fresh->FListBox->OnMeasureItem));
}

TEST_F(ZelvoTest, CommandButtonsAreBuiltAsDocumented) {
  for (int b = 0; b < kZLVButtonCount; ++b) {
    vcl::TSpeedButton* button = combo->FItemButtons[b];
    SCOPED_TRACE(b);
    EXPECT_EQ(button->GetTag(), 1);
    EXPECT_EQ(button->GetWidth(), 15);
    EXPECT_EQ(button->GetHeight(), 13);
    EXPECT_TRUE(button->GetFlat());
    EXPECT_TRUE(button->GetAllowAllUp());
    EXPECT_FALSE(button->GetShowHint());
    EXPECT_EQ(button->GetParent(), combo->FButtonPanel);
    EXPECT_EQ(button->GetNumGlyphs(), b == zlvbPin ? 4 : 1);
    EXPECT_EQ(button->GetGroupIndex(), b == zlvbPin ? 1000 : 0);
  }
  EXPECT_EQ(combo->FItemButtons[zlvbPin]->GetGlyph()->GetWidth(), 52);
  EXPECT_EQ(combo->FItemButtons[zlvbEdit]->GetGlyph()->GetWidth(), 13);
  EXPECT_EQ(combo->FItemButtons[zlvbEdit]->GetGlyph()->GetHeight(), 11);
}

TEST_F(ZelvoTest, ButtonsKeepTheirGlyphCopiesWhenAnotherControlGoes) {
  auto* other = new TZelvo(form);
  const auto before = combo->FItemButtons[zlvbDelete]->GetGlyph()->GetPixels();
  delete other;
  ASSERT_NE(ZelvoGlyph(zlvgDelete), nullptr);
  EXPECT_EQ(combo->FItemButtons[zlvbDelete]->GetGlyph()->GetPixels(), before);
  EXPECT_EQ(ZelvoGlyph(zlvgDelete)->GetPixels(), before);
  // A copy, not the shared picture.
  EXPECT_NE(combo->FItemButtons[zlvbDelete]->GetGlyph(), ZelvoGlyph(zlvgDelete));
}

TEST(ZelvoUnit, StartupIsCountedAndShutdownFreesTheSharedGlyphs) {
  ZelvoUnitStartup();  // the first one loads (or the process already did)
  ZelvoUnitStartup();
  for (int g = 0; g < kZLVGlyphCount; ++g) {
    vcl::TBitmap* glyph = ZelvoGlyph(static_cast<TZLVGlyph>(g));
    ASSERT_NE(glyph, nullptr) << ZelvoGlyphResource(static_cast<TZLVGlyph>(g));
    EXPECT_EQ(glyph->GetHeight(), 11);
    // The background is cyan and the bottom-left pixel is the transparent colour.
    EXPECT_EQ(glyph->GetPixel(0, 10), glyph->GetTransparentColor());
  }
  ZelvoUnitShutdown();
  EXPECT_NE(ZelvoGlyph(zlvgEdit), nullptr);  // still one start-up to balance
  ZelvoUnitShutdown();
  // Balanced now unless the process started the unit itself earlier.
}

TEST_F(ZelvoTest, CanvasOutsideListDrawingFollowsFontAndColour) {
  Show();
  combo->SetColor(vcl::clYellow);
  combo->GetFont()->SetColor(vcl::clRed);
  vcl::TCanvas* canvas = combo->GetCanvas();
  EXPECT_EQ(canvas, combo->GetCanvas());
  EXPECT_EQ(canvas, combo->FCanvas);
  EXPECT_EQ(canvas->GetBrush()->GetColor(), vcl::clYellow);
  EXPECT_EQ(canvas->GetFont()->GetColor(), vcl::clRed);
}

TEST_F(ZelvoTest, AnEditorOfTheApplicationOutlivesTheControlAndIsForgottenWhenFreed) {
  auto* editor = new TZLVInplaceEdit(form);
  combo->FActiveEditor = editor;
  combo->FEditing = true;
  delete editor;
  EXPECT_EQ(combo->FActiveEditor, nullptr);
  EXPECT_FALSE(combo->FEditing);

  auto* kept = new TZLVInplaceEdit(form);
  combo->FActiveEditor = kept;
  delete combo;
  combo = nullptr;
  EXPECT_EQ(kept->GetOwner(), form);  // still alive, still the form's
}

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

// ---------------------------------------------------------------------------
// Style, heights, buttons, hints

TEST_F(ZelvoTest, StyleAndItemHeightRules) {
  combo->SetStyle(vcl::csSimple);
  EXPECT_EQ(combo->GetStyle(), vcl::csDropDown);
  const int standard = combo->GetItemHeight();
  combo->SetItemHeight(30);  // ignored outside the owner-draw styles
  EXPECT_EQ(combo->GetItemHeight(), standard);
  combo->SetStyle(vcl::csOwnerDrawVariable);
  EXPECT_TRUE(static_cast<bool>(combo->FListBox->OnMeasureItem));
  combo->SetStyle(vcl::csOwnerDrawFixed);
  EXPECT_FALSE(static_cast<bool>(combo->FListBox->OnMeasureItem));
  combo->SetItemHeight(17);
  EXPECT_EQ(combo->GetItemHeight(), 17);
  EXPECT_EQ(combo->GetMinHeight(), 21);
  EXPECT_EQ(combo->GetHeight(), 21);
  combo->SetItemHeight(30);
  EXPECT_EQ(combo->GetHeight(), 34);  // raised to the minimum
  combo->SetItemHeight(17);
  EXPECT_EQ(combo->GetHeight(), 34);  // never lowered at run time
}

TEST_F(ZelvoTest, MinimumHeightFollowsTheFont) {
  combo->GetFont()->SetName("MS Sans Serif");
  combo->GetFont()->SetHeight(-11);
  EXPECT_EQ(combo->GetMinHeight(), 21);
  // The extra pixel comes with fonts below 10 points.
  combo->GetFont()->SetSize(9);
  const int nine = combo->GetMinHeight();
  combo->GetFont()->SetSize(10);
  const int ten = combo->GetMinHeight();
  win::HDC dc = win::GetDC(nullptr);
  auto height = [&](int size) {
    vcl::TFont f;
    f.Assign(combo->GetFont());
    f.SetSize(size);
    win::HGDIOBJ old = win::SelectObject(dc, f.GetHandle());
    win::TEXTMETRIC tm{};
    win::GetTextMetrics(dc, &tm);
    win::SelectObject(dc, old);
    return static_cast<int>(tm.tmHeight);
  };
  const int t9 = height(9);
  const int t10 = height(10);
  win::ReleaseDC(nullptr, dc);
  EXPECT_EQ(nine, 4 + std::min(16, t9) / 4 + t9 + 1);
  EXPECT_EQ(ten, 4 + std::min(16, t10) / 4 + t10);
}

TEST_F(ZelvoTest, ButtonsSetTheTags) {
  combo->SetButtons(TZLVButtons{zlvbUp, zlvbDown, zlvbPin});
  for (int b = 0; b < kZLVButtonCount; ++b)
    EXPECT_EQ(combo->FItemButtons[b]->GetTag(), b >= zlvbUp ? 1 : 0) << b;
}

TEST_F(ZelvoTest, ButtonHintIsCommaTextOfSixHints) {
  struct Case {
    const char* value;
    std::vector<const char*> hints;
    const char* readBack;
  };
  const Case cases[] = {
      {"A,B", {"A", "B", "", "", "", ""}, "A,B,,,,"},
      {"", {"", "", "", "", "", ""}, ",,,,,"},
      {"Move up,Down", {"Move", "up", "Down", "", "", ""}, "Move,up,Down,,,"},
      {"1,2,3,4,5,6,7,8", {"1", "2", "3", "4", "5", "6"}, "1,2,3,4,5,6"},
      {"\"Move up\",x", {"Move up", "x", "", "", "", ""}, "\"Move up\",x,,,,"},
  };
  for (const Case& c : cases) {
    combo->SetButtonHint(c.value);
    for (int b = 0; b < kZLVButtonCount; ++b)
      EXPECT_EQ(combo->FItemButtons[b]->GetHint(), c.hints[b]) << c.value << " " << b;
    EXPECT_EQ(combo->GetButtonHint(), c.readBack);
  }
}

TEST_F(ZelvoTest, ShowHintReachesTheButtonsOnlyOnAChange) {
  combo->SetShowHint(true);
  EXPECT_FALSE(combo->GetParentShowHint());
  for (vcl::TSpeedButton* b : combo->FItemButtons) EXPECT_TRUE(b->GetShowHint());
  combo->FItemButtons[zlvbEdit]->SetShowHint(false);
  combo->SetShowHint(true);  // unchanged: the buttons are not touched
  EXPECT_FALSE(combo->FItemButtons[zlvbEdit]->GetShowHint());
}

TEST_F(ZelvoTest, BiDiModeReachesTheList) {
  combo->SetBiDiMode(vcl::bdRightToLeft);
  EXPECT_EQ(combo->FListBox->GetBiDiMode(), vcl::bdRightToLeft);
}

// ---------------------------------------------------------------------------
// Loading from a form description

TEST_F(ZelvoTest, PropertiesApplyInTheirPublishedOrder) {
  const char* text =
      "object Form1: TForm\n"
      "  object Z: TZelvo\n"
      "    Style = csDropDownList\n"
      "    Items.Strings = (\n"
      "      'one'\n"
      "      'two')\n"
      "    ItemDrag = True\n"
      "    ItemHeight = 40\n"
      "    MultiSelect = True\n"
      "    Buttons = [zlvbUp, zlvbPin]\n"
      "    ButtonHint = 'a,b'\n"
      "    Text = 'two'\n"
      "  end\n"
      "end\n";
  auto* root = new vcl::TForm(nullptr);
  vcl::ReadComponentText(text, root);
  auto* z = dynamic_cast<TZelvo*>(root->FindComponent("Z"));
  ASSERT_NE(z, nullptr);
  EXPECT_EQ(z->GetStyle(), vcl::csDropDownList);
  EXPECT_FALSE(z->GetItemDrag());  // MultiSelect comes after ItemDrag
  EXPECT_TRUE(z->GetMultiSelect());
  EXPECT_EQ(z->GetItemHeight(), 13);  // ignored: not an owner-draw style
  EXPECT_EQ(z->GetButtons(), (TZLVButtons{zlvbUp, zlvbPin}));
  EXPECT_EQ(z->GetText(), "two");  // Text after Items: it selects row 1
  EXPECT_TRUE(z->FListBox->GetSelected(1));

  // Written back and read again, the stored properties come back.
  const std::string written = vcl::WriteComponentText(root);
  auto* again = new vcl::TForm(nullptr);
  vcl::ReadComponentText(written, again);
  auto* z2 = dynamic_cast<TZelvo*>(again->FindComponent("Z"));
  ASSERT_NE(z2, nullptr) << written;
  EXPECT_EQ(z2->GetButtons(), z->GetButtons());
  EXPECT_EQ(z2->GetButtonHint(), z->GetButtonHint());
  EXPECT_EQ(z2->GetText(), "two");
  EXPECT_EQ(z2->GetItems()->GetCount(), 2);
  EXPECT_EQ(vcl::WriteComponentText(again), written);
  delete again;
  delete root;
}

}  // namespace
}  // namespace zelvotest

namespace zelvotest {
namespace {

// Texts from anywhere are matched by the rules and never break the control.
TEST_F(ZelvoTest, HostileTextsAreMatchedWithoutHarm) {
  SetItems({"a", "b\xff", std::string("c\0d", 3).c_str()});
  std::string huge(1 << 20, 'x');
  huge[10] = '\0';
  huge[20] = '"';
  huge[30] = ',';
  const std::string texts[] = {huge, std::string("\0\0,\"", 4), "\xc3\x28,\xff\xfe", "\"\"\"",
                               std::string(5000, ',')};
  for (bool multi : {false, true}) {
    combo->SetMultiSelect(multi);
    for (vcl::TComboBoxStyle style : {vcl::csDropDown, vcl::csDropDownList}) {
      combo->SetStyle(style);
      for (const std::string& text : texts) {
        combo->SetText(text);
        combo->SyncListFromText();
        combo->SyncTextFromList(false);
        EXPECT_LE(combo->GetItemIndex(), 2);
      }
    }
  }
  // Invalid UTF-8 that names an item still selects it.
  combo->SetMultiSelect(true);
  combo->SetText("b\xff");
  combo->SyncListFromText();
  EXPECT_EQ(Selected(), std::vector<int>{1});
}

TEST_F(ZelvoTest, OutOfRangeSettingsNeverGiveNegativeSizes) {
  SetItems({"a", "b"});
  combo->SetDropDownCount(-5);
  combo->SetPopupListWidth(-40);
  combo->SetButtons(TZLVButtons{});
  Show();
  combo->DropDown();
  session.RunUntilIdle();
  EXPECT_GE(combo->FPopup->GetWidth(), 0);
  EXPECT_GE(combo->FListBox->GetWidth(), 0);
  EXPECT_EQ(combo->FVisibleRows, 1);
  combo->CloseUp();
}

}  // namespace
}  // namespace zelvotest
