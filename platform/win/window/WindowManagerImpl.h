// Private state and helpers of the window manager, shared by its own source files
// only (Window.cpp, WindowPos.cpp, Paint.cpp, NonClient.cpp, Compose.cpp, ...).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/win/gdi/Region.h"
#include "platform/win/gdi/Surface.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

// A device context handed out by GetDC/GetWindowDC/GetDCEx/BeginPaint.
struct DcRecord {
  HWND hwnd = nullptr;
  const Surface* surface = nullptr;
  RECT bounds;  // surface coordinates the DC may touch
};

struct WindowManager::Impl {
  std::vector<std::unique_ptr<WindowClass>> classes;
  std::unordered_map<HWND, std::unique_ptr<Window>> windows;  // live handles
  // The window last looked up: messages come in runs to one window.
  HWND lastHandle = nullptr;
  Window* lastWindow = nullptr;
  std::vector<std::unique_ptr<Window>> zombies;               // destroyed, still on the stack
  std::vector<Window*> topLevels;                             // topmost first
  std::uintptr_t nextHandle = 0x10000;
  int cascade = 0;  // CW_USEDEFAULT placement

  Surface screenDcSurface;  // what GetDC(nullptr) draws on
  std::unordered_map<HDC, DcRecord> dcs;

  RECT dirty;  // screen area to recompose
  bool fullDirty = true;

  HWND closePressed = nullptr;  // a caption close button held down
  HFONT captionFont = nullptr;

  ~Impl();
};

namespace wm {

// Flags the window manager adds to WM_WINDOWPOSCHANGED when the client area kept
// its size or place; DefWindowProc then leaves out WM_SIZE / WM_MOVE.
constexpr UINT kSwpNoClientSize = 0x0800;
constexpr UINT kSwpNoClientMove = 0x1000;

// The current system's window manager, or nullptr without a system.
WindowManager::Impl* Mgr();

// A registered class by name (any letter case), or nullptr.
WindowClass* FindClass(const std::string& name);

// Frees a destroyed window once nothing holds it.
void FreeWindow(Window* w);

inline RECT MakeRect(int l, int t, int r, int b) { return RECT{l, t, r, b}; }
inline bool RectEmpty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }
inline RECT Offset(RECT r, int dx, int dy) {
  r.left += dx;
  r.right += dx;
  r.top += dy;
  r.bottom += dy;
  return r;
}
RECT Intersect(const RECT& a, const RECT& b);
RECT Union(const RECT& a, const RECT& b);
inline bool Contains(const RECT& r, POINT p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// Window rectangle in screen coordinates.
RECT ScreenRect(const Window* w);
// Where the window's top-left corner lies on its top-level window's surface.
POINT SurfaceOrigin(const Window* w);
// The client rectangle in client coordinates (origin 0,0).
inline RECT ClientArea(const Window* w) {
  return RECT{0, 0, w->clientRect.right - w->clientRect.left,
              w->clientRect.bottom - w->clientRect.top};
}
bool IsVisibleFlag(const Window* w);
bool IsDescendant(const Window* ancestor, const Window* w);

// Z order of top-level windows.
void InsertTopLevel(Window* w, HWND insertAfter);
void RemoveTopLevel(Window* w);
// Children: move `w` among its siblings.
void PlaceChild(Window* w, HWND insertAfter);

// Invalidation. `childMode`: 0 = children unless the window clips them,
// 1 = all children, 2 = no children.
enum ChildMode { kChildrenDefault = 0, kAllChildren = 1, kNoChildren = 2 };
void InvalidateClient(Window* w, Region rgn, bool erase, ChildMode mode);
// Client, frame and every descendant.
void InvalidateAll(Window* w);
void ValidateClient(Window* w, const Region& rgn, ChildMode mode);
// The screen changed there: the next composition copies it.
void MarkScreenDirty(const RECT& screen);
// A child's former or new area must be repainted by its parent and siblings.
void ExposeInParent(Window* w, const Region& parentClientArea);

// Sends WM_PAINT now (UpdateWindow) when work is pending, then descendants.
void PaintNow(Window* w, bool children);
// Sends WM_NCPAINT / WM_ERASEBKGND now for pending work, leaving WM_PAINT.
void EraseNow(Window* w, bool children);

// Device contexts of a window (see GetDCEx); always returns a DC unless GDI fails.
HDC MakeWindowDc(Window* w, bool windowDc, bool clipChildren, bool clipSiblings,
                 const Region* intersectScreen, const Region* excludeScreen,
                 const Region* updateClient);
// Releases every DC drawing on a surface about to go away.
void DropDcsOfSurface(const Surface* s);

// Non-client defaults.
RECT DefaultClientRect(const Window* w, const RECT& windowRect);
LRESULT DefaultHitTest(Window* w, POINT screen);
void DefaultNcPaint(Window* w);
// Recomputes the client rectangle (WM_NCCALCSIZE) for the current window rect.
void RecalcClient(Window* w);

}  // namespace wm
}  // namespace win
