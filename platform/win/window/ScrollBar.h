// The scroll bars in a window's frame (WS_VSCROLL / WS_HSCROLL): their values,
// the arithmetic that maps values to pixels and back, and the mouse tracking of
// a press on a bar. The window code keeps one ScrollBarState per bar in its
// Window (vscroll, hscroll); everything else lives in ScrollBar.cpp.
#pragma once

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

struct Window;

struct ScrollBarState {
  int min = 0;
  int max = 100;  // a fresh bar has the range 0..100, as the real one does
  UINT page = 0;
  int pos = 0;
  int trackPos = 0;
  bool tracking = false;  // the thumb is being dragged; trackPos follows it
  bool disabled = false;  // shown inactive: nothing to scroll under SIF_DISABLENOSCROLL
  int pressedPart = 0;    // a scrollbar::Part held down with the mouse, drawn pushed
  bool pressedHot = false;
};

namespace scrollbar {

enum Part { kNone = 0, kLineUp, kPageUp, kThumb, kPageDown, kLineDown };

// Lengths along the bar's axis, in pixels from the bar's start (top or left).
struct Layout {
  int length = 0;       // the whole bar
  int arrow = 0;        // each arrow button
  int thumbStart = 0;   // from the bar's start
  int thumbLength = 0;  // 0: no thumb (disabled, nothing to scroll, or no room)
};

constexpr int kMinThumb = 8;

// The largest position: max - max(page - 1, 0), never below min.
int MaxPos(const ScrollBarState& s);
int ClampPos(const ScrollBarState& s, int pos);
// Whether the values leave anything to scroll (the bar is needed).
bool Scrollable(const ScrollBarState& s);
// Geometry of a bar `length` pixels long whose arrows are `arrowSize` square,
// with the thumb at `pos`.
Layout ComputeLayout(const ScrollBarState& s, int length, int arrowSize, int pos);
// The part under `offset` pixels from the bar's start.
Part PartAt(const Layout& l, int offset);
// The position whose thumb starts at `thumbStart` pixels (rounded, clamped).
int PosFromThumb(const ScrollBarState& s, const Layout& l, int thumbStart);

}  // namespace scrollbar

namespace detail {

// A left press on a window's scroll bar (`hit` HTVSCROLL or HTHSCROLL, `screen`
// the press point). Runs its own loop until the button is released: the arrows
// and the track send WM_VSCROLL/WM_HSCROLL line and page steps at once and
// repeat while held, the thumb sends SB_THUMBTRACK while dragged and
// SB_THUMBPOSITION at the release; every gesture ends with SB_ENDSCROLL.
// DefWindowProc calls it for WM_NCLBUTTONDOWN on a bar.
void ScrollBarMouseDown(Window* w, int hit, POINT screen);

}  // namespace detail
}  // namespace win

#pragma GCC visibility pop
