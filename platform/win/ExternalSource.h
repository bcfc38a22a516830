// Events from outside the window system (the accessibility bus) that are handled on the
// GUI thread: a message loop with nothing to do calls the current system's source before
// it waits. The source handles what has arrived without blocking, names the file
// descriptors whose readiness must end the wait, and returns how long the wait may last
// at most, in milliseconds (0: it did something, look at the queue again;
// kExternalNoLimit: only its descriptors, input or a timer end the wait). So a request
// on the bus is answered the moment it arrives, and an idle bus costs no wake-ups.
//
// Each turn of a host program's loop (HostLoop.h) calls it too, and the time it returns
// bounds when the host must call again. This brings other event sources into our loop;
// the other way round, running the window system from another program's loop, is
// HostLoop.h.
#pragma once

#include <functional>
#include <vector>

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// A descriptor to wait on, with the poll(2) events that end the wait (POLLIN …).
struct ExternalFd {
  int fd = -1;
  short events = 0;
};

constexpr DWORD kExternalNoLimit = 0xFFFFFFFFu;

using ExternalSource = std::function<DWORD(std::vector<ExternalFd>& fds)>;

// On the current system; an empty function removes it.
void SetExternalSource(ExternalSource source);

namespace detail {
// Runs the source, if any: the longest wait it allows and the descriptors it waits on.
bool RunExternalSource(DWORD* maxWait, std::vector<ExternalFd>* fds);
}  // namespace detail

}  // namespace win

#pragma GCC visibility pop
