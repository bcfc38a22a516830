// Device contexts of windows and of the screen, and what they may touch.
#include "platform/win/gdi/GdiInternal.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/window/WindowManagerImpl.h"

namespace win {

namespace detail {

// Builds the result in coordinates of the top-level window's surface: the window or client area,
// cut by `limit`, by each ancestor's client area, by siblings above and by children. A window that
// is hidden, or has a hidden ancestor, gets an empty region.
Region VisibleRegion(const Window* w, bool windowDc, bool clipChildren, bool clipSiblings,
                     const RECT* limit) {
  if (!w || !IsReallyVisible(w)) return Region();
  const POINT o = wm::SurfaceOrigin(w);
  RECT area = windowDc ? RECT{0, 0, w->Width(), w->Height()} : w->clientRect;
  Region r(wm::Offset(area, o.x, o.y));
  if (limit) r.Intersect(*limit);
  // Inside every ancestor's client area; siblings above cut out where the
  // window (or an ancestor) clips its siblings.
  bool clipHere = clipSiblings;
  for (const Window* c = w; c->parent && !r.IsEmpty(); c = c->parent) {
    const Window* p = c->parent;
    const POINT po = wm::SurfaceOrigin(p);
    // Child rectangles are relative to the parent's client area, hence this shift, while
    // `p->clientRect` is relative to the parent's window corner and takes only `po`.
    const int cx = po.x + p->clientRect.left;
    const int cy = po.y + p->clientRect.top;
    r.Intersect(wm::Offset(p->clientRect, po.x, po.y));
    if (clipHere) {
      for (const Window* s : p->children) {
        // The list is topmost first, so those before `c` lie above it and the rest cannot cover
        // it.
        if (s == c) break;
        if (wm::IsVisibleFlag(s)) r.Subtract(wm::Offset(s->rect, cx, cy));
      }
    }
    // The next round looks at the siblings of `p`, so from there on it is the ancestor's own style
    // that decides, not the caller's argument.
    clipHere = (p->style & WS_CLIPSIBLINGS) != 0;
  }
  if (clipChildren) {
    const int cx = o.x + w->clientRect.left;
    const int cy = o.y + w->clientRect.top;
    for (const Window* c : w->children) {
      if (r.IsEmpty()) break;
      if (wm::IsVisibleFlag(c)) r.Subtract(wm::Offset(c->rect, cx, cy));
    }
  }
  return r;
}

}  // namespace detail

namespace wm {

// Puts together the surface, origin and visible region of a DC and records it in `dcs`, where
// ReleaseDC, WindowFromDC and window destruction find it. Child windows have no surface of their
// own and draw on that of their top-level window.
HDC MakeWindowDc(Window* w, bool windowDc, bool clipChildren, bool clipSiblings,
                 const Region* intersectScreen, const Region* excludeScreen,
                 const Region* updateClient) {
  WindowManager::Impl* m = Mgr();
  Window* top = detail::TopLevelOf(w);
  DcTarget t;
  t.surface = top->surface.get();
  const POINT o = SurfaceOrigin(w);
  t.origin = windowDc ? o : POINT{o.x + w->clientRect.left, o.y + w->clientRect.top};
  Region update;
  RECT limit;
  if (updateClient) {
    // Painting touches the update region only: clip to it first, so the
    // windows cut out afterwards are cut from a small region.
    update = *updateClient;
    update.Offset(o.x + w->clientRect.left, o.y + w->clientRect.top);
    // The bounding box is only a cheap first cut. The exact update region is applied further down,
    // after everything else.
    limit = update.Bounds();
  }
  t.visible = detail::VisibleRegion(w, windowDc, clipChildren, clipSiblings,
                                    updateClient ? &limit : nullptr);
  const POINT topOrigin = detail::WindowOrigin(top);
  if (intersectScreen) {
    // Works on a copy, as the region belongs to the caller. Surface coordinates start at the
    // top-level window's corner: with that window at (100, 50), a screen x of 120 becomes 20.
    Region r = *intersectScreen;
    r.Offset(-topOrigin.x, -topOrigin.y);
    t.visible.Intersect(r);
  }
  if (excludeScreen) {
    Region r = *excludeScreen;
    r.Offset(-topOrigin.x, -topOrigin.y);
    t.visible.Subtract(r);
  }
  if (updateClient) t.visible.Intersect(update);
  t.hwnd = w->handle;
  HDC dc = detail::CreateTargetDC(t);
  // The bounds are kept because ReleaseDC marks that area as changed.
  if (dc) m->dcs[dc] = DcRecord{w->handle, t.surface, t.visible.Bounds()};
  return dc;
}

// Matches by surface, not by window, so it also catches the DCs of child windows drawing on it.
void DropDcsOfSurface(const Surface* s) {
  WindowManager::Impl* m = Mgr();
  if (!m || !s) return;
  for (auto it = m->dcs.begin(); it != m->dcs.end();) {
    if (it->second.surface == s) {
      detail::DestroyTargetDC(it->first);
      it = m->dcs.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace wm

namespace {

// All screen DCs share one surface, which is fitted here when the screen size or scale has
// changed.
HDC ScreenDc() {
  WindowManager::Impl* m = wm::Mgr();
  System* s = System::Current();
  if (!m || !s) return nullptr;
  Surface& screen = m->screenDcSurface;
  if (!screen.Fits(s->ScreenWidth(), s->ScreenHeight(), s->Scale())) {
    screen.SetScale(s->Scale());
    screen.Resize(s->ScreenWidth(), s->ScreenHeight());
  }
  DcTarget t;
  t.surface = &screen;
  t.visible = Region(RECT{0, 0, screen.LogicalWidth(), screen.LogicalHeight()});
  HDC dc = detail::CreateTargetDC(t);
  // The record has no window, so WindowFromDC returns nullptr for this DC while ReleaseDC treats
  // it like the others.
  if (dc) m->dcs[dc] = DcRecord{nullptr, &screen, t.visible.Bounds()};
  return dc;
}

}  // namespace

// Covers the client area, with (0, 0) at its top-left corner. The window's own style bits decide
// whether children and siblings are cut out.
HDC GetDC(HWND hwnd) {
  if (!hwnd) return ScreenDc();
  Window* w = detail::FromHandle(hwnd);
  if (!w) return nullptr;
  return wm::MakeWindowDc(w, false, (w->style & WS_CLIPCHILDREN) != 0,
                          (w->style & WS_CLIPSIBLINGS) != 0, nullptr, nullptr, nullptr);
}

// Like GetDC, but the origin is the window's corner and the frame is included.
HDC GetWindowDC(HWND hwnd) {
  if (!hwnd) return ScreenDc();
  Window* w = detail::FromHandle(hwnd);
  if (!w) return nullptr;
  return wm::MakeWindowDc(w, true, (w->style & WS_CLIPCHILDREN) != 0,
                          (w->style & WS_CLIPSIBLINGS) != 0, nullptr, nullptr, nullptr);
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
  if (!hwnd) return ScreenDc();
  Window* w = detail::FromHandle(hwnd);
  if (!w) return nullptr;
  const bool clipChildren = (flags & DCX_CLIPCHILDREN) || (w->style & WS_CLIPCHILDREN);
  // DCX_PARENTCLIP overrides the window's style only; an explicit DCX_CLIPSIBLINGS still wins.
  const bool clipSiblings =
      (flags & DCX_CLIPSIBLINGS) || ((w->style & WS_CLIPSIBLINGS) && !(flags & DCX_PARENTCLIP));
  // The clip region is in screen coordinates.
  Region* rgn = clip ? detail::RegionOf(clip) : nullptr;
  // The region has no effect unless one of the two region flags says how to use it.
  return wm::MakeWindowDc(w, (flags & DCX_WINDOW) != 0, clipChildren, clipSiblings,
                          (flags & DCX_INTERSECTRGN) ? rgn : nullptr,
                          (flags & DCX_EXCLUDERGN) ? rgn : nullptr, nullptr);
}

// The DC alone identifies the record and the window argument is ignored. A DC not in the table
// gives 0.
int ReleaseDC(HWND, HDC dc) {
  WindowManager::Impl* m = wm::Mgr();
  if (!m) return 0;
  auto it = m->dcs.find(dc);
  if (it == m->dcs.end()) return 0;
  // Marks everything the DC could reach, not what was really drawn. It needs the record, so it
  // comes before the erase.
  detail::MarkSurfaceDirty(it->second.surface, it->second.bounds);
  detail::DestroyTargetDC(dc);
  m->dcs.erase(it);
  return 1;
}

HWND WindowFromDC(HDC dc) {
  WindowManager::Impl* m = wm::Mgr();
  if (!m) return nullptr;
  auto it = m->dcs.find(dc);
  // Covers both screen DCs, whose handle is null, and windows that have died.
  if (it == m->dcs.end() || !detail::FromHandle(it->second.hwnd)) return nullptr;
  return it->second.hwnd;
}

}  // namespace win
