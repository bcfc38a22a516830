// Keys as the keyboard gives them, before any window hears of them: a screen reader
// echoes them and takes its own commands from them (and may keep a key to itself).
#pragma once

#include "platform/win/LanguageLevel.h"

#include <functional>

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

struct KeyStroke {
  UINT vk = 0;
  bool down = false;
  char32_t codePoint = 0;     // the character the key types, when the backend knows it
  unsigned hardwareCode = 0;  // the host's code of the key (an X keycode), 0 when none
  bool shift = false, ctrl = false, alt = false, capsLock = false;  // before this key
  DWORD time = 0;
};

// Returns true to keep the key from the program: no window hears of it, and the
// keyboard state stays as it was.
using KeyListener = std::function<bool(const KeyStroke& stroke)>;

// On the current system; an empty function removes it.
void SetKeyListener(KeyListener listener);

}  // namespace win

#pragma GCC visibility pop
