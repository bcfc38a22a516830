// The whole control from the keyboard.
//
// Closed, with the focus: Alt+Down and F4 open the popup (through DropDown and its veto);
// in every style but csDropDown the navigation keys (Up, Down, Home, End, Page Up, Page
// Down) choose another row without opening, the text following as after a choice; with
// multiple selection they do nothing while closed. In those styles typed characters,
// Backspace, Delete, cut, paste and undo leave the closed control's text alone.
//
// Open, whichever of the popup's controls has the focus (the popup form previews every
// key, and the keys and characters the list would act on by itself never reach it, so Tab
// moving the focus into the list changes nothing): the navigation keys move the current
// row and keep it in view. Single selection: the selection follows, as hot tracking does
// with the mouse, and the text waits for Enter. Multiple selection: the focus rectangle
// moves, Space toggles the current row (Ctrl+Space in csDropDown, where a space is typed),
// Shift with a navigation key selects from the anchor. In csDropDown, Home, End, Left and
// Right act on the typed text. Escape, Alt+Up and F4 close; Enter chooses the row the keys
// moved to, as a click does, and otherwise closes as before. F2, Insert, Delete, Ctrl+Up,
// Ctrl+Down and Ctrl+P run Edit, New, Delete, Up, Down and Pin when the bar offers them.
// While an item is edited in place, every key belongs to the editor.
#include <algorithm>

#include "platform/win/Scope.h"
#include "platform/win/Win.h"
#include "zelvo/Zelvo.h"
#include "zelvo/ZelvoInternal.h"

namespace zelvo {

using namespace vcl;
using detail::IsOwnerDraw;
using win::WORD;

namespace {

bool IsNavigationKey(WORD key) {
  switch (key) {
    case win::VK_UP:
    case win::VK_DOWN:
    case win::VK_PRIOR:
    case win::VK_NEXT:
    case win::VK_HOME:
    case win::VK_END:
      return true;
    default:
      return false;
  }
}

// The row a navigation key leads to from Current (-1: no current row), within [0, Count).
int TargetRow(WORD key, int current, int count, int page) {
  const int base = std::max(current, 0);
  int row = base;
  switch (key) {
    case win::VK_UP:
      row = current < 0 ? 0 : current - 1;
      break;
    case win::VK_DOWN:
      row = current < 0 ? 0 : current + 1;
      break;
    case win::VK_PRIOR:
      row = base - page;
      break;
    case win::VK_NEXT:
      row = base + page;
      break;
    case win::VK_HOME:
      row = 0;
      break;
    case win::VK_END:
      row = count - 1;
      break;
    default:
      break;
  }
  return std::clamp(row, 0, count - 1);
}

// The rows a page key moves: one less than the rows in view, at least one. Closed, the
// rows the popup would show.
int PageRows(TCustomZelvo& z) {
  TListBox* list = z.FListBox;
  const int count = list->GetItems()->GetCount();
  int rows = std::min(count, std::max(z.GetDropDownCount(), 1));
  if (z.GetDroppedDown() && list->HandleAllocated()) {
    rows = 0;
    const int height = list->GetClientHeight();
    for (int r = list->GetTopIndex(); r < count && list->ItemRect(r).bottom <= height; ++r) ++rows;
  }
  return std::max(rows - 1, 1);
}

// The keys with which the edit changes its text on the key press itself (the characters
// come separately, through KeyPress).
bool EditsHiddenText(WORD key, TShiftState shift) {
  const bool ctrl = shift.Contains(ssCtrl);
  if (key == win::VK_DELETE) return true;
  if (key == win::VK_INSERT) return shift.Contains(ssShift);
  return ctrl && !shift.Contains(ssAlt) && (key == 'V' || key == 'X' || key == 'Z');
}

}  // namespace

// ---------------------------------------------------------------------------
// The closed control

void TCustomZelvo::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);  // the application's OnKeyDown comes first
  if (Key == 0 || GetDroppedDown()) return;
  const bool alt = Shift.Contains(ssAlt);
  const bool ctrl = Shift.Contains(ssCtrl);
  if ((alt && Key == win::VK_DOWN) || (!alt && !ctrl && Key == win::VK_F4)) {
    Key = 0;
    DropDown();
    return;
  }
  if (FStyle == csDropDown) return;
  if (EditsHiddenText(Key, Shift)) {
    Key = 0;
    return;
  }
  if (alt || ctrl || !IsNavigationKey(Key)) return;
  // The key belongs to the control in every case: the hidden text has no caret to move.
  const WORD key = Key;
  Key = 0;
  const int count = GetItems()->GetCount();
  if (GetMultiSelect() || count == 0) return;
  MoveCurrentRow(TargetRow(key, FListBox->GetItemIndex(), count, PageRows(*this)), false);
}

// Closed, only csDropDown has a text of its own: the other styles show the chosen item,
// which typing, deleting, cutting, pasting or undoing would turn into a text that no row
// has. Characters reach the text only through the open popup.
void TCustomZelvo::KeyPress(TChar& Key) {
  TCustomEdit::KeyPress(Key);  // the application's OnKeyPress comes first
  if (Key != 0 && FStyle != csDropDown && !GetDroppedDown()) Key = 0;
}

// ---------------------------------------------------------------------------
// The open popup

void TCustomZelvo::PopupKeyDown(TObject* /*Sender*/, WORD& Key, TShiftState Shift) {
  FHandledChar = 0;
  if (FEditing) return;  // the in-place editor has every key
  const bool alt = Shift.Contains(ssAlt);
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool shift = Shift.Contains(ssShift);
  const WORD key = Key;
  // The navigation keys and Space go no further, with any modifier and whatever the
  // control did with them: a list with the focus would move its rows behind the text.
  win::ScopeExit listKeys([&Key, key] {
    if (IsNavigationKey(key) || key == win::VK_SPACE) Key = 0;
  });

  if ((alt && key == win::VK_UP) || (!alt && !ctrl && key == win::VK_F4)) {
    Key = 0;
    CloseUp();
    return;
  }
  if (alt) return;

  // The bar's commands.
  TZLVButton command = zlvbEdit;
  bool isCommand = true;
  if (key == win::VK_F2 && !ctrl && !shift)
    command = zlvbEdit;
  else if (key == win::VK_INSERT && !ctrl && !shift)
    command = zlvbNew;
  else if (key == win::VK_DELETE && !ctrl && !shift)
    command = zlvbDelete;
  else if (key == win::VK_UP && ctrl && !shift)
    command = zlvbUp;
  else if (key == win::VK_DOWN && ctrl && !shift)
    command = zlvbDown;
  else if (key == 'P' && ctrl && !shift)
    command = zlvbPin;
  else
    isCommand = false;
  if (isCommand) {
    if (RunOfferedCommand(command)) {
      Key = 0;
      if (command == zlvbPin) FHandledChar = 'P' - 'A' + 1;  // Ctrl+P also types ^P
    }
    return;
  }

  // In csDropDown the text's own keys stay with the text.
  const bool textKey =
      key == win::VK_HOME || key == win::VK_END || key == win::VK_LEFT || key == win::VK_RIGHT;
  if (FStyle == csDropDown && textKey) {
    Key = 0;
    win::SendMessage(GetHandle(), win::WM_KEYDOWN, key, 0);
    return;
  }

  const int count = GetItems()->GetCount();
  if (IsNavigationKey(key) && !ctrl) {
    Key = 0;
    if (count == 0) return;
    const int target = TargetRow(key, FListBox->GetItemIndex(), count, PageRows(*this));
    MoveCurrentRow(target, shift && GetMultiSelect());
    return;
  }

  if (key == win::VK_SPACE && GetMultiSelect() && !shift && (ctrl || FStyle != csDropDown)) {
    Key = 0;
    if (!ctrl) FHandledChar = U' ';
    if (count > 0) ToggleCurrentRow();
  }
}

bool TCustomZelvo::RunOfferedCommand(TZLVButton Button) {
  TSpeedButton* button = FItemButtons[Button];
  // Unpinned, the bar shows Pin alone: the hidden commands are not offered.
  if (!FButtons.Contains(Button) || !button->GetVisible() || !button->GetEnabled()) return false;
  // As a click on the button: Pin changes its Down state before its click runs.
  if (Button == zlvbPin) button->SetDown(!button->GetDown());
  button->Click();
  return true;
}

void TCustomZelvo::MoveCurrentRow(int Row, bool Extend) {
  TStrings* items = GetItems();
  if (Row < 0 || Row >= items->GetCount()) return;

  if (!GetDroppedDown()) {
    // As a choice: the text takes the row, and the row takes the text's match.
    SetItemIndex(Row);
    // Of rows with the same text the text finds the first; the key's row stays current.
    if (FListBox->GetItemIndex() != Row && items->Get(Row) == GetText()) {
      FListBox->SetItemIndex(Row);
      PaintContent();
    }
    return;
  }

  FKeyMovedRow = true;
  if (!GetMultiSelect()) {
    FListBox->SetItemIndex(Row);  // the list keeps the new row in view
    UpdateButtons();
    return;
  }

  win::HWND list = FListBox->GetHandle();
  const int current = FListBox->GetItemIndex();
  int anchor = static_cast<int>(win::SendMessage(list, win::LB_GETANCHORINDEX, 0, 0));
  if (anchor < 0 || anchor >= items->GetCount()) anchor = current;
  if (Extend) {
    // The rows from the anchor to the new row are selected; those the previous extension
    // covered beyond them are let go; all others keep their state.
    const int lo = std::min(anchor, Row), hi = std::max(anchor, Row);
    for (int r = std::min(anchor, current); r <= std::max(anchor, current); ++r)
      if ((r < lo || r > hi) && FListBox->GetSelected(r)) FListBox->SetSelected(r, false);
    for (int r = lo; r <= hi; ++r)
      if (!FListBox->GetSelected(r)) FListBox->SetSelected(r, true);
    SyncTextFromList(false);
  } else {
    anchor = Row;
  }
  // Selecting and the text's synchronisation may have moved the caret and the anchor.
  win::SendMessage(list, win::LB_SETCARETINDEX, static_cast<win::WPARAM>(Row), 0);
  win::SendMessage(list, win::LB_SETANCHORINDEX, static_cast<win::WPARAM>(anchor), 0);
  UpdateButtons();
}

void TCustomZelvo::ToggleCurrentRow() {
  const int row = FListBox->GetItemIndex();
  if (row < 0 || row >= GetItems()->GetCount()) return;
  FKeyMovedRow = true;
  FListBox->SetSelected(row, !FListBox->GetSelected(row));
  SyncTextFromList(false);
  win::HWND list = FListBox->GetHandle();
  win::SendMessage(list, win::LB_SETCARETINDEX, static_cast<win::WPARAM>(row), 0);
  win::SendMessage(list, win::LB_SETANCHORINDEX, static_cast<win::WPARAM>(row), 0);
  UpdateButtons();
}

void TCustomZelvo::ChooseCurrentRow() {
  FKeyMovedRow = false;
  const int row = FListBox->GetItemIndex();
  SyncTextFromList(false);
  // The text's match may be an earlier row of the same text; the chosen row stays.
  if (row >= 0 && row < GetItems()->GetCount() && FListBox->GetItemIndex() != row &&
      (GetMultiSelect() || GetItems()->Get(row) == GetText()))
    FListBox->SetItemIndex(row);
  UpdateButtons();
  if (!FPinDown) CloseUp();
}

// ---------------------------------------------------------------------------
// The focus rectangle

bool TCustomZelvo::PopupHasKeyboard() {
  if (FEditing || !FPopup->GetVisible() || !FPopup->HandleAllocated()) return false;
  win::HWND focus = win::GetFocus();
  win::HWND popup = FPopup->GetHandle();
  return focus && (focus == popup || win::IsChild(popup, focus));
}

void TCustomZelvo::PaintListFocus(const TRect& Area) {
  if (IsOwnerDraw(FStyle) || !PopupHasKeyboard()) return;
  win::HWND list = FListBox->GetHandle();
  if (win::GetFocus() == list) return;  // the list draws it itself
  const int row = FListBox->GetItemIndex();
  if (row < 0 || row >= GetItems()->GetCount()) return;
  win::RECT r = FListBox->ItemRect(row);
  win::RECT visible{};
  if (!win::IntersectRect(&visible, &r, &Area)) return;
  // Only the part just painted is drawn over: elsewhere the rectangle is still there.
  win::HDC dc = win::GetDC(list);
  win::IntersectClipRect(dc, Area.left, Area.top, Area.right, Area.bottom);
  win::DrawFocusRect(dc, &r);
  win::ReleaseDC(list, dc);
}

}  // namespace zelvo
