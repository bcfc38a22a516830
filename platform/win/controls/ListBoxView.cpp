// LISTBOX geometry, scrolling and painting. Rows are placed by prefix sums of
// their heights, so everything here costs the visible rows (or O(log n) for
// variable heights), never the whole list.
#include <algorithm>

#include "platform/win/Win.h"
#include "platform/win/controls/ListBoxImpl.h"

namespace win::listbox {

bool State::Variable() const { return (style & LBS_OWNERDRAWVARIABLE) != 0; }
bool State::OwnerDraw() const {
  // A variable-height list counts as owner-drawn too.
  return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0;
}
bool State::Notifies() const { return (style & LBS_NOTIFY) != 0; }

long long RowOffset(const State& s, int index) {
  if (s.Variable()) {
    // Past the last row, missing rows count with the default height: 3 rows of 60 pixels in all
    // and a default of 16 put index 5 at 60 + 2 * 16 = 92.
    const long long total = s.model->Heights().Prefix(static_cast<std::size_t>(std::max(index, 0)));
    if (index <= s.model->Count()) return total;
    return total + static_cast<long long>(index - s.model->Count()) * s.itemHeight;
  }
  // Widened before multiplying, as a long list can exceed the range of int.
  return static_cast<long long>(index) * s.itemHeight;
}

int RowHeight(const State& s, int index) {
  if (s.Variable() && s.model->Valid(index))
    return s.model->Heights().Get(static_cast<std::size_t>(index));
  return s.itemHeight;
}

RECT ClientRect(const State& s) {
  RECT r;
  GetClientRect(s.hwnd, &r);
  return r;
}

RECT RowRect(const State& s, int index) {
  const RECT c = ClientRect(s);
  const long long y = RowOffset(s, index) - RowOffset(s, s.top);
  // Keeps far-away rows within about half the range of int, which leaves room to add the row's
  // height below.
  const long long clampedTop = std::clamp<long long>(y, -0x3FFFFFFF, 0x3FFFFFFF);
  const int top = static_cast<int>(clampedTop);
  return RECT{0, top, c.right, top + RowHeight(s, index)};
}

int RowAtY(const State& s, int y) {
  if (y < 0) return -1;
  int row;
  if (s.Variable()) {
    row = static_cast<int>(s.model->Heights().IndexAt(RowOffset(s, s.top) + y));
  } else {
    // With top 10 and 16-pixel rows, y = 50 is 3 rows down, so row 13. A height of 0 counts as 1
    // to avoid dividing by zero.
    row = s.top + y / std::max(s.itemHeight, 1);
  }
  return s.model->Valid(row) ? row : -1;
}

int FullRows(const State& s) {
  const int height = ClientRect(s).bottom;
  if (!s.Variable()) return std::max(height / std::max(s.itemHeight, 1), 1);
  const long long start = RowOffset(s, s.top);
  const int after =
      static_cast<int>(s.model->Heights().IndexAt(start + height));  // first row not whole
  return std::max(after - s.top, 1);
}

int MaxTop(const State& s) {
  const int count = s.model->Count();
  if (count == 0) return 0;
  const int height = ClientRect(s).bottom;
  if (!s.Variable()) {
    // A client area of 100 pixels holds 6 whole rows of 16, so a list of 20 rows has its largest
    // top at 14.
    const int rows = std::max(height / std::max(s.itemHeight, 1), 1);
    return std::max(count - rows, 0);
  }
  // The first row from which the rest of the list fits in the client area.
  const long long total = s.model->Heights().Total();
  if (total <= height) return 0;
  int t = static_cast<int>(s.model->Heights().IndexAt(total - height));
  // If the row found starts before that offset, the rest is too tall and the next row is taken.
  // Four rows of 30 in 70 pixels: offset 50 falls in row 1, which starts at 30, so the top becomes
  // 2.
  if (s.model->Heights().Prefix(static_cast<std::size_t>(t)) < total - height) ++t;
  // A last row taller than the client area can still become the top.
  return std::min(t, count - 1);
}

void UpdateScrollBar(State& s) {
  if (!s.hasVScroll) return;
  const int count = s.model->Count();
  const int maxTop = MaxTop(s);
  SCROLLINFO si;
  si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
  // The bar is greyed instead of hidden when all rows fit.
  if (s.style & LBS_DISABLENOSCROLL) si.fMask |= SIF_DISABLENOSCROLL;
  si.nMin = 0;
  // With 20 rows and a largest top of 14 the range is 0 to 19 and the page 6, so the bar stops at
  // 19 - 6 + 1 = 14.
  si.nMax = std::max(count - 1, 0);
  // The page makes the largest position exactly the largest top index.
  si.nPage = static_cast<UINT>(std::max(count - maxTop, 1));
  si.nPos = s.top;
  SetScrollInfo(s.hwnd, SB_VERT, &si, s.redraw ? TRUE : FALSE);
}

void SetTop(State& s, int top) {
  top = std::clamp(top, 0, MaxTop(s));
  // An unchanged top leaves the scroll bar alone, so a change in the number of rows needs its own
  // UpdateScrollBar call.
  if (top == s.top) return;
  // Stored first, because UpdateScrollBar takes the bar's position from it.
  s.top = top;
  UpdateScrollBar(s);
  if (s.redraw) InvalidateRect(s.hwnd, nullptr, TRUE);
}

void EnsureVisible(State& s, int index) {
  if (!s.model->Valid(index)) return;
  if (index < s.top) {
    SetTop(s, index);
    return;
  }
  const int height = ClientRect(s).bottom;
  const long long bottom = RowOffset(s, index + 1);
  if (bottom - RowOffset(s, s.top) <= height) return;
  // The smallest top that shows the whole row at the bottom.
  int top;
  if (!s.Variable()) {
    // With 6 whole rows, showing row 20 at the bottom gives top 15.
    top = index - std::max(height / std::max(s.itemHeight, 1), 1) + 1;
  } else {
    top = static_cast<int>(s.model->Heights().IndexAt(bottom - height));
    // Rounds up as MaxTop does, since a top row starting earlier would push the wanted row's
    // bottom out of view.
    if (RowOffset(s, top) < bottom - height) ++top;
  }
  // A row taller than the client area is shown from its own top, not scrolled past.
  SetTop(s, std::min(top, index));
}

void InvalidateRow(State& s, int index) {
  if (!s.redraw || !s.model->Valid(index)) return;
  RECT r = RowRect(s, index);
  const RECT c = ClientRect(s);
  // Rows scrolled out of view need no repaint.
  if (r.bottom <= 0 || r.top >= c.bottom) return;
  InvalidateRect(s.hwnd, &r, TRUE);
}

void InvalidateFrom(State& s, int index) {
  if (!s.redraw) return;
  RECT r = ClientRect(s);
  // A change at or above the top index repaints the whole client area.
  if (index > s.top) r.top = std::max<LONG>(RowRect(s, index).top, 0);
  if (r.top >= r.bottom) return;
  InvalidateRect(s.hwnd, &r, TRUE);
}

// UpdateWindow paints before it returns, so the parent's colour and drawing handlers can run
// inside this call. Callers fetch the state again afterwards.
void Refresh(State& s) {
  if (s.redraw) UpdateWindow(s.hwnd);
}

void FitIntegralHeight(State& s) {
  // The resize below sends size messages; the sizing flag stops them from starting another fit.
  if ((s.style & LBS_NOINTEGRALHEIGHT) || s.Variable() || s.sizing) return;
  const int client = ClientRect(s).bottom;
  const int h = std::max(s.itemHeight, 1);
  // A window lower than one row keeps its size. Otherwise the partial row is cut off: 100 pixels
  // with 16-pixel rows lose 4 and leave 96.
  if (client < h || client % h == 0) return;
  RECT w;
  GetWindowRect(s.hwnd, &w);
  s.sizing = true;
  SetWindowPos(s.hwnd, nullptr, 0, 0, w.right - w.left, w.bottom - w.top - client % h,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  if (State* again = StateOf(s.hwnd)) again->sizing = false;
}

namespace {

HFONT FontOf(const State& s) {
  return s.font ? s.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// The parent draws the row while handling WM_DRAWITEM, so the list may be gone when this returns;
// Paint checks for that after each row.
void DrawOwnerRow(State& s, HDC dc, int index, const RECT& row, bool focused, bool enabled) {
  HWND parent = GetParent(s.hwnd);
  if (!parent) return;
  DRAWITEMSTRUCT dis;
  dis.CtlType = ODT_LISTBOX;
  dis.CtlID = static_cast<UINT>(GetDlgCtrlID(s.hwnd));
  dis.itemID = static_cast<UINT>(index);
  dis.itemAction = ODA_DRAWENTIRE;
  if (s.model->IsSelected(index)) dis.itemState |= ODS_SELECTED;
  if (focused && ShownCaret(s) == index) dis.itemState |= ODS_FOCUS;
  if (!enabled) dis.itemState |= ODS_DISABLED;
  dis.hwndItem = s.hwnd;
  dis.hDC = dc;
  dis.rcItem = row;
  dis.itemData = s.model->Item(index).data;
  // The handler draws on the row only, and whatever it selects into the DC is
  // undone afterwards.
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, row.left, row.top, row.right, row.bottom);
  SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
  RestoreDC(dc, saved);
}

void DrawStandardRow(State& s, HDC dc, int index, const RECT& row, bool focused, bool enabled,
                     COLORREF text) {
  const bool selected = s.model->IsSelected(index);
  if (selected) {
    FillRect(dc, &row, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(enabled ? COLOR_HIGHLIGHTTEXT : COLOR_GRAYTEXT));
  } else {
    // An unselected row needs no fill: Paint has already covered the area with the background
    // brush, and text is drawn transparently.
    SetTextColor(dc, enabled ? text : GetSysColor(COLOR_GRAYTEXT));
  }
  // A right-aligned list (WS_EX_RIGHT) draws its rows from the right edge,
  // keeping the same two pixels of room; WS_EX_RTLREADING orders them right to left.
  const LONG_PTR ex = GetWindowLongPtr(s.hwnd, GWL_EXSTYLE);
  const bool right = (ex & WS_EX_RIGHT) != 0;
  // In a row from 0 to 100, the text gets 2 to 100 when left-aligned and 0 to 98 when
  // right-aligned.
  RECT inner{row.left + (right ? 0 : 2), row.top, row.right - (right ? 2 : 0), row.bottom};
  UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_TOP | (right ? DT_RIGHT : DT_LEFT);
  if (ex & WS_EX_RTLREADING) format |= DT_RTLREADING;
  DrawText(dc, s.model->Item(index).text, &inner, format);
  // Drawn last, on top of the fill and the text. DrawFocusRect inverts pixels, so a second call on
  // the same spot would erase the rectangle.
  if (focused && ShownCaret(s) == index) DrawFocusRect(dc, &row);
}

}  // namespace

void Paint(State& s, HDC dc, const RECT& area) {
  if (!dc) return;
  HWND hwnd = s.hwnd;
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const bool focused = GetFocus() == hwnd;
  // Defaults are set before the parent is asked, so its WM_CTLCOLORLISTBOX handler can replace
  // them in the DC.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(hwnd))
    brush = reinterpret_cast<HBRUSH>(SendMessage(
        parent, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  State* live = StateOf(hwnd);
  if (!live) return;
  if (!brush) brush = GetSysColorBrush(COLOR_WINDOW);
  // Read back after the parent's handler and kept, because drawing a selected or disabled row
  // changes the DC's text colour.
  const COLORREF text = GetTextColor(dc);
  FillRect(dc, &area, brush);

  HGDIOBJ oldFont = SelectObject(dc, FontOf(*live));
  SetBkMode(dc, TRANSPARENT);
  const RECT client = ClientRect(*live);
  // When the area starts below the last row RowAtY gives -1, and the loop starts at the top index
  // instead; the rows above the area are then skipped.
  const int first = std::max(RowAtY(*live, std::max<int>(area.top, 0)), live->top);
  for (int i = first < 0 ? live->model->Count() : first; i < live->model->Count(); ++i) {
    const RECT row = RowRect(*live, i);
    // Rows run downwards, so the first one below the area or the client ends the loop.
    if (row.top >= area.bottom || row.top >= client.bottom) break;
    if (row.bottom <= area.top) continue;
    if (live->OwnerDraw())
      DrawOwnerRow(*live, dc, i, row, focused, enabled);
    else
      DrawStandardRow(*live, dc, i, row, focused, enabled, text);
    if (!(live = StateOf(hwnd))) return;  // a handler destroyed the list
  }
  SelectObject(dc, oldFont);
}

}  // namespace win::listbox
