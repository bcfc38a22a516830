#include "platform/win/Scale.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#ifdef ZELVO_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace win {

namespace {

constexpr double kMinScale = 1;
constexpr double kMaxScale = 4;

#ifdef ZELVO_HAVE_X11
// Xft.dpi from the resource string the desktop sets on the root window (the one
// xrdb loads), read the way the desktop's toolkits read it; 0 when absent.
double XftDpi() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return 0;
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return 0;
  double dpi = 0;
  if (const char* resources = XResourceManagerString(dpy)) {
    const std::string all = resources;
    std::size_t at = 0;
    while (at < all.size()) {
      std::size_t end = all.find('\n', at);
      if (end == std::string::npos) end = all.size();
      const std::string line = all.substr(at, end - at);
      at = end + 1;
      constexpr const char* kKey = "Xft.dpi:";
      if (line.rfind(kKey, 0) != 0) continue;
      dpi = std::atof(line.c_str() + std::strlen(kKey));
    }
  }
  XCloseDisplay(dpy);
  return dpi;
}
#endif

}  // namespace

double ParseScale(const char* text) {
  if (!text || !*text) return 0;
  char* end = nullptr;
  double v = std::strtod(text, &end);
  if (end == text) return 0;
  if (*end == '%') v /= 100, ++end;
  if (*end != '\0' || !(v > 0)) return 0;
  return std::clamp(v, kMinScale, kMaxScale);
}

double ScaleFromEnvironment() {
  if (const double s = ParseScale(std::getenv("ZELVO_SCALE"))) return s;
#ifdef ZELVO_HAVE_X11
  if (const double dpi = XftDpi(); dpi > 0)
    return std::clamp(std::round(dpi / 96 * 4) / 4, kMinScale, kMaxScale);
#endif
  return 1;
}

}  // namespace win
