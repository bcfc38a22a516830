/*
 * Turns what a headless session reports as left over into non-fatal gtest failures, through a
 * handler installed before the first test.
 */
#include "tests/LeakCheck.h"

#include <gtest/gtest.h>

namespace zelvotest {

void FailOnLeak(const win::LeakReport& report) {
  if (report.gdiObjects || report.deviceContexts)
    ADD_FAILURE() << "the session ended with " << report.gdiObjects << " GDI objects and "
                  << report.deviceContexts << " device contexts not freed";
  for (const std::string& object : report.objects)
    ADD_FAILURE() << "the session ended with " << object << " still alive";
}

namespace {

class LeakCheckEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { win::HeadlessSession::SetLeakHandler(&FailOnLeak); }
};

// Initialised during static initialisation, since gtest needs environments before RUN_ALL_TESTS;
// gtest owns and deletes the object, so never free it here.
const auto* const kRegistered =
    ::testing::AddGlobalTestEnvironment(new LeakCheckEnvironment);

}  // namespace
}  // namespace zelvotest
