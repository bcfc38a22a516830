// Queue, input, focus and timer internals, shared with the backends and program start.
// Owned by the message code (Queue.cpp, Input.cpp, Focus.cpp, Timer.cpp, Caret.cpp);
// the window code needs none of it, only the hooks of kernel/Kernel.h.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/WinTypes.h"
#include "platform/win/gdi/Surface.h"

namespace win {

struct Window;

struct QueueState {
  QueueState();
  ~QueueState();
  QueueState(const QueueState&) = delete;
  QueueState& operator=(const QueueState&) = delete;
  struct Impl;
  Impl* impl = nullptr;
};

// Everything below is the message code's own state.
struct QueueState::Impl {
  // Posted messages (PostMessage, TranslateMessage's WM_CHAR) and input messages
  // made from the backend's events: two queues, because posted ones come first.
  std::deque<MSG> posted;
  std::deque<MSG> input;
  bool quitPosted = false;
  int quitCode = 0;

  struct Timer {
    HWND hwnd = nullptr;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    DWORD due = 0;
    // Internal timers (the caret's blink) run a callback instead of posting
    // WM_TIMER; they are never work a loop waits for.
    std::function<void()> internal;
  };
  std::vector<Timer> timers;  // in creation order
  UINT_PTR nextThreadTimerId = 0x7FF0;
  UINT_PTR nextInternalTimerId = 1;
  std::vector<Timer> internalTimers;

  int handlerDepth = 0;  // window procedures running (sent or dispatched)
  // A message as it enters the queue: stamped with the time and the cursor position.
  MSG Stamped(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) const;
  DWORD lastMessageTime = 0;
  POINT lastMessagePos;

  // Input state.
  POINT cursor;
  std::array<BYTE, 256> keys{};  // bit 0x80 down, bit 0x01 toggled
  HWND capture = nullptr;
  HWND focus = nullptr;
  HWND active = nullptr;
  HCURSOR cursorShape = nullptr;
  int beeps = 0;
  std::array<bool, 3> eatRelease{};  // per mouse button: the press was eaten

  // Double clicks: the last press that may start one.
  struct LastClick {
    bool valid = false;
    HWND hwnd = nullptr;
    UINT message = 0;
    DWORD time = 0;
    POINT pt;
  } lastClick;

  // The window under the pointer as the last move found it, capture aside,
  // and whether the pointer was in its client area.
  HWND hover = nullptr;
  bool hoverClient = false;
  // TrackMouseEvent(TME_LEAVE).
  HWND trackLeave = nullptr;
  bool trackNonClient = false;

  struct Caret {
    HWND hwnd = nullptr;
    int width = 0;
    int height = 0;
    POINT pos;
    int hideCount = 1;   // a new caret is hidden until ShowCaret
    bool drawn = false;  // its rectangle is inverted on the window now
    bool hiddenForPaint = false;
    UINT_PTR blinkTimer = 0;
  } caret;

  std::string clipboard;
  std::string primarySelection;

  // A host program's loop waits on this eventfd (HostLoop.cpp); -1 until it asks.
  // `hostWakePending`: written and not yet read, or a host turn is running.
  int hostWakeFd = -1;
  bool hostWakePending = false;
  // The one input method context: open or closed, and the composition the
  // backend's input method is making for the focused window (Ime.cpp).
  struct Ime {
    bool open = true;
    bool composing = false;
    HWND target = nullptr;  // the window the composition goes to
    std::string composition;
    std::size_t cursor = 0;
    std::string result;
    bool enabledForBackend = true;  // as last told to the backend
  } ime;

  Surface screen;  // the composed picture of all top-level windows
  bool screenValid = false;
};

namespace detail {

// The queue state of the current system (throws std::logic_error without one).
QueueState::Impl& Queue();

// Whether a message for `hwnd` passes GetMessage/PeekMessage filters: the
// filter window and its descendants, and the message range (0, 0: all).
bool PassesFilter(HWND hwnd, UINT message, HWND filter, UINT filterMin, UINT filterMax);

// An internal timer that calls `callback` when due; it posts nothing.
UINT_PTR SetInternalTimer(UINT elapse, std::function<void()> callback);
void KillInternalTimer(UINT_PTR id);

// When the next timer (of those a loop with this filter may retrieve) falls due.
std::optional<DWORD> NextTimerDue(HWND filter = nullptr, UINT filterMin = 0, UINT filterMax = 0);
// Due internal timers run; returns whether any did.
bool RunInternalTimers();
// The WM_TIMER of the earliest due timer passing the filter; with `remove` its
// next tick is scheduled.
bool TakeDueTimer(MSG* out, HWND filter, UINT filterMin, UINT filterMax, bool remove);
// A live timer of that window and id was set with `proc`.
bool IsTimerProc(HWND hwnd, UINT_PTR id, TIMERPROC proc);

// The focus moved: a composition in the old window ends, and the backend hears
// whether the new one takes an input method.
void ImeFocusChanged(HWND old);

// Composes the screen and hands what changed to the backend.
void ComposeAndPresent();
// The composed screen (composed now).
const Surface& ComposedScreen();

// Dispatches until nothing is queued, due or paintable, playing the backend's
// pending input (a headless script) as it goes. Returns the exit code when a
// WM_QUIT was retrieved (it stops there), else nothing.
std::optional<int> RunUntilIdle();

// Timers, queued messages and other state of the queue code for a window that
// is gone.
void PurgeWindow(HWND hwnd);

// Mouse-leave tracking: posts WM_MOUSELEAVE when the tracked window is no
// longer under the pointer (or no longer visible).
void CheckMouseLeave();

// Appends an input message (time and pointer position now); pointer moves
// not yet retrieved merge into the newest.
void PostInputMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// Makes `top` (a top-level window) the active one, with WA_ACTIVE or
// WA_CLICKACTIVE; nullptr deactivates. Returns the previously active window.
HWND Activate(Window* top, UINT how);

}  // namespace detail
}  // namespace win
