// Every test session must end with nothing left over: a leak report fails the test that
// was running. A test that keeps something past its session on purpose installs its own
// handler and puts this one back.
#pragma once

#include "platform/win/headless/HeadlessSession.h"

namespace zelvotest {

void FailOnLeak(const win::LeakReport& report);

}  // namespace zelvotest
