#include "platform/win/headless/HeadlessBackend.h"

#include <cstdint>

#include "platform/win/HostWindow.h"

namespace win {

namespace {

bool Before(DWORD a, DWORD b) { return static_cast<std::int32_t>(a - b) < 0; }

}  // namespace

void HeadlessBackend::Play(ScriptEvent& e) {
  switch (e.kind) {
    case ScriptEvent::kMove:
      InputPointerMove(e.point);
      break;
    case ScriptEvent::kButton:
      InputButton(e.button, e.down);
      break;
    case ScriptEvent::kWheel:
      InputWheel(e.delta);
      break;
    case ScriptEvent::kKey:
      InputKey(e.vk, e.down, e.codePoint);
      break;
    case ScriptEvent::kCall:
      if (e.call) e.call();
      break;
    case ScriptEvent::kPause:
      break;  // only time passes
    case ScriptEvent::kCompose:
      InputComposition(e.text, e.text.size());
      break;
    case ScriptEvent::kType:
      if (!InputComposing()) break;  // the keys that follow type it
      InputCommit(e.text);
      while (!script_.empty() && script_.front().group == e.group) script_.pop_front();
      break;
  }
}

void HeadlessBackend::WaitForWork(std::optional<DWORD> wakeAt, bool nested) {
  if (script_.empty())
    throw StarvedLoop(nested ? "message loop is waiting, but no scripted input is left (a missing "
                               "Release?)"
                             : "message loop is waiting, but no scripted input is left (use "
                               "RunUntilIdle, or script the input that ends the loop)");
  // Only a timer still ahead of the clock can come first; one already due that
  // the loop filters out must not stop the script.
  if (wakeAt && Before(now_, *wakeAt) && Before(*wakeAt, script_.front().time)) {
    now_ = *wakeAt;
    return;
  }
  ScriptEvent event = std::move(script_.front());
  script_.pop_front();
  if (Before(now_, event.time)) now_ = event.time;
  Play(event);
}

void HeadlessBackend::Present(const Surface&, const RECT&) { ++presents_; }

DWORD HeadlessBackend::ScriptTime() {
  if (script_.empty() && Before(cursor_, now_)) cursor_ = now_;
  return cursor_;
}

void HeadlessBackend::Append(ScriptEvent event) {
  event.time = ScriptTime();
  // A pause followed by an event is that event's time stamp: no event of its own.
  if (!script_.empty() && script_.back().kind == ScriptEvent::kPause) script_.pop_back();
  script_.push_back(std::move(event));
}

void HeadlessBackend::Advance(DWORD ms) {
  cursor_ = ScriptTime() + ms;
  // A pause is an event of its own, so that waiting at the end of a script
  // still lets the clock (and the timers) run to its end.
  ScriptEvent pause;
  pause.kind = ScriptEvent::kPause;
  pause.time = cursor_;
  script_.push_back(std::move(pause));
}

void HeadlessBackend::AddNativeWindow(std::uintptr_t native, const RECT& screen) {
  natives_[native].screen = screen;
}

void HeadlessBackend::MoveNativeWindow(std::uintptr_t native, const RECT& screen) {
  auto it = natives_.find(native);
  if (it == natives_.end()) return;
  it->second.screen = screen;
  if (it->second.host) detail::MoveHostWindow(it->second.host, screen);
}

std::optional<RECT> HeadlessBackend::AttachNativeWindow(HWND host, std::uintptr_t native) {
  auto it = natives_.find(native);
  if (it == natives_.end()) return std::nullopt;
  it->second.host = host;
  return it->second.screen;
}

void HeadlessBackend::DetachNativeWindow(HWND host) {
  for (auto& [native, window] : natives_)
    if (window.host == host) window.host = nullptr;
}

}  // namespace win
