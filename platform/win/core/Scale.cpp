#include "platform/win/Scale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#ifdef ZELVO_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace win {

namespace {

constexpr double kMinScale = 1;
constexpr double kMaxScale = 4;

#ifdef ZELVO_HAVE_X11
// The resource string the desktop sets on the root window (the one xrdb loads).
std::string XResources() {
  const char* name = std::getenv("DISPLAY");
  if (!name || !*name) return {};
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return {};
  std::string all;
  if (const char* resources = XResourceManagerString(dpy)) all = resources;
  XCloseDisplay(dpy);
  return all;
}
#endif

// Numbers as written, whatever locale the program has set (a decimal comma would
// otherwise make "1.5" unreadable).
const char* ReadNumber(const char* first, const char* last, double* v) {
  while (first < last && (*first == ' ' || *first == '\t')) ++first;
  const auto [end, ec] = std::from_chars(first, last, *v);
  return ec == std::errc() ? end : nullptr;
}

}  // namespace

double ParseScale(const char* text) {
  if (!text || !*text) return 0;
  const char* last = text + std::strlen(text);
  double v = 0;
  const char* end = ReadNumber(text, last, &v);
  if (!end) return 0;
  if (end < last && *end == '%') v /= 100, ++end;
  if (end != last || !(v > 0)) return 0;
  return std::clamp(v, kMinScale, kMaxScale);
}

double ScaleFromXResources(const std::string& resources) {
  // The last Xft.dpi line counts, as in the resource database.
  double dpi = 0;
  std::size_t at = 0;
  while (at < resources.size()) {
    std::size_t end = resources.find('\n', at);
    if (end == std::string::npos) end = resources.size();
    const std::string line = resources.substr(at, end - at);
    at = end + 1;
    constexpr std::string_view kKey = "Xft.dpi:";
    double v = 0;
    if (line.rfind(kKey, 0) == 0 &&
        ReadNumber(line.data() + kKey.size(), line.data() + line.size(), &v))
      dpi = v;
  }
  if (!(dpi > 0)) return 0;
  return std::clamp(std::round(dpi / 96 * 4) / 4, kMinScale, kMaxScale);
}

double ScaleFromEnvironment() {
  if (const double s = ParseScale(std::getenv("ZELVO_SCALE"))) return s;
#ifdef ZELVO_HAVE_X11
  if (const double s = ScaleFromXResources(XResources())) return s;
#endif
  return 1;
}

}  // namespace win
