// DrawEdge: the classic three-dimensional borders, one or two one-pixel rings.
#include "platform/win/gdi/GdiRaster.h"

namespace win {

namespace {

struct Ring {
  bool present = false;
  UINT topLeft = 0;  // COLOR_* indexes
  UINT bottomRight = 0;
};

Ring OuterRing(UINT edge, UINT flags) {
  const bool raised = edge & BDR_RAISEDOUTER;
  const bool sunken = edge & BDR_SUNKENOUTER;
  if (!raised && !sunken) return {};
  if (flags & BF_MONO) return {true, COLOR_WINDOWFRAME, COLOR_WINDOWFRAME};
  if (flags & BF_FLAT) return {true, COLOR_BTNSHADOW, COLOR_BTNSHADOW};
  if (raised)
    return {true, (flags & BF_SOFT) ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT, COLOR_3DDKSHADOW};
  return {true, (flags & BF_SOFT) ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW, COLOR_BTNHIGHLIGHT};
}

Ring InnerRing(UINT edge, UINT flags) {
  const bool raised = edge & BDR_RAISEDINNER;
  const bool sunken = edge & BDR_SUNKENINNER;
  if (!raised && !sunken) return {};
  if (flags & BF_MONO) return {true, COLOR_WINDOW, COLOR_WINDOW};
  if (flags & BF_FLAT) return {true, COLOR_BTNFACE, COLOR_BTNFACE};
  if (raised)
    return {true, (flags & BF_SOFT) ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT, COLOR_BTNSHADOW};
  return {true, (flags & BF_SOFT) ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW, COLOR_3DLIGHT};
}

// Top and left lines run the full length (so they own the top-right and
// bottom-left corners); bottom and right fill in after them. The rectangle
// shrinks on every side drawn.
void DrawRing(gdi::Canvas& cv, RECT& r, const Ring& ring, UINT flags) {
  if (!ring.present) return;
  const COLORREF lt = GetSysColor(ring.topLeft);
  const COLORREF rb = GetSysColor(ring.bottomRight);
  if (flags & BF_TOP) cv.Fill(RECT{r.left, r.top, r.right, r.top + 1}, lt, R2_COPYPEN);
  if (flags & BF_LEFT) cv.Fill(RECT{r.left, r.top, r.left + 1, r.bottom}, lt, R2_COPYPEN);
  if (flags & BF_RIGHT) {
    const int top = (flags & BF_TOP) ? r.top + 1 : r.top;
    cv.Fill(RECT{r.right - 1, top, r.right, r.bottom}, rb, R2_COPYPEN);
  }
  if (flags & BF_BOTTOM) {
    const int left = (flags & BF_LEFT) ? r.left + 1 : r.left;
    cv.Fill(RECT{left, r.bottom - 1, r.right, r.bottom}, rb, R2_COPYPEN);
  }
  if (flags & BF_LEFT) ++r.left;
  if (flags & BF_TOP) ++r.top;
  if (flags & BF_RIGHT) --r.right;
  if (flags & BF_BOTTOM) --r.bottom;
}

}  // namespace

BOOL DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !rect) return FALSE;
  // Diagonal edges are not drawn; nothing here asks for them.
  if (flags & BF_DIAGONAL) return TRUE;
  gdi::Canvas cv = gdi::CanvasOf(*d);
  RECT r = *rect;
  DrawRing(cv, r, OuterRing(edge, flags), flags);
  DrawRing(cv, r, InnerRing(edge, flags), flags);
  if (flags & BF_MIDDLE)
    cv.Fill(r, GetSysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE), R2_COPYPEN);
  if (flags & BF_ADJUST) *rect = r;
  return TRUE;
}

}  // namespace win
