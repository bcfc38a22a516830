// Scroll bars of WS_VSCROLL / WS_HSCROLL windows: the Set/Get functions, their
// painting in the frame, hit-testing, and the tracking loop of a press on a bar.
#include "platform/win/window/ScrollBar.h"

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/win/Win.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

namespace scrollbar {

// The last page must still fit: range 0..100 with page 10 gives 100 - 9 = 91. Pages 0 and 1 both
// give max. 64-bit arithmetic keeps extreme ranges and large unsigned pages from overflowing.
int MaxPos(const ScrollBarState& s) {
  const std::int64_t top =
      static_cast<std::int64_t>(s.max) - std::max<std::int64_t>(std::int64_t{s.page} - 1, 0);
  return static_cast<int>(std::max<std::int64_t>(top, s.min));
}

int ClampPos(const ScrollBarState& s, int pos) {
  if (s.max < s.min) return s.min;
  return std::clamp(pos, s.min, MaxPos(s));
}

// Both ends count, so 0..100 holds 101 positions: page 100 still scrolls, page 101 does not. Page
// 0 means no page size and scrolls whenever max exceeds min.
bool Scrollable(const ScrollBarState& s) {
  if (s.max <= s.min) return false;
  const std::int64_t range = std::int64_t{s.max} - s.min + 1;
  return s.page == 0 || std::int64_t{s.page} < range;
}

// Worked example: length 200, arrows 16, range 0..100, page 10, pos 45. The track is 168, the
// thumb 168 * 10 / 101 = 16, the room 152 and the span 91, so the thumb starts at 16 + (45 * 152 +
// 45) / 91 = 91. The early returns leave thumbLength 0, which the other functions read as no
// thumb.
Layout ComputeLayout(const ScrollBarState& s, int length, int arrowSize, int pos) {
  Layout l;
  l.length = std::max(length, 0);
  // On a short bar the arrows share the length: 20 pixels give two arrows of 10 and no track.
  l.arrow = std::min(arrowSize, l.length / 2);
  const int track = l.length - 2 * l.arrow;
  if (s.disabled || !Scrollable(s) || track <= 0) return l;
  const std::int64_t range = std::int64_t{s.max} - s.min + 1;
  int thumb = s.page == 0 ? arrowSize : static_cast<int>(std::int64_t{track} * s.page / range);
  // A tiny page in a huge range would round to zero pixels, so the thumb is kept large enough to
  // grab.
  thumb = std::max(thumb, kMinThumb);
  if (thumb > track) return l;  // too short to show a thumb
  const std::int64_t span = std::int64_t{MaxPos(s)} - s.min;
  const std::int64_t at = std::int64_t{ClampPos(s, pos)} - s.min;
  const std::int64_t room = track - thumb;
  l.thumbLength = thumb;
  // Adding half the span rounds to the nearest pixel; at the largest position the thumb touches
  // the far arrow exactly.
  l.thumbStart = l.arrow + (span > 0 ? static_cast<int>((at * room + span / 2) / span) : 0);
  return l;
}

Part PartAt(const Layout& l, int offset) {
  if (offset < 0 || offset >= l.length) return kNone;
  if (offset < l.arrow) return kLineUp;
  if (offset >= l.length - l.arrow) return kLineDown;
  if (l.thumbLength == 0) return kNone;
  if (offset < l.thumbStart) return kPageUp;
  if (offset >= l.thumbStart + l.thumbLength) return kPageDown;
  return kThumb;
}

// The inverse of the thumbStart step in ComputeLayout: start 91 gives px 75 and (75 * 91 + 76) /
// 152 = 45. When the span exceeds the room, several positions share a pixel and dragging cannot
// reach each of them.
int PosFromThumb(const ScrollBarState& s, const Layout& l, int thumbStart) {
  const int room = l.length - 2 * l.arrow - l.thumbLength;
  const std::int64_t span = std::int64_t{MaxPos(s)} - s.min;
  if (room <= 0 || span <= 0) return s.min;
  const std::int64_t px = std::clamp(thumbStart - l.arrow, 0, room);
  return ClampPos(s, static_cast<int>(s.min + (px * span + room / 2) / room));
}

}  // namespace scrollbar

namespace {

using scrollbar::Part;

constexpr UINT_PTR kRepeatTimer = 0xFFFA;  // the tracking loop's own timer on the window
// Milliseconds: the long first wait lets a short click make a single step, after which a held
// button repeats quickly.
constexpr UINT kFirstRepeat = 400;
constexpr UINT kNextRepeat = 50;

// StyleBit and ValuesOf treat anything but SB_VERT as horizontal, so outside values, SB_BOTH
// included, have to be refused first.
bool ValidBar(int bar) {
  return bar == static_cast<int>(SB_VERT) || bar == static_cast<int>(SB_HORZ);
}

DWORD StyleBit(int bar) { return bar == static_cast<int>(SB_VERT) ? WS_VSCROLL : WS_HSCROLL; }

// The state is allocated on first need and owned by the window. Without `create`, null means that
// no values were ever stored.
ScrollBarState* StateOf(Window* w, int bar, bool create) {
  if (!w || !ValidBar(bar)) return nullptr;
  std::unique_ptr<ScrollBarState>& slot =
      bar == static_cast<int>(SB_VERT) ? w->vscroll : w->hscroll;
  if (!slot && create) slot = std::make_unique<ScrollBarState>();
  return slot.get();
}

// Reading does not allocate: a bar without stored values shares one constant default state.
const ScrollBarState& ValuesOf(const Window* w, int bar) {
  static const ScrollBarState kFresh;
  const std::unique_ptr<ScrollBarState>& slot =
      bar == static_cast<int>(SB_VERT) ? w->vscroll : w->hscroll;
  return slot ? *slot : kFresh;
}

struct BarGeometry {
  RECT rect;  // window coordinates
  bool vertical = true;
  scrollbar::Layout layout;
};

// While the thumb is dragged it is laid out at trackPos, so it follows the mouse even if the
// program has not yet changed pos.
bool Geometry(const Window* w, int bar, BarGeometry* g) {
  if (!detail::GetScrollBarRect(w, bar, &g->rect)) return false;
  g->vertical = bar == static_cast<int>(SB_VERT);
  const ScrollBarState& s = ValuesOf(w, bar);
  const int length = g->vertical ? g->rect.bottom - g->rect.top : g->rect.right - g->rect.left;
  const int arrow = GetSystemMetrics(g->vertical ? SM_CYVSCROLL : SM_CXHSCROLL);
  g->layout =
      scrollbar::ComputeLayout(s, length, arrow > 0 ? arrow : 16, s.tracking ? s.trackPos : s.pos);
  return true;
}

// A span [from, to) along the bar as a rectangle in window coordinates.
RECT Span(const BarGeometry& g, int from, int to) {
  if (g.vertical) return RECT{g.rect.left, g.rect.top + from, g.rect.right, g.rect.top + to};
  return RECT{g.rect.left + from, g.rect.top, g.rect.left + to, g.rect.bottom};
}

void FillSolid(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

// The classic track: a 50% dither of the scroll-bar colour and white light; a
// held page area shows dark.
void PaintTrack(HDC dc, const RECT& r, bool pressed) {
  // Empty when the thumb rests against an arrow.
  if (r.right <= r.left || r.bottom <= r.top) return;
  if (pressed) {
    FillSolid(dc, r, GetSysColor(COLOR_3DDKSHADOW));
    return;
  }
  const COLORREF base = GetSysColor(COLOR_SCROLLBAR);
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  FillSolid(dc, r, base);
  if (base == light) return;
  // Light pixels fall where x + y is even, whatever the rectangle's corner, so the track pieces on
  // both sides of the thumb join in one pattern.
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left + ((r.left + y) & 1); x < r.right; x += 2) SetPixel(dc, x, y, light);
}

void PaintBar(Window* w, HDC dc, int bar) {
  BarGeometry g;
  if (!Geometry(w, bar, &g)) return;
  const ScrollBarState& s = ValuesOf(w, bar);
  const scrollbar::Layout& l = g.layout;
  // A pressed part is drawn pushed only while the pointer is over it.
  const bool held = s.pressedHot;
  const UINT inactive = s.disabled ? DFCS_INACTIVE : 0;
  auto arrowState = [&](Part part, UINT kind) {
    UINT state = kind | inactive;
    if (held && s.pressedPart == part) state |= DFCS_PUSHED | DFCS_FLAT;
    return state;
  };
  RECT first = Span(g, 0, l.arrow);
  RECT last = Span(g, l.length - l.arrow, l.length);
  DrawFrameControl(dc, &first, DFC_SCROLL,
                   arrowState(scrollbar::kLineUp, g.vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT));
  DrawFrameControl(
      dc, &last, DFC_SCROLL,
      arrowState(scrollbar::kLineDown, g.vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT));
  const int trackEnd = l.length - l.arrow;
  if (l.thumbLength == 0) {
    PaintTrack(dc, Span(g, l.arrow, trackEnd), false);
    return;
  }
  PaintTrack(dc, Span(g, l.arrow, l.thumbStart), held && s.pressedPart == scrollbar::kPageUp);
  PaintTrack(dc, Span(g, l.thumbStart + l.thumbLength, trackEnd),
             held && s.pressedPart == scrollbar::kPageDown);
  RECT thumb = Span(g, l.thumbStart, l.thumbStart + l.thumbLength);
  DrawEdge(dc, &thumb, EDGE_RAISED, BF_RECT | BF_MIDDLE);
}

// Draws straight into the window DC instead of waiting for WM_NCPAINT, so tracking and value
// changes show at once.
void RepaintBar(Window* w, int bar) {
  if (!detail::IsReallyVisible(w) || !(w->style & StyleBit(bar))) return;
  HDC dc = GetWindowDC(w->handle);
  if (!dc) return;
  PaintBar(w, dc, bar);
  ReleaseDC(w->handle, dc);
}

// What a redraw would change: compared before and after a value change, so that
// a list growing by a million rows repaints its bar only when the thumb moves.
struct Look {
  bool shown = false;
  bool disabled = false;
  scrollbar::Layout layout;
  friend bool operator==(const Look& a, const Look& b) {
    return a.shown == b.shown && a.disabled == b.disabled && a.layout.length == b.layout.length &&
           a.layout.arrow == b.layout.arrow && a.layout.thumbStart == b.layout.thumbStart &&
           a.layout.thumbLength == b.layout.thumbLength;
  }
};

Look LookOf(const Window* w, int bar) {
  Look look;
  BarGeometry g;
  look.shown = (w->style & StyleBit(bar)) && Geometry(w, bar, &g);
  // A hidden bar keeps the default layout, so moving its position compares as no change.
  if (look.shown) look.layout = g.layout;
  look.disabled = ValuesOf(w, bar).disabled;
  return look;
}

// Shows or hides a bar by its style bit and lets the frame make room for it.
void SetShown(Window* w, int bar, bool show) {
  const DWORD bit = StyleBit(bar);
  // Recalculating the frame is costly and runs window procedures, so an unchanged bar stops here.
  // Callers pin the window because a handler may destroy it.
  if (((w->style & bit) != 0) == show) return;
  if (show)
    w->style |= bit;
  else
    w->style &= ~bit;
  SetWindowPos(w->handle, nullptr, 0, 0, 0, 0,
               SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

// ---------------------------------------------------------------------------
// The programming interface

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || !si || !ValidBar(bar)) return 0;
  WindowPin pin(w);
  // Must be taken before any value changes, as the final comparison decides whether to repaint.
  const Look before = LookOf(w, bar);
  ScrollBarState* s = StateOf(w, bar, true);
  if (si->fMask & SIF_RANGE) {
    s->min = si->nMin;
    s->max = si->nMax;
  }
  if (si->fMask & SIF_PAGE) s->page = si->nPage;
  if (s->max >= s->min) {
    const std::int64_t range = std::int64_t{s->max} - s->min + 1;
    // A page larger than the range is cut to it: 0..9 with page 50 becomes page 10, leaving 0 as
    // the sole position.
    if (std::int64_t{s->page} > range) s->page = static_cast<UINT>(range);
  }
  if (si->fMask & SIF_POS) s->pos = si->nPos;
  // Runs even without SIF_POS, since a new range or page can push the old position out: at 91 in
  // 0..100, raising the page from 10 to 20 moves it to 81.
  s->pos = scrollbar::ClampPos(*s, s->pos);
  const int pos = s->pos;
  bool frameChanged = false;
  if (si->fMask & (SIF_RANGE | SIF_PAGE)) {
    // The bar shows while there is something to scroll; with SIF_DISABLENOSCROLL
    // it stays, inactive, instead of going away.
    const bool need = scrollbar::Scrollable(*s);
    const bool keep = !need && (si->fMask & SIF_DISABLENOSCROLL);
    s->disabled = keep;
    const bool show = need || keep;
    // Compared before SetShown alters the style bit. When visibility changes, the frame update
    // takes the place of RepaintBar below.
    frameChanged = ((w->style & StyleBit(bar)) != 0) != show;
    SetShown(w, bar, show);
    if (w->destroyed) return pos;
  }
  if (redraw && !frameChanged && !(LookOf(w, bar) == before)) RepaintBar(w, bar);
  return pos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* si) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || !si || !ValidBar(bar)) return FALSE;
  const ScrollBarState* s = StateOf(w, bar, false);
  // Fails for a bar that has neither values nor its style bit; with the style bit alone the
  // defaults are reported.
  if (!s && !(w->style & StyleBit(bar))) return FALSE;
  const ScrollBarState& v = ValuesOf(w, bar);
  if (si->fMask & SIF_RANGE) {
    si->nMin = v.min;
    si->nMax = v.max;
  }
  if (si->fMask & SIF_PAGE) si->nPage = v.page;
  if (si->fMask & SIF_POS) si->nPos = v.pos;
  // Scroll messages carry just 16 bits of position, so 100000 arrives as 34464; a handler reads
  // the full drag position here.
  if (si->fMask & SIF_TRACKPOS) si->nTrackPos = v.tracking ? v.trackPos : v.pos;
  return TRUE;
}

int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || !ValidBar(bar)) return 0;
  // The old position is the return value, so it is read before SetScrollInfo, which returns the
  // new one.
  const int previous = ValuesOf(w, bar).pos;
  SCROLLINFO si;
  si.fMask = SIF_POS;
  si.nPos = pos;
  SetScrollInfo(hwnd, bar, &si, redraw);
  return previous;
}

int GetScrollPos(HWND hwnd, int bar) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || !ValidBar(bar)) return 0;
  const ScrollBarState* s = StateOf(w, bar, false);
  return s ? s->pos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
  if (!detail::FromHandle(hwnd) || !ValidBar(bar)) return FALSE;
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  si.nMin = minPos;
  si.nMax = maxPos;
  // Beyond storing the range this can trim the page, move the position and show or hide the bar.
  SetScrollInfo(hwnd, bar, &si, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
  // Zeroed first, so a failed call still leaves defined outputs.
  if (minPos) *minPos = 0;
  if (maxPos) *maxPos = 0;
  SCROLLINFO si;
  si.fMask = SIF_RANGE;
  if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
  if (minPos) *minPos = si.nMin;
  if (maxPos) *maxPos = si.nMax;
  return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return FALSE;
  WindowPin pin(w);
  if (bar == static_cast<int>(SB_BOTH)) {
    const DWORD bits = WS_VSCROLL | WS_HSCROLL;
    const DWORD wanted = show ? bits : 0;
    if ((w->style & bits) == wanted) return TRUE;
    // Both bits change together, so the frame is recalculated once instead of twice.
    w->style = (w->style & ~bits) | wanted;
    SetWindowPos(hwnd, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
  }
  if (!ValidBar(bar)) return FALSE;
  SetShown(w, bar, show != FALSE);
  return TRUE;
}

// ---------------------------------------------------------------------------
// Hooks of the non-client code

namespace detail {

void PaintScrollBars(Window* w, HDC windowDc) {
  if (!w || !windowDc) return;
  if (w->style & WS_VSCROLL) PaintBar(w, windowDc, SB_VERT);
  if (w->style & WS_HSCROLL) PaintBar(w, windowDc, SB_HORZ);
}

int ScrollBarHitTest(Window* w, POINT window) {
  if (!w) return 0;
  RECT r;
  // The point is in window coordinates, like the bar rectangles. Zero tells the caller that no bar
  // was hit.
  if ((w->style & WS_VSCROLL) && GetScrollBarRect(w, SB_VERT, &r) && PtInRect(&r, window))
    return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && GetScrollBarRect(w, SB_HORZ, &r) && PtInRect(&r, window))
    return HTHSCROLL;
  return 0;
}

bool ScrollBarVisible(const Window* w, int bar) {
  // The style bit is the bar's visibility: SetScrollInfo and ShowScrollBar set
  // and clear it, as the real system does.
  return w && ValidBar(bar) && (w->style & StyleBit(bar)) != 0;
}

// ---------------------------------------------------------------------------
// Tracking a press on a bar

void ScrollBarMouseDown(Window* w, int hit, POINT screen) {
  const int bar = hit == static_cast<int>(HTVSCROLL)   ? static_cast<int>(SB_VERT)
                  : hit == static_cast<int>(HTHSCROLL) ? static_cast<int>(SB_HORZ)
                                                       : -1;
  if (!w || bar < 0 || !(w->style & StyleBit(bar))) return;
  const HWND hwnd = w->handle;
  WindowPin pin(w);
  BarGeometry g;
  if (!Geometry(w, bar, &g)) return;
  // A bar shown by its style bit alone has no state yet, and tracking needs somewhere to keep the
  // pressed part.
  ScrollBarState* s = StateOf(w, bar, true);
  if (s->disabled) return;

  // Offset along the bar and distance across it, for a screen point.
  auto along = [&](POINT p, int* across) {
    const POINT o = WindowOrigin(w);
    const int x = p.x - o.x, y = p.y - o.y;
    // Zero inside the bar, otherwise the pixels beside it: for edges 100 and 116, x = 95 gives 5
    // and x = 116 gives 1.
    if (across) {
      const int lo = g.vertical ? g.rect.left : g.rect.top;
      const int hi = g.vertical ? g.rect.right : g.rect.bottom;
      const int c = g.vertical ? x : y;
      *across = c < lo ? lo - c : c >= hi ? c - hi + 1 : 0;
    }
    return g.vertical ? y - g.rect.top : x - g.rect.left;
  };
  const Part part = scrollbar::PartAt(g.layout, along(screen, nullptr));
  if (part == scrollbar::kNone) return;
  const UINT message = g.vertical ? WM_VSCROLL : WM_HSCROLL;
  auto send = [&](UINT code, int pos) {
    SendMessage(hwnd, message, MAKEWPARAM(static_cast<int>(code), pos), 0);
  };
  auto step = [&](Part p) {
    // Indexed by Part, so the table must follow the enum's order. The zeros stand for kNone and
    // kThumb, which have no step.
    static constexpr UINT kCodes[] = {0, SB_LINEUP, SB_PAGEUP, 0, SB_PAGEDOWN, SB_LINEDOWN};
    send(kCodes[p], 0);
  };
  // The part under the pointer now, by the bar's current values.
  auto partUnder = [&](POINT p, int* across) {
    // Laid out again on each call because a step may have moved the thumb or changed the range.
    if (!Geometry(w, bar, &g)) return scrollbar::kNone;
    return scrollbar::PartAt(g.layout, along(p, across));
  };

  // Capture brings mouse messages here from outside the window and also keeps the loop alive:
  // losing it ends the gesture.
  SetCapture(hwnd);
  s->pressedPart = part;
  s->pressedHot = true;
  // Keeps the grabbed spot under the pointer. With the thumb at 91 and a press at 97, grab is 6;
  // moving to 107 puts the thumb at 101, which is position 51 in the ComputeLayout example.
  const int grab = along(screen, nullptr) - g.layout.thumbStart;
  if (part == scrollbar::kThumb) {
    s->tracking = true;
    s->trackPos = s->pos;
    RepaintBar(w, bar);
  } else {
    // The pushed look is drawn before the first step, whose handler may take a while.
    RepaintBar(w, bar);
    step(part);
    SetTimer(hwnd, kRepeatTimer, kFirstRepeat, nullptr);
  }
  bool firstRepeat = true;

  MSG msg;
  while (!w->destroyed && GetCapture() == hwnd) {
    const BOOL got = GetMessage(&msg, nullptr, 0, 0);
    if (got == -1) break;
    if (got == 0) {
      // WM_QUIT was meant for the outer message loop, so it is posted again with its exit code.
      PostQuitMessage(static_cast<int>(msg.wParam));
      break;
    }
    if (w->destroyed) break;
    s = StateOf(w, bar, true);
    const UINT m = msg.message;
    if (m == WM_TIMER && msg.hwnd == hwnd && msg.wParam == kRepeatTimer) {
      if (firstRepeat) {
        // Setting the same timer id replaces the 400 ms interval with 50 ms.
        SetTimer(hwnd, kRepeatTimer, kNextRepeat, nullptr);
        firstRepeat = false;
      }
      POINT p;
      GetCursorPos(&p);
      int across = 0;
      // A page step stops once the thumb has reached the pointer.
      if (s->pressedHot && partUnder(p, &across) == part && across == 0) step(part);
      continue;
    }
    if (m == WM_MOUSEMOVE || m == WM_NCMOUSEMOVE) {
      POINT p;
      GetCursorPos(&p);
      int across = 0;
      if (part == scrollbar::kThumb) {
        // The program may have changed its range during the drag, so the layout is refreshed
        // before pixels are mapped back.
        Geometry(w, bar, &g);
        along(p, &across);
        // Far beside the bar the thumb snaps back, as users of the classic bar expect.
        const int pos =
            across > 150 ? s->pos : scrollbar::PosFromThumb(*s, g.layout, along(p, nullptr) - grab);
        // Several pixels can map to one position; only a real change repaints and notifies.
        // trackPos is stored before sending so that GetScrollInfo in the handler sees it.
        if (pos != s->trackPos) {
          s->trackPos = pos;
          RepaintBar(w, bar);
          send(SB_THUMBTRACK, pos);
        }
      } else {
        // Leaving the pressed part lifts it and pauses the repeat; coming back resumes both.
        const bool hot = partUnder(p, &across) == part && across == 0;
        if (hot != s->pressedHot) {
          s->pressedHot = hot;
          RepaintBar(w, bar);
        }
      }
      continue;
    }
    if (m == WM_LBUTTONUP || m == WM_NCLBUTTONUP) break;
    // Other buttons and keys wait until the gesture is over.
    if ((m >= WM_LBUTTONDOWN && m <= WM_MBUTTONDBLCLK) ||
        (m >= WM_NCLBUTTONDOWN && m <= WM_NCMBUTTONDBLCLK) || m == WM_KEYDOWN || m == WM_KEYUP)
      continue;
    // Everything else is dispatched as usual, so painting and other timers go on during the
    // gesture.
    TranslateMessage(&msg);
    DispatchMessage(&msg);
  }

  if (w->destroyed) return;
  KillTimer(hwnd, kRepeatTimer);
  s = StateOf(w, bar, true);
  const bool wasThumb = part == scrollbar::kThumb;
  // Copied before any handler runs. A release, lost capture and WM_QUIT all reach this point.
  const int finalPos = s->trackPos;
  s->pressedPart = scrollbar::kNone;
  s->pressedHot = false;
  if (wasThumb) {
    // Sent while tracking is still on, so SIF_TRACKPOS still reports the drag position. Afterwards
    // the thumb is drawn at pos, and it springs back if the program did not accept the move.
    send(SB_THUMBPOSITION, finalPos);
    if (w->destroyed) return;
    s = StateOf(w, bar, true);
    s->tracking = false;
  }
  // Another window may hold the capture by now, and that one must keep it. Releasing it notifies
  // the window, hence the next check.
  if (GetCapture() == hwnd) ReleaseCapture();
  if (w->destroyed) return;
  send(SB_ENDSCROLL, 0);
  if (w->destroyed) return;
  // Draws the released state, after the handlers have had their last chance to change the values.
  RepaintBar(w, bar);
}

}  // namespace detail
}  // namespace win
