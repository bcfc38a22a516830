/*
 * Plays user input against the application object in a headless session and checks how it reports
 * errors, times hints and keeps its state. Robot calls only queue steps; the checks given to Then
 * run between them once a message loop, Application->Run or RunUntilIdle, plays the script. A
 * session therefore has to exist before anything touches Application or Screen, and each test
 * builds its own. The last test needs no session: it drives a start-up counter with plain
 * functions that count their calls in globals.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Units.h"
#include "platform/win/headless/HeadlessSession.h"
#include "tests/VclControlTestHost.h"

using namespace vcl;
using namespace win;

TEST(VclApplication, ExceptionInAHandlerIsReportedAndTheLoopGoesOn) {
  HeadlessSession session;
  TForm* f = nullptr;
  Application->CreateForm(f);
  f->SetBounds(50, 50, 300, 200);
  f->SetVisible(true);
  int clicks = 0;
  f->OnClick = [&](TObject*) {
    // Only the first click throws. The second one reaching the counter proves that the loop
    // survived the exception.
    if (++clicks == 1) throw EConvertError("'x' is not a valid integer value");
  };
  const TPoint p = f->ClientToScreen(Point(150, 100));
  Robot& robot = session.GetRobot();
  robot.Click(p.x, p.y);
  robot.Wait(10);
  robot.Then([&] {
    // The report is a modal box of the application, active now.
    TCustomForm* box = Screen->GetActiveForm();
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, f);
    EXPECT_EQ(Application->GetLastExceptionMessage(), "'x' is not a valid integer value");
  });
  // Enter dismisses the modal box. While it is up the form is not active, so the second click
  // could not count.
  robot.Key(VK_RETURN);
  robot.Wait(1000);
  robot.Click(p.x, p.y);
  robot.Then([&] { f->Close(); });  // the main form: ends Run
  Application->Run();
  EXPECT_EQ(clicks, 2);
  EXPECT_TRUE(Application->GetTerminated());
  // Only the closed main form is left, so the report box is gone from the screen's list.
  EXPECT_EQ(Screen->GetFormCount(), 1);

  // OnException takes the report instead of the box.
  std::string seen;
  Application->OnException = [&](TObject*, Exception& E) { seen = E.Message(); };
  Application->Guard([] { throw EInvalidOperation("nope"); });
  EXPECT_EQ(seen, "nope");
  // What is not the program's error travels on.
  EXPECT_THROW(Application->Guard([] { throw std::logic_error("bug"); }), std::logic_error);
}

TEST(VclApplication, HintAppearsAfterThePauseAndGoesOnLeaveOrAfterHidePause) {
  HeadlessSession session;
  TForm* f = new TForm(Application);  // freed with the application
  f->SetBounds(100, 100, 300, 200);
  auto* spot = new vcltest::TSpot(f);  // windowless
  spot->SetBounds(20, 20, 60, 40);
  spot->SetHint("Edit the item");
  spot->SetShowHint(true);
  spot->SetParent(f);
  auto* quiet = new vcltest::TSpot(f);  // a hint, but ShowHint is off
  quiet->SetBounds(120, 20, 60, 40);
  quiet->SetHint("never");
  quiet->SetParent(f);
  f->Show();
  session.RunUntilIdle();
  const TPoint over = spot->ClientToScreen(Point(10, 10));
  const TPoint overQuiet = quiet->ClientToScreen(Point(10, 10));
  const TPoint away = f->ClientToScreen(Point(250, 150));

  Robot& robot = session.GetRobot();
  auto hint = [] { return Application->GetHintWindow(); };
  robot.MoveTo(over.x, over.y);
  // 499 ms and then 2 more straddle the default pause of 500 ms: no hint at 499, a hint at 501.
  robot.Wait(499);
  robot.Then([&] { EXPECT_EQ(hint(), nullptr); });
  robot.Wait(2);
  robot.Then([&] {
    ASSERT_NE(hint(), nullptr);
    EXPECT_EQ(hint()->GetText(), "Edit the item");
    RECT r;
    GetWindowRect(hint()->GetHandle(), &r);
    EXPECT_GT(r.top, over.y);  // below the pointer
    EXPECT_EQ(session.Pixel(r.left + 1, r.top + 1), ColorToRGB(clInfoBk));
    EXPECT_EQ(GetActiveWindow(), f->GetHandle());  // never activated
  });
  robot.MoveTo(away.x, away.y);
  robot.Then([&] { EXPECT_EQ(hint(), nullptr); });
  robot.MoveTo(overQuiet.x, overQuiet.y);
  robot.Wait(1000);
  robot.Then([&] { EXPECT_EQ(hint(), nullptr); });
  // Back over the hinted control: shown after the pause, hidden after HintHidePause.
  robot.MoveTo(over.x, over.y);
  // At 600 ms the hint has been up for about 100 ms. Another 2500 ms makes 3100, past the 500 +
  // 2500 = 3000 ms at which it goes.
  robot.Wait(600);
  robot.Then([&] { EXPECT_NE(hint(), nullptr); });
  robot.Wait(2500);
  robot.Then([&] { EXPECT_EQ(hint(), nullptr); });
  session.RunUntilIdle();
  // ParentShowHint: a control without its own setting follows the form.
  spot->SetParentShowHint(true);
  f->SetShowHint(false);
  EXPECT_FALSE(spot->GetShowHint());
}

TEST(VclApplication, DefaultsAndAFreshApplicationPerSession) {
  {
    HeadlessSession session;
    EXPECT_EQ(Application->GetHintPause(), 500);
    EXPECT_EQ(Application->GetHintHidePause(), 2500);
    EXPECT_TRUE(Application->GetShowHint());
    EXPECT_EQ(Application->GetMainForm(), nullptr);
    Application->SetTitle("first");
    TForm* f = nullptr;
    Application->CreateForm(f);
    // The screen counts forms whoever owns them, so this one makes two and index 2 is the first
    // one out of range.
    auto* loose = new TForm(nullptr);  // not the application's: the program frees it
    EXPECT_EQ(Screen->GetFormCount(), 2);
    EXPECT_EQ(Screen->GetForm(0), f);
    EXPECT_THROW(Screen->GetForm(2), EListError);
    delete loose;
  }
  // The first session ended with the block above, and neither its title nor its form may show up
  // in this one.
  HeadlessSession session;
  EXPECT_EQ(Application->GetTitle(), "");
  EXPECT_EQ(Screen->GetFormCount(), 0);
  TApplication* app = Application;
  EXPECT_EQ(app, GetApplication());
}

namespace {
int g_starts = 0;
int g_stops = 0;
bool g_failStart = false;
void CountStart() {
  ++g_starts;
  // The count goes up before the throw, so a failed start is counted too: 1 good, 1 failed and 1
  // retried give the 3 expected below.
  if (g_failStart) throw std::runtime_error("start-up failed");
}
void CountStop() { ++g_stops; }
}  // namespace

TEST(VclUnitInit, StartupAndShutdownRunOnlyAtTheEdgesOfTheCounter) {
  // Globals outlive a test, so a repeated run in the same process needs them reset.
  g_starts = g_stops = 0;
  g_failStart = false;
  TUnitInit unit(&CountStart, &CountStop);
  unit.Startup();
  unit.Startup();
  EXPECT_EQ(unit.Count(), 2);
  EXPECT_EQ(g_starts, 1);
  unit.Shutdown();
  EXPECT_EQ(g_stops, 0);
  unit.Shutdown();
  EXPECT_EQ(g_stops, 1);
  unit.Shutdown();  // unbalanced: nothing
  EXPECT_EQ(unit.Count(), 0);
  EXPECT_EQ(g_stops, 1);

  g_failStart = true;
  // A start that throws must leave the counter at 0, or the next Startup would take the unit as
  // already running and skip the function.
  EXPECT_THROW(unit.Startup(), std::runtime_error);
  EXPECT_EQ(unit.Count(), 0);
  g_failStart = false;
  unit.Startup();  // tries again
  EXPECT_EQ(g_starts, 3);
  EXPECT_EQ(unit.Count(), 1);
}
