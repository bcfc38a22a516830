// Mouse and keyboard routing: hit testing, capture, mouse activation, double
// clicks, the wheel, keys and mouse-leave tracking.
#include <gtest/gtest.h>

#include "platform/win/KeyListener.h"
#include "platform/win/input/Input.h"
#include "tests/QueueTestSupport.h"

namespace {

using namespace win;
using qtest::Entry;
using qtest::Fixture;

// Scripts mouse and keyboard input and checks which windows receive which messages, in what order
// and with what parameters. The robot's steps are queued and play when the session runs until
// idle, so code that must happen between two steps goes in through Then, and results are read
// after the run. Windows report into the recorder's log, which many tests clear once the windows'
// opening messages are through. A handler set for a window answers a message by returning a value
// and leaves it to the default handling by returning nullopt.
class InputTest : public ::testing::Test, public Fixture {
 protected:
  // Keeps the client and non-client mouse ranges in the order received. Hit tests, activation
  // questions, capture changes and leave messages lie outside both ranges, so tests look those up
  // by message instead.
  std::vector<UINT> Mouse(HWND hwnd) {
    std::vector<UINT> out;
    for (UINT m : recorder.Messages(hwnd))
      if ((m >= WM_MOUSEFIRST && m <= WM_MOUSELAST) ||
          (m >= WM_NCMOUSEMOVE && m <= WM_NCMBUTTONDBLCLK))
        out.push_back(m);
    return out;
  }
  // The border gives the window a non-client area one pixel wide, which clicks can hit and which
  // shifts the client origin by (1, 1) from the window's corner.
  HWND Bordered(int x, int y, int w, int h) {
    return CreateWindowEx(0, "QTest", "", WS_POPUP | WS_VISIBLE | WS_BORDER, x, y, w, h, nullptr,
                          nullptr, nullptr, nullptr);
  }
};

TEST_F(InputTest, ClientAndNonClientMessagesCarryTheirCoordinates) {
  HWND top = Bordered(100, 100, 200, 200);  // one-pixel border: client starts at 101,101
  // Placed in the parent's client coordinates, so its screen corner is 101 + 50 = 151 both ways
  // and the click at (161, 161) lands at (10, 10) inside it.
  HWND child = Child(top, 50, 50, 40, 40);
  session.RunUntilIdle();
  recorder.log.clear();
  robot.KeyDown(VK_SHIFT);
  robot.Click(111, 121);
  robot.Click(100, 150);
  robot.Click(161, 161);
  robot.KeyUp(VK_SHIFT);
  session.RunUntilIdle();

  auto downs = recorder.Of(top, WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);
  // Client coordinates: 111 - 101 = 10 across and 121 - 101 = 20 down.
  EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 10);
  EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 20);
  EXPECT_EQ(downs[0].wParam, MK_LBUTTON | MK_SHIFT);
  // The button state is the one after the event: the press counts the left button as down, the
  // release no longer does, and Shift stays in both.
  EXPECT_EQ(recorder.Of(top, WM_LBUTTONUP)[0].wParam, static_cast<WPARAM>(MK_SHIFT));

  auto nc = recorder.Of(top, WM_NCLBUTTONDOWN);
  ASSERT_EQ(nc.size(), 1u);
  // A non-client message carries the hit-test code in wParam, not the held keys. The click at x =
  // 100 is on the border's single column.
  EXPECT_EQ(nc[0].wParam, static_cast<WPARAM>(HTBORDER));
  EXPECT_EQ(GET_X_LPARAM(nc[0].lParam), 100);  // screen coordinates
  EXPECT_EQ(GET_Y_LPARAM(nc[0].lParam), 150);

  auto inChild = recorder.Of(child, WM_LBUTTONDOWN);
  ASSERT_EQ(inChild.size(), 1u);
  EXPECT_EQ(inChild[0].lParam, MAKELPARAM(10, 10));
}

TEST_F(InputTest, TransparentChildPassesToItsParentAndDisabledSwallows) {
  HWND top = TopLevel(0, 0, 200, 200);
  HWND glass = Child(top, 0, 0, 50, 50);
  HWND off = Child(top, 100, 0, 50, 50, false, WS_DISABLED);
  recorder.handlers[glass] = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    // Sends the hit test on to the window underneath, here the parent. A disabled child is
    // different: it stops the click without passing it on.
    if (msg == WM_NCHITTEST) return HTTRANSPARENT;
    return std::nullopt;
  };
  session.RunUntilIdle();
  recorder.log.clear();
  robot.Click(10, 10);
  robot.Click(110, 10);
  session.RunUntilIdle();
  EXPECT_TRUE(Mouse(glass).empty());
  EXPECT_TRUE(Mouse(off).empty());
  auto downs = recorder.Of(top, WM_LBUTTONDOWN);
  ASSERT_EQ(downs.size(), 1u);  // the disabled child's click went nowhere
  EXPECT_EQ(downs[0].lParam, MAKELPARAM(10, 10));
}

TEST_F(InputTest, CaptureGetsClientMessagesEverywhere) {
  HWND a = Bordered(100, 100, 50, 50);
  HWND b = TopLevel(300, 300, 50, 50);
  session.RunUntilIdle();
  EXPECT_EQ(SetCapture(a), nullptr);
  recorder.log.clear();
  robot.MoveTo(100, 100);  // a's border: still a client message
  robot.Click(310, 305);   // over b
  session.RunUntilIdle();
  EXPECT_TRUE(Mouse(b).empty());
  // Two moves, one from MoveTo and one that Click makes on its way to the point. Everything is a
  // client message although neither place is in a's client area.
  EXPECT_EQ(Mouse(a),
            (std::vector<UINT>{WM_MOUSEMOVE, WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(recorder.Of(a, WM_MOUSEMOVE)[0].lParam, MAKELPARAM(-1, -1));
  // Still relative to a's client origin at (101, 101), however far away the pointer is: 310 - 101
  // = 209 and 305 - 101 = 204. On the border the same sum gives -1, so readers must take the
  // halves as signed.
  EXPECT_EQ(recorder.Of(a, WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(209, 204));
  EXPECT_EQ(GetCapture(), a);  // a press elsewhere does not take it

  recorder.log.clear();
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_TRUE(ReleaseCapture());
  auto changes = recorder.Of(nullptr, WM_CAPTURECHANGED);
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0].hwnd, a);
  // The window losing the capture is told who gets it; after a plain release there is no successor
  // and lParam is 0.
  EXPECT_EQ(changes[0].lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(changes[1].hwnd, b);
  EXPECT_EQ(changes[1].lParam, 0);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(InputTest, HidingOrDestroyingTheCaptureWindowReleasesIt) {
  HWND a = TopLevel(0, 0, 50, 50);
  HWND child = Child(a, 0, 0, 10, 10);
  SetCapture(child);
  // Hiding the parent is enough: the child holding the capture is no longer visible on screen, so
  // it loses the capture and is told once.
  ShowWindow(a, SW_HIDE);
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(recorder.Of(child, WM_CAPTURECHANGED).size(), 1u);
  ShowWindow(a, SW_SHOW);
  SetCapture(a);
  DestroyWindow(a);
  EXPECT_EQ(GetCapture(), nullptr);
}

// One pair of presses: whether the class asks for double clicks, the pause and sideways shift
// before the second press, and the message that second press should arrive as.
struct DoubleClickCase {
  const char* name;
  bool dblclks;
  DWORD pause;
  int dx;
  UINT second;
};

class DoubleClickTest : public InputTest, public ::testing::WithParamInterface<DoubleClickCase> {};

TEST_P(DoubleClickTest, SecondPress) {
  const auto& c = GetParam();
  HWND w = TopLevel(0, 0, 100, 100, 0, c.dblclks);
  session.RunUntilIdle();
  robot.Click(50, 50);
  robot.Wait(c.pause);
  robot.Click(50 + c.dx, 50);
  robot.Click(50 + c.dx, 50);  // a third press starts over
  session.RunUntilIdle();
  std::vector<UINT> presses;
  for (UINT m : Mouse(w))
    if (m != WM_MOUSEMOVE && m != WM_LBUTTONUP) presses.push_back(m);
  // A double click uses up both presses, so the next is a single one: Quick gives down, double,
  // down. A second press that came too late or too far off starts a new pair, which the third
  // completes at the same spot without a pause: TooSlow gives down, down, double. Without the
  // class style each press is a plain down.
  UINT third = c.second == WM_LBUTTONDBLCLK ? WM_LBUTTONDOWN : WM_LBUTTONDBLCLK;
  if (!c.dblclks) third = WM_LBUTTONDOWN;
  EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, c.second, third}));
}

// The cases sit on both sides of each limit: a pause of 500 still pairs and 501 does not, a shift
// of 2 pixels still pairs and 3 does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, DoubleClickTest,
    ::testing::Values(DoubleClickCase{"Quick", true, 0, 0, WM_LBUTTONDBLCLK},
                      DoubleClickCase{"WithinTime", true, 500, 0, WM_LBUTTONDBLCLK},
                      DoubleClickCase{"TooSlow", true, 501, 0, WM_LBUTTONDOWN},
                      DoubleClickCase{"WithinBox", true, 0, 2, WM_LBUTTONDBLCLK},
                      DoubleClickCase{"OutsideBox", true, 0, 3, WM_LBUTTONDOWN},
                      DoubleClickCase{"ClassWithout", false, 0, 0, WM_LBUTTONDOWN}),
    [](const auto& info) { return std::string(info.param.name); });

// A press on another program or the desktop comes between: two quick presses here are
// two single presses.
TEST_F(InputTest, PressElsewhereSeparatesTwoPresses) {
  HWND w = TopLevel(0, 0, 100, 100, 0, true);
  session.RunUntilIdle();
  robot.Click(50, 50);
  // Has to run between the two clicks, hence Then. The class takes double clicks and there is no
  // pause, so without this call the second press would be a double click, as in the Quick case.
  robot.Then([] { InputPressElsewhere(); });
  robot.Click(50, 50);
  session.RunUntilIdle();
  std::vector<UINT> presses;
  for (UINT m : Mouse(w))
    if (m != WM_MOUSEMOVE && m != WM_LBUTTONUP) presses.push_back(m);
  EXPECT_EQ(presses, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONDOWN}));
}

TEST_F(InputTest, NonClientDoubleClickNeedsNoClassStyle) {
  HWND w = Bordered(0, 0, 100, 100);
  session.RunUntilIdle();
  recorder.log.clear();
  // x = 0 is the left border, so both presses are non-client; the class style governs only double
  // clicks in the client area.
  robot.DoubleClick(0, 50);
  session.RunUntilIdle();
  EXPECT_EQ(recorder.Of(w, WM_NCLBUTTONDBLCLK).size(), 1u);
}

// An answer to WM_MOUSEACTIVATE decides two separate things: whether the clicked window's
// top-level window becomes active, and whether the press goes on to the window that was clicked.
struct ActivateCase {
  const char* name;
  LRESULT answer;
  bool activates;
  bool delivers;
};

class MouseActivateTest : public InputTest, public ::testing::WithParamInterface<ActivateCase> {};

TEST_P(MouseActivateTest, ClickOnInactiveWindow) {
  const auto& c = GetParam();
  HWND a = TopLevel(0, 0, 100, 100);
  HWND b = TopLevel(200, 0, 100, 100);
  HWND child = Child(b, 10, 10, 20, 20);
  session.RunUntilIdle();
  SetActiveWindow(a);
  // Only b has a handler. The child's default handling passes the question up, so b's answer
  // settles a click on the child.
  recorder.handlers[b] = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_MOUSEACTIVATE) return c.answer;  // the child asks its parent
    return std::nullopt;
  };
  recorder.log.clear();
  robot.Click(215, 15);
  session.RunUntilIdle();

  auto asks = recorder.Of(child, WM_MOUSEACTIVATE);
  ASSERT_EQ(asks.size(), 1u);
  // wParam names the top-level window that would be activated, not the child that was hit.
  EXPECT_EQ(asks[0].wParam, reinterpret_cast<WPARAM>(b));
  EXPECT_EQ(asks[0].lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
  EXPECT_EQ(GetActiveWindow(), c.activates ? b : a);
  // The move comes before the question and gets through whatever the answer. An eaten press takes
  // its release with it, so the child never sees half a click.
  std::vector<UINT> expected{WM_MOUSEMOVE};
  if (c.delivers) expected = {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP};
  EXPECT_EQ(Mouse(child), expected);
  if (!c.activates) {
    EXPECT_TRUE(recorder.Of(a, WM_ACTIVATE).empty());
    EXPECT_TRUE(recorder.Of(b, WM_NCACTIVATE).empty());
    return;
  }
  // Order matters here: a is fully deactivated before b hears anything, each window gets
  // WM_NCACTIVATE before WM_ACTIVATE, and each WM_ACTIVATE names the other window in lParam.
  std::vector<Entry> activation;
  for (const Entry& e : recorder.log)
    if (e.msg == WM_NCACTIVATE || e.msg == WM_ACTIVATE) activation.push_back(e);
  ASSERT_EQ(activation.size(), 4u);
  EXPECT_EQ(activation[0].hwnd, a);
  EXPECT_EQ(activation[0].msg, WM_NCACTIVATE);
  EXPECT_EQ(activation[0].wParam, static_cast<WPARAM>(FALSE));
  EXPECT_EQ(activation[1].hwnd, a);
  EXPECT_EQ(activation[1].wParam, WA_INACTIVE);
  EXPECT_EQ(activation[1].lParam, reinterpret_cast<LPARAM>(b));
  EXPECT_EQ(activation[2].hwnd, b);
  EXPECT_EQ(activation[2].wParam, static_cast<WPARAM>(TRUE));
  EXPECT_EQ(activation[3].hwnd, b);
  EXPECT_EQ(activation[3].wParam, WA_CLICKACTIVE);
  EXPECT_EQ(activation[3].lParam, reinterpret_cast<LPARAM>(a));
}

INSTANTIATE_TEST_SUITE_P(
    Answers, MouseActivateTest,
    ::testing::Values(ActivateCase{"Activate", MA_ACTIVATE, true, true},
                      ActivateCase{"ActivateAndEat", MA_ACTIVATEANDEAT, true, false},
                      ActivateCase{"NoActivate", MA_NOACTIVATE, false, true},
                      ActivateCase{"NoActivateAndEat", MA_NOACTIVATEANDEAT, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(InputTest, NoActivateWindowIsNeverActivatedByAClick) {
  HWND a = TopLevel(0, 0, 100, 100);
  HWND popup = TopLevel(200, 0, 100, 100, WS_EX_NOACTIVATE);
  session.RunUntilIdle();
  SetActiveWindow(a);
  robot.Click(250, 50);
  session.RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), a);
  // The style stops only the activation; the press itself is still delivered.
  EXPECT_EQ(recorder.Of(popup, WM_LBUTTONDOWN).size(), 1u);
}

// The wheel turns what the pointer is over, not what has the focus: a list in a popup
// scrolls although the focus is in the popup's button bar.
TEST_F(InputTest, WheelGoesToTheWindowUnderThePointerAndUpWhileUnhandled) {
  HWND top = TopLevel(0, 0, 100, 100);
  HWND list = Child(top, 0, 0, 50, 50);    // handles the wheel itself
  HWND plain = Child(top, 50, 0, 50, 50);  // leaves it to DefWindowProc
  HWND glass = Child(top, 0, 50, 50, 50);  // transparent to the pointer
  Child(top, 50, 50, 50, 50, false, WS_DISABLED);
  HWND focused = TopLevel(200, 0, 100, 100);
  recorder.handlers[list] = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_MOUSEWHEEL) return 0;
    return std::nullopt;
  };
  recorder.handlers[glass] = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_NCHITTEST) return HTTRANSPARENT;
    return std::nullopt;
  };
  session.RunUntilIdle();
  SetFocus(focused);

  struct Case {
    const char* what;
    POINT at;
    HWND capture = nullptr;
    // An empty list means that no window at all may see the wheel, not even the parent of a
    // disabled child.
    std::vector<HWND> receivers;  // in the order the message reaches them
  };
  // Default handling hands an unhandled wheel to the parent, which is why plain is followed by
  // top. In the last case the pointer is over list, yet the capture window gets the wheel and the
  // climb starts from there.
  const Case cases[] = {
      {.what = "a handling child", .at = {10, 10}, .receivers = {list}},
      {.what = "an unhandling child", .at = {60, 10}, .receivers = {plain, top}},
      {.what = "a transparent child", .at = {10, 60}, .receivers = {top}},
      {.what = "a disabled child", .at = {60, 60}, .receivers = {}},
      {.what = "nothing", .at = {150, 150}, .receivers = {}},
      {.what = "the capture", .at = {10, 10}, .capture = plain, .receivers = {plain, top}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetCapture(c.capture);
    recorder.log.clear();
    robot.MoveTo(c.at.x, c.at.y);
    robot.Wheel(-120);
    session.RunUntilIdle();
    std::vector<HWND> got;
    for (const Entry& e : recorder.Of(nullptr, WM_MOUSEWHEEL)) {
      got.push_back(e.hwnd);
      EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(e.wParam), -120);
      // The point is not converted on the way: over plain at (60, 10) client coordinates would be
      // (10, 10), but both plain and top get (60, 10).
      EXPECT_EQ(e.lParam, MAKELPARAM(c.at.x, c.at.y));  // screen coordinates
    }
    EXPECT_EQ(got, c.receivers);
    ReleaseCapture();
  }
  EXPECT_EQ(GetFocus(), focused);
}

TEST_F(InputTest, KeysGoToTheFocusOrElseTheActiveWindow) {
  HWND top = TopLevel(0, 0, 100, 100);
  HWND child = Child(top, 0, 0, 50, 50);
  session.RunUntilIdle();
  SetFocus(child);
  robot.Key('Q');
  robot.KeyDown(VK_MENU);
  robot.Key('F');
  robot.KeyUp(VK_MENU);
  // Taking the focus away leaves top active, so the Down key that follows goes to top.
  robot.Then([&] { SetFocus(nullptr); });
  robot.Key(VK_DOWN);
  session.RunUntilIdle();

  auto keys = recorder.Of(child, WM_KEYDOWN);
  ASSERT_EQ(keys.size(), 1u);
  EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>('Q'));
  // Lower case because neither Shift nor Caps Lock is on; WM_KEYDOWN carries the key code 'Q'
  // either way.
  EXPECT_EQ(recorder.Of(child, WM_CHAR)[0].wParam, static_cast<WPARAM>('q'));
  auto sys = recorder.Of(child, WM_SYSKEYDOWN);
  ASSERT_EQ(sys.size(), 2u);  // Alt itself, then F with Alt
  EXPECT_EQ(sys[1].wParam, static_cast<WPARAM>('F'));
  // Bit 29 is set while Alt is held during the key, which tells Alt+F from a bare F.
  EXPECT_NE(sys[1].lParam & (1 << 29), 0);
  EXPECT_EQ(recorder.Of(child, WM_SYSCHAR)[0].wParam, static_cast<WPARAM>('f'));
  auto down = recorder.Of(top, WM_KEYDOWN);
  ASSERT_EQ(down.size(), 1u);
  EXPECT_EQ(down[0].wParam, VK_DOWN);
}

TEST_F(InputTest, AKeyListenerHearsEveryKeyFirstAndMayKeepIt) {
  HWND top = TopLevel(0, 0, 100, 100);
  session.RunUntilIdle();
  SetFocus(top);
  std::vector<KeyStroke> heard;
  // Returning true keeps the key from the windows, both its press and its release. The lambda
  // refers to the local list, so the listener must be removed before the test ends.
  SetKeyListener([&](const KeyStroke& k) {
    heard.push_back(k);
    return k.vk == VK_INSERT;  // a reader's own key
  });
  robot.KeyDown(VK_SHIFT);
  robot.Key(VK_INSERT);
  robot.Key('A');
  robot.KeyUp(VK_SHIFT);
  robot.Then([] { SetKeyListener(nullptr); });
  robot.Key('B');
  session.RunUntilIdle();

  // Shift down, Insert down and up, A down and up, Shift up; nothing after it went.
  ASSERT_EQ(heard.size(), 6u);
  EXPECT_EQ(heard[1].vk, static_cast<UINT>(VK_INSERT));
  EXPECT_TRUE(heard[1].down && heard[1].shift && !heard[1].ctrl);
  EXPECT_EQ(heard[3].vk, static_cast<UINT>('A'));
  EXPECT_FALSE(heard[0].shift) << "the modifiers as they were before the key";
  std::vector<WPARAM> downs;
  for (const auto& m : recorder.Of(top, WM_KEYDOWN)) downs.push_back(m.wParam);
  EXPECT_EQ(downs, (std::vector<WPARAM>{VK_SHIFT, 'A', 'B'}))
      << "the kept Insert reached no window";
  // A kept key leaves no trace in the key state either: an ordinary press and release would have
  // flipped the toggle bit to 1.
  EXPECT_EQ(GetKeyState(VK_INSERT), 0);
}

TEST_F(InputTest, KeyStateFollowsKeysAndButtons) {
  robot.KeyDown(VK_SHIFT);
  robot.Key(VK_CAPITAL);
  robot.MoveTo(5, 5);
  robot.Press(mbRight);
  // Checked in the middle of the script, since by the end of the run the keys and the button are
  // up again. A negative state means down; the lowest bit is the toggle, so Caps Lock pressed and
  // released once reads 1 and after a second press 0.
  robot.Then([] {
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    EXPECT_LT(GetKeyState(VK_RBUTTON), 0);
    EXPECT_EQ(GetKeyState(VK_LBUTTON), 0);
    EXPECT_EQ(GetKeyState(VK_CAPITAL), 1);  // up, toggled on
  });
  robot.Release(mbRight);
  robot.KeyUp(VK_SHIFT);
  robot.Key(VK_CAPITAL);
  session.RunUntilIdle();
  EXPECT_GE(GetKeyState(VK_SHIFT), 0);  // up (its toggle bit flips as any key's)
  EXPECT_GE(GetKeyState(VK_RBUTTON), 0);
  EXPECT_EQ(GetKeyState(VK_CAPITAL), 0);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, (POINT{5, 5}));
}

TEST_F(InputTest, SetCursorPosMovesThePointer) {
  HWND w = TopLevel(0, 0, 100, 100);
  session.RunUntilIdle();
  recorder.log.clear();
  SetCursorPos(30, 40);
  session.RunUntilIdle();
  auto moves = recorder.Of(w, WM_MOUSEMOVE);
  // Moving the pointer from code reaches the window as a mouse move, just as the robot's moves do.
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0].lParam, MAKELPARAM(30, 40));
}

TEST_F(InputTest, MouseLeaveIsPostedOnceWhenThePointerLeaves) {
  HWND a = TopLevel(0, 0, 100, 100);
  HWND b = TopLevel(200, 0, 100, 100);
  session.RunUntilIdle();
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = a;
  robot.MoveTo(10, 10);
  // One request yields one leave. Moving within a does not use it up; the move to (250, 10) does,
  // and the later move inside b adds nothing.
  robot.Then([&] { TrackMouseEvent(&tme); });
  robot.MoveTo(20, 10);
  robot.Then([&] { EXPECT_TRUE(recorder.Of(a, WM_MOUSELEAVE).empty()); });
  robot.MoveTo(250, 10);
  robot.MoveTo(260, 10);
  session.RunUntilIdle();
  EXPECT_EQ(recorder.Of(a, WM_MOUSELEAVE).size(), 1u);
  // The leave comes before the other window's first move.
  auto msgs = recorder.Messages();
  auto leave = std::find(msgs.begin(), msgs.end(), WM_MOUSELEAVE);
  // The two counted moves are a's, at (10, 10) and (20, 10).
  EXPECT_EQ(std::count(msgs.begin(), leave, WM_MOUSEMOVE), 2);

  // Asked while the pointer is elsewhere, it comes at once; hiding also ends it.
  recorder.log.clear();
  // The pointer now rests at (260, 10) over b, so the request for a is already met, while the one
  // for b waits until b is hidden under the pointer.
  TrackMouseEvent(&tme);
  tme.hwndTrack = b;
  TrackMouseEvent(&tme);
  ShowWindow(b, SW_HIDE);
  session.RunUntilIdle();
  EXPECT_EQ(recorder.Of(a, WM_MOUSELEAVE).size(), 1u);
  EXPECT_EQ(recorder.Of(b, WM_MOUSELEAVE).size(), 1u);
}

TEST_F(InputTest, ClipboardKeepsText) {
  // The umlaut checks that text beyond ASCII comes back unchanged.
  EXPECT_TRUE(SetClipboardText("zwölf"));
  EXPECT_EQ(GetClipboardText(), "zwölf");
}

}  // namespace
