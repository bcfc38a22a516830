// Tries to grab the pointer and the keyboard the way another program would (an
// active grab on the root window) and says whether the server allowed it, then lets
// go at once. A program holding a grab makes both fail with AlreadyGrabbed.
//
//   zelvo-grab-probe      prints "pointer=RESULT keyboard=RESULT"
#include <X11/Xlib.h>

#include <cstdio>

namespace {

const char* Name(int status) {
  switch (status) {
    case GrabSuccess:
      return "GrabSuccess";
    case AlreadyGrabbed:
      return "AlreadyGrabbed";
    case GrabInvalidTime:
      return "GrabInvalidTime";
    case GrabNotViewable:
      return "GrabNotViewable";
    case GrabFrozen:
      return "GrabFrozen";
    default:
      return "Unknown";
  }
}

}  // namespace

int main() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "zelvo-grab-probe: cannot open the display\n");
    return 1;
  }
  const Window root = DefaultRootWindow(display);
  const int pointer = XGrabPointer(display, root, False, ButtonPressMask, GrabModeAsync,
                                   GrabModeAsync, None, None, CurrentTime);
  if (pointer == GrabSuccess) XUngrabPointer(display, CurrentTime);
  const int keyboard =
      XGrabKeyboard(display, root, False, GrabModeAsync, GrabModeAsync, CurrentTime);
  if (keyboard == GrabSuccess) XUngrabKeyboard(display, CurrentTime);
  XSync(display, False);
  std::printf("pointer=%s keyboard=%s\n", Name(pointer), Name(keyboard));
  XCloseDisplay(display);
  return 0;
}
