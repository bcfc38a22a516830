// Placeholders that fail as an invalid handle would, so the library links while
// the real implementations are written. Move each function out of here when it
// is implemented; delete this file when it is empty.
#include "platform/win/Win.h"

namespace win {

int SetScrollInfo(HWND, int, const SCROLLINFO*, BOOL) { return {}; }
BOOL GetScrollInfo(HWND, int, SCROLLINFO*) { return {}; }
int SetScrollPos(HWND, int, int, BOOL) { return {}; }
int GetScrollPos(HWND, int) { return {}; }
BOOL SetScrollRange(HWND, int, int, int, BOOL) { return {}; }
BOOL GetScrollRange(HWND, int, int*, int*) { return {}; }
BOOL ShowScrollBar(HWND, int, BOOL) { return {}; }

}  // namespace win
