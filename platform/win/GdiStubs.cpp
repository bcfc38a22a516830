// Placeholders that fail as an invalid handle would, so the library links while
// the real implementations are written. Move each function out of here when it
// is implemented; delete this file when it is empty.
#include "platform/win/Win.h"
#include "platform/win/GdiInternal.h"

namespace win {

// An empty braced return gives zero, here FALSE. The rectangle is not written, so a caller that
// ignores the result goes on with whatever the RECT held before.
BOOL SetRect(RECT*, int, int, int, int) { return {}; }
BOOL SetRectEmpty(RECT*) { return {}; }
BOOL CopyRect(RECT*, const RECT*) { return {}; }
BOOL InflateRect(RECT*, int, int) { return {}; }
BOOL OffsetRect(RECT*, int, int) { return {}; }
// FALSE is also an ordinary answer here, so a caller cannot tell it from a real "not empty". The
// same holds for PtInRect and EqualRect.
BOOL IsRectEmpty(const RECT*) { return {}; }
BOOL PtInRect(const RECT*, POINT) { return {}; }
BOOL IntersectRect(RECT*, const RECT*, const RECT*) { return {}; }
BOOL UnionRect(RECT*, const RECT*, const RECT*) { return {}; }
BOOL SubtractRect(RECT*, const RECT*, const RECT*) { return {}; }
BOOL EqualRect(const RECT*, const RECT*) { return {}; }
int GetSystemMetrics(int) { return {}; }
// Zero is the COLORREF for black, so the result looks like a valid colour and not like an error.
COLORREF GetSysColor(int) { return {}; }
HBRUSH GetSysColorBrush(int) { return {}; }
BOOL SetSysColors(int, const int*, const COLORREF*) { return {}; }
UINT GetDoubleClickTime() { return {}; }
UINT GetCaretBlinkTime() { return {}; }
// The creating functions return a null handle, so there is no object for the caller to own or
// delete.
HPEN CreatePen(int, int, COLORREF) { return {}; }
HPEN CreatePenIndirect(const LOGPEN*) { return {}; }
HBRUSH CreateSolidBrush(COLORREF) { return {}; }
HBRUSH CreateBrushIndirect(const LOGBRUSH*) { return {}; }
HFONT CreateFontIndirect(const LOGFONT*) { return {}; }
HBITMAP CreateBitmap(int, int, UINT, UINT, const void*) { return {}; }
HBITMAP CreateCompatibleBitmap(HDC, int, int) { return {}; }
HRGN CreateRectRgn(int, int, int, int) { return {}; }
HRGN CreateRectRgnIndirect(const RECT*) { return {}; }
HGDIOBJ GetStockObject(int) { return {}; }
// Code that keeps the previous object to select it back later gets null here and passes that null
// on.
HGDIOBJ SelectObject(HDC, HGDIOBJ) { return {}; }
BOOL DeleteObject(HGDIOBJ) { return {}; }
// Zero bytes are reported and the buffer is left alone, so its contents count only if the caller
// filled it beforehand.
int GetObject(HGDIOBJ, int, void*) { return {}; }
DWORD GetObjectType(HGDIOBJ) { return {}; }
HGDIOBJ GetCurrentObject(HDC, UINT) { return {}; }
LONG GetBitmapBits(HBITMAP, LONG, void*) { return {}; }
LONG SetBitmapBits(HBITMAP, DWORD, const void*) { return {}; }
// Zero is the region code ERROR. An empty region would be NULLREGION, which is 1, so the two
// remain distinct.
int CombineRgn(HRGN, HRGN, HRGN, int) { return {}; }
BOOL SetRectRgn(HRGN, int, int, int, int) { return {}; }
int GetRgnBox(HRGN, RECT*) { return {}; }
BOOL PtInRegion(HRGN, int, int) { return {}; }
int OffsetRgn(HRGN, int, int) { return {}; }
BOOL EqualRgn(HRGN, HRGN) { return {}; }
HDC CreateCompatibleDC(HDC) { return {}; }
BOOL DeleteDC(HDC) { return {}; }
// A saved state is numbered from 1, so 0 means that nothing was saved and there is no level to
// restore.
int SaveDC(HDC) { return {}; }
BOOL RestoreDC(HDC, int) { return {}; }
int GetDeviceCaps(HDC, int) { return {}; }
// The optional POINT for the old origin is not filled in, so it cannot be used to put the origin
// back.
BOOL SetViewportOrgEx(HDC, int, int, POINT*) { return {}; }
BOOL GetViewportOrgEx(HDC, POINT*) { return {}; }
BOOL OffsetViewportOrgEx(HDC, int, int, POINT*) { return {}; }
BOOL SetBrushOrgEx(HDC, int, int, POINT*) { return {}; }
int SelectClipRgn(HDC, HRGN) { return {}; }
int IntersectClipRect(HDC, int, int, int, int) { return {}; }
int ExcludeClipRect(HDC, int, int, int, int) { return {}; }
int GetClipBox(HDC, RECT*) { return {}; }
BOOL PtVisible(HDC, int, int) { return {}; }
COLORREF SetTextColor(HDC, COLORREF) { return {}; }
COLORREF GetTextColor(HDC) { return {}; }
COLORREF SetBkColor(HDC, COLORREF) { return {}; }
COLORREF GetBkColor(HDC) { return {}; }
int SetBkMode(HDC, int) { return {}; }
int GetBkMode(HDC) { return {}; }
int SetROP2(HDC, int) { return {}; }
int GetROP2(HDC) { return {}; }
UINT SetTextAlign(HDC, UINT) { return {}; }
UINT GetTextAlign(HDC) { return {}; }
COLORREF SetPixel(HDC, int, int, COLORREF) { return {}; }
// The one drawing call with an explicit value: an empty braced return would be 0, which is black
// and a valid pixel, while CLR_INVALID cannot be taken for a colour.
COLORREF GetPixel(HDC, int, int) { return CLR_INVALID; }
BOOL MoveToEx(HDC, int, int, POINT*) { return {}; }
BOOL LineTo(HDC, int, int) { return {}; }
BOOL GetCurrentPositionEx(HDC, POINT*) { return {}; }
BOOL Rectangle(HDC, int, int, int, int) { return {}; }
BOOL Ellipse(HDC, int, int, int, int) { return {}; }
BOOL Polygon(HDC, const POINT*, int) { return {}; }
BOOL Polyline(HDC, const POINT*, int) { return {}; }
int FillRect(HDC, const RECT*, HBRUSH) { return {}; }
int FrameRect(HDC, const RECT*, HBRUSH) { return {}; }
BOOL InvertRect(HDC, const RECT*) { return {}; }
BOOL PatBlt(HDC, int, int, int, int, DWORD) { return {}; }
BOOL DrawFocusRect(HDC, const RECT*) { return {}; }
BOOL DrawEdge(HDC, RECT*, UINT, UINT) { return {}; }
BOOL DrawFrameControl(HDC, RECT*, UINT, UINT) { return {}; }
BOOL BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) { return {}; }
BOOL StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) { return {}; }
BOOL TransparentBlt(HDC, int, int, int, int, HDC, int, int, int, int, UINT) { return {}; }
BOOL TextOut(HDC, int, int, std::string_view) { return {}; }
BOOL ExtTextOut(HDC, int, int, UINT, const RECT*, std::string_view, const int*) { return {}; }
int DrawText(HDC, std::string_view, RECT*, UINT) { return {}; }
// The SIZE is not written. A caller that measures text without checking the result must set it
// beforehand, or it reads indeterminate values.
BOOL GetTextExtentPoint32(HDC, std::string_view, SIZE*) { return {}; }
BOOL GetTextMetrics(HDC, TEXTMETRIC*) { return {}; }
int GetTextFace(HDC, std::string*) { return {}; }


// Defined here and not in the class, so the code that builds and destroys the members is generated
// in this file.
GdiState::GdiState() = default;
GdiState::~GdiState() = default;
namespace detail {
// No target DC is ever handed out, which is why DestroyTargetDC below has nothing to release.
HDC CreateTargetDC(const DcTarget&) { return nullptr; }
void DestroyTargetDC(HDC) {}
// Null for every handle, so callers must test the pointer before they follow it. RegionOf behaves
// the same way.
DcTarget* GetDcTarget(HDC) { return nullptr; }
Region* RegionOf(HRGN) { return nullptr; }
}  // namespace detail

}  // namespace win
