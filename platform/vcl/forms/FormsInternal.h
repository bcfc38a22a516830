// Between the forms and the application: the modal loops that are running, and what
// the form's files share.
#pragma once

#include "platform/win/WinTypes.h"

namespace vcl::detail {

// ShowModal brackets its loop with these. A component deleted while a modal loop runs is
// taken apart at once (marked, OnDestroy, windows gone) but freed only when the
// outermost modal loop has ended and the message being handled then has returned:
// code below the loop (the handler that showed the dialog) may still use it.
void EnterModalLoop();
void LeaveModalLoop();

// A control's popup (a form owned by a control) is part of that control: the activation
// it takes and gives back is no window change for a reader, and a dialog shown over it
// belongs to the control's form.
bool IsControlPopup(win::HWND Window);

}  // namespace vcl::detail
