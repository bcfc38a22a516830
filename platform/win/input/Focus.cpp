// Activation and keyboard focus, and how both follow windows that are shown,
// hidden, disabled or destroyed.
#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

namespace {

using Impl = QueueState::Impl;

bool Within(const Window* w, const Window* ancestor) {
  for (; w; w = w->parent)
    if (w == ancestor) return true;
  return false;
}

bool WithinHandle(HWND hwnd, const Window* ancestor) {
  return Within(detail::FromHandle(hwnd), ancestor);
}

bool EnabledChain(const Window* w) {
  for (; w; w = w->parent)
    if (w->style & WS_DISABLED) return false;
  return true;
}

// Moves the focus without checks: WM_KILLFOCUS to the old window, WM_SETFOCUS
// to the new one unless a handler moved it elsewhere meanwhile.
HWND MoveFocus(Impl& q, HWND to) {
  HWND old = detail::FromHandle(q.focus) ? q.focus : nullptr;
  if (old == to) return old;
  q.focus = to;
  detail::ImeFocusChanged(old);
  if (old) SendMessage(old, WM_KILLFOCUS, reinterpret_cast<WPARAM>(to), 0);
  if (to && q.focus == to && detail::FromHandle(to))
    SendMessage(to, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
  return old;
}

bool CanActivate(const Window* w, const Window* leaving) {
  return w && !w->IsChild() && !w->destroying && !Within(w, leaving) &&
         detail::IsReallyVisible(w) && !(w->style & WS_DISABLED) &&
         !(w->exStyle & WS_EX_NOACTIVATE);
}

// The active window goes away: its owner takes over if it can, else the topmost
// window that can, else nothing is active.
void ActivateNext(Window* leaving) {
  Window* next = CanActivate(leaving->owner, leaving) ? leaving->owner : nullptr;
  if (!next)
    for (Window* top : detail::TopLevelWindows())
      if (top != leaving && CanActivate(top, leaving)) {
        next = top;
        break;
      }
  detail::Activate(next, WA_ACTIVE);
}

// The focus leaves `w` and what is inside it for its top-level window, or for
// nothing when that is `w` itself.
void FocusOutOf(Impl& q, Window* w) {
  if (!WithinHandle(q.focus, w)) return;
  Window* top = detail::TopLevelOf(w);
  bool topStays = top && top != w && !top->destroying;
  MoveFocus(q, topStays ? top->handle : nullptr);
}

}  // namespace

HWND detail::Activate(Window* top, UINT how) {
  Impl& q = Queue();
  HWND to = top ? top->handle : nullptr;
  HWND old = FromHandle(q.active) ? q.active : nullptr;
  if (old == to) return old;
  q.active = to;
  NotifyHostLoop();  // the backend gives the display's focus to match
  if (old) {
    SendMessage(old, WM_NCACTIVATE, FALSE, 0);
    SendMessage(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, 0), reinterpret_cast<LPARAM>(to));
  }
  if (to && q.active == to && FromHandle(to)) {
    SetWindowPos(to, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SendMessage(to, WM_NCACTIVATE, TRUE, 0);
    // DefWindowProc's WM_ACTIVATE gives the window the focus.
    SendMessage(to, WM_ACTIVATE, MAKEWPARAM(static_cast<int>(how), 0),
                reinterpret_cast<LPARAM>(old));
  }
  // The focus never stays in a window that is not active.
  Window* focus = FromHandle(q.focus);
  Window* active = FromHandle(q.active);
  if (focus && (!active || TopLevelOf(focus) != active)) MoveFocus(q, nullptr);
  return old;
}

HWND SetActiveWindow(HWND hwnd) {
  if (!hwnd) return detail::Activate(nullptr, WA_ACTIVE);
  Window* w = detail::FromHandle(hwnd);
  if (!w || w->destroying) return nullptr;
  Window* top = detail::TopLevelOf(w);
  if (!detail::IsReallyVisible(top) || (top->style & WS_DISABLED)) return nullptr;
  return detail::Activate(top, WA_ACTIVE);
}

HWND GetActiveWindow() {
  Impl& q = detail::Queue();
  return detail::FromHandle(q.active) ? q.active : nullptr;
}

BOOL SetForegroundWindow(HWND hwnd) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return FALSE;
  SetActiveWindow(hwnd);
  return GetActiveWindow() == detail::TopLevelOf(w)->handle ? TRUE : FALSE;
}

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetFocus(HWND hwnd) {
  Impl& q = detail::Queue();
  HWND previous = detail::FromHandle(q.focus) ? q.focus : nullptr;
  if (!hwnd) return MoveFocus(q, nullptr);
  Window* w = detail::FromHandle(hwnd);
  if (!w || w->destroying || !detail::IsReallyVisible(w) || !EnabledChain(w)) return nullptr;
  if (hwnd == previous) return previous;
  Window* top = detail::TopLevelOf(w);
  if (top->handle != q.active) {
    detail::Activate(top, WA_ACTIVE);
    if (!detail::FromHandle(hwnd) || q.active != top->handle) return nullptr;
  }
  MoveFocus(q, hwnd);
  return previous;
}

HWND GetFocus() {
  Impl& q = detail::Queue();
  return detail::FromHandle(q.focus) ? q.focus : nullptr;
}

namespace detail {

void OnWindowShown(Window* w, bool activate) {
  if (!activate || w->IsChild() || (w->style & WS_DISABLED) || (w->exStyle & WS_EX_NOACTIVATE))
    return;
  Activate(w, WA_ACTIVE);
}

// The hooks may run before or after the window's style changes, so they treat
// `w` as gone from view whatever its flags say.
void OnWindowHidden(Window* w) {
  Impl& q = Queue();
  if (WithinHandle(q.capture, w)) ReleaseCapture();
  if (!w->IsChild() && q.active == w->handle) ActivateNext(w);
  FocusOutOf(q, w);
  if (WithinHandle(q.hover, w)) q.hover = nullptr;
  if (WithinHandle(q.trackLeave, w)) {
    HWND left = q.trackLeave;
    q.trackLeave = nullptr;
    PostMessage(left, q.trackNonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
  }
}

void OnWindowDisabled(Window* w) {
  Impl& q = Queue();
  if (!w->IsChild() && q.active == w->handle) ActivateNext(w);
  FocusOutOf(q, w);
}

void OnWindowDestroying(Window* w) {
  Impl& q = Queue();
  if (WithinHandle(q.capture, w)) ReleaseCapture();
  if (!w->IsChild() && q.active == w->handle) ActivateNext(w);
  FocusOutOf(q, w);
  if (WithinHandle(q.hover, w)) q.hover = nullptr;
  if (WithinHandle(q.trackLeave, w)) q.trackLeave = nullptr;
}

}  // namespace detail

}  // namespace win
