// Between the component classes and the forms layer: a deletion that has to wait.
#pragma once

#include "platform/win/Win.h"

namespace vcl {

class TObject;

namespace detail {

// Asked by `delete` before an object is destroyed. The forms layer answers true when it
// takes the object over: it has run the object's BeforeDestruction and frees it once
// the code running below the current modal loop has returned. False lets the deletion
// go on at once.
using TDeferDeletion = bool (*)(TObject* Object);
extern TDeferDeletion DeferDeletion;

// A hidden window of a class of the library's own (registered on first use) that
// receives messages for an object without a window: timers, deferred frees.
inline win::HWND CreateUtilityWindow(const char* ClassName, win::WNDPROC Proc) {
  win::WNDCLASSEX wc;
  if (!win::GetClassInfoEx(nullptr, ClassName, &wc)) {
    win::WNDCLASSEX reg{};
    reg.lpfnWndProc = Proc;
    reg.lpszClassName = ClassName;
    win::RegisterClassEx(&reg);
  }
  return win::CreateWindowEx(0, ClassName, "", win::WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, nullptr,
                             nullptr);
}

}  // namespace detail
}  // namespace vcl
