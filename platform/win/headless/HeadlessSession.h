// One isolated window system for a test, a benchmark or a headless program run:
// a fresh System on the headless backend, made current, with a robot to script
// input and access to the composed screen.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/win/System.h"
#include "platform/win/headless/HeadlessBackend.h"
#include "platform/win/headless/Robot.h"

namespace win {

class HeadlessSession {
 public:
  explicit HeadlessSession(int width = 1024, int height = 768);
  ~HeadlessSession();
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // Dispatches until nothing is queued, due, paintable or scripted; plays the
  // robot's script on the way, moving the virtual clock. Timers due later do
  // not keep it running. A WM_QUIT ends it early (see QuitCode).
  void RunUntilIdle();
  // The exit code of the last WM_QUIT that RunUntilIdle took from the queue.
  std::optional<int> QuitCode() const { return quitCode_; }

  Robot& GetRobot() { return robot_; }
  // A pixel of the composed screen (0x00BBGGRR); CLR_INVALID outside it.
  COLORREF Pixel(int x, int y);
  // Composes the screen and writes it as PNG; false when the file cannot be written.
  bool SavePng(const std::string& path);
  DWORD Now() { return backend_->Now(); }
  System& GetSystem() { return *system_; }
  HeadlessBackend& GetBackend() { return *backend_; }

 private:
  HeadlessBackend* backend_;  // owned by the system
  std::unique_ptr<System> system_;
  Robot robot_;
  std::optional<int> quitCode_;
};

}  // namespace win
