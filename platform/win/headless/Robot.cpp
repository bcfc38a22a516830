/*
 * Turns gestures into ScriptEvents and queues them on the backend, which stamps each with the
 * script cursor's time. Nothing is delivered here: the events play in queue order once a message
 * loop waits for work. Within a queued script only Wait moves the cursor, so steps without a Wait
 * between them share one time stamp.
 */
#include "platform/win/headless/Robot.h"

#include "platform/win/Unicode.h"
#include "platform/win/WinConst.h"
#include "platform/win/headless/HeadlessBackend.h"

namespace win {

namespace {

// The key a character is typed with; VK_PACKET for those without one.
UINT KeyOfChar(char32_t c) {
  // 'a' and 'A' give the same key, 0x41; the case survives only in the event's code point, as no
  // Shift press is scripted.
  if (c >= 'a' && c <= 'z') return 'A' + (c - 'a');
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return c;
  switch (c) {
    case ' ':
      return VK_SPACE;
    case '\r':
    case '\n':
      return VK_RETURN;
    case '\t':
      return VK_TAB;
    case '\b':
      return VK_BACK;
    case 27:
      return VK_ESCAPE;
    default:
      return VK_PACKET;
  }
}

ScriptEvent ButtonEvent(MouseButton button, bool down) {
  ScriptEvent e;
  e.kind = ScriptEvent::kButton;
  e.button = button;
  e.down = down;
  return e;
}

}  // namespace

void Robot::MoveTo(int x, int y) {
  ScriptEvent e;
  e.kind = ScriptEvent::kMove;
  e.point = POINT{x, y};
  backend_.Append(std::move(e));
}

void Robot::Press(MouseButton button) { backend_.Append(ButtonEvent(button, true)); }

void Robot::Release(MouseButton button) { backend_.Append(ButtonEvent(button, false)); }

void Robot::Click(int x, int y, MouseButton button) {
  MoveTo(x, y);
  Press(button);
  Release(button);
}

void Robot::DoubleClick(int x, int y) {
  Click(x, y);
  Click(x, y);
}

void Robot::Wheel(int delta) {
  ScriptEvent e;
  e.kind = ScriptEvent::kWheel;
  e.delta = delta;
  backend_.Append(std::move(e));
}

void Robot::KeyEvent(UINT vk, bool down, char32_t codePoint, unsigned group) {
  ScriptEvent e;
  e.kind = ScriptEvent::kKey;
  e.vk = vk;
  e.down = down;
  e.codePoint = codePoint;
  e.group = group;
  backend_.Append(std::move(e));
}

void Robot::KeyDown(UINT vk) { KeyEvent(vk, true, 0); }
void Robot::KeyUp(UINT vk) { KeyEvent(vk, false, 0); }

void Robot::Key(UINT vk) {
  KeyDown(vk);
  KeyUp(vk);
}

void Robot::Type(std::string_view utf8) {
  ScriptEvent open;
  open.kind = ScriptEvent::kType;
  open.text = std::string(utf8);
  // Counting from 1 keeps typed groups apart from the 0 of plain keys, so when a composition takes
  // the text, dropping this group's keys stops at the next event outside it.
  open.group = ++typed_;
  backend_.Append(std::move(open));
  for (char32_t c : DecodeUtf8(utf8)) {
    // A "\r\n" pair therefore types Enter twice.
    if (c == '\n') c = '\r';  // Enter types a carriage return
    UINT vk = KeyOfChar(c);
    KeyEvent(vk, true, c, typed_);
    KeyEvent(vk, false, c, typed_);
  }
}

void Robot::Compose(std::string_view preedit) {
  ScriptEvent e;
  e.kind = ScriptEvent::kCompose;
  e.text = std::string(preedit);
  backend_.Append(std::move(e));
}

void Robot::Wait(DWORD ms) { backend_.Advance(ms); }

// The event leaves the script before its action runs, so robot calls made inside the action queue
// behind whatever is still scripted.
void Robot::Then(std::function<void()> action) {
  ScriptEvent e;
  e.kind = ScriptEvent::kCall;
  e.call = std::move(action);
  backend_.Append(std::move(e));
}

}  // namespace win
