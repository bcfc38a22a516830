// ATK objects over vcl::TAccessible, and the AtkUtil that hands their root to the AT-SPI
// bridge. One wrapper per accessible object, made when the bus first asks for it and
// dropped (marked defunct) when the object goes. Calls that change the program (actions,
// selection, text) are queued and run from the message loop after the bus's callbacks
// return, the way a click would arrive.
#include "platform/a11y/AtspiBridge.h"

#include "platform/a11y/Wrapper.h"
#include "platform/win/ExternalSource.h"
#include "platform/win/System.h"

namespace atspi {

using namespace detail;

namespace {

// How long the loop may sleep while the bus is idle: requests from a reader wait at
// most this long.
constexpr win::DWORD kBusPollMs = 10;

win::DWORD Pump() {
  bool worked = false;
  for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) worked = true;
  auto& pending = State().pending;
  while (!pending.empty()) {
    auto work = std::move(pending.front());
    pending.pop_front();
    work();
    worked = true;
  }
  return worked ? 0 : kBusPollMs;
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
