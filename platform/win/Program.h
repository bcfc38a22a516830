// Program start: command-line options and the choice of backend.
//
//   int main(int argc, char** argv) {
//     win::ProgramOptions options = win::ParseProgramOptions(argc, argv);
//     auto system = win::StartSystem(options);
//     ... create the main window ...
//     if (win::SaveScreenshotIfAsked(options)) return 0;
//     ... run the message loop ...
//   }
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/win/System.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

struct ProgramOptions {
  bool headless = false;          // --headless: never open a real window
  bool virtualScreen = false;     // --virtual-screen: the whole virtual screen in one window
  std::string screenshot;         // --screenshot FILE: save the screen as PNG and exit
  std::vector<std::string> rest;  // everything else, in order (argv[0] excluded)
};

ProgramOptions ParseProgramOptions(int argc, char** argv);

// The SDL backend when a display exists (DISPLAY or WAYLAND_DISPLAY set and SDL
// starts) and --headless was not given; the headless backend otherwise. The SDL
// backend shows every top-level window as a desktop window of its own, on the
// display's screen; with --virtual-screen or --screenshot it shows the 1024 x 768
// virtual screen in one window instead.
std::unique_ptr<System> StartSystem(const ProgramOptions& options);

// With --screenshot: dispatches until idle, saves the composed screen and
// returns true, meaning the program should exit now (throws std::runtime_error
// when the file cannot be written). Without it: returns false at once.
bool SaveScreenshotIfAsked(const ProgramOptions& options);

}  // namespace win

#pragma GCC visibility pop
