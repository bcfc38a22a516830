// The interactive backend, through SDL2: the real clock, mouse, keyboard, text
// input and clipboard, and one of two ways of showing the windows:
//
// - host windows (the default): every visible top-level window of the window
//   system is a host window of its own, at its screen position in the desktop's
//   coordinates. Captioned windows are decorated by the host (the host window is
//   the client area, the host draws title and frame); the others (popups, hints)
//   are undecorated and stay out of the task bar. The screen is the display's.
// - virtual screen: one host window shows the whole virtual screen, which takes
//   that window's size.
//
// At a scale other than 1 the host sees device pixels: host windows, the virtual
// screen's window and pointer positions are scale × the window system's logical
// pixels, and the pictures shown are the device-pixel surfaces.
//
// Compiled only when SDL2 is found (ZELVO_HAVE_SDL).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/Scale.h"
#include "platform/win/input/Input.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

class SdlBackend : public Backend {
 public:
  enum Mode { kHostWindows, kVirtualScreen };

  // nullptr when SDL cannot start (no display, no video driver). `width` and
  // `height` size the virtual screen's window (logical pixels); host windows take
  // the display's. `scale`: the session's device pixels per logical pixel.
  static std::unique_ptr<SdlBackend> Create(Mode mode, int width, int height, double scale = 1);
  // Why Create returned nullptr, in SDL's words.
  static std::string LastError();
  ~SdlBackend() override;

  Mode GetMode() const { return mode_; }

  // The desktop's input method: on for windows that take one, its candidate
  // window at the caret (SdlHostWindows.cpp).
  void EnableTextInput(bool enabled) override;
  void SetTextInputRect(const RECT& screen) override;
  void CancelComposition() override;
  // The screen the window system should have: the display's bounds and usable
  // area (without panels) in host-window mode, the window's size otherwise.
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  RECT WorkArea() const { return workArea_; }

  DWORD Now() override;
  void WaitForWork(std::optional<DWORD> wakeAt, bool nested) override;
  // On X the display's connection is waited on beside the descriptors, so either wakes
  // the loop at once.
  void WaitForWorkOrFds(std::optional<DWORD> wakeAt, bool nested,
                        const std::vector<ExternalFd>& fds) override;
  void Poll() override;
  bool FramesCaptionedWindows() override { return mode_ == kHostWindows; }
  void Present(const Surface& screen, const RECT& dirty) override;
  bool SetClipboardText(const std::string& text) override;
  std::optional<std::string> GetClipboardText() override;
  bool SetPrimarySelectionText(const std::string& text) override;
  std::optional<std::string> GetPrimarySelectionText() override;

  // Embedding in another program's windows and its loop (SdlEmbed.cpp).
  int InputDescriptor() override;
  bool FinishHostTurn(std::optional<DWORD>* wakeAt) override;
  std::optional<RECT> AttachNativeWindow(HWND host, std::uintptr_t native) override;
  void DetachNativeWindow(HWND host) override;

 private:
  struct HostWindow;
  // A native window of another program that windows of ours are shown inside.
  struct NativeHost {
    HWND host = nullptr;                  // the window system's stand-in
    std::uintptr_t native = 0;            // the host program's X window
    std::vector<std::uintptr_t> watched;  // it and its ancestors below the root
    std::vector<unsigned long> ours;      // our X windows inside it
    RECT screen{};                        // X pixels, which are device pixels
    bool dead = false;  // destroyed by its program: every request on it would fail
  };

  SdlBackend();
  void Handle(SDL_Event& event);
  void HandleKey(SDL_Event& event);
  void HandleTextEditing(const char* text, int start);
  void HandleWindowEvent(SDL_Event& event);
  static int WatchX11(void* self, SDL_Event* event);
  void HandleLostPress();
  // A button of ours pressed or released at a screen point, told to the window system.
  void ButtonAt(MouseButton button, bool down, POINT at);
  // The pointer event's position in screen coordinates; false when the event
  // belongs to no window of ours.
  bool ScreenPoint(unsigned windowId, int x, int y, POINT* out);
  void Redraw();
  void UpdateTitle();
  // The time the next wait must end at the latest, host windows brought up to date.
  std::optional<DWORD> PrepareWait(std::optional<DWORD> wakeAt);
  // The X display connection's descriptor, or -1 where SDL shows no X display.
  int DisplayFd();

  // Host-window mode (SdlHostWindows.cpp).
  void SyncHostWindows();
  HostWindow* HostOf(unsigned windowId);
  HostWindow* HostOf(HWND hwnd);
  void Upload(HostWindow& host, const RECT& screenArea);
  void HostMovedOrSized(HostWindow& host, int x, int y, int width, int height);
  void CheckHostFocus();
  void UpdatePointerGrab();
  SDL_Window* GrabWanted();  // the active popup's host window, null when none
  void SetFrameHints(HostWindow& host);
  void CloseProgramPopup(HWND form);
  bool InsideHostWindow(POINT screen) const;
  POINT HostToScreen(const HostWindow& host, int x, int y) const;
  void ProgramLostFocus();
  void PressedElsewhere();

  // Embedding (SdlEmbed.cpp): a top-level window owned by a host window is shown in an
  // X window of ours made inside the native one.
  NativeHost* NativeOf(HWND hwnd);
  NativeHost* NativeContaining(unsigned long xwindow);
  SDL_Window* CreateEmbedded(NativeHost& native, const RECT& area, unsigned long* xwindow);
  void PlaceEmbedded(unsigned long xwindow, const RECT& area);
  void ShowEmbedded(unsigned long xwindow, bool show);
  void FocusEmbedded(unsigned long xwindow);
  void ReturnFocusToNative();
  void DestroyEmbedded(SDL_Window* window, unsigned long xwindow);
  void DestroyHostWindow(HostWindow& host);
  void HandleNativeEvent(const void* xevent);  // an XEvent of a window SDL does not know
  void TrackNative(NativeHost& native);
  void DestroyEmbedding();
  SDL_Window* Anchor();
  // SDL turns SIGINT and SIGTERM into a quit event, which only a loop of ours would see:
  // a host program that runs the loop gets the handlers that were there before SDL's.
  static void NoteSignals(bool afterInit);
  static void ReleaseSignalsToHost();
  // Host coordinates (device pixels) from the window system's logical ones and back.
  int ToHost(int logical) const { return ToDevice(logical, scale_); }
  int FromHost(int device) const { return ToLogical(device, scale_); }
  RECT LogicalRect(const RECT& host) const {
    return RECT{FromHost(host.left), FromHost(host.top), FromHost(host.right),
                FromHost(host.bottom)};
  }

  Mode mode_ = kHostWindows;
  double scale_ = 1;
  int screenWidth_ = 0;
  int screenHeight_ = 0;
  RECT workArea_{};

  // Virtual-screen mode.
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  std::string title_;  // what the real window is named now

  // Host-window mode.
  std::vector<std::unique_ptr<HostWindow>> hosts_;
  std::vector<HostWindow*> stacking_;  // shown host windows, bottom first, as last stacked
  RECT pendingDirty_{};                // screen area drawn since the host windows were updated
  bool focusCheckPending_ = false;     // a host window lost the focus: did the program?
  DWORD focusLostAt_ = 0;
  static constexpr DWORD kFocusSettleMs = 150;
  static constexpr DWORD kGrabRetryMs = 20;
  HWND lastActive_ = nullptr;      // the window system's active window at the last sync
  bool programFocused_ = false;    // one of our host windows has the host's focus
  SDL_Window* grabbed_ = nullptr;  // the popup host window pointer and keyboard are grabbed for
  bool regrab_ = false;            // SDL may have let go of that grab
  bool outsidePress_ = false;      // the grab brought a press from outside our windows
  bool swallowPress_ = false;      // SDL's button event of that press is still to come
  DWORD swallowSince_ = 0;
  static constexpr DWORD kSwallowMs = 250;
  unsigned swallowedRelease_ = 0;  // buttons whose press was swallowed, by MouseButton bit
  // A press SDL is about to drop: it still holds the button down from a press whose
  // release went to another window (the popup that had the grab closed before it).
  struct LostPress {
    bool pending = false;
    unsigned long serial = 0;  // the X event's, to know it when it is handled
    unsigned long time = 0;
    unsigned char button = 0;  // SDL's number
    POINT at{};                // screen coordinates
  } lostPress_;

  std::vector<std::unique_ptr<NativeHost>> natives_;
  SDL_Window* anchor_ = nullptr;    // a hidden window, for the display before any other
  unsigned long pendingFocus_ = 0;  // an embedded window to focus once it can be
  int displayFd_ = -1;
  unsigned pendingKeycode_ = 0;  // the X keycode of the key SDL tells of next

  unsigned start_ = 0;
  bool handling_ = false;  // input handlers may peek the queue; events stay in order
};

}  // namespace win

#pragma GCC visibility pop
