// Creating and destroying windows: message order, failure paths, stale handles.
#include <stdexcept>

#include "platform/win/kernel/Kernel.h"
#include "tests/WindowTestSupport.h"

using namespace win;
using wintest::CurrentHandler;
using wintest::Log;

namespace {

// Follows windows from creation to destruction by reading the message log, and checks that
// refused, throwing or repeated operations leave no window behind. Most tests run on the base
// fixture, whose System is destroyed after the test body; the shutdown test builds its own System
// so that it can watch it go. Handlers make a procedure refuse, throw or destroy its window at a
// chosen message, and the tests then look at handles, the top-level list and the number of
// WM_DESTROY and WM_NCDESTROY messages. Handlers that would disturb later steps are removed before
// those steps run.
class WindowLifecycle : public wintest::WindowTest {};

// Picks one window's messages out of the log in the order sent, dropping kinds not listed, such as
// painting, so that the tests can compare whole sequences.
std::vector<UINT> LifecycleMessages(HWND h) {
  static const UINT kInteresting[] = {
      WM_NCCREATE,   WM_NCCALCSIZE,        WM_CREATE,           WM_SIZE,    WM_MOVE,
      WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED, WM_DESTROY, WM_NCDESTROY};
  std::vector<UINT> out;
  for (const auto& m : Log())
    if (m.hwnd == h && std::find(std::begin(kInteresting), std::end(kInteresting), m.message) !=
                           std::end(kInteresting))
      out.push_back(m.message);
  return out;
}

TEST_F(WindowLifecycle, CreationSendsMessagesInOrder) {
  const std::vector<UINT> shown{
      WM_NCCREATE,   WM_NCCALCSIZE,        WM_CREATE,          WM_SIZE, WM_MOVE,
      WM_SHOWWINDOW, WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};
  HWND h = Top(10, 10, 100, 80);
  ASSERT_TRUE(IsWindow(h));
  // Activation of a top-level window may add its own placement messages after these.
  std::vector<UINT> got = LifecycleMessages(h);
  // The min only ever shortens the list. Growing it would pad with zeros, while a list that is too
  // short simply fails the comparison.
  got.resize(std::min(got.size(), shown.size()));
  EXPECT_EQ(got, shown);
  EXPECT_TRUE(IsWindowVisible(h));
  EXPECT_EQ(GetWindowTextString(h), "Top");  // stored by DefWindowProc's WM_NCCREATE
  HWND kid = Child(h, 0, 0, 10, 10);
  // Compared whole, without trimming: a child gets no extra placement messages from activation.
  EXPECT_EQ(LifecycleMessages(kid), shown);

  Log().clear();
  HWND hidden = Top(10, 10, 100, 80, WS_POPUP);
  // Without WS_VISIBLE the sequence ends at WM_MOVE, as the last three messages belong to showing.
  EXPECT_EQ(LifecycleMessages(hidden),
            (std::vector<UINT>{WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}));
  EXPECT_FALSE(IsWindowVisible(hidden));
}

TEST_F(WindowLifecycle, RefusedCreationLeavesNothing) {
  struct Case {
    UINT message;
    LRESULT answer;
    bool getsDestroy;  // a refused WM_CREATE destroys the window properly
  };
  // Refusing WM_NCCREATE takes a zero answer and skips WM_DESTROY; refusing WM_CREATE takes -1 and
  // sends it. WM_NCDESTROY arrives once either way.
  for (const Case& c : {Case{WM_NCCREATE, FALSE, false}, Case{WM_CREATE, -1, true}}) {
    SCOPED_TRACE(c.message);
    Log().clear();
    // Created before the handler is set, or its own creation would be refused too.
    HWND parent = Top(0, 0, 200, 200);
    CurrentHandler() = [&](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (m == c.message) return c.answer;
      return std::nullopt;
    };
    EXPECT_EQ(Child(parent, 0, 0, 10, 10), nullptr);
    CurrentHandler() = nullptr;
    EXPECT_EQ(GetWindow(parent, GW_CHILD), nullptr);
    EXPECT_EQ(wintest::WindowTest::Receivers(WM_DESTROY).size(), c.getsDestroy ? 1u : 0u);
    EXPECT_EQ(wintest::WindowTest::Receivers(WM_NCDESTROY).size(), 1u);
    // Destroyed only after the counts, since the parent's own WM_DESTROY and WM_NCDESTROY would be
    // added to them.
    DestroyWindow(parent);
  }
  // No window of the class is left alive.
  EXPECT_TRUE(UnregisterClass("testwindow", nullptr));
}

// The exception has to pass out through CreateWindowEx to the caller, with the half-created window
// already taken off the top-level list and sent its WM_NCDESTROY.
TEST_F(WindowLifecycle, ThrowingProcedureDuringCreationCleansUp) {
  CurrentHandler() = [](HWND, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_CREATE) throw std::runtime_error("create failed");
    return std::nullopt;
  };
  EXPECT_THROW(Top(0, 0, 50, 50), std::runtime_error);
  CurrentHandler() = nullptr;
  EXPECT_TRUE(detail::TopLevelWindows().empty());
  EXPECT_EQ(wintest::WindowTest::Receivers(WM_NCDESTROY).size(), 1u);
}

TEST_F(WindowLifecycle, DestructionOrder) {
  // The tree is owner, parent, then a with its child a1, and b beside a; owned is a separate
  // top-level window tied to owner. Siblings are visited in Z order, so all of a comes before b.
  HWND owner = Top(0, 0, 300, 300);
  HWND parent = Child(owner, 0, 0, 200, 200);
  HWND a = Child(parent, 0, 0, 50, 50);
  HWND a1 = Child(a, 0, 0, 10, 10);
  HWND b = Child(parent, 60, 0, 50, 50);
  HWND owned = Top(20, 20, 50, 50, WS_POPUP | WS_VISIBLE, 0, owner);
  Log().clear();

  EXPECT_TRUE(DestroyWindow(owner));
  // Owned windows go first; WM_DESTROY runs parents first, WM_NCDESTROY children first.
  EXPECT_EQ(Receivers(WM_DESTROY), (std::vector<HWND>{owned, owner, parent, a, a1, b}));
  EXPECT_EQ(Receivers(WM_NCDESTROY), (std::vector<HWND>{owned, a1, a, b, parent, owner}));
  for (HWND h : {owner, parent, a, a1, b, owned}) EXPECT_FALSE(IsWindow(h));
  // Hidden before WM_DESTROY.
  EXPECT_EQ(Count(owner, WM_WINDOWPOSCHANGED), 1);
}

TEST_F(WindowLifecycle, StaleHandlesFailAndAreNeverReused) {
  HWND h = Top(5, 5, 40, 40);
  HWND kid = Child(h, 0, 0, 10, 10);
  ASSERT_TRUE(DestroyWindow(h));
  // Known values, so that the check of p.x shows a failed call leaves its output untouched.
  RECT r{1, 2, 3, 4};
  POINT p{7, 7};
  EXPECT_FALSE(IsWindow(h));
  EXPECT_FALSE(IsWindow(kid));
  EXPECT_FALSE(DestroyWindow(h));
  EXPECT_FALSE(GetWindowRect(h, &r));
  EXPECT_FALSE(GetClientRect(kid, &r));
  EXPECT_FALSE(SetWindowPos(h, nullptr, 0, 0, 10, 10, SWP_NOZORDER));
  EXPECT_FALSE(ShowWindow(h, SW_SHOW));
  EXPECT_FALSE(ClientToScreen(h, &p));
  EXPECT_EQ(p.x, 7);
  EXPECT_EQ(GetParent(kid), nullptr);
  EXPECT_EQ(SetParent(kid, nullptr), nullptr);
  EXPECT_EQ(SendMessage(h, WM_GETTEXTLENGTH, 0, 0), 0);
  EXPECT_EQ(GetDC(h), nullptr);
  EXPECT_FALSE(InvalidateRect(h, nullptr, TRUE));
  EXPECT_FALSE(SetProp(h, "x", &r));
  EXPECT_EQ(GetWindowLongPtr(h, GWL_STYLE), 0);
  EXPECT_EQ(MapWindowPoints(h, nullptr, &p, 1), 0);
  EXPECT_EQ(CreateWindowEx(0, "TestWindow", "", WS_CHILD, 0, 0, 1, 1, h, nullptr, nullptr, nullptr),
            nullptr);
  // Same place and size as the destroyed window, the likeliest case for a handle to come round
  // again.
  HWND next = Top(5, 5, 40, 40);
  EXPECT_NE(next, h);
  EXPECT_NE(next, kid);
}

// The click destroys kid and the paint destroys top, each from inside its own procedure, and both
// sends must still return normally. The counter ends at 2: the handler ran on after each
// DestroyWindow, and neither message came twice.
TEST_F(WindowLifecycle, ProcedureMayDestroyItsOwnWindow) {
  HWND top = Top(0, 0, 100, 100);
  HWND kid = Child(top, 0, 0, 50, 50);
  int afterDestroy = 0;
  CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_LBUTTONDOWN || m == WM_PAINT) {
      DestroyWindow(h);
      ++afterDestroy;
      // What the handler does next must still be harmless.
      SetWindowPos(h, nullptr, 1, 1, 1, 1, SWP_NOZORDER);
      InvalidateRect(h, nullptr, TRUE);
      return 0;
    }
    return std::nullopt;
  };
  EXPECT_EQ(SendMessage(kid, WM_LBUTTONDOWN, 0, 0), 0);
  EXPECT_FALSE(IsWindow(kid));
  InvalidateRect(top, nullptr, TRUE);
  // UpdateWindow sends WM_PAINT directly, so top is gone when it returns, and it still reports
  // success.
  EXPECT_TRUE(UpdateWindow(top));
  EXPECT_FALSE(IsWindow(top));
  EXPECT_EQ(afterDestroy, 2);
}

TEST_F(WindowLifecycle, ThrowingDestroyHandlerStillDestroysTheTree) {
  HWND top = Top(0, 0, 100, 100);
  HWND kid = Child(top, 0, 0, 50, 50);
  CurrentHandler() = [&](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_DESTROY && h == top) throw std::runtime_error("destroy");
    return std::nullopt;
  };
  // The exception reaches the caller, but only after the rest of the destruction has run; the
  // child must not survive its parent's failing handler.
  EXPECT_THROW(DestroyWindow(top), std::runtime_error);
  CurrentHandler() = nullptr;
  EXPECT_FALSE(IsWindow(top));
  EXPECT_FALSE(IsWindow(kid));
  EXPECT_TRUE(detail::TopLevelWindows().empty());
}

TEST(WindowShutdown, SystemDestroysWhatIsLeft) {
  // No fixture resets the shared log and handler here, so whatever an earlier test left is cleared
  // by hand.
  Log().clear();
  CurrentHandler() = nullptr;
  {
    // The inner block ends this System's life before the count. The log is static and outlives it,
    // so the WM_NCDESTROY of the owner, its child and its owned pop-up can still be read.
    System system(std::make_unique<wintest::QuietBackend>());
    WNDCLASSEX wc;
    wc.lpfnWndProc = wintest::RecordingProc;
    wc.lpszClassName = "Leftover";
    RegisterClassEx(&wc);
    HWND owner = CreateWindowEx(0, "Leftover", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                nullptr, nullptr);
    CreateWindowEx(0, "Leftover", "", WS_CHILD, 0, 0, 5, 5, owner, nullptr, nullptr, nullptr);
    CreateWindowEx(0, "Leftover", "", WS_POPUP, 0, 0, 10, 10, owner, nullptr, nullptr, nullptr);
  }
  EXPECT_EQ(wintest::WindowTest::Receivers(WM_NCDESTROY).size(), 3u);
}

TEST_F(WindowLifecycle, ClassesCompareWithoutCase) {
  WNDCLASSEX wc;
  wc.lpfnWndProc = wintest::RecordingProc;
  wc.lpszClassName = "testWINDOW";
  EXPECT_EQ(RegisterClassEx(&wc), 0) << "already registered under another case";
  WNDCLASSEX info;
  ASSERT_TRUE(GetClassInfoEx(nullptr, "TESTWINDOW", &info));
  EXPECT_EQ(info.lpfnWndProc, &wintest::RecordingProc);
  HWND h = Top(0, 0, 10, 10);
  // The name keeps the spelling of its registration, whichever case later lookups use.
  EXPECT_EQ(GetClassName(h), "TestWindow");
  EXPECT_FALSE(UnregisterClass("TestWindow", nullptr)) << "a window of it is alive";
  EXPECT_EQ(CreateWindowEx(0, "NoSuchClass", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr,
                           nullptr),
            nullptr);
}

}  // namespace
