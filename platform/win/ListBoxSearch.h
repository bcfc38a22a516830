// List box messages of this window system's own, beside the standard LB_ ones.
#pragma once

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// The last row below wParam (-1: the last row) whose text equals lParam's, letter case
// ignored, searching upwards without wrapping; LB_ERR if none. Lets a program that picks
// rows from the bottom up do so without a scan.
constexpr UINT LB_FINDSTRINGEXACTBEFORE = 0x01C0;

// One text of LB_FINDSTRINGSEXACTLAST: up to `count` rows are written to `rows`, and
// how many there were to `found`.
struct LBFINDLAST {
  const char* text;
  int count;
  int* rows;
  int found;
};

// For each of the wParam LBFINDLAST at lParam, the last `count` rows whose text equals
// its text, letter case ignored, from the last row upwards: what LB_FINDSTRINGEXACTBEFORE
// repeated gives, for many texts in one message (and faster than one by one).
constexpr UINT LB_FINDSTRINGSEXACTLAST = 0x01C2;

// Rows given to LB_SETSELROWS.
struct LBROWS {
  const int* rows;
  int count;
};

// Selects (wParam TRUE) or deselects (FALSE) the rows of the LBROWS at lParam, as one
// LB_SETSEL for each in their order would, with one repaint: selecting moves the caret
// and the anchor to the last row given. LB_ERR, changing nothing, in a single-selection
// list or when a row is not in the list. Lets a program change thousands of rows with
// one message.
constexpr UINT LB_SETSELROWS = 0x01C1;

// Makes the window work on the rows of the win::ListModel at lParam (nullptr: its own rows
// again) instead of copying them: the model stays its owner's, who keeps it alive until
// the window is destroyed or given another. A model works with one window at a time: a
// window that worked on it goes back to rows of its own. A model in the window's
// selection mode keeps its selection, caret and anchor; any other takes the window's
// mode with nothing selected. The window shows its first rows. LB_OKAY.
constexpr UINT LB_SETMODEL = 0x01C3;

}  // namespace win

#pragma GCC visibility pop
