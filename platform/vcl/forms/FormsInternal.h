// Between the forms and the application: the modal loops that are running.
#pragma once

namespace vcl::detail {

// ShowModal brackets its loop with these. A component deleted while a modal loop runs is
// taken apart at once (marked, OnDestroy, windows gone) but freed only when the
// outermost modal loop has ended and the message being handled then has returned:
// code below the loop (the handler that showed the dialog) may still use it.
void EnterModalLoop();
void LeaveModalLoop();

}  // namespace vcl::detail
