// TCustomForm and TForm: the window (styles by BorderStyle, BorderIcons and FormStyle),
// activation, ActiveControl, the events and publishing. Showing, closing and the modal
// loop are FormShow.cpp's.
#include "platform/vcl/Forms.h"

#include <algorithm>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Publish.h"
#include "platform/vcl/Streaming.h"
#include "platform/vcl/forms/FormsInternal.h"
#include "platform/win/HostWindow.h"
#include "platform/win/Scope.h"

namespace vcl {

using namespace win;

namespace {

// Every control window shares the control layer's procedure; a form puts its own in
// front of it (see FormWndProc) and hands everything on.
WNDPROC g_controlWndProc = nullptr;

}  // namespace

TCustomForm::TCustomForm(TComponent* AOwner) : TCustomControl(AOwner) {
  FVisible = false;
  FControlStyle =
      TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  FParentColor = false;
  FParentFont = false;
  FParentShowHint = false;
  FColor = clBtnFace;
  FBrush->SetColor(FColor);
  FWidth = 320;
  FHeight = 240;
  GetScreen()->AddForm(this);
  GetApplication()->FormCreating(this);
}

void TCustomForm::BeforeDestruction() {
  if (FWindowAnnounced) {
    FWindowAnnounced = false;
    NotifyWindowEvent(this, aeWindowDestroyed);
  }
  Destroying();
  if (!FDestroyAnnounced) {
    FDestroyAnnounced = true;
    // A handler that fails must not stop the form from going away.
    try {
      DoDestroy();
    } catch (Exception&) {
      if (TApplication* app = FindApplication()) app->HandleException(this);
    }
  }
  TCustomControl::BeforeDestruction();
}

TCustomForm::~TCustomForm() {
  BeforeDestruction();
  Destroying();
  if (FActiveControl) RemoveFreeNotification(FActiveControl);
  FActiveControl = nullptr;
  if (TScreen* s = FindScreen()) s->RemoveForm(this);
  if (TApplication* a = FindApplication()) a->FormDestroyed(this);
}

// ---------------------------------------------------------------------------
// Window

void TCustomForm::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  Params.Style &= ~WS_CHILD;
  Params.Style |= WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
  Params.WndParent = nullptr;
  switch (FBorderStyle) {
    case bsNone:
      Params.Style |= WS_POPUP;
      break;
    case bsSingle:
      Params.Style |= WS_CAPTION;
      break;
    case bsSizeable:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      break;
    case bsDialog:
      Params.Style |= WS_POPUP | WS_CAPTION;
      Params.ExStyle |= WS_EX_DLGMODALFRAME;
      break;
    case bsToolWindow:
      Params.Style |= WS_CAPTION;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
    case bsSizeToolWin:
      Params.Style |= WS_CAPTION | WS_THICKFRAME;
      Params.ExStyle |= WS_EX_TOOLWINDOW;
      break;
  }
  if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
    Params.Style |= WS_SYSMENU;
    if (FBorderStyle == bsSingle || FBorderStyle == bsSizeable) {
      if (FBorderIcons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
      if (FBorderIcons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
  }
  if (FFormStyle == fsStayOnTop) Params.ExStyle |= WS_EX_TOPMOST;
  Params.WindowClass.style = CS_DBLCLKS;
  if (FParentWindow) {
    // The host destroyed the widget the form was in: say so rather than fail to create.
    if (!IsWindow(FParentWindow))
      throw EInvalidOperation("The host window of form '" + GetName() + "' is gone");
    // A pane of the host's window: owned by its host window, which keeps it covering
    // the host; the host draws whatever frame there is.
    Params.Style &= ~(WS_CAPTION | WS_THICKFRAME | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX);
    Params.Style |= WS_POPUP;
    Params.ExStyle &= ~(WS_EX_DLGMODALFRAME | WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    Params.WndParent = FParentWindow;
    RECT r;
    if (GetWindowRect(FParentWindow, &r)) {
      Params.X = r.left;
      Params.Y = r.top;
      Params.Width = r.right - r.left;
      Params.Height = r.bottom - r.top;
    }
  }
}

void TCustomForm::SetParentWindow(HWND Value) {
  if (FParentWindow == Value) return;
  FParentWindow = Value;
  RecreateWnd();
}

TForm* TForm::CreateParented(HWND ParentWindow) {
  auto* form = new TForm(nullptr);
  form->SetParentWindow(ParentWindow);
  return form;
}

void TCustomForm::CreateWnd() {
  TCustomControl::CreateWnd();
  auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtr(FHandle, GWLP_WNDPROC));
  if (proc != &FormWndProc) {
    g_controlWndProc = proc;
    SetWindowLongPtr(FHandle, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&FormWndProc));
  }
  ApplyClientSize();
}

// The background is erased before WM_PAINT reaches WindowProc, as the window system does
// for a window that is shown or invalidated: a hook that draws on Canvas first and then
// passes WM_PAINT on keeps its drawing.
LRESULT TCustomForm::FormWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PAINT && !wParam) {
    RECT r;
    GetUpdateRect(hwnd, &r, TRUE);
  }
  return CallWindowProc(g_controlWndProc, hwnd, msg, wParam, lParam);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
  if (FBorderIcons == Value) return;
  FBorderIcons = Value;
  RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
  if (FFormStyle == Value) return;
  FFormStyle = Value;
  if (FHandle)
    SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

// Before the window exists the frame is unknown: the wanted client size is kept and
// applied once it does.
void TCustomForm::SetClientWidth(int Value) {
  if (FHandle) {
    TControl::SetClientWidth(Value);
    return;
  }
  FClientWidth = Value;
  SetWidth(Value);
}

void TCustomForm::SetClientHeight(int Value) {
  if (FHandle) {
    TControl::SetClientHeight(Value);
    return;
  }
  FClientHeight = Value;
  SetHeight(Value);
}

void TCustomForm::ApplyClientSize() {
  const int w = FClientWidth;
  const int h = FClientHeight;
  FClientWidth = FClientHeight = 0;
  if (w > 0) TControl::SetClientWidth(w);
  if (h > 0) TControl::SetClientHeight(h);
}

void TCustomForm::ApplyPosition() {
  if (FPositioned || FParentWindow) return;
  FPositioned = true;
  TScreen* screen = GetScreen();
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
      SetBounds((screen->GetWidth() - FWidth) / 2, (screen->GetHeight() - FHeight) / 2, FWidth,
                FHeight);
      break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = dynamic_cast<TCustomForm*>(GetOwner());
      if (FPosition == poMainFormCenter || !center) center = GetApplication()->GetMainForm();
      if (!center || center == this) {
        SetBounds((screen->GetWidth() - FWidth) / 2, (screen->GetHeight() - FHeight) / 2, FWidth,
                  FHeight);
      } else {
        SetBounds(center->FLeft + (center->FWidth - FWidth) / 2,
                  center->FTop + (center->FHeight - FHeight) / 2, FWidth, FHeight);
      }
      break;
    }
    default:
      // The designed place; the "default" positions have no cascade to follow here.
      break;
  }
}

// ---------------------------------------------------------------------------
// Messages

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_ACTIVATE:
      WMActivate(Message);
      break;
    case WM_CLOSE:
      WMClose(Message);
      break;
    case WM_ERASEBKGND:
      WMEraseBkgnd(Message);
      break;
    case CM_ACTIVATE:
      CMActivate(Message);
      break;
    case CM_DEACTIVATE:
      CMDeactivate(Message);
      break;
    case CM_SHOWINGCHANGED:
      CMShowingChanged(Message);
      break;
    case CM_DIALOGKEY:
      CMDialogKey(Message);
      break;
    case CM_RELEASE:
      CMRelease(Message);
      break;
    case CM_VISIBLECHANGED:
      // A description that sets Visible only records it; the form shows once created.
      if (IsLoading()) break;
      TCustomControl::Dispatch(Message);
      break;
    case CM_MOUSEENTER:
    case CM_MOUSELEAVE: {
      TCustomControl::Dispatch(Message);
      auto* control = Message.LParam ? reinterpret_cast<TControl*>(Message.LParam) : this;
      if (TApplication* app = FindApplication()) {
        if (Message.Msg == CM_MOUSEENTER)
          app->HintMouseEnter(control);
        else
          app->HintMouseLeave(control);
      }
      break;
    }
    default:
      TCustomControl::Dispatch(Message);
      break;
  }
}

bool detail::IsControlPopup(HWND Window) {
  auto* form = dynamic_cast<TCustomForm*>(FindControl(Window));
  return form && dynamic_cast<TControl*>(form->GetOwner());
}

void TCustomForm::WMActivate(TMessage& Message) {
  const bool active = LOWORD(Message.WParam) != WA_INACTIVE;
  if (FActive != active) {
    FActive = active;
    if (!detail::IsControlPopup(reinterpret_cast<HWND>(Message.LParam)))
      NotifyWindowEvent(this, active ? aeWindowActivated : aeWindowDeactivated);
    Perform(active ? CM_ACTIVATE : CM_DEACTIVATE, 0, 0);
  }
  if (active && !HIWORD(Message.WParam) && FHandle) {
    // The focus goes back to where it was in this form; a form that never had it
    // (just shown) gives it to the first control in the tab order, so that typing
    // reaches a control at once. Both through SetFocus, so CM_ENTER and the
    // accessible focus event follow as for any other focus change. A control's
    // popup is left to its control, which puts the focus where its keys go.
    TWinControl* target = FActiveControl && FActiveControl->CanFocus() ? FActiveControl : nullptr;
    if (!target && !dynamic_cast<TControl*>(GetOwner()))
      target = FindNextControl(nullptr, true, true, false);
    if (target && target != this) {
      win::SetFocus(target->GetHandle());
      return;
    }
  }
  DefaultHandler(Message);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMEraseBkgnd(TMessage& Message) { TCustomControl::Dispatch(Message); }

void TCustomForm::CMActivate(TMessage&) { Activate(); }

void TCustomForm::CMDeactivate(TMessage&) { Deactivate(); }

void TCustomForm::CMShowingChanged(TMessage&) {
  if (!FHandle) return;
  if (FShowing) {
    if (TApplication* app = FindApplication()) app->FormShowing(this);
    DoShow();
    ApplyPosition();
    // Before the window is shown, which may activate it: created comes first.
    if (!FWindowAnnounced && AccessibilityActive() && !IsDestroying()) {
      FWindowAnnounced = true;
      NotifyWindowEvent(this, aeWindowCreated);
    }
    // Inside a host the keyboard stays where the host has it until the user clicks.
    ShowWindow(FHandle, FParentWindow ? SW_SHOWNA : SW_SHOW);
  } else {
    DoHide();
    ShowWindow(FHandle, SW_HIDE);
  }
}

// Tab moves the focus (TWinControl's handling); other dialog keys go to the children,
// where a default or cancel button answers.
// Inside a host, Tab past the last control (Shift+Tab past the first) may go on to the host's
// next widget instead of round the form.
void TCustomForm::CMDialogKey(TMessage& Message) {
  if (FParentWindow && Message.WParam == VK_TAB && GetKeyState(VK_MENU) >= 0 &&
      GetKeyState(VK_CONTROL) >= 0) {
    const bool forward = GetKeyState(VK_SHIFT) >= 0;
    std::vector<TWinControl*> order;
    GetTabOrderList(order);
    std::erase_if(order, [](TWinControl* c) { return !c->CanFocus() || !c->GetTabStop(); });
    TWinControl* current = FindControl(win::GetFocus());
    if (!order.empty() && current == (forward ? order.back() : order.front()) &&
        win::detail::TabOutOfHost(FParentWindow, forward)) {
      Message.Result = 1;
      return;
    }
  }
  TCustomControl::Dispatch(Message);
}

void TCustomForm::CMRelease(TMessage&) { delete this; }

// ---------------------------------------------------------------------------
// Focus

void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (Control == FActiveControl) return;
  // A form being read names its control before it can take the focus (it may still be
  // hidden, or its parent not yet shown); the form gives it the focus when activated.
  if (Control &&
      (Control == this || !ContainsControl(Control) || (!IsLoading() && !Control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (FActiveControl) RemoveFreeNotification(FActiveControl);
  FActiveControl = Control;
  if (FActiveControl) FreeNotification(FActiveControl);
  if (FActive && FActiveControl && FShowing) win::SetFocus(FActiveControl->GetHandle());
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  const bool done = TCustomControl::SetFocusedControl(Control);
  if (done && Control && Control != this && Control != FActiveControl) {
    if (FActiveControl) RemoveFreeNotification(FActiveControl);
    FActiveControl = Control;
    FreeNotification(FActiveControl);
  }
  return done;
}

// A control of an inactive form that asks for the focus becomes its ActiveControl; the
// window focus (which activates the form) follows when the form is on screen.
void TCustomForm::FocusControl(TWinControl* Control) {
  if (!Control) return;
  if (Control != this && Control != FActiveControl) {
    if (FActiveControl) RemoveFreeNotification(FActiveControl);
    FActiveControl = Control;
    FreeNotification(FActiveControl);
  }
  if (FShowing) win::SetFocus(Control->GetHandle());
}

void TCustomForm::SetFocus() {
  if (!FShowing || !GetEnabled())
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  if (FActiveControl && FActiveControl->CanFocus())
    win::SetFocus(FActiveControl->GetHandle());
  else
    win::SetFocus(FHandle);
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomControl::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent && AComponent == FActiveControl) FActiveControl = nullptr;
}

// ---------------------------------------------------------------------------
// Events

void TCustomForm::InitFromResource(std::string_view ResName) {
  ReadComponentRes(ResName, this);
  DoCreate();
  // A form whose description made it visible shows now; the main form waits for Run.
  if (FVisible && !FShowing && GetApplication()->GetMainForm() != this) UpdateControlState();
}

void TCustomForm::Loaded() { TCustomControl::Loaded(); }

void TCustomForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
  if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
  if (OnShow && !IsDestroying()) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide && !IsDestroying()) OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose && !IsDestroying()) OnClose(this, Action);
}

void TCustomForm::Activate() {
  if (OnActivate && !IsDestroying()) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate && !IsDestroying()) OnDeactivate(this);
}

void TCustomForm::Paint() {
  if (OnPaint && !IsDestroying()) OnPaint(this);
}

TCustomForm* GetParentForm(TControl* Control) {
  while (Control && Control->GetParent()) Control = Control->GetParent();
  return dynamic_cast<TCustomForm*>(Control);
}

// ---------------------------------------------------------------------------
// Publishing

namespace {

const std::vector<std::string> kBorderIcons{"biSystemMenu", "biMinimize", "biMaximize", "biHelp"};
const std::vector<std::string> kFormStyles{"fsNormal", "fsMDIChild", "fsMDIForm", "fsStayOnTop"};
const std::vector<std::string> kPositions{
    "poDesigned",     "poDefault",       "poDefaultPosOnly", "poDefaultSizeOnly",
    "poScreenCenter", "poDesktopCenter", "poMainFormCenter", "poOwnerFormCenter"};
const std::vector<std::string> kWindowStates{"wsNormal", "wsMinimized", "wsMaximized"};

// Older descriptions carry it; nothing depends on it.
bool OldCreateOrderGet(TCustomForm&) { return false; }
void OldCreateOrderSet(TCustomForm&, bool) {}

}  // namespace

VCL_CLASS_INFO(TCustomForm, TCustomControl)

const TClassInfo* TForm::StaticClassInfo() {
  static const TClassInfo info = PublishOrdered(
      TClassBuilder<TForm, TCustomForm>("TForm")
          .Component("ActiveControl", &TForm::GetActiveControl, &TForm::SetActiveControl)
          .Boolean("AutoScroll", &TForm::GetAutoScroll, &TForm::SetAutoScroll, StoredDefault(true))
          .Set("BorderIcons", &TForm::GetBorderIcons, &TForm::SetBorderIcons, kBorderIcons,
               StoredDefault(TBorderIcons{biSystemMenu, biMinimize, biMaximize}))
          .Enum("BorderStyle", &TForm::GetBorderStyle, &TForm::SetBorderStyle,
                EnumNames(kFormBorderStyleNames), StoredDefault(bsSizeable))
          .Integer("ClientHeight", &TForm::GetClientHeight, &TForm::SetClientHeight)
          .Integer("ClientWidth", &TForm::GetClientWidth, &TForm::SetClientWidth)
          .Enum("FormStyle", &TForm::GetFormStyle, &TForm::SetFormStyle, kFormStyles,
                StoredDefault(fsNormal))
          .Boolean("KeyPreview", &TForm::GetKeyPreview, &TForm::SetKeyPreview, StoredDefault(false))
          .Boolean("OldCreateOrder", &OldCreateOrderGet, &OldCreateOrderSet, StoredNever())
          .Integer("PixelsPerInch", &TForm::GetPixelsPerInch, &TForm::SetPixelsPerInch)
          .Enum("Position", &TForm::GetPosition, &TForm::SetPosition, kPositions,
                StoredDefault(poDesigned))
          .Boolean("Scaled", &TForm::GetScaled, &TForm::SetScaled, StoredDefault(true))
          .Integer("TextHeight", &TForm::GetTextHeight, &TForm::SetTextHeight)
          .Enum("WindowState", &TForm::GetWindowState, &TForm::SetWindowState, kWindowStates,
                StoredDefault(wsNormal))
          .Event("OnActivate", &TForm::OnActivate)
          .Event("OnClose", &TForm::OnClose)
          .Event("OnCloseQuery", &TForm::OnCloseQuery)
          .Event("OnCreate", &TForm::OnCreate)
          .Event("OnDeactivate", &TForm::OnDeactivate)
          .Event("OnDestroy", &TForm::OnDestroy)
          .Event("OnHide", &TForm::OnHide)
          .Event("OnPaint", &TForm::OnPaint)
          .Event("OnShow", &TForm::OnShow)
          .Build(),
      {"Left",           "Top",         "Width",        "Height",      "ActiveControl",
       "AutoScroll",     "BiDiMode",    "BorderIcons",  "BorderStyle", "Caption",
       "ClientHeight",   "ClientWidth", "Color",        "Constraints", "Ctl3D",
       "Font",           "FormStyle",   "Hint",         "KeyPreview",  "OldCreateOrder",
       "ParentBiDiMode", "Position",    "Scaled",       "ShowHint",    "Visible",
       "WindowState",    "OnActivate",  "OnClick",      "OnClose",     "OnCloseQuery",
       "OnCreate",       "OnDblClick",  "OnDeactivate", "OnDestroy",   "OnHide",
       "OnKeyDown",      "OnKeyPress",  "OnKeyUp",      "OnMouseDown", "OnMouseMove",
       "OnMouseUp",      "OnPaint",     "OnResize",     "OnShow",      "PixelsPerInch",
       "TextHeight"});
  return &info;
}

}  // namespace vcl
