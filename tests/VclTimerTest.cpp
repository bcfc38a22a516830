// TTimer on the virtual clock: when ticks come, and which assignments restart a period.
#include <gtest/gtest.h>

#include <vector>

#include "platform/vcl/Timer.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/headless/HeadlessSession.h"

namespace {

using namespace vcl;

// Runs a timer against the session's virtual clock and records the time of each tick. The session
// is declared first because the robot reference comes from it, and the timer is deleted in
// TearDown while the session still exists.
class VclTimerTest : public ::testing::Test {
 protected:
  win::HeadlessSession session;
  win::Robot& robot = session.GetRobot();
  TTimer* timer = new TTimer(nullptr);
  std::vector<win::DWORD> ticks;

  // A new timer is enabled, so without this it would start as soon as a test assigned its handler.
  void SetUp() override { timer->SetEnabled(false); }
  void TearDown() override { delete timer; }
  void Listen() {
    timer->OnTimer = [this](TObject* sender) {
      EXPECT_EQ(sender, timer);
      ticks.push_back(session.Now());
    };
  }
  // Lets the clock run to `until` (absolute virtual milliseconds).
  void RunTo(win::DWORD until) {
    // Waits add up in the robot's script, so only the distance from the last scripted time is
    // added. A test that calls robot.Wait itself must set robot_cursor to the sum of its waits
    // before using RunTo.
    robot.Wait(until - robot_cursor);
    robot_cursor = until;
    session.RunUntilIdle();
  }
  win::DWORD robot_cursor = 0;
};

TEST_F(VclTimerTest, DefaultsArePublished) {
  TTimer fresh(nullptr);
  EXPECT_TRUE(fresh.GetEnabled());
  EXPECT_EQ(fresh.GetInterval(), 1000u);
  EXPECT_FALSE(fresh.IsRunning());  // no OnTimer yet
  SetPropValue(&fresh, "Interval", TValue::FromInt(250));
  EXPECT_EQ(fresh.GetInterval(), 250u);
  EXPECT_NE(TTimer::StaticClassInfo()->FindProp("OnTimer"), nullptr);
}

TEST_F(VclTimerTest, FirstTickComesOneIntervalAfterEnabling) {
  Listen();
  timer->SetInterval(300);
  RunTo(100);
  EXPECT_FALSE(timer->IsRunning());
  timer->SetEnabled(true);
  RunTo(1000);
  // Enabled at 100 with an interval of 300, so the first tick is at 400. The tick due exactly at
  // the end of the run still arrives.
  EXPECT_EQ(ticks, (std::vector<win::DWORD>{400, 700, 1000}));
}

TEST_F(VclTimerTest, NeedsAnIntervalAndAHandler) {
  timer->SetInterval(0);
  timer->SetEnabled(true);
  Listen();
  EXPECT_FALSE(timer->IsRunning());
  RunTo(500);
  EXPECT_TRUE(ticks.empty());
  // The timer is enabled and has a handler by now, so a nonzero interval is the last condition it
  // needs to run.
  timer->SetInterval(100);
  EXPECT_TRUE(timer->IsRunning());
  // The clock is still at 500, so removing the handler cancels the period before its first tick at
  // 600.
  timer->OnTimer = nullptr;
  EXPECT_FALSE(timer->IsRunning());
  RunTo(1000);
  EXPECT_TRUE(ticks.empty());
}

TEST_F(VclTimerTest, UnchangedValuesDoNotRestartTheperiod) {
  Listen();
  timer->SetInterval(500);
  timer->SetEnabled(true);
  robot.Wait(300);
  // Then queues the step in the robot's script, so it runs at 300, in the middle of the first
  // period. A restart there would move the first tick from 500 to 800.
  robot.Then([&] {
    timer->SetEnabled(true);
    timer->SetInterval(500);
  });
  robot_cursor = 300;
  RunTo(1000);
  EXPECT_EQ(ticks, (std::vector<win::DWORD>{500, 1000}));
}

TEST_F(VclTimerTest, NewIntervalRestartsTheRunningPeriod) {
  Listen();
  timer->SetInterval(500);
  timer->SetEnabled(true);
  robot.Wait(300);
  robot.Then([&] { timer->SetInterval(400); });
  robot_cursor = 300;
  RunTo(1200);
  // The period starts anew at 300, giving 300 + 400 = 700. The old tick at 500 must not appear.
  EXPECT_EQ(ticks, (std::vector<win::DWORD>{700, 1100}));
}

TEST_F(VclTimerTest, DisablingStopsAndReenablingStartsAFreshPeriod) {
  Listen();
  timer->SetInterval(200);
  timer->SetEnabled(true);
  robot.Wait(250);
  robot.Then([&] { timer->SetEnabled(false); });
  robot.Wait(400);
  robot.Then([&] { timer->SetEnabled(true); });
  robot_cursor = 650;
  RunTo(900);
  // One tick at 200, then off at 250 and on again at 650, so the next comes at 850.
  EXPECT_EQ(ticks, (std::vector<win::DWORD>{200, 850}));
}

TEST_F(VclTimerTest, DestroyingATimerStopsItsTicks) {
  int count = 0;
  auto* other = new TTimer(nullptr);
  other->SetInterval(100);
  other->OnTimer = [&](TObject*) { ++count; };
  robot.Wait(150);
  robot.Then([&] { delete other; });
  robot_cursor = 150;
  RunTo(600);
  // Only the tick at 100 counts, as the timer is gone at 150.
  EXPECT_EQ(count, 1);
}

}  // namespace
