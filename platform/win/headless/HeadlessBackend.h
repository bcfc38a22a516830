// The backend of tests and of machines without a display: a virtual clock that
// starts at 0, a screen kept in memory, and input played from a script that a
// win::Robot writes. Runs are deterministic: time only moves when a loop has
// nothing to do, straight to the next scripted event or due timer.
#pragma once

#include <deque>
#include <functional>
#include <stdexcept>

#include "platform/win/Backend.h"
#include "platform/win/input/Input.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// A message loop waits while no scripted input is left: it would wait forever.
class StarvedLoop : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct ScriptEvent {
  enum Kind { kMove, kButton, kWheel, kKey, kCall, kPause };
  Kind kind = kPause;
  DWORD time = 0;
  POINT point;
  MouseButton button = mbLeft;
  bool down = false;
  int delta = 0;
  UINT vk = 0;
  char32_t codePoint = 0;
  std::function<void()> call;
};

class HeadlessBackend : public Backend {
 public:
  DWORD Now() override { return now_; }
  // Plays the next scripted event, first moving the clock to its time, unless
  // a timer falls due before it: then the clock moves to the timer and returns.
  // Throws StarvedLoop when the script is played out.
  void WaitForWork(std::optional<DWORD> wakeAt, bool nested) override;
  bool HasPendingInput() override { return !script_.empty(); }
  void Present(const Surface& screen, const RECT& dirty) override;

  // The script: events are stamped at the script cursor, which starts at the
  // clock's time whenever the script is empty.
  void Append(ScriptEvent event);
  void Advance(DWORD ms);
  DWORD ScriptTime();
  size_t ScriptLength() const { return script_.size(); }
  int PresentCount() const { return presents_; }

 private:
  DWORD now_ = 0;
  DWORD cursor_ = 0;
  std::deque<ScriptEvent> script_;
  int presents_ = 0;
};

}  // namespace win

#pragma GCC visibility pop
