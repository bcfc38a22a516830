// Mouse input: hit testing, capture, mouse activation, double clicks, the wheel
// and mouse-leave tracking.
#include "platform/win/input/Input.h"

#include <cstdlib>
#include <vector>

#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

namespace {

using Impl = QueueState::Impl;

// Turns raw pointer, button and wheel events into window messages. Moves and buttons go to the
// capture window if it is alive, otherwise to the window found by geometry and asked through
// WM_NCHITTEST; the wheel follows the keyboard focus. Questions such as WM_SETCURSOR and
// WM_MOUSEACTIVATE are sent at once, while the resulting mouse messages wait in q.input. A sent
// message can destroy windows, so the HWND is kept across a send and looked up again afterwards.
// Moves also record the hovered window, which mouse-leave tracking compares with the window that
// asked.
struct ButtonMessages {
  UINT vk, down, up, dblclk, ncDown, ncUp, ncDblclk;
};

const ButtonMessages& MessagesOf(MouseButton b) {
  // Indexed by the enum's value, so the rows must stay in the order mbLeft, mbRight, mbMiddle.
  static const ButtonMessages table[] = {
      {VK_LBUTTON, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_NCLBUTTONDOWN, WM_NCLBUTTONUP,
       WM_NCLBUTTONDBLCLK},
      {VK_RBUTTON, WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_NCRBUTTONDOWN, WM_NCRBUTTONUP,
       WM_NCRBUTTONDBLCLK},
      {VK_MBUTTON, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK, WM_NCMBUTTONDOWN, WM_NCMBUTTONUP,
       WM_NCMBUTTONDBLCLK},
  };
  return table[b];
}

bool Contains(const RECT& r, POINT p) {
  // The right and bottom edges are outside: left 0 and right 10 hold x from 0 to 9, so adjoining
  // rectangles never share a point.
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

RECT ScreenWindowRect(const Window* w) {
  POINT o = detail::WindowOrigin(w);
  return RECT{o.x, o.y, o.x + (w->rect.right - w->rect.left), o.y + (w->rect.bottom - w->rect.top)};
}

RECT ScreenClientRect(const Window* w) {
  // clientRect is relative to the window's own corner, hence the added origin.
  POINT o = detail::WindowOrigin(w);
  return RECT{o.x + w->clientRect.left, o.y + w->clientRect.top, o.x + w->clientRect.right,
              o.y + w->clientRect.bottom};
}

// The result is negative when the pointer is left of or above the client area, which happens under
// capture.
POINT ToClient(const Window* w, POINT screen) {
  RECT c = ScreenClientRect(w);
  return POINT{screen.x - c.left, screen.y - c.top};
}

// Looks at this window's flags only; hidden ancestors are covered because the search never enters
// them.
bool Shown(const Window* w) { return (w->style & WS_VISIBLE) && !w->destroying; }

bool InSkip(const std::vector<Window*>& skip, const Window* w) {
  for (const Window* s : skip)
    if (s == w) return true;
  return false;
}

// The deepest shown window at `p`; children only inside their parent's client
// area, where they are drawn. Windows in `skip` answered HTTRANSPARENT: the
// search goes on beneath them.
Window* Descend(Window* w, POINT p, const std::vector<Window*>& skip) {
  // The first child in list order that yields a window wins, so the list must run from front to
  // back.
  if (Contains(ScreenClientRect(w), p))
    for (Window* child : w->children)
      if (Shown(child) && Contains(ScreenWindowRect(child), p))
        if (Window* found = Descend(child, p, skip)) return found;
  // Null for a skipped window sends the caller on to the next sibling, and after the last one to
  // the parent itself.
  return InSkip(skip, w) ? nullptr : w;
}

Window* FindAt(POINT p, const std::vector<Window*>& skip) {
  for (Window* top : detail::TopLevelWindows())
    if (Shown(top) && Contains(ScreenWindowRect(top), p))
      if (Window* found = Descend(top, p, skip)) return found;
  return nullptr;
}

// One disabled ancestor is enough to disable everything inside it.
bool EnabledChain(const Window* w) {
  for (; w; w = w->parent)
    if (w->style & WS_DISABLED) return false;
  return true;
}

struct Target {
  Window* w = nullptr;
  LRESULT hit = HTNOWHERE;
};

// The window that gets a mouse message at `p`, asked through WM_NCHITTEST.
Target HitTest(POINT p) {
  // Each HTTRANSPARENT answer adds a window that FindAt will not return again, so every pass looks
  // further beneath.
  std::vector<Window*> skip;
  for (;;) {
    Window* w = FindAt(p, skip);
    if (!w) return {};
    HWND hwnd = w->handle;
    LRESULT hit = SendMessage(hwnd, WM_NCHITTEST, 0, MAKELPARAM(p.x, p.y));
    // The handler may have destroyed its window; the event then has no target.
    w = detail::FromHandle(hwnd);
    if (!w) return {};
    if (hit != HTTRANSPARENT) return {w, hit};
    skip.push_back(w);
  }
}

// Reads the key table as it is now. InputButton updates that table first, so a left press carries
// MK_LBUTTON and its release does not.
WPARAM MouseKeyFlags(const Impl& q) {
  WPARAM flags = 0;
  if (q.keys[VK_LBUTTON] & 0x80) flags |= MK_LBUTTON;
  if (q.keys[VK_RBUTTON] & 0x80) flags |= MK_RBUTTON;
  if (q.keys[VK_MBUTTON] & 0x80) flags |= MK_MBUTTON;
  if (q.keys[VK_SHIFT] & 0x80) flags |= MK_SHIFT;
  if (q.keys[VK_CONTROL] & 0x80) flags |= MK_CONTROL;
  return flags;
}

void PostInput(Impl& q, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const MSG m = q.Stamped(hwnd, message, wParam, lParam);
  // Moves not yet retrieved merge into the newest, as the real queue does.
  if ((message == WM_MOUSEMOVE || message == WM_NCMOUSEMOVE) && !q.input.empty()) {
    // Only the newest entry is compared, so a move never merges across a button message. A changed
    // wParam (other keys held or another hit code) also starts a new entry.
    MSG& last = q.input.back();
    if (last.message == message && last.hwnd == hwnd && last.wParam == wParam) {
      last = m;
      return;
    }
  }
  q.input.push_back(m);
}

// Posts the client message (client coordinates, MK flags) or the non-client one
// (hit code, screen coordinates) for where the pointer is.
void PostMouse(Impl& q, Window* w, LRESULT hit, UINT clientMsg, UINT ncMsg) {
  // Under capture the callers pass HTCLIENT and 0 for ncMsg, which is then never used.
  if (hit == HTCLIENT) {
    POINT c = ToClient(w, q.cursor);
    PostInput(q, w->handle, clientMsg, MouseKeyFlags(q), MAKELPARAM(c.x, c.y));
  } else {
    PostInput(q, w->handle, ncMsg, static_cast<WPARAM>(hit), MAKELPARAM(q.cursor.x, q.cursor.y));
  }
}

void UpdateHover(Impl& q, Window* w, bool client) {
  // Both hover fields must be set before the check, which reads them.
  q.hover = w ? w->handle : nullptr;
  q.hoverClient = client;
  detail::CheckMouseLeave();
}

// Where the pointer is, capture aside and without asking any window: what
// mouse-leave tracking needs while a window holds the capture.
void HoverByGeometry(Impl& q) {
  // The empty skip list means that a window answering HTTRANSPARENT still counts as hovered here.
  Window* w = FindAt(q.cursor, {});
  UpdateHover(q, w, w && Contains(ScreenClientRect(w), q.cursor));
}

UINT DoubleClickSize(int metric) { return static_cast<UINT>(GetSystemMetrics(metric)); }

// A press becomes a double click when it repeats the last press (same window,
// same message) soon enough and near enough; the one after starts over.
UINT PressMessage(Impl& q, Window* w, bool client, const ButtonMessages& m) {
  UINT down = client ? m.down : m.ncDown;
  UINT dblclk = client ? m.dblclk : m.ncDblclk;
  // Only classes that ask for them get client double clicks; the non-client
  // area always does.
  bool allowed = !client || (w->cls && (w->cls->style & CS_DBLCLKS));
  DWORD now = GetTickCount();
  const auto& last = q.lastClick;
  UINT time = GetDoubleClickTime();
  // The unsigned time difference stays right when the tick count wraps. Distances are doubled
  // because the metric is the full width of an area centred on the first press: with a width of 4,
  // an offset of 2 passes (4 <= 4) and 3 fails (6 > 4).
  bool repeat =
      last.valid && last.hwnd == w->handle && last.message == down && now - last.time <= time &&
      static_cast<UINT>(std::abs(q.cursor.x - last.pt.x)) * 2 <= DoubleClickSize(SM_CXDOUBLECLK) &&
      static_cast<UINT>(std::abs(q.cursor.y - last.pt.y)) * 2 <= DoubleClickSize(SM_CYDOUBLECLK);
  if (allowed && repeat) {
    q.lastClick = Impl::LastClick{};
    return dblclk;
  }
  // Every other press becomes the new first press, so one with another button or in another window
  // breaks the pair.
  q.lastClick = Impl::LastClick{true, w->handle, down, now, q.cursor};
  return down;
}

void ButtonDown(Impl& q, MouseButton button) {
  const ButtonMessages& m = MessagesOf(button);
  // A fresh press drops a leftover mark, or its own release would be swallowed.
  q.eatRelease[button] = false;
  // With capture there is no hit test, cursor query or activation.
  if (Window* c = detail::FromHandle(q.capture)) {
    PostMouse(q, c, HTCLIENT, PressMessage(q, c, true, m), 0);
    return;
  }
  Target t = HitTest(q.cursor);
  if (!t.w || !EnabledChain(t.w) || t.hit == HTERROR) {
    // Disabled windows and nowhere swallow the click.
    q.lastClick = Impl::LastClick{};
    return;
  }
  HWND hwnd = t.w->handle;
  bool client = t.hit == HTCLIENT;
  // The questions below carry the plain press message; whether this is a double click is decided
  // only after activation.
  UINT down = client ? m.down : m.ncDown;
  SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(t.hit, down));
  Window* top = detail::FromHandle(hwnd) ? detail::TopLevelOf(detail::FromHandle(hwnd)) : nullptr;
  // A click inside the already active top-level window asks nothing.
  if (top && top->handle != q.active) {
    HWND topHandle = top->handle;
    LRESULT answer = SendMessage(hwnd, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(topHandle),
                                 MAKELPARAM(t.hit, down));
    // Activating and eating are separate decisions: MA_NOACTIVATEANDEAT gives activate false and
    // eat true, while an answer that is none of the tested values activates and lets the click
    // through.
    bool activate = answer != MA_NOACTIVATE && answer != MA_NOACTIVATEANDEAT;
    bool eat = answer == MA_ACTIVATEANDEAT || answer == MA_NOACTIVATEANDEAT;
    // Looked up again since the handler may have destroyed it. The style checks below can still
    // refuse activation, but eating the click does not depend on them.
    top = detail::FromHandle(topHandle);
    if (activate && top && !(top->exStyle & WS_EX_NOACTIVATE) && detail::IsReallyVisible(top) &&
        !(top->style & WS_DISABLED))
      detail::Activate(top, WA_CLICKACTIVE);
    if (eat) {
      q.eatRelease[button] = true;
      q.lastClick = Impl::LastClick{};
      return;
    }
  }
  // Activation runs handlers too, so the clicked window may be gone by now.
  Window* w = detail::FromHandle(hwnd);
  if (!w) return;
  UINT message = PressMessage(q, w, client, m);
  // PressMessage has already chosen between client and non-client, so both slots take the same
  // message.
  PostMouse(q, w, t.hit, message, message);
}

}  // namespace

// ---------------------------------------------------------------------------

void detail::PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  PostInput(Queue(), hwnd, message, wParam, lParam);
}

void InputPointerMove(POINT screen) {
  Impl& q = detail::Queue();
  // Must come first: message coordinates, time stamps and hover all read q.cursor.
  q.cursor = screen;
  if (Window* c = detail::FromHandle(q.capture)) {
    PostMouse(q, c, HTCLIENT, WM_MOUSEMOVE, 0);
    // Messages go to the capture window, yet a tracked window must still learn that the pointer
    // left it.
    HoverByGeometry(q);
    return;
  }
  Target t = HitTest(screen);
  if (t.w && EnabledChain(t.w) && t.hit != HTERROR) {
    HWND hwnd = t.w->handle;
    UINT message = t.hit == HTCLIENT ? WM_MOUSEMOVE : WM_NCMOUSEMOVE;
    SendMessage(hwnd, WM_SETCURSOR, reinterpret_cast<WPARAM>(hwnd), MAKELPARAM(t.hit, message));
    if (Window* w = detail::FromHandle(hwnd)) {
      PostMouse(q, w, t.hit, WM_MOUSEMOVE, WM_NCMOUSEMOVE);
      UpdateHover(q, w, t.hit == HTCLIENT);
      return;
    }
  }
  // Also reached when the WM_SETCURSOR handler destroyed the window; a pending leave request then
  // falls due.
  UpdateHover(q, nullptr, false);
}

void InputPressElsewhere() { detail::Queue().lastClick = Impl::LastClick{}; }

void InputButton(MouseButton button, bool down) {
  Impl& q = detail::Queue();
  const ButtonMessages& m = MessagesOf(button);
  if (down) {
    q.keys[m.vk] |= 0x80;
    ButtonDown(q, button);
    return;
  }
  // Cleared even when the release is eaten, so the key state stays true.
  q.keys[m.vk] &= static_cast<BYTE>(~0x80);
  if (q.eatRelease[button]) {
    // The press was eaten by its activation; so is its release.
    q.eatRelease[button] = false;
    return;
  }
  if (Window* c = detail::FromHandle(q.capture)) {
    PostMouse(q, c, HTCLIENT, m.up, 0);
    return;
  }
  Target t = HitTest(q.cursor);
  if (t.w && EnabledChain(t.w) && t.hit != HTERROR) PostMouse(q, t.w, t.hit, m.up, m.ncUp);
}

// The wheel turns the window under the pointer (asked through WM_NCHITTEST, as a
// press is), whether or not it has the focus; DefWindowProc hands it up the parents
// while unhandled. A window holding the capture takes it wherever the pointer is;
// over a disabled window or none of ours it turns nothing.
void InputWheel(int delta) {
  Impl& q = detail::Queue();
  Window* w = detail::FromHandle(q.capture);
  if (!w) {
    Target t = HitTest(q.cursor);
    if (!t.w || !EnabledChain(t.w) || t.hit == HTERROR) return;
    w = t.w;
  }
  PostInput(q, w->handle, WM_MOUSEWHEEL, MAKEWPARAM(static_cast<int>(MouseKeyFlags(q)), delta),
            MAKELPARAM(q.cursor.x, q.cursor.y));
}

// ---------------------------------------------------------------------------

HWND SetCapture(HWND hwnd) {
  Impl& q = detail::Queue();
  if (!hwnd) {
    // Read before ReleaseCapture clears it.
    HWND old = q.capture;
    ReleaseCapture();
    return old;
  }
  // A dead handle leaves the present capture untouched.
  if (!detail::FromHandle(hwnd)) return nullptr;
  HWND old = q.capture;
  if (old == hwnd) return old;
  // Stored before the send, so a WM_CAPTURECHANGED handler that calls GetCapture already sees the
  // new owner.
  q.capture = hwnd;
  if (detail::FromHandle(old))
    SendMessage(old, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(hwnd));
  return old;
}

BOOL ReleaseCapture() {
  Impl& q = detail::Queue();
  HWND old = q.capture;
  // Cleared before the send for the same reason: the handler finds no capture.
  q.capture = nullptr;
  if (detail::FromHandle(old)) SendMessage(old, WM_CAPTURECHANGED, 0, 0);
  detail::CheckMouseLeave();
  return TRUE;
}

HWND GetCapture() {
  Impl& q = detail::Queue();
  return detail::FromHandle(q.capture) ? q.capture : nullptr;
}

BOOL GetCursorPos(POINT* p) {
  if (!p) return FALSE;
  *p = detail::Queue().cursor;
  return TRUE;
}

BOOL SetCursorPos(int x, int y) {
  // Takes the full path of a real move, including hit testing, messages and hover.
  InputPointerMove(POINT{x, y});
  return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
  // Null fails; a request with neither flag succeeds without doing anything.
  if (!tme || !(tme->dwFlags & (TME_LEAVE | TME_CANCEL))) return tme != nullptr;
  Impl& q = detail::Queue();
  if (tme->dwFlags & TME_CANCEL) {
    // A window can cancel only its own request.
    if ((tme->dwFlags & TME_LEAVE) && q.trackLeave == tme->hwndTrack) q.trackLeave = nullptr;
    return TRUE;
  }
  if (!detail::FromHandle(tme->hwndTrack)) return FALSE;
  // There is one slot, so a new request replaces another window's.
  q.trackLeave = tme->hwndTrack;
  q.trackNonClient = (tme->dwFlags & TME_NONCLIENT) != 0;
  // Asked while the pointer is already elsewhere: the leave comes at once.
  detail::CheckMouseLeave();
  return TRUE;
}

void detail::CheckMouseLeave() {
  Impl& q = Queue();
  if (!q.trackLeave) return;
  Window* w = FromHandle(q.trackLeave);
  if (!w) {
    q.trackLeave = nullptr;
    return;
  }
  // Client and non-client count as separate places: moving from the client area onto the frame
  // ends client tracking.
  bool inside = IsReallyVisible(w) && q.hover == q.trackLeave &&
                (q.trackNonClient ? !q.hoverClient : q.hoverClient);
  if (inside) return;
  HWND left = q.trackLeave;
  // A request is good for one leave message; the window must ask again for the next.
  q.trackLeave = nullptr;
  PostMessage(left, q.trackNonClient ? WM_NCMOUSELEAVE : WM_MOUSELEAVE, 0, 0);
}

HCURSOR LoadCursor(HINSTANCE instance, int cursorId) {
  // The system cursors are the only ones; their handle is their number.
  if (instance || cursorId < static_cast<int>(IDC_ARROW) || cursorId > static_cast<int>(IDC_HAND))
    return nullptr;
  return reinterpret_cast<HCURSOR>(static_cast<std::uintptr_t>(cursorId));
}

HCURSOR SetCursor(HCURSOR cursor) {
  Impl& q = detail::Queue();
  HCURSOR old = q.cursorShape;
  q.cursorShape = cursor;
  return old;
}

BOOL MessageBeep(UINT) {
  // No sound is made here; the call is only counted.
  ++detail::Queue().beeps;
  return TRUE;
}

}  // namespace win
