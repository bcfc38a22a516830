// What a backend gives the window system: a clock, a way to wait for input, and
// a place to show the screen. Input itself is handed to the system through the
// functions of Input.h as the backend receives it.
#pragma once

#include <optional>

#include "platform/win/Surface.h"
#include "platform/win/WinTypes.h"

namespace win {

class Backend {
 public:
  virtual ~Backend() = default;

  // Milliseconds; GetTickCount reads it.
  virtual DWORD Now() = 0;

  // A message loop found nothing to dispatch and nothing to paint. Deliver input
  // (or let time pass) until there may be work: at the latest at `wakeAt`, the
  // time the next timer falls due, when there is one. `nested` is true for loops
  // run inside a message handler (a tracking loop, a modal dialog).
  virtual void WaitForWork(std::optional<DWORD> wakeAt, bool nested) = 0;

  // The composed screen changed inside `dirty` (screen coordinates).
  virtual void Present(const Surface& screen, const RECT& dirty) {
    (void)screen;
    (void)dirty;
  }
};

}  // namespace win
