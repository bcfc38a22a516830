// Mouse bookkeeping shared by all controls: the capture (which may belong to a
// windowless control through its parent's window), the control under the pointer with
// CM_MOUSEENTER / CM_MOUSELEAVE, and finding controls at screen points.
#include "platform/vcl/Controls.h"
#include "platform/vcl/controls/ControlsInternal.h"

namespace vcl {

using namespace win;

namespace detail {

namespace {
ControlsState& Fallback() {
  static ControlsState state;
  return state;
}
}  // namespace

ControlsState* FindControlsState() {
  System* s = System::Current();
  if (!s) return &Fallback();
  return static_cast<ControlsState*>(s->GetAttachment("vcl.controls"));
}

ControlsState& Controls() {
  System* s = System::Current();
  if (!s) return Fallback();
  auto* st = static_cast<ControlsState*>(s->GetAttachment("vcl.controls"));
  if (!st) {
    auto made = std::make_unique<ControlsState>();
    st = made.get();
    s->SetAttachment("vcl.controls", std::move(made));
  }
  return *st;
}

void ForgetControl(TControl* Control) {
  ControlsState* st = FindControlsState();
  if (!st) return;
  if (st->MouseControl == Control) st->MouseControl = nullptr;
  if (st->CaptureControl == Control) st->CaptureControl = nullptr;
  if (st->CreationControl == Control) st->CreationControl = nullptr;
}

void SetMouseControl(TControl* Control) {
  ControlsState& st = Controls();
  if (st.MouseControl == Control) return;
  TControl* old = st.MouseControl;
  st.MouseControl = Control;
  if (old) old->Perform(CM_MOUSELEAVE, 0, 0);
  // The leave handler may have moved on; announce only what is still current.
  if (Control && Controls().MouseControl == Control) Control->Perform(CM_MOUSEENTER, 0, 0);
}

}  // namespace detail

TShiftState KeysToShiftState(WPARAM Keys) {
  TShiftState s;
  if (Keys & MK_SHIFT) s.Include(ssShift);
  if (Keys & MK_CONTROL) s.Include(ssCtrl);
  if (Keys & MK_LBUTTON) s.Include(ssLeft);
  if (Keys & MK_RBUTTON) s.Include(ssRight);
  if (Keys & MK_MBUTTON) s.Include(ssMiddle);
  if (GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TShiftState KeyDataToShiftState(LPARAM KeyData) {
  TShiftState s;
  if (GetKeyState(VK_SHIFT) < 0) s.Include(ssShift);
  if (GetKeyState(VK_CONTROL) < 0) s.Include(ssCtrl);
  if ((KeyData & 0x20000000) || GetKeyState(VK_MENU) < 0) s.Include(ssAlt);
  return s;
}

TControl* GetCaptureControl() {
  TWinControl* w = FindControl(GetCapture());
  TControl* cc = detail::Controls().CaptureControl;
  if (w && cc && cc->GetParent() == w) return cc;
  return w;
}

void SetCaptureControl(TControl* Control) {
  detail::ControlsState& st = detail::Controls();
  st.CaptureControl = nullptr;
  if (!Control) {
    ReleaseCapture();
    return;
  }
  auto* w = dynamic_cast<TWinControl*>(Control);
  if (!w) {
    if (!Control->GetParent()) {
      ReleaseCapture();
      return;
    }
    st.CaptureControl = Control;
    w = Control->GetParent();
  }
  // A window that already holds the capture (a standard control takes it on a press)
  // keeps it: taking it away and back would tell it the capture was lost.
  HWND h = w->GetHandle();
  if (GetCapture() != h) SetCapture(h);
}

TControl* GetMouseControl() { return detail::Controls().MouseControl; }

TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled) {
  HWND h = WindowFromPoint(Pos);
  TWinControl* w = nullptr;
  while (h && !(w = FindControl(h))) h = win::GetParent(h);
  if (!w) return nullptr;
  POINT client = Pos;
  win::ScreenToClient(w->GetHandle(), &client);
  if (TControl* c = w->ControlAtPos(client, AllowDisabled)) return c;
  return w;
}

// The pointer moved over this window or left it: the control under the pointer now is
// announced, and the window it lies in is tracked so that a leave is reported too (its
// non-client area separately, so that leaving from a frame is noticed as well).
void TWinControl::TrackMouse(TMessage& Message) {
  if (!FHandle) return;
  POINT screen;
  if (Message.Msg == WM_MOUSEMOVE) {
    screen = TWMMouse(Message).Pos();
    win::ClientToScreen(FHandle, &screen);
  } else if (Message.Msg == WM_NCMOUSEMOVE) {
    screen = POINT{GET_X_LPARAM(Message.LParam), GET_Y_LPARAM(Message.LParam)};
  } else if (!GetCursorPos(&screen)) {
    return;
  }
  TControl* target = FindDragTarget(screen, false);
  detail::SetMouseControl(target);
  if (!target) return;
  auto* w = dynamic_cast<TWinControl*>(target);
  if (!w) w = target->GetParent();
  if (!w || !w->FHandle) return;
  // The window that just reported the leave is not tracked again: over a disabled window
  // the pointer is in no window, and each new request would be answered by another leave.
  if ((Message.Msg == WM_MOUSELEAVE || Message.Msg == WM_NCMOUSELEAVE) && w == this) return;
  POINT client = screen;
  win::ScreenToClient(w->FHandle, &client);
  RECT cr;
  win::GetClientRect(w->FHandle, &cr);
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE | (PtInRect(&cr, client) ? 0 : TME_NONCLIENT);
  tme.hwndTrack = w->FHandle;
  TrackMouseEvent(&tme);
}

}  // namespace vcl
