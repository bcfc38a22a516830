// The headless backend and its harness: scripts, the virtual clock, starved
// loops, the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "platform/win/gdi/Png.h"
#include "tests/QueueTestSupport.h"

namespace {

using namespace win;
using qtest::Fixture;

// The robot queues scripted input, session.RunUntilIdle() plays it against the virtual clock, and
// the recorder logs what each window receives. A handler installed in the recorder answers a
// message with a value, or returns nullopt to leave it alone.
class HeadlessTest : public ::testing::Test, public Fixture {};

TEST_F(HeadlessTest, ThenRunsAtItsPointOfTheScript) {
  HWND w = TopLevel(0, 0, 100, 100);
  std::vector<std::string> steps;
  recorder.handlers[w] = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_LBUTTONDOWN) steps.push_back("down@" + std::to_string(GetTickCount()));
    if (msg == WM_LBUTTONUP) steps.push_back("up@" + std::to_string(GetTickCount()));
    return std::nullopt;
  };
  robot.Click(10, 10);
  robot.Wait(100);
  robot.Then([&] { steps.push_back("then@" + std::to_string(session.Now())); });
  robot.Wait(50);
  robot.Click(20, 20);
  EXPECT_TRUE(steps.empty());  // the robot only queues
  session.RunUntilIdle();
  // The first click plays at 0, the callback after the 100 ms wait, and the second click 50 ms
  // later at 150. A click itself takes no virtual time, so down and up share a tick.
  EXPECT_EQ(steps, (std::vector<std::string>{"down@0", "up@0", "then@100", "down@150", "up@150"}));
}

TEST_F(HeadlessTest, TypeProducesKeysAndCharacters) {
  HWND w = TopLevel(0, 0, 100, 100);
  // Keystrokes are routed to the focus window, so without this the typed text would depend on
  // which window happened to have it.
  SetFocus(w);
  robot.Type("aB é€\n");
  session.RunUntilIdle();
  std::u32string typed;
  for (const auto& e : recorder.Of(w, WM_CHAR)) typed.push_back(static_cast<char32_t>(e.wParam));
  // Enter arrives as a carriage return although the script typed "\n".
  EXPECT_EQ(typed, U"aB é€\r");
  std::vector<WPARAM> keys;
  for (const auto& e : recorder.Of(w, WM_KEYDOWN)) keys.push_back(e.wParam);
  // Key codes ignore case, so "a" and "B" give 'A' and 'B', and no separate Shift press is
  // reported for the capital. The two non-ASCII characters come as VK_PACKET, with the character
  // itself carried by WM_CHAR.
  EXPECT_EQ(keys, (std::vector<WPARAM>{'A', 'B', VK_SPACE, VK_PACKET, VK_PACKET, VK_RETURN}));
  EXPECT_EQ(recorder.Of(w, WM_KEYUP).size(), 6u);
}

// A window that tracks a held button in a loop of its own, with a timer that
// ticks faster each time (500, 450, 400 … ms, down to 100).
struct Tracker {
  HWND hwnd = nullptr;
  UINT interval = 500;
  std::vector<DWORD> ticks;

  // The handler captures this, so the Tracker must outlive every message its window can still get.
  // It is also re-entered: the loop under WM_LBUTTONDOWN dispatches the WM_TIMER and WM_LBUTTONUP
  // that the other cases handle.
  qtest::Handler Handler() {
    return [this](HWND self, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      switch (msg) {
        case WM_LBUTTONDOWN: {
          SetCapture(self);
          interval = 500;
          SetTimer(self, 1, interval, nullptr);
          MSG m;
          // Capture is tested before GetMessage. Once the dispatched button-up has released it,
          // the loop ends without blocking for another message; a quit message ends it as well.
          while (GetCapture() == self && GetMessage(&m, nullptr, 0, 0) > 0) {
            TranslateMessage(&m);
            DispatchMessage(&m);
          }
          return 0;
        }
        case WM_TIMER:
          ticks.push_back(GetTickCount());
          interval = std::max(100u, interval - 50);
          // Setting the same timer id again replaces its period, so each tick schedules the next
          // one with the shorter interval.
          SetTimer(self, 1, interval, nullptr);
          return 0;
        case WM_LBUTTONUP:
          // Without this the timer would go on adding ticks after the button is up.
          KillTimer(self, 1);
          ReleaseCapture();
          return 0;
      }
      return std::nullopt;
    };
  }
};

TEST_F(HeadlessTest, HoldingAButtonGivesTheSameTicksEveryTime) {
  Tracker tracker;
  tracker.hwnd = TopLevel(0, 0, 100, 100);
  recorder.handlers[tracker.hwnd] = tracker.Handler();
  std::vector<std::vector<DWORD>> runs;
  for (int run = 0; run < 2; ++run) {
    // The clock is not reset between runs: the first one uses 2000 + 77 ms, so the second starts
    // at 2077. Subtracting the start makes the two lists comparable.
    DWORD start = session.Now();
    tracker.ticks.clear();
    robot.MoveTo(50, 50);
    robot.Press();
    robot.Wait(2000);
    robot.Release();
    robot.Wait(77);
    session.RunUntilIdle();
    for (DWORD& t : tracker.ticks) t -= start;
    runs.push_back(tracker.ticks);
  }
  // The intervals add up as 500, +450 = 950, +400 = 1350, +350 = 1700. The next tick would fall at
  // 2000, the moment of the release, and the release comes first.
  EXPECT_EQ(runs[0], (std::vector<DWORD>{500, 950, 1350, 1700}));
  EXPECT_EQ(runs[1], runs[0]);
}

TEST_F(HeadlessTest, NestedLoopWithoutScriptedInputThrows) {
  Tracker tracker;
  tracker.hwnd = TopLevel(0, 0, 100, 100);
  recorder.handlers[tracker.hwnd] = tracker.Handler();
  robot.MoveTo(50, 50);
  robot.Press();  // and no release: the tracking loop would wait forever
  // Caught by hand and not with EXPECT_THROW, because the text of the exception is checked too.
  try {
    session.RunUntilIdle();
    FAIL() << "expected StarvedLoop";
  } catch (const StarvedLoop& e) {
    EXPECT_NE(std::string(e.what()).find("missing Release"), std::string::npos) << e.what();
  }
  // Its timer did not keep it waiting: the clock never moved.
  EXPECT_EQ(session.Now(), 0u);
  EXPECT_TRUE(tracker.ticks.empty());
}

TEST_F(HeadlessTest, ScreenShowsWhatWindowsPaint) {
  HWND w = TopLevel(10, 20, 30, 40);
  recorder.handlers[w] = [](HWND self, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(self, &ps);
    HBRUSH brush = CreateSolidBrush(RGB(10, 200, 30));
    RECT r{0, 0, 30, 40};
    FillRect(dc, &r, brush);
    DeleteObject(brush);
    EndPaint(self, &ps);
    return 0;
  };
  session.RunUntilIdle();
  EXPECT_EQ(session.Pixel(10, 20), RGB(10, 200, 30));
  // The window covers x 10 to 39 and y 20 to 59, so this is its last pixel and x = 40 is the first
  // one outside.
  EXPECT_EQ(session.Pixel(39, 59), RGB(10, 200, 30));
  EXPECT_NE(session.Pixel(40, 59), RGB(10, 200, 30));
  EXPECT_EQ(session.Pixel(-1, 0), CLR_INVALID);
  EXPECT_GT(session.GetBackend().PresentCount(), 0);

  std::string path = ::testing::TempDir() + "headless_screen.png";
  ASSERT_TRUE(session.SavePng(path));
  Surface loaded;
  ASSERT_TRUE(LoadPng(path, &loaded));
  // The image is the whole screen, not just the window, so (12, 22) lies two pixels inside the
  // painted area.
  EXPECT_EQ(loaded.Width(), 1024);
  EXPECT_EQ(loaded.At(12, 22), RGB(10, 200, 30));
  std::remove(path.c_str());
}

TEST_F(HeadlessTest, RunUntilIdleStopsAtQuit) {
  HWND w = TopLevel(0, 0, 10, 10);
  PostMessage(w, WM_APP, 0, 0);
  PostQuitMessage(5);
  robot.Click(5, 5);
  // The message posted before the quit is still delivered, but the run stops before it plays the
  // click. The click stays in the script, and the second run picks it up.
  session.RunUntilIdle();
  EXPECT_EQ(session.QuitCode(), 5);
  EXPECT_EQ(recorder.Of(w, WM_APP).size(), 1u);
  EXPECT_TRUE(recorder.Of(w, WM_LBUTTONDOWN).empty());  // still scripted
  session.RunUntilIdle();
  EXPECT_EQ(recorder.Of(w, WM_LBUTTONDOWN).size(), 1u);
}

TEST(HeadlessSessionTest, EachSessionIsFreshAndCurrent) {
  // Declared outside the block so that the handle can be tried after its session has gone.
  HWND first = nullptr;
  {
    HeadlessSession a(320, 200);
    // Constructing a session makes its system the current one, which the free functions below then
    // act on. Destroying it leaves no current system until the next session is made.
    EXPECT_EQ(System::Current(), &a.GetSystem());
    EXPECT_EQ(a.GetSystem().ScreenWidth(), 320);
    WNDCLASSEX wc;
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "Plain";
    RegisterClassEx(&wc);
    first = CreateWindowEx(0, "Plain", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, nullptr,
                           nullptr, nullptr);
    a.GetRobot().Wait(1234);
    a.RunUntilIdle();
    EXPECT_EQ(a.Now(), 1234u);
  }
  EXPECT_EQ(System::Current(), nullptr);
  HeadlessSession b;
  EXPECT_EQ(b.Now(), 0u);
  // A handle from the earlier session must mean nothing to the new one.
  EXPECT_FALSE(IsWindow(first));
}

}  // namespace
