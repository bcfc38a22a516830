#include "platform/win/headless/HeadlessSession.h"

#include <cstdio>

#include "platform/win/gdi/GdiInternal.h"
#include "platform/win/gdi/Png.h"
#include "platform/win/window/WindowInternal.h"
#include "platform/win/input/QueueInternal.h"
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

namespace {

void ReportToStderr(const LeakReport& report) {
  if (report.gdiObjects || report.deviceContexts)
    std::fprintf(stderr,
                 "HeadlessSession: %zu GDI objects and %zu device contexts were not freed\n",
                 report.gdiObjects, report.deviceContexts);
  for (const std::string& object : report.objects)
    std::fprintf(stderr, "HeadlessSession: %s was still alive and not the session's to free\n",
                 object.c_str());
}

HeadlessSession::LeakHandler g_leakHandler = &ReportToStderr;

}  // namespace

void HeadlessSession::SetLeakHandler(LeakHandler handler) {
  g_leakHandler = handler ? handler : &ReportToStderr;
}

// What is left goes: the upper layers' attachments first (the component layer hangs its
// application object and forms there), then every window. Whatever GDI object or device
// context is still alive then was leaked; the System frees it with the rest.
HeadlessSession::~HeadlessSession() {
  system_->ReleaseAttachments();
  detail::DestroyAllWindows();
  const detail::GdiCensus census = detail::CountLiveGdi();
  LeakReport report{census.objects, census.dcs, system_->TakeLeftovers()};
  if (!report.Empty()) g_leakHandler(report);
}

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
