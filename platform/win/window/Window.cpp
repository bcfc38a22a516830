// Creating and destroying windows.
//
// Lifetime: a window object stays allocated while a call into its procedure is on
// the stack (WindowPin), so a handler may destroy its own window; its handle dies
// at once (FromHandle returns nullptr) and is never handed out again.
#include <algorithm>
#include <exception>

#include "platform/win/Scope.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/gdi/GdiInternal.h"
#include "platform/win/window/WindowManagerImpl.h"

namespace win {

namespace {

// Collects the first exception thrown by a window procedure while destruction
// goes on, so one failing handler cannot leave half a window tree behind.
class FirstError {
 public:
  // Runs `f` and swallows whatever it throws, so the caller's next step is reached in every case.
  // Only the first exception is kept: if WM_DESTROY throws A and WM_NCDESTROY throws B, Rethrow
  // raises A.
  template <typename F>
  void Run(F&& f) {
    try {
      f();
    } catch (...) {
      if (!error_) error_ = std::current_exception();
    }
  }
  // Leaves by exception if a handler failed, so it must come after all clean-up.
  void Rethrow() {
    if (error_) std::rethrow_exception(error_);
  }

 private:
  std::exception_ptr error_;
};

// Copies handles rather than pointers. Handlers run between the steps of the callers' loops and
// may destroy siblings; a dead handle is then simply not found, while a pointer would dangle and
// the `children` vector would change under the iterator.
std::vector<HWND> ChildHandles(const Window* w) {
  std::vector<HWND> out;
  out.reserve(w->children.size());
  for (const Window* c : w->children) out.push_back(c->handle);
  return out;
}

// Unlinks a window whose WM_NCDESTROY has been sent and kills its handle.
void Finish(Window* w) {
  WindowManager::Impl* m = wm::Mgr();
  if (!m || w->destroyed) return;
  // Children still linked here are finished first; this function sends them no message.
  for (HWND ch : ChildHandles(w))
    if (Window* c = detail::FromHandle(ch)) Finish(c);
  HWND h = w->handle;
  if (w->parent) {
    auto& sib = w->parent->children;
    sib.erase(std::remove(sib.begin(), sib.end(), w), sib.end());
    w->parent = nullptr;
  } else {
    if (wm::IsVisibleFlag(w)) wm::MarkScreenDirty(wm::ScreenRect(w));
    wm::RemoveTopLevel(w);
    // `w` may be freed at the end of this function, and the Z order code follows `owner` pointers,
    // so none may be left pointing at it.
    for (Window* o : m->topLevels)
      if (o->owner == w) o->owner = nullptr;
  }
  if (m->closePressed == h) m->closePressed = nullptr;
  if (w->cls) --w->cls->windowCount;
  for (auto it = m->dcs.begin(); it != m->dcs.end();) {
    if (it->second.hwnd == h) {
      detail::DestroyTargetDC(it->first);
      it = m->dcs.erase(it);
    } else {
      ++it;
    }
  }
  // DCs of child windows carry their own handle but draw on this surface, so the loop above misses
  // them. They must go before the surface does.
  if (w->surface) wm::DropDcsOfSurface(w->surface.get());
  w->destroyed = true;
  auto it = m->windows.find(h);
  if (it != m->windows.end()) {
    // Moving the unique_ptr keeps the object at the same address, so pinned callers can still read
    // `w->destroyed` although the handle is gone.
    m->zombies.push_back(std::move(it->second));
    m->windows.erase(it);
    // FromHandle answers from this one-entry cache before it looks at the table, so a stale entry
    // would bring the dead handle back.
    if (m->lastHandle == h) m->lastHandle = nullptr;
  }
  detail::OnWindowDestroyed(h);
  // With pins outstanding, the last WindowPin to go frees the object instead. After this line `w`
  // may be dangling.
  if (w->pins == 0) wm::FreeWindow(w);
}

// Works from the top down while NcDestroyTree works from the bottom up. For a parent P with child
// C the order is WM_DESTROY to P, WM_DESTROY to C, WM_NCDESTROY to C, WM_NCDESTROY to P.
void SendDestroyTree(Window* w, FirstError& errors) {
  WindowPin pin(w);
  errors.Run([&] { detail::SendToWindow(w, WM_DESTROY, 0, 0); });
  for (HWND ch : ChildHandles(w)) {
    Window* c = detail::FromHandle(ch);
    // A child already marked is left to the call that marked it, so it does not get WM_DESTROY
    // twice.
    if (!c || c->destroying) continue;
    c->destroying = true;
    SendDestroyTree(c, errors);
  }
}

void NcDestroyTree(Window* w, FirstError& errors) {
  WindowPin pin(w);
  for (HWND ch : ChildHandles(w))
    if (Window* c = detail::FromHandle(ch)) NcDestroyTree(c, errors);
  // A handler run for a child can end `w` too, by destroying a window further up the tree.
  if (w->destroyed) return;
  errors.Run([&] { detail::SendToWindow(w, WM_NCDESTROY, 0, 0); });
  Finish(w);
}

POINT DefaultPosition(WindowManager::Impl* m) {
  // The step runs through 0, 26, ... 234 and starts over: the first window lands at (40, 40), the
  // fourth at (118, 118), the eleventh at (40, 40) again.
  int step = (m->cascade++ % 10) * 26;
  return POINT{40 + step, 40 + step};
}

}  // namespace

HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& windowName,
                    DWORD style, int x, int y, int width, int height, HWND parentHandle, HMENU menu,
                    HINSTANCE instance, void* param) {
  WindowManager::Impl* m = wm::Mgr();
  if (!m) return nullptr;
  WindowClass* cls = wm::FindClass(className);
  if (!cls) return nullptr;

  Window* parent = nullptr;
  Window* owner = nullptr;
  if (parentHandle) {
    Window* p = detail::FromHandle(parentHandle);
    // A parent on its way out takes no new children, since its tree may already have been walked
    // for WM_DESTROY.
    if (!p || p->destroying) return nullptr;
    if (style & WS_CHILD)
      parent = p;
    else
      owner = detail::TopLevelOf(p);
  } else if (style & WS_CHILD) {
    return nullptr;  // a child needs a parent
  }

  const bool makeVisible = (style & WS_VISIBLE) != 0;
  if (!parent) {
    // Top-level windows never draw over each other; overlapped ones have a caption.
    style |= WS_CLIPSIBLINGS;
    if (!(style & WS_POPUP)) style |= WS_CAPTION;
    if (x == CW_USEDEFAULT) {
      POINT p = DefaultPosition(m);
      x = p.x;
      y = p.y;
    }
    // A default width sets the height as well, whatever height was passed.
    if (width == CW_USEDEFAULT) {
      System* s = System::Current();
      width = s->ScreenWidth() / 2;
      height = s->ScreenHeight() / 2;
    }
  } else {
    if (x == CW_USEDEFAULT) x = y = 0;
    if (width == CW_USEDEFAULT) width = height = 0;
  }
  if (width < 0) width = 0;
  if (height < 0) height = 0;

  auto owned = std::make_unique<Window>();
  Window* w = owned.get();
  // Handles only count upwards, 0x10000, 0x10004 and so on, which is why a dead one never names a
  // newer window.
  w->handle = reinterpret_cast<HWND>(m->nextHandle);
  m->nextHandle += 4;
  w->cls = cls;
  w->proc = cls->proc;
  // The window starts hidden even if WS_VISIBLE was asked for. ShowWindow does nothing when the
  // state already matches, so setting the bit here would suppress the showing at the end.
  w->style = style & ~WS_VISIBLE;
  w->exStyle = exStyle;
  w->instance = instance;
  // For a child the menu argument carries its control id.
  w->id = parent ? reinterpret_cast<LONG_PTR>(menu) : 0;
  w->extraBytes.assign(static_cast<size_t>(cls->cbWndExtra), 0);
  w->rect = RECT{x, y, x + width, y + height};
  w->clientRect = RECT{0, 0, width, height};
  w->parent = parent;
  w->owner = owner;
  const HWND h = w->handle;
  m->windows.emplace(h, std::move(owned));
  ++cls->windowCount;
  if (parent) {
    // New child windows go to the bottom, so that Z order follows creation order.
    parent->children.push_back(w);
  } else {
    w->surface = std::make_unique<Surface>(width, height, 0, System::Current()->Scale());
    wm::InsertTopLevel(w, HWND_TOP);
  }

  // The handlers called below may destroy the window; the pin is what makes the `w->destroyed`
  // checks after each message valid.
  WindowPin pin(w);
  // A creation that throws takes its half-made window away again.
  ScopeFail destroyHalfMade([h] {
    if (detail::FromHandle(h)) DestroyWindow(h);
  });
  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parentHandle;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  // This is the requested style, with WS_VISIBLE still in it, unlike `w->style`. Position and size
  // are the resolved ones, after defaults and clamping.
  cs.style = static_cast<LONG>(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // Zero refuses the window. It then gets WM_NCDESTROY but no WM_DESTROY, whereas -1 from
  // WM_CREATE below takes the full DestroyWindow path.
  if (!detail::SendToWindow(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (!w->destroyed) {
      w->destroying = true;
      FirstError errors;
      NcDestroyTree(w, errors);
      errors.Rethrow();
    }
    return nullptr;
  }
  if (w->destroyed) return nullptr;
  wm::RecalcClient(w);
  if (w->destroyed) return nullptr;
  if (detail::SendToWindow(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    DestroyWindow(h);
    return nullptr;
  }
  if (w->destroyed) return nullptr;
  RECT client = wm::ClientArea(w);
  detail::SendToWindow(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(client.right, client.bottom));
  if (w->destroyed) return nullptr;
  detail::SendToWindow(
      w, WM_MOVE, 0,
      MAKELPARAM(w->rect.left + w->clientRect.left, w->rect.top + w->clientRect.top));
  if (w->destroyed) return nullptr;
  if (makeVisible) ShowWindow(h, SW_SHOW);
  return w->destroyed ? nullptr : h;
}

// Marks the window first, so a nested call from one of its handlers returns FALSE instead of
// starting over. An exception from a handler comes out only at the end, when the window is already
// gone.
BOOL DestroyWindow(HWND hwnd) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || w->destroying) return FALSE;
  w->destroying = true;
  WindowPin pin(w);
  FirstError errors;

  // Windows it owns go first.
  if (!w->parent) {
    // Handles are collected first because each DestroyWindow changes the top-level list.
    std::vector<HWND> owned;
    for (Window* o : detail::TopLevelWindows())
      if (o->owner == w) owned.push_back(o->handle);
    for (HWND o : owned) errors.Run([&] { DestroyWindow(o); });
  }
  errors.Run([&] { detail::OnWindowDestroying(w); });
  if (!w->destroyed && wm::IsVisibleFlag(w))
    errors.Run([&] {
      SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                   SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
  if (!w->destroyed) SendDestroyTree(w, errors);
  if (!w->destroyed) NcDestroyTree(w, errors);
  errors.Rethrow();
  return TRUE;
}

}  // namespace win
