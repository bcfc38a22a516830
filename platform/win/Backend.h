// What a backend gives the window system: a clock, a way to wait for input, and
// a place to show the screen. Input itself is handed to the system through the
// functions of Input.h as the backend receives it.
#pragma once

#include <optional>
#include <string>

#include "platform/win/gdi/Surface.h"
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

  // Delivers input that has already arrived, without waiting (PeekMessage).
  virtual void Poll() {}

  // Input is waiting to be delivered by WaitForWork without blocking: a headless
  // script that is not played to its end. A loop run "until idle" plays it.
  virtual bool HasPendingInput() { return false; }

  // The composed screen changed inside `dirty` (screen coordinates).
  virtual void Present(const Surface& screen, const RECT& dirty) {
    (void)screen;
    (void)dirty;
  }

  // A system clipboard, when the backend has one; false: the window system
  // keeps the text in-process.
  virtual bool SetClipboardText(const std::string& text) {
    (void)text;
    return false;
  }
  virtual std::optional<std::string> GetClipboardText() { return std::nullopt; }

  // The desktop's primary selection (what X programs offer when text is selected
  // and paste on a middle click), when the backend has one; false: in-process.
  virtual bool SetPrimarySelectionText(const std::string& text) {
    (void)text;
    return false;
  }
  virtual std::optional<std::string> GetPrimarySelectionText() { return std::nullopt; }
};

}  // namespace win
