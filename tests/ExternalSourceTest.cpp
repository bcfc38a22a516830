// An external source (the accessibility bus) in the message loop: the loop waits on the
// descriptors it names, as long as it allows, and a backend that cannot wait on
// descriptors still looks again soon.
#include <gtest/gtest.h>

#include <poll.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/ExternalSource.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"

namespace {

using namespace win;

struct Wait {
  std::optional<DWORD> wakeAt;
  std::vector<int> fds;
};

// Records each wait and ends the loop; waits on descriptors if told it can.
class RecordingBackend : public Backend {
 public:
  RecordingBackend(std::vector<Wait>* waits, bool waitsOnFds) : waits_(waits), fds_(waitsOnFds) {}
  DWORD Now() override { return 1000; }
  void WaitForWork(std::optional<DWORD> wakeAt, bool) override {
    waits_->push_back(Wait{wakeAt, {}});
    PostQuitMessage(0);
  }
  void WaitForWorkOrFds(std::optional<DWORD> wakeAt, bool nested,
                        const std::vector<ExternalFd>& fds) override {
    if (!fds_) return Backend::WaitForWorkOrFds(wakeAt, nested, fds);
    Wait w{wakeAt, {}};
    for (const ExternalFd& f : fds) w.fds.push_back(f.fd);
    waits_->push_back(w);
    PostQuitMessage(0);
  }

 private:
  std::vector<Wait>* waits_;
  bool fds_;
};

// One round of the loop with a source that names `fds` and allows `maxWait`.
Wait WaitWith(bool backendWaitsOnFds, std::vector<int> fds, DWORD maxWait) {
  std::vector<Wait> waits;
  System system(std::make_unique<RecordingBackend>(&waits, backendWaitsOnFds));
  SetExternalSource([fds, maxWait](std::vector<ExternalFd>& out) {
    for (int fd : fds) out.push_back(ExternalFd{fd, POLLIN});
    return maxWait;
  });
  MSG msg;
  EXPECT_FALSE(GetMessage(&msg, nullptr, 0, 0)) << "the backend's quit ends the loop";
  EXPECT_EQ(waits.size(), 1u);
  return waits.empty() ? Wait{} : waits.front();
}

TEST(ExternalSource, TheLoopWaitsOnItsDescriptorsAsLongAsItAllows) {
  // Descriptors and no limit: the wait ends only by them (or input, or a timer).
  Wait w = WaitWith(true, {7, 9}, kExternalNoLimit);
  EXPECT_EQ(w.fds, (std::vector<int>{7, 9}));
  EXPECT_FALSE(w.wakeAt.has_value());
  // A limit of its own: the loop wakes by then.
  w = WaitWith(true, {7}, 250);
  EXPECT_EQ(w.wakeAt, std::optional<DWORD>(1250));
  // Nothing to wait on: the plain wait, until the limit.
  w = WaitWith(true, {}, 30);
  EXPECT_TRUE(w.fds.empty());
  EXPECT_EQ(w.wakeAt, std::optional<DWORD>(1030));
  // A backend that cannot wait on descriptors looks again soon, never sleeps for good.
  w = WaitWith(false, {7}, kExternalNoLimit);
  EXPECT_TRUE(w.fds.empty());
  EXPECT_EQ(w.wakeAt, std::optional<DWORD>(1000 + Backend::kFdPollMs));
}

}  // namespace
