// The one thread's message queue: sending, posting, retrieving in the order of
// the real system (posted, WM_QUIT, input, timers, paint) and dispatching.
#include <algorithm>
#include <stdexcept>

#include "platform/win/Backend.h"
#include "platform/win/ExternalSource.h"
#include "platform/win/Scope.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

QueueState::QueueState() : impl(new Impl) {}
QueueState::~QueueState() { delete impl; }

namespace {

using Impl = QueueState::Impl;

// A window procedure is running while one of these lives; a throwing procedure
// still leaves the depth right.
struct HandlerScope : DepthScope<decltype(Impl::handlerDepth)> {
  explicit HandlerScope(Impl& queue) : DepthScope(queue.handlerDepth) {}
};

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
  if (filterMin == 0 && filterMax == 0) return true;
  return message >= filterMin && message <= filterMax;
}

// A window filter takes the window and its descendants; thread messages only
// pass an empty filter.
bool MatchesWindow(HWND filter, HWND hwnd) {
  if (!filter) return true;
  if (!hwnd) return false;
  for (Window* w = detail::FromHandle(hwnd); w; w = w->parent)
    if (w->handle == filter) return true;
  return false;
}

}  // namespace

bool detail::PassesFilter(HWND hwnd, UINT message, HWND filter, UINT filterMin, UINT filterMax) {
  return InRange(message, filterMin, filterMax) && MatchesWindow(filter, hwnd);
}

namespace {

bool TakeFrom(std::deque<MSG>& queue, MSG* out, HWND filter, UINT filterMin, UINT filterMax,
              bool remove) {
  for (auto it = queue.begin(); it != queue.end(); ++it) {
    if (!InRange(it->message, filterMin, filterMax) || !MatchesWindow(filter, it->hwnd)) continue;
    *out = *it;
    if (remove) queue.erase(it);
    return true;
  }
  return false;
}

void Remember(Impl& q, const MSG& msg) {
  q.lastMessageTime = msg.time;
  q.lastMessagePos = msg.pt;
}

bool Retrieve(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  Impl& q = detail::Queue();
  System::Current()->GetBackend().Poll();
  detail::RunInternalTimers();

  MSG msg;
  bool found = TakeFrom(q.posted, &msg, filter, filterMin, filterMax, remove);
  if (!found && q.quitPosted) {
    // WM_QUIT passes every filter: a nested loop must see it to end.
    msg = MSG{};
    msg.message = WM_QUIT;
    msg.wParam = static_cast<WPARAM>(q.quitCode);
    msg.time = GetTickCount();
    msg.pt = q.cursor;
    if (remove) q.quitPosted = false;
    found = true;
  }
  if (!found) found = TakeFrom(q.input, &msg, filter, filterMin, filterMax, remove);
  if (!found) found = detail::TakeDueTimer(&msg, filter, filterMin, filterMax, remove);
  if (!found && InRange(WM_PAINT, filterMin, filterMax)) {
    if (Window* w = detail::FindWindowToPaint(filter)) {
      msg = MSG{};
      msg.hwnd = w->handle;
      msg.message = WM_PAINT;
      msg.time = GetTickCount();
      msg.pt = q.cursor;
      found = true;
    }
  }
  if (!found) return false;
  if (out) {
    Remember(q, msg);
    *out = msg;
  }
  return true;
}

// Nothing to do: show the screen, then let the backend wait for input or the
// next timer.
void Idle(HWND filter, UINT filterMin, UINT filterMax) {
  detail::ComposeAndPresent();
  Impl& q = detail::Queue();
  std::optional<DWORD> wakeAt = detail::NextTimerDue(filter, filterMin, filterMax);
  DWORD maxWait = 0;
  std::vector<ExternalFd> fds;
  if (detail::RunExternalSource(&maxWait, &fds) && maxWait != kExternalNoLimit) {
    WakeBy(wakeAt, GetTickCount() + maxWait);
  }
  Backend& backend = System::Current()->GetBackend();
  if (fds.empty())
    backend.WaitForWork(wakeAt, q.handlerDepth > 0);
  else
    backend.WaitForWorkOrFds(wakeAt, q.handlerDepth > 0, fds);
}

}  // namespace

namespace detail {

QueueState::Impl& Queue() {
  System* system = System::Current();
  if (!system) throw std::logic_error("no window system exists (create a win::System first)");
  return *system->Queue().impl;
}

void ComposeAndPresent() {
  System* system = System::Current();
  Impl& q = *system->Queue().impl;
  if (!q.screen.Fits(system->ScreenWidth(), system->ScreenHeight(), system->Scale())) {
    q.screen.SetScale(system->Scale());
    q.screen.Resize(system->ScreenWidth(), system->ScreenHeight());
    q.screenValid = false;
  }
  RECT dirty = ComposeScreen(q.screen);
  if (!q.screenValid) {
    dirty = RECT{0, 0, q.screen.Width(), q.screen.Height()};
    q.screenValid = true;
  }
  if (dirty.right > dirty.left && dirty.bottom > dirty.top)
    system->GetBackend().Present(q.screen, dirty);
}

const Surface& ComposedScreen() {
  ComposeAndPresent();
  return Queue().screen;
}

std::optional<int> RunUntilIdle() {
  Backend& backend = System::Current()->GetBackend();
  // A window that never validates its paint would keep the queue busy forever;
  // fail loudly instead of hanging a test.
  constexpr long kMaxMessagesWithoutInput = 10'000'000;
  long sinceInput = 0;
  for (;;) {
    MSG msg;
    if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (msg.message == WM_QUIT) return static_cast<int>(msg.wParam);
      TranslateMessage(&msg);
      DispatchMessage(&msg);
      if (++sinceInput > kMaxMessagesWithoutInput)
        throw std::runtime_error("the message queue never empties (a window never validated?)");
      continue;
    }
    if (!backend.HasPendingInput()) break;
    sinceInput = 0;
    Idle(nullptr, 0, 0);
  }
  ComposeAndPresent();
  return std::nullopt;
}

void PurgeWindow(HWND hwnd) {
  Impl& q = Queue();
  auto forWindow = [hwnd](const MSG& m) { return m.hwnd == hwnd; };
  q.posted.erase(std::remove_if(q.posted.begin(), q.posted.end(), forWindow), q.posted.end());
  q.input.erase(std::remove_if(q.input.begin(), q.input.end(), forWindow), q.input.end());
  q.timers.erase(std::remove_if(q.timers.begin(), q.timers.end(),
                                [hwnd](const Impl::Timer& t) { return t.hwnd == hwnd; }),
                 q.timers.end());
  if (q.lastClick.hwnd == hwnd) q.lastClick = Impl::LastClick{};
  if (q.capture == hwnd) q.capture = nullptr;
  if (q.focus == hwnd) q.focus = nullptr;
  if (q.active == hwnd) q.active = nullptr;
  if (q.trackLeave == hwnd) q.trackLeave = nullptr;
  if (q.caret.hwnd == hwnd) {
    // The window's pixels are gone with it: forget the caret without drawing.
    KillInternalTimer(q.caret.blinkTimer);
    q.caret = Impl::Caret{};
  }
}

void OnWindowDestroyed(HWND hwnd) { PurgeWindow(hwnd); }

}  // namespace detail

namespace {

// Calls the window procedure, keeping the window object alive while it runs (a
// handler may destroy its own window).
LRESULT CallProcedure(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!w || w->destroyed) return 0;
  WindowPin pin(w);
  HandlerScope scope(detail::Queue());
  HWND hwnd = w->handle;
  if (!w->proc) return DefWindowProc(hwnd, msg, wParam, lParam);
  return w->proc(hwnd, msg, wParam, lParam);
}

}  // namespace

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallProcedure(detail::FromHandle(hwnd), msg, wParam, lParam);
}

MSG QueueState::Impl::Stamped(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const {
  MSG m;
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  m.lParam = lParam;
  m.time = GetTickCount();
  m.pt = cursor;
  return m;
}

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (hwnd && !detail::FromHandle(hwnd)) return FALSE;
  Impl& q = detail::Queue();
  q.posted.push_back(q.Stamped(hwnd, msg, wParam, lParam));
  detail::NotifyHostLoop();
  return TRUE;
}

void PostQuitMessage(int exitCode) {
  Impl& q = detail::Queue();
  q.quitPosted = true;
  q.quitCode = exitCode;
  detail::NotifyHostLoop();
}

BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax) {
  if (!msg) return -1;
  if (hwnd && !detail::FromHandle(hwnd)) return -1;
  for (;;) {
    if (Retrieve(msg, hwnd, filterMin, filterMax, true)) return msg->message == WM_QUIT ? 0 : 1;
    Idle(hwnd, filterMin, filterMax);
    if (hwnd && !detail::FromHandle(hwnd)) return -1;  // the filter window died meanwhile
  }
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags) {
  if (hwnd && !detail::FromHandle(hwnd)) return FALSE;
  return Retrieve(msg, hwnd, filterMin, filterMax, (removeFlags & PM_REMOVE) != 0) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
  if (!msg) return 0;
  Impl& q = detail::Queue();
  if (msg->message == WM_TIMER && msg->lParam) {
    // Only a procedure that a live timer was set with is called, never an
    // arbitrary number someone posted.
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    if (!detail::IsTimerProc(msg->hwnd, msg->wParam, proc)) return 0;
    HandlerScope scope(q);
    proc(msg->hwnd, WM_TIMER, msg->wParam, GetTickCount());
    return 0;
  }
  Window* w = detail::FromHandle(msg->hwnd);
  if (!w) return 0;
  if (msg->message != WM_PAINT) return CallProcedure(w, msg->message, msg->wParam, msg->lParam);
  // A paint handler that returns (or throws) without validating must not be
  // offered the same paint forever.
  HWND hwnd = msg->hwnd;
  ScopeExit afterPaint([hwnd] { detail::AfterPaintDispatch(hwnd); });
  return CallProcedure(w, WM_PAINT, msg->wParam, msg->lParam);
}

BOOL WaitMessage() {
  if (Retrieve(nullptr, nullptr, 0, 0, false)) return TRUE;
  Idle(nullptr, 0, 0);
  return TRUE;
}

LONG GetMessageTime() { return static_cast<LONG>(detail::Queue().lastMessageTime); }

DWORD GetMessagePos() {
  const POINT& p = detail::Queue().lastMessagePos;
  return static_cast<DWORD>(MAKELPARAM(p.x, p.y));
}

BOOL InSendMessage() { return FALSE; }  // one thread: nothing is ever sent from another

}  // namespace win
