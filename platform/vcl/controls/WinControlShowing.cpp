// TWinControl: showing and hiding a windowed control and its children as
// Visible, Enabled and the parent's showing change.
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/controls/ControlsInternal.h"
#include "platform/win/Scope.h"

namespace vcl {

using namespace win;

void TWinControl::UpdateShowing() {
  const bool show = FVisible && !FControlState.Contains(csReadingState);
  if (show) {
    if (!FHandle) CreateHandle();
    // The children are brought up to date before this window appears. The list is copied because a
    // handler may change it.
    for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
  }
  if (FHandle && FShowing != show) {
    FShowing = show;
    {
      // If a handler throws, the old flag comes back, so the next call sees the difference again
      // and retries.
      win::ScopeFail undo([this, show] { FShowing = !show; });
      Perform(CM_SHOWINGCHANGED, 0, 0);
    }
    for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
  }
}

void TWinControl::UpdateControlState() {
  TWinControl* c = this;
  // Climbs to the topmost control. One hidden ancestor ends the work: when that ancestor shows,
  // its own UpdateShowing reaches the children.
  while (c->FParent) {
    c = c->FParent;
    if (!c->FShowing) return;
  }
  if (c->IsFormRoot() || c->FParentWindow) UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage&) {
  if (!FHandle) return;
  if (!FParent && IsFormRoot()) {
    // A root window shows like a form: shown and activated.
    ShowWindow(FHandle, FShowing ? SW_SHOW : SW_HIDE);
    return;
  }
  // Only visibility may change here: the zero position and size are ignored, and the window
  // neither moves in the order nor takes activation.
  const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, flags | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) {
  // Comes before UpdateControlState, so that focus is dealt with while the window is still
  // showing.
  if (!FVisible && FParent) RemoveFocus(false);
  UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage&) {
  if (!GetEnabled() && FParent) RemoveFocus(false);
  if (FHandle) {
    EnableWindow(FHandle, GetEnabled() ? TRUE : FALSE);
    Invalidate();
  }
}

}  // namespace vcl
