// A host program's loop: the descriptor wakes it for work queued outside a turn, a turn
// handles what is pending without waiting and says when to come back.
#include <poll.h>

#include <gtest/gtest.h>

#include "platform/win/HostLoop.h"
#include "tests/QueueTestSupport.h"

namespace {

using namespace win;
using qtest::Fixture;

class HostLoopTest : public ::testing::Test, public Fixture {};

bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

// Each kind of work a host's handler may queue must wake the host's loop, and a turn
// must leave the descriptor quiet once it took that work.
TEST_F(HostLoopTest, WorkQueuedOutsideATurnWakesTheHost) {
  HWND w = TopLevel(10, 10, 100, 100);
  // An activation that paints nothing and raises nothing (a frameless pane on top): only
  // the activation itself can wake the host, whose backend must move the display's focus.
  recorder.handlers[w] = [](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_NCACTIVATE) return TRUE;
    if (msg == WM_ACTIVATE) return 0;
    return std::nullopt;
  };
  SetActiveWindow(nullptr);
  const int fd = HostLoopDescriptor();
  ASSERT_GE(fd, 0);
  ProcessPending();  // the window's first paint
  ASSERT_FALSE(Readable(fd));

  struct Case {
    const char* what;
    std::function<void()> queue;
  } cases[] = {
      {"a posted message", [&] { PostMessage(w, WM_APP, 0, 0); }},
      {"an invalidated window", [&] { InvalidateRect(w, nullptr, TRUE); }},
      {"a new timer", [&] { SetTimer(w, 1, 500, nullptr); }},
      {"a quit request", [] { PostQuitMessage(0); }},
      {"an activation", [&] { SetActiveWindow(w); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.queue();
    EXPECT_TRUE(Readable(fd));
    ProcessPending();
    EXPECT_FALSE(Readable(fd));
  }
  EXPECT_EQ(HostLoopDescriptor(), fd);  // one descriptor for the life of the system
}

TEST_F(HostLoopTest, ATurnDispatchesPaintsAndSaysWhenTheNextTimerIsDue) {
  HWND w = TopLevel(10, 10, 100, 100);
  EXPECT_EQ(ProcessPending().nextCallMs, -1);  // nothing scheduled
  PostMessage(w, WM_APP, 7, 0);
  SetTimer(w, 1, 250, nullptr);
  InvalidateRect(w, nullptr, TRUE);
  const PendingResult r = ProcessPending();
  EXPECT_EQ(r.nextCallMs, 250);
  EXPECT_FALSE(r.quit);
  ASSERT_EQ(recorder.Of(w, WM_APP).size(), 1u);
  EXPECT_EQ(recorder.Of(w, WM_APP)[0].wParam, 7u);
  RECT update;
  EXPECT_FALSE(GetUpdateRect(w, &update, FALSE));  // painted in the same turn
}

TEST_F(HostLoopTest, AQuitRequestIsReportedWithItsCode) {
  TopLevel(10, 10, 100, 100);
  PostQuitMessage(4);
  const PendingResult r = ProcessPending();
  ASSERT_TRUE(r.quit);
  EXPECT_EQ(*r.quit, 4);
  EXPECT_FALSE(ProcessPending().quit);  // taken once, as our own loop would
}

// A loop of a handler's own (a button's tracking, a modal dialog) runs inside the host's
// turn: it gets its input and ends, and the turn goes on with what it left queued.
TEST_F(HostLoopTest, ALoopInsideAHandlerRunsInsideTheTurn) {
  HWND w = TopLevel(10, 10, 100, 100);
  std::vector<UINT> tracked;
  recorder.handlers[w] = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_APP) return std::nullopt;
    SetCapture(h);
    MSG m;
    while (GetCapture() == h && GetMessage(&m, nullptr, 0, 0) > 0) {
      if (m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONUP) tracked.push_back(m.message);
      if (m.message == WM_LBUTTONUP) ReleaseCapture();
      DispatchMessage(&m);
    }
    PostMessage(h, WM_APP + 1, 0, 0);  // for the turn, after the loop
    return 0;
  };
  robot.Click(50, 50);
  PostMessage(w, WM_APP, 0, 0);
  const PendingResult r = ProcessPending();
  EXPECT_EQ(tracked, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
  EXPECT_EQ(recorder.Of(w, WM_APP + 1).size(), 1u);
  EXPECT_FALSE(r.quit);
  EXPECT_EQ(r.nextCallMs, -1);
  recorder.handlers.erase(w);
}

// A window that posts to itself on every message would keep a turn going forever: the
// turn stops and asks to be called again at once, so the host's loop gets its turn.
TEST_F(HostLoopTest, ATurnThatNeverRunsOutOfWorkYieldsToTheHost) {
  HWND w = TopLevel(10, 10, 100, 100);
  int seen = 0;
  recorder.handlers[w] = [&](HWND h, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_APP) return std::nullopt;
    ++seen;
    PostMessage(h, WM_APP, 0, 0);
    return 0;
  };
  PostMessage(w, WM_APP, 0, 0);
  EXPECT_EQ(ProcessPending().nextCallMs, 0);
  EXPECT_GT(seen, 0);
  recorder.handlers.erase(w);
  ProcessPending();
}

}  // namespace
