// TWinControl: bounds, the client area, and the alignment of children
// (alTop, alBottom, alLeft, alRight, alClient) whenever it changes.
#include "platform/vcl/Controls.h"
#include "platform/vcl/Scopes.h"
#include "platform/vcl/controls/ControlsInternal.h"

namespace vcl {

using namespace win;

// Moves and sizes a windowed control and lays out its aligned children. When a window exists,
// SetBounds has the system move it and UpdateBounds reads the result back into the fields; the
// WM_SIZE that follows a new size runs Realign. Without a window the fields are written directly
// and Realign is called from here. Realign passes the client rectangle to AlignControls, which
// cuts strips from it and calls SetBounds on the children.
void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  ConstrainSize(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  if (FHandle) {
    SetWindowPos(FHandle, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    UpdateBounds();
  } else {
    FLeft = ALeft;
    FTop = ATop;
    FWidth = AWidth;
    FHeight = AHeight;
  }
  if (FParent && FAlign != alNone) FParent->Realign();
  if (!FHandle) Realign();
}

TRect TWinControl::GetClientRect() {
  if (FHandle) {
    RECT r;
    win::GetClientRect(FHandle, &r);
    return r;
  }
  return TControl::GetClientRect();
}

TPoint TWinControl::GetClientOrigin() {
  POINT p{0, 0};
  win::ClientToScreen(GetHandle(), &p);
  return p;
}

void TWinControl::WMSize(TMessage& Message) {
  // The fields must hold the new size before Realign and Resize run, as both may read them.
  UpdateBounds();
  DefaultHandler(Message);
  Realign();
  if (!IsLoading()) Resize();
}

void TWinControl::WMMove(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
}

void TWinControl::WMWindowPosChanged(TMessage& Message) {
  UpdateBounds();
  DefaultHandler(Message);
}

// Places alTop, alBottom, alLeft, alRight and then alClient children in the client area.
void TWinControl::AlignControls(TControl*, TRect& R) {
  auto place = [&](TAlign which) {
    for (int i = 0; i < GetControlCount(); ++i) {
      TControl* c = GetControl(i);
      if (c->FAlign != which || !c->FVisible) continue;
      int w = c->FWidth;
      int h = c->FHeight;
      switch (which) {
        case alTop:
          c->SetBounds(R.left, R.top, R.right - R.left, h);
          // The area shrinks by the height the child ended up with, since SetBounds may constrain
          // h.
          R.top += c->FHeight;
          break;
        case alBottom:
          c->SetBounds(R.left, R.bottom - h, R.right - R.left, h);
          R.bottom -= c->FHeight;
          break;
        case alLeft:
          c->SetBounds(R.left, R.top, w, R.bottom - R.top);
          R.left += c->FWidth;
          break;
        case alRight:
          c->SetBounds(R.right - w, R.top, w, R.bottom - R.top);
          R.right -= c->FWidth;
          break;
        case alClient:
          // R is not reduced here, so several alClient children share the same rectangle.
          c->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
          break;
        default:
          break;
      }
    }
  };
  // The order decides who gets the corners. In a 200 by 100 area, an alTop child 20 high and an
  // alLeft child 50 wide leave 150 by 80 at (50, 20) for alClient.
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
}

void TWinControl::Realign() {
  // A child's SetBounds calls its parent's Realign; the flag set below ends that nested call at
  // once.
  if (IsDestroying() || FControlState.Contains(csAlignmentNeeded)) return;
  bool any = false;
  for (int i = 0; i < GetControlCount() && !any; ++i)
    any = GetControl(i)->FAlign != alNone && GetControl(i)->FAlign != alCustom;
  if (!any) return;
  TSetItemScope aligning(FControlState, csAlignmentNeeded);
  TRect r = GetClientRect();
  AlignControls(nullptr, r);
}

}  // namespace vcl
