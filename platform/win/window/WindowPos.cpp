// Window placement: SetWindowPos and what it repaints, ShowWindow, coordinates
// and finding the window at a point.
#include <algorithm>

#include "platform/win/Win.h"
#include "platform/win/window/WindowManagerImpl.h"

namespace win {

namespace {

// Position from the top, 0 being the topmost. SetWindowPos compares it before and after a move in
// the Z order.
size_t ZIndex(Window* w) {
  const std::vector<Window*>& list = w->parent ? w->parent->children : detail::TopLevelWindows();
  return static_cast<size_t>(std::find(list.begin(), list.end(), w) - list.begin());
}

// Moving `w` in the Z order changes who draws last where siblings overlap it.
void RepaintSiblingOverlap(Window* w) {
  for (Window* s : w->parent->children) {
    if (s == w || !wm::IsVisibleFlag(s)) continue;
    RECT overlap = wm::Intersect(s->rect, w->rect);
    if (wm::RectEmpty(overlap)) continue;
    // Turns the overlap from the parent's client coordinates into the sibling's own. With the
    // sibling at 50, its client area 2 further in and an overlap starting at 60, the result starts
    // at 8.
    Region r(
        wm::Offset(overlap, -s->rect.left - s->clientRect.left, -s->rect.top - s->clientRect.top));
    wm::InvalidateClient(s, r, true, wm::kChildrenDefault);
    // The overlap may also touch the sibling's frame, which a client region cannot express.
    s->ncPaintPending = true;
  }
}

POINT ClientOriginInParent(const Window* w) {
  return POINT{w->rect.left + w->clientRect.left, w->rect.top + w->clientRect.top};
}

}  // namespace

// Asks the window first (WM_WINDOWPOSCHANGING), then sets the rectangle, client area, Z order and
// visibility, queues repainting, reports the result (WM_WINDOWPOSCHANGED) and last handles
// activation. Handlers can destroy the window at each message: that gives FALSE before the change
// is complete and TRUE afterwards.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return FALSE;
  WindowPin pin(w);

  WINDOWPOS wp{hwnd, insertAfter, x, y, cx, cy, flags};
  // Fields the caller told us to ignore are filled with the present values, so the handler sees
  // real geometry, and nothing jumps if it clears one of these flags.
  if (flags & SWP_NOMOVE) {
    wp.x = w->rect.left;
    wp.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    wp.cx = w->Width();
    wp.cy = w->Height();
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    detail::SendToWindow(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (w->destroyed) return FALSE;
  }
  // The handler may have changed the flags as well as the geometry, so the caller's values are not
  // used from here on.
  flags = wp.flags;

  // Taken after the message, because the handler may itself have moved the window.
  const RECT oldRect = w->rect;
  const RECT oldClient = w->clientRect;
  const POINT oldClientOrigin = ClientOriginInParent(w);
  RECT newRect = oldRect;
  if (!(flags & SWP_NOMOVE)) newRect = wm::Offset(newRect, wp.x - oldRect.left, wp.y - oldRect.top);
  if (!(flags & SWP_NOSIZE)) {
    newRect.right = newRect.left + std::max(0, wp.cx);
    newRect.bottom = newRect.top + std::max(0, wp.cy);
  }
  const bool wasVisible = wm::IsVisibleFlag(w);
  // Only a real change counts: showing a visible window or hiding a hidden one triggers nothing.
  const bool show = (flags & SWP_SHOWWINDOW) && !wasVisible;
  const bool hide = (flags & SWP_HIDEWINDOW) && wasVisible;
  const bool moved = newRect.left != oldRect.left || newRect.top != oldRect.top;
  const bool sized = (newRect.right - newRect.left) != (oldRect.right - oldRect.left) ||
                     (newRect.bottom - newRect.top) != (oldRect.bottom - oldRect.top);
  const bool frameChanged = (flags & SWP_FRAMECHANGED) != 0;

  w->rect = newRect;
  // A plain move skips this, since the client rectangle is kept relative to the window's corner.
  if (sized || frameChanged) {
    NCCALCSIZE_PARAMS p;
    // The handler receives the new window rectangle here and shrinks it to the client area, in the
    // same coordinates.
    p.rgrc[0] = newRect;
    p.rgrc[1] = oldRect;
    p.rgrc[2] = wm::Offset(oldClient, oldRect.left, oldRect.top);
    p.lppos = &wp;
    detail::SendToWindow(w, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
    if (w->destroyed) return FALSE;
    // Back to window-relative: for a window at (100, 100), an answer of 104, 124, 396, 296 is
    // stored as 4, 24, 296, 196.
    RECT c = wm::Offset(p.rgrc[0], -newRect.left, -newRect.top);
    // A frame larger than the window must not leave a client area of negative size.
    c.right = std::max(c.left, c.right);
    c.bottom = std::max(c.top, c.bottom);
    w->clientRect = c;
  }

  bool zChanged = false;
  if (!(flags & SWP_NOZORDER)) {
    size_t before = ZIndex(w);
    if (w->parent)
      wm::PlaceChild(w, wp.hwndInsertAfter);
    else
      wm::InsertTopLevel(w, wp.hwndInsertAfter);
    // Comparing positions avoids a repaint when the window was put back where it already stood.
    zChanged = ZIndex(w) != before;
  }
  if (show) w->style |= WS_VISIBLE;
  if (hide) w->style &= ~WS_VISIBLE;
  const bool visible = wm::IsVisibleFlag(w);
  const bool clientSized =
      (w->clientRect.right - w->clientRect.left) != (oldClient.right - oldClient.left) ||
      (w->clientRect.bottom - w->clientRect.top) != (oldClient.bottom - oldClient.top);
  const POINT newClientOrigin = ClientOriginInParent(w);
  // Compares places in the parent, or on the screen for a top-level window, so a frame that grows
  // thicker counts as a move even if the window stays put.
  const bool clientMoved =
      newClientOrigin.x != oldClientOrigin.x || newClientOrigin.y != oldClientOrigin.y;

  if (w->parent) {
    const bool parentVisible = detail::IsReallyVisible(w->parent);
    if (parentVisible && !(flags & SWP_NOREDRAW)) {
      if (wasVisible && (moved || sized || hide)) {
        // What the window no longer covers: moved 30 to the right, it leaves a strip 30 wide;
        // hidden, it leaves its whole old area.
        Region exposed(oldRect);
        if (visible) exposed.Subtract(newRect);
        wm::ExposeInParent(w, exposed);
      }
      if (visible && (show || moved || sized)) wm::InvalidateAll(w);
      if (visible && zChanged) {
        wm::InvalidateAll(w);
        RepaintSiblingOverlap(w);
      }
    }
  } else {
    if (sized) w->surface->Resize(w->Width(), w->Height());
    // A top-level window has its own surface: moving it only recomposes the
    // screen; a new size or a fresh appearance repaints it.
    if (visible && (sized || show)) wm::InvalidateAll(w);
    if ((wasVisible || visible) && (moved || sized || show || hide || zChanged)) {
      // A window that was hidden contributes an empty rectangle, which Union leaves out.
      RECT dirty = wasVisible ? oldRect : RECT{};
      if (visible) dirty = wm::Union(dirty, newRect);
      wm::MarkScreenDirty(dirty);
    }
  }
  if (frameChanged && visible) {
    w->ncPaintPending = true;
    // If the client area kept its size and place, repainting the frame alone is enough.
    if (clientSized || clientMoved)
      wm::InvalidateClient(w, Region(wm::ClientArea(w)), true, wm::kChildrenDefault);
  }

  // The message reports the final state, plus the two private flags from which DefWindowProc knows
  // that WM_SIZE or WM_MOVE is not due.
  wp.x = w->rect.left;
  wp.y = w->rect.top;
  wp.cx = w->Width();
  wp.cy = w->Height();
  wp.flags = flags;
  if (!clientSized) wp.flags |= wm::kSwpNoClientSize;
  if (!clientMoved) wp.flags |= wm::kSwpNoClientMove;
  detail::SendToWindow(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (w->destroyed) return TRUE;

  // Focus and activation follow once the window has its new state.
  if (hide) detail::OnWindowHidden(w);
  if (w->destroyed) return TRUE;
  // Child windows are not activated here.
  const bool activate = !(flags & SWP_NOACTIVATE) && !w->parent && wm::IsVisibleFlag(w);
  if (show)
    detail::OnWindowShown(w, activate);
  else if (activate && !hide)
    SetActiveWindow(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
  // The null handle is ignored because SWP_NOZORDER is set.
  return SetWindowPos(hwnd, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL ShowWindow(HWND hwnd, int cmd) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return FALSE;
  const BOOL was = wm::IsVisibleFlag(w) ? TRUE : FALSE;
  const bool show = cmd != SW_HIDE;
  // Returns the previous visibility. A window already in the wanted state gets no message and is
  // neither raised nor activated.
  if (show == static_cast<bool>(was)) return was;
  WindowPin pin(w);
  detail::SendToWindow(w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (w->destroyed) return was;
  UINT flags = SWP_NOSIZE | SWP_NOMOVE;
  if (!show) {
    flags |= SWP_HIDEWINDOW | SWP_NOZORDER | SWP_NOACTIVATE;
  } else {
    flags |= SWP_SHOWWINDOW;
    const bool activate = !w->parent && (cmd == SW_SHOW || cmd == SW_SHOWNORMAL ||
                                         cmd == SW_RESTORE || cmd == SW_SHOWMAXIMIZED);
    // Without activation the Z order is kept too, so HWND_TOP below raises only top-level windows
    // shown by one of these commands.
    if (!activate) flags |= SWP_NOACTIVATE | SWP_NOZORDER;
  }
  SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, flags);
  return was;
}

BOOL GetWindowRect(HWND hwnd, RECT* r) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || !r) return FALSE;
  *r = wm::ScreenRect(w);
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* r) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || !r) return FALSE;
  *r = wm::ClientArea(w);
  return TRUE;
}

BOOL ClientToScreen(HWND hwnd, POINT* p) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || !p) return FALSE;
  POINT o = detail::ClientOrigin(w);
  p->x += o.x;
  p->y += o.y;
  return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* p) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || !p) return FALSE;
  POINT o = detail::ClientOrigin(w);
  p->x -= o.x;
  p->y -= o.y;
  return TRUE;
}

// A null handle stands for the screen, with origin (0, 0), while a handle that names no window
// gives 0 and leaves the points alone. With client origins (104, 124) and (54, 24) each point
// moves by (50, 100), and the result holds 50 in the low word and 100 in the high word.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  Window* f = detail::FromHandle(from);
  Window* t = detail::FromHandle(to);
  if ((from && !f) || (to && !t)) return 0;
  POINT fo = f ? detail::ClientOrigin(f) : POINT{};
  POINT to_ = t ? detail::ClientOrigin(t) : POINT{};
  const int dx = fo.x - to_.x;
  const int dy = fo.y - to_.y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].x += dx;
    points[i].y += dy;
  }
  // The offset packed as LOWORD = horizontal, HIWORD = vertical.
  return static_cast<int>((static_cast<DWORD>(dx) & 0xFFFF) | (static_cast<DWORD>(dy) << 16));
}

namespace {

// The deepest window under `screen` among `list` (topmost first): children of
// an enabled window are searched first; a window answering HTTRANSPARENT lets
// the search go on to the windows below it.
Window* HitWindow(const std::vector<Window*>& list, POINT screen) {
  // The WM_NCHITTEST handlers called below may create, destroy or reorder windows, so the loop
  // runs over copied handles and looks each one up again.
  std::vector<HWND> handles;
  for (Window* w : list) handles.push_back(w->handle);
  for (HWND h : handles) {
    Window* w = detail::FromHandle(h);
    if (!w || !wm::IsVisibleFlag(w) || !wm::Contains(wm::ScreenRect(w), screen)) continue;
    POINT co = detail::ClientOrigin(w);
    // The children of a disabled window are not searched, but the window itself is still asked.
    if (!(w->style & WS_DISABLED) &&
        wm::Contains(wm::Offset(wm::ClientArea(w), co.x, co.y), screen)) {
      if (Window* c = HitWindow(w->children, screen)) return c;
      // The search through the children may have destroyed this window; `w` must not be used until
      // the handle has been checked.
      if (!detail::FromHandle(h)) continue;
    }
    LRESULT ht = detail::SendToWindow(w, WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y));
    // `w` is not pinned here, so the handle tells whether it survived its own handler. If every
    // window in the list is passed over, the caller one level up asks the parent itself.
    if (ht == HTTRANSPARENT || !detail::FromHandle(h)) continue;
    return w;
  }
  return nullptr;
}

}  // namespace

HWND WindowFromPoint(POINT screenPoint) {
  Window* w = HitWindow(detail::TopLevelWindows(), screenPoint);
  return w ? w->handle : nullptr;
}

// Looks at direct children only and sends no messages. Hidden and disabled children count as well,
// as neither state is checked.
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint) {
  Window* p = detail::FromHandle(parent);
  if (!p) return nullptr;
  // The whole window in client coordinates: 300 by 200 with the client area at (4, 24) becomes -4,
  // -24, 296, 176. A point on the frame therefore still gives `parent`, and one outside gives
  // nullptr.
  RECT window =
      wm::Offset(RECT{0, 0, p->Width(), p->Height()}, -p->clientRect.left, -p->clientRect.top);
  if (!wm::Contains(window, clientPoint)) return nullptr;
  for (Window* c : p->children)
    if (wm::Contains(c->rect, clientPoint)) return c->handle;
  return parent;
}

}  // namespace win
