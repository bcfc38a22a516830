// Messages as the component classes see them: TMessage (one window message with its
// result), small typed views of the usual messages, and the component messages CM_*
// (sent between controls, never by the window system) and CN_* (window notifications a
// parent reflects to the child control they concern).
#pragma once

#include <functional>

#include "platform/win/Win.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

using win::LPARAM;
using win::LRESULT;
using win::UINT;
using win::WPARAM;

// One message on its way through the handlers, passed by reference. A handler that changes WParam
// or LParam changes what later handlers see, and whatever is left in Result is the answer the
// sender reads. All fields start at 0, so a message nobody handles answers 0.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// A control's window procedure as a replaceable value (see TControl::WindowProc).
using TWndMethod = std::function<void(TMessage&)>;

// ---------------------------------------------------------------------------
// Typed views. Each wraps a TMessage by reference; reading and writing go through it.

// WM_MOUSEMOVE, WM_xBUTTONDOWN/UP/DBLCLK: client coordinates and MK_* keys.
struct TWMMouse {
  // A reference, not a copy: the view must not outlive the message it wraps, and it cannot be
  // reassigned to another one.
  TMessage& M;
  explicit TWMMouse(TMessage& m) : M(m) {}
  WPARAM Keys() const { return M.WParam; }
  // Sign-extends the 16-bit half. With the mouse captured, the pointer can be left of or above the
  // client area: a low word of 0xFFFB gives -5 here, where LOWORD would give 65531.
  int XPos() const { return win::GET_X_LPARAM(M.LParam); }
  int YPos() const { return win::GET_Y_LPARAM(M.LParam); }
  win::POINT Pos() const { return win::POINT{XPos(), YPos()}; }
};

// WM_KEYDOWN/UP, WM_CHAR, CN_KEYDOWN, CM_DIALOGKEY ...: the key (or the character's
// code point for WM_CHAR) is writable, so a handler can swallow it by setting 0.
struct TWMKey {
  TMessage& M;
  explicit TWMKey(TMessage& m) : M(m) {}
  WPARAM CharCode() const { return M.WParam; }
  // Can be const although it writes: const covers the reference member, not the TMessage it refers
  // to. The new code is therefore seen by every later reader of the same message.
  void SetCharCode(WPARAM code) const { M.WParam = code; }
  LPARAM KeyData() const { return M.LParam; }
};

// The position is signed, since screen coordinates go negative on a monitor left of or above the
// primary one. The handler's answer is an HT* code in Result.
struct TWMNCHitTest {
  TMessage& M;
  explicit TWMNCHitTest(TMessage& m) : M(m) {}
  int XPos() const { return win::GET_X_LPARAM(M.LParam); }  // screen coordinates
  int YPos() const { return win::GET_Y_LPARAM(M.LParam); }
};

struct TWMNCCalcSize {
  TMessage& M;
  explicit TWMNCCalcSize(TMessage& m) : M(m) {}
  bool CalcValidRects() const { return M.WParam != 0; }
  // With CalcValidRects the parameters; otherwise rgrc[0] alone is valid (lParam is a RECT*).
  win::NCCALCSIZE_PARAMS* CalcSize_Params() const {
    // Valid only while CalcValidRects() is true. Otherwise LParam points to a lone RECT, and
    // reading any other member through this pointer would run past it.
    return reinterpret_cast<win::NCCALCSIZE_PARAMS*>(M.LParam);
  }
  win::RECT& Rect0() const {
    // Picks the right reading of LParam, so callers need not test WParam. The result refers to the
    // sender's own structure: it holds the proposed window rectangle on entry, and writing the
    // client rectangle into it is how a handler replies.
    return M.WParam ? CalcSize_Params()->rgrc[0] : *reinterpret_cast<win::RECT*>(M.LParam);
  }
};

struct TWMPaint {
  TMessage& M;
  explicit TWMPaint(TMessage& m) : M(m) {}
  // Null when WParam is 0; the message then brings no DC and the handler has to obtain one itself.
  win::HDC DC() const { return reinterpret_cast<win::HDC>(M.WParam); }
};

struct TWMEraseBkgnd {
  TMessage& M;
  explicit TWMEraseBkgnd(TMessage& m) : M(m) {}
  win::HDC DC() const { return reinterpret_cast<win::HDC>(M.WParam); }
};

// WParam packs two values: 0x00010001 reads as Active() 1 (WA_ACTIVE) with Minimized() true.
// Comparing the whole WParam with a WA_* code would fail for a minimized window.
struct TWMActivate {
  TMessage& M;
  explicit TWMActivate(TMessage& m) : M(m) {}
  int Active() const { return win::LOWORD(M.WParam); }  // WA_INACTIVE, WA_ACTIVE, WA_CLICKACTIVE
  bool Minimized() const { return win::HIWORD(M.WParam) != 0; }
  win::HWND ActiveWindow() const { return reinterpret_cast<win::HWND>(M.LParam); }
};

struct TWMMouseActivate {
  TMessage& M;
  explicit TWMMouseActivate(TMessage& m) : M(m) {}
  win::HWND TopLevel() const { return reinterpret_cast<win::HWND>(M.WParam); }
  // The cast to short keeps the negative hit-test codes: 0xFFFE becomes -2 (HTERROR) instead of
  // 65534. An LParam of 0x02010001 splits into hit code 1 (HTCLIENT) and mouse message 0x0201
  // (WM_LBUTTONDOWN).
  int HitTestCode() const { return static_cast<short>(win::LOWORD(M.LParam)); }
  UINT MouseMsg() const { return win::HIWORD(M.LParam); }
};

struct TWMSize {
  TMessage& M;
  explicit TWMSize(TMessage& m) : M(m) {}
  int SizeType() const { return static_cast<int>(M.WParam); }
  // Unsigned, unlike the mouse coordinates: a client size is never negative, so values up to 65535
  // are read as they are.
  int Width() const { return win::LOWORD(M.LParam); }
  int Height() const { return win::HIWORD(M.LParam); }
};

// Reads only the parameters and never checks Msg, so it fits CN_COMMAND as well as WM_COMMAND. A
// WParam of 0x00010005 is ItemID() 5 with NotifyCode() 1. Ctl() is null when a menu or an
// accelerator sent the command.
struct TWMCommand {
  TMessage& M;
  explicit TWMCommand(TMessage& m) : M(m) {}
  int ItemID() const { return win::LOWORD(M.WParam); }
  int NotifyCode() const { return win::HIWORD(M.WParam); }
  win::HWND Ctl() const { return reinterpret_cast<win::HWND>(M.LParam); }
};

// One view for the whole WM_CTLCOLOR* family; which kind of control asks is told by Msg alone. A
// handler sets colors on ChildDC() and returns the background brush in Result.
struct TWMCtlColor {
  TMessage& M;
  explicit TWMCtlColor(TMessage& m) : M(m) {}
  win::HDC ChildDC() const { return reinterpret_cast<win::HDC>(M.WParam); }
  win::HWND ChildWnd() const { return reinterpret_cast<win::HWND>(M.LParam); }
};

struct TWMDrawItem {
  TMessage& M;
  explicit TWMDrawItem(TMessage& m) : M(m) {}
  int Ctl() const { return static_cast<int>(M.WParam); }
  // Points into the sender's structure, so use it only while the message is being handled.
  win::DRAWITEMSTRUCT* DrawItemStruct() const {
    return reinterpret_cast<win::DRAWITEMSTRUCT*>(M.LParam);
  }
};

struct TWMMeasureItem {
  TMessage& M;
  explicit TWMMeasureItem(TMessage& m) : M(m) {}
  int IDCtl() const { return static_cast<int>(M.WParam); }
  // The sender reads the structure after the call: a handler replies by writing itemHeight (and
  // itemWidth) through this pointer.
  win::MEASUREITEMSTRUCT* MeasureItemStruct() const {
    return reinterpret_cast<win::MEASUREITEMSTRUCT*>(M.LParam);
  }
};

// ---------------------------------------------------------------------------
// Component messages.
constexpr UINT CM_BASE = 0xB000;
// Offsets run on without gaps or repeats, and each value must stay unique because handlers are
// chosen by it. Add new messages after the last one, and keep them below CN_BASE.
constexpr UINT CM_ACTIVATE = CM_BASE + 0;
constexpr UINT CM_DEACTIVATE = CM_BASE + 1;
constexpr UINT CM_GOTFOCUS = CM_BASE + 2;
constexpr UINT CM_LOSTFOCUS = CM_BASE + 3;
constexpr UINT CM_CANCELMODE = CM_BASE + 4;
constexpr UINT CM_DIALOGKEY = CM_BASE + 5;
constexpr UINT CM_DIALOGCHAR = CM_BASE + 6;
constexpr UINT CM_FOCUSCHANGED = CM_BASE + 7;
constexpr UINT CM_PARENTFONTCHANGED = CM_BASE + 8;
constexpr UINT CM_PARENTCOLORCHANGED = CM_BASE + 9;
constexpr UINT CM_HITTEST = CM_BASE + 10;
constexpr UINT CM_VISIBLECHANGED = CM_BASE + 11;
constexpr UINT CM_ENABLEDCHANGED = CM_BASE + 12;
constexpr UINT CM_COLORCHANGED = CM_BASE + 13;
constexpr UINT CM_FONTCHANGED = CM_BASE + 14;
constexpr UINT CM_CURSORCHANGED = CM_BASE + 15;
constexpr UINT CM_CTL3DCHANGED = CM_BASE + 16;
constexpr UINT CM_PARENTCTL3DCHANGED = CM_BASE + 17;
constexpr UINT CM_TEXTCHANGED = CM_BASE + 18;
constexpr UINT CM_MOUSEENTER = CM_BASE + 19;
constexpr UINT CM_MOUSELEAVE = CM_BASE + 20;
constexpr UINT CM_MENUCHANGED = CM_BASE + 21;
constexpr UINT CM_APPKEYDOWN = CM_BASE + 22;
constexpr UINT CM_APPSYSCOMMAND = CM_BASE + 23;
constexpr UINT CM_BUTTONPRESSED = CM_BASE + 24;
constexpr UINT CM_SHOWINGCHANGED = CM_BASE + 25;
constexpr UINT CM_ENTER = CM_BASE + 26;
constexpr UINT CM_EXIT = CM_BASE + 27;
constexpr UINT CM_DESIGNHITTEST = CM_BASE + 28;
constexpr UINT CM_ICONCHANGED = CM_BASE + 29;
constexpr UINT CM_WANTSPECIALKEY = CM_BASE + 30;
constexpr UINT CM_INVOKEHELP = CM_BASE + 31;
constexpr UINT CM_WINDOWHOOK = CM_BASE + 32;
constexpr UINT CM_RELEASE = CM_BASE + 33;
constexpr UINT CM_SHOWHINTCHANGED = CM_BASE + 34;
constexpr UINT CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
constexpr UINT CM_SYSCOLORCHANGE = CM_BASE + 36;
constexpr UINT CM_WININICHANGE = CM_BASE + 37;
// Not CM_FONTCHANGED: this is 0xB026, that one 0xB00E. Confusing the two compiles without a
// warning.
constexpr UINT CM_FONTCHANGE = CM_BASE + 38;
constexpr UINT CM_TIMECHANGE = CM_BASE + 39;
constexpr UINT CM_TABSTOPCHANGED = CM_BASE + 40;
constexpr UINT CM_UIACTIVATE = CM_BASE + 41;
constexpr UINT CM_UIDEACTIVATE = CM_BASE + 42;
constexpr UINT CM_DOCWINDOWACTIVATE = CM_BASE + 43;
constexpr UINT CM_CONTROLLISTCHANGE = CM_BASE + 44;
constexpr UINT CM_GETDATALINK = CM_BASE + 45;
constexpr UINT CM_CHILDKEY = CM_BASE + 46;
constexpr UINT CM_DRAG = CM_BASE + 47;
constexpr UINT CM_HINTSHOW = CM_BASE + 48;
constexpr UINT CM_DIALOGHANDLE = CM_BASE + 49;
constexpr UINT CM_ISTOOLCONTROL = CM_BASE + 50;
constexpr UINT CM_RECREATEWND = CM_BASE + 51;
constexpr UINT CM_INVALIDATE = CM_BASE + 52;
constexpr UINT CM_SYSFONTCHANGED = CM_BASE + 53;
constexpr UINT CM_CONTROLCHANGE = CM_BASE + 54;
constexpr UINT CM_CHANGED = CM_BASE + 55;
constexpr UINT CM_DOCKCLIENT = CM_BASE + 56;
constexpr UINT CM_UNDOCKCLIENT = CM_BASE + 57;
constexpr UINT CM_FLOAT = CM_BASE + 58;
constexpr UINT CM_BORDERCHANGED = CM_BASE + 59;
constexpr UINT CM_BIDIMODECHANGED = CM_BASE + 60;
constexpr UINT CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
constexpr UINT CM_ALLCHILDRENFLIPPED = CM_BASE + 62;
constexpr UINT CM_ACTIONUPDATE = CM_BASE + 63;
constexpr UINT CM_ACTIONEXECUTE = CM_BASE + 64;
constexpr UINT CM_HINTSHOWPAUSE = CM_BASE + 65;
constexpr UINT CM_DOCKNOTIFICATION = CM_BASE + 66;
// The last offset in use: 0xB000 + 67 = 0xB043, well short of CN_BASE at 0xBC00.
constexpr UINT CM_MOUSEWHEEL = CM_BASE + 67;

// Reflected notifications: a parent hands WM_COMMAND, WM_DRAWITEM, WM_MEASUREITEM,
// WM_CTLCOLOR* ... to the child control they concern as CN_BASE + the message.
constexpr UINT CN_BASE = 0xBC00;
constexpr UINT CN_CHARTOITEM = CN_BASE + 0x002F;  // WM_CHARTOITEM
// WM_COMMAND is 0x0111, so this is 0xBD11. The sum keeps a reflected notification distinct from
// the same message sent to the control as a window in its own right.
constexpr UINT CN_COMMAND = CN_BASE + win::WM_COMMAND;
constexpr UINT CN_COMPAREITEM = CN_BASE + 0x0039;  // WM_COMPAREITEM
constexpr UINT CN_CTLCOLORBTN = CN_BASE + win::WM_CTLCOLORBTN;
constexpr UINT CN_CTLCOLORDLG = CN_BASE + win::WM_CTLCOLORDLG;
constexpr UINT CN_CTLCOLOREDIT = CN_BASE + win::WM_CTLCOLOREDIT;
constexpr UINT CN_CTLCOLORLISTBOX = CN_BASE + win::WM_CTLCOLORLISTBOX;
constexpr UINT CN_CTLCOLORMSGBOX = CN_BASE + win::WM_CTLCOLORMSGBOX;
constexpr UINT CN_CTLCOLORSCROLLBAR = CN_BASE + win::WM_CTLCOLORSCROLLBAR;
constexpr UINT CN_CTLCOLORSTATIC = CN_BASE + win::WM_CTLCOLORSTATIC;
constexpr UINT CN_DELETEITEM = CN_BASE + win::WM_DELETEITEM;
constexpr UINT CN_DRAWITEM = CN_BASE + win::WM_DRAWITEM;
constexpr UINT CN_HSCROLL = CN_BASE + win::WM_HSCROLL;
constexpr UINT CN_MEASUREITEM = CN_BASE + win::WM_MEASUREITEM;
// The highest value here: 0xBC00 + 0x0210 = 0xBE10. Messages below WM_USER (0x0400) stay under
// 0xC000, where registered window messages begin.
constexpr UINT CN_PARENTNOTIFY = CN_BASE + win::WM_PARENTNOTIFY;
constexpr UINT CN_VKEYTOITEM = CN_BASE + 0x002E;  // WM_VKEYTOITEM
constexpr UINT CN_VSCROLL = CN_BASE + win::WM_VSCROLL;
constexpr UINT CN_KEYDOWN = CN_BASE + win::WM_KEYDOWN;
constexpr UINT CN_KEYUP = CN_BASE + win::WM_KEYUP;
constexpr UINT CN_CHAR = CN_BASE + win::WM_CHAR;
constexpr UINT CN_SYSKEYDOWN = CN_BASE + win::WM_SYSKEYDOWN;
constexpr UINT CN_SYSCHAR = CN_BASE + win::WM_SYSCHAR;
constexpr UINT CN_NOTIFY = CN_BASE + win::WM_NOTIFY;

}  // namespace vcl

#pragma GCC visibility pop
