// Xlib calls for the host windows (see SdlX11.h). SDL owns the connection and the
// windows; these only add requests on them and flush, never read events.
#include "platform/win/sdl/SdlX11Internal.h"

#include <SDL.h>
#ifdef ZELVO_HAVE_X11
#include <SDL_syswm.h>  // with X11/Xlib.h
#include <X11/Xatom.h>
#endif

namespace win::x11 {

#ifdef ZELVO_HAVE_X11

namespace {

// Reaches below SDL to the X connection and window id of a host window, to grab input, change its
// event mask and write window manager properties. Get turns the SDL window into a Handle for each
// call, and when it fails the call ends without sending anything. Xlib only buffers requests and
// nothing here reads events, so calls that change something end in XFlush. Without ZELVO_HAVE_X11
// the grab, crossing and hint calls are stubs.
struct Handle {
  Display* display = nullptr;
  ::Window window = 0;
};

// False for a null window and for one on another SDL video driver, such as Wayland. Callers must
// go by the result and not by `out`, which the last test can reject after it was filled.
bool Get(SDL_Window* window, Handle* out) {
  if (!window) return false;
  SDL_SysWMinfo info;
  // SDL reads the version from the struct the caller passes in and refuses the query without it.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  *out = Handle{info.info.x11.display, info.info.x11.window};
  return out->display && out->window;
}

Atom Intern(Display* display, const char* name) { return XInternAtom(display, name, False); }

// The Motif window manager hints: which functions (and frame buttons) a window
// offers. Five longs, as every window manager reads them.
constexpr long kMwmHintsFunctions = 1L << 0;
constexpr long kMwmHintsDecorations = 1L << 1;
// In the Motif hints bit 0 of the functions and of the decorations means "all" and turns the other
// bits into exclusions. It is not used here, so each bit set adds something.
constexpr long kMwmFuncResize = 1L << 1;
constexpr long kMwmFuncMove = 1L << 2;
constexpr long kMwmFuncMinimize = 1L << 3;
constexpr long kMwmFuncMaximize = 1L << 4;
constexpr long kMwmFuncClose = 1L << 5;
constexpr long kMwmDecorBorder = 1L << 1;
constexpr long kMwmDecorResizeH = 1L << 2;
constexpr long kMwmDecorTitle = 1L << 3;
constexpr long kMwmDecorMenu = 1L << 4;
constexpr long kMwmDecorMinimize = 1L << 5;
constexpr long kMwmDecorMaximize = 1L << 6;

}  // namespace

Display* DisplayOf(SDL_Window* window) {
  Handle h;
  return Get(window, &h) ? h.display : nullptr;
}

bool GrabInput(SDL_Window* window) {
  Handle h;
  if (!Get(window, &h)) return false;
  // No crossing events: see SetCrossingEvents.
  constexpr unsigned kMask = ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  // True asks for owner events. The async modes keep events flowing instead of freezing them until
  // XAllowEvents.
  const bool pointer = XGrabPointer(h.display, h.window, True, kMask, GrabModeAsync, GrabModeAsync,
                                    None, None, CurrentTime) == GrabSuccess;
  const bool keyboard = pointer && XGrabKeyboard(h.display, h.window, True, GrabModeAsync,
                                                 GrabModeAsync, CurrentTime) == GrabSuccess;
  // This also runs when a renewal is refused, so an earlier grab ends too. Ungrabbing what is not
  // held does nothing.
  if (!keyboard) {
    // Half a grab would leave the keys to whoever takes them next: none at all.
    XUngrabKeyboard(h.display, CurrentTime);
    XUngrabPointer(h.display, CurrentTime);
  }
  XFlush(h.display);
  return keyboard;
}

// A grab belongs to the connection; the window only serves to find it.
void UngrabInput(SDL_Window* window) {
  Handle h;
  if (!Get(window, &h)) return;
  XUngrabKeyboard(h.display, CurrentTime);
  XUngrabPointer(h.display, CurrentTime);
  XFlush(h.display);
}

void SetCrossingEvents(SDL_Window* window, bool on) {
  Handle h;
  if (!Get(window, &h)) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(h.display, h.window, &attributes)) return;
  constexpr long kCrossing = EnterWindowMask | LeaveWindowMask;
  // XSelectInput replaces this client's whole mask, so the two crossing bits are changed within
  // the mask SDL already selected.
  const long mask =
      on ? (attributes.your_event_mask | kCrossing) : (attributes.your_event_mask & ~kCrossing);
  if (mask == attributes.your_event_mask) return;
  XSelectInput(h.display, h.window, mask);
  XFlush(h.display);
}

void SetFrameHints(SDL_Window* window, const FrameHints& hints) {
  Handle h;
  if (!Get(window, &h)) return;
  Handle owner;
  // With no owner, or one that is not an X11 window, the property is deleted, which also undoes an
  // earlier owner.
  if (hints.transientFor && Get(hints.transientFor, &owner))
    XSetTransientForHint(h.display, h.window, owner.window);
  else
    XDeleteProperty(h.display, h.window, XA_WM_TRANSIENT_FOR);

  Atom type =
      Intern(h.display, hints.dialog ? "_NET_WM_WINDOW_TYPE_DIALOG" : "_NET_WM_WINDOW_TYPE_NORMAL");
  // Format 32 means an array of C longs to Xlib, even where long has 64 bits; Atom has that size.
  XChangeProperty(h.display, h.window, Intern(h.display, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&type), 1);

  long functions = kMwmFuncMove;
  long decorations = kMwmDecorBorder | kMwmDecorTitle | kMwmDecorMenu;
  if (hints.resize) {
    functions |= kMwmFuncResize;
    decorations |= kMwmDecorResizeH;
  }
  if (hints.minimize) {
    functions |= kMwmFuncMinimize;
    decorations |= kMwmDecorMinimize;
  }
  if (hints.maximize) {
    functions |= kMwmFuncMaximize;
    decorations |= kMwmDecorMaximize;
  }
  if (hints.close) functions |= kMwmFuncClose;
  // With only `close` set, functions are 4 | 32 = 36 and decorations 2 | 8 | 16 = 26, giving {3,
  // 36, 26, 0, 0}.
  long mwm[5] = {kMwmHintsFunctions | kMwmHintsDecorations, functions, decorations, 0, 0};
  const Atom motif = Intern(h.display, "_MOTIF_WM_HINTS");
  XChangeProperty(h.display, h.window, motif, motif, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(mwm), 5);
  XFlush(h.display);
}

#else

bool GrabInput(SDL_Window*) { return false; }
void UngrabInput(SDL_Window*) {}
void SetCrossingEvents(SDL_Window*, bool) {}
void SetFrameHints(SDL_Window*, const FrameHints&) {}

#endif

}  // namespace win::x11
