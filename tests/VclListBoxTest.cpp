// TListBox on the "LISTBOX" window: Items backed by the window, selection, hit testing,
// owner drawing, row heights and the mouse events' order.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBox.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"

using namespace vcl;
using win::HWND;
using win::LPARAM;
using win::SendMessage;
using win::WPARAM;

namespace {

class VclListBoxTest : public ::testing::Test {
 protected:
  VclListBoxTest() {
    form = new TForm(nullptr);
    form->SetBounds(100, 100, 320, 240);
    list = new TListBox(form);
    list->SetParent(form);
    list->SetBounds(10, 10, 150, 120);
  }
  ~VclListBoxTest() override { delete form; }

  void ShowForm() {
    form->Show();
    session.RunUntilIdle();
  }
  // The window's own rows, read past the Items object.
  std::vector<std::string> WindowRows() {
    std::vector<std::string> rows;
    const auto n = static_cast<int>(SendMessage(list->GetHandle(), win::LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      std::string s;
      SendMessage(list->GetHandle(), win::LB_GETTEXT, i, reinterpret_cast<LPARAM>(&s));
      rows.push_back(s);
    }
    return rows;
  }
  TObject* WindowData(int i) {
    return reinterpret_cast<TObject*>(SendMessage(list->GetHandle(), win::LB_GETITEMDATA, i, 0));
  }
  win::POINT ScreenOf(int x, int y) { return list->ClientToScreen(TPoint{x, y}); }

  win::HeadlessSession session;
  TForm* form;
  TListBox* list;
  TObject a, b, c;
};

using Rows = std::vector<std::string>;

TEST_F(VclListBoxTest, ItemsKeptWithoutAWindowAndActOnTheWindowsRowsOnceItExists) {
  TStrings* items = list->GetItems();
  items->AddObject("one", &a);
  items->AddObject("two", &b);
  items->Insert(0, "zero");
  ASSERT_FALSE(list->HandleAllocated());
  EXPECT_EQ(items->GetCount(), 3);

  ShowForm();
  ASSERT_TRUE(list->HandleAllocated());
  EXPECT_EQ(WindowRows(), (Rows{"zero", "one", "two"}));
  EXPECT_EQ(WindowData(1), &a);
  EXPECT_EQ(WindowData(2), &b);

  // Every change goes straight to the window, objects travelling with their rows.
  items->AddObject("three", &c);
  items->Move(3, 0);
  EXPECT_EQ(WindowRows(), (Rows{"three", "zero", "one", "two"}));
  EXPECT_EQ(WindowData(0), &c);
  items->Exchange(1, 3);
  EXPECT_EQ(WindowRows(), (Rows{"three", "two", "one", "zero"}));
  EXPECT_EQ(WindowData(1), &b);
  EXPECT_EQ(WindowData(3), nullptr);
  items->Delete(0);
  items->SetStrings(0, "TWO");
  items->SetObjects(2, &a);
  EXPECT_EQ(WindowRows(), (Rows{"TWO", "one", "zero"}));
  EXPECT_EQ(items->GetObjects(0), &b);
  EXPECT_EQ(WindowData(2), &a);
  EXPECT_EQ(items->IndexOf("ZERO"), 2);
  EXPECT_THROW(items->Get(3), EStringListError);

  // A new window (a style change recreates it) gets the rows, objects and selection back.
  list->SetItemIndex(1);
  list->SetStyle(lbOwnerDrawFixed);
  session.RunUntilIdle();
  EXPECT_EQ(WindowRows(), (Rows{"TWO", "one", "zero"}));
  EXPECT_EQ(WindowData(0), &b);
  EXPECT_EQ(list->GetItemIndex(), 1);

  TStringList other;
  other.Add("x");
  list->SetItems(&other);
  EXPECT_EQ(WindowRows(), (Rows{"x"}));
  list->Clear();
  EXPECT_EQ(items->GetCount(), 0);
}

// The window works on the items' own rows: making it and destroying it copies none, and
// a row its window takes is an item.
TEST_F(VclListBoxTest, TheWindowWorksOnTheItemsOwnRows) {
  TListBoxStrings* items = list->GetItems();
  items->AddObject("pear", &a);
  items->Add("apple");
  const std::string* pear = &items->GetModel().Item(0).text;
  ShowForm();
  EXPECT_EQ(WindowRows(), (Rows{"pear", "apple"}));
  EXPECT_EQ(WindowData(0), &a);
  EXPECT_EQ(&items->GetModel().Item(0).text, pear);
  SendMessage(list->GetHandle(), win::LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("fig"));
  list->DestroyHandle();
  EXPECT_EQ(&items->GetModel().Item(0).text, pear);
  EXPECT_EQ(items->ToVector(), (Rows{"pear", "apple", "fig"}));
  EXPECT_EQ(items->GetObject(0), &a);
}

TEST_F(VclListBoxTest, SortedListsPlaceAddedRowsBeforeAndAfterTheWindow) {
  list->SetSorted(true);
  list->GetItems()->Add("pear");
  list->GetItems()->Add("apple");
  EXPECT_EQ(list->GetItems()->ToVector(), (Rows{"apple", "pear"}));
  ShowForm();
  EXPECT_EQ(list->GetItems()->Add("fig"), 1);
  EXPECT_EQ(WindowRows(), (Rows{"apple", "fig", "pear"}));
}

// A sorted list has one order, with or without its window: inserted and replaced rows go
// to their places by text, and rows are not moved by hand.
TEST_F(VclListBoxTest, ASortedListKeepsOneOrderWithAndWithoutTheWindow) {
  for (bool windowed : {false, true}) {
    SCOPED_TRACE(windowed);
    list->SetSorted(true);
    TListBoxStrings* items = list->GetItems();
    items->SetCommaText("d,b");
    if (windowed) ShowForm();
    ASSERT_EQ(list->HandleAllocated(), windowed);
    items->Insert(0, "e");
    EXPECT_EQ(items->ToVector(), (Rows{"b", "d", "e"}));
    items->PutObject(0, &a);
    items->Put(0, "f");  // keeps its object
    EXPECT_EQ(items->ToVector(), (Rows{"d", "e", "f"}));
    EXPECT_EQ(items->GetObject(2), &a);
    items->Move(0, 2);
    items->Exchange(0, 1);
    EXPECT_EQ(items->ToVector(), (Rows{"d", "e", "f"}));
    if (windowed) EXPECT_EQ(WindowRows(), (Rows{"d", "e", "f"}));
    list->SetSorted(false);
    items->Clear();
  }
}

// A replaced row keeps its place, or in a sorted list is placed anew; the current row
// (the caret row of a multiple selection) stays on its text, whether it is the replaced
// row or one that the move shifted.
TEST_F(VclListBoxTest, ReplacingARowKeepsTheCurrentRowOnItsText) {
  struct Case {
    bool sorted;
    const char* current;  // the text of the current row before the replacement
    int replaced;
    const char* text;
    const char* after;  // the text of the current row after it
  } cases[] = {
      {.sorted = true, .current = "a", .replaced = 0, .text = "z", .after = "z"},
      {.sorted = true, .current = "c", .replaced = 0, .text = "z", .after = "c"},
      {.sorted = true, .current = "a", .replaced = 2, .text = "0", .after = "a"},
      {.sorted = true, .current = "d", .replaced = 3, .text = "b2", .after = "b2"},
      {.sorted = false, .current = "b", .replaced = 1, .text = "x", .after = "x"},
      {.sorted = false, .current = "c", .replaced = 1, .text = "x", .after = "c"},
  };
  for (bool windowed : {false, true}) {
    for (bool multi : {false, true}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(std::string(multi ? "multiple, " : "") + (windowed ? "windowed, " : "") +
                     (c.sorted ? "sorted, " : "") + c.current + " with " + c.text);
        list->SetMultiSelect(multi);
        list->SetSorted(c.sorted);
        TListBoxStrings* items = list->GetItems();
        items->SetCommaText("a,b,c,d");
        if (windowed) ShowForm();
        ASSERT_EQ(list->HandleAllocated(), windowed);
        list->SetItemIndex(items->IndexOf(c.current));
        items->Put(c.replaced, c.text);
        ASSERT_GE(list->GetItemIndex(), 0);
        EXPECT_EQ(items->Get(list->GetItemIndex()), c.after);
        items->Clear();
      }
    }
  }
}

// The searches by matching key answer as walks over the rows do, with or without the
// window: on rows walked, then indexed, after every kind of edit, sorting included.
TEST_F(VclListBoxTest, SearchesByKeyAnswerLikeWalksWithAndWithoutTheWindow) {
  const std::vector<std::string> pool = {"",        "a",      "A",        "ab",      "AB\xC3\x89",
                                         "b",       "item 1", "ITEM 1",   "item 10", "Caf\xC3\xA9",
                                         "CAFE\xCC\x81", "cafe", "stra\xC3\x9F" "e", "STRASSE"};
  std::mt19937 rng(7);
  auto pick = [&](int n) { return n <= 0 ? 0 : static_cast<int>(rng() % static_cast<unsigned>(n)); };
  // A quarter of the rows are names of their own, so that the first block of rows does not
  // hold every answer.
  int named = 0;
  auto any = [&] {
    if (pick(4) == 0) return "row " + std::to_string(named++);
    return pool[static_cast<std::size_t>(pick(static_cast<int>(pool.size())))];
  };
  TListBoxStrings* items = list->GetItems();
  auto key = [](const std::string& s) { return win::FoldForMatching(s); };
  auto odd = [](int r) { return r % 2 == 1; };
  auto check = [&](const std::string& text) {
    const std::vector<std::string> rows = items->ToVector();
    const int n = static_cast<int>(rows.size());
    const std::string k = key(text);
    int equal = -1, equalOdd = -1, begins = -1, beginsOdd = -1;
    std::vector<int> last;
    for (int r = n - 1; r >= 0; --r) {
      const std::string rk = key(rows[static_cast<std::size_t>(r)]);
      if (rk == k) {
        equal = r;
        if (odd(r)) equalOdd = r;
        if (last.size() < 3) last.push_back(r);
      }
      if (rk.compare(0, k.size(), k) == 0) {
        begins = r;
        if (odd(r)) beginsOdd = r;
      }
    }
    auto all = [](int) { return true; };
    EXPECT_EQ(items->FindMatch(text, true, all), equal) << text;
    EXPECT_EQ(items->FindMatch(text, true, odd), equalOdd) << text;
    EXPECT_EQ(items->FindMatch(text, false, all), begins) << text;
    EXPECT_EQ(items->FindMatch(text, false, odd), beginsOdd) << text;
    EXPECT_EQ(items->LastMatches(text, 3), last) << text;
    // Many texts at once: each one's rows, as it gives them alone.
    const std::string& other = pool[text.size() % pool.size()];
    std::vector<int> each = items->LastMatchesOfEach({{text, 3}, {other, 1}, {"none", 2}, {text, 0}});
    std::vector<int> alone = last;
    for (int r : items->LastMatches(other, 1)) alone.push_back(r);
    std::sort(each.begin(), each.end());
    std::sort(alone.begin(), alone.end());
    EXPECT_EQ(each, alone) << text << " and " << other;
    if (!list->GetSorted()) EXPECT_EQ(items->IndexOf(text), equal) << text;
  };
  // A block of keys that all begin with the text and come after it, below one whose keys
  // all come before it.
  for (int i = 0; i < 2048; ++i) items->Add(i < 1024 ? "b" : "c" + std::to_string(i));
  check("c");
  items->Clear();
  // Rows appended after a search fill the last block, which was not full, and start new
  // ones.
  for (int i = 0; i < 1500; ++i) items->Add(any());
  check("a");
  for (int i = 0; i < 1000; ++i) items->Add("tail " + std::to_string(i));
  for (int i = 0; i < 1000; i += 37) check("tail " + std::to_string(i));
  for (int q = 0; q < 120; ++q) {
    switch (pick(9)) {
      case 0:  // across the end of a block of the index
        for (int i = pick(1500); i > 0; --i) items->Add(any());
        break;
      case 1:
        items->Insert(pick(items->GetCount() + 1), any());
        break;
      case 2:
        if (items->GetCount() > 0) items->Delete(pick(items->GetCount()));
        break;
      case 3:
        if (items->GetCount() > 0) items->Put(pick(items->GetCount()), any());
        break;
      case 4:
        if (items->GetCount() > 1) items->Move(pick(items->GetCount()), pick(items->GetCount()));
        break;
      case 5:
        if (items->GetCount() > 1)
          items->Exchange(pick(items->GetCount()), pick(items->GetCount()));
        break;
      case 6:
        if (pick(8) == 0) list->SetSorted(!list->GetSorted());
        break;
      default:
        break;
    }
    ASSERT_FALSE(list->HandleAllocated());
    const int n = items->GetCount();
    const std::string text = pick(2) == 0 && n > 0 ? items->Get(pick(n)) : any();
    check(text);
    check(text.substr(0, static_cast<std::size_t>(pick(static_cast<int>(text.size()) + 1))));
  }
  // The window's index answers the same; and the rows kept again when the window goes.
  for (bool windowed : {true, false}) {
    if (windowed)
      ShowForm();
    else
      list->DestroyHandle();
    ASSERT_EQ(list->HandleAllocated(), windowed);
    for (const std::string& text : pool) check(text);
  }
}

// Without a window the selection is kept apart from the rows, so rows removed since
// leave no selected rows behind.
TEST_F(VclListBoxTest, SelectedRowsWithAndWithoutTheWindow) {
  list->SetMultiSelect(true);
  for (const char* s : {"a", "b", "c", "d"}) list->GetItems()->Add(s);
  list->SetSelected(3, true);
  list->SetSelected(1, true);
  EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{1, 3}));
  list->GetItems()->Delete(3);
  EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{1}));
  // Several rows at once; a row outside the list fails before any row changes.
  EXPECT_THROW(list->SelectRows({0, 3}, true), EListError);
  EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{1}));
  ShowForm();
  EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{1}));
  list->SelectRows({2, 0}, true);
  EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(list->GetItemIndex(), 0);  // the caret is on the last row selected
  EXPECT_THROW(list->SelectRows({1, 3}, false), EListError);
  EXPECT_THROW(list->SetSelected(3, true), EListError);
  EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{0, 1, 2}));
  list->SelectRows({0, 2}, false);
  EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{1}));
  list->SetMultiSelect(false);
  list->SetItemIndex(2);
  EXPECT_EQ(list->GetSelectedRows(), (std::vector<int>{2}));
}

// Without a window the selection is the rows' own: it follows rows inserted and
// deleted before it, goes with the rows cleared, and is the window's once it exists
// and again after it is gone.
TEST_F(VclListBoxTest, TheSelectionFollowsItsRowsWithoutAWindow) {
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multiple" : "single");
    list->SetMultiSelect(multi);
    TStrings* items = list->GetItems();
    items->SetCommaText("a,b,c,d,e");
    if (multi) {
      list->SetSelected(1, true);
      list->SetSelected(3, true);
    } else {
      list->SetItemIndex(3);
    }
    const std::vector<int> before = multi ? std::vector<int>{1, 3} : std::vector<int>{3};
    ASSERT_EQ(list->GetSelectedRows(), before);
    items->Insert(0, "new");
    EXPECT_EQ(list->GetSelectedRows(), multi ? (std::vector<int>{2, 4}) : std::vector<int>{4});
    EXPECT_EQ(items->Get(list->GetSelectedRows().back()), "d");
    items->Delete(0);
    items->Delete(2);  // "c", between the selected rows
    EXPECT_EQ(list->GetSelectedRows(), multi ? (std::vector<int>{1, 2}) : std::vector<int>{2});
    EXPECT_EQ(items->Get(list->GetSelectedRows().back()), "d");
    ShowForm();
    EXPECT_EQ(list->GetSelectedRows(), multi ? (std::vector<int>{1, 2}) : std::vector<int>{2});
    form->Hide();
    list->DestroyHandle();
    ASSERT_FALSE(list->HandleAllocated());
    EXPECT_EQ(list->GetSelectedRows(), multi ? (std::vector<int>{1, 2}) : std::vector<int>{2});
    items->Clear();
    EXPECT_EQ(list->GetSelCount(), 0);
    items->SetCommaText("a,b,c,d,e");
    EXPECT_EQ(list->GetSelCount(), 0);
    EXPECT_FALSE(list->GetSelected(2));
  }
}

TEST_F(VclListBoxTest, SingleSelection) {
  list->GetItems()->SetCommaText("a,b,c,d");
  list->SetItemIndex(2);  // remembered until there is a window
  EXPECT_EQ(list->GetItemIndex(), 2);
  ShowForm();
  EXPECT_EQ(list->GetItemIndex(), 2);
  EXPECT_TRUE(list->GetSelected(2));
  EXPECT_EQ(list->GetSelCount(), 1);
  list->SetSelected(0, true);
  EXPECT_EQ(list->GetItemIndex(), 0);
  EXPECT_FALSE(list->GetSelected(2));
  list->SetSelected(0, false);
  EXPECT_EQ(list->GetItemIndex(), -1);
  EXPECT_EQ(list->GetSelCount(), 0);
  EXPECT_THROW(list->GetSelected(4), EListError);
}

TEST_F(VclListBoxTest, MultiSelectionKeepsTheCaretAsItemIndex) {
  struct Case {
    bool extended;
    win::DWORD style;
  };
  for (const Case& k : {Case{true, win::LBS_EXTENDEDSEL}, Case{false, win::LBS_MULTIPLESEL}}) {
    SCOPED_TRACE(k.extended);
    list->SetMultiSelect(true);
    list->SetExtendedSelect(k.extended);
    list->GetItems()->SetCommaText("a,b,c,d");
    ShowForm();
    const auto style =
        static_cast<win::DWORD>(win::GetWindowLongPtr(list->GetHandle(), win::GWL_STYLE));
    EXPECT_EQ(style & (win::LBS_EXTENDEDSEL | win::LBS_MULTIPLESEL), k.style);
    EXPECT_TRUE(style & win::LBS_NOINTEGRALHEIGHT);
    list->SetSelected(1, true);
    list->SetSelected(3, true);
    EXPECT_EQ(list->GetSelCount(), 2);
    list->SetItemIndex(2);
    EXPECT_EQ(list->GetItemIndex(), 2);
    EXPECT_FALSE(list->GetSelected(2));  // the caret, not a selection
    // The selection survives a new window.
    list->SetSorted(true);
    EXPECT_TRUE(list->GetSelected(1));
    EXPECT_TRUE(list->GetSelected(3));
    EXPECT_EQ(list->GetSelCount(), 2);
    list->SetSorted(false);
    list->SetMultiSelect(false);
    list->Clear();
  }
}

TEST_F(VclListBoxTest, ItemAtPos) {
  list->GetItems()->SetCommaText("a,b,c");
  ShowForm();
  const int h = list->GetItemHeight();
  const TRect client = list->GetClientRect();
  struct Case {
    TPoint pos;
    bool existing;
    int expected;
  };
  const Case cases[] = {
      {{5, 0}, true, 0},
      {{5, h + 1}, true, 1},
      {{5, 3 * h - 1}, false, 2},
      {{5, 3 * h + 2}, true, -1},  // below the last row
      {{5, 3 * h + 2}, false, 3},  // ... is the place after it
      {{client.right + 5, 2}, true, -1},
      {{5, -3}, true, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.pos.x << "," << k.pos.y << " " << k.existing);
    EXPECT_EQ(list->ItemAtPos(k.pos, k.existing), k.expected);
  }
}

TEST_F(VclListBoxTest, VariableRowsAreMeasuredAndItemRectFollowsThem) {
  list->SetStyle(lbOwnerDrawVariable);
  std::vector<int> measured;
  list->OnMeasureItem = [&](TWinControl* control, int index, int& height) {
    EXPECT_EQ(control, list);
    EXPECT_EQ(height, 16);  // starts at ItemHeight
    measured.push_back(index);
    height = 10 + 5 * index;
  };
  list->GetItems()->SetCommaText("a,b,c");
  ShowForm();
  EXPECT_EQ(measured, (std::vector<int>{0, 1, 2}));
  const int tops[] = {0, 10, 25, 45};
  for (int i = 0; i < 3; ++i) {
    const TRect r = list->ItemRect(i);
    EXPECT_EQ(r.top, tops[i]) << i;
    EXPECT_EQ(r.bottom, tops[i + 1]) << i;
  }
  EXPECT_EQ(list->ItemAtPos(TPoint{5, 26}, true), 2);
  // A new ItemHeight measures every row again.
  measured.clear();
  list->OnMeasureItem = [&](TWinControl*, int index, int& height) {
    measured.push_back(index);
    height += index;
  };
  list->SetItemHeight(20);
  session.RunUntilIdle();
  EXPECT_EQ(measured.size(), 3u);
  EXPECT_EQ(list->ItemRect(2).top, 20 + 21);
}

TEST_F(VclListBoxTest, ItemHeightRules) {
  EXPECT_EQ(list->GetItemHeight(), 16);
  list->SetItemHeight(0);  // ignored
  EXPECT_EQ(list->GetItemHeight(), 16);
  list->SetItemHeight(23);
  EXPECT_EQ(list->GetItemHeight(), 23);
  ShowForm();
  // A standard list answers with its real row height, taken from the font.
  const auto real = static_cast<int>(SendMessage(list->GetHandle(), win::LB_GETITEMHEIGHT, 0, 0));
  EXPECT_EQ(list->GetItemHeight(), real);
  EXPECT_NE(real, 23);
  list->SetStyle(lbOwnerDrawFixed);
  session.RunUntilIdle();
  EXPECT_EQ(list->GetItemHeight(), 23);
  EXPECT_EQ(SendMessage(list->GetHandle(), win::LB_GETITEMHEIGHT, 0, 0), 23);
  list->SetItemHeight(-4);
  EXPECT_EQ(list->GetItemHeight(), 23);
}

TEST_F(VclListBoxTest, OwnerDrawCanvasIsSetUpForTheRow) {
  list->SetStyle(lbOwnerDrawFixed);
  list->SetItemHeight(18);
  list->GetFont()->SetSize(12);
  list->GetItems()->SetCommaText("a,b,c");
  list->SetItemIndex(1);
  struct Seen {
    int index;
    TColor brush;
    TColor font;
    int size;
    bool selected;
  };
  std::vector<Seen> seen;
  list->OnDrawItem = [&](TWinControl* control, int index, TRect rect, TOwnerDrawState state) {
    EXPECT_EQ(control, list);
    TCanvas* canvas = list->GetCanvas();
    EXPECT_TRUE(canvas->HandleAllocated());
    seen.push_back({index, canvas->GetBrush()->GetColor(), canvas->GetFont()->GetColor(),
                    canvas->GetFont()->GetSize(), state.Contains(odSelected)});
    canvas->FillRect(rect);
  };
  ShowForm();
  ASSERT_FALSE(seen.empty());
  bool sawSelected = false, sawPlain = false;
  for (const Seen& s : seen) {
    EXPECT_EQ(s.size, 12);
    if (s.selected) {
      sawSelected = true;
      EXPECT_EQ(s.index, 1);
      EXPECT_EQ(s.brush, clHighlight);
      EXPECT_EQ(s.font, clHighlightText);
    } else {
      sawPlain = true;
      EXPECT_EQ(s.brush, list->GetColor());
    }
  }
  EXPECT_TRUE(sawSelected);
  EXPECT_TRUE(sawPlain);
  // The handler's drawing reaches the screen; the canvas lets go of the row's DC.
  const TRect r = list->ItemRect(1);
  const win::POINT p = ScreenOf(r.right - 3, r.top + 9);
  EXPECT_EQ(session.Pixel(p.x, p.y), ColorToRGB(clHighlight));
  EXPECT_FALSE(list->GetCanvas()->HandleAllocated());

  // A throwing handler still leaves the canvas without the row's DC.
  list->OnDrawItem = [&](TWinControl*, int, TRect, TOwnerDrawState) { throw Exception("boom"); };
  try {
    list->Repaint();
  } catch (const Exception&) {
  }
  EXPECT_FALSE(list->GetCanvas()->HandleAllocated());
}

TEST_F(VclListBoxTest, MouseDownSeesTheNewSelectionAndDoubleClickFires) {
  list->GetItems()->SetCommaText("a,b,c,d");
  std::vector<std::string> events;
  list->OnClick = [&](TObject*) {
    events.push_back("click " + std::to_string(list->GetItemIndex()));
  };
  list->OnMouseDown = [&](TObject* sender, TMouseButton, TShiftState, int, int y) {
    EXPECT_EQ(sender, list);
    events.push_back("down " + std::to_string(list->GetItemIndex()) + " at " +
                     std::to_string(list->ItemAtPos(TPoint{5, y}, true)));
  };
  list->OnDblClick = [&](TObject*) { events.push_back("dbl"); };
  ShowForm();
  const int h = list->GetItemHeight();
  const win::POINT row2 = ScreenOf(10, 2 * h + h / 2);
  session.GetRobot().Click(row2.x, row2.y);
  session.RunUntilIdle();
  EXPECT_EQ(events, (std::vector<std::string>{"click 2", "down 2 at 2"}));
  events.clear();
  session.GetRobot().Wait(1000);
  const win::POINT row1 = ScreenOf(10, h + h / 2);
  session.GetRobot().DoubleClick(row1.x, row1.y);
  session.RunUntilIdle();
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), "click 1");
  EXPECT_NE(std::find(events.begin(), events.end(), "dbl"), events.end());
  EXPECT_EQ(list->GetItemIndex(), 1);
}

TEST_F(VclListBoxTest, PublishedInOrder) {
  const TClassInfo* info = TListBox::StaticClassInfo();
  std::vector<std::string> names;
  for (const TPropInfo& p : info->Props) names.push_back(p.Name);
  auto at = [&](const char* n) { return std::find(names.begin(), names.end(), n) - names.begin(); };
  EXPECT_LT(at("Align"), at("BorderStyle"));
  EXPECT_LT(at("ExtendedSelect"), at("Items"));
  EXPECT_LT(at("Items"), at("OnClick"));
  EXPECT_LT(at("OnMeasureItem"), at("OnMouseUp"));
  EXPECT_LT(at("OnMouseUp"), static_cast<long>(names.size()));
}

TEST_F(VclListBoxTest, Screenshot) {
  list->GetItems()->SetCommaText("Apple,Banana,Cherry,Date,Elderberry,Fig,Grape,Honeydew");
  list->SetItemIndex(2);
  auto* owner = new TListBox(form);
  owner->SetParent(form);
  owner->SetBounds(170, 10, 130, 120);
  owner->SetStyle(lbOwnerDrawFixed);
  owner->SetItemHeight(20);
  owner->GetItems()->SetCommaText("Red,Green,Blue");
  owner->SetItemIndex(0);
  ShowForm();
  session.SavePng("/tmp/lists/listbox.png");
  // The sunken client edge: dark shadow line at the outer top-left.
  const win::POINT corner = form->ClientToScreen(TPoint{10, 40});
  EXPECT_EQ(session.Pixel(corner.x, corner.y), ColorToRGB(clBtnShadow));
}

}  // namespace
