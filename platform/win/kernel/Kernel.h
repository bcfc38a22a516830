// What the window code and the message code (queue, input, focus, timers, caret) share,
// so that each includes this from below instead of the other's internals: the window
// objects and the window code's helpers, defined by the window code (Window.cpp,
// WindowPos.cpp, Paint.cpp, NonClient.cpp), and the hooks through which the window code
// tells the message code that windows change, defined by the message code.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/gdi/Region.h"
#include "platform/win/gdi/Surface.h"
#include "platform/win/WinTypes.h"

namespace win {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
  int cbWndExtra = 0;
  HINSTANCE instance = nullptr;
  int windowCount = 0;  // live windows of the class: such a class cannot be unregistered
};

struct ScrollBarState;  // window/ScrollBar.h

struct Window {
  HWND handle = nullptr;
  WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  HINSTANCE instance = nullptr;
  std::map<std::string, void*, std::less<>> props;  // found by string_view
  std::vector<unsigned char> extraBytes;  // cbWndExtra, for Get/SetWindowLongPtr(index >= 0)

  Window* parent = nullptr;       // child windows only
  Window* owner = nullptr;        // top-level windows only
  std::vector<Window*> children;  // Z order, topmost first

  RECT rect;        // parent client coordinates (children) or screen (top-levels)
  RECT clientRect;  // window coordinates: origin at the window's top-left corner

  bool destroying = false;  // DestroyWindow has started on it
  bool destroyed = false;   // WM_NCDESTROY sent; the handle is dead, freed when unpinned
  int pins = 0;             // window-procedure calls (and API calls) on the stack

  bool ncActive = false;  // the caption is drawn active (WM_NCACTIVATE)
  bool noInputContext = false;  // ImmAssociateContext(hwnd, nullptr)

  // Painting: the update region in client coordinates, and the pending work.
  Region update;
  bool erasePending = false;
  bool ncPaintPending = false;
  bool internalPaint = false;
  bool paintBegun = false;  // BeginPaint ran since the window was last offered for WM_PAINT

  std::unique_ptr<Surface> surface;  // top-level windows: the backing store

  std::unique_ptr<ScrollBarState> vscroll;  // created on demand by ScrollBar.cpp
  std::unique_ptr<ScrollBarState> hscroll;

  Window();
  ~Window();
  bool IsChild() const { return (style & 0x40000000u) != 0; }  // WS_CHILD
  bool IsTopLevel() const { return parent == nullptr; }
  int Width() const { return rect.right - rect.left; }
  int Height() const { return rect.bottom - rect.top; }
};

struct WindowManager {
  WindowManager();
  ~WindowManager();
  // Filled in by the window implementation.
  struct Impl;
  Impl* impl = nullptr;
};

namespace detail {

// The live window behind a handle, or nullptr (never for a destroyed window).
Window* FromHandle(HWND hwnd);
// Top-level windows, topmost first.
const std::vector<Window*>& TopLevelWindows();
// The top-level window that contains `w` (w itself for a top-level).
Window* TopLevelOf(Window* w);
// Visible and every ancestor visible.
bool IsReallyVisible(const Window* w);
// The window's top-left corner in screen coordinates.
POINT WindowOrigin(const Window* w);
// The client area's top-left corner in screen coordinates.
POINT ClientOrigin(const Window* w);
// The deepest visible, enabled-or-not window at a screen point (no hit testing).
Window* WindowAtPoint(POINT screen);
// A window with pending paint work, in the windows of this queue; nullptr if none.
// `filter` limits the search to that window and its descendants. Parents come
// before their children. Offering a window resets its "BeginPaint ran" mark, which
// AfterPaintDispatch reads.
Window* FindWindowToPaint(HWND filter);
// Called by DispatchMessage after a WM_PAINT to `hwnd` has returned (or thrown):
// a handler that never called BeginPaint would otherwise be offered the same
// paint forever, so the frame is drawn and the window validated.
void AfterPaintDispatch(HWND hwnd);
// Compose the top-level surfaces into `screen`; returns the screen area that
// changed since the last call (empty if nothing).
RECT ComposeScreen(Surface& screen);
// Drawing touched `area` (surface coordinates) of a top-level window's surface,
// so the next composition copies it. Window DCs mark their area when released;
// GDI may call this for drawing on DCs that stay out longer.
void MarkSurfaceDirty(const Surface* surface, const RECT& area);
// Destroys every window left; used when the system shuts down.
void DestroyAllWindows();

// SendMessage that keeps the window object alive while the call is on the stack
// (a handler may destroy its own window), so the caller may look at `w->destroyed`
// afterwards. Returns 0 for a null or destroyed window. (SendMessage itself must
// not call this; it may hold a WindowPin.)
LRESULT SendToWindow(Window* w, UINT msg, WPARAM wParam, LPARAM lParam);

// The pixels a DC of the window may touch, in surface coordinates of its
// top-level window's surface. Empty for an invisible window. `limit` (surface
// coordinates), when given, bounds the result and keeps the work small.
Region VisibleRegion(const Window* w, bool windowDc, bool clipChildren, bool clipSiblings,
                     const RECT* limit = nullptr);

// Rectangle (window coordinates) that the window's frame reserves for its
// vertical (SB_VERT) or horizontal (SB_HORZ) scroll bar; false if it has none.
bool GetScrollBarRect(const Window* w, int bar, RECT* out);

// Scroll-bar hooks (ScrollBar.cpp): drawing of a window's WS_VSCROLL/WS_HSCROLL
// bars on its window DC, hit-testing them (HTVSCROLL, HTHSCROLL or 0 when the
// point is not on a bar), and whether a bar is shown (default: the style bit).
void PaintScrollBars(Window* w, HDC windowDc);
int ScrollBarHitTest(Window* w, POINT window);
bool ScrollBarVisible(const Window* w, int bar);

// The window code calls these so that focus, capture, activation, timers and
// queued messages stay consistent when windows change.
void OnWindowShown(Window* w, bool activate);
void OnWindowHidden(Window* w);
void OnWindowDisabled(Window* w);
void OnWindowDestroying(Window* w);  // before WM_DESTROY
void OnWindowDestroyed(HWND hwnd);   // after WM_NCDESTROY: purge queue and timers

// Painting over the caret would leave a stale inverted block; BeginPaint (and
// scrolling) hides it first and EndPaint shows it again.
void CaretBeforePaint(HWND hwnd);
void CaretAfterPaint(HWND hwnd);

// Work appeared (a message posted, a window invalidated, the screen changed, a timer set):
// a host program's loop that waits on HostLoopDescriptor() is woken.
void NotifyHostLoop();

}  // namespace detail

// Keeps a window object alive (not its handle) while an API function works on
// it: after each message sent, check `w->destroyed` before going on.
class WindowPin {
 public:
  explicit WindowPin(Window* w);
  ~WindowPin();
  WindowPin(const WindowPin&) = delete;
  WindowPin& operator=(const WindowPin&) = delete;

 private:
  Window* w_;
};

}  // namespace win
