/*
 * Keeps one callback per System as an attachment; a loop's turn runs it to learn how long it may
 * wait and which descriptors to watch.
 */
#include "platform/win/ExternalSource.h"

#include <memory>

#include "platform/win/System.h"

namespace win {

namespace {

// Kept with the system, so a source never outlives the loop it was given to.
struct SourceAttachment : Attachment {
  ExternalSource source;
};

constexpr const char* kKey = "win.ExternalSource";

}  // namespace

void SetExternalSource(ExternalSource source) {
  System* system = System::Current();
  if (!system) return;
  auto* attachment = static_cast<SourceAttachment*>(system->GetAttachment(kKey));
  if (!attachment) {
    // Clearing a source that was never set creates no attachment; clearing an existing one keeps
    // the attachment with an empty source.
    if (!source) return;
    auto made = std::make_unique<SourceAttachment>();
    attachment = made.get();
    system->SetAttachment(kKey, std::move(made));
  }
  attachment->source = std::move(source);
}

namespace detail {

bool RunExternalSource(DWORD* maxWait, std::vector<ExternalFd>* fds) {
  System* system = System::Current();
  auto* attachment = system ? static_cast<SourceAttachment*>(system->GetAttachment(kKey)) : nullptr;
  // On false neither output has been written, so a caller must not rely on them.
  if (!attachment || !attachment->source) return false;
  fds->clear();
  *maxWait = attachment->source(*fds);
  return true;
}

}  // namespace detail

}  // namespace win
