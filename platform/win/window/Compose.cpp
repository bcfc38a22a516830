// Composition: the visible top-level surfaces copied onto the screen in Z order,
// limited to what changed since the last time.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/window/WindowManagerImpl.h"

namespace win {

namespace wm {

void MarkScreenDirty(const RECT& screen) {
  WindowManager::Impl* m = Mgr();
  if (m && !RectEmpty(screen)) {
    m->dirty = Union(m->dirty, screen);
    detail::NotifyHostLoop();
  }
}

}  // namespace wm

namespace detail {

void MarkSurfaceDirty(const Surface* surface, const RECT& area) {
  if (!surface || wm::RectEmpty(area)) return;
  for (Window* t : TopLevelWindows())
    if (t->surface.get() == surface) {
      if (wm::IsVisibleFlag(t)) wm::MarkScreenDirty(wm::Offset(area, t->rect.left, t->rect.top));
      return;
    }
}

// Works in logical pixels up to the copy, which is in device pixels: each surface lands
// at its window's device position, and the dirty area returned is in device pixels.
RECT ComposeScreen(Surface& screen) {
  WindowManager::Impl* m = wm::Mgr();
  System* s = System::Current();
  if (!m || !s) return RECT{};
  const int width = s->ScreenWidth();
  const int height = s->ScreenHeight();
  const double scale = s->Scale();
  if (!screen.Fits(width, height, scale)) {
    screen.SetScale(scale);
    screen.Resize(width, height);
    m->fullDirty = true;
  }
  // DCs still held may have drawn since they were handed out.
  for (const auto& [dc, rec] : m->dcs) MarkSurfaceDirty(rec.surface, rec.bounds);

  const RECT whole{0, 0, width, height};
  RECT dirty = m->fullDirty ? whole : wm::Intersect(m->dirty, whole);
  m->fullDirty = false;
  m->dirty = RECT{};
  if (wm::RectEmpty(dirty)) return RECT{};
  dirty = ToDevice(dirty, scale);
  // A surface holds ToDevice(width) pixels, which at a fractional scale may be one more
  // or less than its window spans on the screen: take the pixel beside the area too.
  if (scale != std::floor(scale))
    dirty = wm::Intersect(RECT{dirty.left - 1, dirty.top - 1, dirty.right + 1, dirty.bottom + 1},
                          RECT{0, 0, screen.Width(), screen.Height()});

  const COLORREF background = GetSysColor(COLOR_BACKGROUND);
  for (int y = dirty.top; y < dirty.bottom; ++y)
    std::fill(screen.Row(y) + dirty.left, screen.Row(y) + dirty.right, background);

  const auto& tops = m->topLevels;
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    const Window* t = *it;
    if (!wm::IsVisibleFlag(t) || !t->surface) continue;
    const Surface& src = *t->surface;
    const int left = ToDevice(t->rect.left, scale);
    const int top = ToDevice(t->rect.top, scale);
    RECT bounds{left, top, left + src.Width(), top + src.Height()};
    RECT r = wm::Intersect(bounds, dirty);
    if (wm::RectEmpty(r)) continue;
    const size_t bytes = static_cast<size_t>(r.right - r.left) * sizeof(COLORREF);
    for (int y = r.top; y < r.bottom; ++y)
      std::memcpy(screen.Row(y) + r.left, src.Row(y - top) + (r.left - left), bytes);
  }
  return dirty;
}

}  // namespace detail
}  // namespace win
