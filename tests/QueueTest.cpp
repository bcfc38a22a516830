// Sending, posting, retrieval order and filters, WM_QUIT, key translation and
// the queue's state after a window procedure throws.
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

#include "platform/win/input/Input.h"
#include "tests/QueueTestSupport.h"

namespace {

using namespace win;
using qtest::Fixture;

// A new object is built for each test, so session, clock, windows and recorded messages start
// afresh.
class QueueTest : public ::testing::Test, public Fixture {};

TEST_F(QueueTest, RetrievesPostedThenQuitThenInputThenTimerThenPaint) {
  HWND w = TopLevel(10, 10, 100, 100);
  // Drains what creating the window caused, including its first paint, so that later messages come
  // from the test's own steps.
  session.RunUntilIdle();
  std::vector<MSG> order;
  robot.Wait(50);
  robot.Then([&] {
    SetTimer(w, 1, 10, nullptr);  // due again at 70, when the next step runs
  });
  robot.Wait(20);
  robot.Then([&] {
    // Paint, input and quit are raised before the posted messages yet are expected after them, so
    // the result shows priority and not order of arrival.
    InvalidateRect(w, nullptr, TRUE);
    InputPointerMove(POINT{20, 20});
    PostQuitMessage(3);
    PostMessage(nullptr, WM_APP, 0, 0);
    PostMessage(w, WM_APP + 1, 0, 0);
    MSG m;
    // PeekMessage returns TRUE for WM_QUIT too, so the quit does not end this loop. WM_PAINT would
    // come back on each call, as nothing here dispatches it, hence the break.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      order.push_back(m);
      if (m.message == WM_PAINT) break;
    }
    // The paint was retrieved but never handled; without this the window would still be invalid
    // when the session resumes.
    ValidateRect(w, nullptr);
  });
  session.RunUntilIdle();
  std::vector<UINT> messages;
  for (const MSG& m : order) messages.push_back(m.message);
  EXPECT_EQ(messages,
            (std::vector<UINT>{WM_APP, WM_APP + 1, WM_QUIT, WM_MOUSEMOVE, WM_TIMER, WM_PAINT}));
  ASSERT_EQ(order.size(), 6u);
  EXPECT_EQ(order[2].wParam, 3u);
  // The robot waited 50 and then 20 ms before this step, and a posted message carries the time of
  // posting.
  EXPECT_EQ(order[0].time, 70u);
}

// The quit is requested first but must wait until the posted message has been taken.
TEST_F(QueueTest, GetMessageReturnsZeroForQuitAfterThePostedMessages) {
  PostQuitMessage(7);
  PostMessage(nullptr, WM_APP, 1, 2);
  MSG m;
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 1);
  EXPECT_EQ(m.message, WM_APP);
  EXPECT_EQ(GetMessage(&m, nullptr, 0, 0), 0);
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // the quit was taken
}

TEST_F(QueueTest, FiltersByWindowTreeAndRange) {
  HWND parent = TopLevel(0, 0, 100, 100);
  HWND child = Child(parent, 0, 0, 10, 10);
  HWND other = TopLevel(200, 0, 100, 100);
  session.RunUntilIdle();
  PostMessage(nullptr, WM_APP, 0, 0);
  PostMessage(other, WM_APP, 0, 0);
  PostMessage(child, WM_APP + 5, 0, 0);
  PostMessage(parent, WM_APP + 9, 0, 0);

  MSG m;
  ASSERT_TRUE(PeekMessage(&m, parent, 0, 0, PM_NOREMOVE));
  // The thread message and the one for the other window are older but fail the filter. Among the
  // rest the child's was posted before the parent's.
  EXPECT_EQ(m.hwnd, child);  // descendants pass a window filter
  // The range leaves out the child's WM_APP + 5, so the parent's WM_APP + 9 is taken from behind
  // it.
  ASSERT_TRUE(PeekMessage(&m, parent, WM_APP + 6, WM_APP + 10, PM_REMOVE));
  EXPECT_EQ(m.hwnd, parent);
  ASSERT_TRUE(PeekMessage(&m, parent, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, child);                                // PM_NOREMOVE left it
  EXPECT_FALSE(PeekMessage(&m, parent, 0, 0, PM_REMOVE));  // thread messages never pass
  EXPECT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  // Without a window filter the oldest message comes first, here the thread message. The one for
  // the other window stays queued until that window is destroyed.
  EXPECT_EQ(m.hwnd, nullptr);

  DestroyWindow(other);
  EXPECT_FALSE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));  // purged with its window
  // An invalid window gives -1, which is nonzero, so a loop has to test for > 0 and not merely for
  // nonzero.
  EXPECT_EQ(GetMessage(&m, other, 0, 0), -1);
  EXPECT_FALSE(PostMessage(other, WM_APP, 0, 0));
  EXPECT_EQ(SendMessage(other, WM_APP, 0, 0), 0);
}

TEST_F(QueueTest, SendMessageIsReentrant) {
  HWND a = TopLevel(0, 0, 50, 50);
  HWND b = TopLevel(60, 0, 50, 50);
  // Counts wParam down to 0, where it answers 1 and the recursion ends. Each level also sends to
  // b, which may send back here while this call is still running.
  recorder.handlers[a] = [&](HWND self, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_APP) return std::nullopt;
    // Recurse into itself, and through another window back into itself.
    if (wParam == 0) return 1;
    return static_cast<LRESULT>(wParam) + SendMessage(self, WM_APP, wParam - 1, 0) +
           SendMessage(b, WM_APP, wParam, 0);
  };
  recorder.handlers[b] = [&](HWND, UINT msg, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_APP) return std::nullopt;
    // Calls back with wParam 0 only, which a answers at once, so the two handlers cannot recurse
    // without end.
    return wParam > 1 ? 100 + SendMessage(a, WM_APP, 0, 0) : 100;
  };
  // f(n) = n + f(n-1) + g(n), f(0) = 1, g(n) = 101 for n > 1, else 100.
  EXPECT_EQ(SendMessage(a, WM_APP, 3, 0), 3 + 2 + 1 + 1 + 101 + 101 + 100);
  // Must be false again once all the nested sends have returned.
  EXPECT_FALSE(InSendMessage());
}

// One key press and the character it should produce.
struct CharCase {
  UINT vk;
  std::vector<UINT> held;  // keys down while it is pressed
  char32_t codePoint;      // carried by the key, 0 for none
  char32_t expected;       // 0: no WM_CHAR
};

// Readable case names in test listings.
void PrintTo(const CharCase& c, std::ostream* os) {
  *os << "vk" << c.vk << "+" << c.held.size() << "held=" << static_cast<unsigned>(c.expected);
}

class TranslateTest : public QueueTest, public ::testing::WithParamInterface<CharCase> {};

TEST_P(TranslateTest, MakesTheCharacterOfTheKey) {
  const CharCase& c = GetParam();
  // Puts the keys into the keyboard state that TranslateMessage consults. The messages this queues
  // are input, which is retrieved after posted ones, so they cannot get ahead of those checked
  // below.
  for (UINT k : c.held) InputKey(k, true);
  MSG key;
  key.message = WM_KEYDOWN;
  key.wParam = c.vk;
  // The low part holds a repeat count of 1 and the code point sits from bit 32 up, so this relies
  // on a 64-bit LPARAM.
  key.lParam = 1 | (static_cast<LPARAM>(c.codePoint) << 32);
  // A marker queued before translation. A WM_CHAR has to overtake it, and where no character is
  // expected the marker itself must come out first.
  PostMessage(nullptr, WM_APP, 0, 0);
  // TRUE is expected for every key message, even one that yields no character.
  EXPECT_TRUE(TranslateMessage(&key));
  MSG m;
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  if (c.expected == 0) {
    EXPECT_EQ(m.message, WM_APP);
    return;
  }
  EXPECT_EQ(m.message, WM_CHAR);  // next in line, ahead of what was posted
  EXPECT_EQ(m.wParam, c.expected);
  // The code point travels in wParam alone; the upper half of lParam is not handed on.
  EXPECT_EQ(m.lParam >> 32, 0);
}

// A carried code point beats the layout, as with E giving É, but Control beats the code point: Z
// with 'z' gives 26, its place in the alphabet. Caps Lock and Shift cancel out for letters.
// Arrows, Control with a digit, and VK_PACKET without a code point give nothing.
INSTANTIATE_TEST_SUITE_P(
    UsLayout, TranslateTest,
    ::testing::Values(CharCase{'A', {}, 0, 'a'}, CharCase{'A', {VK_SHIFT}, 0, 'A'},
                      CharCase{'A', {VK_CAPITAL}, 0, 'A'},
                      CharCase{'A', {VK_CAPITAL, VK_SHIFT}, 0, 'a'}, CharCase{'7', {}, 0, '7'},
                      CharCase{'7', {VK_SHIFT}, 0, '&'}, CharCase{VK_OEM_COMMA, {VK_SHIFT}, 0, '<'},
                      CharCase{VK_OEM_7, {}, 0, '\''}, CharCase{VK_RETURN, {}, 0, 13},
                      CharCase{VK_ESCAPE, {}, 0, 27}, CharCase{VK_BACK, {}, 0, 8},
                      CharCase{VK_TAB, {}, 0, 9}, CharCase{VK_SPACE, {}, 0, ' '},
                      CharCase{'A', {VK_CONTROL}, 0, 1}, CharCase{'Z', {VK_CONTROL}, 'z', 26},
                      CharCase{VK_PACKET, {}, U'€', U'€'}, CharCase{'E', {}, U'É', U'É'},
                      CharCase{VK_LEFT, {}, 0, 0}, CharCase{VK_PACKET, {}, 0, 0},
                      CharCase{'1', {VK_CONTROL}, 0, 0}));

TEST_F(QueueTest, ThrowingProcedureInNestedLoopLeavesQueueUsable) {
  HWND w = TopLevel(0, 0, 50, 50);
  session.RunUntilIdle();
  // WM_APP runs a message loop inside the handler. That loop dispatches WM_APP + 1 to this same
  // handler, whose exception passes through both dispatches and out of RunUntilIdle, with WM_APP +
  // 2 still queued.
  recorder.handlers[w] = [&](HWND self, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg == WM_APP) {
      SetCapture(self);
      PostMessage(self, WM_APP + 1, 0, 0);
      PostMessage(self, WM_APP + 2, 0, 0);
      MSG m;
      while (GetMessage(&m, nullptr, 0, 0) > 0) DispatchMessage(&m);
      return 0;
    }
    if (msg == WM_APP + 1) throw std::runtime_error("handler failed");
    return std::nullopt;
  };
  PostMessage(w, WM_APP, 0, 0);
  EXPECT_THROW(session.RunUntilIdle(), std::runtime_error);
  EXPECT_EQ(GetCapture(), w);  // nobody released it; the state is as the handler left it

  // The queue goes on: the message behind the failed one is still there.
  recorder.log.clear();
  session.RunUntilIdle();
  EXPECT_EQ(recorder.Messages(w), std::vector<UINT>{WM_APP + 2});
  // No handler runs any more: a loop waiting now is a top-level one.
  MSG m;
  // The queue is empty, so GetMessage throws StarvedLoop instead of blocking. The text is checked
  // to make sure that the nested loop the exception ended is no longer taken for a running one.
  try {
    GetMessage(&m, nullptr, 0, 0);
    FAIL() << "GetMessage should have found nothing to wait for";
  } catch (const StarvedLoop& e) {
    EXPECT_EQ(std::string(e.what()).find("Release"), std::string::npos) << e.what();
  }
}

TEST_F(QueueTest, ThrowingPaintHandlerDoesNotRepaintForever) {
  HWND w = TopLevel(0, 0, 50, 50);
  int paints = 0;
  // Throws without calling BeginPaint, so the validation must come from the code that sends
  // WM_PAINT.
  recorder.handlers[w] = [&](HWND, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (msg != WM_PAINT) return std::nullopt;
    ++paints;
    throw std::runtime_error("paint failed");
  };
  EXPECT_THROW(session.RunUntilIdle(), std::runtime_error);
  session.RunUntilIdle();  // ends: the window was validated
  EXPECT_EQ(paints, 1);
  MSG m;
  // Filters for WM_PAINT alone, so no other message can hide a paint still pending.
  EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE));
}

TEST_F(QueueTest, MessageTimeAndPositionOfTheLastRetrieved) {
  robot.MoveTo(33, 44);
  robot.Wait(250);
  robot.Then([] { PostMessage(nullptr, WM_APP, 0, 0); });
  session.RunUntilIdle();
  // The time is the session's clock at posting: the move takes none and the wait adds 250.
  EXPECT_EQ(GetMessageTime(), 250);
  // x is in the low word and y in the high word, so 33, 44 becomes 44 * 65536 + 33.
  EXPECT_EQ(GetMessagePos(), static_cast<DWORD>(MAKELPARAM(33, 44)));
}

}  // namespace
