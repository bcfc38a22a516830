// TCustomForm: showing, closing (OnCloseQuery, OnClose and its actions), Release and the
// modal loop.
#include "platform/vcl/Forms.h"

#include <vector>

#include "platform/vcl/forms/FormsInternal.h"
#include "platform/win/Scope.h"

namespace vcl {

using namespace win;

// ---------------------------------------------------------------------------
// Showing and closing

void TCustomForm::Show() {
  // Visible may already be set (read from a description) without the form showing yet.
  if (FVisible)
    UpdateControlState();
  else
    SetVisible(true);
  if (!FHandle || !FShowing || FParentWindow) return;
  SetWindowPos(FHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  if (GetActiveWindow() != FHandle) SetActiveWindow(FHandle);
}

void TCustomForm::Hide() { SetVisible(false); }

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery && !IsDestroying()) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::Close() {
  if (FModal) {
    // The modal loop closes the form (asking CloseQuery and OnClose) when it sees this.
    FModalResult = mrCancel;
    return;
  }
  if (!CloseQuery()) return;
  TCloseAction action = FFormStyle == fsMDIChild ? caFree : caHide;
  DoClose(action);
  if (action == caNone) return;
  TApplication* app = GetApplication();
  if (app->GetMainForm() == this) {
    app->Terminate();
    return;
  }
  switch (action) {
    case caHide:
      Hide();
      break;
    case caMinimize:
      FWindowState = wsMinimized;
      break;
    case caFree:
      Release();
      break;
    default:
      break;
  }
}

void TCustomForm::Release() {
  if (FHandle)
    PostMessage(FHandle, CM_RELEASE, 0, 0);
  else
    delete this;
}

int TCustomForm::ShowModal() {
  if (FVisible || !GetEnabled() || FModal)
    throw EInvalidOperation("Cannot make a visible window modal");
  if (GetCapture()) ReleaseCapture();
  TApplication* app = GetApplication();
  TScreen* screen = GetScreen();
  const HWND activeBefore = GetActiveWindow();

  // The other forms take no input meanwhile.
  std::vector<HWND> disabled;
  for (int i = 0; i < screen->GetFormCount(); ++i) {
    TCustomForm* f = screen->GetForm(i);
    if (f == this || !f->FHandle || !IsWindowEnabled(f->FHandle)) continue;
    EnableWindow(f->FHandle, FALSE);
    disabled.push_back(f->FHandle);
  }
  auto restore = [&] {
    for (HWND h : disabled) EnableWindow(h, TRUE);  // a form freed meanwhile: a stale handle
  };

  // The dialog belongs to the form it is shown over (the form of a control whose
  // popup was active), so that the desktop keeps it above that form.
  HandleNeeded();
  HWND ownerBefore = GetWindow(FHandle, GW_OWNER);
  if (!ownerBefore) {
    TCustomForm* over = dynamic_cast<TCustomForm*>(FindControl(activeBefore));
    if (over && over != this && detail::IsControlPopup(activeBefore))
      over = GetParentForm(dynamic_cast<TControl*>(over->GetOwner()));
    if (over && over != this && over->FHandle)
      SetWindowLongPtr(FHandle, GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(over->FHandle));
  }
  win::ScopeExit ownerBack([&] {
    if (FHandle && !ownerBefore) SetWindowLongPtr(FHandle, GWLP_HWNDPARENT, 0);
  });

  FModal = true;
  FModalResult = mrNone;
  detail::EnterModalLoop();
  win::ScopeExit leave([] { detail::LeaveModalLoop(); });
  TModalResult result = mrNone;
  {
    // However the loop ends, the other forms take input again and this one hides.
    win::ScopeExit endModal([&] {
      FModal = false;
      restore();
      Hide();
    });
    Show();
    for (;;) {
      app->HandleMessage();
      if (app->GetTerminated()) {
        FModalResult = mrCancel;
        break;
      }
      // The form deleted meanwhile, or the window it was shown over gone (a dialog goes
      // with its owner): nobody is left to answer it.
      if (IsDestroying() || (activeBefore && !IsWindow(activeBefore))) {
        FModalResult = mrCancel;
        break;
      }
      if (FModalResult == mrNone) continue;
      // Closing asks the form as Close would; caNone (or a refusal) keeps it open.
      TCloseAction action = caHide;
      if (CloseQuery()) {
        DoClose(action);
      } else {
        action = caNone;
      }
      if (action != caNone) break;
      FModalResult = mrNone;
    }
    result = FModalResult;
  }
  if (activeBefore && IsWindowVisible(activeBefore)) SetActiveWindow(activeBefore);
  return result;
}

}  // namespace vcl
