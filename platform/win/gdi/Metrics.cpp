// System metrics and the system colour table of the classic look.
#include "platform/win/gdi/GdiImpl.h"
#include "platform/win/System.h"

namespace win {

int GetSystemMetrics(int index) {
  // May be null. The screen and work area cases then give 0, while the fixed sizes below do not
  // depend on a System.
  System* sys = System::Current();
  switch (index) {
    case SM_CXSCREEN:
      return sys ? sys->ScreenWidth() : 0;
    case SM_CYSCREEN:
      return sys ? sys->ScreenHeight() : 0;
    case SM_CXFULLSCREEN:
      return sys ? sys->WorkArea().right - sys->WorkArea().left : 0;
    case SM_CYFULLSCREEN:
      return sys ? sys->WorkArea().bottom - sys->WorkArea().top : 0;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB:
    case SM_CXSMICON:
    case SM_CYSMICON:
      return 16;
    case SM_CYCAPTION:
    case SM_CYMENU:
      return 19;
    case SM_CXBORDER:
    case SM_CYBORDER:
      return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
      return 3;
    case SM_CXFRAME:
    case SM_CYFRAME:
      return 4;
    case SM_CXEDGE:
    case SM_CYEDGE:
      return 2;
    case SM_CXSIZE:
    case SM_CYSIZE:
      return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
      return 4;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR:
      return 32;
    case SM_CXMIN:
      return 112;
    case SM_CYMIN:
      return 27;
    case SM_CYSMCAPTION:
      return 15;
    case SM_MOUSEWHEELPRESENT:
      return 1;
    case SM_SWAPBUTTON:
      return 0;
    default:
      return 0;
  }
}

UINT GetDoubleClickTime() { return 500; }
UINT GetCaretBlinkTime() { return 530; }

// A bad index gives 0, which is also black, so the caller cannot tell the two apart.
COLORREF GetSysColor(int index) {
  GdiState::Impl* s = gdi::State();
  if (!s || index < 0 || index >= gdi::kSysColorCount) return 0;
  return s->sysColors[index];
}

// The handle is shared, not a new object: DeleteObject on it reports success and leaves it in
// place, and its colour changes with SetSysColors.
HBRUSH GetSysColorBrush(int index) {
  GdiState::Impl* s = gdi::State();
  if (!s || index < 0 || index >= gdi::kSysColorCount) return nullptr;
  return s->sysBrushes[index];
}

// Reads indexes and colors as parallel arrays of count entries, which may be null if count is 0.
// Bad indexes are skipped and the rest still applied, with TRUE returned; if an index occurs
// twice, the later colour stands. The brush is changed in place, so a DC that has it selected
// paints with the new colour from then on.
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors) {
  GdiState::Impl* s = gdi::State();
  if (!s || count < 0 || (count > 0 && (!indexes || !colors))) return FALSE;
  for (int i = 0; i < count; ++i) {
    const int index = indexes[i];
    if (index < 0 || index >= gdi::kSysColorCount) continue;
    s->sysColors[index] = colors[i] & 0x00FFFFFF;
    // The system-colour brushes follow the table.
    if (gdi::Object* b = gdi::Find(s->sysBrushes[index], gdi::Kind::Brush))
      b->brush.lbColor = s->sysColors[index];
  }
  return TRUE;
}

}  // namespace win
