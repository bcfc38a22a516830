// The one object that holds all state of a window system: windows, queue, clock,
// screen and GDI objects. A backend (headless or SDL) creates it and destroys it;
// every test starts from a fresh one. The Win32-style free functions act on the
// current System.
#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

class Backend;
// The system's own parts, defined by the private headers: not exported, nor is their Impl.
#pragma GCC visibility push(hidden)
struct WindowManager;  // kernel/Kernel.h
struct GdiState;       // GdiInternal.h
struct QueueState;     // QueueInternal.h
#pragma GCC visibility pop

// Per-system state of upper layers (the component layer's application and screen
// objects, unit start-ups). The window system never includes those layers; they
// hang their state here and it is destroyed, newest first, before any window.
class Attachment {
 public:
  virtual ~Attachment() = default;
};

// A window system belongs to the thread that made it: its windows, queue and the
// component objects on top are used without locks. A call from another thread raises
// this instead of running; such a thread hands its work to the GUI thread.
class WrongThreadError : public std::logic_error {
 public:
  WrongThreadError();
};

class System {
 public:
  // `scale`: device pixels per logical pixel of every surface, fixed for the session.
  explicit System(std::unique_ptr<Backend> backend, int screenWidth = 1024, int screenHeight = 768,
                  double scale = 1);
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  // The current system, or nullptr when none exists. WrongThreadError on a thread other
  // than the one that made it.
  static System* Current();
  // A number no other system of this process has (handles of upper layers remember the
  // system they were made in).
  std::uint64_t Id() const { return id_; }

  Backend& GetBackend() { return *backend_; }
  int ScreenWidth() const { return screenWidth_; }
  int ScreenHeight() const { return screenHeight_; }
  // Device pixels per logical pixel (see Scale.h); the screen sizes above are logical.
  double Scale() const { return scale_; }
  // The SDL backend gives the screen its window's size.
  void ResizeScreen(int width, int height);
  // The part of the screen not taken by the desktop's panels (SM_CXFULLSCREEN,
  // SM_CYFULLSCREEN); the whole screen unless a backend says otherwise.
  RECT WorkArea() const;
  void SetWorkArea(const RECT& area);

  WindowManager& Windows() { return *windows_; }
  GdiState& Gdi() { return *gdi_; }
  QueueState& Queue() { return *queue_; }

  Attachment* GetAttachment(std::string_view key) const;
  void SetAttachment(const std::string& key, std::unique_ptr<Attachment> value);
  // Destroys the attachments now (newest first); the destructor does it otherwise.
  void ReleaseAttachments();
  // What an upper layer found still alive when it was released, and did not free because
  // it is not its own (a form made without an owner: "TForm Form1"). The headless
  // session's leak check takes them; what nobody took is written to stderr at the end.
  void ReportLeftover(std::string description) { leftovers_.push_back(std::move(description)); }
  std::vector<std::string> TakeLeftovers() { return std::exchange(leftovers_, {}); }

 private:
  // The process's current system: this one from construction on, the one before it
  // again once this is destroyed.
  void MakeCurrent();
  void RestorePrevious();

  std::unique_ptr<Backend> backend_;
  int screenWidth_;
  int screenHeight_;
  double scale_ = 1;
  RECT workArea_{};  // empty: the whole screen
  std::unique_ptr<GdiState> gdi_;
  std::unique_ptr<WindowManager> windows_;
  std::unique_ptr<QueueState> queue_;
  std::vector<std::pair<std::string, std::unique_ptr<Attachment>>> attachments_;
  std::vector<std::string> leftovers_;
  System* previous_ = nullptr;
  std::uint64_t id_ = 0;
};

}  // namespace win

#pragma GCC visibility pop
