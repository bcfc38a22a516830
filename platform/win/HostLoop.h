// Running the window system from another program's event loop (a Qt or GTK application
// that shows forms of ours inside its own windows, see HostWindow.h).
//
// Our own programs call Application->Run, which waits inside the window system. A host
// program keeps its loop and does two things instead:
//
//   - watches HostLoopDescriptor() for reading (a QSocketNotifier, a GSource's poll
//     record, an fd in its own poll set);
//   - calls ProcessPending() when the descriptor is readable and when the time it
//     returned last has passed (a single-shot QTimer, the GSource's timeout).
//
//   int fd = win::HostLoopDescriptor();
//   auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read);
//   QTimer timer;  timer.setSingleShot(true);
//   auto pump = [&] {
//     win::PendingResult r = win::ProcessPending();
//     if (r.quit) QApplication::quit();
//     if (r.nextCallMs >= 0) timer.start(r.nextCallMs); else timer.stop();
//   };
//   QObject::connect(notifier, &QSocketNotifier::activated, pump);
//   QObject::connect(&timer, &QTimer::timeout, pump);
//   pump();
//
// Rules: everything runs on the one GUI thread that made the system, the host's loop
// included. The host never reads from the descriptor itself and never blocks on the
// display connection behind it. Work the program queues from the host's own handlers
// (a posted message, a window invalidated, a timer set) makes the descriptor readable,
// so no call is missed. Loops inside the control that wait for the user (the drop
// button's tracking, a modal dialog) wait inside the window system until they end; the
// host's loop does not run meanwhile.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <optional>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// Readable while the window system has something to do: input from the display, or work
// queued outside a call of ProcessPending. The same descriptor for the life of the
// current system (it is closed with it); -1 when there is no current system. Level
// triggered: it stays readable until ProcessPending has taken what made it so.
int HostLoopDescriptor();

struct PendingResult {
  // Milliseconds until ProcessPending wants to be called again even if the descriptor
  // stays quiet (the next timer); 0: at once (it stopped with work left, so that the
  // host's loop gets a turn); -1: only when the descriptor becomes readable.
  int nextCallMs = -1;
  // PostQuitMessage was called (the main form closed, Application->Terminate): the code
  // our own loop would end with. The host decides whether it ends too.
  std::optional<int> quit;
};

// Handles what is pending without waiting: the display's input, posted messages, due
// timers and painting, then shows the windows as they are now.
PendingResult ProcessPending();

}  // namespace win

#pragma GCC visibility pop
