#include "platform/win/headless/HeadlessSession.h"

#include "platform/win/Png.h"
#include "platform/win/QueueInternal.h"
#include "platform/win/Win.h"

namespace win {

namespace {

std::unique_ptr<System> MakeSystem(HeadlessBackend*& backend, int width, int height) {
  auto owned = std::make_unique<HeadlessBackend>();
  backend = owned.get();
  return std::make_unique<System>(std::move(owned), width, height);
}

}  // namespace

HeadlessSession::HeadlessSession(int width, int height)
    : backend_(nullptr), system_(MakeSystem(backend_, width, height)), robot_(*backend_) {}

// The System destroys what is left: the upper layers' attachments first (the
// component layer hangs its application object and unit clean-up there), then
// every window, timer and GDI object.
HeadlessSession::~HeadlessSession() = default;

void HeadlessSession::RunUntilIdle() {
  if (auto code = detail::RunUntilIdle()) quitCode_ = code;
}

COLORREF HeadlessSession::Pixel(int x, int y) {
  const Surface& screen = detail::ComposedScreen();
  return screen.Contains(x, y) ? screen.At(x, y) : CLR_INVALID;
}

bool HeadlessSession::SavePng(const std::string& path) {
  return win::SavePng(detail::ComposedScreen(), path);
}

}  // namespace win
