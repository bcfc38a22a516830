#include "platform/vcl/Units.h"
#include "platform/win/Scope.h"

namespace vcl {

void TUnitInit::Startup() {
  if (FCount++ != 0) return;
  // A start-up that fails leaves the unit not started, to be tried again.
  win::ScopeFail notStarted([this] { FCount = 0; });
  if (FStartup) FStartup();
}

void TUnitInit::Shutdown() {
  if (FCount <= 0) return;
  if (--FCount == 0 && FShutdown) FShutdown();
}

}  // namespace vcl
