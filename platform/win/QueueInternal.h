// Queue, input, focus and timer internals shared with the window code. Owned by
// the message code (Queue.cpp, Input.cpp, Focus.cpp, Timer.cpp).
#pragma once

#include "platform/win/WinTypes.h"

namespace win {

struct Window;

struct QueueState {
  QueueState();
  ~QueueState();
  // Filled in by the queue implementation.
  struct Impl;
  Impl* impl = nullptr;
};

namespace detail {

// The window code calls these so that focus, capture, activation, timers and
// queued messages stay consistent when windows change.
void OnWindowShown(Window* w, bool activate);
void OnWindowHidden(Window* w);
void OnWindowDisabled(Window* w);
void OnWindowDestroying(Window* w);  // before WM_DESTROY
void OnWindowDestroyed(HWND hwnd);   // after WM_NCDESTROY: purge queue and timers

}  // namespace detail
}  // namespace win
