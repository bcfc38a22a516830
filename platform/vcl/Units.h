// Start-up and shut-down of a library unit, guarded by a counter so that a unit used by
// several others runs its start-up once (the first Startup) and its shut-down once (the
// Shutdown that balances the first).
#pragma once

#include "platform/win/LanguageLevel.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class TUnitInit {
 public:
  TUnitInit(void (*startup)(), void (*shutdown)()) : FStartup(startup), FShutdown(shutdown) {}

  // Runs the start-up when the counter goes from 0 to 1. A start-up that throws leaves
  // the counter at 0, so a later Startup tries again.
  void Startup();
  // Runs the shut-down when the counter goes from 1 to 0; an unbalanced call does nothing.
  void Shutdown();
  int Count() const { return FCount; }

 private:
  void (*FStartup)();
  void (*FShutdown)();
  int FCount = 0;
};

}  // namespace vcl

#pragma GCC visibility pop
