// Embedding: windows of ours inside another program's native X windows, and the host
// program's loop.
//
// A top-level window owned by a host window (HostWindow.h) gets an X window of ours made
// as a child of the native window, wrapped as an SDL window, so that SDL paints it and
// hands out its input like any other. The native window and its ancestors are watched
// for moves, sizes and reparenting (a window manager's frame), and the host window is
// moved to where the native window is on the screen: the form follows it, and popups
// and hints, which stay windows of the desktop, open at the right screen place.
//
// The keyboard: X gives the focus to one window. A click in an embedded window, or the
// program activating it, gives the focus to our X window; when the program deactivates it
// while it has the focus (the host took it, HostTookFocus), the focus goes to the native
// window, whose program gets the keys again. The host giving the focus elsewhere itself
// arrives as a focus loss, which deactivates the window as for any other.
#include <SDL.h>
#ifdef ZELVO_HAVE_X11
#include <SDL_syswm.h>  // with X11/Xlib.h
#endif

#include <signal.h>

#include <algorithm>
#include <cstdint>

#include "platform/win/HostWindow.h"
#include "platform/win/Scope.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"
#include "platform/win/sdl/SdlBackend.h"
#include "platform/win/sdl/SdlX11Internal.h"

namespace win {

#ifdef ZELVO_HAVE_X11

namespace {

// X errors about windows the host program destroyed (ours inside them go with them) are
// expected: a request already queued may still name them. Xlib's default handler ends
// the program, so those are swallowed and every other error goes on to it.
XErrorHandler g_previousHandler = nullptr;
std::vector<std::uintptr_t> g_gone;
bool g_checking = false;  // a native id given to us is being looked at: it may be bad

int EmbedErrorHandler(Display* display, XErrorEvent* error) {
  const bool badWindow = error->error_code == BadWindow || error->error_code == BadDrawable;
  if (std::find(g_gone.begin(), g_gone.end(), error->resourceid) != g_gone.end() ||
      (g_checking && badWindow))
    return 0;
  return g_previousHandler ? g_previousHandler(display, error) : 0;
}

using x11::DisplayOf;

// The native window's rectangle in root (screen) coordinates.
bool NativeRect(Display* d, ::Window w, RECT* out) {
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, w, &a)) return false;
  int x = 0, y = 0;
  ::Window child;
  if (!XTranslateCoordinates(d, w, a.root, 0, 0, &x, &y, &child)) return false;
  *out = RECT{x, y, x + a.width, y + a.height};
  return true;
}

}  // namespace

SDL_Window* SdlBackend::Anchor() {
  if (!anchor_)
    anchor_ = SDL_CreateWindow("", 0, 0, 1, 1,
                               SDL_WINDOW_HIDDEN | SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR);
  return anchor_;
}

namespace {
constexpr int kSignals[] = {SIGINT, SIGTERM};
struct sigaction g_beforeSdl[2];
struct sigaction g_sdls[2];
}  // namespace

void SdlBackend::NoteSignals(bool afterInit) {
  for (int i = 0; i < 2; ++i)
    sigaction(kSignals[i], nullptr, afterInit ? &g_sdls[i] : &g_beforeSdl[i]);
}

void SdlBackend::ReleaseSignalsToHost() {
  for (int i = 0; i < 2; ++i) {
    struct sigaction now;
    if (sigaction(kSignals[i], nullptr, &now) != 0) continue;
    // Only SDL's own handler is taken back; one the host set since is the host's.
    if (now.sa_handler == g_sdls[i].sa_handler && g_sdls[i].sa_handler != g_beforeSdl[i].sa_handler)
      sigaction(kSignals[i], &g_beforeSdl[i], nullptr);
  }
}

int SdlBackend::InputDescriptor() {
  if (mode_ != kHostWindows) return -1;
  ReleaseSignalsToHost();
  Display* d = DisplayOf(Anchor());
  return d ? ConnectionNumber(d) : -1;
}

bool SdlBackend::FinishHostTurn(std::optional<DWORD>* wakeAt) {
  if (mode_ == kHostWindows) {
    SyncHostWindows();
    if (pendingFocus_) {
      NativeHost* native = NativeContaining(pendingFocus_);
      HWND active = GetActiveWindow();
      if (native && active && NativeOf(active) == native)
        FocusEmbedded(pendingFocus_);
      else
        pendingFocus_ = 0;  // deactivated meanwhile
    }
    CheckHostFocus();
    if (focusCheckPending_) {
      WakeBy(*wakeAt, focusLostAt_ + kFocusSettleMs);
    }
  }
  if (Display* d = DisplayOf(Anchor())) {
    XFlush(d);
    // Events Xlib has read already leave the descriptor quiet: the host must call again.
    if (XEventsQueued(d, QueuedAlready) > 0) return true;
  }
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}

std::optional<RECT> SdlBackend::AttachNativeWindow(HWND host, std::uintptr_t native) {
  if (mode_ != kHostWindows) return std::nullopt;
  Display* d = DisplayOf(Anchor());
  if (!d) return std::nullopt;
  static bool handlerSet = false;
  if (!handlerSet) {
    handlerSet = true;
    g_previousHandler = XSetErrorHandler(&EmbedErrorHandler);
  }
  XSync(d, False);
  RECT r;
  // A bad id is an error answered asynchronously: the sync inside the check brings it.
  g_checking = true;
  const bool ok = NativeRect(d, static_cast<::Window>(native), &r);
  XSync(d, False);
  g_checking = false;
  if (!ok) return std::nullopt;
  auto made = std::make_unique<NativeHost>();
  made->host = host;
  made->native = native;
  made->screen = r;
  NativeHost& n = *made;
  natives_.push_back(std::move(made));
  TrackNative(n);
  return LogicalRect(r);
}

void SdlBackend::DetachNativeWindow(HWND host) {
  natives_.erase(std::remove_if(natives_.begin(), natives_.end(),
                                [host](const auto& n) { return n->host == host; }),
                 natives_.end());
}

SdlBackend::NativeHost* SdlBackend::NativeOf(HWND hwnd) {
  HWND host = HostWindowOf(hwnd);
  if (!host) return nullptr;
  for (auto& n : natives_)
    if (n->host == host && !n->dead) return n.get();
  return nullptr;
}

// Moves, sizes and reparenting anywhere up the native window's ancestry move it on the
// screen: each ancestor below the root is watched.
void SdlBackend::TrackNative(NativeHost& native) {
  Display* d = DisplayOf(Anchor());
  if (!d || native.dead) return;
  {
    // An ancestor may be gone by now (a window manager's frame destroyed as it lets the
    // window go): the errors about it are brought in by the sync at the end and dropped.
    XSync(d, False);
    g_checking = true;
    ScopeExit checked([d] {
      XSync(d, False);
      g_checking = false;
    });
    for (std::uintptr_t w : native.watched)
      if (w != native.native) XSelectInput(d, static_cast<::Window>(w), NoEventMask);
    native.watched.clear();
    ::Window w = static_cast<::Window>(native.native);
    for (;;) {
      XSelectInput(d, w, StructureNotifyMask);
      native.watched.push_back(w);
      ::Window root = 0, parent = 0;
      ::Window* children = nullptr;
      unsigned count = 0;
      if (!XQueryTree(d, w, &root, &parent, &children, &count)) break;
      if (children) XFree(children);
      if (!parent || parent == root) break;
      w = parent;
    }
  }
  RECT r;
  if (NativeRect(d, static_cast<::Window>(native.native), &r) && !EqualRect(&r, &native.screen)) {
    native.screen = r;
    detail::MoveHostWindow(native.host, LogicalRect(r));
  }
}

void SdlBackend::HandleNativeEvent(const void* xevent) {
  const XEvent& e = *static_cast<const XEvent*>(xevent);
  ::Window about = 0;
  switch (e.type) {
    case ConfigureNotify:
      about = e.xconfigure.window;
      break;
    case ReparentNotify:
      about = e.xreparent.window;
      break;
    case DestroyNotify:
      about = e.xdestroywindow.window;
      break;
    default:
      return;
  }
  for (size_t i = 0; i < natives_.size(); ++i) {
    NativeHost& n = *natives_[i];
    if (n.dead || std::find(n.watched.begin(), n.watched.end(), about) == n.watched.end()) continue;
    if (e.type == DestroyNotify && about == n.native) {
      // The host program destroyed its widget, and ours inside it with it: the windows
      // shown there go too.
      n.dead = true;
      g_gone.push_back(n.native);
      g_gone.insert(g_gone.end(), n.ours.begin(), n.ours.end());
      HWND host = n.host;
      DestroyWindow(host);  // detaches: `n` is gone after this
      return;
    }
    if (e.type == ReparentNotify || e.type == DestroyNotify) {
      TrackNative(n);
    } else {
      RECT r;
      Display* d = DisplayOf(Anchor());
      if (d && NativeRect(d, static_cast<::Window>(n.native), &r) && !EqualRect(&r, &n.screen)) {
        n.screen = r;
        detail::MoveHostWindow(n.host, LogicalRect(r));
      }
    }
  }
}

SDL_Window* SdlBackend::CreateEmbedded(NativeHost& native, const RECT& area,
                                       unsigned long* xwindow) {
  Display* d = DisplayOf(Anchor());
  if (!d) return nullptr;
  XSetWindowAttributes attributes{};
  attributes.background_pixmap = None;  // nothing flashes before the first picture
  attributes.border_pixel = 0;
  ::Window x = XCreateWindow(
      d, static_cast<::Window>(native.native), ToHost(area.left) - native.screen.left,
      ToHost(area.top) - native.screen.top, std::max(1, ToHost(area.right) - ToHost(area.left)),
      std::max(1, ToHost(area.bottom) - ToHost(area.top)), 0, CopyFromParent, InputOutput,
      CopyFromParent, CWBackPixmap | CWBorderPixel, &attributes);
  if (!x) return nullptr;
  // What SDL asks for its own windows; it does not for a window it did not make.
  XSelectInput(d, x,
               FocusChangeMask | EnterWindowMask | LeaveWindowMask | ExposureMask |
                   ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                   KeyReleaseMask | PropertyChangeMask | StructureNotifyMask | KeymapStateMask);
  XFlush(d);
  SDL_Window* window = SDL_CreateWindowFrom(reinterpret_cast<void*>(x));
  if (!window) {
    XDestroyWindow(d, x);
    return nullptr;
  }
  native.ours.push_back(x);
  *xwindow = x;
  return window;
}

SdlBackend::NativeHost* SdlBackend::NativeContaining(unsigned long xwindow) {
  for (auto& n : natives_)
    if (!n->dead && std::find(n->ours.begin(), n->ours.end(), xwindow) != n->ours.end())
      return n.get();
  return nullptr;
}

void SdlBackend::PlaceEmbedded(unsigned long xwindow, const RECT& area) {
  Display* d = DisplayOf(Anchor());
  NativeHost* native = NativeContaining(xwindow);
  if (!d || !native) return;
  XMoveWindow(d, xwindow, ToHost(area.left) - native->screen.left,
              ToHost(area.top) - native->screen.top);
}

void SdlBackend::ShowEmbedded(unsigned long xwindow, bool show) {
  Display* d = DisplayOf(Anchor());
  if (!d || !NativeContaining(xwindow)) return;
  if (show)
    XMapWindow(d, xwindow);
  else
    XUnmapWindow(d, xwindow);
  XFlush(d);
}

void SdlBackend::FocusEmbedded(unsigned long xwindow) {
  pendingFocus_ = 0;
  Display* d = DisplayOf(Anchor());
  if (!d || !NativeContaining(xwindow)) return;
  // Only a viewable window takes the focus: one whose host has not mapped its window yet
  // (the program activated the form as the host was starting) gets it when it is. Its
  // first exposure brings a turn of the loop, which tries again.
  XWindowAttributes a;
  if (!XGetWindowAttributes(d, xwindow, &a) || a.map_state != IsViewable) {
    pendingFocus_ = xwindow;
    return;
  }
  // Back to the native window if ours is unmapped while it has the focus.
  XSetInputFocus(d, xwindow, RevertToParent, CurrentTime);
  XFlush(d);
}

// The program deactivated an embedded window that has the keyboard: the keys go back
// to the native window it is in.
void SdlBackend::ReturnFocusToNative() {
  Display* d = DisplayOf(Anchor());
  if (!d) return;
  ::Window focus = 0;
  int revert = 0;
  XGetInputFocus(d, &focus, &revert);
  if (NativeHost* native = NativeContaining(focus)) {
    XSetInputFocus(d, static_cast<::Window>(native->native), RevertToParent, CurrentTime);
    XFlush(d);
  }
}

void SdlBackend::DestroyEmbedded(SDL_Window* window, unsigned long xwindow) {
  if (window) SDL_DestroyWindow(window);  // SDL leaves a window it did not make
  Display* d = DisplayOf(Anchor());
  NativeHost* native = NativeContaining(xwindow);
  if (d && native) {
    XDestroyWindow(d, xwindow);
    XFlush(d);
  }
  for (auto& n : natives_) std::erase(n->ours, xwindow);
}

void SdlBackend::DestroyEmbedding() {
  if (anchor_) SDL_DestroyWindow(anchor_);
  anchor_ = nullptr;
  natives_.clear();
}

#else  // no Xlib: nothing to embed into

void SdlBackend::NoteSignals(bool) {}
void SdlBackend::ReleaseSignalsToHost() {}
int SdlBackend::InputDescriptor() { return -1; }
bool SdlBackend::FinishHostTurn(std::optional<DWORD>*) {
  SyncHostWindows();
  SDL_PumpEvents();
  return SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0;
}
std::optional<RECT> SdlBackend::AttachNativeWindow(HWND, std::uintptr_t) { return std::nullopt; }
void SdlBackend::DetachNativeWindow(HWND) {}
SdlBackend::NativeHost* SdlBackend::NativeOf(HWND) { return nullptr; }
SDL_Window* SdlBackend::CreateEmbedded(NativeHost&, const RECT&, unsigned long*) { return nullptr; }
SdlBackend::NativeHost* SdlBackend::NativeContaining(unsigned long) { return nullptr; }
void SdlBackend::PlaceEmbedded(unsigned long, const RECT&) {}
void SdlBackend::ShowEmbedded(unsigned long, bool) {}
void SdlBackend::FocusEmbedded(unsigned long) {}
void SdlBackend::ReturnFocusToNative() {}
void SdlBackend::DestroyEmbedded(SDL_Window* window, unsigned long) {
  if (window) SDL_DestroyWindow(window);
}
void SdlBackend::HandleNativeEvent(const void*) {}
void SdlBackend::TrackNative(NativeHost&) {}
void SdlBackend::DestroyEmbedding() {}
SDL_Window* SdlBackend::Anchor() { return nullptr; }

#endif

}  // namespace win
