// The window system's programming interface: the functions a Win32 program calls,
// with the argument orders, results and failure values of that system. Every
// function given an invalid or destroyed handle fails the way the original does
// (0, FALSE or nullptr) and never crashes.
//
// All state lives in the current win::System (see System.h); a backend creates it.
#pragma once

#include <string>
#include <string_view>

#include "platform/win/WinConst.h"
#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// ---------------------------------------------------------------------------
// Rectangles and points (Rect.cpp)
BOOL SetRect(RECT* r, int left, int top, int right, int bottom);
BOOL SetRectEmpty(RECT* r);
BOOL CopyRect(RECT* dst, const RECT* src);
BOOL InflateRect(RECT* r, int dx, int dy);
BOOL OffsetRect(RECT* r, int dx, int dy);
BOOL IsRectEmpty(const RECT* r);
BOOL PtInRect(const RECT* r, POINT p);
BOOL IntersectRect(RECT* dst, const RECT* a, const RECT* b);
BOOL UnionRect(RECT* dst, const RECT* a, const RECT* b);
BOOL SubtractRect(RECT* dst, const RECT* a, const RECT* b);
BOOL EqualRect(const RECT* a, const RECT* b);

// ---------------------------------------------------------------------------
// Window classes and windows (Window.cpp, WindowPos.cpp, NonClient.cpp)
ATOM RegisterClassEx(const WNDCLASSEX* wc);
BOOL UnregisterClass(const std::string& className, HINSTANCE instance);
BOOL GetClassInfoEx(HINSTANCE instance, const std::string& className, WNDCLASSEX* out);
std::string GetClassName(HWND hwnd);

HWND CreateWindowEx(DWORD exStyle, const std::string& className, const std::string& windowName,
                    DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param);
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsWindowEnabled(HWND hwnd);
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsChild(HWND parent, HWND hwnd);
HWND GetParent(HWND hwnd);
HWND SetParent(HWND hwnd, HWND newParent);
HWND GetAncestor(HWND hwnd, UINT flags);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);
int GetDlgCtrlID(HWND hwnd);
int GetWindowText(HWND hwnd, std::string* out);  // returns the length
std::string GetWindowTextString(HWND hwnd);
BOOL SetWindowText(HWND hwnd, const std::string& text);
int GetWindowTextLength(HWND hwnd);

BOOL ShowWindow(HWND hwnd, int cmd);
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
BOOL GetWindowRect(HWND hwnd, RECT* r);  // screen coordinates
BOOL GetClientRect(HWND hwnd, RECT* r);  // client coordinates, origin 0,0
BOOL ClientToScreen(HWND hwnd, POINT* p);
BOOL ScreenToClient(HWND hwnd, POINT* p);
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
HWND WindowFromPoint(POINT screenPoint);
HWND ChildWindowFromPoint(HWND parent, POINT clientPoint);

BOOL SetProp(HWND hwnd, std::string_view name, void* data);
void* GetProp(HWND hwnd, std::string_view name);
void* RemoveProp(HWND hwnd, std::string_view name);

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Painting and window device contexts (Paint.cpp)
BOOL InvalidateRect(HWND hwnd, const RECT* r, BOOL erase);  // r == nullptr: whole client
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL ValidateRect(HWND hwnd, const RECT* r);
BOOL RedrawWindow(HWND hwnd, const RECT* r, HRGN rgn, UINT flags);
BOOL UpdateWindow(HWND hwnd);
BOOL GetUpdateRect(HWND hwnd, RECT* r, BOOL erase);
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
HDC GetDC(HWND hwnd);  // nullptr: the whole screen
HDC GetWindowDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
int ReleaseDC(HWND hwnd, HDC dc);
HWND WindowFromDC(HDC dc);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);

// ---------------------------------------------------------------------------
// System metrics and colours (Metrics.cpp)
int GetSystemMetrics(int index);
COLORREF GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);
BOOL SetSysColors(int count, const int* indexes, const COLORREF* colors);
UINT GetDoubleClickTime();
UINT GetCaretBlinkTime();

// ---------------------------------------------------------------------------
// Messages and queues (Queue.cpp)
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int exitCode);
// > 0 for a message, 0 for WM_QUIT, -1 on error (an invalid window filter).
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();
LONG GetMessageTime();
DWORD GetMessagePos();
BOOL InSendMessage();

// ---------------------------------------------------------------------------
// Input, capture, activation and focus (Input.cpp, Focus.cpp)
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND GetForegroundWindow();
BOOL GetCursorPos(POINT* p);
BOOL SetCursorPos(int x, int y);
short GetKeyState(int virtKey);
short GetAsyncKeyState(int virtKey);
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
HCURSOR LoadCursor(HINSTANCE instance, int cursorId);
HCURSOR SetCursor(HCURSOR cursor);
BOOL MessageBeep(UINT type);

// The caret: one per system, shown in the window that created it.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* p);

// The clipboard holds text only.
BOOL SetClipboardText(const std::string& text);
std::string GetClipboardText();
// The primary selection (our own addition, for X desktops): the text the user
// selected last, offered to other programs and pasted by a middle click. The
// clipboard is not touched by it.
BOOL SetPrimarySelectionText(const std::string& text);
std::string GetPrimarySelectionText();

// ---------------------------------------------------------------------------
// Timers and time (Timer.cpp)
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
BOOL KillTimer(HWND hwnd, UINT_PTR id);
DWORD GetTickCount();

// ---------------------------------------------------------------------------
// Input methods (Ime.cpp). One context serves every window; a window without
// one (ImmAssociateContext(hwnd, nullptr)) gets no composition, and a closed
// context lets keys type plainly. Strings are UTF-8 and positions count bytes.
HIMC ImmGetContext(HWND hwnd);
BOOL ImmReleaseContext(HWND hwnd, HIMC himc);
// Returns the context the window had; nullptr takes the window's away.
HIMC ImmAssociateContext(HWND hwnd, HIMC himc);
BOOL ImmGetOpenStatus(HIMC himc);
BOOL ImmSetOpenStatus(HIMC himc, BOOL open);
// GCS_COMPSTR, GCS_RESULTSTR: the string's length in bytes, copied into `buf`
// when `bufLen` allows (no terminating NUL); GCS_CURSORPOS: the cursor's byte
// offset in the composition. IMM_ERROR_NODATA for anything else.
LONG ImmGetCompositionString(HIMC himc, DWORD index, void* buf, DWORD bufLen);
// Places the candidate window: the backend hears the point (and rectangle) in
// screen coordinates of the focused window's client area.
BOOL ImmSetCompositionWindow(HIMC himc, const COMPOSITIONFORM* form);

// ---------------------------------------------------------------------------
// Scroll bars of WS_VSCROLL / WS_HSCROLL windows (ScrollBar.cpp)
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* si);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);

// ---------------------------------------------------------------------------
// GDI objects (GdiObjects.cpp)
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* lp);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb);
HFONT CreateFontIndirect(const LOGFONT* lf);
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(const RECT* r);
HGDIOBJ GetStockObject(int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
BOOL DeleteObject(HGDIOBJ obj);
int GetObject(HGDIOBJ obj, int size, void* out);  // LOGPEN, LOGBRUSH, LOGFONT, BITMAP
DWORD GetObjectType(HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
// Bitmap pixels are 32-bit 0x00BBGGRR values (COLORREF order), top row first.
LONG GetBitmapBits(HBITMAP bmp, LONG bytes, void* out);
LONG SetBitmapBits(HBITMAP bmp, DWORD bytes, const void* bits);

// Regions
int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode);
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom);
int GetRgnBox(HRGN rgn, RECT* r);
BOOL PtInRegion(HRGN rgn, int x, int y);
int OffsetRgn(HRGN rgn, int dx, int dy);
BOOL EqualRgn(HRGN a, HRGN b);

// ---------------------------------------------------------------------------
// Device contexts (Dc.cpp)
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);
int GetDeviceCaps(HDC dc, int index);
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old);
BOOL GetViewportOrgEx(HDC dc, POINT* p);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old);
BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old);
int SelectClipRgn(HDC dc, HRGN rgn);  // rgn in device (DC) coordinates; nullptr removes
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
int GetClipBox(HDC dc, RECT* r);
BOOL PtVisible(HDC dc, int x, int y);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// ---------------------------------------------------------------------------
// Drawing (Draw.cpp, Edge.cpp)
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);  // CLR_INVALID outside the clip
BOOL MoveToEx(HDC dc, int x, int y, POINT* old);
BOOL LineTo(HDC dc, int x, int y);  // the end point is not drawn
BOOL GetCurrentPositionEx(HDC dc, POINT* p);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL Polyline(HDC dc, const POINT* points, int count);
int FillRect(HDC dc, const RECT* r, HBRUSH brush);
int FrameRect(HDC dc, const RECT* r, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* r);
BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop);
BOOL DrawFocusRect(HDC dc, const RECT* r);  // dotted, XOR: drawn twice it is gone
BOOL DrawEdge(HDC dc, RECT* r, UINT edge, UINT flags);
BOOL DrawFrameControl(HDC dc, RECT* r, UINT type, UINT state);
BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop);
// Copies every source pixel except those of colour `transparent`.
BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                    UINT transparent);

constexpr COLORREF CLR_INVALID = 0xFFFFFFFF;

// ---------------------------------------------------------------------------
// Text (Text.cpp, Font.cpp, Shaping.cpp). Strings are UTF-8; invalid sequences are drawn
// as replacement characters. Characters the DC's font lacks come from a fallback face;
// lines are shaped and shown in display order, reading left to right unless the call
// (ETO_RTLREADING, DT_RTLREADING) or the DC's window (WS_EX_RTLREADING) asks otherwise.
// Per-character arrays (`dx`) count characters (code points), in logical order.
BOOL TextOut(HDC dc, int x, int y, std::string_view text);
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* r, std::string_view text,
                const int* dx);
int DrawText(HDC dc, std::string_view text, RECT* r, UINT format);
BOOL GetTextExtentPoint32(HDC dc, std::string_view text, SIZE* size);
// `fit` gets how many characters fit in `maxExtent`, `dx` (one per character) the
// extent of the text up to and including each; either may be nullptr.
BOOL GetTextExtentExPoint(HDC dc, std::string_view text, int maxExtent, int* fit, int* dx,
                          SIZE* size);
BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm);
int GetTextFace(HDC dc, std::string* face);

}  // namespace win

#pragma GCC visibility pop
