// The window table, object lifetime, geometry helpers and Z order lists.
#include <algorithm>

#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/window/ScrollBar.h"
#include "platform/win/window/WindowManagerImpl.h"

namespace win {

Window::Window() = default;
Window::~Window() = default;

WindowManager::WindowManager() : impl(new Impl) {}
WindowManager::~WindowManager() { delete impl; }

WindowManager::Impl::~Impl() {
  // Normally DestroyAllWindows has deleted the font and cleared the pointer; this takes care of
  // one still there.
  if (captionFont) DeleteObject(captionFont);
}

// Pins nest: each adds one to the count, so a window stays allocated until the outermost call has
// returned.
WindowPin::WindowPin(Window* w) : w_(w) {
  if (w_) ++w_->pins;
}

WindowPin::~WindowPin() {
  // Only a destroyed window is freed here; a live one with no pins left stays in the table.
  if (w_ && --w_->pins == 0 && w_->destroyed) wm::FreeWindow(w_);
}

namespace wm {

WindowManager::Impl* Mgr() {
  System* s = System::Current();
  return s ? s->Windows().impl : nullptr;
}

// Looks among the zombies only, so a window that is still live cannot be freed by this call.
void FreeWindow(Window* w) {
  WindowManager::Impl* m = Mgr();
  if (!m) return;
  auto it = std::find_if(m->zombies.begin(), m->zombies.end(),
                         [w](const std::unique_ptr<Window>& z) { return z.get() == w; });
  if (it != m->zombies.end()) m->zombies.erase(it);
}

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  // Disjoint inputs give a reversed rectangle, which is turned into all zeros: 0..10 and 20..30
  // would otherwise yield left 20, right 10.
  if (RectEmpty(r)) return RECT{};
  return r;
}

// The bounding box of both. An empty side is left out, or a zero rectangle would stretch the
// result to (0, 0); SetWindowPos relies on this for windows that were hidden before.
RECT Union(const RECT& a, const RECT& b) {
  if (RectEmpty(a)) return b;
  if (RectEmpty(b)) return a;
  return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

RECT ScreenRect(const Window* w) {
  POINT o = detail::WindowOrigin(w);
  return RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
}

// The top-level window's own rectangle is not added, as its corner is the surface's origin. A
// child at (10, 10) in a client area starting at (4, 24) gives (14, 34).
POINT SurfaceOrigin(const Window* w) {
  POINT o{0, 0};
  for (const Window* c = w; c->parent; c = c->parent) {
    o.x += c->rect.left + c->parent->clientRect.left;
    o.y += c->rect.top + c->parent->clientRect.top;
  }
  return o;
}

bool IsVisibleFlag(const Window* w) { return (w->style & WS_VISIBLE) != 0; }

// A window does not count as its own descendant. Only parents are followed, not owners.
bool IsDescendant(const Window* ancestor, const Window* w) {
  for (const Window* c = w ? w->parent : nullptr; c; c = c->parent)
    if (c == ancestor) return true;
  return false;
}

namespace {

bool IsTopmost(const Window* w) { return (w->exStyle & WS_EX_TOPMOST) != 0; }

// Follows the whole chain, so a window owned by an owned window counts as well.
bool OwnedBy(const Window* w, const Window* owner) {
  for (const Window* o = w->owner; o; o = o->owner)
    if (o == owner) return true;
  return false;
}

// Where the topmost band ends. This needs all topmost windows at the front of the list, which
// InsertTopLevel takes care to keep.
size_t FirstNonTopmost(const std::vector<Window*>& list) {
  size_t i = 0;
  while (i < list.size() && IsTopmost(list[i])) ++i;
  return i;
}

}  // namespace

void RemoveTopLevel(Window* w) {
  WindowManager::Impl* m = Mgr();
  auto& list = m->topLevels;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

void InsertTopLevel(Window* w, HWND insertAfter) {
  WindowManager::Impl* m = Mgr();
  auto& list = m->topLevels;
  // Taken out first, so every index below is counted in a list without `w`. For a new window this
  // does nothing.
  RemoveTopLevel(w);
  size_t index;
  if (insertAfter == HWND_TOPMOST) {
    w->exStyle |= WS_EX_TOPMOST;
    index = 0;
  } else if (insertAfter == HWND_NOTOPMOST) {
    w->exStyle &= ~WS_EX_TOPMOST;
    index = FirstNonTopmost(list);
  } else if (insertAfter == HWND_BOTTOM) {
    // The topmost bit must go too, or a topmost window would stand below ordinary ones.
    w->exStyle &= ~WS_EX_TOPMOST;
    index = list.size();
  } else if (insertAfter == HWND_TOP) {
    index = IsTopmost(w) ? 0 : FirstNonTopmost(list);
  } else {
    auto it = std::find(list.begin(), list.end(), detail::FromHandle(insertAfter));
    index = it == list.end() ? FirstNonTopmost(list) : static_cast<size_t>(it - list.begin()) + 1;
    // A window stays in its band: topmost ones above all others.
    size_t band = FirstNonTopmost(list);
    // With the list T1, T2, A and two topmost windows, the band is 2. An ordinary window placed
    // after T1 gets index 1 and is moved to 2.
    if (IsTopmost(w))
      index = std::min(index, band);
    else
      index = std::max(index, band);
  }
  // An owned window never goes below its owner.
  if (w->owner) {
    auto it = std::find(list.begin(), list.end(), w->owner);
    // Inserting at the owner's index puts the window directly above it.
    if (it != list.end()) index = std::min(index, static_cast<size_t>(it - list.begin()));
  }
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(index), w);

  // Windows owned by `w` move along and stay right above it, in their order.
  std::vector<Window*> owned;
  for (Window* o : list)
    if (OwnedBy(o, w)) owned.push_back(o);
  if (owned.empty()) return;
  list.erase(std::remove_if(list.begin(), list.end(), [w](Window* o) { return OwnedBy(o, w); }),
             list.end());
  // The erase has shifted positions, so `w` is looked up again. From X, w, O1, Y, O2 with both O
  // windows owned by `w`, the result is X, O1, O2, w, Y.
  auto at = std::find(list.begin(), list.end(), w);
  list.insert(at, owned.begin(), owned.end());
}

// `w` must have a parent. Children have no topmost band, so the topmost constants just mean the
// front, as does a handle that is not one of the siblings.
void PlaceChild(Window* w, HWND insertAfter) {
  auto& list = w->parent->children;
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  if (insertAfter == HWND_BOTTOM) {
    list.push_back(w);
    return;
  }
  Window* after =
      insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST
          ? nullptr
          : detail::FromHandle(insertAfter);
  auto it = after ? std::find(list.begin(), list.end(), after) : list.end();
  if (it == list.end())
    list.insert(list.begin(), w);
  else
    list.insert(it + 1, w);
}

}  // namespace wm

namespace detail {

// A one-entry cache in front of the table. Misses are not stored, and Finish clears the entry when
// its window dies. The null check has to come first because an empty cache also holds a null
// handle.
Window* FromHandle(HWND hwnd) {
  WindowManager::Impl* m = wm::Mgr();
  if (!m || !hwnd) return nullptr;
  if (hwnd == m->lastHandle) return m->lastWindow;
  auto it = m->windows.find(hwnd);
  if (it == m->windows.end()) return nullptr;
  m->lastHandle = hwnd;
  m->lastWindow = it->second.get();
  return m->lastWindow;
}

// This is the live list, not a copy: code that sends messages or destroys windows while looping
// over it must collect handles first.
const std::vector<Window*>& TopLevelWindows() {
  static const std::vector<Window*> none;
  WindowManager::Impl* m = wm::Mgr();
  return m ? m->topLevels : none;
}

Window* TopLevelOf(Window* w) {
  while (w && w->parent) w = w->parent;
  return w;
}

bool IsReallyVisible(const Window* w) {
  for (const Window* c = w; c; c = c->parent)
    if (!(c->style & WS_VISIBLE)) return false;
  return w != nullptr;
}

POINT WindowOrigin(const Window* w) {
  POINT o{w->rect.left, w->rect.top};
  if (w->parent) {
    // WindowOrigin and ClientOrigin call each other up the parent chain and stop at the top-level
    // window, whose rectangle is in screen coordinates.
    POINT p = ClientOrigin(w->parent);
    o.x += p.x;
    o.y += p.y;
  }
  return o;
}

POINT ClientOrigin(const Window* w) {
  POINT o = WindowOrigin(w);
  return POINT{o.x + w->clientRect.left, o.y + w->clientRect.top};
}

namespace {
Window* DeepestAt(Window* w, POINT screen) {
  POINT o = WindowOrigin(w);
  RECT client = wm::Offset(w->clientRect, o.x, o.y);
  // A point on the frame belongs to the window itself, as children live inside the client area.
  // Unlike HitWindow, this search sends no messages.
  if (!wm::Contains(client, screen)) return w;
  for (Window* c : w->children)
    if (wm::IsVisibleFlag(c) && wm::Contains(wm::ScreenRect(c), screen))
      return DeepestAt(c, screen);
  return w;
}
}  // namespace

Window* WindowAtPoint(POINT screen) {
  for (Window* w : TopLevelWindows())
    if (wm::IsVisibleFlag(w) && wm::Contains(wm::ScreenRect(w), screen))
      return DeepestAt(w, screen);
  return nullptr;
}

// The pin lasts only for this call. A caller that reads `w` afterwards needs a pin of its own, or
// must look the handle up again.
LRESULT SendToWindow(Window* w, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!w || w->destroyed) return 0;
  WindowPin pin(w);
  return SendMessage(w->handle, msg, wParam, lParam);
}

void DestroyAllWindows() {
  WindowManager::Impl* m = wm::Mgr();
  if (!m) return;
  // Owned windows go with their owners; destroy from the bottom up so owners
  // are reached before what they own is visited again.
  while (!m->topLevels.empty()) {
    // Read anew each round, since destroying one window can take several off the list.
    Window* w = m->topLevels.back();
    HWND h = w->handle;
    if (!DestroyWindow(h) && FromHandle(h)) {
      // Already being destroyed higher up the stack: take it out of the list
      // so shutdown cannot spin on it.
      wm::RemoveTopLevel(w);
    }
  }
  // With no window left, the caption font kept for painting frames goes too (it is made
  // again when a window needs it).
  if (m->captionFont) {
    DeleteObject(m->captionFont);
    // Cleared so that the Impl destructor does not delete the font a second time.
    m->captionFont = nullptr;
  }
}

}  // namespace detail
}  // namespace win
