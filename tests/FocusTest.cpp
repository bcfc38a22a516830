// Activation and focus: message order, failures, and where both go when
// windows are hidden, disabled or destroyed.
#include <gtest/gtest.h>

#include "tests/QueueTestSupport.h"

namespace {

using namespace win;
using qtest::Entry;
using qtest::Fixture;

// Checks which window is active and which has the focus after windows are activated, focused,
// hidden, disabled or destroyed. The shared fixture creates the windows and records the messages
// they get. Tests clear that log just before the call under test, so that what it holds afterwards
// comes from that call. FocusMessages narrows the log to focus changes, with the order kept.
class FocusTest : public ::testing::Test, public Fixture {
 protected:
  std::vector<Entry> FocusMessages() {
    std::vector<Entry> out;
    for (const Entry& e : recorder.log)
      if (e.msg == WM_SETFOCUS || e.msg == WM_KILLFOCUS) out.push_back(e);
    return out;
  }
};

TEST_F(FocusTest, ActivationBringsTheWindowToTheTop) {
  HWND a = TopLevel(0, 0, 100, 100);
  HWND b = TopLevel(50, 50, 100, 100);
  SetActiveWindow(b);
  recorder.log.clear();
  EXPECT_EQ(SetActiveWindow(a), b);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetForegroundWindow(), a);
  EXPECT_EQ(GetTopWindow(nullptr), a);
  std::vector<Entry> seen;
  for (const Entry& e : recorder.log)
    if (e.msg == WM_NCACTIVATE || e.msg == WM_ACTIVATE) seen.push_back(e);
  // Two messages for the window that loses activation, then two for the one that gains it. The
  // size is asserted first because the lines below index into the list.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0].hwnd, b);
  EXPECT_EQ(seen[1].wParam, WA_INACTIVE);
  EXPECT_EQ(seen[3].hwnd, a);
  EXPECT_EQ(seen[3].wParam, WA_ACTIVE);
  EXPECT_EQ(seen[3].lParam, reinterpret_cast<LPARAM>(b));
  // DefWindowProc's WM_ACTIVATE gave it the focus.
  EXPECT_EQ(GetFocus(), a);

  recorder.log.clear();
  EXPECT_EQ(SetActiveWindow(a), a);  // already active: nothing happens
  EXPECT_TRUE(recorder.log.empty());
}

TEST_F(FocusTest, HiddenOrDisabledWindowsCannotBeActivatedOrFocused) {
  HWND a = TopLevel(0, 0, 100, 100);
  HWND hidden =
      CreateWindowEx(0, "QTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  HWND disabled = TopLevel(0, 0, 10, 10);
  EnableWindow(disabled, FALSE);
  // The child itself is enabled; it is the disabled parent that keeps it from taking the focus.
  HWND childOfDisabled = Child(disabled, 0, 0, 5, 5);
  SetActiveWindow(a);
  EXPECT_EQ(SetActiveWindow(hidden), nullptr);
  EXPECT_EQ(SetActiveWindow(disabled), nullptr);
  EXPECT_EQ(SetFocus(hidden), nullptr);
  EXPECT_EQ(SetFocus(childOfDisabled), nullptr);
  // A value that was not obtained from any window creation call, so it must be refused like the
  // others.
  EXPECT_EQ(SetFocus(reinterpret_cast<HWND>(std::intptr_t{12345})), nullptr);
  EXPECT_EQ(GetActiveWindow(), a);
  EXPECT_EQ(GetFocus(), a);
}

TEST_F(FocusTest, SetFocusActivatesAndReportsBothWindows) {
  HWND a = TopLevel(0, 0, 100, 100);
  HWND b = TopLevel(200, 0, 100, 100);
  HWND child = Child(b, 0, 0, 10, 10);
  SetActiveWindow(a);
  recorder.log.clear();
  // The result is the window that had the focus before. That is a, which got it on being
  // activated.
  EXPECT_EQ(SetFocus(child), a);
  EXPECT_EQ(GetActiveWindow(), b);
  EXPECT_EQ(GetFocus(), child);
  auto focus = FocusMessages();
  // Activating b on the way to its child may move the focus to b first, so there can be more than
  // one pair of messages. Only the last pair is checked, and its two messages must name each
  // other's window.
  ASSERT_GE(focus.size(), 2u);
  const Entry& kill = focus[focus.size() - 2];
  const Entry& set = focus.back();
  EXPECT_EQ(set.hwnd, child);
  EXPECT_EQ(set.msg, WM_SETFOCUS);
  EXPECT_EQ(kill.msg, WM_KILLFOCUS);
  EXPECT_EQ(kill.wParam, reinterpret_cast<WPARAM>(child));
  EXPECT_EQ(set.wParam, reinterpret_cast<WPARAM>(kill.hwnd));

  recorder.log.clear();
  // Clearing the focus sends WM_KILLFOCUS alone, with a zero wParam because no window gains it.
  EXPECT_EQ(SetFocus(nullptr), child);
  EXPECT_EQ(GetFocus(), nullptr);
  ASSERT_EQ(FocusMessages().size(), 1u);
  EXPECT_EQ(FocusMessages()[0].wParam, 0u);
}

TEST_F(FocusTest, FocusMovesToTheTopLevelWhenItsWindowGoes) {
  HWND top = TopLevel(0, 0, 100, 100);
  HWND panel = Child(top, 0, 0, 50, 50);
  HWND edit = Child(panel, 0, 0, 20, 20);

  // The focus is set on the edit again before each case, since each case moves it to the top-level
  // window.
  SetFocus(edit);
  ShowWindow(panel, SW_HIDE);  // an ancestor hidden
  EXPECT_EQ(GetFocus(), top);
  ShowWindow(panel, SW_SHOW);

  SetFocus(edit);
  EnableWindow(edit, FALSE);
  EXPECT_EQ(GetFocus(), top);
  EnableWindow(edit, TRUE);

  SetFocus(edit);
  recorder.log.clear();
  DestroyWindow(edit);
  EXPECT_EQ(GetFocus(), top);
  // The top-level window is told once, not once for each stage of the destruction.
  EXPECT_EQ(recorder.Of(top, WM_SETFOCUS).size(), 1u);

  DestroyWindow(top);
  EXPECT_EQ(GetFocus(), nullptr);
  EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(FocusTest, TheNextWindowIsActivatedWhenTheActiveOneGoes) {
  HWND owner = TopLevel(0, 0, 100, 100);
  HWND other = TopLevel(300, 0, 100, 100);
  // The last argument makes owner the owner of this window, which is who should be activated after
  // it.
  HWND owned = TopLevel(0, 0, 50, 50, 0, false, owner);
  SetActiveWindow(other);
  SetActiveWindow(owned);

  ShowWindow(owned, SW_HIDE);
  EXPECT_EQ(GetActiveWindow(), owner);  // the owner, not the window above it
  EXPECT_EQ(GetFocus(), owner);

  ShowWindow(owned, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), owned);  // shown with activation
  EnableWindow(owner, FALSE);
  DestroyWindow(owned);
  EXPECT_EQ(GetActiveWindow(), other);  // a disabled owner is passed over

  // The owner is still disabled from above, so with this window disabled too there is no candidate
  // left.
  EnableWindow(other, FALSE);
  EXPECT_EQ(GetActiveWindow(), nullptr);  // nothing left that can be active
}

TEST_F(FocusTest, ShowingWithoutActivationLeavesTheActiveWindow) {
  HWND a = TopLevel(0, 0, 100, 100);
  // Created without WS_VISIBLE, so it starts hidden and the first ShowWindow really shows it.
  HWND b =
      CreateWindowEx(0, "QTest", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetActiveWindow(a);
  ShowWindow(b, SW_SHOWNA);
  EXPECT_EQ(GetActiveWindow(), a);
  // Hidden again first, so that SW_SHOW has a hidden window to show and activate.
  ShowWindow(b, SW_HIDE);
  ShowWindow(b, SW_SHOW);
  EXPECT_EQ(GetActiveWindow(), b);
}

}  // namespace
