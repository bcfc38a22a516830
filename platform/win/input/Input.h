// Raw input as a backend receives it. Each call turns the event into window
// messages at once, as the real system does when the hardware reports it: the
// window under the pointer is hit-tested (WM_NCHITTEST is sent now), capture,
// activation (WM_MOUSEACTIVATE) and double clicks are decided now, and the
// resulting mouse and key messages join the input queue, time-stamped with the
// backend's clock.
//
// Key messages: WM_KEYDOWN's lParam is 64 bits wide here. Bits 0-31 are the
// usual repeat count, scan code and flags; bits 32-63 carry the Unicode code
// point the key typed, when the backend knows it (our own convention). A key
// that only types text has the virtual key VK_PACKET. TranslateMessage makes
// WM_CHAR from that code point, or from the key and the Shift/Caps Lock/Ctrl
// state on a US layout when there is none.
#pragma once

#include <string_view>

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

enum MouseButton { mbLeft, mbRight, mbMiddle };

// The pointer moved to a screen point.
void InputPointerMove(POINT screen);
// A button went down or up at the pointer's position.
void InputButton(MouseButton button, bool down);
// A button went down outside every window of the system (on another program or the
// desktop): the next press on one of ours is not the second half of a double click.
void InputPressElsewhere();
// The wheel turned; positive is away from the user, WHEEL_DELTA per notch.
void InputWheel(int delta);
// A key went down or up. `codePoint` is the character the key typed, 0 if none
// or unknown; `hardwareCode` the host's code of the key (an X keycode), 0 if none.
void InputKey(UINT vk, bool down, char32_t codePoint = 0, unsigned hardwareCode = 0);
// Text typed without keys of its own (an input method): one VK_PACKET key press
// per code point.
void InputText(std::string_view utf8);

// The input method's composition changed to `preedit`, with its cursor at byte
// `cursor` of it: WM_IME_STARTCOMPOSITION (the first time) and WM_IME_COMPOSITION
// with GCS_COMPSTR | GCS_CURSORPOS go to the focused window. An empty preedit
// ends the composition without committing (WM_IME_ENDCOMPOSITION). Nothing
// happens when the focused window takes no input method.
void InputComposition(std::string_view preedit, std::size_t cursor);
// The input method committed `utf8`: during a composition WM_IME_COMPOSITION
// with GCS_RESULTSTR and WM_IME_ENDCOMPOSITION (DefWindowProc types the result
// as WM_IME_CHAR and WM_CHAR); otherwise the text is typed as InputText does.
void InputCommit(std::string_view utf8);
// A composition is going on.
bool InputComposing();

// The code point carried in bits 32-63 of a WM_KEYDOWN lParam (0 if none).
inline char32_t KeyCodePoint(LPARAM lParam) {
  return static_cast<char32_t>(static_cast<unsigned long long>(lParam) >> 32);
}

}  // namespace win

#pragma GCC visibility pop
