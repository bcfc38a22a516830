#include "platform/vcl/Units.h"

namespace vcl {

void TUnitInit::Startup() {
  if (FCount++ != 0) return;
  try {
    if (FStartup) FStartup();
  } catch (...) {
    FCount = 0;
    throw;
  }
}

void TUnitInit::Shutdown() {
  if (FCount <= 0) return;
  if (--FCount == 0 && FShutdown) FShutdown();
}

}  // namespace vcl
