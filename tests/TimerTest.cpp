// Timers on the virtual clock: first tick, coalescing, restart, removal.
#include <gtest/gtest.h>

#include "tests/QueueTestSupport.h"

namespace {

using namespace win;
using qtest::Fixture;

// The timer callback gets no user pointer, so it finds the running test's vector through this
// global. It is null while no fixture is alive.
std::vector<DWORD>* g_ticks = nullptr;

void RecordTick(HWND, UINT msg, UINT_PTR, DWORD time) {
  if (msg == WM_TIMER && g_ticks) g_ticks->push_back(time);
}

class TimerTest : public ::testing::Test, public Fixture {
 protected:
  TimerTest() { g_ticks = &ticks; }
  ~TimerTest() override { g_ticks = nullptr; }
  std::vector<DWORD> ticks;
};

TEST_F(TimerTest, FirstTickComesOneIntervalAfterSetting) {
  robot.Wait(40);
  // Set at 40 with period 100, so the ticks fall at 140, 240 and 340. The script ends at 390,
  // before the one due at 440.
  robot.Then([] { SetTimer(nullptr, 0, 100, RecordTick); });
  robot.Wait(350);
  session.RunUntilIdle();
  EXPECT_EQ(ticks, (std::vector<DWORD>{140, 240, 340}));
  EXPECT_EQ(session.Now(), 390u);
}

TEST_F(TimerTest, ZeroElapseIsTheMinimum) {
  SetTimer(nullptr, 0, 0, RecordTick);
  robot.Wait(25);
  session.RunUntilIdle();
  // An elapse of 0 is raised to 10, which gives two ticks within the 25 ms wait.
  EXPECT_EQ(ticks, (std::vector<DWORD>{10, 20}));
}

TEST_F(TimerTest, LateLoopGetsOneTickAndKeepsThePhase) {
  SetTimer(nullptr, 0, 100, RecordTick);
  // A loop that takes only WM_APP lets the clock run past seven ticks.
  robot.Then([] {
    MSG m;
    // The filter leaves WM_TIMER undelivered until WM_APP arrives at 750.
    GetMessage(&m, nullptr, WM_APP, WM_APP);
  });
  robot.Wait(750);
  robot.Then([] { PostMessage(nullptr, WM_APP, 0, 0); });
  robot.Wait(500);
  session.RunUntilIdle();
  // The ticks due from 100 to 700 collapse into one, delivered at 750. The next comes at 800 and
  // not 850, because the timer keeps to multiples of 100 from when it was set.
  EXPECT_EQ(ticks, (std::vector<DWORD>{750, 800, 900, 1000, 1100, 1200}));
}

TEST_F(TimerTest, SettingAgainRestartsWithTheNewPeriod) {
  HWND w = TopLevel(0, 0, 10, 10);
  SetTimer(w, 7, 100, RecordTick);
  robot.Wait(150);
  // At 150 the old timer was next due at 200. Setting the same window and id again drops that tick
  // and counts 300 from now: 450, then 750.
  robot.Then([&] { EXPECT_EQ(SetTimer(w, 7, 300, RecordTick), 7u); });
  robot.Wait(700);
  session.RunUntilIdle();
  EXPECT_EQ(ticks, (std::vector<DWORD>{100, 450, 750}));
}

TEST_F(TimerTest, WindowTimersPostWmTimerWithTheirId) {
  HWND w = TopLevel(0, 0, 10, 10);
  EXPECT_NE(SetTimer(w, 3, 50, nullptr), 0u);
  robot.Wait(120);
  session.RunUntilIdle();
  auto timers = recorder.Of(w, WM_TIMER);
  ASSERT_EQ(timers.size(), 2u);
  EXPECT_EQ(timers[0].wParam, 3u);
}

TEST_F(TimerTest, KillTimerDropsThePendingTick) {
  HWND w = TopLevel(0, 0, 10, 10);
  SetTimer(w, 1, 100, nullptr);
  robot.Wait(100);
  robot.Then([&] {
    MSG m;
    // PM_NOREMOVE leaves the tick pending, so KillTimer has something to drop.
    ASSERT_TRUE(PeekMessage(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_TRUE(KillTimer(w, 1));
    EXPECT_FALSE(PeekMessage(&m, w, WM_TIMER, WM_TIMER, PM_NOREMOVE));
    EXPECT_FALSE(KillTimer(w, 1));
  });
  robot.Wait(500);
  session.RunUntilIdle();
  EXPECT_TRUE(recorder.Of(w, WM_TIMER).empty());
}

TEST_F(TimerTest, TimersDieWithTheirWindow) {
  HWND w = TopLevel(0, 0, 10, 10);
  SetTimer(w, 1, 100, nullptr);
  DestroyWindow(w);
  EXPECT_FALSE(KillTimer(w, 1));
  // The handle is stale after DestroyWindow, so no new timer can be attached to it.
  EXPECT_EQ(SetTimer(w, 1, 100, nullptr), 0u);
  robot.Wait(300);
  session.RunUntilIdle();
  EXPECT_TRUE(recorder.Of(w, WM_TIMER).empty());
}

TEST_F(TimerTest, ThreadTimersGetDistinctIds) {
  UINT_PTR a = SetTimer(nullptr, 0, 100, RecordTick);
  UINT_PTR b = SetTimer(nullptr, 0, 100, RecordTick);
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(SetTimer(nullptr, a, 200, RecordTick), a);  // an existing id replaces that timer
  EXPECT_TRUE(KillTimer(nullptr, a));
  robot.Wait(150);
  session.RunUntilIdle();
  // The one tick is b's. Had the second call for a added a timer instead of replacing it, the
  // first would have left another entry at 100.
  EXPECT_EQ(ticks, (std::vector<DWORD>{100}));
}

TEST_F(TimerTest, FutureTimersDoNotKeepRunUntilIdleGoing) {
  SetTimer(nullptr, 0, 1000, RecordTick);
  session.RunUntilIdle();
  // No robot step moves the clock, and a timer due at 1000 does not move it by itself.
  EXPECT_EQ(session.Now(), 0u);
  EXPECT_TRUE(ticks.empty());
  EXPECT_EQ(GetTickCount(), 0u);
}

}  // namespace
