// Events from outside the window system (the accessibility bus) that are handled on the
// GUI thread: a message loop with nothing to do calls the current system's source before
// it waits. The source handles what has arrived without blocking and returns how long the
// wait may last at most, in milliseconds (0: it did something, look at the queue again).
#pragma once

#include <functional>

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

using ExternalSource = std::function<DWORD()>;

// On the current system; an empty function removes it.
void SetExternalSource(ExternalSource source);

namespace detail {
// Runs the source, if any: the time the loop must wake at the latest, or 0 for none.
bool RunExternalSource(DWORD* maxWait);
}  // namespace detail

}  // namespace win

#pragma GCC visibility pop
