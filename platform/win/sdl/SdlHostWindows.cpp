// Host windows: every visible top-level window of the window system shown in a
// desktop window of its own, kept in step with it (shown, hidden, moved, sized,
// stacked, titled), and the host's window events turned back into the window
// system's terms (a close box is WM_CLOSE, a move or resize by the user is
// SetWindowPos, the program losing the host's focus deactivates its active
// window).
#include <SDL.h>
#ifdef ZELVO_HAVE_X11
#include <SDL_syswm.h>  // with X11/Xlib.h
#endif

#include <algorithm>
#include <cstdint>

#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/input/Input.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"
#include "platform/win/sdl/SdlBackend.h"
#include "platform/win/sdl/SdlX11Internal.h"

namespace win {

struct SdlBackend::HostWindow {
  HWND hwnd = nullptr;
  SDL_Window* window = nullptr;
  Uint32 id = 0;
  bool decorated = false;  // the host draws caption and frame; the host window is the client area
  bool shown = false;
  bool fullUpload = true;  // everything must be copied (new, resized, exposed)
  RECT area{};             // screen rectangle the host window has, as last told or learnt
  std::string title;
  unsigned long xwindow = 0;  // inside a host program's window: our X window there (SdlEmbed.cpp)
};

namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

RECT Intersect(const RECT& a, const RECT& b) {
  RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return Empty(r) ? RECT{} : r;
}

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// Forms with a caption get the host's decoration; everything else (popups,
// hints, tool windows without a caption) is a bare host window.
bool Decorated(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

// What the host window covers, in screen coordinates: the client area of a
// decorated window (the host draws the rest), the whole window otherwise.
RECT HostArea(const Window* w) {
  POINT o = detail::WindowOrigin(w);
  if (Decorated(w))
    return RECT{o.x + w->clientRect.left, o.y + w->clientRect.top, o.x + w->clientRect.right,
                o.y + w->clientRect.bottom};
  return RECT{o.x, o.y, o.x + w->Width(), o.y + w->Height()};
}

bool WantsHost(const Window* w) {
  return (w->style & WS_VISIBLE) && !w->destroying && !w->destroyed && w->surface &&
         !Empty(HostArea(w));
}

Uint32 CreateFlags(const Window* w) {
  Uint32 flags = SDL_WINDOW_HIDDEN;
  if (Decorated(w)) {
    if (w->style & WS_THICKFRAME) flags |= SDL_WINDOW_RESIZABLE;
    if (w->exStyle & WS_EX_TOOLWINDOW) flags |= SDL_WINDOW_SKIP_TASKBAR;
    return flags;
  }
  // Hints and other windows that never take activation are tooltips to the
  // host; a popup that does (the control's list) is a popup menu. Both stay
  // where they are put, above the program's other windows, out of the task bar.
  flags |= SDL_WINDOW_BORDERLESS | SDL_WINDOW_SKIP_TASKBAR;
  flags |= (w->exStyle & WS_EX_NOACTIVATE) ? SDL_WINDOW_TOOLTIP : SDL_WINDOW_POPUP_MENU;
  return flags;
}

// The program's icon in the window manager's frame, task bar and window list: a
// drop-down field in the classic look (a white field with a line of text, its
// button with the arrow), drawn here at 32 x 32 so that no picture file is needed.
void SetProgramIcon(SDL_Window* window) {
  constexpr int kSize = 32;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!icon) return;
  auto fill = [icon](int x0, int y0, int x1, int y1, Uint32 argb) {
    for (int y = y0; y < y1; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(icon->pixels) + y * icon->pitch);
      for (int x = x0; x < x1; ++x) row[x] = argb;
    }
  };
  constexpr Uint32 kShadow = 0xFF808080, kDark = 0xFF404040, kLight = 0xFFFFFFFF,
                   kFace = 0xFFD4D0C8, kWindow = 0xFFFFFFFF, kText = 0xFF0A246A;
  fill(0, 0, kSize, kSize, 0);  // transparent around the field
  fill(1, 7, 31, 25, kShadow);  // sunken edge: shadow top and left,
  fill(2, 8, 31, 25, kDark);    // dark inside it,
  fill(1, 24, 31, 25, kLight);  // light bottom and right
  fill(30, 7, 31, 25, kLight);
  fill(3, 9, 30, 24, kWindow);  // the field
  fill(5, 14, 16, 19, kText);   // a selected line of text
  fill(18, 9, 30, 24, kFace);   // the button: raised face,
  fill(18, 9, 29, 10, kLight);
  fill(18, 9, 19, 23, kLight);
  fill(18, 23, 30, 24, kDark);
  fill(29, 9, 30, 24, kDark);
  for (int i = 0; i < 4; ++i) fill(20 + i, 14 + i, 28 - i, 15 + i, 0xFF000000);  // its arrow
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

}  // namespace

SdlBackend::SdlBackend() = default;

// A host window goes: its SDL window, or our X window inside another program's.
void SdlBackend::DestroyHostWindow(HostWindow& host) {
  if (host.xwindow)
    DestroyEmbedded(host.window, host.xwindow);
  else if (host.window)
    SDL_DestroyWindow(host.window);
}

SdlBackend::~SdlBackend() {
#ifdef ZELVO_HAVE_X11
  if (mode_ == kHostWindows) SDL_DelEventWatch(&SdlBackend::WatchX11, this);
#endif
  if (grabbed_) x11::UngrabInput(grabbed_);
  for (auto& host : hosts_) DestroyHostWindow(*host);
  hosts_.clear();
  DestroyEmbedding();
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  SDL_Quit();
}

SdlBackend::HostWindow* SdlBackend::HostOf(unsigned windowId) {
  for (auto& host : hosts_)
    if (host->id == windowId) return host.get();
  return nullptr;
}

SdlBackend::HostWindow* SdlBackend::HostOf(HWND hwnd) {
  for (auto& host : hosts_)
    if (host->hwnd == hwnd) return host.get();
  return nullptr;
}

POINT SdlBackend::HostToScreen(const HostWindow& host, int x, int y) const {
  return POINT{FromHost(ToHost(host.area.left) + x), FromHost(ToHost(host.area.top) + y)};
}

bool SdlBackend::InsideHostWindow(POINT screen) const {
  for (const auto& host : hosts_)
    if (host->shown && screen.x >= host->area.left && screen.x < host->area.right &&
        screen.y >= host->area.top && screen.y < host->area.bottom)
      return true;
  return false;
}

// Copies the window's backing surface inside `screenArea` (device pixels of the screen,
// as the composed screen's dirty area comes) into its host window.
void SdlBackend::Upload(HostWindow& host, const RECT& screenArea) {
  Window* w = detail::FromHandle(host.hwnd);
  if (!w || !w->surface) return;
  SDL_Surface* target = SDL_GetWindowSurface(host.window);
  if (!target) return;
  const POINT hostAt{ToHost(host.area.left), ToHost(host.area.top)};
  const RECT hostBounds{hostAt.x, hostAt.y, hostAt.x + target->w, hostAt.y + target->h};
  const POINT logicalOrigin = detail::WindowOrigin(w);
  const POINT origin{ToHost(logicalOrigin.x), ToHost(logicalOrigin.y)};
  const RECT surfaceBounds{origin.x, origin.y, origin.x + w->surface->Width(),
                           origin.y + w->surface->Height()};
  RECT r = Intersect(Intersect(screenArea, hostBounds), surfaceBounds);
  if (Empty(r)) return;
  const Surface& src = *w->surface;
  const int sx = r.left - origin.x;
  const int sy = r.top - origin.y;
  const int dx = r.left - hostAt.x;
  const int dy = r.top - hostAt.y;
  auto* dst = static_cast<Uint8*>(target->pixels) +
              static_cast<std::ptrdiff_t>(dy) * target->pitch + dx * target->format->BytesPerPixel;
  // COLORREF 0x00BBGGRR is XBGR8888 read as a 32-bit value.
  SDL_ConvertPixels(r.right - r.left, r.bottom - r.top, SDL_PIXELFORMAT_XBGR8888, src.Row(sy) + sx,
                    src.Width() * 4, target->format->format, dst, target->pitch);
  SDL_Rect rect{dx, dy, r.right - r.left, r.bottom - r.top};
  SDL_UpdateWindowSurfaceRects(host.window, &rect, 1);
}

void SdlBackend::SyncHostWindows() {
  if (mode_ != kHostWindows || !System::Current()) return;
  const RECT dirty = pendingDirty_;
  pendingDirty_ = RECT{};

  // Host windows of windows that are gone.
  for (auto it = hosts_.begin(); it != hosts_.end();) {
    Window* w = detail::FromHandle((*it)->hwnd);
    if (w && !w->destroyed) {
      ++it;
      continue;
    }
    stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), it->get()), stacking_.end());
    DestroyHostWindow(**it);
    it = hosts_.erase(it);
  }

  bool hidSome = false;
  std::vector<HostWindow*> order;  // shown host windows, bottom first
  const auto& tops = detail::TopLevelWindows();
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    Window* w = *it;
    HostWindow* host = HostOf(w->handle);
    if (!WantsHost(w)) {
      if (host && host->shown) {
        if (host->xwindow)
          ShowEmbedded(host->xwindow, false);
        else
          SDL_HideWindow(host->window);
        host->shown = false;
        hidSome = true;
      }
      continue;
    }
    const RECT area = HostArea(w);
    if (host && host->decorated != Decorated(w)) {
      // The window changed its kind (a form that lost its caption): a new host window.
      DestroyHostWindow(*host);
      hosts_.erase(std::find_if(hosts_.begin(), hosts_.end(),
                                [host](const auto& h) { return h.get() == host; }));
      stacking_.erase(std::remove(stacking_.begin(), stacking_.end(), host), stacking_.end());
      host = nullptr;
    }
    if (!host) {
      auto made = std::make_unique<HostWindow>();
      made->hwnd = w->handle;
      made->decorated = Decorated(w);
      made->title = w->text;
      if (NativeHost* native = NativeOf(w->handle)) {
        made->window = CreateEmbedded(*native, area, &made->xwindow);
      } else {
        made->window = SDL_CreateWindow(w->text.c_str(), ToHost(area.left), ToHost(area.top),
                                        ToHost(area.right - area.left),
                                        ToHost(area.bottom - area.top), CreateFlags(w));
      }
      if (!made->window) continue;
      made->id = SDL_GetWindowID(made->window);
      made->area = area;
      if (made->decorated) SetProgramIcon(made->window);
      if (grabbed_) x11::SetCrossingEvents(made->window, false);  // a hint over the popup
      host = made.get();
      hosts_.push_back(std::move(made));
    }
    if (host->decorated)
      SDL_SetWindowResizable(host->window, (w->style & WS_THICKFRAME) ? SDL_TRUE : SDL_FALSE);
    // Bare windows are named too: a hint's host window says the hint it shows.
    if (host->title != w->text) {
      host->title = w->text;
      SDL_SetWindowTitle(host->window, host->title.c_str());
    }
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width != host->area.right - host->area.left ||
        height != host->area.bottom - host->area.top) {
      SDL_SetWindowSize(host->window, ToHost(width), ToHost(height));
      host->fullUpload = true;
    }
    if (host->xwindow)
      PlaceEmbedded(host->xwindow, area);  // inside the native window, which may have moved
    else if (area.left != host->area.left || area.top != host->area.top)
      SDL_SetWindowPosition(host->window, ToHost(area.left), ToHost(area.top));
    host->area = area;
    if (!host->shown && host->xwindow) {
      ShowEmbedded(host->xwindow, true);
      host->shown = true;
      host->fullUpload = true;
    } else if (!host->shown) {
      if (host->decorated) SetFrameHints(*host);
      // The position again: a host may have placed the window on its own while
      // it was hidden.
      SDL_SetWindowPosition(host->window, ToHost(area.left), ToHost(area.top));
      SDL_ShowWindow(host->window);
      host->shown = true;
      host->fullUpload = true;
    }
    if (host->fullUpload) {
      host->fullUpload = false;
      Upload(*host, ToDevice(area, scale_));
    } else if (!Empty(dirty)) {
      Upload(*host, dirty);
    }
    order.push_back(host);
  }

  // The stacking: raise from the first window that is out of place upwards.
  // Newly shown windows are already on top; usually nothing moves.
  std::vector<HostWindow*> current;
  for (HostWindow* h : stacking_)
    if (h->shown && std::find(order.begin(), order.end(), h) != order.end()) current.push_back(h);
  for (HostWindow* h : order)
    if (std::find(current.begin(), current.end(), h) == current.end()) current.push_back(h);
  size_t firstOff = 0;
  while (firstOff < order.size() && order[firstOff] == current[firstOff]) ++firstOff;
  // Embedded windows stay in their native window's stacking, which is the host's.
  for (size_t i = firstOff; i < order.size(); ++i)
    if (!order[i]->xwindow) SDL_RaiseWindow(order[i]->window);
  stacking_ = order;

  // The host's focus follows activation inside the program between its forms. A
  // popup never takes it: the form under it stays the host's active window (its
  // title does not grey, the window manager's window list stays as it was) and the
  // popup's keys come through the grab. A hidden window that had it (a hint, which
  // some hosts focus when shown) gives it back the same way instead of leaving the
  // program without it.
  HWND active = GetActiveWindow();
  const bool activated = active != lastActive_;
  lastActive_ = active;
  if (activated || (hidSome && programFocused_)) {
    if (HostWindow* host = active ? HostOf(active) : nullptr) {
      // Forms take the desktop's focus, a form inside another program's window its
      // own way; a popup's keys come through the grab.
      if (host->shown && (host->decorated || host->xwindow)) {
        if (host->xwindow)
          FocusEmbedded(host->xwindow);
        else
          SDL_SetWindowInputFocus(host->window);
        programFocused_ = true;
      }
    } else if (!active && activated) {
      ReturnFocusToNative();
    }
  }
  UpdatePointerGrab();
}

// While a popup of the program is active, pointer and keyboard are grabbed, as
// toolkits do for their menus: a press on another program or on the desktop reaches
// us and closes the popup (without a window manager nobody tells a program that the
// user clicked elsewhere), no other program can take the input meanwhile, and the
// window manager starts no move of the form under the popup. Presses in the
// program's own windows still go to those windows, the keys to the form, which
// keeps the host's focus.
SDL_Window* SdlBackend::GrabWanted() {
  if (mode_ != kHostWindows) return nullptr;
  HWND active = GetActiveWindow();
  HostWindow* host = active ? HostOf(active) : nullptr;
  // A form inside another program's window is no popup, although it has no frame.
  return host && host->shown && !host->decorated && !host->xwindow ? host->window : nullptr;
}

void SdlBackend::UpdatePointerGrab() {
  SDL_Window* want = GrabWanted();
  if (want == grabbed_ && !regrab_) return;
  const bool again = want && want == grabbed_;
  regrab_ = false;
  if (again) {
    if (!x11::GrabInput(want)) grabbed_ = nullptr;  // renewed; tried again at the next poll
    return;
  }
  if (grabbed_) {
    x11::UngrabInput(grabbed_);
    grabbed_ = nullptr;
  }
  if (want) {
    // Off before the grab is made: the grab's own crossing events (the pointer leaving
    // the form for the popup, with a button still down from the press that opened it)
    // would have SDL take the popup for the pointer's window and, the pointer being
    // outside it, forget which window the pointer is in; the release of that press
    // would then come with no window, and the control tracking the press never see it.
    for (auto& h : hosts_) x11::SetCrossingEvents(h->window, false);
    if (x11::GrabInput(want)) grabbed_ = want;
  }
  if (!grabbed_)
    for (auto& h : hosts_) x11::SetCrossingEvents(h->window, true);
}

int SdlBackend::DisplayFd() {
#ifdef ZELVO_HAVE_X11
  if (displayFd_ >= 0) return displayFd_;
  SDL_Window* any = window_;
  for (const auto& host : hosts_)
    if (!any && host->window) any = host->window;
  if (Display* d = x11::DisplayOf(any)) displayFd_ = ConnectionNumber(d);
#endif
  return displayFd_;
}

// The user pressed a button on another program or the desktop.
void SdlBackend::PressedElsewhere() {
  InputPressElsewhere();
  ProgramLostFocus();
}

void SdlBackend::ProgramLostFocus() {
  focusCheckPending_ = false;
  programFocused_ = false;
  if (GetActiveWindow()) SetActiveWindow(nullptr);
  lastActive_ = GetActiveWindow();
  UpdatePointerGrab();
}

// A host window lost the focus a while ago and no window of ours has it now:
// the user went to another program. Its active window is deactivated, as
// activating another program's window would.
void SdlBackend::CheckHostFocus() {
  UpdatePointerGrab();  // a grab that failed (the window not viewable yet) is tried again
  if (!focusCheckPending_) return;
  if (SDL_GetKeyboardFocus()) {
    focusCheckPending_ = false;
    return;
  }
  if (static_cast<std::int32_t>(Now() - (focusLostAt_ + kFocusSettleMs)) < 0) return;
  ProgramLostFocus();
}

// The open popup (the active window, when it is a bare one) loses the activation to
// `form`, which closes it; a form that cannot take the activation (disabled under
// a modal dialog) leaves the program with none, which closes it too.
void SdlBackend::CloseProgramPopup(HWND form) {
  HWND active = GetActiveWindow();
  HostWindow* popup = active ? HostOf(active) : nullptr;
  if (!popup || popup->decorated) return;
  if (!SetActiveWindow(form) || GetActiveWindow() == active) SetActiveWindow(nullptr);
  lastActive_ = GetActiveWindow();
  UpdatePointerGrab();
}

// What the window manager is told about a form before it is mapped: a form with an
// owner (a modal dialog) is a dialog transient for its owner's form, so it stays
// above that form and a click on the disabled owner does not raise the owner over
// it; the frame buttons follow the window's style (a fixed-size form offers no
// maximise).
void SdlBackend::SetFrameHints(HostWindow& host) {
  Window* w = detail::FromHandle(host.hwnd);
  if (!w) return;
  x11::FrameHints hints;
  for (Window* o = w->owner; o && !hints.transientFor; o = o->owner) {
    HostWindow* owner = HostOf(o->handle);
    if (owner && owner->decorated) hints.transientFor = owner->window;
  }
  hints.dialog = hints.transientFor || (w->exStyle & WS_EX_DLGMODALFRAME);
  hints.resize = (w->style & WS_THICKFRAME) != 0;
  hints.minimize = (w->style & WS_MINIMIZEBOX) != 0;
  hints.maximize = hints.resize && (w->style & WS_MAXIMIZEBOX);
  hints.close = (w->style & WS_SYSMENU) != 0;
  x11::SetFrameHints(host.window, hints);
}

void SdlBackend::HostMovedOrSized(HostWindow& host, int x, int y, int width, int height) {
  Window* w = detail::FromHandle(host.hwnd);
  if (!w || !host.shown) return;
  const RECT now{x, y, x + width, y + height};
  if (SameRect(now, host.area)) return;
  host.area = now;
  host.fullUpload = true;
  // A popup stays where it was opened: moved or sized by the host, the form
  // leaves it behind, so it closes, as a press on the form's frame would close it.
  if (host.decorated) CloseProgramPopup(host.hwnd);
  const int clientWidth = w->clientRect.right - w->clientRect.left;
  const int clientHeight = w->clientRect.bottom - w->clientRect.top;
  int left = x, top = y, outerWidth = width, outerHeight = height;
  if (host.decorated) {
    left -= w->clientRect.left;
    top -= w->clientRect.top;
    outerWidth += w->Width() - clientWidth;
    outerHeight += w->Height() - clientHeight;
  }
  UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
  if (outerWidth == w->Width() && outerHeight == w->Height()) flags |= SWP_NOSIZE;
  if (left == w->rect.left && top == w->rect.top) flags |= SWP_NOMOVE;
  // WM_WINDOWPOSCHANGED then sends WM_MOVE / WM_SIZE; a form that keeps its
  // size (constraints) is given back to the host by the next sync.
  SetWindowPos(host.hwnd, nullptr, left, top, outerWidth, outerHeight, flags);
}

void SdlBackend::HandleWindowEvent(SDL_Event& event) {
  const auto& e = event.window;
  if (mode_ == kVirtualScreen) {
    if (e.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
      if (System* system = System::Current())
        system->ResizeScreen(FromHost(e.data1), FromHost(e.data2));
    } else if (e.event == SDL_WINDOWEVENT_EXPOSED) {
      Redraw();
    }
    return;
  }
  HostWindow* host = HostOf(e.windowID);
  if (!host) return;
  // SDL lets go of every pointer grab when its windows gain or lose the focus
  // (or are shown): the grab for an open popup is made again after them.
  if (grabbed_ && (e.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
                   e.event == SDL_WINDOWEVENT_FOCUS_LOST || e.event == SDL_WINDOWEVENT_SHOWN))
    regrab_ = true;
  switch (e.event) {
    case SDL_WINDOWEVENT_CLOSE:
      // The host's close box: the form decides (OnCloseQuery, hiding, ending
      // the program). A window disabled by a modal dialog ignores it.
      if (Window* w = detail::FromHandle(host->hwnd); w && !(w->style & WS_DISABLED))
        PostMessage(host->hwnd, WM_CLOSE, 0, 0);
      break;
    case SDL_WINDOWEVENT_MOVED: {
      if (host->xwindow) break;  // follows its native window (SdlEmbed.cpp)
      int width = 0, height = 0;
      SDL_GetWindowSize(host->window, &width, &height);
      HostMovedOrSized(*host, FromHost(e.data1), FromHost(e.data2), FromHost(width),
                       FromHost(height));
      break;
    }
    case SDL_WINDOWEVENT_SIZE_CHANGED: {
      if (host->xwindow) break;
      int x = 0, y = 0;
      SDL_GetWindowPosition(host->window, &x, &y);
      HostMovedOrSized(*host, FromHost(x), FromHost(y), FromHost(e.data1), FromHost(e.data2));
      break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
      // Repainted from the backing surface, which always holds the picture.
      if (host->shown) Upload(*host, ToDevice(host->area, scale_));
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      // The popup would float alone over the desktop; the focus goes with the form.
      if (host->decorated) {
        CloseProgramPopup(host->hwnd);
        ProgramLostFocus();
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focusCheckPending_ = false;
      if (!programFocused_) {
        // Back from another program: the window the user chose becomes active,
        // unless a modal dialog keeps it disabled.
        programFocused_ = true;
        Window* w = detail::FromHandle(host->hwnd);
        if (w && !GetActiveWindow() && !(w->style & WS_DISABLED) &&
            !(w->exStyle & WS_EX_NOACTIVATE))
          SetActiveWindow(host->hwnd);
        lastActive_ = GetActiveWindow();
      }
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      if (!focusCheckPending_) focusLostAt_ = Now();
      focusCheckPending_ = true;
      break;
    default:
      break;
  }
}

void SdlBackend::EnableTextInput(bool enabled) {
  if (enabled)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

// Stopping text input resets the desktop's input method, preedit and all.
void SdlBackend::CancelComposition() {
  if (!SDL_IsTextInputActive()) return;
  SDL_StopTextInput();
  SDL_StartTextInput();
}

// SDL wants the rectangle in the coordinates of the window that has the
// keyboard: the host window under it, or the one virtual-screen window.
void SdlBackend::SetTextInputRect(const RECT& screen) {
  SDL_Rect r{screen.left, screen.top, std::max<int>(screen.right - screen.left, 1),
             std::max<int>(screen.bottom - screen.top, 1)};
  if (mode_ == kHostWindows) {
    const HostWindow* under = nullptr;
    for (auto it = stacking_.rbegin(); it != stacking_.rend() && !under; ++it)
      if ((*it)->shown && screen.left >= (*it)->area.left && screen.left < (*it)->area.right &&
          screen.top >= (*it)->area.top && screen.top < (*it)->area.bottom)
        under = *it;
    if (!under) return;
    r.x -= under->area.left;
    r.y -= under->area.top;
  }
  SDL_SetTextInputRect(&r);
}

}  // namespace win
