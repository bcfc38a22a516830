// Registration of the window system's standard control classes ("EDIT",
// "LISTBOX") in the current System.
#pragma once

#include "platform/win/LanguageLevel.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// Registers the standard classes that are not registered yet in the current
// System; calling it again changes nothing. Every new System needs it once
// before such a control is created.
void RegisterStandardClasses();

}  // namespace win

#pragma GCC visibility pop
