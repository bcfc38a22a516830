// The standard non-client area: frame, caption, client edge and the room of the
// scroll bars; its size (WM_NCCALCSIZE), hit-testing and painting.
#include <algorithm>

#include "platform/win/Win.h"
#include "platform/win/window/WindowManagerImpl.h"

namespace win {

namespace {

// Divides a window into frame, caption, edges, scroll bars and client area, and uses that division
// to size, hit-test and paint it. Layout does the arithmetic from the style bits; the other
// functions call it afresh, so what is painted and what is hit agree. RecalcClient asks the window
// through WM_NCCALCSIZE and stores the answer in clientRect, which may differ from the standard
// layout. The caption font and the pressed close button are kept in the manager.
constexpr int kBorder = 1;       // SM_CXBORDER
constexpr int kFixedFrame = 3;   // SM_CXDLGFRAME
constexpr int kSizingFrame = 4;  // SM_CXFRAME
constexpr int kEdge = 2;         // SM_CXEDGE
constexpr int kCaptionBar = 18;  // the bar; SM_CYCAPTION adds its bottom line
constexpr int kScrollBar = 16;   // SM_CXVSCROLL, SM_CYHSCROLL
constexpr int kSizingCorner = 16;

// Where the standard frame puts things, in window coordinates.
struct NcLayout {
  int frame = 0;
  bool sizing = false;
  RECT caption;  // the bar, empty without WS_CAPTION
  RECT inside;   // inside frame, caption and edges: the scroll bars and client
  RECT vscroll;
  RECT hscroll;
  RECT client;
};

// WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so both bits must be there; a non-zero test
// would give a caption to any bordered window.
bool HasCaption(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

// A 200 by 100 window with WS_CAPTION and WS_THICKFRAME has frame 4, caption {4, 4, 196, 22} and
// client {4, 23, 196, 96}. A visible vertical bar on the right cuts the client to 180 and takes
// {180, 23, 196, 96}.
NcLayout Layout(const Window* w, int width, int height) {
  NcLayout l;
  if (w->style & WS_THICKFRAME) {
    l.frame = kSizingFrame;
    l.sizing = true;
  } else if ((w->style & WS_DLGFRAME) || (w->exStyle & WS_EX_DLGMODALFRAME)) {
    l.frame = kFixedFrame;
  } else if (w->style & WS_BORDER) {
    l.frame = kBorder;
  }
  RECT r{l.frame, l.frame, width - l.frame, height - l.frame};
  if (HasCaption(w)) {
    l.caption = RECT{r.left, r.top, r.right, r.top + kCaptionBar};
    r.top += kCaptionBar + 1;
  }
  if (w->exStyle & WS_EX_CLIENTEDGE)
    r = RECT{r.left + kEdge, r.top + kEdge, r.right - kEdge, r.bottom - kEdge};
  if (w->exStyle & WS_EX_STATICEDGE) r = RECT{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  // A window smaller than its frame gets an empty inside, not an inverted one: at width 6 with
  // frame 4, right goes from 2 to 4.
  r.right = std::max(r.left, r.right);
  r.bottom = std::max(r.top, r.bottom);
  l.inside = r;
  RECT c = r;
  // The style alone reserves no room; the bar must also be visible at the moment.
  const bool v = (w->style & WS_VSCROLL) && detail::ScrollBarVisible(w, SB_VERT);
  const bool h = (w->style & WS_HSCROLL) && detail::ScrollBarVisible(w, SB_HORZ);
  // WS_EX_LEFTSCROLLBAR, as right-to-left windows have it, puts the vertical
  // bar on the left; the horizontal one then runs from its edge to the right.
  const bool left = (w->exStyle & WS_EX_LEFTSCROLLBAR) != 0;
  if (v && left) c.left = std::min(c.right, c.left + kScrollBar);
  if (v && !left) c.right = std::max(c.left, c.right - kScrollBar);
  if (h) c.bottom = std::max(c.top, c.bottom - kScrollBar);
  // Built after both bars have cut the client, so the vertical bar ends above the horizontal one
  // and the corner belongs to neither.
  if (v)
    l.vscroll =
        left ? RECT{r.left, c.top, c.left, c.bottom} : RECT{c.right, c.top, r.right, c.bottom};
  if (h) l.hscroll = RECT{c.left, c.bottom, c.right, r.bottom};
  l.client = c;
  return l;
}

// For the caption {4, 4, 196, 22} this is {178, 6, 194, 20}. It does not look at WS_SYSMENU;
// callers check that.
RECT CloseButton(const NcLayout& l) {
  if (wm::RectEmpty(l.caption)) return RECT{};
  return RECT{l.caption.right - 2 - 16, l.caption.top + 2, l.caption.right - 2,
              l.caption.top + 2 + 14};
}

// Gives `a` at num 0 and `b` at num == den. The lower limit of 1 on den covers a caption one pixel
// wide, where width - 1 is 0.
COLORREF Mix(COLORREF a, COLORREF b, int num, int den) {
  auto ch = [&](int x, int y) { return x + (y - x) * num / std::max(1, den); };
  return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
             ch(GetBValue(a), GetBValue(b)));
}

void FillSolid(HDC dc, const RECT& r, COLORREF c) {
  HBRUSH b = CreateSolidBrush(c);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void PaintCaption(Window* w, HDC dc, const NcLayout& l) {
  const bool active = w->ncActive;
  const COLORREF from = GetSysColor(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  const COLORREF to =
      GetSysColor(active ? COLOR_GRADIENTACTIVECAPTION : COLOR_GRADIENTINACTIVECAPTION);
  const RECT& cap = l.caption;
  const int width = cap.right - cap.left;
  // Left-to-right gradient, one fill per run of equal colour.
  int runStart = cap.left;
  COLORREF runColor = from;
  for (int x = cap.left; x <= cap.right; ++x) {
    // The loop runs one step past the last column, where ~runColor differs from any current colour
    // and so forces out the last run.
    COLORREF c = x < cap.right ? Mix(from, to, x - cap.left, width - 1) : ~runColor;
    if (c != runColor) {
      if (x > runStart) FillSolid(dc, RECT{runStart, cap.top, x, cap.bottom}, runColor);
      runStart = x;
      runColor = c;
    }
  }
  RECT line{cap.left, cap.bottom, cap.right, cap.bottom + 1};
  FillRect(dc, &line, GetSysColorBrush(COLOR_3DFACE));

  RECT close = CloseButton(l);
  RECT text{cap.left + 4, cap.top, (w->style & WS_SYSMENU) ? close.left - 2 : cap.right - 2,
            cap.bottom};
  WindowManager::Impl* m = wm::Mgr();
  // Created at the first caption painted and then shared by all of them, so it must not be deleted
  // here. The negative height asks for a character height of 11, not a cell height.
  if (!m->captionFont) {
    LOGFONT lf;
    lf.lfHeight = -11;
    lf.lfWeight = FW_BOLD;
    lf.lfFaceName = "MS Sans Serif";
    m->captionFont = CreateFontIndirect(&lf);
  }
  HGDIOBJ oldFont = m->captionFont ? SelectObject(dc, m->captionFont) : nullptr;
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  DrawText(dc, w->text, &text,
           DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_END_ELLIPSIS | DT_NOPREFIX);
  // The shared font must not stay selected in a DC that is about to be released.
  if (oldFont) SelectObject(dc, oldFont);

  if (w->style & WS_SYSMENU) {
    UINT state = DFCS_CAPTIONCLOSE;
    if (m->closePressed == w->handle) state |= DFCS_PUSHED;
    DrawFrameControl(dc, &close, DFC_CAPTION, state);
  }
}

}  // namespace

namespace wm {

// Layout works from a zero origin, so the result is moved back to the given rectangle. The size
// comes from that rectangle and not from w->rect, so a proposed size can be tried.
RECT DefaultClientRect(const Window* w, const RECT& windowRect) {
  NcLayout l = Layout(w, windowRect.right - windowRect.left, windowRect.bottom - windowRect.top);
  return Offset(l.client, windowRect.left, windowRect.top);
}

void RecalcClient(Window* w) {
  RECT r = w->rect;
  // Going through the message lets a window procedure reserve its own non-client room.
  detail::SendToWindow(w, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
  if (w->destroyed) return;
  // The answer is in the coordinates of w->rect, while clientRect is kept relative to the window's
  // corner.
  RECT c = Offset(r, -w->rect.left, -w->rect.top);
  c.right = std::max(c.left, c.right);
  c.bottom = std::max(c.top, c.bottom);
  w->clientRect = c;
}

LRESULT DefaultHitTest(Window* w, POINT screen) {
  POINT o = detail::WindowOrigin(w);
  POINT p{screen.x - o.x, screen.y - o.y};
  const int width = w->Width();
  const int height = w->Height();
  if (!Contains(RECT{0, 0, width, height}, p)) return HTNOWHERE;
  // The stored client area comes before the standard layout, so a client area enlarged by the
  // window's own WM_NCCALCSIZE stays HTCLIENT even over the frame.
  if (Contains(w->clientRect, p)) return HTCLIENT;
  NcLayout l = Layout(w, width, height);
  if (!Contains(RECT{l.frame, l.frame, width - l.frame, height - l.frame}, p)) {
    if (!l.sizing) return HTBORDER;
    bool top = p.y < l.frame, bottom = p.y >= height - l.frame;
    bool left = p.x < l.frame, right = p.x >= width - l.frame;
    // The corners reach along the edges, so they are easy to grab.
    if (top || bottom) {
      // In a 200 by 100 sizing window the point (10, 1) is on the top edge and within 16 of the
      // left, so it gives HTTOPLEFT; (1, 50) gives HTLEFT. Where corners overlap in a tiny window,
      // top wins over bottom and left over right.
      left = left || p.x < kSizingCorner;
      right = right || p.x >= width - kSizingCorner;
    }
    if (left || right) {
      top = top || p.y < kSizingCorner;
      bottom = bottom || p.y >= height - kSizingCorner;
    }
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    return left ? HTLEFT : HTRIGHT;
  }
  // The extra row is the line under the bar, which would otherwise count as HTBORDER.
  if (Contains(RECT{l.caption.left, l.caption.top, l.caption.right, l.caption.bottom + 1}, p)) {
    if ((w->style & WS_SYSMENU) && Contains(CloseButton(l), p)) return HTCLOSE;
    return HTCAPTION;
  }
  if (Contains(l.vscroll, p) || Contains(l.hscroll, p)) {
    // The scroll bar code may give a more specific answer; 0 falls back to the bar the point is
    // in.
    int ht = detail::ScrollBarHitTest(w, p);
    if (ht) return ht;
    return Contains(l.vscroll, p) ? HTVSCROLL : HTHSCROLL;
  }
  if (Contains(l.inside, p)) return HTNOWHERE;  // the corner between two scroll bars
  return HTBORDER;
}

void DefaultNcPaint(Window* w) {
  if (!detail::IsReallyVisible(w)) return;
  HDC dc =
      MakeWindowDc(w, true, false, (w->style & WS_CLIPSIBLINGS) != 0, nullptr, nullptr, nullptr);
  if (!dc) return;
  const int width = w->Width();
  const int height = w->Height();
  NcLayout l = Layout(w, width, height);
  RECT r{0, 0, width, height};
  if (l.frame == kBorder) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
  } else if (l.frame > kBorder) {
    RECT e = r;
    DrawEdge(dc, &e, EDGE_RAISED, BF_RECT);
    // The raised edge covers the outer two pixels; the rest is filled ring by ring, i = 2 for a
    // fixed frame and i = 2 and 3 for a sizing one.
    for (int i = kEdge; i < l.frame; ++i) {
      RECT f{i, i, width - i, height - i};
      FrameRect(dc, &f, GetSysColorBrush(COLOR_3DFACE));
    }
  }
  if (!RectEmpty(l.caption)) PaintCaption(w, dc, l);
  // Must follow the same steps as Layout, caption line included, or the edges would be drawn over
  // the client area or the bars.
  RECT edge{l.frame, l.frame + (RectEmpty(l.caption) ? 0 : kCaptionBar + 1), width - l.frame,
            height - l.frame};
  if (w->exStyle & WS_EX_CLIENTEDGE) {
    RECT e = edge;
    DrawEdge(dc, &e, EDGE_SUNKEN, BF_RECT);
    edge = RECT{edge.left + kEdge, edge.top + kEdge, edge.right - kEdge, edge.bottom - kEdge};
  }
  if (w->exStyle & WS_EX_STATICEDGE) {
    RECT e = edge;
    DrawEdge(dc, &e, BDR_SUNKENOUTER, BF_RECT);
  }
  if (!RectEmpty(l.vscroll) || !RectEmpty(l.hscroll)) {
    detail::PaintScrollBars(w, dc);
    if (!RectEmpty(l.vscroll) && !RectEmpty(l.hscroll)) {
      // Neither bar paints the square where the two meet.
      RECT corner{l.vscroll.left, l.hscroll.top, l.vscroll.right, l.hscroll.bottom};
      FillRect(dc, &corner, GetSysColorBrush(COLOR_3DFACE));
    }
  }
  ReleaseDC(w->handle, dc);
}

}  // namespace wm

namespace detail {

// The rectangle is relative to the window's corner. A bar that is not shown, or an unknown `bar`,
// sets `out` to empty and returns false.
bool GetScrollBarRect(const Window* w, int bar, RECT* out) {
  if (!w || !out) return false;
  NcLayout l = Layout(w, w->Width(), w->Height());
  *out = bar == SB_VERT ? l.vscroll : bar == SB_HORZ ? l.hscroll : RECT{};
  return !wm::RectEmpty(*out);
}

}  // namespace detail
}  // namespace win
