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
// Compiled only when SDL2 is found (ZELVO_HAVE_SDL).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace win {

class SdlBackend : public Backend {
 public:
  enum Mode { kHostWindows, kVirtualScreen };

  // nullptr when SDL cannot start (no display, no video driver). `width` and
  // `height` size the virtual screen's window; host windows take the display's.
  static std::unique_ptr<SdlBackend> Create(Mode mode, int width, int height);
  // Why Create returned nullptr, in SDL's words.
  static std::string LastError();
  ~SdlBackend() override;

  Mode GetMode() const { return mode_; }
  // The screen the window system should have: the display's bounds and usable
  // area (without panels) in host-window mode, the window's size otherwise.
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  RECT WorkArea() const { return workArea_; }

  DWORD Now() override;
  void WaitForWork(std::optional<DWORD> wakeAt, bool nested) override;
  void Poll() override;
  void Present(const Surface& screen, const RECT& dirty) override;
  bool SetClipboardText(const std::string& text) override;
  std::optional<std::string> GetClipboardText() override;
  bool SetPrimarySelectionText(const std::string& text) override;
  std::optional<std::string> GetPrimarySelectionText() override;

 private:
  struct HostWindow;

  SdlBackend();
  void Handle(SDL_Event& event);
  void HandleKey(SDL_Event& event);
  void HandleWindowEvent(SDL_Event& event);
  static int WatchX11(void* self, SDL_Event* event);
  // The pointer event's position in screen coordinates; false when the event
  // belongs to no window of ours.
  bool ScreenPoint(unsigned windowId, int x, int y, POINT* out);
  void Redraw();
  void UpdateTitle();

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

  Mode mode_ = kHostWindows;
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

  unsigned start_ = 0;
  bool handling_ = false;  // input handlers may peek the queue; events stay in order
};

}  // namespace win
