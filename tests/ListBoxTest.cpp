// The LISTBOX window class: searching, selecting with mouse and keys, rows under
// a point, row rectangles, scrolling, owner drawing and painting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/ListBoxSearch.h"
#include "platform/win/controls/ListModel.h"
#include "tests/ControlTestHost.h"

namespace win {
namespace {

using ctltest::Host;

// lParam carries the address of the text. SendMessage returns only after the list has handled it,
// so a temporary string such as MakeList's lives long enough.
LRESULT Add(HWND lb, const char* text) {
  return SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
}

// LB_GETSELCOUNT answers LB_ERR, a negative number, for a single-selection list; max turns that
// into an empty result instead of a huge vector size.
std::vector<int> Selected(HWND lb) {
  const int n = static_cast<int>(SendMessage(lb, LB_GETSELCOUNT, 0, 0));
  std::vector<int> rows(static_cast<std::size_t>(std::max(n, 0)));
  if (n > 0)
    SendMessage(lb, LB_GETSELITEMS, static_cast<WPARAM>(n), reinterpret_cast<LPARAM>(rows.data()));
  return rows;
}

// Gives each test its own host, session and robot. The robot queues its steps and RunUntilIdle
// plays them, so a check that belongs between two steps, such as while a button is held, goes into
// robot.Then.
class ListBoxTest : public ::testing::Test {
 protected:
  // A list of `count` rows "Row 0".. with LBS_NOINTEGRALHEIGHT, `visible` rows high.
  HWND MakeList(DWORD style, int count, int visible = 5, int itemHeight = 16) {
    // With no border and no cut to whole rows, the client area is exactly visible * itemHeight
    // pixels high, which the coordinates in the tests rely on.
    HWND lb = host.Create("LISTBOX", style | LBS_NOINTEGRALHEIGHT,
                          RECT{10, 10, 170, 10 + visible * itemHeight});
    // One height serves all rows of a fixed list; a variable one gets its heights from
    // host.measure as rows are added.
    if (!(style & LBS_OWNERDRAWVARIABLE)) SendMessage(lb, LB_SETITEMHEIGHT, 0, itemHeight);
    for (int i = 0; i < count; ++i) Add(lb, ("Row " + std::to_string(i)).c_str());
    host.session.RunUntilIdle();
    return lb;
  }
  // Clicks the middle of the row's rectangle, so the row must be scrolled into view. A modifier is
  // held from before the press until after the release; 0 means none.
  void ClickRow(HWND lb, int row, UINT modifier = 0) {
    RECT r;
    SendMessage(lb, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&r));
    const POINT p = Host::Screen(lb, 20, (r.top + r.bottom) / 2);
    if (modifier) robot.KeyDown(modifier);
    robot.Click(p.x, p.y);
    if (modifier) robot.KeyUp(modifier);
    robot.Wait(1000);  // no double clicks between test clicks
    host.session.RunUntilIdle();
  }
  Host host;
  // Refers to a part of host, so host must be declared first.
  Robot& robot = host.session.GetRobot();
};

// A window given a model works on those rows themselves: what it shows and adds is the
// model's, a variable list measures every row, and once the window is gone the rows stay
// with the model, which no longer tells the window anything.
TEST_F(ListBoxTest, AWindowWorksOnTheModelItIsGivenUntilItGoes) {
  ListModel model;
  for (const char* s : {"one", "two", "three"}) model.Insert(-1, s);
  model.SetData(1, 42);
  host.measure = [](UINT index) { return 10 + static_cast<int>(index); };
  HWND lb = MakeList(LBS_OWNERDRAWVARIABLE | LBS_EXTENDEDSEL, 0);
  host.measured.clear();
  ASSERT_EQ(SendMessage(lb, LB_SETMODEL, 0, reinterpret_cast<LPARAM>(&model)), LB_OKAY);
  EXPECT_EQ(host.measured, (std::vector<UINT>{0, 1, 2}));
  EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 2, 0), 12);
  EXPECT_EQ(model.Mode(), SelectionMode::kExtended);
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 3);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMDATA, 1, 0), 42);
  Add(lb, "four");
  ASSERT_EQ(model.Count(), 4);
  EXPECT_EQ(model.Item(3).text, "four");
  // A row the model takes directly shows in the window, measured as it comes.
  model.Insert(0, "zero");
  EXPECT_EQ(SendMessage(lb, LB_GETCOUNT, 0, 0), 5);
  EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 10);
  SendMessage(lb, LB_SETSEL, TRUE, 2);
  EXPECT_TRUE(model.IsSelected(2));
  const std::string* first = &model.Item(1).text;
  DestroyWindow(lb);
  EXPECT_EQ(model.Observer(), nullptr);
  ASSERT_EQ(model.Count(), 5);
  EXPECT_EQ(&model.Item(1).text, first);  // the same rows, never copied
  model.Insert(-1, "five");
  model.Erase(0);
  EXPECT_EQ(model.Item(0).text, "one");
}

// A window whose model another one took over goes back to rows of its own, and leaves
// the model alone when it turns to other rows or goes: the other keeps the model's row
// heights and hears of its changes.
TEST_F(ListBoxTest, AWindowLeavesAModelThatAnotherWindowTookOver) {
  for (bool destroyed : {false, true}) {
    SCOPED_TRACE(destroyed ? "the first window destroyed" : "the first window given its own rows");
    ListModel model;
    for (const char* s : {"one", "two", "three"}) model.Insert(-1, s);
    host.measure = [](UINT index) { return 10 + static_cast<int>(index); };
    HWND first = MakeList(LBS_OWNERDRAWVARIABLE, 0);
    HWND second = MakeList(LBS_OWNERDRAWVARIABLE, 0);
    SendMessage(first, LB_SETMODEL, 0, reinterpret_cast<LPARAM>(&model));
    SendMessage(second, LB_SETMODEL, 0, reinterpret_cast<LPARAM>(&model));
    // The first went back to rows of its own, rather than show rows it hears nothing of.
    EXPECT_EQ(SendMessage(first, LB_GETCOUNT, 0, 0), 0);
    EXPECT_EQ(SendMessage(first, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>("its own")), 0);
    EXPECT_EQ(model.Count(), 3);
    if (destroyed)
      DestroyWindow(first);
    else
      SendMessage(first, LB_SETMODEL, 0, 0);
    ASSERT_NE(model.Observer(), nullptr);
    ASSERT_EQ(model.Heights().Size(), 3u);
    EXPECT_EQ(SendMessage(second, LB_GETITEMHEIGHT, 2, 0), 12);
    model.Insert(-1, "four");
    EXPECT_EQ(model.Heights().Size(), 4u);
    EXPECT_EQ(SendMessage(second, LB_GETITEMHEIGHT, 3, 0), 13);
    DestroyWindow(second);
    if (!destroyed) DestroyWindow(first);
    EXPECT_EQ(model.Observer(), nullptr);
  }
}

TEST_F(ListBoxTest, ExactSearchIgnoresCaseIncludingUnicodeButNotPrefixes) {
  HWND lb = MakeList(0, 0);
  for (const char* s : {"Apple", "Banana", "\xC3\x84rger", "apple", "Apple pie"}) Add(lb, s);
  // `start` is the row before the first one tried: exact "apple" from 3 tries "Apple pie" at 4,
  // then wraps to 0. Spaces count, so "Apple pie " with its trailing one finds nothing.
  struct Case {
    UINT msg;
    int start;
    const char* text;
    LRESULT expected;
  } cases[] = {
      {LB_FINDSTRINGEXACT, -1, "apple", 0},
      {LB_FINDSTRINGEXACT, 0, "APPLE", 3},          // from the row after 0
      {LB_FINDSTRINGEXACT, 3, "apple", 0},          // wraps around
      {LB_FINDSTRINGEXACT, -1, "\xC3\xA4rger", 2},  // ärger finds Ärger
      {LB_FINDSTRINGEXACT, -1, "Appl", LB_ERR},     // no prefix matches
      {LB_FINDSTRINGEXACT, -1, "Apple pie ", LB_ERR},
      {LB_FINDSTRING, -1, "appl", 0},
      {LB_FINDSTRING, 0, "appl", 3},
      {LB_FINDSTRING, 3, "APPLE P", 4},
      {LB_FINDSTRING, -1, "cherry", LB_ERR},
  };
  for (const Case& c : cases)
    EXPECT_EQ(
        SendMessage(lb, c.msg, static_cast<WPARAM>(c.start), reinterpret_cast<LPARAM>(c.text)),
        c.expected)
        << c.text << " from " << c.start;
  EXPECT_EQ(
      SendMessage(lb, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("ban")),
      1);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
}

TEST_F(ListBoxTest, ExtendedSelectionPlainCtrlAndShiftClicks) {
  HWND lb = MakeList(LBS_EXTENDEDSEL | LBS_NOTIFY, 8, 8);
  ClickRow(lb, 2);
  EXPECT_EQ(Selected(lb), (std::vector<int>{2}));
  EXPECT_EQ(SendMessage(lb, LB_GETANCHORINDEX, 0, 0), 2);
  ClickRow(lb, 4, VK_CONTROL);  // adds a row
  EXPECT_EQ(Selected(lb), (std::vector<int>{2, 4}));
  // The anchor moves to a Ctrl-clicked row even when the click deselects it. That is why the Shift
  // click below spans 2 to 5 and not 4 to 5.
  ClickRow(lb, 2, VK_CONTROL);  // and toggles one off
  EXPECT_EQ(Selected(lb), (std::vector<int>{4}));
  EXPECT_EQ(SendMessage(lb, LB_GETANCHORINDEX, 0, 0), 2);
  ClickRow(lb, 5, VK_SHIFT);  // the range from the anchor, nothing else
  EXPECT_EQ(Selected(lb), (std::vector<int>{2, 3, 4, 5}));
  EXPECT_EQ(SendMessage(lb, LB_GETCARETINDEX, 0, 0), 5);
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 5);  // the caret, in a multiple-selection list
  ClickRow(lb, 6);                                    // a plain click starts over
  EXPECT_EQ(Selected(lb), (std::vector<int>{6}));
  // Every click changed the selection and said so.
  const std::vector<UINT> codes = host.Codes(lb);
  EXPECT_EQ(std::count(codes.begin(), codes.end(), LBN_SELCHANGE), 5);

  // Dragging with the button down extends from the anchor.
  RECT r6, r1;
  SendMessage(lb, LB_GETITEMRECT, 6, reinterpret_cast<LPARAM>(&r6));
  SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
  // The press on row 6 sets the anchor, and moving up to row 1 selects everything between the two.
  const POINT a = Host::Screen(lb, 20, r6.top + 2), b = Host::Screen(lb, 20, r1.top + 2);
  robot.MoveTo(a.x, a.y);
  robot.Press();
  robot.MoveTo(b.x, b.y);
  // The capture lasts only while the button is down, so it has to be read in a queued step before
  // the release.
  robot.Then([&] { EXPECT_EQ(GetCapture(), lb); });
  robot.Release();
  host.session.RunUntilIdle();
  EXPECT_EQ(Selected(lb), (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ListBoxTest, SingleSelectionFollowsTheDragAndReportsDoubleClicks) {
  HWND lb = MakeList(LBS_NOTIFY, 6);
  RECT r1, r4;
  SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r1));
  SendMessage(lb, LB_GETITEMRECT, 4, reinterpret_cast<LPARAM>(&r4));
  const POINT a = Host::Screen(lb, 20, r1.top + 2), b = Host::Screen(lb, 20, r4.top + 2);
  robot.MoveTo(a.x, a.y);
  robot.Press();
  robot.Then([&] { EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1); });
  robot.MoveTo(b.x, b.y);
  robot.Release();
  host.session.RunUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 4);
  EXPECT_EQ(SendMessage(lb, LB_GETSELCOUNT, 0, 0), LB_ERR);  // not a multiple-selection list
  // Forgets what the drag reported, so that only the double click's messages are compared.
  host.commands.clear();
  robot.DoubleClick(b.x, b.y);
  host.session.RunUntilIdle();
  EXPECT_EQ(host.Codes(lb), (std::vector<UINT>{LBN_DBLCLK}));  // the row was selected already
}

TEST_F(ListBoxTest, RowsUnderAPointIncludingOutsideTheClientArea) {
  HWND lb = MakeList(WS_VSCROLL, 10, 4);
  SendMessage(lb, LB_SETTOPINDEX, 3, 0);
  RECT client;
  GetClientRect(lb, &client);
  // The top row is 3 and rows are 16 high, so y 63 gives 3 + 63 / 16 = 6. The answer's low word is
  // the row and its high word is 1 for a point outside. Beside the list, y still picks the row: 20
  // / 16 = 1, hence row 4.
  struct Case {
    int x, y;
    int row, outside;
  } cases[] = {
      {5, 0, 3, 0},  {5, 15, 3, 0},  {5, 16, 4, 0},
      {5, 63, 6, 0}, {5, 64, 7, 1},  // below the client area: the nearest row
      {5, -5, 3, 1}, {-3, 20, 4, 1}, {client.right, 20, 4, 1},
  };
  for (const Case& c : cases) {
    const LRESULT r = SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(c.x, c.y));
    EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(r)), c.row) << c.x << "," << c.y;
    EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(r)), c.outside) << c.x << "," << c.y;
  }
  // Below the last row inside the client area.
  HWND shortList = MakeList(0, 2, 4);
  // Two rows end at 32 and the client area at 64, so y 40 is inside the window but on no row: the
  // last row comes back, flagged as outside.
  const LRESULT r = SendMessage(shortList, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 40));
  EXPECT_EQ(LOWORD(static_cast<std::uintptr_t>(r)), 1);
  EXPECT_EQ(HIWORD(static_cast<std::uintptr_t>(r)), 1);
}

TEST_F(ListBoxTest, ItemRectanglesWithVariableHeights) {
  // Set before the list exists, since each row asks for its height as it is added. The nine tops
  // come to 0, 10, 25, 45, 55, 70, 90, 100 and 115.
  host.measure = [](UINT index) {
    return 10 + static_cast<int>(index % 3) * 5;
  };  // 10, 15, 20, ...
  HWND lb = MakeList(LBS_OWNERDRAWVARIABLE | WS_VSCROLL, 9, 3);
  // Every row was measured once as it was added.
  EXPECT_EQ(host.measured, (std::vector<UINT>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
  auto rect = [&](int i) {
    RECT r;
    EXPECT_EQ(SendMessage(lb, LB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&r)),
              LB_OKAY);
    return std::pair<int, int>{r.top, r.bottom};
  };
  EXPECT_EQ(rect(0), (std::pair<int, int>{0, 10}));
  EXPECT_EQ(rect(2), (std::pair<int, int>{25, 45}));
  EXPECT_EQ(rect(8), (std::pair<int, int>{115, 135}));  // far below the visible rows
  EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 4, 0), 15);
  // Row 4 can be the top because rows 4 to 8 take 80 pixels and only 48 are visible. Rectangles
  // then count from its top at 55: row 3 starts at 45 - 55 = -10, and y 16 means 71, inside row 5
  // (70 to 90).
  SendMessage(lb, LB_SETTOPINDEX, 4, 0);
  EXPECT_EQ(rect(4), (std::pair<int, int>{0, 15}));
  EXPECT_EQ(rect(3), (std::pair<int, int>{-10, 0}));  // above the top row
  EXPECT_EQ(rect(2), (std::pair<int, int>{-30, -10}));
  // A row under a point follows the same heights.
  EXPECT_EQ(
      LOWORD(static_cast<std::uintptr_t>(SendMessage(lb, LB_ITEMFROMPOINT, 0, MAKELPARAM(5, 16)))),
      5);
  // The top row grows downwards: row 5 moves from 15 to 30, while the rows above the top row keep
  // their places.
  SendMessage(lb, LB_SETITEMHEIGHT, 4, 30);
  EXPECT_EQ(rect(5), (std::pair<int, int>{30, 50}));
  EXPECT_EQ(rect(3), (std::pair<int, int>{-10, 0}));
}

TEST_F(ListBoxTest, LineScrollingStopsAtTheEndsWithTheScrollPositionUnchanged) {
  HWND lb = MakeList(WS_VSCROLL, 10, 4);
  EXPECT_TRUE(GetWindowLongPtr(lb, GWL_STYLE) & WS_VSCROLL);
  for (int expected : {1, 2, 3, 4, 5, 6, 6, 6}) {  // 10 rows, 4 shown: 6 is the last top
    SendMessage(lb, WM_VSCROLL, SB_LINEDOWN, 0);
    SendMessage(lb, WM_VSCROLL, SB_ENDSCROLL, 0);
    EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), expected);
    EXPECT_EQ(GetScrollPos(lb, SB_VERT), expected);
  }
  SendMessage(lb, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 0);
  SendMessage(lb, WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 0);
  // A page is the visible rows less one, 4 - 1 = 3, so one row stays in sight.
  SendMessage(lb, WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 3);
  SendMessage(lb, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 5), 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 5);
  SendMessage(lb, LB_SETTOPINDEX, 9, 0);  // clamped to the last full page
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 6);

  // A list whose rows fit has no bar, and line scrolling changes nothing.
  HWND fits = MakeList(WS_VSCROLL, 3, 4);
  // The list takes the WS_VSCROLL style off its window when all rows fit, although it was created
  // with it.
  EXPECT_FALSE(GetWindowLongPtr(fits, GWL_STYLE) & WS_VSCROLL);
  SendMessage(fits, WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(GetScrollPos(fits, SB_VERT), 0);
  EXPECT_EQ(SendMessage(fits, LB_GETTOPINDEX, 0, 0), 0);
  // Deleting rows at the end pulls the top index back so no room is wasted.
  SendMessage(lb, LB_SETTOPINDEX, 6, 0);
  SendMessage(lb, LB_DELETESTRING, 9, 0);
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 5);
}

TEST_F(ListBoxTest, WheelScrollsThreeRowsPerNotch) {
  HWND lb = MakeList(WS_VSCROLL, 20, 4);
  // Without the focus: the wheel turns the list under the pointer.
  const POINT p = Host::Screen(lb, 20, 20);
  robot.MoveTo(p.x, p.y);
  robot.Wheel(-120);
  host.session.RunUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 3);
  robot.Wheel(-240);
  robot.Wheel(120);
  host.session.RunUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), 6);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 6);
}

TEST_F(ListBoxTest, KeyboardAndTypeAhead) {
  HWND lb = MakeList(LBS_NOTIFY, 0);
  for (const char* s : {"apple", "banana", "blueberry", "cherry", "date"}) Add(lb, s);
  SetFocus(lb);
  robot.Key(VK_DOWN);  // no selection yet: the first row
  robot.Key(VK_END);
  host.session.RunUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 4);
  robot.Type("b");
  host.session.RunUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 1);
  // Together with the earlier b the search text is "bl", which banana no longer matches but
  // blueberry at 2 does.
  robot.Type("l");  // "bl" within the pause
  host.session.RunUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 2);
  robot.Wait(1500);
  // If the earlier letters were still held, the text would be "blc" and no row would match.
  robot.Type("c");  // a fresh search after the pause
  host.session.RunUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 3);
  robot.Key(VK_HOME);
  host.session.RunUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), 0);
}

TEST_F(ListBoxTest, BadIndexesAnswerLbErr) {
  HWND single = MakeList(0, 3);
  HWND multi = MakeList(LBS_MULTIPLESEL, 3);
  std::string text;
  RECT r;
  int rows[4];
  // Each case has one thing wrong: a row outside the list, a null text address, or a message for
  // the other selection kind. LB_INSERTSTRING would still append at 3, so 4 is the first bad
  // place. LB_SETITEMHEIGHT names a good row but a height of 256.
  struct Case {
    HWND lb;
    UINT msg;
    WPARAM w;
    LPARAM l;
  } cases[] = {
      {single, LB_GETTEXT, 3, reinterpret_cast<LPARAM>(&text)},
      {single, LB_GETTEXT, 0, 0},
      {single, LB_GETTEXTLEN, static_cast<WPARAM>(-1), 0},
      {single, LB_DELETESTRING, 3, 0},
      {single, LB_INSERTSTRING, 4, reinterpret_cast<LPARAM>("x")},
      {single, LB_GETITEMDATA, 5, 0},
      {single, LB_SETITEMDATA, 3, 1},
      {single, LB_SETCURSEL, 3, 0},
      {single, LB_SETSEL, TRUE, 0},
      {single, LB_GETSELITEMS, 4, reinterpret_cast<LPARAM>(rows)},
      {single, LB_GETITEMRECT, 3, reinterpret_cast<LPARAM>(&r)},
      {single, LB_SETTOPINDEX, 3, 0},
      {single, LB_SETCARETINDEX, 7, 0},
      {single, LB_SETITEMHEIGHT, 0, 256},
      {multi, LB_SETCURSEL, 0, 0},
      {multi, LB_SETSEL, TRUE, 3},
      {multi, LB_GETSEL, 3, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SendMessage(c.lb, c.msg, c.w, c.l), LB_ERR) << std::hex << c.msg << " " << c.w;
  EXPECT_EQ(SendMessage(single, LB_GETCOUNT, 0, 0), 3);
  // Data values and text round-trip on valid rows.
  EXPECT_EQ(SendMessage(single, LB_SETITEMDATA, 1, 4242), LB_OKAY);
  EXPECT_EQ(SendMessage(single, LB_GETITEMDATA, 1, 0), 4242);
  // lParam is the address of a std::string, not of a character buffer, and the answer is the
  // length of the text.
  EXPECT_EQ(SendMessage(single, LB_GETTEXT, 1, reinterpret_cast<LPARAM>(&text)), 5);
  EXPECT_EQ(text, "Row 1");
  // Index -1 appends, so the answer is the new row's index, 3. The text is not valid UTF-8, and
  // the painting below has to cope with it.
  EXPECT_EQ(SendMessage(single, LB_INSERTSTRING, static_cast<WPARAM>(-1),
                        reinterpret_cast<LPARAM>("bad\xFF")),
            3);
  host.session.RunUntilIdle();  // painted without harm
}

// Which selection messages move the caret (the focus rectangle) and the anchor: only
// LB_SETSEL selecting one row (and LB_SETCURSEL, LB_SETCARETINDEX, LB_SETANCHORINDEX
// for their own row); deselecting and the whole-list and range forms move neither.
TEST_F(ListBoxTest, SelectionMessagesMoveCaretAndAnchorByTheStandardRules) {
  // Several rows in one message move them as one LB_SETSEL each would.
  static const int kRows[] = {4, 1};
  // Row 1 comes last in kRows, so selecting through this array must leave caret and anchor on 1,
  // not on 4.
  static const LBROWS kTwoRows{kRows, 2};
  const auto twoRows = reinterpret_cast<LPARAM>(&kTwoRows);
  struct Case {
    DWORD style;
    UINT msg;
    WPARAM w;
    LPARAM l;
    int caret, anchor;  // afterwards; both start on row 2
  } cases[] = {
      {LBS_MULTIPLESEL, LB_SETSEL, TRUE, 4, 4, 4},
      {LBS_EXTENDEDSEL, LB_SETSEL, TRUE, 0, 0, 0},
      {LBS_MULTIPLESEL, LB_SETSEL, FALSE, 4, 2, 2},
      {LBS_MULTIPLESEL, LB_SETSEL, FALSE, 0, 2, 2},
      {LBS_MULTIPLESEL, LB_SETSEL, TRUE, -1, 2, 2},
      {LBS_MULTIPLESEL, LB_SETSEL, FALSE, -1, 2, 2},
      {LBS_MULTIPLESEL, LB_SETSELROWS, TRUE, twoRows, 1, 1},
      {LBS_EXTENDEDSEL, LB_SETSELROWS, FALSE, twoRows, 2, 2},
      {LBS_EXTENDEDSEL, LB_SELITEMRANGE, TRUE, MAKELPARAM(0, 4), 2, 2},
      {LBS_EXTENDEDSEL, LB_SELITEMRANGEEX, 3, 5, 2, 2},
      {LBS_EXTENDEDSEL, LB_SELITEMRANGEEX, 5, 0, 2, 2},
      {LBS_MULTIPLESEL, LB_SETCARETINDEX, 5, 0, 5, 2},
      {LBS_MULTIPLESEL, LB_SETANCHORINDEX, 5, 0, 2, 5},
      {0, LB_SETCURSEL, 4, 0, 4, 2},
      {0, LB_SETCURSEL, static_cast<WPARAM>(-1), 0, 2, 2},
  };
  // Both marks start on row 2, which no case names, so a move shows. A new list for each case
  // keeps one result out of the next.
  for (const Case& c : cases) {
    HWND lb = MakeList(c.style, 6);
    SendMessage(lb, LB_SETCARETINDEX, 2, 0);
    SendMessage(lb, LB_SETANCHORINDEX, 2, 0);
    SendMessage(lb, c.msg, c.w, c.l);
    EXPECT_EQ(SendMessage(lb, LB_GETCARETINDEX, 0, 0), c.caret)
        << std::hex << c.msg << std::dec << " " << c.w << " " << c.l;
    EXPECT_EQ(SendMessage(lb, LB_GETANCHORINDEX, 0, 0), c.anchor)
        << std::hex << c.msg << std::dec << " " << c.w << " " << c.l;
    DestroyWindow(lb);
  }
}

TEST_F(ListBoxTest, MultipleSelectionSetSelAndRanges) {
  HWND lb = MakeList(LBS_MULTIPLESEL, 6);
  SendMessage(lb, LB_SETSEL, TRUE, -1);
  EXPECT_EQ(Selected(lb).size(), 6u);
  SendMessage(lb, LB_SETSEL, FALSE, -1);
  SendMessage(lb, LB_SELITEMRANGEEX, 1, 3);
  EXPECT_EQ(Selected(lb), (std::vector<int>{1, 2, 3}));
  SendMessage(lb, LB_SELITEMRANGEEX, 2, 1);  // reversed: deselects
  EXPECT_EQ(Selected(lb), (std::vector<int>{3}));
  // LB_SELITEMRANGE has the first row in the low word and the last in the high word, and wParam
  // says whether to select. In the EX form the order of the two ends decides that.
  SendMessage(lb, LB_SELITEMRANGE, TRUE, MAKELPARAM(4, 5));
  EXPECT_EQ(Selected(lb), (std::vector<int>{3, 4, 5}));
  // Rows in one message; one row outside the list and none changes.
  const int some[] = {0, 4, 1};
  LBROWS rows{some, 3};
  EXPECT_EQ(SendMessage(lb, LB_SETSELROWS, TRUE, reinterpret_cast<LPARAM>(&rows)), LB_OKAY);
  EXPECT_EQ(Selected(lb), (std::vector<int>{0, 1, 3, 4, 5}));
  // Reuses the array but takes only its first two rows, 0 and 4, out of the selection.
  rows.count = 2;
  EXPECT_EQ(SendMessage(lb, LB_SETSELROWS, FALSE, reinterpret_cast<LPARAM>(&rows)), LB_OKAY);
  EXPECT_EQ(Selected(lb), (std::vector<int>{1, 3, 5}));
  const int outside[] = {0, 6};
  const LBROWS bad{outside, 2};
  // Row 0 is valid and not selected at this point, so applying the rows one by one until the bad 6
  // would show up below as row 0 selected.
  EXPECT_EQ(SendMessage(lb, LB_SETSELROWS, TRUE, reinterpret_cast<LPARAM>(&bad)), LB_ERR);
  EXPECT_EQ(Selected(lb), (std::vector<int>{1, 3, 5}));
  HWND single = MakeList(0, 3);
  EXPECT_EQ(SendMessage(single, LB_SETSELROWS, TRUE, reinterpret_cast<LPARAM>(&rows)), LB_ERR);
  DestroyWindow(single);
  SendMessage(lb, LB_SELITEMRANGE, FALSE, MAKELPARAM(0, 5));
  SendMessage(lb, LB_SELITEMRANGE, TRUE, MAKELPARAM(3, 5));
  ClickRow(lb, 4);  // a click toggles
  EXPECT_EQ(Selected(lb), (std::vector<int>{3, 5}));
  EXPECT_EQ(SendMessage(lb, LB_GETCARETINDEX, 0, 0), 4);
  robot.Key(VK_UP);
  robot.Key(VK_SPACE);
  host.session.RunUntilIdle();
  EXPECT_EQ(Selected(lb), (std::vector<int>{5}));  // the caret moved alone, space toggled row 3
}

TEST_F(ListBoxTest, StandardRowsArePaintedWithHighlightAndFocus) {
  HWND lb = MakeList(WS_VSCROLL, 12, 6);
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  SetFocus(lb);
  host.session.RunUntilIdle();
  RECT r;
  SendMessage(lb, LB_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
  // A point near the right edge keeps clear of the short text at the left. The second point lies 3
  // pixels into row 2, which is not selected.
  const POINT sel = Host::Screen(lb, r.right - 10, r.top + 3);
  const POINT other = Host::Screen(lb, r.right - 10, r.bottom + 3);
  EXPECT_EQ(host.session.Pixel(sel.x, sel.y), GetSysColor(COLOR_HIGHLIGHT));
  EXPECT_EQ(host.session.Pixel(other.x, other.y), GetSysColor(COLOR_WINDOW));
  // The bar: arrows at both ends, the thumb at the top of the track.
  RECT w;
  GetWindowRect(lb, &w);
  const int barX = w.right - 8;
  EXPECT_NE(host.session.Pixel(barX, w.top + 24), GetSysColor(COLOR_WINDOW));
  host.session.SavePng("/tmp/controls-listbox.png");

  // The parent's brush paints the background.
  host.listBrush = CreateSolidBrush(RGB(250, 240, 200));
  InvalidateRect(lb, nullptr, TRUE);
  host.session.RunUntilIdle();
  EXPECT_EQ(host.session.Pixel(other.x, other.y), RGB(250, 240, 200));
  EXPECT_EQ(host.session.Pixel(sel.x, sel.y), GetSysColor(COLOR_HIGHLIGHT));
  // The brush is deleted only after the painting that uses it, and the field is cleared so that
  // later painting cannot pick up a dead handle. Left undeleted, it would be a GDI object
  // outliving the test.
  DeleteObject(host.listBrush);
  host.listBrush = nullptr;
}

TEST_F(ListBoxTest, OwnerDrawnRowsAreDrawnByTheParentClippedToTheRow) {
  host.measure = [](UINT) { return 20; };
  HWND lb = MakeList(LBS_OWNERDRAWFIXED, 3, 5, 20);
  // A variable list asks once per row; a fixed one asks once for all its rows.
  EXPECT_EQ(host.measured, (std::vector<UINT>{0}));  // once, at creation
  EXPECT_EQ(SendMessage(lb, LB_GETITEMHEIGHT, 0, 0), 20);
  SendMessage(lb, LB_SETCURSEL, 1, 0);
  SetFocus(lb);
  host.draws.clear();
  InvalidateRect(lb, nullptr, TRUE);
  host.session.RunUntilIdle();
  ASSERT_EQ(host.draws.size(), 3u);
  for (const DRAWITEMSTRUCT& d : host.draws) {
    EXPECT_EQ(d.CtlType, ODT_LISTBOX);
    EXPECT_EQ(d.CtlID, 7u);
    EXPECT_EQ(d.hwndItem, lb);
    EXPECT_EQ(d.itemAction, ODA_DRAWENTIRE);
    EXPECT_EQ(d.rcItem.top, static_cast<LONG>(d.itemID) * 20);
    // Only row 1 has a state: LB_SETCURSEL selected it and moved the caret there, and SetFocus
    // gave the list the focus that ODS_FOCUS needs.
    const UINT expected = d.itemID == 1 ? (ODS_SELECTED | ODS_FOCUS) : 0;
    EXPECT_EQ(d.itemState, expected) << d.itemID;
  }
  // The handler fills past its row: the clip keeps the empty room below.
  const POINT below = Host::Screen(lb, 30, 70);
  const POINT row1 = Host::Screen(lb, 100, 30);
  EXPECT_EQ(host.session.Pixel(row1.x, row1.y), RGB(255, 0, 0));
  EXPECT_EQ(host.session.Pixel(below.x, below.y), GetSysColor(COLOR_WINDOW));
  host.session.SavePng("/tmp/controls-ownerdraw.png");
  // There is no InvalidateRect here: EnableWindow itself has to cause the repaint. Clearing the
  // draws after the call works because painting waits for RunUntilIdle.
  EnableWindow(lb, FALSE);
  host.draws.clear();
  host.session.RunUntilIdle();
  ASSERT_FALSE(host.draws.empty());
  EXPECT_TRUE(host.draws.front().itemState & ODS_DISABLED);
}

TEST_F(ListBoxTest, HeightIsCutToWholeRowsUnlessNoIntegralHeight) {
  host.measure = [](UINT) { return 16; };
  // The rectangle is 70 high and the border takes one pixel at top and bottom, leaving 68. That
  // holds four rows of 16, so the client area is cut to 64.
  HWND lb = host.Create("LISTBOX", WS_BORDER | LBS_OWNERDRAWFIXED, RECT{10, 10, 170, 80});
  RECT c;
  GetClientRect(lb, &c);
  EXPECT_EQ(c.bottom % 16, 0);
  EXPECT_EQ(c.bottom, 64);
  HWND free = host.Create("LISTBOX", WS_BORDER | LBS_OWNERDRAWFIXED | LBS_NOINTEGRALHEIGHT,
                          RECT{10, 100, 170, 170});
  GetClientRect(free, &c);
  EXPECT_EQ(c.bottom, 68);
}

TEST_F(ListBoxTest, DraggingBelowTheListScrollsAndTheSelectionFollows) {
  HWND lb = MakeList(WS_VSCROLL | LBS_NOTIFY, 30, 5);
  RECT r;
  SendMessage(lb, LB_GETITEMRECT, 2, reinterpret_cast<LPARAM>(&r));
  const POINT row = Host::Screen(lb, 20, r.top + 2);
  // This is 30 pixels below the five visible rows. The pointer then rests there, so the list has
  // to keep scrolling with time, not with mouse moves.
  const POINT below = Host::Screen(lb, 20, 5 * 16 + 30);
  robot.MoveTo(row.x, row.y);
  robot.Press();
  robot.MoveTo(below.x, below.y);
  robot.Wait(1000);
  robot.Then([&] {
    const int top = static_cast<int>(SendMessage(lb, LB_GETTOPINDEX, 0, 0));
    EXPECT_GT(top, 3);
    // The selection is the last visible row as the list scrolls.
    EXPECT_EQ(SendMessage(lb, LB_GETCURSEL, 0, 0), top + 4);
  });
  // -1 is not a row, so the comparison at the end fails if the queued step that stores the top
  // index never ran.
  LRESULT topAtRelease = -1;
  robot.Release();
  robot.Then([&] { topAtRelease = SendMessage(lb, LB_GETTOPINDEX, 0, 0); });
  robot.Wait(1000);
  robot.Then([] {});  // keeps the loop running through the wait
  host.session.RunUntilIdle();
  EXPECT_EQ(SendMessage(lb, LB_GETTOPINDEX, 0, 0), topAtRelease);  // stopped with the release
  EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
}  // namespace win
