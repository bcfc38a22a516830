// A host program's loop: one descriptor (an epoll set of the backend's input descriptor
// and an eventfd of our own) and one call that does a turn of our loop without waiting.
#include "platform/win/HostLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <poll.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/ExternalSource.h"
#include "platform/win/Scope.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

namespace {

constexpr const char* kKey = "win.HostLoop";

// The descriptors live as long as the system; the queue's copy of the eventfd goes
// with them, so that nothing writes to a closed descriptor.
struct HostLoopAttachment : Attachment {
  int epoll = -1;
  int wake = -1;
  QueueState::Impl* queue = nullptr;
  std::vector<int> external;  // the external source's descriptors now in the set
  ~HostLoopAttachment() override {
    if (queue) {
      queue->hostWakeFd = -1;
      queue->hostWakePending = false;
    }
    if (wake >= 0) close(wake);
    if (epoll >= 0) close(epoll);
  }
};

HostLoopAttachment* Attach(System& system) {
  if (auto* a = static_cast<HostLoopAttachment*>(system.GetAttachment(kKey))) return a;
  auto made = std::make_unique<HostLoopAttachment>();
  made->epoll = epoll_create1(EPOLL_CLOEXEC);
  made->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (made->epoll < 0 || made->wake < 0) return nullptr;
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = made->wake;
  epoll_ctl(made->epoll, EPOLL_CTL_ADD, made->wake, &ev);
  if (int input = system.GetBackend().InputDescriptor(); input >= 0) {
    ev.data.fd = input;
    epoll_ctl(made->epoll, EPOLL_CTL_ADD, input, &ev);
  }
  made->queue = system.Queue().impl;
  made->queue->hostWakeFd = made->wake;
  made->queue->hostWakePending = false;
  HostLoopAttachment* a = made.get();
  system.SetAttachment(kKey, std::move(made));
  return a;
}

void DrainWake(int fd) {
  std::uint64_t count = 0;
  while (read(fd, &count, sizeof count) == sizeof count) {
  }
}

// A turn handles what was there when it began and what that made, up to a bound: a
// window that keeps posting to itself must not starve the host's loop.
constexpr int kMessagesPerTurn = 10'000;

// The external source's descriptors (the accessibility bus) join the set, so that a host
// waiting on the one descriptor wakes when the bus has something, as our own loop does.
void WatchExternal(HostLoopAttachment& a, const std::vector<ExternalFd>& fds) {
  std::vector<int> now;
  for (const ExternalFd& f : fds) {
    if (f.fd < 0) continue;
    epoll_event ev{};
    if (f.events & POLLIN) ev.events |= EPOLLIN;
    if (f.events & POLLPRI) ev.events |= EPOLLPRI;
    if (f.events & POLLOUT) ev.events |= EPOLLOUT;
    ev.data.fd = f.fd;
    if (epoll_ctl(a.epoll, EPOLL_CTL_MOD, f.fd, &ev) < 0)
      epoll_ctl(a.epoll, EPOLL_CTL_ADD, f.fd, &ev);
    now.push_back(f.fd);
  }
  for (int fd : a.external)
    if (std::find(now.begin(), now.end(), fd) == now.end())
      epoll_ctl(a.epoll, EPOLL_CTL_DEL, fd, nullptr);  // a closed descriptor left by itself
  a.external = std::move(now);
}

int MillisecondsUntil(DWORD at) {
  const auto diff = static_cast<std::int32_t>(at - GetTickCount());
  return diff < 0 ? 0 : static_cast<int>(diff);
}

}  // namespace

int HostLoopDescriptor() {
  System* system = System::Current();
  if (!system) return -1;
  HostLoopAttachment* a = Attach(*system);
  return a ? a->epoll : -1;
}

PendingResult ProcessPending() {
  PendingResult result;
  System* system = System::Current();
  if (!system) return result;
  HostLoopAttachment* a = Attach(*system);
  QueueState::Impl& q = detail::Queue();
  if (a) DrainWake(a->wake);
  // Work made during the turn is seen by the turn itself: no wake-up for it.
  q.hostWakePending = true;
  ScopeExit rearm([&q] { q.hostWakePending = false; });

  bool workLeft = false;
  int handled = 0;
  MSG msg;
  while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      result.quit = static_cast<int>(msg.wParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessage(&msg);
    if (++handled >= kMessagesPerTurn) {
      workLeft = true;
      break;
    }
  }

  std::optional<DWORD> wakeAt;
  DWORD maxWait = 0;
  std::vector<ExternalFd> fds;
  if (detail::RunExternalSource(&maxWait, &fds)) {
    if (maxWait != kExternalNoLimit) wakeAt = GetTickCount() + maxWait;
    if (a) WatchExternal(*a, fds);
  }
  detail::ComposeAndPresent();
  if (system->GetBackend().FinishHostTurn(&wakeAt)) workLeft = true;
  // Showing the windows may have queued work of its own (a host window resized by the
  // desktop moves a form, which repaints): no wake-up comes for it during the turn.
  if (!q.posted.empty() || !q.input.empty() || q.quitPosted || detail::FindWindowToPaint(nullptr))
    workLeft = true;
  if (std::optional<DWORD> timer = detail::NextTimerDue()) WakeBy(wakeAt, *timer);

  if (workLeft)
    result.nextCallMs = 0;
  else if (wakeAt)
    result.nextCallMs = MillisecondsUntil(*wakeAt);
  return result;
}

namespace detail {

void NotifyHostLoop() {
  System* system = System::Current();
  if (!system) return;
  QueueState::Impl& q = *system->Queue().impl;
  if (q.hostWakeFd < 0 || q.hostWakePending) return;
  q.hostWakePending = true;
  const std::uint64_t one = 1;
  if (write(q.hostWakeFd, &one, sizeof one) < 0) q.hostWakePending = false;
}

}  // namespace detail

}  // namespace win
