// TCustomButton: a push button that paints itself. The pushed look follows the pointer
// while the left button is held (and Space while it is held); a click is a release on
// the button, Space released, or Enter/Escape through the form's dialog keys.
#include "platform/vcl/Button.h"
#include "platform/vcl/Publish.h"

namespace vcl {

using namespace win;

TButtonControl::TButtonControl(TComponent* AOwner) : TCustomControl(AOwner) {}

VCL_CLASS_INFO(TButtonControl, TCustomControl)

TCustomButton::TCustomButton(TComponent* AOwner) : TButtonControl(AOwner) {
  // No csDoubleClicks: a quick second press is a second click, as on any push button.
  FControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csOpaque};
  SetBounds(0, 0, 75, 25);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clBtnFace);
}

void TCustomButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_DIALOGKEY:
      CMDialogKey(Message);
      return;
    case CM_TEXTCHANGED:
      CMTextChanged(Message);
      return;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(Message);
      return;
    case WM_SETFOCUS:
      WMSetFocus(Message);
      return;
    case WM_KILLFOCUS:
      WMKillFocus(Message);
      return;
    case WM_CANCELMODE:
      WMCancelMode(Message);
      return;
    case WM_LBUTTONUP:
      WMLButtonUp(Message);
      return;
    default:
      TButtonControl::Dispatch(Message);
  }
}

bool TCustomButton::GetActive() {
  if (Focused()) return true;
  // Another button with the focus takes Enter for itself.
  return FDefault && !dynamic_cast<TCustomButton*>(FindControl(win::GetFocus()));
}

void TCustomButton::SetDefault(bool Value) {
  if (FDefault == Value) return;
  FDefault = Value;
  Invalidate();
}

void TCustomButton::SetDown(bool Value) {
  if (FDown == Value) return;
  FDown = Value;
  Invalidate();
}

void TCustomButton::Click() {
  if (FModalResult != mrNone)
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
  TButtonControl::Click();
}

// ---------------------------------------------------------------------------
// Mouse and keys

void TCustomButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (Button == mbLeft && GetEnabled()) {
    if (CanFocus() && !Focused()) SetFocus();
    FTracking = true;
    SetDown(true);
  }
  TButtonControl::MouseDown(Button, Shift, X, Y);
}

void TCustomButton::MouseMove(TShiftState Shift, int X, int Y) {
  if (FTracking) {
    const TRect r = GetClientRect();
    SetDown(PtInRect(&r, TPoint{X, Y}) != 0);
  }
  TButtonControl::MouseMove(Shift, X, Y);
}

void TCustomButton::WMLButtonUp(TMessage& Message) {
  // Up again before the click, so that a handler that opens a dialog shows it raised.
  FTracking = false;
  if (FDown && !FSpaceDown) SetDown(false);
  TButtonControl::Dispatch(Message);
}

void TCustomButton::KeyDown(WORD& Key, TShiftState Shift) {
  TButtonControl::KeyDown(Key, Shift);
  if (Key == VK_SPACE && !FTracking) {
    FSpaceDown = true;
    SetDown(true);
  }
}

void TCustomButton::KeyUp(WORD& Key, TShiftState Shift) {
  TButtonControl::KeyUp(Key, Shift);
  if (Key == VK_SPACE && FSpaceDown) {
    FSpaceDown = false;
    SetDown(false);
    Update();
    Click();
  }
}

void TCustomButton::CMDialogKey(TMessage& Message) {
  const WPARAM key = Message.WParam;
  if (((key == VK_RETURN && GetActive()) || (key == VK_ESCAPE && FCancel)) &&
      KeyDataToShiftState(Message.LParam).Empty() && CanFocus()) {
    Click();
    Message.Result = 1;
    return;
  }
  TButtonControl::Dispatch(Message);
}

void TCustomButton::WMSetFocus(TMessage& Message) {
  TButtonControl::Dispatch(Message);
  Invalidate();
}

void TCustomButton::WMKillFocus(TMessage& Message) {
  // Losing the focus with Space held cancels that click.
  FSpaceDown = false;
  if (!FTracking) SetDown(false);
  TButtonControl::Dispatch(Message);
  Invalidate();
}

void TCustomButton::WMCancelMode(TMessage& Message) {
  FTracking = false;
  FSpaceDown = false;
  SetDown(false);
  TButtonControl::Dispatch(Message);
}

void TCustomButton::CMTextChanged(TMessage& Message) {
  TButtonControl::Dispatch(Message);
  Invalidate();
}

void TCustomButton::CMEnabledChanged(TMessage& Message) {
  TButtonControl::Dispatch(Message);
  Invalidate();
}

// ---------------------------------------------------------------------------
// Painting

void TCustomButton::Paint() {
  TRect r = GetClientRect();
  HDC dc = FCanvas->GetHandle();
  const bool focused = Focused();
  // The default button (and a focused one) wears a black frame outside its face.
  if (GetActive() && GetEnabled()) {
    FCanvas->GetBrush()->SetColor(clWindowFrame);
    FCanvas->FrameRect(r);
    InflateRect(&r, -1, -1);
  }
  if (FDown) {
    // Pushed: a flat face in a shadow frame, the caption one pixel down and right.
    FCanvas->GetBrush()->SetColor(clBtnShadow);
    FCanvas->FrameRect(r);
    TRect face = r;
    InflateRect(&face, -1, -1);
    FCanvas->GetBrush()->SetColor(clBtnFace);
    FCanvas->FillRect(face);
  } else {
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
  }
  TRect text = r;
  if (FDown) OffsetRect(&text, 1, 1);
  FCanvas->SetFont(FFont);
  FCanvas->GetBrush()->SetStyle(bsClear);
  const UINT flags = DrawTextBiDiModeFlags(DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  const std::string caption = GetText();
  if (!GetEnabled()) {
    TRect light = text;
    OffsetRect(&light, 1, 1);
    FCanvas->GetFont()->SetColor(clBtnHighlight);
    DrawText(FCanvas->GetHandle(), caption, &light, flags);
    FCanvas->GetFont()->SetColor(clBtnShadow);
  } else {
    FCanvas->GetFont()->SetColor(FFont->GetColor());
  }
  DrawText(FCanvas->GetHandle(), caption, &text, flags);
  FCanvas->GetBrush()->SetStyle(bsSolid);
  if (focused) {
    TRect f = r;
    InflateRect(&f, -3, -3);
    if (FDown) OffsetRect(&f, 1, 1);
    FCanvas->GetBrush()->SetColor(clBtnFace);
    FCanvas->GetFont()->SetColor(clBtnText);
    DrawFocusRect(FCanvas->GetHandle(), &f);
  }
}

// ---------------------------------------------------------------------------
// Publishing

VCL_CLASS_INFO(TCustomButton, TButtonControl)

const TClassInfo* TButton::StaticClassInfo() {
  static const TClassInfo info = PublishOrdered(
      TClassBuilder<TButton, TCustomButton>("TButton")
          .Boolean("Cancel", &TButton::GetCancel, &TButton::SetCancel, StoredDefault(false))
          .Boolean("Default", &TButton::GetDefault, &TButton::SetDefault, StoredDefault(false))
          .Integer("ModalResult", &TButton::GetModalResult, &TButton::SetModalResult,
                   StoredDefault(0))
          .Build(),
      {"Left",           "Top",      "Width",       "Height",      "Anchors",        "BiDiMode",
       "Cancel",         "Caption",  "Constraints", "Default",     "DragCursor",     "DragKind",
       "DragMode",       "Enabled",  "Font",        "ModalResult", "ParentBiDiMode", "ParentFont",
       "ParentShowHint", "ShowHint", "TabOrder",    "TabStop",     "Visible",        "OnClick",
       "OnEnter",        "OnExit",   "OnKeyDown",   "OnKeyPress",  "OnKeyUp",        "OnMouseDown",
       "OnMouseMove",    "OnMouseUp"});
  return &info;
}

}  // namespace vcl
