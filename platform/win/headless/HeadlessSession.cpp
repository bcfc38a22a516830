#include "platform/win/headless/HeadlessSession.h"

#include <cstdio>

#include "platform/win/Win.h"
#include "platform/win/gdi/GdiInternal.h"
#include "platform/win/gdi/Png.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

namespace {

std::unique_ptr<System> MakeSystem(HeadlessBackend*& backend, int width, int height, double scale) {
  auto owned = std::make_unique<HeadlessBackend>();
  backend = owned.get();
  return std::make_unique<System>(std::move(owned), width, height, scale);
}

}  // namespace

HeadlessSession::HeadlessSession(int width, int height, double scale)
    : backend_(nullptr), system_(MakeSystem(backend_, width, height, scale)), robot_(*backend_) {}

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
  if (x < 0 || y < 0 || x >= system_->ScreenWidth() || y >= system_->ScreenHeight())
    return CLR_INVALID;
  const double s = Scale();
  if (s == 1) return DevicePixel(x, y);
  // A surface lands at its window's device origin and maps its own logical pixels from
  // there, so at a fractional scale a point is looked up through the window showing it.
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    RECT r{};
    if (!IsWindowVisible(w) || !GetWindowRect(w, &r) || x < r.left || y < r.top ||
        x >= r.right || y >= r.bottom)
      continue;
    return DevicePixel(ToDevice(r.left, s) + ToDevice(x - r.left, s),
                       ToDevice(r.top, s) + ToDevice(y - r.top, s));
  }
  return DevicePixel(ToDevice(x, s), ToDevice(y, s));
}

COLORREF HeadlessSession::DevicePixel(int x, int y) {
  const Surface& screen = detail::ComposedScreen();
  return screen.Contains(x, y) ? screen.At(x, y) : CLR_INVALID;
}

bool HeadlessSession::SavePng(const std::string& path) {
  return win::SavePng(detail::ComposedScreen(), path);
}

}  // namespace win
