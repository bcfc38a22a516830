#include "platform/win/sdl/SdlBackend.h"

#include <SDL.h>
#ifdef ZELVO_HAVE_X11
#include <SDL_syswm.h>  // with X11/Xlib.h
#include <X11/extensions/XInput2.h>
#endif

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/win/Scope.h"
#include "platform/win/System.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/input/Input.h"
#include "platform/win/input/QueueInternal.h"

namespace win {

namespace {

UINT VirtualKey(SDL_Keycode key) {
  if (key >= SDLK_a && key <= SDLK_z) return 'A' + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return '0' + (key - SDLK_0);
  if (key >= SDLK_F1 && key <= SDLK_F12) return VK_F1 + (key - SDLK_F1);
  if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return VK_NUMPAD0 + 1 + (key - SDLK_KP_1);
  switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return VK_RETURN;
    case SDLK_ESCAPE:
      return VK_ESCAPE;
    case SDLK_BACKSPACE:
      return VK_BACK;
    case SDLK_TAB:
      return VK_TAB;
    case SDLK_SPACE:
      return VK_SPACE;
    case SDLK_LEFT:
      return VK_LEFT;
    case SDLK_RIGHT:
      return VK_RIGHT;
    case SDLK_UP:
      return VK_UP;
    case SDLK_DOWN:
      return VK_DOWN;
    case SDLK_HOME:
      return VK_HOME;
    case SDLK_END:
      return VK_END;
    case SDLK_PAGEUP:
      return VK_PRIOR;
    case SDLK_PAGEDOWN:
      return VK_NEXT;
    case SDLK_INSERT:
      return VK_INSERT;
    case SDLK_DELETE:
      return VK_DELETE;
    case SDLK_LSHIFT:
      return VK_LSHIFT;
    case SDLK_RSHIFT:
      return VK_RSHIFT;
    case SDLK_LCTRL:
      return VK_LCONTROL;
    case SDLK_RCTRL:
      return VK_RCONTROL;
    case SDLK_LALT:
      return VK_LMENU;
    case SDLK_RALT:
      return VK_RMENU;
    case SDLK_CAPSLOCK:
      return VK_CAPITAL;
    case SDLK_SEMICOLON:
      return VK_OEM_1;
    case SDLK_EQUALS:
      return VK_OEM_PLUS;
    case SDLK_COMMA:
      return VK_OEM_COMMA;
    case SDLK_MINUS:
      return VK_OEM_MINUS;
    case SDLK_PERIOD:
      return VK_OEM_PERIOD;
    case SDLK_SLASH:
      return VK_OEM_2;
    case SDLK_BACKQUOTE:
      return VK_OEM_3;
    case SDLK_LEFTBRACKET:
      return VK_OEM_4;
    case SDLK_BACKSLASH:
      return VK_OEM_5;
    case SDLK_RIGHTBRACKET:
      return VK_OEM_6;
    case SDLK_QUOTE:
      return VK_OEM_7;
    case SDLK_KP_0:
      return VK_NUMPAD0;
    case SDLK_KP_MULTIPLY:
      return VK_MULTIPLY;
    case SDLK_KP_PLUS:
      return VK_ADD;
    case SDLK_KP_MINUS:
      return VK_SUBTRACT;
    case SDLK_KP_PERIOD:
      return VK_DECIMAL;
    case SDLK_KP_DIVIDE:
      return VK_DIVIDE;
    default:
      return 0;
  }
}

bool ToButton(Uint8 sdlButton, MouseButton* out) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      *out = mbLeft;
      return true;
    case SDL_BUTTON_RIGHT:
      *out = mbRight;
      return true;
    case SDL_BUTTON_MIDDLE:
      *out = mbMiddle;
      return true;
    default:
      return false;
  }
}

}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::Create(Mode mode, int width, int height, double scale) {
  // Closing a host window asks its form to close (WM_CLOSE); only the program
  // decides when it ends.
  if (mode == kHostWindows) {
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  }
  // A click that brings a host window forward is also a click in it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  NoteSignals(false);
  // The edit draws the composition itself; a long one comes whole.
  SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
  // The pictures are drawn in memory already: shown through an OpenGL context, every
  // host window would cost a software renderer's threads and tens of megabytes for
  // a plain copy. A shared-memory image (and a software renderer for the virtual
  // screen) shows the same.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) return nullptr;
  NoteSignals(true);
  std::unique_ptr<SdlBackend> b(new SdlBackend);
  b->mode_ = mode;
  b->scale_ = scale > 0 ? scale : 1;
  if (mode == kHostWindows) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(0, &bounds) != 0 || bounds.w <= 0 || bounds.h <= 0) return nullptr;
    b->screenWidth_ = b->FromHost(bounds.x + bounds.w);
    b->screenHeight_ = b->FromHost(bounds.y + bounds.h);
    SDL_Rect usable = bounds;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= 0)
      usable = bounds;
    b->workArea_ = RECT{b->FromHost(usable.x), b->FromHost(usable.y),
                        b->FromHost(usable.x + usable.w), b->FromHost(usable.y + usable.h)};
  } else {
    b->window_ = SDL_CreateWindow("Zelvo", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  b->ToHost(width), b->ToHost(height), SDL_WINDOW_RESIZABLE);
    if (!b->window_) return nullptr;
    b->renderer_ = SDL_CreateRenderer(b->window_, -1, 0);
    if (!b->renderer_) return nullptr;
    b->screenWidth_ = width;
    b->screenHeight_ = height;
    b->workArea_ = RECT{0, 0, width, height};
  }
#ifdef ZELVO_HAVE_X11
  if (mode == kHostWindows) {
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    SDL_AddEventWatch(&SdlBackend::WatchX11, b.get());
  }
#endif
  b->start_ = SDL_GetTicks();
  SDL_StartTextInput();
  return b;
}

#ifdef ZELVO_HAVE_X11
// SDL drops presses outside its windows, and X input events are readable only
// while SDL hands them out, so a press the grab for an open popup brings from
// another program or the desktop is noticed here and acted on when its event
// comes out of the queue.
int SDLCALL SdlBackend::WatchX11(void* self, SDL_Event* event) {
  auto* b = static_cast<SdlBackend*>(self);
  if (event->type != SDL_SYSWMEVENT) return 0;
  const SDL_SysWMmsg* msg = event->syswm.msg;
  if (!msg || msg->subsystem != SDL_SYSWM_X11) return 0;
  const XEvent& x = msg->msg.x11.event;
  // A press of a button SDL still holds down: a press that closed a popup had its
  // release go to whatever was under the pointer once the popup's grab ended, and SDL,
  // which never saw it, takes the next press of that button for no change and drops
  // it. The press is kept, and handled when its event comes out of the queue.
  if (x.type == ButtonPress && x.xbutton.button >= 1 && x.xbutton.button <= 3 &&
      (SDL_GetMouseState(nullptr, nullptr) & SDL_BUTTON(x.xbutton.button))) {
    b->lostPress_.pending = true;
    b->lostPress_.serial = x.xbutton.serial;
    b->lostPress_.time = x.xbutton.time;
    b->lostPress_.button = static_cast<unsigned char>(x.xbutton.button);
    b->lostPress_.at = POINT{b->FromHost(x.xbutton.x_root), b->FromHost(x.xbutton.y_root)};
  }
  if (!b->grabbed_) return 0;
  POINT at{};
  if (x.type == ButtonPress) {
    at = POINT{x.xbutton.x_root, x.xbutton.y_root};
  } else if (x.type == GenericEvent && x.xcookie.evtype == XI_ButtonPress && x.xcookie.data) {
    const auto* d = static_cast<const XIDeviceEvent*>(x.xcookie.data);
    at = POINT{static_cast<LONG>(d->root_x), static_cast<LONG>(d->root_y)};
  } else if (x.type == GenericEvent && x.xcookie.evtype == XI_RawButtonPress && x.xcookie.data &&
             static_cast<const XIRawEvent*>(x.xcookie.data)->detail <= 3) {
    // A raw press has no position: the pointer's, which has not moved since.
    int px = 0, py = 0;
    SDL_GetGlobalMouseState(&px, &py);
    at = POINT{px, py};
  } else {
    return 0;
  }
  if (!b->InsideHostWindow(POINT{b->FromHost(at.x), b->FromHost(at.y)})) b->outsidePress_ = true;
  return 0;
}
#endif

std::string SdlBackend::LastError() { return SDL_GetError(); }

DWORD SdlBackend::Now() { return static_cast<DWORD>(SDL_GetTicks() - start_); }

std::optional<DWORD> SdlBackend::PrepareWait(std::optional<DWORD> wakeAt) {
  if (mode_ == kHostWindows) {
    SyncHostWindows();
    // A lost host focus is looked at again once the host had time to give it
    // to another window of ours.
    if (focusCheckPending_) {
      WakeBy(wakeAt, focusLostAt_ + kFocusSettleMs);
    }
    // An open popup whose grab the server refused (its window not viewable yet) tries
    // again soon, not only at the next event: the next press may be elsewhere.
    if (GrabWanted() && !grabbed_) {
      WakeBy(wakeAt, Now() + kGrabRetryMs);
    }
  }
  return wakeAt;
}

namespace {

int TimeoutUntil(std::optional<DWORD> wakeAt, DWORD now) {
  if (!wakeAt) return -1;
  return std::max(0, static_cast<int>(static_cast<std::int32_t>(*wakeAt - now)));
}

}  // namespace

void SdlBackend::WaitForWork(std::optional<DWORD> wakeAt, bool) {
  const int timeout = TimeoutUntil(PrepareWait(wakeAt), Now());
  SDL_Event event;
  int got = timeout < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, timeout);
  if (got) Handle(event);
  Poll();
}

void SdlBackend::WaitForWorkOrFds(std::optional<DWORD> wakeAt, bool nested,
                                  const std::vector<ExternalFd>& fds) {
  const int display = DisplayFd();
  if (display < 0) {
    Backend::WaitForWorkOrFds(wakeAt, nested, fds);
    return;
  }
  const int timeout = TimeoutUntil(PrepareWait(wakeAt), Now());
  // SDL's poll reads everything the X connection has buffered: when it finds nothing,
  // the connection's descriptor tells of the next event, with no X call in between.
  SDL_Event event;
  if (SDL_PollEvent(&event)) {
    Handle(event);
    Poll();
    return;
  }
  std::vector<pollfd> wait;
  wait.reserve(fds.size() + 1);
  wait.push_back(pollfd{display, POLLIN, 0});
  for (const ExternalFd& f : fds) wait.push_back(pollfd{f.fd, f.events, 0});
  ::poll(wait.data(), static_cast<nfds_t>(wait.size()), timeout);
  Poll();
}

// Input is routed (hit test, capture) the moment it is handed over, so the next
// event waits in SDL's queue until the window system has taken every earlier input
// message: a press's handler (which may set capture, or open a popup under the
// pointer) then runs before its release is routed, however fast the two came. The
// headless backend behaves the same, handing over scripted input only when idle.
void SdlBackend::Poll() {
  if (handling_) return;
  SDL_Event event;
  while (detail::Queue().input.empty() && SDL_PollEvent(&event)) Handle(event);
  if (mode_ == kHostWindows) CheckHostFocus();
}

bool SdlBackend::ScreenPoint(unsigned windowId, int x, int y, POINT* out) {
  if (mode_ == kVirtualScreen) {
    *out = POINT{FromHost(x), FromHost(y)};
    return true;
  }
  HostWindow* host = HostOf(windowId);
  if (!host) return false;
  *out = HostToScreen(*host, x, y);
  return true;
}

void SdlBackend::Handle(SDL_Event& event) {
  Restore<bool> handling(handling_, true);
  switch (event.type) {
    case SDL_QUIT:
      PostQuitMessage(0);
      break;
    case SDL_MOUSEMOTION: {
      POINT at;
      if (ScreenPoint(event.motion.windowID, event.motion.x, event.motion.y, &at))
        InputPointerMove(at);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // SDL holds a pointer grab of its own while a button is down and lets go of
      // every grab at the release: the open popup's is made again after it.
      if (grabbed_ && event.type == SDL_MOUSEBUTTONUP) regrab_ = true;
      MouseButton button;
      if (!ToButton(event.button.button, &button)) break;
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (down && swallowPress_) {
        swallowPress_ = false;
        // Of the same batch of events; a press much later is the user's own.
        if (Now() - swallowSince_ < kSwallowMs) {
          swallowedRelease_ |= 1u << button;
          break;
        }
      }
      if (!down && (swallowedRelease_ & (1u << button))) {
        swallowedRelease_ &= ~(1u << button);
        break;
      }
      POINT at;
      if (!ScreenPoint(event.button.windowID, event.button.x, event.button.y, &at)) {
        // Outside every window of ours: only a grab for an open popup brings
        // such a press, and it means the user went elsewhere.
        if (down && grabbed_ && !GetCapture()) PressedElsewhere();
        // A release SDL could not place still ends the press it belongs to, at the
        // pointer's place: a control tracking that press (capture) waits for it.
        if (!down && mode_ == kHostWindows && GetCapture()) {
          int x = 0, y = 0;
          SDL_GetGlobalMouseState(&x, &y);
          InputPointerMove(POINT{FromHost(x), FromHost(y)});
          InputButton(button, false);
        }
        break;
      }
      if (down && grabbed_ && !GetCapture() && !InsideHostWindow(at)) {
        // The pointer is grabbed for an open popup and the press landed on
        // another program or the desktop: to the window system that is the
        // program losing the focus, as if that other window had been activated.
        PressedElsewhere();
        break;
      }
      ButtonAt(button, down, at);
      break;
    }
    case SDL_MOUSEWHEEL: {
      int notches =
          event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      if (notches) InputWheel(notches * static_cast<int>(WHEEL_DELTA));
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      HandleKey(event);
      break;
    case SDL_TEXTINPUT:
      // Text without a key of its own: an input method's commit, or its direct text.
      InputCommit(event.text.text);
      break;
    case SDL_TEXTEDITING:
      HandleTextEditing(event.edit.text, event.edit.start);
      break;
    case SDL_TEXTEDITING_EXT:
      HandleTextEditing(event.editExt.text, event.editExt.start);
      SDL_free(event.editExt.text);
      break;
    case SDL_WINDOWEVENT:
      HandleWindowEvent(event);
      break;
#ifdef ZELVO_HAVE_X11
    case SDL_SYSWMEVENT:
      // The X key event comes just before SDL's own event for it: its keycode rides on
      // that key (a screen reader matches its commands by it).
      if (const SDL_SysWMmsg* msg = event.syswm.msg; msg && msg->subsystem == SDL_SYSWM_X11) {
        const XEvent& x = msg->msg.x11.event;
        if (x.type == KeyPress || x.type == KeyRelease) pendingKeycode_ = x.xkey.keycode;
        HandleNativeEvent(&x);
        // A press SDL drops (see WatchX11) is handled here, in its place among the events.
        if (x.type == ButtonPress && lostPress_.pending && x.xbutton.serial == lostPress_.serial &&
            x.xbutton.time == lostPress_.time)
          HandleLostPress();
      }
      // SDL's button event of the same X press comes a few events later, with the
      // last position SDL knew inside our windows (it drops the pointer's moves
      // outside them): it is the press elsewhere, not a press of ours.
      if (outsidePress_) {
        outsidePress_ = false;
        if (grabbed_ && !GetCapture()) {
          PressedElsewhere();
          swallowPress_ = true;
          swallowSince_ = Now();
        }
      }
      break;
#endif
    default:
      break;
  }
}

#ifdef ZELVO_HAVE_X11
// The press SDL dropped, as SDL's own event for it would have been handled; its
// release, which SDL does report, ends this press, not the one before.
void SdlBackend::HandleLostPress() {
  lostPress_.pending = false;
  MouseButton button;
  if (!ToButton(lostPress_.button, &button) || !InsideHostWindow(lostPress_.at)) return;
  swallowedRelease_ &= ~(1u << button);
  ButtonAt(button, true, lostPress_.at);
}
#endif

void SdlBackend::ButtonAt(MouseButton button, bool down, POINT at) {
  if (down) {
    // A press in one of our windows is the user back in the program: a focus loss
    // the host reported before it (the grab of a popup that closed, a click on the
    // desktop a moment ago) must not deactivate what this press activates.
    focusCheckPending_ = false;
    programFocused_ = true;
  }
  POINT now;
  GetCursorPos(&now);
  if (!(now == at)) InputPointerMove(at);
  InputButton(button, down);
}

// A key that types a character is followed at once by its SDL_TEXTINPUT; the
// text rides on the key press, so each character is typed exactly once, with
// the layout the user really has.
void SdlBackend::HandleKey(SDL_Event& event) {
  UINT vk = VirtualKey(event.key.keysym.sym);
  bool down = event.type == SDL_KEYDOWN;
  std::u32string text;
  // During a composition the input method's text is its commit, not the key's.
  if (down && !InputComposing()) {
    SDL_Event next;
    if (SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
        next.type == SDL_TEXTINPUT) {
      SDL_PeepEvents(&next, 1, SDL_GETEVENT, SDL_TEXTINPUT, SDL_TEXTINPUT);
      text = DecodeUtf8(next.text.text);
    }
  }
  if (!vk && !text.empty()) vk = VK_PACKET;
  const unsigned keycode = std::exchange(pendingKeycode_, 0u);
  if (!vk) return;
  InputKey(vk, down, text.empty() ? 0 : text[0], keycode);
  if (text.size() > 1) {
    for (size_t i = 1; i < text.size(); ++i) {
      InputKey(VK_PACKET, true, text[i]);
      InputKey(VK_PACKET, false, text[i]);
    }
  }
}

// The composition so far, its cursor `start` characters in.
void SdlBackend::HandleTextEditing(const char* text, int start) {
  const std::string preedit = text ? text : "";
  std::size_t cursor = 0;
  for (int i = 0; i < start && cursor < preedit.size(); ++i) {
    const std::size_t n = Utf8SequenceLength(preedit, cursor);
    cursor += n ? n : 1;
  }
  InputComposition(preedit, start < 0 ? preedit.size() : cursor);
}

void SdlBackend::Present(const Surface& screen, const RECT& dirty) {
  if (mode_ == kHostWindows) {
    if (pendingDirty_.right <= pendingDirty_.left || pendingDirty_.bottom <= pendingDirty_.top) {
      pendingDirty_ = dirty;
    } else {
      pendingDirty_ = RECT{
          std::min(pendingDirty_.left, dirty.left), std::min(pendingDirty_.top, dirty.top),
          std::max(pendingDirty_.right, dirty.right), std::max(pendingDirty_.bottom, dirty.bottom)};
    }
    SyncHostWindows();
    return;
  }
  if (!texture_ || textureWidth_ != screen.Width() || textureHeight_ != screen.Height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    // COLORREF 0x00BBGGRR is XBGR8888 read as a 32-bit value.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_XBGR8888, SDL_TEXTUREACCESS_STREAMING,
                                 screen.Width(), screen.Height());
    textureWidth_ = screen.Width();
    textureHeight_ = screen.Height();
    if (!texture_) return;
    SDL_UpdateTexture(texture_, nullptr, screen.Data(), screen.Width() * 4);
  } else {
    RECT r{std::max<LONG>(dirty.left, 0), std::max<LONG>(dirty.top, 0),
           std::min<LONG>(dirty.right, screen.Width()),
           std::min<LONG>(dirty.bottom, screen.Height())};
    if (r.right <= r.left || r.bottom <= r.top) return;
    SDL_Rect area{r.left, r.top, r.right - r.left, r.bottom - r.top};
    SDL_UpdateTexture(texture_, &area, screen.Row(r.top) + r.left, screen.Width() * 4);
  }
  UpdateTitle();
  Redraw();
}

// The real window is named after the frontmost captioned window on the virtual
// screen, so that task lists (and scripts looking for the program) find it by
// the caption the program gave its form.
void SdlBackend::UpdateTitle() {
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT)) {
    if (!IsWindowVisible(h) || (GetWindowLongPtr(h, GWL_STYLE) & WS_CAPTION) != WS_CAPTION)
      continue;
    std::string text;
    GetWindowText(h, &text);
    if (text.empty() || text == title_) return;
    title_ = text;
    SDL_SetWindowTitle(window_, title_.c_str());
    return;
  }
}

void SdlBackend::Redraw() {
  if (!texture_) return;
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

bool SdlBackend::SetClipboardText(const std::string& text) {
  return SDL_SetClipboardText(text.c_str()) == 0;
}

std::optional<std::string> SdlBackend::GetClipboardText() {
  char* text = SDL_GetClipboardText();
  if (!text) return std::nullopt;
  std::string out = text;
  SDL_free(text);
  return out;
}

#if SDL_VERSION_ATLEAST(2, 26, 0)
bool SdlBackend::SetPrimarySelectionText(const std::string& text) {
  return SDL_SetPrimarySelectionText(text.c_str()) == 0;
}

std::optional<std::string> SdlBackend::GetPrimarySelectionText() {
  char* text = SDL_GetPrimarySelectionText();
  if (!text) return std::nullopt;
  std::string out = text;
  SDL_free(text);
  return out;
}
#else
bool SdlBackend::SetPrimarySelectionText(const std::string&) { return false; }
std::optional<std::string> SdlBackend::GetPrimarySelectionText() { return std::nullopt; }
#endif

}  // namespace win
