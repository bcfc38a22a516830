// The "EDIT" window procedure: keyboard and mouse editing on an EditModel,
// painting with the parent's colours, the caret, the formatting rectangle and
// the notifications to the parent.
#include "platform/win/controls/Edit.h"

#include <utf8proc.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/controls/EditModel.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"

namespace win {

namespace {

constexpr const char* kStateProp = "zelvo.edit";
constexpr int kDefaultMargin = 1;
constexpr std::size_t kNoLimit = 0x7FFFFFFE;

struct EditState {
  HWND hwnd = nullptr;
  EditModel model;
  HFONT font = nullptr;  // nullptr: the stock system font
  bool formatSet = false;
  RECT format;  // client coordinates, when set explicitly
  int marginLeft = kDefaultMargin;
  int marginRight = kDefaultMargin;
  int xOffset = 0;    // pixels scrolled to the left
  int firstLine = 0;  // multi-line: the top visible line
  bool modified = false;
  bool mouseDown = false;
  UINT swallowChar = 0;  // the control character of a Ctrl+key already handled
  char32_t passwordChar = U'*';
  // One level of undo: the text and selection before the last change.
  bool canUndo = false;
  std::string undoText;
  std::size_t undoAnchor = 0, undoCaret = 0;

  explicit EditState(bool multiline) : model(multiline) {}
};

EditState* StateOf(HWND hwnd) { return static_cast<EditState*>(GetProp(hwnd, kStateProp)); }

DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
bool HasStyle(HWND hwnd, UINT bit) { return (Style(hwnd) & bit) != 0; }
bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

HFONT FontOf(const EditState& s) {
  return s.font ? s.font : static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
}

// A memory DC with the edit's font, for measuring text.
class Measure {
 public:
  explicit Measure(const EditState& s) : dc_(CreateCompatibleDC(nullptr)) {
    if (dc_) old_ = SelectObject(dc_, FontOf(s));
  }
  ~Measure() {
    if (!dc_) return;
    SelectObject(dc_, old_);
    DeleteDC(dc_);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  int Width(std::string_view text) const {
    SIZE size;
    if (!dc_ || text.empty() || !GetTextExtentPoint32(dc_, text, &size)) return 0;
    return size.cx;
  }
  int LineHeight() const {
    TEXTMETRIC tm;
    if (!dc_ || !GetTextMetrics(dc_, &tm) || tm.tmHeight <= 0) return 16;
    return tm.tmHeight;
  }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// What is shown for the text between two positions of one line: the text
// itself, or one password character per character.
std::string Shown(const EditState& s, std::size_t from, std::size_t to) {
  const std::string& text = s.model.Text();
  if (!HasStyle(s.hwnd, ES_PASSWORD)) return text.substr(from, to - from);
  std::string out;
  const std::string mark = EncodeUtf8(s.passwordChar);
  for (std::size_t i = from; i < to; i = utf8::Next(text, i)) out += mark;
  return out;
}

RECT ClientRect(HWND hwnd) {
  RECT r;
  GetClientRect(hwnd, &r);
  return r;
}

RECT DefaultFormat(const EditState& s) {
  RECT r = ClientRect(s.hwnd);
  r.left += s.marginLeft;
  r.right -= s.marginRight;
  if (r.right < r.left) r.right = r.left;
  return r;
}

RECT FormatRect(const EditState& s) { return s.formatSet ? s.format : DefaultFormat(s); }

// X of a position from the start of its line, before scrolling.
int LineX(const EditState& s, const Measure& m, std::size_t pos) {
  return m.Width(Shown(s, s.model.LineStart(pos), pos));
}

POINT PosToClient(const EditState& s, const Measure& m, std::size_t pos) {
  const RECT f = FormatRect(s);
  const int line = s.model.LineOf(pos);
  return POINT{f.left + LineX(s, m, pos) - s.xOffset,
               f.top + (line - s.firstLine) * m.LineHeight()};
}

// The character boundary nearest to a client point.
std::size_t PosFromClient(const EditState& s, const Measure& m, POINT p) {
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
  const int x = p.x - f.left + s.xOffset;
  if (x <= 0) return start;
  std::vector<std::size_t> stops;
  for (std::size_t at = start;; at = model.CharRight(at)) {
    stops.push_back(at);
    if (at >= end) break;
  }
  // The last boundary left of x, then the nearer side of its character.
  std::size_t lo = 0, hi = stops.size() - 1;
  while (lo < hi) {
    const std::size_t mid = (lo + hi + 1) / 2;
    if (m.Width(Shown(s, start, stops[mid])) <= x)
      lo = mid;
    else
      hi = mid - 1;
  }
  if (lo + 1 >= stops.size()) return end;
  const int left = m.Width(Shown(s, start, stops[lo]));
  const int right = m.Width(Shown(s, start, stops[lo + 1]));
  return (x - left) * 2 < (right - left) ? stops[lo] : stops[lo + 1];
}

void Notify(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), static_cast<int>(code)),
              reinterpret_cast<LPARAM>(hwnd));
}

void UpdateCaret(EditState& s) {
  if (GetFocus() != s.hwnd) return;
  Measure m(s);
  const POINT p = PosToClient(s, m, s.model.Caret());
  SetCaretPos(p.x, p.y);
}

// Scrolls so that the caret is inside the formatting rectangle; a jump of a
// quarter of its width saves scrolling at every typed character.
void ScrollToCaret(EditState& s) {
  Measure m(s);
  const RECT f = FormatRect(s);
  const int width = std::max<int>(f.right - f.left, 1);
  const int x = LineX(s, m, s.model.Caret());
  const int oldX = s.xOffset, oldLine = s.firstLine;
  if (x - s.xOffset < 0)
    s.xOffset = std::max(0, x - width / 4);
  else if (x - s.xOffset >= width)
    s.xOffset = x - width + 1 + width / 4;
  // Do not leave blank room right of the text once it shrank.
  const int lineWidth = LineX(s, m, s.model.LineEnd(s.model.Caret()));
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

void SelectionChanged(EditState& s) {
  ScrollToCaret(s);
  UpdateCaret(s);
  InvalidateRect(s.hwnd, nullptr, FALSE);
}

void RememberUndo(EditState& s) {
  s.canUndo = true;
  s.undoText = s.model.Text();
  s.undoAnchor = s.model.Anchor();
  s.undoCaret = s.model.Caret();
}

// After the text changed: EN_UPDATE before the new text shows, EN_CHANGE after.
// Returns false when a handler destroyed the window.
bool TextChanged(HWND hwnd, bool byUser) {
  EditState* s = StateOf(hwnd);
  if (!s) return false;
  if (byUser) s->modified = true;
  ScrollToCaret(*s);
  UpdateCaret(*s);
  InvalidateRect(hwnd, nullptr, FALSE);
  Notify(hwnd, EN_UPDATE);
  if (!StateOf(hwnd)) return false;
  Notify(hwnd, EN_CHANGE);
  return StateOf(hwnd) != nullptr;
}

// Typed or pasted text replaces the selection, cut at the limit.
void Insert(HWND hwnd, std::string_view text) {
  EditState* s = StateOf(hwnd);
  if (!s) return;
  if (HasStyle(hwnd, ES_READONLY)) {
    MessageBeep(0);
    return;
  }
  const std::string before = s->model.Text();
  const std::size_t anchor = s->model.Anchor(), caret = s->model.Caret();
  bool truncated = false;
  if (s->model.ReplaceSelection(text, true, &truncated)) {
    s->canUndo = true;
    s->undoText = before;
    s->undoAnchor = anchor;
    s->undoCaret = caret;
    if (!TextChanged(hwnd, true)) return;
  }
  if (truncated) Notify(hwnd, EN_MAXTEXT);
}

bool Remove(HWND hwnd, bool (EditModel::*op)()) {
  EditState* s = StateOf(hwnd);
  if (!s) return false;
  if (HasStyle(hwnd, ES_READONLY)) {
    MessageBeep(0);
    return false;
  }
  EditModel before = s->model;
  if (!(s->model.*op)()) return false;
  s->canUndo = true;
  s->undoText = before.Text();
  s->undoAnchor = before.Anchor();
  s->undoCaret = before.Caret();
  return TextChanged(hwnd, true);
}

void Copy(const EditState& s) {
  if (!s.model.HasSelection() || HasStyle(s.hwnd, ES_PASSWORD)) return;
  SetClipboardText(s.model.SelectedText());
}

void Cut(HWND hwnd) {
  EditState* s = StateOf(hwnd);
  if (!s || !s->model.HasSelection() || HasStyle(hwnd, ES_PASSWORD)) return;
  Copy(*s);
  Remove(hwnd, &EditModel::DeleteForward);
}

void Paste(HWND hwnd) { Insert(hwnd, GetClipboardText()); }

void Undo(HWND hwnd) {
  EditState* s = StateOf(hwnd);
  if (!s || !s->canUndo || HasStyle(hwnd, ES_READONLY)) return;
  // Undoing is itself undoable: the two states swap.
  std::string text = s->undoText;
  const std::size_t anchor = s->undoAnchor, caret = s->undoCaret;
  RememberUndo(*s);
  s->model.SetText(text);
  s->model.Select(anchor, caret);
  TextChanged(hwnd, true);
}

// A character typed (WM_CHAR): a code point, or a control character.
void TypeChar(HWND hwnd, char32_t ch) {
  EditState* s = StateOf(hwnd);
  if (!s) return;
  if (s->swallowChar && ch == s->swallowChar) {
    s->swallowChar = 0;
    return;
  }
  s->swallowChar = 0;
  const DWORD style = Style(hwnd);
  switch (ch) {
    case 1:  // Ctrl+A
      s->model.SelectAll();
      SelectionChanged(*s);
      return;
    case 3:  // Ctrl+C
      Copy(*s);
      return;
    case 22:  // Ctrl+V
      Paste(hwnd);
      return;
    case 24:  // Ctrl+X
      Cut(hwnd);
      return;
    case 26:  // Ctrl+Z
      Undo(hwnd);
      return;
    case 8:  // Backspace
      Remove(hwnd, &EditModel::DeleteBackward);
      return;
    case 127:  // Ctrl+Backspace
      Remove(hwnd, &EditModel::DeleteWordBackward);
      return;
    case '\r':
      // Without ES_WANTRETURN, Enter belongs to the parent (a dialog's default button).
      if ((style & ES_MULTILINE) && (style & ES_WANTRETURN)) Insert(hwnd, "\r\n");
      return;
    case '\t':
      if (style & ES_MULTILINE) Insert(hwnd, "\t");
      return;
    default:
      break;
  }
  if (ch < 32 || ch == 0x7F) return;
  if ((style & ES_NUMBER) && !(ch >= '0' && ch <= '9')) {
    MessageBeep(0);
    return;
  }
  if (style & ES_UPPERCASE)
    ch = static_cast<char32_t>(utf8proc_toupper(static_cast<utf8proc_int32_t>(ch)));
  if (style & ES_LOWERCASE)
    ch = static_cast<char32_t>(utf8proc_tolower(static_cast<utf8proc_int32_t>(ch)));
  Insert(hwnd, EncodeUtf8(ch));
}

// The position one line up or down at the same x.
std::size_t VerticalMove(const EditState& s, int lines) {
  const EditModel& model = s.model;
  const int line = model.LineOf(model.Caret()) + lines;
  if (line < 0) return 0;
  if (line >= model.LineCount()) return model.Length();
  Measure m(s);
  const RECT f = FormatRect(s);
  const POINT at = PosToClient(s, m, model.Caret());
  return PosFromClient(s, m, POINT{at.x, f.top + (line - s.firstLine) * m.LineHeight()});
}

LRESULT KeyDownMsg(HWND hwnd, UINT vk) {
  EditState* s = StateOf(hwnd);
  if (!s) return 0;
  EditModel& model = s->model;
  const bool shift = KeyDown(VK_SHIFT);
  const bool ctrl = KeyDown(VK_CONTROL);
  const bool multiline = model.Multiline();
  auto moveTo = [&](std::size_t pos) {
    model.MoveTo(pos, shift);
    SelectionChanged(*s);
  };
  switch (vk) {
    case VK_LEFT:
      if (model.HasSelection() && !shift && !ctrl)
        moveTo(model.SelStart());
      else
        moveTo(ctrl ? model.WordLeft(model.Caret()) : model.CharLeft(model.Caret()));
      return 0;
    case VK_RIGHT:
      if (model.HasSelection() && !shift && !ctrl)
        moveTo(model.SelEnd());
      else
        moveTo(ctrl ? model.WordRight(model.Caret()) : model.CharRight(model.Caret()));
      return 0;
    case VK_UP:
      moveTo(multiline ? VerticalMove(*s, -1) : model.CharLeft(model.Caret()));
      return 0;
    case VK_DOWN:
      moveTo(multiline ? VerticalMove(*s, 1) : model.CharRight(model.Caret()));
      return 0;
    case VK_HOME:
      moveTo(ctrl ? 0 : model.LineStart(model.Caret()));
      return 0;
    case VK_END:
      moveTo(ctrl ? model.Length() : model.LineEnd(model.Caret()));
      return 0;
    case VK_PRIOR:
    case VK_NEXT:
      if (multiline) {
        Measure m(*s);
        const RECT f = FormatRect(*s);
        const int page = std::max<int>((f.bottom - f.top) / m.LineHeight(), 1);
        moveTo(VerticalMove(*s, vk == VK_PRIOR ? -page : page));
      }
      return 0;
    case VK_DELETE:
      if (shift)
        Cut(hwnd);
      else if (ctrl) {
        // Ctrl+Delete removes up to the next word.
        if (!model.HasSelection()) model.Select(model.Caret(), model.WordRight(model.Caret()));
        Remove(hwnd, &EditModel::DeleteForward);
      } else {
        Remove(hwnd, &EditModel::DeleteForward);
      }
      return 0;
    case VK_INSERT:
      if (ctrl) Copy(*s);
      if (shift) Paste(hwnd);
      return 0;
    default:
      break;
  }
  // Ctrl+letter: handled here; the control character TranslateMessage makes of
  // it is then dropped, so nothing happens twice.
  if (ctrl && !KeyDown(VK_MENU) && vk >= 'A' && vk <= 'Z') {
    const UINT code = vk - 'A' + 1;
    if (code == 1 || code == 3 || code == 22 || code == 24 || code == 26) {
      TypeChar(hwnd, code);
      if (EditState* again = StateOf(hwnd)) again->swallowChar = code;
    }
  }
  return 0;
}

void MouseDown(HWND hwnd, LPARAM lParam, WPARAM keys) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  EditState* s = StateOf(hwnd);
  if (!s) return;
  Measure m(*s);
  const std::size_t pos = PosFromClient(*s, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  s->model.MoveTo(pos, (keys & MK_SHIFT) != 0);
  s->mouseDown = true;
  SetCapture(hwnd);
  if ((s = StateOf(hwnd))) SelectionChanged(*s);
}

void MouseMove(HWND hwnd, LPARAM lParam) {
  EditState* s = StateOf(hwnd);
  if (!s || !s->mouseDown || GetCapture() != hwnd) return;
  Measure m(*s);
  const std::size_t pos = PosFromClient(*s, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  if (pos == s->model.Caret()) return;
  s->model.MoveTo(pos, true);
  SelectionChanged(*s);
}

void DoubleClick(HWND hwnd, LPARAM lParam) {
  EditState* s = StateOf(hwnd);
  if (!s) return;
  Measure m(*s);
  const std::size_t pos = PosFromClient(*s, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  const auto [start, end] = s->model.WordAt(pos);
  s->model.Select(start, end);
  // The button is down again: the release ends this press as any other.
  s->mouseDown = true;
  SetCapture(hwnd);
  if ((s = StateOf(hwnd))) SelectionChanged(*s);
}

void Paint(HWND hwnd, HDC dc, const RECT& area) {
  EditState* s = StateOf(hwnd);
  if (!s || !dc) return;
  const DWORD style = Style(hwnd);
  const bool enabled = IsWindowEnabled(hwnd) != FALSE;
  const bool readOnly = (style & ES_READONLY) != 0;

  // The parent chooses the colours: WM_CTLCOLOREDIT, or WM_CTLCOLORSTATIC for a
  // disabled or read-only field; it sets the DC's colours and returns a brush.
  SetTextColor(dc, GetSysColor(enabled ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT));
  SetBkColor(dc, GetSysColor(enabled && !readOnly ? COLOR_WINDOW : COLOR_BTNFACE));
  HBRUSH brush = nullptr;
  if (HWND parent = GetParent(hwnd))
    brush = reinterpret_cast<HBRUSH>(
        SendMessage(parent, enabled && !readOnly ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC,
                    reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(hwnd)));
  if (!(s = StateOf(hwnd))) return;
  if (!brush) brush = GetSysColorBrush(enabled && !readOnly ? COLOR_WINDOW : COLOR_BTNFACE);
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const COLORREF textColor = GetTextColor(dc);
  FillRect(dc, &area, brush);

  const RECT client = ClientRect(hwnd);
  RECT f = FormatRect(*s);
  RECT clip;
  if (!IntersectRect(&clip, &f, &client)) return;
  const int saved = SaveDC(dc);
  IntersectClipRect(dc, clip.left, clip.top, clip.right, clip.bottom);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(*s));
  SetBkMode(dc, TRANSPARENT);

  const EditModel& model = s->model;
  Measure m(*s);
  const int lh = m.LineHeight();
  const bool showSelection = model.HasSelection() && (GetFocus() == hwnd || (style & ES_NOHIDESEL));
  const std::size_t selStart = model.SelStart(), selEnd = model.SelEnd();
  const int lines = model.LineCount();
  for (int line = s->firstLine; line < lines; ++line) {
    const int y = f.top + (line - s->firstLine) * lh;
    if (y >= clip.bottom) break;
    if (y + lh <= clip.top) continue;
    const std::size_t start = model.LineIndex(line);
    const std::size_t end = model.LineEnd(start);
    const int x0 = f.left - s->xOffset;
    SetTextColor(dc, textColor);
    TextOut(dc, x0, y, Shown(*s, start, end));
    if (!showSelection || selEnd <= start || selStart > end) continue;
    // The selected stretch of this line, over its own highlight.
    const std::size_t a = std::max(selStart, start), b = std::min(selEnd, end);
    const int xa = x0 + m.Width(Shown(*s, start, a));
    int xb = x0 + m.Width(Shown(*s, start, b));
    if (selEnd > end && line + 1 < lines) xb += m.Width(" ");  // the selected line break
    RECT hl{xa, y, xb, y + lh};
    FillRect(dc, &hl, GetSysColorBrush(COLOR_HIGHLIGHT));
    SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    TextOut(dc, xa, y, Shown(*s, a, b));
  }
  SelectObject(dc, oldFont);
  RestoreDC(dc, saved);
}

void SetFormat(HWND hwnd, const RECT* r, bool redraw) {
  EditState* s = StateOf(hwnd);
  if (!s) return;
  if (!HasStyle(hwnd, ES_MULTILINE)) return;  // a single line keeps its own rectangle
  s->formatSet = r != nullptr;
  if (r) s->format = *r;
  ScrollToCaret(*s);
  UpdateCaret(*s);
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

void ResetLayout(EditState& s) {
  s.formatSet = false;
  s.xOffset = 0;
  ScrollToCaret(s);
  UpdateCaret(s);
}

LRESULT PackedSel(const EditModel& m) {
  const auto clip = [](std::size_t v) {
    return static_cast<int>(std::min<std::size_t>(v, 0xFFFF));
  };
  return static_cast<LRESULT>(static_cast<DWORD>(MAKELPARAM(clip(m.SelStart()), clip(m.SelEnd()))));
}

}  // namespace

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    const DWORD style = cs ? static_cast<DWORD>(cs->style) : Style(hwnd);
    auto* s = new EditState((style & ES_MULTILINE) != 0);
    s->hwnd = hwnd;
    if (cs) s->model.SetText(cs->lpszName);
    SetProp(hwnd, kStateProp, s);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  EditState* s = StateOf(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  EditModel& model = s->model;

  switch (msg) {
    case WM_NCDESTROY:
      RemoveProp(hwnd, kStateProp);
      delete s;
      return DefWindowProc(hwnd, msg, wParam, lParam);

    case WM_GETDLGCODE:
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
             (model.Multiline() ? DLGC_WANTALLKEYS : 0);

    // Text
    case WM_SETTEXT: {
      const char* text = reinterpret_cast<const char*>(lParam);
      model.SetText(text ? text : "");
      s->xOffset = 0;
      s->firstLine = 0;
      s->modified = false;
      s->canUndo = false;
      TextChanged(hwnd, false);
      return TRUE;
    }
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lParam);
      if (!out || wParam == 0) return 0;
      const std::string& text = model.Text();
      std::size_t n = std::min<std::size_t>(wParam - 1, text.size());
      n = utf8::Snap(text, n);
      text.copy(out, n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(model.Length());
    case EM_REPLACESEL:
      Insert(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return 0;
    case EM_GETMODIFY:
      return s->modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s->modified = wParam != 0;
      return 0;
    case EM_LIMITTEXT:  // also EM_SETLIMITTEXT
      model.SetLimit(wParam == 0 ? kNoLimit : static_cast<std::size_t>(wParam));
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(model.Limit());
    case EM_SETREADONLY: {
      DWORD style = Style(hwnd);
      style = wParam ? (style | ES_READONLY) : (style & ~ES_READONLY);
      SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
      InvalidateRect(hwnd, nullptr, TRUE);
      return TRUE;
    }
    case EM_SETPASSWORDCHAR:
      s->passwordChar = wParam ? static_cast<char32_t>(wParam) : U'*';
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_CANUNDO:
      return s->canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      Undo(hwnd);
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      s->canUndo = false;
      return 0;

    // Selection
    case EM_SETSEL:
      model.SetSel(static_cast<long long>(static_cast<int>(wParam)),
                   static_cast<long long>(static_cast<int>(lParam)));
      SelectionChanged(*s);
      return 0;
    case EM_GETSEL: {
      if (auto* start = reinterpret_cast<DWORD*>(wParam))
        *start = static_cast<DWORD>(model.SelStart());
      if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(model.SelEnd());
      return PackedSel(model);
    }
    case EM_SCROLLCARET:
      ScrollToCaret(*s);
      UpdateCaret(*s);
      return TRUE;

    // Clipboard
    case WM_COPY:
      Copy(*s);
      return 0;
    case WM_CUT:
      Cut(hwnd);
      return 0;
    case WM_PASTE:
      Paste(hwnd);
      return 0;
    case WM_CLEAR:
      if (model.HasSelection()) Remove(hwnd, &EditModel::DeleteForward);
      return 0;

    // Geometry
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = FormatRect(*s);
      return 0;
    case EM_SETRECT:
      SetFormat(hwnd, reinterpret_cast<const RECT*>(lParam), true);
      return 0;
    case EM_SETRECTNP:
      SetFormat(hwnd, reinterpret_cast<const RECT*>(lParam), false);
      return 0;
    case EM_SETMARGINS: {
      const int left = LOWORD(static_cast<std::uintptr_t>(lParam));
      const int right = HIWORD(static_cast<std::uintptr_t>(lParam));
      if (wParam & EC_LEFTMARGIN) s->marginLeft = left == 0xFFFF ? kDefaultMargin : left;
      if (wParam & EC_RIGHTMARGIN) s->marginRight = right == 0xFFFF ? kDefaultMargin : right;
      ResetLayout(*s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    }
    case EM_GETMARGINS:
      return static_cast<LRESULT>(static_cast<DWORD>(MAKELPARAM(s->marginLeft, s->marginRight)));
    case EM_POSFROMCHAR: {
      const std::size_t index = static_cast<std::size_t>(wParam);
      if (index >= model.Length()) return -1;
      Measure m(*s);
      const POINT p = PosToClient(*s, m, utf8::Snap(model.Text(), index, model.Multiline()));
      return static_cast<LRESULT>(static_cast<DWORD>(MAKELPARAM(p.x, p.y)));
    }
    case EM_CHARFROMPOS: {
      Measure m(*s);
      const std::size_t pos =
          PosFromClient(*s, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      const int line = model.LineOf(pos);
      return static_cast<LRESULT>(static_cast<DWORD>(
          MAKELPARAM(static_cast<int>(std::min<std::size_t>(pos, 0xFFFF)), line)));
    }
    case EM_GETLINECOUNT:
      return model.LineCount();
    case EM_LINEINDEX: {
      const int line =
          static_cast<int>(wParam) < 0 ? model.LineOf(model.Caret()) : static_cast<int>(wParam);
      return line >= model.LineCount() ? -1 : static_cast<LRESULT>(model.LineIndex(line));
    }
    case EM_LINELENGTH: {
      const std::size_t at =
          static_cast<int>(wParam) < 0 ? model.Caret() : static_cast<std::size_t>(wParam);
      const std::size_t start = model.LineStart(at);
      return static_cast<LRESULT>(model.LineEnd(start) - start);
    }
    case EM_LINEFROMCHAR:
      return model.LineOf(static_cast<int>(wParam) < 0 ? model.Caret()
                                                       : static_cast<std::size_t>(wParam));
    case WM_SIZE:
      // A new size resets the formatting rectangle, as users of the message expect.
      ResetLayout(*s);
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      s->font = reinterpret_cast<HFONT>(wParam);
      if (GetFocus() == hwnd) {
        Measure m(*s);
        CreateCaret(hwnd, nullptr, 1, m.LineHeight());
        ShowCaret(hwnd);
      }
      if ((s = StateOf(hwnd))) ResetLayout(*s);
      if (lParam) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s->font);

    // Focus
    case WM_SETFOCUS: {
      Measure m(*s);
      CreateCaret(hwnd, nullptr, 1, m.LineHeight());
      UpdateCaret(*s);
      ShowCaret(hwnd);
      if (model.HasSelection()) InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_SETFOCUS);
      return 0;
    }
    case WM_KILLFOCUS:
      s->mouseDown = false;
      DestroyCaret();
      if (model.HasSelection()) InvalidateRect(hwnd, nullptr, FALSE);
      Notify(hwnd, EN_KILLFOCUS);
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;

    // Input
    case WM_CHAR:
      TypeChar(hwnd, static_cast<char32_t>(wParam));
      return 0;
    case WM_KEYDOWN:
      return KeyDownMsg(hwnd, static_cast<UINT>(wParam));
    case WM_LBUTTONDOWN:
      MouseDown(hwnd, lParam, wParam);
      return 0;
    case WM_LBUTTONDBLCLK:
      DoubleClick(hwnd, lParam);
      return 0;
    case WM_MOUSEMOVE:
      MouseMove(hwnd, lParam);
      return 0;
    case WM_LBUTTONUP:
      if (s->mouseDown) {
        s->mouseDown = false;
        if (GetCapture() == hwnd) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      s->mouseDown = false;
      return 0;

    // Painting
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole background with the parent's brush
    case WM_PAINT: {
      if (wParam) {
        RECT r = ClientRect(hwnd);
        Paint(hwnd, reinterpret_cast<HDC>(wParam), r);
        return 0;
      }
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) Paint(hwnd, dc, ClientRect(hwnd));
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace win
