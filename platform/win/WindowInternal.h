// Window-manager internals shared with the queue, input and focus code. Owned by
// the window code (Window.cpp, WindowPos.cpp, Paint.cpp, NonClient.cpp).
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Region.h"
#include "platform/win/Surface.h"
#include "platform/win/WinTypes.h"

namespace win {

struct WindowClass {
  std::string name;
  UINT style = 0;
  WNDPROC proc = nullptr;
  HBRUSH background = nullptr;
  HCURSOR cursor = nullptr;
  int cbWndExtra = 0;
};

struct ScrollBarState;  // ScrollBar.cpp

struct Window {
  HWND handle = nullptr;
  const WindowClass* cls = nullptr;
  WNDPROC proc = nullptr;
  DWORD style = 0;
  DWORD exStyle = 0;
  std::string text;
  LONG_PTR id = 0;
  LONG_PTR userData = 0;
  std::map<std::string, void*> props;

  Window* parent = nullptr;          // child windows only
  Window* owner = nullptr;           // top-level windows only
  std::vector<Window*> children;     // Z order, topmost first

  RECT rect;         // parent client coordinates (children) or screen (top-levels)
  RECT clientRect;   // window coordinates: origin at the window's top-left corner

  bool destroying = false;

  // Painting: the update region in client coordinates, and the pending work.
  Region update;
  bool erasePending = false;
  bool ncPaintPending = false;
  bool internalPaint = false;

  std::unique_ptr<Surface> surface;  // top-level windows: the backing store

  std::unique_ptr<ScrollBarState> vscroll;  // created on demand by ScrollBar.cpp
  std::unique_ptr<ScrollBarState> hscroll;

  ~Window();
  bool IsChild() const { return (style & 0x40000000u) != 0; }  // WS_CHILD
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
// The deepest visible, enabled-or-not window at a screen point (no hit testing).
Window* WindowAtPoint(POINT screen);
// A window with pending paint work, in the windows of this queue; nullptr if none.
// `filter` limits the search to that window and its descendants.
Window* FindWindowToPaint(HWND filter);
// Compose the top-level surfaces into `screen` inside `dirty`; returns the screen
// area that changed since the last call (empty if nothing).
RECT ComposeScreen(Surface& screen);
// Destroys every window left; used when the system shuts down.
void DestroyAllWindows();

}  // namespace detail
}  // namespace win
