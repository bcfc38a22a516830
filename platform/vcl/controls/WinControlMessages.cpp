// TWinControl: the message path of windowed controls. The window procedure
// every control window shares finds the control and hands it the message
// (MainWndProc), WindowProc (WndProc by default) routes mouse messages to
// windowless children, Dispatch calls the handlers, and DefaultHandler passes
// the rest to the window class's own procedure.
#include "platform/vcl/Controls.h"
#include "platform/vcl/controls/ControlsInternal.h"
#include "platform/win/Scope.h"

namespace vcl {

using namespace win;
using detail::kControlProp;

// The window procedure of every control window. The control is found through a window
// property; the very first message (WM_NCCREATE, or earlier ones) finds the control
// being created in the creation slot and attaches it, so that the control sees every
// message of its window.
LRESULT TWinControl::MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  TWinControl* c = FromHandle(hwnd);
  detail::ControlsState& st = detail::Controls();
  if (!c) {
    c = st.CreationControl;
    if (!c) return DefWindowProc(hwnd, msg, wParam, lParam);
    st.CreationControl = nullptr;
    c->AttachHandle(hwnd);
  }
  if (c->FInDestructor) {
    // The derived parts are gone: only the window class's own handling remains.
    LRESULT r = CallWindowProc(c->FDefWndProc, hwnd, msg, wParam, lParam);
    if (msg == WM_NCDESTROY) {
      RemoveProp(hwnd, kControlProp);
      c->FHandle = nullptr;
    }
    return r;
  }

  // Key pre-processing, as an application loop does before dispatching: dialog keys
  // (Tab, Enter, Escape, arrows) the control does not want go to its root first.
  if (msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN) {
    st.EatChar = 0;
    if (c->Perform(CN_BASE + msg, wParam, lParam) != 0) {
      switch (wParam) {
        case VK_TAB:
          st.EatChar = U'\t';
          break;
        case VK_RETURN:
          st.EatChar = U'\r';
          break;
        case VK_ESCAPE:
          st.EatChar = 0x1B;
          break;
      }
      return 0;
    }
    if (FromHandle(hwnd) != c) return 0;
  } else if (msg == WM_CHAR && st.EatChar != 0) {
    const bool eat = wParam == st.EatChar;
    st.EatChar = 0;
    if (eat) return 0;
  }

  TMessage m{msg, wParam, lParam, 0};
  {
    // Device contexts do not outlive the message that took them.
    win::ScopeExit freeDCs([] { FreeIdleDeviceContexts(); });
    if (c->FWindowProc) {
      TWndMethod proc = c->FWindowProc;
      proc(m);
    } else {
      c->WndProc(m);
    }
  }
  if (msg == WM_NCDESTROY && FromHandle(hwnd) == c) {
    RemoveProp(hwnd, kControlProp);
    c->FHandle = nullptr;
    c->FShowing = false;
  }
  return m.Result;
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      TWinControl* root = GetRootControl();
      if (root && !root->SetFocusedControl(this)) return;
      break;
    }
    case WM_KILLFOCUS:
      if (FControlState.Contains(csFocusing)) return;
      break;
    case WM_MOUSEMOVE:
    case WM_NCMOUSEMOVE:
    case WM_MOUSELEAVE:
    case WM_NCMOUSELEAVE:
      TrackMouse(Message);
      break;
  }
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL &&
      FHandle) {
    // Mouse messages over a windowless child (or for the one holding the capture) are its.
    TControl* target = nullptr;
    if (GetCapture() == FHandle) {
      TControl* cc = detail::Controls().CaptureControl;
      if (cc && cc->FParent == this) target = cc;
    } else {
      target = ControlAtPos(TWMMouse(Message).Pos(), false);
    }
    if (target) {
      TWMMouse m(Message);
      Message.Result =
          target->Perform(Message.Msg, Message.WParam,
                          MAKELPARAM(m.XPos() - target->FLeft, m.YPos() - target->FTop));
      if (Message.Result == 0 && FHandle)
        DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
      return;
    }
  }
  TControl::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT:
      WMPaint(Message);
      break;
    case WM_ERASEBKGND:
      WMEraseBkgnd(Message);
      break;
    case WM_SIZE:
      WMSize(Message);
      break;
    case WM_MOVE:
      WMMove(Message);
      break;
    case WM_WINDOWPOSCHANGED:
      WMWindowPosChanged(Message);
      break;
    case WM_SETFOCUS:
      WMSetFocus(Message);
      break;
    case WM_KILLFOCUS:
      WMKillFocus(Message);
      break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      WMKeyDown(Message);
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      WMKeyUp(Message);
      break;
    case WM_CHAR:
      WMChar(Message);
      break;
    case WM_COMMAND:
      WMCommand(Message);
      break;
    case WM_DRAWITEM:
      WMDrawItem(Message);
      break;
    case WM_MEASUREITEM:
      WMMeasureItem(Message);
      break;
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DELETEITEM:
      if (!Message.LParam || !DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message))
        DefaultHandler(Message);
      break;
    case WM_SETCURSOR:
      WMSetCursor(Message);
      break;
    case WM_DESTROY:
      WMDestroy(Message);
      break;
    case WM_NCDESTROY:
      WMNCDestroy(Message);
      break;
    case CN_KEYDOWN:
    case CN_SYSKEYDOWN:
      CNKeyDown(Message);
      break;
    case CM_DIALOGKEY:
      CMDialogKey(Message);
      break;
    case CM_CHILDKEY:
      if (FParent) Message.Result = FParent->Perform(Message.Msg, Message.WParam, Message.LParam);
      break;
    case CM_ENTER:
      CMEnter(Message);
      break;
    case CM_EXIT:
      CMExit(Message);
      break;
    case CM_SHOWINGCHANGED:
      CMShowingChanged(Message);
      break;
    case CM_VISIBLECHANGED:
      CMVisibleChanged(Message);
      break;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(Message);
      break;
    case CM_COLORCHANGED:
      CMColorChanged(Message);
      break;
    case CM_FONTCHANGED:
      CMFontChanged(Message);
      break;
    case CM_SHOWHINTCHANGED:
      CMShowHintChanged(Message);
      break;
    case CM_BIDIMODECHANGED:
      CMBiDiModeChanged(Message);
      break;
    case CM_CTL3DCHANGED:
      CMCtl3DChanged(Message);
      break;
    case CM_PARENTCTL3DCHANGED:
      CMParentCtl3DChanged(Message);
      break;
    case CM_RECREATEWND:
      CMRecreateWnd(Message);
      break;
    case CM_INVALIDATE:
      CMInvalidate(Message);
      break;
    default:
      TControl::Dispatch(Message);
      break;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  if (!FHandle) {
    TControl::DefaultHandler(Message);
    return;
  }
  const UINT msg = Message.Msg;
  if (msg >= WM_CTLCOLORMSGBOX && msg <= WM_CTLCOLORSTATIC) {
    // The colours of a child control's window are the child control's business.
    HWND child = reinterpret_cast<HWND>(Message.LParam);
    if (FindControl(child)) {
      Message.Result = SendMessage(child, CN_BASE + msg, Message.WParam, Message.LParam);
      return;
    }
  } else if (msg >= CN_CTLCOLORMSGBOX && msg <= CN_CTLCOLORSTATIC) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    SetTextColor(dc, ColorToCOLORREF(FFont->GetColor()));
    SetBkColor(dc, ColorToCOLORREF(FBrush->GetColor()));
    Message.Result = reinterpret_cast<LRESULT>(FBrush->GetHandle());
    return;
  }
  Message.Result = CallWindowProc(FDefWndProc, FHandle, msg, Message.WParam, Message.LParam);
}

bool TWinControl::DoControlMsg(HWND ControlHandle, TMessage& Message) {
  TWinControl* c = FindControl(ControlHandle);
  if (!c || c == this) return false;
  Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
  return true;
}

void TWinControl::WMCommand(TMessage& Message) {
  if (!DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message)) DefaultHandler(Message);
}

void TWinControl::WMDrawItem(TMessage& Message) {
  auto* dis = TWMDrawItem(Message).DrawItemStruct();
  if (!dis || !DoControlMsg(dis->hwndItem, Message)) DefaultHandler(Message);
}

void TWinControl::WMMeasureItem(TMessage& Message) {
  auto* mis = TWMMeasureItem(Message).MeasureItemStruct();
  if (mis)
    for (TWinControl* c : FWinControls)
      if (c->FHandle && static_cast<UINT>(GetDlgCtrlID(c->FHandle)) == mis->CtlID) {
        Message.Result = c->Perform(CN_MEASUREITEM, Message.WParam, Message.LParam);
        return;
      }
  DefaultHandler(Message);
}

namespace {

// The system cursor that shows a control's cursor, or 0 for the window class's own.
int SystemCursor(TCursor Cursor) {
  switch (Cursor) {
    case crArrow:
      return IDC_ARROW;
    case crIBeam:
      return IDC_IBEAM;
    case crCross:
      return IDC_CROSS;
    case crHourGlass:
    case crSQLWait:
      return IDC_WAIT;
    case crSizeWE:
    case crHSplit:
      return IDC_SIZEWE;
    case crSizeNS:
    case crVSplit:
      return IDC_SIZENS;
    case crHandPoint:
      return IDC_HAND;
    default:
      return 0;
  }
}

}  // namespace

// A control with a cursor of its own (or its windowless child) sets it.
void TWinControl::WMSetCursor(TMessage& Message) {
  TControl* c = this;
  POINT p;
  if (LOWORD(Message.LParam) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle &&
      GetCursorPos(&p)) {
    win::ScreenToClient(FHandle, &p);
    if (TControl* child = ControlAtPos(p, false)) c = child;
  }
  const int id = SystemCursor(c->FCursor);
  if (id && LOWORD(Message.LParam) == HTCLIENT) {
    win::SetCursor(LoadCursor(nullptr, id));
    Message.Result = 1;
  } else {
    DefaultHandler(Message);
  }
}

void TWinControl::WMDestroy(TMessage& Message) {
  // Keep the text for a window that goes away with its parent; a new one gets it back.
  FText = GetWindowTextString(FHandle);
  DefaultHandler(Message);
}

void TWinControl::WMNCDestroy(TMessage& Message) {
  DefaultHandler(Message);
  FreeDeviceContexts(FHandle);
  if (detail::Controls().MouseControl == this) detail::Controls().MouseControl = nullptr;
  RemoveProp(FHandle, kControlProp);
  FHandle = nullptr;
  FShowing = false;
}

}  // namespace vcl
