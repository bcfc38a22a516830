// The one object that holds all state of a window system: windows, queue, clock,
// screen and GDI objects. A backend (headless or SDL) creates it and destroys it;
// every test starts from a fresh one. The Win32-style free functions act on the
// current System.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/WinTypes.h"

namespace win {

class Backend;
struct WindowManager;  // kernel/Kernel.h
struct GdiState;       // GdiInternal.h
struct QueueState;     // QueueInternal.h

// Per-system state of upper layers (the component layer's application and screen
// objects, unit start-ups). The window system never includes those layers; they
// hang their state here and it is destroyed, newest first, before any window.
class Attachment {
 public:
  virtual ~Attachment() = default;
};

class System {
 public:
  // `scale`: device pixels per logical pixel of every surface, fixed for the session.
  explicit System(std::unique_ptr<Backend> backend, int screenWidth = 1024, int screenHeight = 768,
                  double scale = 1);
  ~System();
  System(const System&) = delete;
  System& operator=(const System&) = delete;

  // The current system, or nullptr when none exists.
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
  System* previous_ = nullptr;
  std::uint64_t id_ = 0;
};

}  // namespace win
