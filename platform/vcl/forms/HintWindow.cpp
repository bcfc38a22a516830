// Hints: THintWindow, and the application's part — a form reports the control the pointer
// enters or leaves (CM_MOUSEENTER/CM_MOUSELEAVE reach the form from every control inside
// it, windowless ones included); after HintPause a hint window shows below the pointer
// and it goes after HintHidePause or when the pointer leaves the control. The timer runs
// on the window system's clock, so the headless backend's virtual time drives it.
#include <algorithm>

#include "platform/vcl/Forms.h"

namespace vcl {

using namespace win;

namespace {

constexpr int kHintMaxWidth = 300;
constexpr int kBelowPointer = 20;  // the arrow cursor's height, roughly

}  // namespace

// ---------------------------------------------------------------------------
// THintWindow

THintWindow::THintWindow(TComponent* AOwner) : TCustomControl(AOwner) {
  FVisible = false;
  FParentColor = false;
  FParentFont = false;
  FParentShowHint = false;
  FColor = clInfoBk;
  FBrush->SetColor(FColor);
  FFont->SetColor(clInfoText);
}

void THintWindow::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style = WS_POPUP | WS_BORDER | WS_CLIPSIBLINGS;
  Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE;
  Params.WndParent = nullptr;
  Params.WindowClass.style = 0;
}

void THintWindow::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_NCHITTEST:
      WMNCHitTest(Message);
      break;
    case WM_MOUSEACTIVATE:
      Message.Result = MA_NOACTIVATE;
      break;
    default:
      TCustomControl::Dispatch(Message);
      break;
  }
}

void THintWindow::WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

TRect THintWindow::CalcHintRect(int MaxWidth, const std::string& AHint) {
  FCanvas->GetFont()->Assign(FFont);
  FCanvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
  RECT r{0, 0, MaxWidth, 0};
  DrawText(FCanvas->GetHandle(), AHint.empty() ? " " : AHint, &r, DT_CALCRECT | DT_WORDBREAK);
  // Text margins, then the border.
  return Rect(0, 0, r.right + 6 + 2, r.bottom + 2 + 2);
}

void THintWindow::ActivateHint(const TRect& Rect, const std::string& AHint) {
  SetText(AHint);
  HandleNeeded();
  SetWindowPos(FHandle, HWND_TOPMOST, Rect.left, Rect.top, Rect.right - Rect.left,
               Rect.bottom - Rect.top, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  UpdateBounds();
  Invalidate();
}

void THintWindow::ReleaseHandle() {
  if (FHandle) ShowWindow(FHandle, SW_HIDE);
}

void THintWindow::Paint() {
  RECT r = GetClientRect();
  FCanvas->GetFont()->Assign(FFont);
  FCanvas->GetBrush()->SetStyle(bsClear);
  FCanvas->RequiredState(TCanvasState{csHandleValid, csFontValid, csBrushValid});
  r.left += 2;
  r.top += 1;
  DrawText(FCanvas->GetHandle(), GetText(), &r, DT_WORDBREAK);
  FCanvas->GetBrush()->SetStyle(bsSolid);
}

VCL_CLASS_INFO(THintWindow, TCustomControl)

// ---------------------------------------------------------------------------
// The application's hints

THintWindow* TApplication::GetHintWindow() const { return FHintShown ? FHintWindow : nullptr; }

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::HintMouseEnter(TControl* Control) {
  if (!Control || Control == FHintControl) return;
  CancelHint();
  if (!FShowHint || !Control->GetShowHint() || Control->GetHint().empty()) return;
  FHintControl = Control;
  FreeNotification(Control);
  FHintTimer = SetTimer(nullptr, 0, static_cast<UINT>(std::max(FHintPause, 1)), &HintTimerProc);
}

void TApplication::HintMouseLeave(TControl* Control) {
  if (Control && Control == FHintControl) CancelHint();
}

void TApplication::CancelHint() {
  HideHint();
  if (FHintControl) RemoveFreeNotification(FHintControl);
  FHintControl = nullptr;
}

void TApplication::HideHint() {
  if (FHintTimer) KillTimer(nullptr, FHintTimer);
  FHintTimer = 0;
  if (FHintShown && FHintWindow) FHintWindow->ReleaseHandle();
  FHintShown = false;
}

void TApplication::ShowHintNow() {
  if (!FHintControl) return;
  if (!FHintWindow) {
    FHintWindow = new THintWindow(this);
    FHintWindow->SetName("");
  }
  FHintWindow->SetColor(FHintColor);
  const std::string& hint = FHintControl->GetHint();
  TRect r = FHintWindow->CalcHintRect(kHintMaxWidth, hint);
  POINT p;
  GetCursorPos(&p);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  const int screenW = GetSystemMetrics(SM_CXSCREEN);
  const int screenH = GetSystemMetrics(SM_CYSCREEN);
  int x = std::clamp(static_cast<int>(p.x), 0, std::max(0, screenW - w));
  int y = p.y + kBelowPointer;
  if (y + h > screenH) y = std::max(0, static_cast<int>(p.y) - h);
  FHintWindow->ActivateHint(Bounds(x, y, w, h), hint);
  FHintShown = true;
  FHintTimer = SetTimer(nullptr, 0, static_cast<UINT>(std::max(FHintHidePause, 1)), &HintTimerProc);
}

void TApplication::HintTimerProc(HWND, UINT, UINT_PTR id, DWORD) {
  TApplication* app = FindApplication();
  if (!app || id != app->FHintTimer) return;
  KillTimer(nullptr, id);
  app->FHintTimer = 0;
  if (app->FHintShown)
    app->HideHint();  // the control keeps its place: no second hint until the pointer leaves
  else
    app->ShowHintNow();
}

}  // namespace vcl
