// The window tree: parents, owners, siblings, enabling and visibility queries.
#include <algorithm>

#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/window/WindowManagerImpl.h"

namespace win {

BOOL IsWindow(HWND hwnd) { return detail::FromHandle(hwnd) != nullptr; }

BOOL IsWindowVisible(HWND hwnd) {
  Window* w = detail::FromHandle(hwnd);
  return w && detail::IsReallyVisible(w);
}

BOOL IsWindowEnabled(HWND hwnd) {
  Window* w = detail::FromHandle(hwnd);
  return w && !(w->style & WS_DISABLED);
}

// Returns the previous disabled state, not success. Enabling a disabled window returns TRUE;
// repeating the call returns FALSE and sends no WM_ENABLE, because the state already matches.
BOOL EnableWindow(HWND hwnd, BOOL enable) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return FALSE;
  const BOOL wasDisabled = (w->style & WS_DISABLED) ? TRUE : FALSE;
  if (static_cast<bool>(enable) == !wasDisabled) return wasDisabled;
  // The pin is taken before OnWindowDisabled and covers the later read of w->destroyed, which
  // decides whether WM_ENABLE is still sent.
  WindowPin pin(w);
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    // WS_DISABLED is set before this call, so whatever it runs already finds the window disabled.
    detail::OnWindowDisabled(w);
  }
  if (!w->destroyed) detail::SendToWindow(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled;
}

BOOL IsChild(HWND parent, HWND hwnd) {
  Window* p = detail::FromHandle(parent);
  Window* w = detail::FromHandle(hwnd);
  return p && w && wm::IsDescendant(p, w);
}

HWND GetParent(HWND hwnd) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return nullptr;
  if (w->parent) return w->parent->handle;
  // A top-level window's "parent" is its owner, for pop-up windows only.
  if ((w->style & WS_POPUP) && w->owner) return w->owner->handle;
  return nullptr;
}

// Returns the old parent's handle. Null means either a refusal or a window that was top-level
// before, so the result alone does not tell failure from success.
HWND SetParent(HWND hwnd, HWND newParent) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || w->destroying) return nullptr;
  Window* p = nullptr;
  if (newParent) {
    p = detail::FromHandle(newParent);
    // Refusing w itself and its descendants keeps the tree free of cycles: with A holding B,
    // moving A under B would cut both off from the screen.
    if (!p || p == w || wm::IsDescendant(w, p) || p->destroying) return nullptr;
  }
  Window* old = w->parent;
  HWND oldHandle = old ? old->handle : nullptr;
  if (old == p) return oldHandle;

  // The old area is marked for repainting while w is still linked, because w->rect is relative to
  // the old parent and must be read against it.
  const bool visible = detail::IsReallyVisible(w);
  if (visible) {
    if (old)
      wm::ExposeInParent(w, Region(w->rect));
    else
      wm::MarkScreenDirty(wm::ScreenRect(w));
  }
  if (old) {
    auto& sib = old->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
  } else {
    wm::RemoveTopLevel(w);
    // A child has no surface of its own; a top-level window does. The DCs on the surface are
    // dropped first, while its pointer is still valid.
    wm::DropDcsOfSurface(w->surface.get());
    w->surface.reset();
  }
  // The rectangle keeps its numbers: the same place relative to the new parent's
  // client area (or the screen).
  w->parent = p;
  if (p) {
    w->owner = nullptr;
    // Index 0 is the top of the sibling order, so the moved window lands above its new siblings,
    // as HWND_TOP does for a top-level one.
    p->children.insert(p->children.begin(), w);
  } else {
    w->surface = std::make_unique<Surface>(w->Width(), w->Height(), 0, System::Current()->Scale());
    wm::InsertTopLevel(w, HWND_TOP);
  }
  if (wm::IsVisibleFlag(w)) {
    wm::InvalidateAll(w);
    if (!p) wm::MarkScreenDirty(wm::ScreenRect(w));
  }
  return oldHandle;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return nullptr;
  switch (flags) {
    case GA_PARENT:
      return w->parent ? w->parent->handle : nullptr;
    case GA_ROOT:
      return detail::TopLevelOf(w)->handle;
    case GA_ROOTOWNER: {
      // Climbs by turns through parents and owners. For a dialog owned by a button inside a main
      // form, the first step gives the dialog, the next the main form, which ends the loop if it
      // has no owner.
      Window* r = detail::TopLevelOf(w);
      while (r->owner) r = detail::TopLevelOf(r->owner);
      return r->handle;
    }
    default:
      return nullptr;
  }
}

HWND GetWindow(HWND hwnd, UINT cmd) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return nullptr;
  if (cmd == GW_OWNER) return w->owner ? w->owner->handle : nullptr;
  if (cmd == GW_CHILD) return w->children.empty() ? nullptr : w->children.front()->handle;
  // Siblings run from front (top) to back (bottom), so GW_HWNDNEXT goes down the order and
  // GW_HWNDPREV up. Both give null at their end instead of wrapping round.
  const std::vector<Window*>& list = w->parent ? w->parent->children : detail::TopLevelWindows();
  auto it = std::find(list.begin(), list.end(), w);
  if (it == list.end()) return nullptr;
  switch (cmd) {
    case GW_HWNDFIRST:
      return list.front()->handle;
    case GW_HWNDLAST:
      return list.back()->handle;
    case GW_HWNDNEXT:
      return it + 1 == list.end() ? nullptr : (*(it + 1))->handle;
    case GW_HWNDPREV:
      return it == list.begin() ? nullptr : (*(it - 1))->handle;
    default:
      return nullptr;
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (!hwnd) {
    const auto& list = detail::TopLevelWindows();
    return list.empty() ? nullptr : list.front()->handle;
  }
  Window* w = detail::FromHandle(hwnd);
  if (!w || w->children.empty()) return nullptr;
  return w->children.front()->handle;
}

}  // namespace win
