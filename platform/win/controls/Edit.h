// The standard "EDIT" window class: a single- or multi-line text field.
//
// Text is UTF-8; every position (EM_SETSEL, EM_GETSEL, EM_CHARFROMPOS, the
// limit) counts bytes, the unit of the text's length, and never falls inside a
// character. WM_CHAR carries a Unicode code point. String arguments follow the
// window system's conventions: WM_SETTEXT and EM_REPLACESEL take a NUL-terminated
// `const char*` in lParam, WM_GETTEXT copies into a char buffer of wParam bytes.
// EM_GETRECT, EM_SETRECT and EM_SETRECTNP take a RECT* in lParam; EM_GETSEL
// takes two DWORD* (either may be null) and also returns MAKELONG(start, end).
//
// ES_RIGHT and ES_CENTER align each line; WS_EX_RTLREADING draws right to left.
// An input method's composition (WM_IME_STARTCOMPOSITION, WM_IME_COMPOSITION,
// WM_IME_ENDCOMPOSITION) is drawn underlined in place of the selection and
// never enters the text; its result arrives as WM_CHAR. ES_PASSWORD fields
// have no input method.
//
// Not provided: word wrapping (a multi-line edit breaks lines only at line
// breaks and scrolls horizontally), EM_GETLINE.
#pragma once

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

inline constexpr const char* kEditClassName = "EDIT";

LRESULT EditWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace win

#pragma GCC visibility pop
