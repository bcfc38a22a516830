// Placeholders that fail as an invalid handle would, so the library links while
// the real implementations are written. Move each function out of here when it
// is implemented; delete this file when it is empty.
#include "platform/win/Win.h"
#include "platform/win/QueueInternal.h"

namespace win {

LRESULT SendMessage(HWND, UINT, WPARAM, LPARAM) { return {}; }
BOOL PostMessage(HWND, UINT, WPARAM, LPARAM) { return {}; }
void PostQuitMessage(int) {}
// The 0 returned here is also the WM_QUIT result, so a loop that runs while GetMessage is above 0
// ends before its first dispatch.
BOOL GetMessage(MSG*, HWND, UINT, UINT) { return {}; }
BOOL PeekMessage(MSG*, HWND, UINT, UINT, UINT) { return {}; }
BOOL TranslateMessage(const MSG*) { return {}; }
LRESULT DispatchMessage(const MSG*) { return {}; }
BOOL WaitMessage() { return {}; }
LONG GetMessageTime() { return {}; }
DWORD GetMessagePos() { return {}; }
BOOL InSendMessage() { return {}; }
HWND SetCapture(HWND) { return {}; }
BOOL ReleaseCapture() { return {}; }
HWND GetCapture() { return {}; }
HWND SetFocus(HWND) { return {}; }
HWND GetFocus() { return {}; }
HWND SetActiveWindow(HWND) { return {}; }
HWND GetActiveWindow() { return {}; }
BOOL SetForegroundWindow(HWND) { return {}; }
HWND GetForegroundWindow() { return {}; }
BOOL GetCursorPos(POINT*) { return {}; }
BOOL SetCursorPos(int, int) { return {}; }
short GetKeyState(int) { return {}; }
short GetAsyncKeyState(int) { return {}; }
BOOL TrackMouseEvent(TRACKMOUSEEVENT*) { return {}; }
HCURSOR LoadCursor(HINSTANCE, int) { return {}; }
HCURSOR SetCursor(HCURSOR) { return {}; }
BOOL MessageBeep(UINT) { return {}; }
BOOL CreateCaret(HWND, HBITMAP, int, int) { return {}; }
BOOL DestroyCaret() { return {}; }
BOOL ShowCaret(HWND) { return {}; }
BOOL HideCaret(HWND) { return {}; }
BOOL SetCaretPos(int, int) { return {}; }
BOOL GetCaretPos(POINT*) { return {}; }
BOOL SetClipboardText(const std::string&) { return {}; }
std::string GetClipboardText() { return {}; }
UINT_PTR SetTimer(HWND, UINT_PTR, UINT, TIMERPROC) { return {}; }
BOOL KillTimer(HWND, UINT_PTR) { return {}; }
DWORD GetTickCount() { return {}; }


QueueState::QueueState() = default;
// The destructor does not free impl, a raw pointer that stays null here; code that allocates an
// Impl must also release it.
QueueState::~QueueState() = default;
namespace detail {
// Window code may call these hooks at any point, even with null, because nothing is dereferenced.
void OnWindowShown(Window*, bool) {}
void OnWindowHidden(Window*) {}
void OnWindowDisabled(Window*) {}
void OnWindowDestroying(Window*) {}
void OnWindowDestroyed(HWND) {}
}  // namespace detail

}  // namespace win
