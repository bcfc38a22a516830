// The EDIT window's view: where text and positions sit in the client area,
// scrolling that keeps the caret inside the formatting rectangle, the caret,
// and painting with the colours the parent chooses.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/win/LineLayout.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/controls/EditImpl.h"

namespace win::edit {

namespace {

// What is shown for the text between two positions of one line: the text
// itself, or one password character per character.
std::string Shown(const State& s, std::size_t from, std::size_t to) {
  const std::string& text = s.model.Text();
  if (!HasStyle(s.hwnd, ES_PASSWORD)) return text.substr(from, to - from);
  std::string out;
  const std::string mark = EncodeUtf8(s.passwordChar);
  for (std::size_t i = from; i < to; i = utf8::Next(text, i)) out += mark;
  return out;
}

RECT DefaultFormat(const State& s) {
  RECT r = ClientRect(s.hwnd);
  r.left += s.marginLeft;
  r.right -= s.marginRight;
  if (r.right < r.left) r.right = r.left;
  return r;
}

bool ReadsRightToLeft(const State& s) {
  return (GetWindowLongPtr(s.hwnd, GWL_EXSTYLE) & WS_EX_RTLREADING) != 0;
}

// Where a position of the text falls in what is shown for its line (the same place,
// unless password characters stand for the text).
std::size_t ShownOffset(const State& s, std::size_t lineStart, std::size_t pos) {
  if (!HasStyle(s.hwnd, ES_PASSWORD)) return pos - lineStart;
  return Shown(s, lineStart, pos).size();
}

// The line that holds `lineStart` laid out as it is drawn.
LineLayout LayOut(const State& s, const Measure& m, std::size_t lineStart) {
  return LineLayout(m.Dc(), Shown(s, lineStart, s.model.LineEnd(lineStart)), ReadsRightToLeft(s));
}

// X of a position's caret from the start of its line, before scrolling.
int LineX(const State& s, const Measure& m, std::size_t pos) {
  const std::size_t start = s.model.LineStart(pos);
  return LayOut(s, m, start).CaretX(ShownOffset(s, start, pos));
}

// The composition's place: the start of the selection it stands in for, on
// that position's line.
bool ComposingOnLine(const State& s, std::size_t lineStart) {
  return s.composing && s.model.LineStart(s.model.SelStart()) == lineStart;
}

// What the line holding the composition shows: its text with the preedit in
// place of the selection; `before` is what precedes the preedit.
struct ComposedLine {
  std::string before, whole;
};

ComposedLine Composed(const State& s, std::size_t lineStart) {
  const std::size_t end = s.model.LineEnd(lineStart);
  const std::size_t at = s.model.SelStart();
  const std::size_t resume = std::min(std::max(s.model.SelEnd(), at), end);
  ComposedLine line;
  line.before = Shown(s, lineStart, at);
  line.whole = line.before + s.preedit + Shown(s, resume, end);
  return line;
}

// How far right of the formatting rectangle's left edge the line starting at
// `lineStart` begins: ES_RIGHT and ES_CENTER move a line narrower than the
// rectangle (composition included), keeping the caret after its last character
// inside; a wider line scrolls as a left-aligned one does.
int AlignShift(const State& s, const Measure& m, std::size_t lineStart) {
  const DWORD style = Style(s.hwnd);
  if (!(style & (ES_RIGHT | ES_CENTER))) return 0;
  const RECT f = FormatRect(s);
  const int width = ComposingOnLine(s, lineStart) ? m.Width(Composed(s, lineStart).whole)
                                                  : LayOut(s, m, lineStart).Width();
  const int room = (f.right - f.left) - 1 - width;
  if (room <= 0) return 0;
  return (style & ES_RIGHT) ? room : room / 2;
}

// X of the caret from the start of its line, before scrolling: inside the
// composition while there is one.
int CaretLineX(const State& s, const Measure& m) {
  if (!s.composing) return LineX(s, m, s.model.Caret());
  return LineX(s, m, s.model.SelStart()) + m.Width(s.preedit.substr(0, s.preeditCursor));
}

}  // namespace

HFONT FontOf(const State& s) {
  return s.font ? s.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

Measure::Measure(const State& s) : dc_(CreateCompatibleDC(nullptr)) {
  if (dc_) old_ = SelectObject(dc_, FontOf(s));
}

Measure::~Measure() {
  if (!dc_) return;
  SelectObject(dc_, old_);
  DeleteDC(dc_);
}

int Measure::Width(std::string_view text) const {
  SIZE size;
  if (!dc_ || text.empty() || !GetTextExtentPoint32(dc_, text, &size)) return 0;
  return size.cx;
}

int Measure::LineHeight() const {
  TEXTMETRIC tm;
  if (!dc_ || !GetTextMetrics(dc_, &tm) || tm.tmHeight <= 0) return 16;
  return tm.tmHeight;
}

RECT ClientRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

RECT FormatRect(const State& s) { return s.formatSet ? s.format : DefaultFormat(s); }

POINT PosToClient(const State& s, const Measure& m, std::size_t pos) {
  const RECT f = FormatRect(s);
  const int line = s.model.LineOf(pos);
  return POINT{f.left + AlignShift(s, m, s.model.LineStart(pos)) + LineX(s, m, pos) - s.xOffset,
               f.top + (line - s.firstLine) * m.LineHeight()};
}

std::size_t PosFromClient(const State& s, const Measure& m, POINT p) {
  const RECT f = FormatRect(s);
  const EditModel& model = s.model;
  int line = s.firstLine;
  if (model.Multiline()) {
    const int dy = p.y - f.top;
    line += dy < 0 ? -1 - (-dy - 1) / m.LineHeight() : dy / m.LineHeight();
    line = std::clamp(line, 0, model.LineCount() - 1);
  }
  const std::size_t start = model.LineIndex(line);
  const std::size_t end = model.LineEnd(start);
  const int x = p.x - f.left + s.xOffset - AlignShift(s, m, start);
  const LineLayout layout = LayOut(s, m, start);
  if (x <= 0 && layout.LeftToRight()) return start;
  // The character boundary whose caret stands nearest to x; the later one on a tie,
  // so that a click right of a character's middle lands after it.
  const bool password = HasStyle(s.hwnd, ES_PASSWORD);
  const std::size_t mark = password ? EncodeUtf8(s.passwordChar).size() : 0;
  std::vector<std::size_t> stops, shownStops;
  std::size_t shown = 0;
  for (std::size_t at = start, prev = start;; prev = at, at = model.CharRight(at)) {
    if (password)
      for (std::size_t i = prev; i < at; i = utf8::Next(model.Text(), i)) shown += mark;
    else
      shown = at - start;
    stops.push_back(at);
    shownStops.push_back(shown);
    if (at >= end) break;
  }
  return stops[layout.NearestOf(x, shownStops)];
}

void UpdateCaret(State& s) {
  if (GetFocus() != s.hwnd) return;
  Measure m(s);
  POINT p = PosToClient(s, m, s.model.Caret());
  if (s.composing) {
    const POINT start = PosToClient(s, m, s.model.SelStart());
    p = POINT{start.x + m.Width(s.preedit.substr(0, s.preeditCursor)), start.y};
  }
  SetCaretPos(p.x, p.y);
  // The input method's candidates open at the caret, below its line.
  if (HIMC himc = ImmGetContext(s.hwnd)) {
    COMPOSITIONFORM form;
    form.dwStyle = CFS_RECT;
    form.ptCurrentPos = p;
    form.rcArea = RECT{p.x, p.y, p.x + 1, p.y + m.LineHeight()};
    ImmSetCompositionWindow(himc, &form);
    ImmReleaseContext(s.hwnd, himc);
  }
}

// Scrolls so that the caret is inside the formatting rectangle; a jump of a
// quarter of its width saves scrolling at every typed character.
void ScrollToCaret(State& s) {
  Measure m(s);
  const RECT f = FormatRect(s);
  const int width = std::max<int>(f.right - f.left, 1);
  const int x = CaretLineX(s, m);
  const int oldX = s.xOffset, oldLine = s.firstLine;
  if (x - s.xOffset < 0)
    s.xOffset = std::max(0, x - width / 4);
  else if (x - s.xOffset >= width)
    s.xOffset = x - width + 1 + width / 4;
  // Do not leave blank room right of the text once it shrank.
  const int lineWidth = LayOut(s, m, s.model.LineStart(s.model.Caret())).Width() +
                        (s.composing ? m.Width(s.preedit) : 0);
  if (!s.model.Multiline() && s.xOffset > 0 && lineWidth - s.xOffset < width - 1)
    s.xOffset = std::max(0, std::max(lineWidth - width + 1, x - width + 1));
  if (s.model.Multiline()) {
    const int visible = std::max<int>((f.bottom - f.top) / m.LineHeight(), 1);
    const int line = s.model.LineOf(s.model.Caret());
    if (line < s.firstLine) s.firstLine = line;
    if (line >= s.firstLine + visible) s.firstLine = line - visible + 1;
  }
  if (s.xOffset != oldX || s.firstLine != oldLine) InvalidateRect(s.hwnd, nullptr, TRUE);
}

void SelectionChanged(State& s) {
  ScrollToCaret(s);
  UpdateCaret(s);
  InvalidateRect(s.hwnd, nullptr, FALSE);
}

void SetFormat(HWND hwnd, const RECT* r, bool redraw) {
  State* s = StateOf(hwnd);
  if (!s) return;
  if (!HasStyle(hwnd, ES_MULTILINE)) return;  // a single line keeps its own rectangle
  s->formatSet = r != nullptr;
  if (r) s->format = *r;
  ScrollToCaret(*s);
  UpdateCaret(*s);
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void ResetLayout(State& s) {
  s.formatSet = false;
  s.xOffset = 0;
  ScrollToCaret(s);
  UpdateCaret(s);
}

namespace {

// The parent chooses the colours: WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC for a
// disabled or read-only field; it sets the DC's colours and returns a brush.
// Returns nullptr when the parent destroyed the edit meanwhile.
HBRUSH PrepareColours(HWND hwnd, HDC dc) {
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const bool editable = enabled && !HasStyle(hwnd, ES_READONLY);
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(editable ? COLOR_WINDOW : COLOR_BTNFACE));
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(hwnd))
    brush = reinterpret_cast<HBRUSH>(
        SendMessage(parent, editable ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                    reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (!StateOf(hwnd)) return nullptr;
  if (!brush) brush = GetSysColorBrush(editable ? COLOR_WINDOW : COLOR_BTNFACE);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  return brush;
}

// The line that holds the composition: its text with the preedit in place of
// the selection, the preedit underlined, no highlight.
void PaintComposedLine(const State& s, const Measure& m, HDC dc, int x0, int y, UINT reading) {
  const ComposedLine line = Composed(s, s.model.LineStart(s.model.SelStart()));
  ExtTextOut(dc, x0, y, reading, nullptr, line.whole, nullptr);
  const int from = x0 + m.Width(line.before);
  const int to = from + m.Width(s.preedit);
  HBRUSH pen = CreateSolidBrush(GetTextColor(dc));
  const RECT underline{from, y + m.LineHeight() - 1, to, y + m.LineHeight()};
  FillRect(dc, &underline, pen);
  DeleteObject(pen);
}

// The lines that cross the clip rectangle, each with the selected stretch
// drawn over its own highlight.
void PaintLines(const State& s, HDC dc, const RECT& f, const RECT& clip) {
  const EditModel& model = s.model;
  const COLORREF textColor = GetTextColor(dc);
  Measure m(s);
  const int lh = m.LineHeight();
  const bool showSelection =
      model.HasSelection() && (GetFocus() == s.hwnd || HasStyle(s.hwnd, ES_NOHIDESEL));
  const std::size_t selStart = model.SelStart(), selEnd = model.SelEnd();
  const int lines = model.LineCount();
  // A right-to-left reading window orders its text from the right.
  const UINT reading = ReadsRightToLeft(s) ? ETO_RTLREADING : 0;
  for (int line = s.firstLine; line < lines; ++line) {
    const int y = f.top + (line - s.firstLine) * lh;
    if (y >= clip.bottom) break;
    if (y + lh <= clip.top) continue;
    const std::size_t start = model.LineIndex(line);
    const std::size_t end = model.LineEnd(start);
    const int x0 = f.left - s.xOffset + AlignShift(s, m, start);
    SetTextColor(dc, textColor);
    if (ComposingOnLine(s, start)) {
      PaintComposedLine(s, m, dc, x0, y, reading);
      continue;
    }
    ExtTextOut(dc, x0, y, reading, nullptr, Shown(s, start, end), nullptr);
    if (!showSelection || s.composing || selEnd <= start || selStart > end) continue;
    const std::size_t a = std::max(selStart, start), b = std::min(selEnd, end);
    const LineLayout layout = LayOut(s, m, start);
    const bool lineBreak = selEnd > end && line + 1 < lines;  // the selected line break
    if (layout.LeftToRight()) {
      const int xa = x0 + layout.CaretX(ShownOffset(s, start, a));
      int xb = x0 + layout.CaretX(ShownOffset(s, start, b));
      if (lineBreak) xb += m.Width(" ");
      RECT hl{xa, y, xb, y + lh};
      FillRect(dc, &hl, GetSysColorBrush(COLOR_HIGHLIGHT));
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      ExtTextOut(dc, xa, y, reading, nullptr, Shown(s, a, b), nullptr);
      continue;
    }
    // Mixed directions: the selection is the visual pieces its characters cover, each
    // highlighted and the line drawn again inside it, so that every glyph keeps the
    // shape and place it has in the whole line.
    std::vector<LineLayout::Piece> pieces =
        layout.SelectionPieces(ShownOffset(s, start, a), ShownOffset(s, start, b));
    if (lineBreak) {
      const int space = m.Width(" ");
      if (ReadsRightToLeft(s))
        pieces.insert(pieces.begin(), LineLayout::Piece{-space, 0});
      else
        pieces.push_back(LineLayout::Piece{layout.Width(), layout.Width() + space});
    }
    for (const LineLayout::Piece& piece : pieces) {
      RECT hl{x0 + piece.left, y, x0 + piece.right, y + lh};
      FillRect(dc, &hl, GetSysColorBrush(COLOR_HIGHLIGHT));
      const int inner = SaveDC(dc);
      IntersectClipRect(dc, hl.left, hl.top, hl.right, hl.bottom);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      ExtTextOut(dc, x0, y, reading, nullptr, Shown(s, start, end), nullptr);
      RestoreDC(dc, inner);
    }
  }
}

}  // namespace

void Paint(HWND hwnd, HDC dc, const RECT& area) {
  if (!StateOf(hwnd) || !dc) return;
  HBRUSH brush = PrepareColours(hwnd, dc);
  State* s = StateOf(hwnd);
  if (!s) return;
  FillRect(dc, &area, brush);

  const RECT client = ClientRect(hwnd);
  RECT f = FormatRect(*s);
  RECT clip;
  if (!IntersectRect(&clip, &f, &client)) return;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(*s));
  SetBkMode(dc, TRANSPARENT);
  PaintLines(*s, dc, f, clip);
  SelectObject(dc, oldFont);
  RestoreDC(dc, saved);
}

}  // namespace win::edit
