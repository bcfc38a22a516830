// Update regions, WM_PAINT generation and BeginPaint/EndPaint.
#include "platform/win/Scope.h"
#include "platform/win/Win.h"
#include "platform/win/gdi/GdiInternal.h"
#include "platform/win/window/WindowManagerImpl.h"

namespace win {

namespace {

// Update regions stay a handful of rectangles: past this they become their
// bounding box, so many small invalidations cannot make region work explode.
constexpr size_t kMaxUpdateRects = 16;

// Any one of three marks is enough: a non-empty update region, an unpainted frame, or
// internalPaint with no area at all. SearchPaint and PaintNow share this test, so both agree on
// which windows are due. erasePending alone does not count.
bool HasPaintWork(const Window* w) {
  return !w->update.IsEmpty() || w->ncPaintPending || w->internalPaint;
}

void AddUpdate(Window* w, const Region& rgn) {
  w->update.Union(rgn);
  detail::NotifyHostLoop();
  // The bounds must be copied before Clear discards them. With a 17th rectangle the region becomes
  // one box, so pixels between the old rectangles are repainted too.
  if (w->update.Rects().size() > kMaxUpdateRects) {
    RECT b = w->update.Bounds();
    w->update.Clear();
    w->update.Union(b);
  }
}

// The part of `inParent` (parent client coordinates) that lies over child `c`.
void InvalidateChild(Window* c, const Region& inParent, bool erase, wm::ChildMode mode) {
  if (!wm::IsVisibleFlag(c) || !inParent.Intersects(c->rect)) return;
  Region part = inParent;
  part.Intersect(c->rect);
  Region frame = part;
  // clientRect is relative to the child's own corner, so it is shifted into parent coordinates
  // first. Whatever remains of the part lies on the child's frame and needs WM_NCPAINT.
  frame.Subtract(wm::Offset(c->clientRect, c->rect.left, c->rect.top));
  if (!frame.IsEmpty()) c->ncPaintPending = true;
  // From parent client to child client coordinates: with rect at (10,20) and clientRect at (2,3),
  // the point (15,30) becomes (3,7).
  part.Offset(-(c->rect.left + c->clientRect.left), -(c->rect.top + c->clientRect.top));
  wm::InvalidateClient(c, part, erase,
                       mode == wm::kAllChildren ? wm::kAllChildren : wm::kChildrenDefault);
}

// Marks a whole subtree for frame, background and client, whatever the clipping styles. A hidden
// window cuts off everything below it.
void InvalidateTree(Window* w) {
  if (!wm::IsVisibleFlag(w)) return;
  w->ncPaintPending = true;
  w->erasePending = true;
  w->update.Clear();
  w->update.Union(wm::ClientArea(w));
  for (Window* c : w->children) InvalidateTree(c);
}

// Depth first, a parent before its children, so that children paint on top of what the parent
// drew.
Window* SearchPaint(Window* w) {
  if (!wm::IsVisibleFlag(w)) return nullptr;
  if (HasPaintWork(w)) return w;
  for (Window* c : w->children)
    if (Window* found = SearchPaint(c)) return found;
  return nullptr;
}

// RDW_ALLCHILDREN wins when both child flags are given.
wm::ChildMode ModeOf(UINT flags) {
  if (flags & RDW_ALLCHILDREN) return wm::kAllChildren;
  if (flags & RDW_NOCHILDREN) return wm::kNoChildren;
  return wm::kChildrenDefault;
}

}  // namespace

namespace wm {

// The region is taken by value because it is clipped to the client area here, and the clipped form
// is what goes down to the children. Nothing left after clipping means no flag changes either.
void InvalidateClient(Window* w, Region rgn, bool erase, ChildMode mode) {
  if (!detail::IsReallyVisible(w)) return;
  rgn.Intersect(ClientArea(w));
  if (rgn.IsEmpty()) return;
  AddUpdate(w, rgn);
  // An erase request is added but not withdrawn, so a later call without erase keeps an earlier
  // one alive.
  if (erase) w->erasePending = true;
  // A parent that does not clip its children paints over them: they repaint too.
  if (mode == kAllChildren || (mode == kChildrenDefault && !(w->style & WS_CLIPCHILDREN)))
    for (Window* c : w->children) InvalidateChild(c, rgn, erase, mode);
}

void InvalidateAll(Window* w) {
  if (detail::IsReallyVisible(w)) InvalidateTree(w);
}

void ValidateClient(Window* w, const Region& rgn, ChildMode mode) {
  w->update.Subtract(rgn);
  // With nothing left to paint, a leftover erase request would otherwise attach itself to the next
  // invalidation.
  if (w->update.IsEmpty()) w->erasePending = false;
  if (mode == kNoChildren || (mode == kChildrenDefault && (w->style & WS_CLIPCHILDREN))) return;
  for (Window* c : w->children) {
    if (!rgn.Intersects(c->rect)) continue;
    Region part = rgn;
    part.Intersect(c->rect);
    part.Offset(-(c->rect.left + c->clientRect.left), -(c->rect.top + c->clientRect.top));
    ValidateClient(c, part, mode);
  }
}

// The area is in the parent's client coordinates. A top-level window has no parent here, so
// nothing happens.
void ExposeInParent(Window* w, const Region& area) {
  // What `w` covered shows whatever lies below: the parent and every window
  // there, whether or not the parent clips its children.
  if (w->parent) InvalidateClient(w->parent, area, true, kAllChildren);
}

// Sends WM_PAINT directly, parent first. The pin lets `destroyed` still be read after a handler
// has destroyed the window.
void PaintNow(Window* w, bool children) {
  WindowPin pin(w);
  const HWND h = w->handle;
  if (detail::IsReallyVisible(w) && HasPaintWork(w)) {
    // BeginPaint sets this flag again, which is how AfterPaintDispatch learns whether the handler
    // called it. The cleanup holds the handle, not the pointer, and looks the window up afresh.
    w->paintBegun = false;
    ScopeExit afterPaint([h] { detail::AfterPaintDispatch(h); });
    detail::SendToWindow(w, WM_PAINT, 0, 0);
  }
  if (!children || w->destroyed) return;
  // Paint handlers may create, destroy or reorder children, so the walk uses copied handles and
  // resolves each one just before use.
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids)
    if (Window* c = detail::FromHandle(k)) PaintNow(c, true);
}

// Paints frame and background without WM_PAINT. The update region is kept, so the client area is
// still due for painting afterwards.
void EraseNow(Window* w, bool children) {
  WindowPin pin(w);
  if (detail::IsReallyVisible(w)) {
    if (w->ncPaintPending) {
      // Cleared before sending, so a request made inside the handler survives.
      w->ncPaintPending = false;
      detail::SendToWindow(w, WM_NCPAINT, 1, 0);
    }
    if (!w->destroyed && w->erasePending && !w->update.IsEmpty()) {
      HDC dc = MakeWindowDc(w, false, (w->style & WS_CLIPCHILDREN) != 0,
                            (w->style & WS_CLIPSIBLINGS) != 0, nullptr, nullptr, &w->update);
      if (dc) {
        // A zero reply means the background was not erased; the flag then stays set and BeginPaint
        // asks again.
        if (detail::SendToWindow(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0))
          w->erasePending = false;
        ReleaseDC(w->handle, dc);
      }
    }
  }
  if (!children || w->destroyed) return;
  std::vector<HWND> kids;
  for (Window* c : w->children) kids.push_back(c->handle);
  for (HWND k : kids)
    if (Window* c = detail::FromHandle(k)) EraseNow(c, true);
}

}  // namespace wm

namespace detail {

Window* FindWindowToPaint(HWND filter) {
  Window* found = nullptr;
  if (filter) {
    Window* f = FromHandle(filter);
    // SearchPaint checks visibility from this window downwards, so hidden ancestors have to be
    // ruled out here.
    if (f && IsReallyVisible(f)) found = SearchPaint(f);
  } else {
    for (Window* top : TopLevelWindows())
      if ((found = SearchPaint(top))) break;
  }
  if (found) found->paintBegun = false;
  return found;
}

void AfterPaintDispatch(HWND hwnd) {
  Window* w = FromHandle(hwnd);
  // A handler that skipped BeginPaint leaves its region in place. Dropping it here keeps
  // FindWindowToPaint from returning the same window again and again.
  if (!w || w->paintBegun) return;
  w->update.Clear();
  w->erasePending = false;
  w->internalPaint = false;
  if (w->ncPaintPending) {
    w->ncPaintPending = false;
    SendToWindow(w, WM_NCPAINT, 1, 0);
  }
}

}  // namespace detail

BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgn, UINT flags) {
  if (!hwnd) {
    // The whole screen: every top-level window.
    std::vector<HWND> tops;
    for (Window* t : detail::TopLevelWindows()) tops.push_back(t->handle);
    // A null handle fans out to full-window calls. The handles were copied first because
    // RDW_UPDATENOW runs window procedures.
    for (HWND t : tops) RedrawWindow(t, nullptr, nullptr, flags);
    return TRUE;
  }
  Window* w = detail::FromHandle(hwnd);
  if (!w) return FALSE;
  Region area;
  // A region takes precedence over a rectangle; with neither, the whole client area is meant.
  if (rgn) {
    if (Region* src = detail::RegionOf(rgn)) area = *src;
  } else if (r) {
    area = Region(*r);
  } else {
    area = Region(wm::ClientArea(w));
  }
  const wm::ChildMode mode = ModeOf(flags);
  // The order matters: marks are added, then removed, and only then does immediate painting act on
  // the result.
  if (flags & RDW_INVALIDATE) {
    if ((flags & RDW_FRAME) && detail::IsReallyVisible(w)) w->ncPaintPending = true;
    wm::InvalidateClient(w, area, (flags & RDW_ERASE) != 0, mode);
  }
  if (flags & RDW_INTERNALPAINT) w->internalPaint = true;
  if (flags & RDW_NOINTERNALPAINT) w->internalPaint = false;
  if (flags & RDW_VALIDATE) {
    wm::ValidateClient(w, area, mode);
    if (flags & RDW_NOFRAME) w->ncPaintPending = false;
    if (flags & RDW_NOERASE) w->erasePending = false;
  }
  if (flags & RDW_UPDATENOW)
    wm::PaintNow(w, mode != wm::kNoChildren);
  else if (flags & RDW_ERASENOW)
    wm::EraseNow(w, mode != wm::kNoChildren);
  return TRUE;
}

// A null window redraws the whole screen with frames and erasing; `r` and `erase` are ignored
// then.
BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase) {
  if (!hwnd)
    return RedrawWindow(nullptr, nullptr, nullptr,
                        RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
  return RedrawWindow(hwnd, r, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
  // Checked here because RedrawWindow would take a null handle to mean the whole screen.
  if (!detail::FromHandle(hwnd)) return FALSE;
  if (rgn && !detail::RegionOf(rgn)) return FALSE;
  return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* r) {
  if (!detail::FromHandle(hwnd)) return FALSE;
  return RedrawWindow(hwnd, r, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL UpdateWindow(HWND hwnd) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return FALSE;
  wm::PaintNow(w, true);
  return TRUE;
}

BOOL GetUpdateRect(HWND hwnd, RECT* r, BOOL erase) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return FALSE;
  Region u = w->update;
  u.Intersect(wm::ClientArea(w));
  // The rectangle is filled in even when empty, and before EraseNow can run handlers that change
  // the region.
  if (r) *r = u.Bounds();
  if (u.IsEmpty()) return FALSE;
  if (erase) wm::EraseNow(w, false);
  return TRUE;
}

HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || !ps) return nullptr;
  WindowPin pin(w);
  w->paintBegun = true;
  if (w->ncPaintPending) {
    w->ncPaintPending = false;
    detail::SendToWindow(w, WM_NCPAINT, 1, 0);
    if (w->destroyed) return nullptr;
  }
  // Region and flags are taken before erasing and drawing, so anything invalidated meanwhile
  // collects for the next WM_PAINT. The explicit Clear is needed because a moved-from object need
  // not be empty.
  Region update = std::move(w->update);
  w->update.Clear();
  w->internalPaint = false;
  const bool erase = w->erasePending;
  w->erasePending = false;
  update.Intersect(wm::ClientArea(w));

  // The caret must not be painted over while shown; EndPaint shows it again.
  detail::CaretBeforePaint(hwnd);
  HDC dc = wm::MakeWindowDc(w, false, (w->style & WS_CLIPCHILDREN) != 0,
                            (w->style & WS_CLIPSIBLINGS) != 0, nullptr, nullptr, &update);
  ps->hdc = dc;
  ps->rcPaint = update.Bounds();
  ps->fErase = FALSE;
  // fErase is TRUE when the caller still has to erase: there was no DC, or the WM_ERASEBKGND
  // handler returned zero.
  if (erase)
    ps->fErase = dc && detail::SendToWindow(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0)
                     ? FALSE
                     : TRUE;
  return dc;
}

BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
  // The DC is released before the caret is handled, so the painting is over by then.
  if (ps && ps->hdc) ReleaseDC(hwnd, ps->hdc);
  if (detail::FromHandle(hwnd)) detail::CaretAfterPaint(hwnd);
  return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return FALSE;
  WindowPin pin(w);
  if (!scroll) {
    // Scrolling the whole client area carries the child windows along.
    std::vector<HWND> kids;
    for (Window* c : w->children) kids.push_back(c->handle);
    for (HWND k : kids)
      if (Window* c = detail::FromHandle(k))
        SetWindowPos(k, nullptr, c->rect.left + dx, c->rect.top + dy, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    // Moving the children can run handlers that destroy this window.
    if (w->destroyed) return FALSE;
  }
  // Contents are not moved on the surface: the scrolled area is repainted.
  Region area(scroll ? *scroll : wm::ClientArea(w));
  if (clip) area.Intersect(*clip);
  wm::InvalidateClient(w, area, true, wm::kChildrenDefault);
  return TRUE;
}

}  // namespace win
