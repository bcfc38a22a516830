// Timers: WM_TIMER is made when the queue has nothing more urgent, at most one
// pending per timer, on a schedule that keeps its phase however late the loop
// comes to it.
#include <algorithm>
#include <cstdint>

#include "platform/win/Backend.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

namespace {

using Impl = QueueState::Impl;

constexpr UINT kMinimumElapse = 10;  // USER_TIMER_MINIMUM
constexpr UINT kMaximumElapse = 0x7FFFFFFF;

// The clock may wrap; compare through the signed difference.
bool IsDue(DWORD due, DWORD now) { return static_cast<std::int32_t>(due - now) <= 0; }
bool Earlier(DWORD a, DWORD b) { return static_cast<std::int32_t>(a - b) < 0; }

UINT ClampElapse(UINT elapse) { return std::clamp(elapse, kMinimumElapse, kMaximumElapse); }

// The tick after `due` that lies in the future: the ticks missed while the loop
// was busy collapse into the one just taken.
DWORD NextDue(DWORD due, UINT elapse, DWORD now) {
  DWORD late = IsDue(due, now) ? now - due : 0;
  return due + elapse * (late / elapse + 1);
}

}  // namespace

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc) {
  if (hwnd && !detail::FromHandle(hwnd)) return 0;
  Impl& q = detail::Queue();
  elapse = ClampElapse(elapse);
  DWORD due = GetTickCount() + elapse;
  detail::NotifyHostLoop();  // a host's loop may be waiting for a later time
  auto same = std::find_if(q.timers.begin(), q.timers.end(),
                           [&](const Impl::Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (same != q.timers.end()) {
    // Setting it again replaces it and starts its period anew.
    same->elapse = elapse;
    same->proc = proc;
    same->due = due;
    return hwnd ? (id ? id : 1) : id;
  }
  Impl::Timer t;
  t.hwnd = hwnd;
  if (!hwnd) {
    // A thread timer gets an id of its own, unused by the other thread timers.
    auto used = [&](UINT_PTR candidate) {
      return std::any_of(q.timers.begin(), q.timers.end(), [&](const Impl::Timer& other) {
        return !other.hwnd && other.id == candidate;
      });
    };
    do {
      id = q.nextThreadTimerId++;
    } while (id == 0 || used(id));
  }
  t.id = id;
  t.elapse = elapse;
  t.proc = proc;
  t.due = due;
  q.timers.push_back(std::move(t));
  return hwnd ? (id ? id : 1) : id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  Impl& q = detail::Queue();
  auto it = std::find_if(q.timers.begin(), q.timers.end(),
                         [&](const Impl::Timer& t) { return t.hwnd == hwnd && t.id == id; });
  if (it == q.timers.end()) return FALSE;
  // Its pending WM_TIMER is only ever made from the timer, so it goes too.
  q.timers.erase(it);
  return TRUE;
}

DWORD GetTickCount() {
  System* system = System::Current();
  return system ? system->GetBackend().Now() : 0;
}

namespace detail {

bool TakeDueTimer(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove) {
  Impl& q = Queue();
  DWORD now = GetTickCount();
  Impl::Timer* best = nullptr;
  for (auto& t : q.timers) {
    if (!IsDue(t.due, now) || !PassesFilter(t.hwnd, WM_TIMER, filter, filterMin, filterMax))
      continue;
    if (!best || Earlier(t.due, best->due)) best = &t;
  }
  if (!best) return false;
  MSG m;
  m.hwnd = best->hwnd;
  m.message = WM_TIMER;
  m.wParam = best->id;
  m.lParam = reinterpret_cast<LPARAM>(best->proc);
  m.time = now;
  m.pt = q.cursor;
  if (remove) best->due = NextDue(best->due, best->elapse, now);
  *out = m;
  return true;
}

bool IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc) {
  const Impl& q = Queue();
  return std::any_of(q.timers.begin(), q.timers.end(), [&](const Impl::Timer& t) {
    return t.hwnd == hwnd && t.id == id && t.proc == proc;
  });
}

std::optional<DWORD> NextTimerDue(HWND filter, UINT filterMin, UINT filterMax) {
  const Impl& q = Queue();
  std::optional<DWORD> next;
  for (const auto& t : q.timers)
    if (PassesFilter(t.hwnd, WM_TIMER, filter, filterMin, filterMax) &&
        (!next || Earlier(t.due, *next)))
      next = t.due;
  for (const auto& t : q.internalTimers)
    if (!next || Earlier(t.due, *next)) next = t.due;
  return next;
}

UINT_PTR SetInternalTimer(UINT elapse, std::function<void()> callback) {
  Impl& q = Queue();
  Impl::Timer t;
  t.id = q.nextInternalTimerId++;
  t.elapse = ClampElapse(elapse);
  t.due = GetTickCount() + t.elapse;
  t.internal = std::move(callback);
  NotifyHostLoop();
  q.internalTimers.push_back(std::move(t));
  return q.internalTimers.back().id;
}

void KillInternalTimer(UINT_PTR id) {
  Impl& q = Queue();
  std::erase_if(q.internalTimers, [id](const Impl::Timer& t) { return t.id == id; });
}

bool RunInternalTimers() {
  Impl& q = Queue();
  DWORD now = GetTickCount();
  std::vector<UINT_PTR> due;
  for (const auto& t : q.internalTimers)
    if (IsDue(t.due, now)) due.push_back(t.id);
  for (UINT_PTR id : due) {
    // A callback may kill or set timers: look each one up again.
    auto it = std::find_if(q.internalTimers.begin(), q.internalTimers.end(),
                           [id](const Impl::Timer& t) { return t.id == id; });
    if (it == q.internalTimers.end()) continue;
    it->due = NextDue(it->due, it->elapse, now);
    std::function<void()> callback = it->internal;
    callback();
  }
  return !due.empty();
}

}  // namespace detail

}  // namespace win
