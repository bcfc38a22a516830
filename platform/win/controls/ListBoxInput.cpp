// LISTBOX mouse, keyboard, wheel and scroll-bar input, and the selection rules
// of the three selection modes.
#include <algorithm>

#include "platform/win/controls/ListBoxImpl.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"

namespace win::listbox {

namespace {

// Milliseconds between scroll steps while the pointer is held above or below the list. With equal
// row heights a step moves one row, so about ten rows a second.
constexpr UINT kAutoScrollInterval = 100;
// Milliseconds. A longer gap between two characters starts a new prefix; a gap of exactly 1000
// still extends the old one.
constexpr DWORD kTypeAheadPause = 1000;
constexpr int kWheelRows = 3;

// GetKeyState sets the high bit of a short for a key that is down, which makes the value negative.
bool KeyDown(int vk) { return GetKeyState(vk) < 0; }

// Selects exactly one row in a single-selection list; true if that changed it.
bool SelectSingle(State& s, int index) {
  // May be negative when nothing is selected; InvalidateRow ignores an index that is not a row.
  const int old = s.model->CurSel();
  if (old == index) return false;
  s.model->SetCurSel(index);
  InvalidateRow(s, old);
  InvalidateRow(s, index);
  return true;
}

// Reports real changes, so callers can OR the results together and skip LBN_SELCHANGE when nothing
// changed.
bool SetRowSelected(State& s, int index, bool selected) {
  if (s.model->IsSelected(index) == selected) return false;
  s.model->SetSelected(index, selected);
  InvalidateRow(s, index);
  return true;
}

// Extended selection: rows [a, b] selected; with `keepOthers` the rest stays.
bool SelectRange(State& s, int a, int b, bool keepOthers) {
  // The anchor may lie below the moving end: anchor 7 and row 3 give the range 3 to 7.
  if (a > b) std::swap(a, b);
  bool changed = false;
  if (!keepOthers) {
    // Rows that stay selected are left alone here, so they are not repainted.
    for (int i : s.model->SelectedIndexes(static_cast<std::size_t>(s.model->Count())))
      if (i < a || i > b) changed |= SetRowSelected(s, i, false);
  }
  // An end outside the list is cut to the rows that exist.
  for (int i = std::max(a, 0); i <= b && i < s.model->Count(); ++i)
    changed |= SetRowSelected(s, i, true);
  return changed;
}

// Needs at least one row: for an empty list the upper bound would be -1, below the lower bound,
// which std::clamp does not allow.
int Clamp(const State& s, int index) { return std::clamp(index, 0, s.model->Count() - 1); }

}  // namespace

void SetCaret(State& s, int index) {
  // Read before the model changes. With no caret yet the focus rectangle is shown at row 0, so
  // moving the caret to row 4 repaints rows 0 and 4.
  const int old = ShownCaret(s);
  if (s.model->Caret() == index) return;
  s.model->SetCaret(index);
  InvalidateRow(s, old);
  InvalidateRow(s, index);
}

// SendMessage returns after the parent has handled the code, and the parent may destroy the list
// meanwhile. Callers look the state up again before using it afterwards, and test Notifies()
// themselves.
void Notify(State& s, UINT code) {
  HWND parent = GetParent(s.hwnd);
  if (!parent) return;
  SendMessage(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(s.hwnd), static_cast<int>(code)),
              reinterpret_cast<LPARAM>(s.hwnd));
}

void MoveCaretBy(State& s, int index, bool shift, bool ctrl, bool byUser) {
  if (s.model->Count() == 0) return;
  index = Clamp(s, index);
  bool changed = false;
  switch (s.model->Mode()) {
    case SelectionMode::kSingle:
      changed = SelectSingle(s, index);
      break;
    case SelectionMode::kMultiple:
      break;  // the caret moves alone; space toggles
    case SelectionMode::kExtended:
      if (shift) {
        // Without an anchor the range starts at the target row. The anchor then stays put, so
        // Shift moves grow or shrink the same range: from anchor 3, going to 5 selects 3 to 5, and
        // back to 4 leaves 3 to 4.
        if (s.model->Anchor() < 0) s.model->SetAnchor(index);
        changed = SelectRange(s, s.model->Anchor(), index, ctrl);
      } else if (!ctrl) {
        // With Ctrl alone neither branch runs: the caret moves while the selection and the anchor
        // stay.
        changed = SelectRange(s, index, index, false);
        s.model->SetAnchor(index);
      }
      break;
  }
  SetCaret(s, index);
  EnsureVisible(s, index);
  // Painting can call into the parent, which may destroy the list, so the handle is copied first
  // and the state is fetched through it afterwards.
  HWND hwnd = s.hwnd;
  Refresh(s);
  State* live = StateOf(hwnd);
  if (live && changed && byUser && live->Notifies()) Notify(*live, LBN_SELCHANGE);
}

// ---------------------------------------------------------------------------
// Mouse

void OnButtonDown(State& s, POINT p, WPARAM keys, bool doubleClick) {
  // Taking the focus sends messages that can end this state; from here on the code works on the
  // one looked up again.
  HWND hwnd = s.hwnd;
  if (GetFocus() != hwnd) SetFocus(hwnd);
  State* live = StateOf(hwnd);
  if (!live) return;
  State& st = *live;
  const int row = RowAtY(st, p.y);
  const bool shift = (keys & MK_SHIFT) != 0;
  const bool ctrl = (keys & MK_CONTROL) != 0;
  bool changed = false;
  if (row >= 0) {
    switch (st.model->Mode()) {
      case SelectionMode::kSingle:
        changed = SelectSingle(st, row);
        break;
      case SelectionMode::kMultiple:
        changed = SetRowSelected(st, row, !st.model->IsSelected(row));
        st.model->SetAnchor(row);
        break;
      case SelectionMode::kExtended:
        if (shift) {
          if (st.model->Anchor() < 0) st.model->SetAnchor(row);
          changed = SelectRange(st, st.model->Anchor(), row, ctrl);
          st.dragSelects = true;
          st.dragCtrl = ctrl;
        } else if (ctrl) {
          // The pressed row decides for the whole drag: Ctrl on an unselected row selects what the
          // drag covers, on a selected row it deselects.
          st.dragSelects = !st.model->IsSelected(row);
          st.dragCtrl = true;
          changed = SetRowSelected(st, row, st.dragSelects);
          st.model->SetAnchor(row);
        } else {
          changed = SelectRange(st, row, row, false);
          st.model->SetAnchor(row);
          st.dragSelects = true;
          st.dragCtrl = false;
        }
        break;
    }
    SetCaret(st, row);
    EnsureVisible(st, row);
  }
  // Set even when the press hit no row, so that a drag from the empty space below the last row can
  // still reach the rows.
  st.tracking = true;
  SetCapture(hwnd);
  if (!(live = StateOf(hwnd))) return;
  Refresh(*live);
  if (!(live = StateOf(hwnd))) return;
  if (changed && live->Notifies()) Notify(*live, LBN_SELCHANGE);
  if (!(live = StateOf(hwnd))) return;
  if (doubleClick && live->Notifies()) Notify(*live, LBN_DBLCLK);
}

namespace {

// Shared by pointer moves and timer steps. Needs a valid row, and leaves the anchor where the
// press put it.
void DragTo(State& s, int row) {
  bool changed = false;
  switch (s.model->Mode()) {
    case SelectionMode::kSingle:
      changed = SelectSingle(s, row);
      break;
    case SelectionMode::kMultiple:
      break;  // a click toggles one row; dragging does not sweep
    case SelectionMode::kExtended: {
      const int anchor = s.model->Anchor() < 0 ? row : s.model->Anchor();
      // A Ctrl drag writes the state chosen at the press and never restores rows it has left: from
      // 2 to 6 and back to 4, rows 5 and 6 keep the new state. A plain drag deselects them again.
      if (s.dragCtrl) {
        for (int i = std::min(anchor, row); i <= std::max(anchor, row); ++i)
          changed |= SetRowSelected(s, i, s.dragSelects);
      } else {
        changed = SelectRange(s, anchor, row, false);
      }
      break;
    }
  }
  SetCaret(s, row);
  EnsureVisible(s, row);
  HWND hwnd = s.hwnd;
  Refresh(s);
  State* live = StateOf(hwnd);
  if (live && changed && live->Notifies()) Notify(*live, LBN_SELCHANGE);
}

}  // namespace

// While the button is held the selection follows the pointer: to the row under
// it, or, above or below the list, to the row at that edge while the list
// scrolls towards the pointer.
void OnMouseMove(State& s, POINT p) {
  if (!s.tracking || GetCapture() != s.hwnd || s.model->Count() == 0) return;
  const RECT c = ClientRect(s);
  const bool outside = p.y < 0 || p.y >= c.bottom;
  if (outside && !s.autoScrolling) {
    s.autoScrolling = true;
    // The timer goes on scrolling while the pointer rests outside, when no mouse moves arrive.
    SetTimer(s.hwnd, kTrackTimer, kAutoScrollInterval, nullptr);
    OnTrackTimer(s);  // the first step at once
    return;
  }
  if (!outside && s.autoScrolling) {
    s.autoScrolling = false;
    KillTimer(s.hwnd, kTrackTimer);
  }
  // The timer is already running and does the steps, so moving the mouse outside does not speed up
  // the scrolling.
  if (outside) return;
  int row = RowAtY(s, p.y);
  if (row < 0) row = s.model->Count() - 1;  // below the last row
  if (row != s.model->Caret()) DragTo(s, row);
}

void OnTrackTimer(State& s) {
  // A tick that comes after the press has ended or the capture has moved elsewhere stops the
  // timer.
  if (!s.tracking || GetCapture() != s.hwnd) {
    EndTracking(s, false);
    return;
  }
  POINT p;
  GetCursorPos(&p);
  ScreenToClient(s.hwnd, &p);
  const RECT c = ClientRect(s);
  // The row just beyond the visible edge: with top 10 and 8 full rows, 9 above or 18 below. DragTo
  // then scrolls it into view.
  int row;
  if (p.y < 0)
    row = s.top - 1;
  else if (p.y >= c.bottom)
    row = s.top + FullRows(s);
  else
    return;
  DragTo(s, Clamp(s, row));
}

// The flags are cleared before ReleaseCapture, which sends WM_CAPTURECHANGED before it returns, so
// a handler finds the tracking already over.
void EndTracking(State& s, bool releaseCapture) {
  s.tracking = false;
  if (s.autoScrolling) {
    s.autoScrolling = false;
    KillTimer(s.hwnd, kTrackTimer);
  }
  if (releaseCapture && GetCapture() == s.hwnd) ReleaseCapture();
}

void OnButtonUp(State& s) {
  if (!s.tracking) return;
  EndTracking(s, true);
}

// ---------------------------------------------------------------------------
// Keyboard

void OnKeyDown(State& s, UINT vk) {
  const int count = s.model->Count();
  if (count == 0) return;
  const bool shift = KeyDown(VK_SHIFT);
  const bool ctrl = KeyDown(VK_CONTROL);
  // Without a caret the page keys count from the selected row, or from row 0; Up and Down go to
  // row 0 instead.
  const int caret =
      s.model->Caret() < 0 ? (s.model->CurSel() >= 0 ? s.model->CurSel() : 0) : s.model->Caret();
  // One row less than fits, so a row of the old page stays in view: 8 full rows move by 7.
  const int page = std::max(FullRows(s) - 1, 1);
  int target;
  switch (vk) {
    case VK_UP:
      target = s.model->Caret() < 0 ? 0 : caret - 1;
      break;
    case VK_DOWN:
      target = s.model->Caret() < 0 ? 0 : caret + 1;
      break;
    case VK_PRIOR:
      target = caret - page;
      break;
    case VK_NEXT:
      target = caret + page;
      break;
    case VK_HOME:
      target = 0;
      break;
    case VK_END:
      target = count - 1;
      break;
    case VK_SPACE:
      // In an extended list Space needs Ctrl to toggle; in a single-selection list it does nothing
      // here.
      if (s.model->MultiSelect() && (s.model->Mode() == SelectionMode::kMultiple || ctrl)) {
        const int row = Clamp(s, caret);
        SetCaret(s, row);
        s.model->SetAnchor(row);
        const bool changed = SetRowSelected(s, row, !s.model->IsSelected(row));
        HWND hwnd = s.hwnd;
        Refresh(s);
        State* live = StateOf(hwnd);
        if (live && changed && live->Notifies()) Notify(*live, LBN_SELCHANGE);
      }
      return;
    default:
      return;
  }
  // The target may lie outside the list, such as -1 for Up on row 0; MoveCaretBy clamps it.
  MoveCaretBy(s, target, shift, ctrl, true);
}

void OnChar(State& s, char32_t ch) {
  if (ch < 32 || s.model->Count() == 0) return;
  if (ch == ' ' && s.model->MultiSelect()) return;  // space toggles there
  const DWORD now = GetTickCount();
  // Unsigned subtraction gives the right gap even when the tick count wraps to zero between two
  // characters.
  if (now - s.typedAt > kTypeAheadPause) s.typed.clear();
  s.typedAt = now;
  const bool first = s.typed.empty();
  AppendUtf8(s.typed, ch);  // what was typed within the pause
  // A first letter looks from the row after the caret (so repeating it walks
  // through the rows with that letter); a longer prefix keeps the caret's row
  // when it still matches.
  const int caret = s.model->Caret();
  const int after = first ? caret : caret - 1;
  // The search begins after the row passed. With the caret at 5, a first letter passes 5 and looks
  // from 6; a longer prefix passes 4 and looks from 5.
  const int found = s.model->Find(s.typed, after < 0 && !first ? -1 : after, false);
  if (found < 0) return;
  // Shift is passed as false, so typing a capital letter does not extend the selection.
  MoveCaretBy(s, found, false, false, true);
}

void OnWheel(State& s, int delta) {
  s.wheelRest += delta;
  // Fine-grained wheels send parts of a notch: 100 and then 50 make 150, which is one notch of 120
  // with 30 left over. Division rounds towards zero, so scrolling down works the same way.
  const int notches = s.wheelRest / static_cast<int>(WHEEL_DELTA);
  if (notches == 0) return;
  s.wheelRest -= notches * static_cast<int>(WHEEL_DELTA);
  SetTop(s, s.top - notches * kWheelRows);
  Refresh(s);
}

void OnVScroll(State& s, UINT code, int thumb) {
  switch (code) {
    case SB_LINEUP:
      SetTop(s, s.top - 1);
      break;
    case SB_LINEDOWN:
      SetTop(s, s.top + 1);
      break;
    case SB_PAGEUP:
      SetTop(s, s.top - std::max(FullRows(s) - 1, 1));
      break;
    case SB_PAGEDOWN:
      SetTop(s, s.top + std::max(FullRows(s) - 1, 1));
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      // The message carries 16 bits; the bar's own track position has them all.
      SCROLLINFO si;
      si.fMask = SIF_TRACKPOS;
      int pos = thumb;
      // Position 70000 arrives as 4464. The bar's value is taken when its low 16 bits agree with
      // the message; otherwise the message's own value is used.
      if (s.hasVScroll && GetScrollInfo(s.hwnd, SB_VERT, &si) && (si.nTrackPos & 0xFFFF) == thumb)
        pos = si.nTrackPos;
      SetTop(s, pos);
      break;
    }
    case SB_TOP:
      SetTop(s, 0);
      break;
    case SB_BOTTOM:
      SetTop(s, MaxTop(s));
      break;
    default:
      return;  // SB_ENDSCROLL
  }
  if (State* live = StateOf(s.hwnd)) Refresh(*live);
}

}  // namespace win::listbox
