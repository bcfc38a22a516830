/*
 * Registers the window classes of the edit field and the list box, each with its own window
 * procedure and cursor, and skips a name that is already registered, so that a second call changes
 * nothing.
 */
#include "platform/win/StdClasses.h"

#include "platform/win/ListBox.h"
#include "platform/win/Win.h"
#include "platform/win/controls/Edit.h"

namespace win {

namespace {

void Register(const char* name, WNDPROC proc, UINT style, int cursor) {
  WNDCLASSEX existing;
  if (GetClassInfoEx(nullptr, name, &existing)) return;
  WNDCLASSEX wc;
  wc.style = style;
  wc.lpfnWndProc = proc;
  wc.hCursor = LoadCursor(nullptr, cursor);
  wc.hbrBackground = nullptr;  // each control paints its whole background itself
  wc.lpszClassName = name;
  RegisterClassEx(&wc);
}

}  // namespace

void RegisterStandardClasses() {
  Register(kEditClassName, EditWndProc, CS_DBLCLKS, IDC_IBEAM);
  Register(kListBoxClassName, ListBoxWndProc, CS_DBLCLKS, IDC_ARROW);
}

}  // namespace win
