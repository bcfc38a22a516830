// Placeholders that fail as an invalid handle would, so the library links while
// the real implementations are written. Move each function out of here when it
// is implemented; delete this file when it is empty.
#include "platform/win/Win.h"
#include "platform/win/WindowInternal.h"

namespace win {

// Each window function here ignores its arguments and returns a value-initialised result: FALSE,
// 0, a null handle or an empty string. Nothing is created or remembered between calls, and output
// pointers are left unwritten, so a caller must test the result before reading what it passed in.
// The detail functions answer in the same spirit, as if there were no windows to find, paint or
// destroy.
ATOM RegisterClassEx(const WNDCLASSEX*) { return {}; }
BOOL UnregisterClass(const std::string&, HINSTANCE) { return {}; }
BOOL GetClassInfoEx(HINSTANCE, const std::string&, WNDCLASSEX*) { return {}; }
std::string GetClassName(HWND) { return {}; }
HWND CreateWindowEx(DWORD, const std::string&, const std::string&, DWORD, int, int, int, int, HWND, HMENU, HINSTANCE, void*) { return {}; }
BOOL DestroyWindow(HWND) { return {}; }
BOOL IsWindow(HWND) { return {}; }
BOOL IsWindowVisible(HWND) { return {}; }
BOOL IsWindowEnabled(HWND) { return {}; }
BOOL EnableWindow(HWND, BOOL) { return {}; }
BOOL IsChild(HWND, HWND) { return {}; }
HWND GetParent(HWND) { return {}; }
HWND SetParent(HWND, HWND) { return {}; }
HWND GetAncestor(HWND, UINT) { return {}; }
HWND GetWindow(HWND, UINT) { return {}; }
HWND GetTopWindow(HWND) { return {}; }
LONG_PTR GetWindowLongPtr(HWND, int) { return {}; }
LONG_PTR SetWindowLongPtr(HWND, int, LONG_PTR) { return {}; }
int GetDlgCtrlID(HWND) { return {}; }
int GetWindowText(HWND, std::string*) { return {}; }
std::string GetWindowTextString(HWND) { return {}; }
BOOL SetWindowText(HWND, const std::string&) { return {}; }
int GetWindowTextLength(HWND) { return {}; }
BOOL ShowWindow(HWND, int) { return {}; }
BOOL SetWindowPos(HWND, HWND, int, int, int, int, UINT) { return {}; }
BOOL MoveWindow(HWND, int, int, int, int, BOOL) { return {}; }
BOOL GetWindowRect(HWND, RECT*) { return {}; }
BOOL GetClientRect(HWND, RECT*) { return {}; }
BOOL ClientToScreen(HWND, POINT*) { return {}; }
BOOL ScreenToClient(HWND, POINT*) { return {}; }
int MapWindowPoints(HWND, HWND, POINT*, UINT) { return {}; }
HWND WindowFromPoint(POINT) { return {}; }
HWND ChildWindowFromPoint(HWND, POINT) { return {}; }
BOOL SetProp(HWND, const std::string&, void*) { return {}; }
// StateOf in Edit.cpp reads this null as an edit without state, so EditWndProc hands such a
// message to DefWindowProc.
void* GetProp(HWND, const std::string&) { return {}; }
void* RemoveProp(HWND, const std::string&) { return {}; }
LRESULT DefWindowProc(HWND, UINT, WPARAM, LPARAM) { return {}; }
LRESULT CallWindowProc(WNDPROC, HWND, UINT, WPARAM, LPARAM) { return {}; }
BOOL InvalidateRect(HWND, const RECT*, BOOL) { return {}; }
BOOL InvalidateRgn(HWND, HRGN, BOOL) { return {}; }
BOOL ValidateRect(HWND, const RECT*) { return {}; }
BOOL RedrawWindow(HWND, const RECT*, HRGN, UINT) { return {}; }
BOOL UpdateWindow(HWND) { return {}; }
BOOL GetUpdateRect(HWND, RECT*, BOOL) { return {}; }
// The PAINTSTRUCT stays as the caller left it; OnPaint in Edit.cpp tests the DC for null before
// painting.
HDC BeginPaint(HWND, PAINTSTRUCT*) { return {}; }
BOOL EndPaint(HWND, const PAINTSTRUCT*) { return {}; }
HDC GetDC(HWND) { return {}; }
HDC GetWindowDC(HWND) { return {}; }
HDC GetDCEx(HWND, HRGN, DWORD) { return {}; }
int ReleaseDC(HWND, HDC) { return {}; }
HWND WindowFromDC(HDC) { return {}; }
BOOL ScrollWindow(HWND, int, int, const RECT*, const RECT*) { return {}; }


// Window holds unique_ptrs to this type, and WindowInternal.h only declares it. Deleting through
// them needs a complete type, so this definition has to stand before the destructor below.
struct ScrollBarState {};
// Frees the surface and both scroll bar states through their unique_ptrs. The parent, owner and
// children are plain pointers and are not deleted.
Window::~Window() = default;
WindowManager::WindowManager() = default;
WindowManager::~WindowManager() = default;
namespace detail {
Window* FromHandle(HWND) { return nullptr; }
// The static vector outlives the call, which the returned reference needs. It is empty, so a loop
// over it runs zero times.
const std::vector<Window*>& TopLevelWindows() { static std::vector<Window*> none; return none; }
// Hands back its argument, null included, without following the parent links.
Window* TopLevelOf(Window* w) { return w; }
bool IsReallyVisible(const Window*) { return false; }
POINT WindowOrigin(const Window*) { return {}; }
Window* WindowAtPoint(POINT) { return nullptr; }
Window* FindWindowToPaint(HWND) { return nullptr; }
RECT ComposeScreen(Surface&) { return {}; }
void DestroyAllWindows() {}
}  // namespace detail

}  // namespace win
