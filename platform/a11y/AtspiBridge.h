// The program on the desktop's accessibility bus: the accessible objects of the
// component layer (vcl::TAccessible) are wrapped as ATK objects and handed to the
// AT-SPI bridge, which speaks to screen readers over D-Bus. The bridge's GLib main
// context is run from the window system's message loop, never blocking it; actions
// that readers ask for run there too, outside the bus's callbacks.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <string>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace atspi {

// Joins the bus. `programName` names the application when it has no title. Returns
// false (and leaves everything as it was) when no bus answers or the bridge fails; a
// second call returns true at once.
bool StartBridge(const std::string& programName);
// Leaves the bus and removes the sink; the window system's loop no longer runs it.
void StopBridge();
bool BridgeRunning();

}  // namespace atspi

#pragma GCC visibility pop
