// What the host windows need of the X desktop beyond what SDL gives, through Xlib on
// the host windows' own connection: the input grab of an open popup, and the window
// manager's hints that tie a dialog to its owner and say which frame buttons a form
// has. Each call does nothing (and answers false) when the window is not an X11
// window or Xlib was not there at build time.
#pragma once

struct SDL_Window;
struct _XDisplay;  // Xlib's Display

namespace win::x11 {

// The X display an SDL window is on; null for none (not an X11 window).
_XDisplay* DisplayOf(SDL_Window* window);

// Grabs pointer and keyboard for `window` with the program's own windows still
// receiving their events (owner events): a press anywhere else, and every key,
// reach the program. False, and nothing held, when the server refused either (the
// window not viewable yet, another program's grab). Grabbing again renews it.
bool GrabInput(SDL_Window* window);
void UngrabInput(SDL_Window* window);
// SDL answers the pointer entering one of its windows by renewing its own grab
// state, which for a window it did not grab itself means an ungrab request: the
// popup's grab would end at the first crossing between the program's windows.
// While the grab is held the host windows therefore hear no crossing events
// (SDL sets the pointer's window from the motion events anyway).
void SetCrossingEvents(SDL_Window* window, bool on);

// How the window manager is to treat a decorated host window; set before it is
// mapped, which is when window managers read them.
struct FrameHints {
  SDL_Window* transientFor = nullptr;  // the owner's host window; null: none
  bool dialog = false;                 // _NET_WM_WINDOW_TYPE_DIALOG, else NORMAL
  bool resize = true;
  bool minimize = true;
  bool maximize = true;
  bool close = true;
};
void SetFrameHints(SDL_Window* window, const FrameHints& hints);

}  // namespace win::x11
