// What a backend gives the window system: a clock, a way to wait for input, and
// a place to show the screen. Input itself is handed to the system through the
// functions of Input.h as the backend receives it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/win/ExternalSource.h"
#include "platform/win/gdi/Surface.h"
#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// Brings a wake-up time forward to `due` when that comes first (tick counts, which
// wrap round).
inline void WakeBy(std::optional<DWORD>& wakeAt, DWORD due) {
  if (!wakeAt || static_cast<std::int32_t>(due - *wakeAt) < 0) wakeAt = due;
}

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

  // The same, and the wait also ends as soon as one of `fds` is ready (an external
  // source's). A backend that cannot wait on descriptors looks again every
  // kFdPollMs instead.
  virtual void WaitForWorkOrFds(std::optional<DWORD> wakeAt, bool nested,
                                const std::vector<ExternalFd>& fds) {
    (void)fds;
    WakeBy(wakeAt, Now() + kFdPollMs);
    WaitForWork(wakeAt, nested);
  }
  static constexpr DWORD kFdPollMs = 10;

  // The host draws the caption and frame of captioned top-level windows (the host
  // window is their client area), so what the desktop sees of such a window is its
  // client area.
  virtual bool FramesCaptionedWindows() { return false; }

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

  // Input methods: whether the focused window takes one (ImeMode, a window
  // without a context), and where its candidate window goes, in screen
  // coordinates: the caret's line.
  virtual void EnableTextInput(bool enabled) { (void)enabled; }
  virtual void SetTextInputRect(const RECT& screen) { (void)screen; }
  // The composition ended without a result (its window lost the focus or the
  // input method): the backend's input method drops its preedit too.
  virtual void CancelComposition() {}

  // A system clipboard, when the backend has one; false: the window system
  // keeps the text in-process.
  virtual bool SetClipboardText(const std::string& text) {
    (void)text;
    return false;
  }
  virtual std::optional<std::string> GetClipboardText() { return std::nullopt; }

  // A native window of another program that windows of ours are shown inside
  // (HostWindow.h): its place on the screen, or nothing when there is no such window.
  // The backend tells the window system when it moves (detail::MoveHostWindow).
  virtual std::optional<RECT> AttachNativeWindow(HWND host, std::uintptr_t native) {
    (void)host;
    (void)native;
    return std::nullopt;
  }
  // The host window is going away.
  virtual void DetachNativeWindow(HWND host) { (void)host; }

  // For a host program's loop (HostLoop.h): a descriptor that is readable when input
  // arrives for the backend (the display connection's), or -1.
  virtual int InputDescriptor() { return -1; }
  // The end of a host loop's turn: the windows shown as they are now. Returns whether
  // input was already read from the descriptor but not handed over yet (the descriptor
  // would not tell), and may move `wakeAt` earlier for a look of the backend's own.
  virtual bool FinishHostTurn(std::optional<DWORD>* wakeAt) {
    (void)wakeAt;
    return false;
  }

  // The desktop's primary selection (what X programs offer when text is selected
  // and paste on a middle click), when the backend has one; false: in-process.
  virtual bool SetPrimarySelectionText(const std::string& text) {
    (void)text;
    return false;
  }
  virtual std::optional<std::string> GetPrimarySelectionText() { return std::nullopt; }
};

}  // namespace win

#pragma GCC visibility pop
