// The standard "LISTBOX" window class.
//
// Strings are UTF-8. There are no caller-owned char buffers for rows, so two
// messages carry strings differently from their classic form:
//   LB_ADDSTRING, LB_INSERTSTRING, LB_FINDSTRING, LB_FINDSTRINGEXACT and
//     LB_SELECTSTRING take a NUL-terminated `const char*` in lParam (as
//     WM_SETTEXT does);
//   LB_GETTEXT copies the row's text into the `std::string*` given in lParam and
//     returns its length in bytes (LB_GETTEXTLEN's unit).
// Other conventions:
//   - Owner-drawn lists always keep their strings (LBS_HASSTRINGS is implied).
//   - LB_GETITEMRECT answers for any row, also outside the visible area, relative
//     to the top row; on an empty list row 0 is where the first row would be.
//   - The top index is kept between 0 and the first row of the last full page,
//     so a list never shows empty room below its last row while it could show
//     rows instead (also after rows are deleted).
//   - LB_ITEMFROMPOINT returns the nearest row in the low word and 1 in the high
//     word when the point lies outside the client area or below the last row.
//   - A press selects the row under the pointer and holds the capture until the
//     release; dragging moves (single) or extends (extended) the selection. The
//     list stops following the pointer when it loses the keyboard focus or the
//     capture to another window, so a handler that moves the focus away during
//     the press takes the rest of the gesture over.
//   - Row heights: a standard list's rows are its font's tmHeight high;
//     LBS_OWNERDRAWFIXED asks WM_MEASUREITEM once at creation and
//     LBS_OWNERDRAWVARIABLE once per row as it is added. LB_SETITEMHEIGHT takes 1
//     to 255 pixels.
//   - The rows may be another's: LB_SETMODEL (ListBoxSearch.h) gives the window a
//     model of rows to work on in place of its own, kept by its owner, as the
//     component list's items do.
//   - A standard list with WS_EX_RIGHT draws its rows from the right edge, and
//     with WS_EX_RTLREADING right to left; WS_EX_LEFTSCROLLBAR puts its bar on
//     the left (as for any window).
// Not provided: LBS_MULTICOLUMN, LBS_NODATA (LB_SETCOUNT), LBS_USETABSTOPS,
// horizontal scrolling, WM_VKEYTOITEM/WM_CHARTOITEM, WM_DELETEITEM.
#pragma once

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

inline constexpr const char* kListBoxClassName = "LISTBOX";

LRESULT ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

}  // namespace win

#pragma GCC visibility pop
