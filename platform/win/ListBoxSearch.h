// List box messages of this window system's own, beside the standard LB_ ones.
#pragma once

#include "platform/win/WinTypes.h"

namespace win {

// The last row below wParam (-1: the last row) whose text equals lParam's, letter case
// ignored, searching upwards without wrapping; LB_ERR if none. Lets a program that picks
// rows from the bottom up do so without a scan.
constexpr UINT LB_FINDSTRINGEXACTBEFORE = 0x01C0;

}  // namespace win
