// Keyboard input: key state, WM_KEYDOWN/WM_KEYUP routing and the translation
// of keys into characters (TranslateMessage).
#include <cstdint>
#include <memory>

#include "platform/win/KeyListener.h"
#include "platform/win/System.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/input/Input.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

namespace {

using Impl = QueueState::Impl;

// In the key table, bit 0x80 means held and bit 0x01 is the toggle.
bool Down(const Impl& q, UINT vk) { return (q.keys[vk] & 0x80) != 0; }

// The toggle test must come before 0x80 is set, so that auto-repeat leaves the toggle alone. From
// 0x00 a press gives 0x81, a repeat stays 0x81, the release leaves 0x01 and the next press gives
// 0x80.
void SetDown(Impl& q, UINT vk, bool down) {
  if (down) {
    // The toggle bit (Caps Lock's light) flips on every press.
    if (!Down(q, vk)) q.keys[vk] ^= 0x01;
    q.keys[vk] |= 0x80;
  } else {
    q.keys[vk] &= static_cast<BYTE>(~0x80);
  }
}

// The left and right keys also move the key they are a side of.
UINT GenericKey(UINT vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
      return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
      return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
      return VK_MENU;
    default:
      // Returning the key unchanged tells InputKey that there is no second entry to update.
      return vk;
  }
}

// The character a key types on a US layout, 0 for none.
char32_t LayoutChar(UINT vk, bool shift, bool caps) {
  // Shift and Caps Lock cancel each other out: with both on, 'A' gives 65 - 65 + 97, a lower-case
  // 'a'.
  if (vk >= 'A' && vk <= 'Z') return (shift != caps) ? vk : vk - 'A' + 'a';
  // The string is indexed by digit, so Shift+2 picks entry 2, '@'. Caps Lock plays no part here or
  // in the punctuation table.
  if (vk >= '0' && vk <= '9') return shift ? U")!@#$%^&*("[vk - '0'] : vk;
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return U'0' + (vk - VK_NUMPAD0);
  struct Punct {
    UINT vk;
    char32_t plain, shifted;
  };
  static constexpr Punct punct[] = {
      {VK_OEM_1, ';', ':'},     {VK_OEM_PLUS, '=', '+'},   {VK_OEM_COMMA, ',', '<'},
      {VK_OEM_MINUS, '-', '_'}, {VK_OEM_PERIOD, '.', '>'}, {VK_OEM_2, '/', '?'},
      {VK_OEM_3, '`', '~'},     {VK_OEM_4, '[', '{'},      {VK_OEM_5, '\\', '|'},
      {VK_OEM_6, ']', '}'},     {VK_OEM_7, '\'', '"'},     {VK_SPACE, ' ', ' '},
      {VK_RETURN, 13, 13},      {VK_ESCAPE, 27, 27},       {VK_BACK, 8, 8},
      {VK_TAB, 9, 9},           {VK_MULTIPLY, '*', '*'},   {VK_ADD, '+', '+'},
      {VK_SUBTRACT, '-', '-'},  {VK_DECIMAL, '.', '.'},    {VK_DIVIDE, '/', '/'},
  };
  for (const Punct& p : punct)
    if (p.vk == vk) return shift ? p.shifted : p.plain;
  return 0;
}

// Ctrl without Alt is decided before the carried code point is looked at, so Ctrl+C gives 'C' -
// 'A' + 1 = 3 even when the backend sent 'c'.
char32_t CharOfKey(const Impl& q, UINT vk, LPARAM lParam) {
  bool ctrl = Down(q, VK_CONTROL), alt = Down(q, VK_MENU);
  if (ctrl && !alt) {
    // Control characters: Ctrl+A is 1 … Ctrl+Z is 26.
    if (vk >= 'A' && vk <= 'Z') return vk - 'A' + 1;
    if (vk == VK_BACK) return 0x7F;
    if (vk == VK_RETURN) return 0x0A;
    if (vk == VK_ESCAPE) return 0x1B;
    return 0;
  }
  if (char32_t cp = KeyCodePoint(lParam)) return cp;
  // Ctrl+Alt types only what the backend reported, since the US table has no AltGr characters.
  if (vk == VK_PACKET || (ctrl && alt)) return 0;
  return LayoutChar(vk, Down(q, VK_SHIFT), (q.keys[VK_CAPITAL] & 0x01) != 0);
}

// The key listener, kept with the system.
struct KeyListenerAttachment : Attachment {
  KeyListener listener;
};

constexpr const char* kListenerKey = "win.KeyListener";

}  // namespace

void SetKeyListener(KeyListener listener) {
  System* system = System::Current();
  if (!system) return;
  auto* attachment = static_cast<KeyListenerAttachment*>(system->GetAttachment(kListenerKey));
  if (!attachment) {
    if (!listener) return;
    auto made = std::make_unique<KeyListenerAttachment>();
    // The raw pointer is taken before the move hands ownership to the system; the assignment below
    // still needs it.
    attachment = made.get();
    system->SetAttachment(kListenerKey, std::move(made));
  }
  // An empty listener switches listening off but leaves the attachment in place for reuse.
  attachment->listener = std::move(listener);
}

void InputKey(UINT vk, bool down, char32_t codePoint, unsigned hardwareCode) {
  // The virtual key indexes the key table, so zero and anything above 0xFF is dropped first.
  if (vk == 0 || vk > 0xFF) return;
  Impl& q = detail::Queue();
  if (auto* attachment =
          static_cast<KeyListenerAttachment*>(System::Current()->GetAttachment(kListenerKey));
      attachment && attachment->listener) {
    KeyStroke stroke;
    stroke.vk = vk;
    stroke.down = down;
    stroke.codePoint = codePoint;
    stroke.hardwareCode = hardwareCode;
    // Modifiers are those held before this event: pressing Shift itself reports shift as false,
    // releasing it as true.
    stroke.shift = Down(q, VK_SHIFT);
    stroke.ctrl = Down(q, VK_CONTROL);
    stroke.alt = Down(q, VK_MENU);
    stroke.capsLock = (q.keys[VK_CAPITAL] & 0x01) != 0;
    stroke.time = GetTickCount();
    // A listener that returns true consumes the key: neither the key table changes nor is a
    // message posted.
    if (attachment->listener(stroke)) return;
  }
  // Both values have to be read before SetDown overwrites them; they feed the previous-state bit
  // and the release of Alt.
  bool wasDown = Down(q, vk);
  bool altBefore = Down(q, VK_MENU);
  SetDown(q, vk, down);
  UINT generic = GenericKey(vk);
  if (generic != vk) SetDown(q, generic, down);

  // The key table is already updated here, so key state stays current even when no window can take
  // the message.
  HWND target = detail::FromHandle(q.focus) ? q.focus : nullptr;
  if (!target && detail::FromHandle(q.active)) target = q.active;
  if (!target) return;

  bool ctrl = Down(q, VK_CONTROL);
  // On release the earlier Alt state counts, so letting go of Alt alone still posts WM_SYSKEYUP.
  bool alt = down ? Down(q, VK_MENU) : altBefore;
  // Alt turns keys into system keys (unless Ctrl makes it AltGr); F10 is one too.
  bool sys = (alt && !ctrl) || vk == VK_F10;
  UINT message = down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  std::uint64_t flags = 1;  // repeat count
  if (alt) flags |= 1ull << 29;
  // A release always sets this bit, a press only when it is a repeat.
  if (down ? wasDown : true) flags |= 1ull << 30;  // previous state
  if (!down) flags |= 1ull << 31;                  // transition
  // A first press typing 'a' (0x61) without Alt ends up as 0x6100000001.
  flags |= static_cast<std::uint64_t>(codePoint) << 32;
  detail::PostInputMessage(target, message, vk, static_cast<LPARAM>(flags));
}

void InputText(std::string_view utf8) {
  for (char32_t cp : DecodeUtf8(utf8)) {
    // The release after each press clears VK_PACKET, so the next character counts as a fresh press
    // and not a repeat.
    InputKey(VK_PACKET, true, cp);
    InputKey(VK_PACKET, false, cp);
  }
}

short GetKeyState(int virtKey) {
  if (virtKey <= 0 || virtKey > 0xFF) return 0;
  BYTE state = detail::Queue().keys[virtKey];
  // Bit 0x8000 makes the short negative, so a held key can be tested with "< 0".
  return static_cast<short>(((state & 0x80) ? 0x8000 : 0) | (state & 0x01));
}

short GetAsyncKeyState(int virtKey) {
  if (virtKey <= 0 || virtKey > 0xFF) return 0;
  // Reads the same table as GetKeyState, with the toggle bit masked off.
  return static_cast<short>(GetKeyState(virtKey) & 0x8000);
}

// TRUE means the message was a key message, even if it produced no character.
BOOL TranslateMessage(const MSG* msg) {
  if (!msg) return FALSE;
  if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP) return TRUE;
  if (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN) return FALSE;
  Impl& q = detail::Queue();
  char32_t ch = CharOfKey(q, static_cast<UINT>(msg->wParam), msg->lParam);
  if (!ch) return TRUE;
  // Copying keeps the window and time stamp of the key press.
  MSG m = *msg;
  m.message = msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR;
  m.wParam = ch;
  // Drops the code point from bits 32-63, which now travels in wParam, and keeps the repeat count
  // and flags.
  m.lParam = msg->lParam & 0xFFFFFFFF;
  // The character comes next, before anything posted earlier.
  q.posted.push_front(m);
  return TRUE;
}

}  // namespace win
