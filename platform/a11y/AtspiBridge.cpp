// Joining and leaving the bus, and the bridge's place in the message loop: what the bus
// brought and the calls deferred from its callbacks (actions, selection, text, focus)
// run when the loop is idle, the way a click would arrive, and the loop then sleeps on
// GLib's descriptors until the bus has something again. The wrappers and the ATK
// interfaces are in the files beside this one (Wrapper.h).
#include "platform/a11y/AtspiBridge.h"

#include <vector>

#include "platform/a11y/Wrapper.h"
#include "platform/win/Backend.h"
#include "platform/win/ExternalSource.h"
#include "platform/win/KeyListener.h"
#include "platform/win/System.h"

namespace atspi {

using namespace detail;

namespace {

// What GLib's context would wait on next, handed to the window system's loop: its
// descriptors (the bus connection's among them) and its next timeout. The context's
// cycle is completed with nothing ready, so the next pump starts afresh; a source that
// became ready meanwhile is dispatched at once.
win::DWORD WaitOn(std::vector<win::ExternalFd>& fds) {
  GMainContext* context = g_main_context_default();
  if (!g_main_context_acquire(context)) return win::Backend::kFdPollMs;
  gint priority = 0;
  bool ready = g_main_context_prepare(context, &priority);
  gint timeout = -1;
  std::vector<GPollFD> polled(8);
  gint n = g_main_context_query(context, priority, &timeout, polled.data(),
                                static_cast<gint>(polled.size()));
  if (n > static_cast<gint>(polled.size())) {
    polled.resize(static_cast<size_t>(n));
    n = g_main_context_query(context, priority, &timeout, polled.data(), n);
  }
  polled.resize(static_cast<size_t>(n));
  for (GPollFD& p : polled) {
    p.revents = 0;
    // GLib's condition bits are poll(2)'s.
    fds.push_back(win::ExternalFd{p.fd, static_cast<short>(p.events)});
  }
  if (g_main_context_check(context, priority, polled.data(), n) || ready) {
    g_main_context_dispatch(context);
    ready = true;
  }
  g_main_context_release(context);
  if (ready) {
    fds.clear();
    return 0;
  }
  return timeout < 0 ? win::kExternalNoLimit : static_cast<win::DWORD>(timeout);
}

// Runs what the bus brought and the calls deferred to the loop; then the loop sleeps
// until the bus has something again.
win::DWORD Pump(std::vector<win::ExternalFd>& fds) {
  bool worked = false;
  for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) worked = true;
  auto& pending = State().pending;
  while (!pending.empty()) {
    auto work = std::move(pending.front());
    pending.pop_front();
    work();
    worked = true;
  }
  return worked ? 0 : WaitOn(fds);
}

}  // namespace

bool StartBridge(const std::string& programName) {
  BridgeState& state = State();
  if (state.running) return true;
  win::System* system = win::System::Current();
  if (!system) return false;
  state.programName = programName;
  if (!programName.empty()) g_set_prgname(programName.c_str());
  InstallUtil();
  vcl::SetAccessibleSink(&EventSink());
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
    vcl::SetAccessibleSink(nullptr);
    return false;
  }
  win::SetExternalSource(Pump);
  state.running = true;
  return true;
}

void StopBridge() {
  BridgeState& state = State();
  if (!state.running) return;
  win::SetExternalSource(nullptr);
  atk_bridge_adaptor_cleanup();
  state.keyListeners.clear();
  win::SetKeyListener(nullptr);
  vcl::SetAccessibleSink(nullptr);
  for (auto& [object, atk] : state.wrappers) {
    reinterpret_cast<ZelvoAtk*>(atk)->object = nullptr;
    g_object_unref(atk);
  }
  state.wrappers.clear();
  state.pending.clear();
  state.running = false;
}

bool BridgeRunning() { return State().running; }

}  // namespace atspi
