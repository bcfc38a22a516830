// The popup: opening and closing it, its layout next to the control and within the
// screen, its frame, and the hooks on the popup form's and the list box's window
// procedures. The popup is never destroyed while the control lives; closing hides it.
//
// Layout with R rows of height h, popup width W and border B (popup coordinates):
// list (B, B, W-2B wide, R*h high); with buttons a separator row below it, the
// 13-pixel bar (W-2B-1 wide) and a shadow column at its right end; the popup is
// R*h + 2B high, plus 14 with buttons.
#include <algorithm>

#include "platform/win/Scope.h"
#include "platform/win/Win.h"
#include "zelvo/Zelvo.h"
#include "zelvo/ZelvoAccessible.h"

namespace zelvo {

using namespace vcl;
using win::HWND;

// ---------------------------------------------------------------------------
// Opening and closing

void TCustomZelvo::DropDown() {
  bool enabled = true;
  if (FOnDropDown && !IsDestroying()) FOnDropDown(this, enabled);
  if (!enabled) return;
  SetFocus();
  const WPARAM end = static_cast<WPARAM>(GetText().size());
  win::SendMessage(GetHandle(), win::EM_SETSEL, end, static_cast<LPARAM>(end));
  FKeyMovedRow = false;
  FHandledChar = 0;
  if (FPinDown) {
    FHotTrack = false;
    FItemButtons[zlvbPin]->SetDown(true);
  } else {
    FHotTrack = !GetMultiSelect();
    FItemButtons[zlvbPin]->SetDown(false);
  }
  SyncListFromText();
  UpdateButtons();
  LayoutPopup();
  LayoutButtons();
  FPopup->SetColor(GetColor());
  FListBox->SetColor(GetColor());
  FListBox->SetFont(GetFont());
  FListBox->SetVisible(true);
  FPopup->Show();
  NotifyDroppedDown(this, true);
  // Keyboard input of the popup then passes through PopupKeyPress.
  FButtonPanel->SetFocus();
}

void TCustomZelvo::CloseUp() {
  FVisibleRows = -1;
  EndEdit();
  FPopup->Close();
  NotifyDroppedDown(this, false);
  // A selection that followed the mouse is forgotten; otherwise a list-only control
  // takes the selection into its text and a free-typing one keeps what was typed.
  if (!FHotTrack && (FStyle == csDropDown || FStyle == csDropDownList))
    SyncTextFromList(true);
  else
    SyncListFromText();
  if (FOnDropUp && !IsDestroying()) FOnDropUp(this);
}

// ---------------------------------------------------------------------------
// Layout

void TCustomZelvo::LayoutPopup() {
  const int rows = std::min(FListBox->GetItems()->GetCount(), std::max(FDropDownCount, 1));
  if (rows == FVisibleRows) return;
  FVisibleRows = rows;
  // A negative PopupListWidth gives an empty popup width, never a negative size.
  int width = std::max(FPopupListWidth != 0 ? FPopupListWidth : GetWidth(), 0);
  const int buttonsWidth = GetButtonsWidth();
  if (buttonsWidth > 0) width = std::max(width, buttonsWidth + 3);
  if (FStyle == csDropDown || FStyle == csDropDownList) FListBox->SetItemHeight(GetMinHeight() - 8);

  const int b = FPopupBorder;
  FListBox->SetHeight(FListBox->GetItemHeight() * rows);
  FListBox->SetWidth(std::max(width - 2 * b, 0));
  FListBox->SetLeft(b);
  FListBox->SetTop(b);
  if (buttonsWidth > 0) {
    FButtonPanel->SetWidth(width - 2 * b - 1);
    FButtonPanel->SetHeight(13);
    FButtonPanel->SetLeft(b);
    FButtonPanel->SetTop(FListBox->GetTop() + FListBox->GetHeight() + 1);
  } else {
    FButtonPanel->SetHeight(0);
  }
  FPopup->SetWidth(width);
  if (buttonsWidth > 0)
    FPopup->SetHeight(FListBox->GetHeight() + b + 1 + FButtonPanel->GetHeight() + b);
  else
    FPopup->SetHeight(FListBox->GetHeight() + 2 * b);

  // Below the control, or above it where the screen ends; right-aligned with the
  // control where the screen's right edge would be reached. Nothing is clamped.
  TPoint p{GetLeft(), GetTop() + GetHeight()};
  if (GetParent()) p = GetParent()->ClientToScreen(p);
  const int popupWidth = FPopup->GetWidth();
  const int popupHeight = FPopup->GetHeight();
  if (p.x + popupWidth >= Screen->GetWidth())
    FPopup->SetLeft(p.x + GetWidth() - popupWidth);
  else
    FPopup->SetLeft(p.x);
  if (p.y + popupHeight > Screen->GetHeight())
    FPopup->SetTop(p.y - GetHeight() - popupHeight);
  else
    FPopup->SetTop(p.y);
}

void TCustomZelvo::PaintPopupFrame() {
  TCanvas* canvas = FPopup->GetCanvas();
  const int b = FPopupBorder;
  canvas->GetPen()->SetStyle(psSolid);
  canvas->GetPen()->SetMode(pmCopy);
  canvas->GetPen()->SetWidth(1);
  canvas->GetBrush()->SetStyle(bsClear);
  canvas->GetPen()->SetColor(clWindowFrame);
  canvas->Rectangle(FPopup->GetClientRect());
  if (FButtonPanel->GetHeight() > 0) {
    const int clientWidth = FPopup->GetClientWidth();
    const int clientHeight = FPopup->GetClientHeight();
    const int y = FListBox->GetTop() + FListBox->GetHeight();
    canvas->GetPen()->SetColor(clBtnHighlight);
    canvas->MoveTo(b, y);
    canvas->LineTo(clientWidth - b - 1, y);
    canvas->GetPen()->SetColor(clBtnShadow);
    canvas->LineTo(clientWidth - b - 1, clientHeight - b);
  }
  canvas->GetBrush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------
// Hooks

void TCustomZelvo::PopupWindowProc(TMessage& Message) {
  if (IsDestroying()) {
    FOldPopupWndProc(Message);
    return;
  }
  HWND parentWindow =
      GetParent() && GetParent()->HandleAllocated() ? GetParent()->GetHandle() : nullptr;
  switch (Message.Msg) {
    case win::WM_ACTIVATE: {
      const int active = win::GetActiveWindow() == parentWindow && parentWindow ? 1 : 0;
      const int state = win::LOWORD(Message.WParam);
      // The control's form keeps the look of the popup's activation.
      if (active != state && parentWindow)
        win::SendMessage(parentWindow, win::WM_NCACTIVATE, static_cast<WPARAM>(state), 0);
      // Hiding the popup in CloseUp deactivates it too; that must not close it a
      // second time (and fire OnDropUp twice), so only a popup still shown closes here.
      if (state == win::WA_INACTIVE && FCloseOnDeactivate && FPopup->GetVisible()) CloseUp();
      FOldPopupWndProc(Message);
      break;
    }
    case win::WM_PAINT:
      PaintPopupFrame();
      Message.Result = 0;
      FOldPopupWndProc(Message);
      break;
    case win::WM_MOUSEACTIVATE: {
      // A click never activates the popup; it only brings it to the top.
      Message.Result = win::MA_NOACTIVATE;
      win::SetWindowPos(FPopup->GetHandle(), win::HWND_TOP, 0, 0, 0, 0,
                        win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOACTIVATE);
      if (win::GetActiveWindow() != FPopup->GetHandle() && parentWindow)
        win::SetActiveWindow(parentWindow);
      break;
    }
    default:
      FOldPopupWndProc(Message);
      break;
  }
}

void TCustomZelvo::PopupKeyPress(TObject* /*Sender*/, TChar& Key) {
  if (FEditing) return;  // the in-place editor handles its own keys
  // Every character is the control's: with the focus in the list (after Tab), the list's
  // own type-ahead would otherwise move to another row behind the text's back.
  const TChar key = Key;
  Key = 0;
  if (FHandledChar != 0 && key == FHandledChar) {
    // PopupKeyDown already acted on the key that typed this character.
    FHandledChar = 0;
    return;
  }
  FHandledChar = 0;
  if (key == 13 && FKeyMovedRow) {
    ChooseCurrentRow();
    return;
  }
  if (key == 13 || key == 27) {
    CloseUp();
    return;
  }
  if (FStyle != csDropDown && FStyle != csDropDownList) return;
  const std::string before = GetText();
  win::SendMessage(GetHandle(), win::WM_CHAR, static_cast<WPARAM>(key), 0);
  TextTyped(before);
  if (FStyle == csDropDownList) SyncTextFromList(false);
}

void TCustomZelvo::TextTyped(const std::string& Before) {
  if (!GetDroppedDown() || GetText() == Before) return;
  FKeyMovedRow = false;
  SyncListFromText();
}

void TCustomZelvo::ListWindowProc(TMessage& Message) {
  if (!IsDestroying()) {
    if (Message.Msg == CM_MOUSEENTER) {
      FMouseInList = true;
    } else if (Message.Msg == CM_MOUSELEAVE) {
      FMouseInList = false;
      // A held button keeps the drag scrolling going outside the list.
      if (!FListMouseDown) {
        FScrollTimer->SetEnabled(false);
        FScrollTimer->SetInterval(500);
      }
    }
  }
  if (Message.Msg == win::WM_PAINT && !IsDestroying() && Message.WParam == 0) {
    // The focus rectangle of the current row goes over what the list painted.
    win::RECT area{};
    const bool dirty = win::GetUpdateRect(FListBox->GetHandle(), &area, win::FALSE) != win::FALSE;
    FOldListWndProc(Message);
    if (dirty) PaintListFocus(area);
    return;
  }
  FOldListWndProc(Message);
  // The messages that scroll the list.
  switch (Message.Msg) {
    case win::WM_VSCROLL:
    case win::WM_MOUSEWHEEL:
    case win::WM_KEYDOWN:
    case win::WM_SIZE:
    case win::LB_SETTOPINDEX:
      NotifyListScrolled(this);
      break;
  }
}

void TCustomZelvo::ListDblClick(TObject* /*Sender*/) {
  if (FPinDown || GetMultiSelect()) CloseUp();
}

void TCustomZelvo::ListDrawItem(TWinControl* /*Control*/, int Index, TRect Rect,
                                TOwnerDrawState State) {
  // The current row shows its focus while the popup has the keyboard, also when the
  // list itself does not have the focus (the list only draws it for its own focus).
  const bool addFocus =
      !State.Contains(odFocused) && Index == FListBox->GetItemIndex() && PopupHasKeyboard();
  if (addFocus) State.Include(odFocused);
  FDrawingList = true;
  win::ScopeExit drawn([this] { FDrawingList = false; });
  if (FOnDrawItem && !IsDestroying()) FOnDrawItem(this, Index, Rect, State);
  if (addFocus) FListBox->GetCanvas()->DrawFocusRect(Rect);
}

void TCustomZelvo::ListMeasureItem(TWinControl* /*Control*/, int Index, int& Height) {
  if (FOnMeasureItem && !IsDestroying()) FOnMeasureItem(this, Index, Height);
}

}  // namespace zelvo
