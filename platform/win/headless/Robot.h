// Scripted user input for the headless backend. Every call only queues a
// time-stamped event; a message loop plays them when it runs out of work
// (HeadlessSession::RunUntilIdle, or any nested loop), so a test writes the
// whole gesture first and then runs it:
//
//   robot.MoveTo(120, 40);
//   robot.Press();
//   robot.Wait(2000);        // hold the button for two virtual seconds
//   robot.Release();
//   session.RunUntilIdle();
#pragma once

#include <functional>
#include <string_view>

#include "platform/win/input/Input.h"
#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

class HeadlessBackend;

class Robot {
 public:
  explicit Robot(HeadlessBackend& backend) : backend_(backend) {}

  void MoveTo(int x, int y);  // screen coordinates
  void Press(MouseButton button = mbLeft);
  void Release(MouseButton button = mbLeft);
  void Click(int x, int y, MouseButton button = mbLeft);
  void DoubleClick(int x, int y);
  void Wheel(int delta);
  void KeyDown(UINT vk);
  void KeyUp(UINT vk);
  void Key(UINT vk);
  // Per character a key press carrying the character: the letter, digit or
  // control key it belongs to when there is one, else VK_PACKET. During an
  // input method's composition the input method commits the text instead.
  void Type(std::string_view utf8);
  // The input method's composition becomes `preedit`, its cursor at the end;
  // an empty preedit ends the composition without committing.
  void Compose(std::string_view preedit);
  // Virtual milliseconds pass before the next event.
  void Wait(DWORD ms);
  // Runs at this point of the script, inside whichever loop is pumping then.
  void Then(std::function<void()> action);

 private:
  void KeyEvent(UINT vk, bool down, char32_t codePoint, unsigned group = 0);
  HeadlessBackend& backend_;
  unsigned typed_ = 0;  // groups of typed texts
};

}  // namespace win

#pragma GCC visibility pop
