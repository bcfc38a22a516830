// The backend of tests and of machines without a display: a virtual clock that
// starts at 0, a screen kept in memory, and input played from a script that a
// win::Robot writes. Runs are deterministic: time only moves when a loop has
// nothing to do, straight to the next scripted event or due timer.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>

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
  // kType opens the keys of a typed text (the events of its `group`): during a
  // composition it commits the text instead and they are dropped.
  enum Kind { kMove, kButton, kWheel, kKey, kCall, kPause, kCompose, kType };
  Kind kind = kPause;
  DWORD time = 0;
  POINT point;
  MouseButton button = mbLeft;
  bool down = false;
  int delta = 0;
  UINT vk = 0;
  char32_t codePoint = 0;
  std::string text;  // kCompose, kType
  unsigned group = 0;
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

  // Native windows of a pretended host program, for tests of embedding: declared with
  // their screen rectangle, moved by the "host" (the host window follows).
  void AddNativeWindow(std::uintptr_t native, const RECT& screen);
  void MoveNativeWindow(std::uintptr_t native, const RECT& screen);
  std::optional<RECT> AttachNativeWindow(HWND host, std::uintptr_t native) override;
  void DetachNativeWindow(HWND host) override;

  // What the window system last asked of the input method.
  void EnableTextInput(bool enabled) override { textInput_ = enabled; }
  void SetTextInputRect(const RECT& screen) override { textInputRect_ = screen; }
  void CancelComposition() override { ++cancelledCompositions_; }
  int CancelledCompositions() const { return cancelledCompositions_; }
  bool TextInputEnabled() const { return textInput_; }
  RECT TextInputRect() const { return textInputRect_; }

 private:
  void Play(ScriptEvent& e);

  struct NativeWindow {
    RECT screen{};
    HWND host = nullptr;
  };
  std::map<std::uintptr_t, NativeWindow> natives_;
  DWORD now_ = 0;
  DWORD cursor_ = 0;
  std::deque<ScriptEvent> script_;
  int presents_ = 0;
  bool textInput_ = true;
  RECT textInputRect_{};
  int cancelledCompositions_ = 0;
};

}  // namespace win

#pragma GCC visibility pop
