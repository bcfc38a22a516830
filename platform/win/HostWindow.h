// Windows of another program that windows of ours are shown inside (a Qt or GTK
// application embedding a form, see docs/EMBEDDING.md).
//
// HostWindowFromNative turns the native window id of the host program's widget (an X
// window) into a window of this system: a hidden top-level window that covers the same
// place on the screen and follows it as the host moves and sizes it. A top-level window
// owned by it (a form given it as ParentWindow) is shown by the backend as a child window
// of the native one, covering it and sized with it; popups and hints stay windows of the
// desktop at their screen places. The host window itself is never shown, activated or
// painted; destroying it destroys the windows it owns, as with any owner.
//
// The keyboard: a click in an embedded window activates it, and the display's focus moves
// into it; when the host gives the focus to a window of its own, the embedded window
// deactivates. A host whose widgets take the focus without telling the display (toolkits
// keep one display focus per top-level window) calls HostTookFocus.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstdint>
#include <functional>
#include <optional>

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// The host window of that native window (the same one when asked again), or nullptr
// when the backend has no such window (the headless backend knows the ones a test
// declared).
HWND HostWindowFromNative(std::uintptr_t native);

// Whether `hwnd` was made by HostWindowFromNative.
bool IsHostWindow(HWND hwnd);
// The native window id of a host window, or 0.
std::uintptr_t NativeOfHostWindow(HWND host);
// The host window a top-level window is shown inside (its owner), or nullptr.
HWND HostWindowOf(HWND window);

// The host program gave the keyboard focus to one of its own widgets: the active window
// of ours inside `host`, if any, deactivates and the display's focus goes to the host.
void HostTookFocus(HWND host);

// Tab went past the last control of a form inside `host` (Shift+Tab past the first): the
// host may move its own focus on, to its next widget in that direction, and returns
// whether it did (then calls HostTookFocus, as for any focus it takes). Without a handler,
// or when it returns false, the focus goes round inside the form. Removed with the host
// window; an empty function removes it.
using HostTabHandler = std::function<bool(bool forward)>;
void SetHostTabHandler(HWND host, HostTabHandler handler);

namespace detail {
// The backend learnt where the native window is now (screen coordinates).
void MoveHostWindow(HWND host, const RECT& screen);
// Asks the host's tab handler; false when there is none or it kept the focus out.
bool TabOutOfHost(HWND host, bool forward);
}  // namespace detail

}  // namespace win

#pragma GCC visibility pop
