// Scroll bars of windows: values, visibility, and the mouse on the arrows, the
// track and the thumb (through a list box, which scrolls by them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ControlTestHost.h"

namespace win {
namespace {

using ctltest::Host;

// Records the WM_VSCROLL codes a window receives, passing them on.
struct ScrollSpy {
  static inline WNDPROC previous = nullptr;
  static inline std::vector<UINT> codes;
  static inline std::vector<int> positions;
  static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m == WM_VSCROLL) {
      codes.push_back(LOWORD(w));
      positions.push_back(HIWORD(w));
    }
    return CallWindowProc(previous, h, m, w, l);
  }
  static void Attach(HWND h) {
    codes.clear();
    positions.clear();
    previous = reinterpret_cast<WNDPROC>(
        SetWindowLongPtr(h, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  }
  static int Count(UINT code) {
    return static_cast<int>(std::count(codes.begin(), codes.end(), code));
  }
};

class ScrollBarTest : public ::testing::Test {
 protected:
  // 40 rows of 16 px, 8 shown: a 128 px bar with 16 px arrows and a 96 px track.
  HWND MakeList() {
    HWND lb = host.Create("LISTBOX", WS_VSCROLL | LBS_NOINTEGRALHEIGHT, RECT{10, 10, 170, 138});
    SendMessage(lb, LB_SETITEMHEIGHT, 0, 16);
    for (int i = 0; i < 40; ++i)
      SendMessage(lb, LB_ADDSTRING, 0,
                  reinterpret_cast<LPARAM>(("Row " + std::to_string(i)).c_str()));
    host.session.RunUntilIdle();
    ScrollSpy::Attach(lb);
    GetWindowRect(lb, &window);
    return lb;
  }
  int Top(HWND lb) { return static_cast<int>(SendMessage(lb, LB_GETTOPINDEX, 0, 0)); }
  Host host;
  Robot& robot = host.session.GetRobot();
  RECT window;
};

TEST_F(ScrollBarTest, ValuesAreClampedAndVisibilityFollowsTheNeedToScroll) {
  HWND w = host.Create("LISTBOX", LBS_NOINTEGRALHEIGHT, RECT{10, 10, 110, 110});
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);  // no bar at all
  SCROLLINFO probe;
  probe.fMask = SIF_ALL;
  EXPECT_FALSE(GetScrollInfo(w, SB_VERT, &probe));

  RECT client;
  GetClientRect(w, &client);
  const int fullWidth = client.right;
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  si.nMin = 0;
  si.nMax = 99;
  si.nPage = 10;
  si.nPos = 95;
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &si, TRUE), 90);  // max - (page - 1)
  EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, fullWidth - GetSystemMetrics(SM_CXVSCROLL));

  SCROLLINFO out;
  out.fMask = SIF_ALL;
  ASSERT_TRUE(GetScrollInfo(w, SB_VERT, &out));
  EXPECT_EQ(out.nMax, 99);
  EXPECT_EQ(out.nPage, 10u);
  EXPECT_EQ(out.nPos, 90);
  EXPECT_EQ(out.nTrackPos, 90);
  EXPECT_EQ(SetScrollPos(w, SB_VERT, -4, TRUE), 90);  // returns the previous position
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  int lo = -1, hi = -1;
  EXPECT_TRUE(GetScrollRange(w, SB_VERT, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 99);

  // Nothing left to scroll: the bar goes, or stays disabled when asked to.
  si.fMask = SIF_PAGE;
  si.nPage = 100;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_FALSE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(w, &client);
  EXPECT_EQ(client.right, fullWidth);
  si.fMask = SIF_PAGE | SIF_DISABLENOSCROLL;
  SetScrollInfo(w, SB_VERT, &si, TRUE);
  EXPECT_TRUE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);

  EXPECT_TRUE(ShowScrollBar(w, SB_VERT, FALSE));
  EXPECT_FALSE(GetWindowLongPtr(w, GWL_STYLE) & WS_VSCROLL);
  EXPECT_TRUE(ShowScrollBar(w, SB_BOTH, TRUE));
  EXPECT_EQ(GetWindowLongPtr(w, GWL_STYLE) & (WS_VSCROLL | WS_HSCROLL),
            static_cast<LONG_PTR>(WS_VSCROLL | WS_HSCROLL));
  EXPECT_EQ(SetScrollInfo(nullptr, SB_VERT, &si, TRUE), 0);  // bad handle
}

TEST_F(ScrollBarTest, HoldingTheDownArrowRepeatsAfterADelay) {
  HWND lb = MakeList();
  const int x = window.right - 8, y = window.bottom - 8;  // the down arrow
  robot.MoveTo(x, y);
  robot.Press();
  robot.Wait(100);
  robot.Then([&] { EXPECT_EQ(Top(lb), 1); });  // one line at once
  robot.Wait(280);
  robot.Then([&] { EXPECT_EQ(Top(lb), 1); });  // no repeat before 400 ms
  robot.Wait(600);                             // 980 ms held: repeats at 400, 450 ... 950
  robot.Release();
  host.session.RunUntilIdle();
  EXPECT_EQ(Top(lb), 13);
  EXPECT_EQ(ScrollSpy::Count(SB_LINEDOWN), 13);
  ASSERT_FALSE(ScrollSpy::codes.empty());
  EXPECT_EQ(ScrollSpy::codes.back(), SB_ENDSCROLL);
  EXPECT_EQ(ScrollSpy::Count(SB_ENDSCROLL), 1);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 13);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ScrollBarTest, ThumbDragTracksAndEndsWithThumbPosition) {
  HWND lb = MakeList();
  // Track 96 px, thumb 96 * 8 / 40 = 19 px at the top; 32 top positions.
  const int x = window.right - 8;
  const int grab = window.top + 16 + 5;
  robot.MoveTo(x, grab);
  robot.Press();
  robot.MoveTo(x, grab + 20);
  robot.MoveTo(x, grab + 39);
  robot.Then([&] {
    EXPECT_GT(Top(lb), 0);
    EXPECT_EQ(ScrollSpy::codes.back(), SB_THUMBTRACK);
  });
  robot.Release();
  host.session.RunUntilIdle();
  // 39 of 77 px of travel: position round(39 * 32 / 77) = 16.
  EXPECT_EQ(Top(lb), 16);
  EXPECT_EQ(GetScrollPos(lb, SB_VERT), 16);
  ASSERT_GE(ScrollSpy::codes.size(), 3u);
  const std::size_t n = ScrollSpy::codes.size();
  EXPECT_EQ(ScrollSpy::codes[n - 2], SB_THUMBPOSITION);
  EXPECT_EQ(ScrollSpy::positions[n - 2], 16);
  EXPECT_EQ(ScrollSpy::codes[n - 1], SB_ENDSCROLL);
  EXPECT_EQ(ScrollSpy::Count(SB_LINEDOWN), 0);

  // A press in the track below the thumb pages down once, at once.
  ScrollSpy::codes.clear();
  robot.Click(x, window.bottom - 20);
  host.session.RunUntilIdle();
  EXPECT_EQ(ScrollSpy::codes, (std::vector<UINT>{SB_PAGEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(Top(lb), 16 + 7);
}

TEST_F(ScrollBarTest, ThumbAndArrowsArePaintedInTheFrame) {
  HWND lb = MakeList();
  host.session.RunUntilIdle();
  const int x = window.right - 8;
  // The thumb's raised face, then the dithered track below it.
  const COLORREF face = host.session.Pixel(x, window.top + 16 + 9);
  EXPECT_EQ(face, GetSysColor(COLOR_BTNFACE));
  const COLORREF a = host.session.Pixel(x, window.top + 80);
  const COLORREF b = host.session.Pixel(x + 1, window.top + 80);
  EXPECT_NE(a, b);
  EXPECT_TRUE(a == GetSysColor(COLOR_BTNHIGHLIGHT) || b == GetSysColor(COLOR_BTNHIGHLIGHT));
  // Scrolled to the end the thumb sits at the bottom of the track.
  SendMessage(lb, WM_VSCROLL, SB_BOTTOM, 0);
  host.session.RunUntilIdle();
  EXPECT_EQ(host.session.Pixel(x, window.bottom - 16 - 9), GetSysColor(COLOR_BTNFACE));
  EXPECT_NE(host.session.Pixel(x, window.top + 16 + 9),  // the track is dithered there now
            host.session.Pixel(x + 1, window.top + 16 + 9));
}

}  // namespace
}  // namespace win
