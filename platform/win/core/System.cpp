// The current system, its screen and the upper layers' attachments. Making and destroying
// a system, which needs every part's state, is program/SystemParts.cpp's.
#include "platform/win/System.h"

#include <cstdio>

namespace win {

namespace {
// The newest system of the process, and the same pointer on the thread that made it: the
// thread's own copy answers Current() with one load; only a call from another thread
// finds it empty while a system exists.
System* g_current = nullptr;
thread_local System* t_current = nullptr;
}  // namespace

WrongThreadError::WrongThreadError()
    : std::logic_error(
          "the window system was called from a thread other than the one that made it; "
          "hand the work to that thread") {}

void System::MakeCurrent() {
  Current();  // a system of another thread would be replaced under that thread's feet
  static std::uint64_t lastId = 0;
  id_ = ++lastId;
  previous_ = g_current;
  g_current = this;
  t_current = this;
}

void System::RestorePrevious() {
  for (const std::string& leftover : leftovers_)
    std::fprintf(stderr, "win::System: %s was still alive when the window system ended\n",
                 leftover.c_str());
  g_current = previous_;
  t_current = previous_;
}

System* System::Current() {
  if (System* mine = t_current) return mine;
  if (g_current) throw WrongThreadError();
  return nullptr;
}

void System::ResizeScreen(int width, int height) {
  screenWidth_ = width;
  screenHeight_ = height;
}

RECT System::WorkArea() const {
  // An empty work area stands for the whole screen and so follows ResizeScreen.
  if (workArea_.right > workArea_.left && workArea_.bottom > workArea_.top) return workArea_;
  return RECT{0, 0, screenWidth_, screenHeight_};
}

void System::SetWorkArea(const RECT& area) { workArea_ = area; }

Attachment* System::GetAttachment(std::string_view key) const {
  for (const auto& [name, value] : attachments_)
    if (name == key) return value.get();
  return nullptr;
}

void System::SetAttachment(const std::string& key, std::unique_ptr<Attachment> value) {
  for (auto& [name, existing] : attachments_)
    if (name == key) {
      // Replacing a value keeps its place in the release order, which runs from last to first.
      existing = std::move(value);
      return;
    }
  attachments_.emplace_back(key, std::move(value));
}

void System::ReleaseAttachments() {
  while (!attachments_.empty()) {
    // Pop before destroying, so an attachment's destructor may look others up.
    auto last = std::move(attachments_.back().second);
    attachments_.pop_back();
    last.reset();
  }
}

}  // namespace win
