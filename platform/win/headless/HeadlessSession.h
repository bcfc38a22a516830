// One isolated window system for a test, a benchmark or a headless program run:
// a fresh System on the headless backend, made current, with a robot to script
// input and access to the composed screen.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/System.h"
#include "platform/win/headless/HeadlessBackend.h"
#include "platform/win/headless/Robot.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// What a session found left over when it ended, once it had destroyed every window
// and the upper layers' state: GDI objects and device contexts nobody freed, and the
// objects the upper layers found alive but did not own, by class and name ("TForm Form1":
// a form made without an owner and never freed; the program frees it, the session does not).
struct LeakReport {
  std::size_t gdiObjects = 0;
  std::size_t deviceContexts = 0;
  std::vector<std::string> objects;
  bool Empty() const { return gdiObjects == 0 && deviceContexts == 0 && objects.empty(); }
};

class HeadlessSession {
 public:
  // Called with what a session leaked (only when it leaked). The default writes a line to
  // stderr (with ZELVO_LEAK_DETAIL set in the environment, one more per leaked object); a
  // test suite may turn it into a failure of the test that leaked.
  using LeakHandler = void (*)(const LeakReport& report);
  static void SetLeakHandler(LeakHandler handler);

  // A `width` × `height` logical screen; at a `scale` other than 1 its surfaces and the
  // composed screen hold scale × as many device pixels (see Scale.h). A session takes no
  // scale from the environment, so that a test sees the same pixels on every machine.
  explicit HeadlessSession(int width = 1024, int height = 768, double scale = 1);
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
  // A pixel of the composed screen (0x00BBGGRR) at a logical point: the first device
  // pixel of it; CLR_INVALID outside the screen.
  COLORREF Pixel(int x, int y);
  // A device pixel of the composed screen; CLR_INVALID outside it.
  COLORREF DevicePixel(int x, int y);
  double Scale() const { return system_->Scale(); }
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

#pragma GCC visibility pop
