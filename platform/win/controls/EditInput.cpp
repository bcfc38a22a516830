// The EDIT window's input: typed characters and editing keys, caret movement
// with and without Shift, selection by mouse, the clipboard and one level of
// undo, and the notifications a change sends to the parent.
#include <utf8proc.h>

#include <algorithm>
#include <optional>
#include <string>

#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/controls/EditImpl.h"

namespace win::edit {

namespace {

bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

void RememberUndo(State& s) {
  s.canUndo = true;
  s.undoText = s.model.Text();
  s.undoAnchor = s.model.Anchor();
  s.undoCaret = s.model.Caret();
}

// The position one line up or down at the same x.
std::size_t VerticalMove(const State& s, int lines) {
  const EditModel& model = s.model;
  const int line = model.LineOf(model.Caret()) + lines;
  if (line < 0) return 0;
  if (line >= model.LineCount()) return model.Length();
  Measure m(s);
  const RECT f = FormatRect(s);
  const POINT at = PosToClient(s, m, model.Caret());
  return PosFromClient(s, m, POINT{at.x, f.top + (line - s.firstLine) * m.LineHeight()});
}

}  // namespace

void Notify(HWND hwnd, UINT code) {
  HWND parent = GetParent(hwnd);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(hwnd), static_cast<int>(code)),
              reinterpret_cast<LPARAM>(hwnd));
}

// After the text changed: EN_UPDATE before the new text shows, EN_CHANGE after.
// Returns false when a handler destroyed the window.
bool TextChanged(HWND hwnd, bool byUser) {
  State* s = StateOf(hwnd);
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
  State* s = StateOf(hwnd);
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
  State* s = StateOf(hwnd);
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

void Copy(const State& s) {
  if (!s.model.HasSelection() || HasStyle(s.hwnd, ES_PASSWORD)) return;
  SetClipboardText(s.model.SelectedText());
}

void Cut(HWND hwnd) {
  State* s = StateOf(hwnd);
  if (!s || !s->model.HasSelection() || HasStyle(hwnd, ES_PASSWORD)) return;
  Copy(*s);
  Remove(hwnd, &EditModel::DeleteForward);
}

void Paste(HWND hwnd) { Insert(hwnd, GetClipboardText()); }

// Only what the user selected is offered (not a program's EM_SETSEL), and never a
// password's characters.
void OfferSelection(const State& s) {
  if (!s.model.HasSelection() || HasStyle(s.hwnd, ES_PASSWORD)) return;
  SetPrimarySelectionText(s.model.SelectedText());
}

// A middle click puts the caret at the point and types the primary selection there.
void PasteSelectionAt(HWND hwnd, LPARAM lParam) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  State* s = StateOf(hwnd);
  if (!s || HasStyle(hwnd, ES_READONLY)) return;
  const std::string text = GetPrimarySelectionText();
  if (text.empty()) return;
  Measure m(*s);
  s->model.MoveTo(PosFromClient(*s, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}), false);
  SelectionChanged(*s);
  Insert(hwnd, text);
}

void Undo(HWND hwnd) {
  State* s = StateOf(hwnd);
  if (!s || !s->canUndo || HasStyle(hwnd, ES_READONLY)) return;
  // Undoing is itself undoable: the two states swap.
  std::string text = s->undoText;
  const std::size_t anchor = s->undoAnchor, caret = s->undoCaret;
  RememberUndo(*s);
  s->model.SetText(text);
  s->model.Select(anchor, caret);
  TextChanged(hwnd, true);
}

namespace {

// The control characters an edit acts on; true when `ch` was one of them.
bool ControlChar(HWND hwnd, State& s, char32_t ch) {
  const DWORD style = Style(hwnd);
  switch (ch) {
    case 1:  // Ctrl+A
      s.model.SelectAll();
      SelectionChanged(s);
      OfferSelection(s);
      return true;
    case 3:  // Ctrl+C
      Copy(s);
      return true;
    case 22:  // Ctrl+V
      Paste(hwnd);
      return true;
    case 24:  // Ctrl+X
      Cut(hwnd);
      return true;
    case 26:  // Ctrl+Z
      Undo(hwnd);
      return true;
    case 8:  // Backspace
      Remove(hwnd, &EditModel::DeleteBackward);
      return true;
    case 127:  // Ctrl+Backspace
      Remove(hwnd, &EditModel::DeleteWordBackward);
      return true;
    case '\r':
      // Without ES_WANTRETURN, Enter belongs to the parent (a dialog's default button).
      if ((style & ES_MULTILINE) && (style & ES_WANTRETURN)) Insert(hwnd, "\r\n");
      return true;
    case '\t':
      if (style & ES_MULTILINE) Insert(hwnd, "\t");
      return true;
    default:
      return false;
  }
}

// The caret keys: the new caret position, or nothing for another key.
std::optional<std::size_t> CaretTarget(const State& s, UINT vk, bool shift, bool ctrl) {
  const EditModel& model = s.model;
  const std::size_t caret = model.Caret();
  const bool multiline = model.Multiline();
  const bool collapse = model.HasSelection() && !shift && !ctrl;
  switch (vk) {
    case VK_LEFT:
      if (collapse) return model.SelStart();
      return ctrl ? model.WordLeft(caret) : model.CharLeft(caret);
    case VK_RIGHT:
      if (collapse) return model.SelEnd();
      return ctrl ? model.WordRight(caret) : model.CharRight(caret);
    case VK_UP:
      return multiline ? VerticalMove(s, -1) : model.CharLeft(caret);
    case VK_DOWN:
      return multiline ? VerticalMove(s, 1) : model.CharRight(caret);
    case VK_HOME:
      return ctrl ? 0 : model.LineStart(caret);
    case VK_END:
      return ctrl ? model.Length() : model.LineEnd(caret);
    default:
      return std::nullopt;
  }
}

// Page Up and Page Down move a multi-line edit's caret by a screenful.
void PageKey(State& s, UINT vk, bool shift) {
  if (!s.model.Multiline()) return;
  Measure m(s);
  const RECT f = FormatRect(s);
  const int page = std::max<int>((f.bottom - f.top) / m.LineHeight(), 1);
  s.model.MoveTo(VerticalMove(s, vk == VK_PRIOR ? -page : page), shift);
  SelectionChanged(s);
}

void DeleteKey(HWND hwnd, State& s, bool shift, bool ctrl) {
  if (shift) {
    Cut(hwnd);
    return;
  }
  // Ctrl+Delete removes up to the next word.
  if (ctrl && !s.model.HasSelection())
    s.model.Select(s.model.Caret(), s.model.WordRight(s.model.Caret()));
  Remove(hwnd, &EditModel::DeleteForward);
}

// Ctrl+letter: handled here; the control character TranslateMessage makes of
// it is then dropped, so nothing happens twice.
void CtrlLetter(HWND hwnd, UINT vk) {
  if (KeyDown(VK_MENU) || vk < 'A' || vk > 'Z') return;
  const UINT code = vk - 'A' + 1;
  if (code == 1 || code == 3 || code == 22 || code == 24 || code == 26) {
    TypeChar(hwnd, code);
    if (State* again = StateOf(hwnd)) again->swallowChar = code;
  }
}

}  // namespace

// A character typed (WM_CHAR): a code point, or a control character.
void TypeChar(HWND hwnd, char32_t ch) {
  State* s = StateOf(hwnd);
  if (!s) return;
  if (s->swallowChar && ch == s->swallowChar) {
    s->swallowChar = 0;
    return;
  }
  s->swallowChar = 0;
  if (ControlChar(hwnd, *s, ch)) return;
  if (ch < 32 || ch == 0x7F) return;
  const DWORD style = Style(hwnd);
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

LRESULT KeyDownMsg(HWND hwnd, UINT vk) {
  State* s = StateOf(hwnd);
  if (!s) return 0;
  const bool shift = KeyDown(VK_SHIFT);
  const bool ctrl = KeyDown(VK_CONTROL);
  if (const auto target = CaretTarget(*s, vk, shift, ctrl)) {
    s->model.MoveTo(*target, shift);
    SelectionChanged(*s);
    if (shift) OfferSelection(*s);
    return 0;
  }
  switch (vk) {
    case VK_PRIOR:
    case VK_NEXT:
      PageKey(*s, vk, shift);
      return 0;
    case VK_DELETE:
      DeleteKey(hwnd, *s, shift, ctrl);
      return 0;
    case VK_INSERT:
      if (ctrl) Copy(*s);
      if (shift) Paste(hwnd);
      return 0;
    default:
      if (ctrl) CtrlLetter(hwnd, vk);
      return 0;
  }
}

void MouseDown(HWND hwnd, LPARAM lParam, WPARAM keys) {
  if (GetFocus() != hwnd) SetFocus(hwnd);
  State* s = StateOf(hwnd);
  if (!s) return;
  Measure m(*s);
  const std::size_t pos = PosFromClient(*s, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  s->model.MoveTo(pos, (keys & MK_SHIFT) != 0);
  s->mouseDown = true;
  SetCapture(hwnd);
  if ((s = StateOf(hwnd))) SelectionChanged(*s);
}

void MouseMove(HWND hwnd, LPARAM lParam) {
  State* s = StateOf(hwnd);
  if (!s || !s->mouseDown || GetCapture() != hwnd) return;
  Measure m(*s);
  const std::size_t pos = PosFromClient(*s, m, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
  if (pos == s->model.Caret()) return;
  s->model.MoveTo(pos, true);
  SelectionChanged(*s);
}

void DoubleClick(HWND hwnd, LPARAM lParam) {
  State* s = StateOf(hwnd);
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

void MouseUp(HWND hwnd) {
  State* s = StateOf(hwnd);
  if (!s || !s->mouseDown) return;
  s->mouseDown = false;
  if (GetCapture() == hwnd) ReleaseCapture();
  if ((s = StateOf(hwnd))) OfferSelection(*s);
}

}  // namespace win::edit
