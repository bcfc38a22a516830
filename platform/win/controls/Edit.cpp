// The "EDIT" window procedure: creation and destruction of the edit's state,
// and the messages sorted by what they ask about (text, selection, geometry
// and lines, focus, input, painting). Painting and scrolling live in
// EditView.cpp, keyboard, mouse and clipboard in EditInput.cpp, the text and
// its selection in EditModel.cpp.
#include "platform/win/controls/Edit.h"

#include <algorithm>
#include <optional>
#include <string>

#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/controls/EditImpl.h"

namespace win {

namespace edit {

namespace {
// Runs every message an edit window receives against a heap-allocated State that hangs on the
// window as a property under this name. WM_NCCREATE attaches the State and WM_NCDESTROY removes
// and deletes it; a message that finds no State goes to DefWindowProc. Otherwise a short switch
// takes the messages about the window itself, and five group handlers are tried in turn until one
// returns a value. Handlers change the State or its model first and only then scroll, repaint and
// notify. A notified parent may destroy the window and with it the State, so notifying comes last
// or the State is looked up again.
constexpr const char* kStateProp = "zelvo.edit";
}  // namespace

State* StateOf(HWND hwnd) { return static_cast<State*>(GetProp(hwnd, kStateProp)); }
DWORD Style(HWND hwnd) { return static_cast<DWORD>(GetWindowLongPtr(hwnd, GWL_STYLE)); }
bool HasStyle(HWND hwnd, UINT bit) { return (Style(hwnd) & bit) != 0; }

namespace {

using Result = std::optional<LRESULT>;

// Start goes in the low word and end in the high word, each capped at 0xFFFF because a word holds
// no more: a selection from 5 to 70000 gives 5 and 0xFFFF. Callers with longer text need the DWORD
// pointers of EM_GETSEL, which get the full values.
LRESULT PackedSel(const EditModel& m) {
  const auto clip = [](std::size_t v) {
    return static_cast<int>(std::min<std::size_t>(v, 0xFFFF));
  };
  return static_cast<LRESULT>(static_cast<DWORD>(MAKELPARAM(clip(m.SelStart()), clip(m.SelEnd()))));
}

// A negative line or position argument means the caret's.
std::size_t PosArg(const EditModel& model, WPARAM wParam) {
  // Narrowing to int makes both a 32-bit and a pointer-sized -1 come out negative.
  return static_cast<int>(wParam) < 0 ? model.Caret() : static_cast<std::size_t>(wParam);
}

// Handles WM_NCCREATE. Without a CREATESTRUCT the style is read from the window and the text
// starts empty.
LRESULT OnCreate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
  const DWORD style = cs ? static_cast<DWORD>(cs->style) : Style(hwnd);
  auto* s = new State((style & ES_MULTILINE) != 0);
  s->hwnd = hwnd;
  // Set straight on the model, not through OnSetText, so the parent gets no EN_UPDATE or EN_CHANGE
  // for the initial text.
  if (cs) s->model.SetText(cs->lpszName);
  // From here the property holds the only lasting pointer to the State, and StateOf can find it.
  SetProp(hwnd, kStateProp, s);
  // A password is typed key by key, never composed where it could be read.
  if (style & ES_PASSWORD) ImmAssociateContext(hwnd, nullptr);
  return DefWindowProc(hwnd, WM_NCCREATE, wParam, lParam);
}

// Replaces the whole text as a program does: the view returns to the start, undo is dropped and
// the field counts as unmodified. A null pointer means empty text.
LRESULT OnSetText(State& s, const char* text) {
  s.model.SetText(text ? text : "");
  s.xOffset = 0;
  s.firstLine = 0;
  s.modified = false;
  s.canUndo = false;
  // Passing false keeps `modified` clear, yet the parent still gets EN_UPDATE and EN_CHANGE. It
  // must stay the last use of `s`, since a handler may destroy the window.
  TextChanged(s.hwnd, false);
  return TRUE;
}

// `size` counts the terminating NUL, so a buffer of 1 receives just the NUL and a size of 0 writes
// nothing. Returns the bytes copied without the NUL.
LRESULT OnGetText(const State& s, char* out, WPARAM size) {
  if (!out || size == 0) return 0;
  const std::string& text = s.model.Text();
  std::size_t n = std::min<std::size_t>(size - 1, text.size());
  // The cut can land inside a character: for a two-byte "é" and a buffer of 2, n is 1 here. Snap
  // brings it to a character boundary.
  n = utf8::Snap(text, n);
  text.copy(out, n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

// The window style is the only record of read-only. Insert, Remove and Undo read it on each call,
// so the change takes effect at once.
LRESULT OnSetReadOnly(HWND hwnd, bool on) {
  DWORD style = Style(hwnd);
  style = on ? (style | ES_READONLY) : (style & ~ES_READONLY);
  SetWindowLongPtr(hwnd, GWL_STYLE, static_cast<LONG_PTR>(style));
  InvalidateRect(hwnd, nullptr, TRUE);
  return TRUE;
}

// The text, its limit, the modified flag, read-only, the password character, undo.
Result TextMessage(State& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = s.hwnd;
  switch (msg) {
    case WM_SETTEXT:
      return OnSetText(s, reinterpret_cast<const char*>(lParam));
    case WM_GETTEXT:
      return OnGetText(s, reinterpret_cast<char*>(lParam), wParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(s.model.Length());
    case EM_REPLACESEL:
      // Takes the same path as typing: the limit applies, undo is recorded, the field becomes
      // modified, and a read-only field beeps and stays as it is.
      Insert(hwnd, lParam ? reinterpret_cast<const char*>(lParam) : "");
      return 0;
    case EM_GETMODIFY:
      return s.modified ? TRUE : FALSE;
    case EM_SETMODIFY:
      s.modified = wParam != 0;
      return 0;
    case EM_LIMITTEXT:  // also EM_SETLIMITTEXT
      // Zero lifts the limit, and EM_GETLIMITTEXT then reports kNoLimit.
      s.model.SetLimit(wParam == 0 ? kNoLimit : static_cast<std::size_t>(wParam));
      return 0;
    case EM_GETLIMITTEXT:
      return static_cast<LRESULT>(s.model.Limit());
    case EM_SETREADONLY:
      return OnSetReadOnly(hwnd, wParam != 0);
    case EM_SETPASSWORDCHAR:
      s.passwordChar = wParam ? static_cast<char32_t>(wParam) : U'*';
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case EM_CANUNDO:
      return s.canUndo ? TRUE : FALSE;
    case EM_UNDO:
    case WM_UNDO:
      Undo(hwnd);
      return TRUE;
    case EM_EMPTYUNDOBUFFER:
      // Clearing the flag is enough, as Undo checks it before using the saved text.
      s.canUndo = false;
      return 0;
    default:
      return std::nullopt;
  }
}

// The selection and the clipboard operations on it.
Result SelectionMessage(State& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  EditModel& model = s.model;
  switch (msg) {
    case EM_SETSEL:
      // Going through int first keeps a -1 argument negative when it is widened to long long.
      model.SetSel(static_cast<long long>(static_cast<int>(wParam)),
                   static_cast<long long>(static_cast<int>(lParam)));
      SelectionChanged(s);
      return 0;
    case EM_GETSEL:
      if (auto* start = reinterpret_cast<DWORD*>(wParam))
        *start = static_cast<DWORD>(model.SelStart());
      if (auto* end = reinterpret_cast<DWORD*>(lParam)) *end = static_cast<DWORD>(model.SelEnd());
      return PackedSel(model);
    case EM_GETCARETINDEX:
      return static_cast<LRESULT>(model.Caret());
    case EM_SETCARETINDEX:
      model.MoveTo(static_cast<std::size_t>(wParam), false);
      SelectionChanged(s);
      return 0;
    case EM_SCROLLCARET:
      // Scrolling comes first, because the caret's place on screen depends on the scroll offsets.
      ScrollToCaret(s);
      UpdateCaret(s);
      return TRUE;
    case WM_COPY:
      Copy(s);
      return 0;
    case WM_CUT:
      Cut(s.hwnd);
      return 0;
    case WM_PASTE:
      Paste(s.hwnd);
      return 0;
    case WM_CLEAR:
      // Without this check DeleteForward would act as the Delete key does with no selection and
      // remove the character after the caret.
      if (model.HasSelection()) Remove(s.hwnd, &EditModel::DeleteForward);
      return 0;
    default:
      return std::nullopt;
  }
}

// Only the sides flagged in `which` change, and 0xFFFF asks for the default margin. With both
// flags, an lParam of 0x00040003 sets left to 3 and right to 4.
LRESULT OnSetMargins(State& s, WPARAM which, LPARAM lParam) {
  const int left = LOWORD(static_cast<std::uintptr_t>(lParam));
  const int right = HIWORD(static_cast<std::uintptr_t>(lParam));
  if (which & EC_LEFTMARGIN) s.marginLeft = left == 0xFFFF ? kDefaultMargin : left;
  if (which & EC_RIGHTMARGIN) s.marginRight = right == 0xFFFF ? kDefaultMargin : right;
  ResetLayout(s);
  InvalidateRect(s.hwnd, nullptr, TRUE);
  return 0;
}

LRESULT OnSetFont(HWND hwnd, State& s, HFONT font, bool redraw) {
  s.font = font;
  if (GetFocus() == hwnd) {
    // Measure selects the font from the State, so `s.font` must already be set for the caret to
    // get the new line height.
    Measure m(s);
    CreateCaret(hwnd, nullptr, 1, m.LineHeight());
    ShowCaret(hwnd);
  }
  if (State* again = StateOf(hwnd)) ResetLayout(*again);
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
  return 0;
}

// The formatting rectangle, margins, size and font.
Result GeometryMessage(State& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) *r = FormatRect(s);
      return 0;
    case EM_SETRECT:
    case EM_SETRECTNP:
      // Only EM_SETRECT asks for a redraw; EM_SETRECTNP leaves that to the caller.
      SetFormat(s.hwnd, reinterpret_cast<const RECT*>(lParam), msg == EM_SETRECT);
      return 0;
    case EM_SETMARGINS:
      return OnSetMargins(s, wParam, lParam);
    case EM_GETMARGINS:
      return static_cast<LRESULT>(static_cast<DWORD>(MAKELPARAM(s.marginLeft, s.marginRight)));
    case WM_SIZE:
      // A new size resets the formatting rectangle, as users of the message expect.
      ResetLayout(s);
      InvalidateRect(s.hwnd, nullptr, TRUE);
      return 0;
    case WM_SETFONT:
      return OnSetFont(s.hwnd, s, reinterpret_cast<HFONT>(wParam), lParam != 0);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    default:
      return std::nullopt;
  }
}

// Positions and lines: where a character shows, which character is at a point.
Result LineMessage(State& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  const EditModel& model = s.model;
  switch (msg) {
    case EM_POSFROMCHAR: {
      const std::size_t index = static_cast<std::size_t>(wParam);
      // The end of the text is not a character, so an index equal to the length also gives -1.
      if (index >= model.Length()) return -1;
      Measure m(s);
      const POINT p = PosToClient(s, m, utf8::Snap(model.Text(), index, model.Multiline()));
      // Coordinates can be negative for characters scrolled out of view, and are packed as 16-bit
      // values to be read back with GET_X_LPARAM and GET_Y_LPARAM: x = -5 travels as 0xFFFB.
      return static_cast<LRESULT>(static_cast<DWORD>(MAKELPARAM(p.x, p.y)));
    }
    case EM_CHARFROMPOS: {
      Measure m(s);
      const std::size_t pos =
          PosFromClient(s, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      const int line = model.LineOf(pos);
      return static_cast<LRESULT>(static_cast<DWORD>(
          MAKELPARAM(static_cast<int>(std::min<std::size_t>(pos, 0xFFFF)), line)));
    }
    case EM_GETLINECOUNT:
      return model.LineCount();
    case EM_LINEINDEX: {
      const int line =
          static_cast<int>(wParam) < 0 ? model.LineOf(model.Caret()) : static_cast<int>(wParam);
      // A line past the last one gives -1, which differs from 0, the index of the first line.
      return line >= model.LineCount() ? -1 : static_cast<LRESULT>(model.LineIndex(line));
    }
    case EM_LINELENGTH: {
      // The argument is a position, not a line number. In "ab\r\ncde", position 5 lies in the line
      // from 4 to 7, so the answer is 3.
      const std::size_t start = model.LineStart(PosArg(model, wParam));
      return static_cast<LRESULT>(model.LineEnd(start) - start);
    }
    case EM_LINEFROMCHAR:
      return model.LineOf(PosArg(model, wParam));
    default:
      return std::nullopt;
  }
}

LRESULT OnSetFocus(State& s) {
  Measure m(s);
  CreateCaret(s.hwnd, nullptr, 1, m.LineHeight());
  // The caret is placed before it is shown, so it does not appear somewhere else first.
  UpdateCaret(s);
  ShowCaret(s.hwnd);
  if (s.model.HasSelection()) InvalidateRect(s.hwnd, nullptr, FALSE);
  Notify(s.hwnd, EN_SETFOCUS);
  return 0;
}

// The composition is read each time it changes; a read-only field shows none.
LRESULT OnComposition(State& s, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = s.hwnd;
  if (GetFocus() == hwnd && (lParam & GCS_COMPSTR) && !HasStyle(hwnd, ES_READONLY)) {
    HIMC himc = ImmGetContext(hwnd);
    // The first call, with no buffer, returns the size in bytes and the second fills the string. A
    // negative result is treated as an empty composition.
    const LONG n = ImmGetCompositionString(himc, GCS_COMPSTR, nullptr, 0);
    std::string preedit(static_cast<std::size_t>(std::max<LONG>(n, 0)), '\0');
    if (n > 0) ImmGetCompositionString(himc, GCS_COMPSTR, preedit.data(), static_cast<DWORD>(n));
    // When no cursor position comes with the message, the cursor goes to the end of the
    // composition.
    const LONG cursor =
        (lParam & GCS_CURSORPOS) ? ImmGetCompositionString(himc, GCS_CURSORPOS, nullptr, 0) : n;
    ImmReleaseContext(hwnd, himc);
    s.composing = true;
    s.preedit = ValidUtf8(preedit);
    // Clamped to the stored string and not to `n`, since ValidUtf8 may return a different length.
    s.preeditCursor = std::min<std::size_t>(static_cast<std::size_t>(std::max<LONG>(cursor, 0)),
                                            s.preedit.size());
    SelectionChanged(s);
  }
  // The result comes as characters, typed as any others (DefWindowProc).
  if (lParam & GCS_RESULTSTR) return DefWindowProc(hwnd, WM_IME_COMPOSITION, wParam, lParam);
  return 0;
}

// Drops the preedit without touching the text. Both losing the focus and WM_IME_ENDCOMPOSITION
// lead here, so a second call must find `composing` false and do nothing.
LRESULT OnEndComposition(State& s) {
  if (!s.composing) return 0;
  s.composing = false;
  s.preedit.clear();
  s.preeditCursor = 0;
  SelectionChanged(s);
  return 0;
}

LRESULT OnKillFocus(State& s) {
  s.mouseDown = false;
  // Must come before DestroyCaret, because ending the composition calls SelectionChanged, which
  // places the caret.
  if (s.composing) OnEndComposition(s);
  DestroyCaret();
  if (s.model.HasSelection()) InvalidateRect(s.hwnd, nullptr, FALSE);
  Notify(s.hwnd, EN_KILLFOCUS);
  return 0;
}

// Focus, keys and the mouse.
Result InputMessage(State& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = s.hwnd;
  switch (msg) {
    case WM_SETFOCUS:
      return OnSetFocus(s);
    case WM_KILLFOCUS:
      return OnKillFocus(s);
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
      MouseUp(hwnd);
      return 0;
    case WM_MBUTTONDOWN:
      PasteSelectionAt(hwnd, lParam);
      return 0;
    case WM_CAPTURECHANGED:
      // Ends the drag when the capture goes elsewhere; a later MouseUp then returns without
      // offering the selection.
      s.mouseDown = false;
      return 0;
    case WM_IME_STARTCOMPOSITION:
      return 0;  // drawn inline: no composition window of the system's
    case WM_IME_COMPOSITION:
      return OnComposition(s, wParam, lParam);
    case WM_IME_ENDCOMPOSITION:
      return OnEndComposition(s);
    default:
      return std::nullopt;
  }
}

// WM_PAINT with a DC in wParam paints into it, as a parent's print request does.
LRESULT OnPaint(HWND hwnd, HDC given) {
  // A given DC is painted directly, without BeginPaint, so the window's update region stays
  // pending.
  if (given) {
    RECT r = ClientRect(hwnd);
    Paint(hwnd, given, r);
    return 0;
  }
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  if (dc) Paint(hwnd, dc, ClientRect(hwnd));
  EndPaint(hwnd, &ps);
  return 0;
}

}  // namespace

}  // namespace edit

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  using namespace edit;
  // Comes before the lookup because no State exists yet.
  if (msg == WM_NCCREATE) return OnCreate(hwnd, wParam, lParam);
  State* s = StateOf(hwnd);
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);

  switch (msg) {
    case WM_NCDESTROY:
      // The property goes before the State is deleted, so a lookup made during DefWindowProc finds
      // nullptr and not a freed pointer.
      RemoveProp(hwnd, kStateProp);
      delete s;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_GETDLGCODE:
      // Only a multi-line edit claims all keys; in a single-line one, Enter and Tab stay with the
      // dialog.
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS |
             (s->model.Multiline() ? DLGC_WANTALLKEYS : 0);
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the whole background with the parent's brush
    case WM_PAINT:
      return OnPaint(hwnd, reinterpret_cast<HDC>(wParam));
    default:
      break;
  }
  // The test is whether a result is present, not its value, so a handler returning 0 still ends
  // the search. A handler that returns nothing has done nothing, so `s` is still valid for the
  // next; after a real result `s` may be gone and is not touched.
  for (auto handler : {TextMessage, SelectionMessage, GeometryMessage, LineMessage, InputMessage})
    if (const Result r = handler(*s, msg, wParam, lParam)) return *r;
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

}  // namespace win
