/*
 * Turns the command line into options, starts a System on an SDL or headless backend, and writes a
 * screenshot when asked. Both later steps read the parsed options, and the screenshot needs the
 * System from StartSystem still alive, because the message queue belongs to it. Without SDL
 * support, a display or a working SDL start, the headless backend serves instead.
 */
#include "platform/win/Program.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/win/Scale.h"
#include "platform/win/gdi/Png.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/headless/HeadlessBackend.h"
#ifdef ZELVO_HAVE_SDL
#include "platform/win/sdl/SdlBackend.h"
#endif

namespace win {

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;

// A variable that is set but empty counts as no display.
bool HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

}  // namespace

ProgramOptions ParseProgramOptions(int argc, char** argv) {
  ProgramOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i] ? argv[i] : "";
    if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--virtual-screen") {
      // As the last argument, with no path after it, "--screenshot" fails this test and ends up in
      // `rest`.
      options.virtualScreen = true;
    } else if (arg == "--screenshot" && i + 1 < argc) {
      options.screenshot = argv[++i];
    } else if (arg.rfind("--screenshot=", 0) == 0) {
      // sizeof counts the terminating NUL, hence the - 1: 13 characters are cut, so
      // "--screenshot=a.png" gives "a.png".
      options.screenshot = arg.substr(sizeof("--screenshot=") - 1);
    } else {
      options.rest.push_back(arg);
    }
  }
  return options;
}

std::unique_ptr<System> StartSystem(const ProgramOptions& options) {
  // One scale for the whole session, read before any window exists.
  const double scale = ScaleFromEnvironment();
#ifdef ZELVO_HAVE_SDL
  if (!options.headless && HasDisplay()) {
    // A screenshot is a picture of the virtual screen, the same with or without a display.
    const SdlBackend::Mode mode = options.virtualScreen || !options.screenshot.empty()
                                      ? SdlBackend::kVirtualScreen
                                      : SdlBackend::kHostWindows;
    if (auto sdl = SdlBackend::Create(mode, kScreenWidth, kScreenHeight, scale)) {
      // Size and work area are read before std::move, which leaves `sdl` null.
      const int width = sdl->ScreenWidth();
      const int height = sdl->ScreenHeight();
      const RECT workArea = sdl->WorkArea();
      auto system = std::make_unique<System>(std::move(sdl), width, height, scale);
      system->SetWorkArea(workArea);
      return system;
    }
    // Said, because the program then goes on without a window.
    std::fprintf(stderr, "the display cannot be used (%s); going on headless\n",
                 SdlBackend::LastError().c_str());
  }
#else
  (void)HasDisplay;
#endif
  (void)options;
  return std::make_unique<System>(std::make_unique<HeadlessBackend>(), kScreenWidth, kScreenHeight,
                                  scale);
}

bool SaveScreenshotIfAsked(const ProgramOptions& options) {
  if (options.screenshot.empty()) return false;
  // Pending messages and paints run first, so the picture shows the settled windows; a WM_QUIT
  // ends this early and its exit code is dropped.
  detail::RunUntilIdle();
  if (!SavePng(detail::ComposedScreen(), options.screenshot))
    throw std::runtime_error("cannot write the screenshot " + options.screenshot);
  return true;
}

}  // namespace win
