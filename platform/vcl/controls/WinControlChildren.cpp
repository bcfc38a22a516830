// TWinControl: the list of children (windowed and windowless), finding the
// child at a point, broadcasting to children, and the parent properties
// (colour, font, hints, bidi mode, 3-D look) passed on to them.
#include <algorithm>

#include "platform/vcl/Controls.h"
#include "platform/vcl/controls/ControlsInternal.h"

namespace vcl {

using namespace win;

// Keeps a window's children in two lists, FControls for the windowless and FWinControls for the
// windowed, and numbers them as one sequence with the windowless first. InsertControl and
// RemoveControl maintain the lists, the child's FParent link and the tab list, and send the change
// messages around them. Broadcast walks the joint sequence, and through NotifyControls a change of
// colour, font, hint, bidi mode or 3-D look reaches the children, which can pass it further down.
TControl* TWinControl::GetControl(int Index) const {
  const int n = static_cast<int>(FControls.size());
  if (Index >= 0 && Index < n) return FControls[static_cast<size_t>(Index)];
  // With 2 windowless and 3 windowed children, index 3 gives FWinControls[1].
  if (Index >= n && Index < GetControlCount()) return FWinControls[static_cast<size_t>(Index - n)];
  throw EListError(Format("List index out of bounds (%d)", Index));
}

void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl) return;
  if (AControl == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // Only a windowed control can contain others, so the search for a cycle is needed for those
  // alone. It climbs from this control towards the root looking for AControl.
  if (auto* w = dynamic_cast<TWinControl*>(AControl); w && w->ContainsControl(this))
    throw EInvalidOperation("A control cannot be the parent of one of its parents");
  // Sent before the child is linked, while CM_CONTROLCHANGE follows once it is in the lists and
  // laid out. RemoveControl sends the two in the opposite order.
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  AControl->FParent = this;
  auto* win = dynamic_cast<TWinControl*>(AControl);
  if (win) {
    FWinControls.push_back(win);
    FTabList.push_back(win);
    // A tab position kept in FTabOrder is applied once the control has joined FTabList, then reset
    // to -1 so that it is not applied again.
    if (win->FTabOrder >= 0) win->UpdateTabOrder(win->FTabOrder);
    win->FTabOrder = -1;
  } else {
    FControls.push_back(AControl);
  }
  // A control still being read is not told to take over the parent's values at this point.
  if (!AControl->GetComponentState().Contains(csReading)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (win) {
      win->Perform(CM_PARENTCTL3DCHANGED, 0, 0);
      win->UpdateControlState();
    } else if (HandleAllocated()) {
      AControl->Invalidate();
    }
  }
  Realign();
  Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  // A parent being destroyed neither announces the removal nor lays out the children that remain.
  const bool quiet = IsDestroying();
  if (!quiet) Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  auto wit = std::find(FWinControls.begin(), FWinControls.end(), AControl);
  if (wit != FWinControls.end()) {
    auto* w = *wit;
    w->RemoveFocus(true);
    w->DestroyHandle();
    // Searched for again, because the focus change and the window's destruction can run handlers
    // that alter the list and leave wit invalid.
    FWinControls.erase(std::find(FWinControls.begin(), FWinControls.end(), w));
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), w), FTabList.end());
  } else {
    if (HandleAllocated()) AControl->InvalidateControl(AControl->FVisible, false);
    FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  }
  AControl->FParent = nullptr;
  if (!quiet) {
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    Realign();
  }
}

// A control contains itself; a null Control gives false.
bool TWinControl::ContainsControl(TControl* Control) const {
  while (Control && Control != this) Control = Control->FParent;
  return Control == this;
}

TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
  // Pos is in this window's client coordinates, and CM_HITTEST gets it relative to the child: (50,
  // 30) over a child at Left 40, Top 20 becomes (10, 10). Both lists are searched from the back,
  // so the child added last wins where several overlap.
  auto hit = [&](TControl* c) {
    if (!c->FVisible || !(c->GetEnabled() || AllowDisabled)) return false;
    TRect r = c->GetBoundsRect();
    if (!PtInRect(&r, Pos)) return false;
    return c->Perform(CM_HITTEST, 0, MAKELPARAM(Pos.x - c->FLeft, Pos.y - c->FTop)) != 0;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hit(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
  // The count is read anew on each pass, since a handler may add or remove children. The first
  // nonzero result ends the round, and later children do not get the message.
  for (int i = 0; i < GetControlCount(); ++i) {
    TControl* c = GetControl(i);
    Message.Result = c->Perform(Message.Msg, Message.WParam, Message.LParam);
    if (Message.Result != 0) return;
  }
}

void TWinControl::NotifyControls(UINT Msg) {
  TMessage m{Msg, 0, 0, 0};
  Broadcast(m);
}

// Property changes

void TWinControl::CMColorChanged(TMessage& Message) {
  TControl::CMColorChanged(Message);
  FBrush->SetColor(FColor);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  TControl::CMFontChanged(Message);
  // The zero LParam asks the window not to redraw at once.
  if (FHandle) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(FFont->GetHandle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }

// The window takes the styles it would be created with now: reading order,
// scroll bar side and alignment change on screen without making it again.
void TWinControl::CMBiDiModeChanged(TMessage&) {
  if (FHandle) {
    TCreateParams p;
    CreateParams(p);
    constexpr DWORD kExBits = WS_EX_RTLREADING | WS_EX_LEFTSCROLLBAR | WS_EX_RIGHT;
    const DWORD ex = static_cast<DWORD>(GetWindowLongPtr(FHandle, GWL_EXSTYLE));
    SetWindowLongPtr(FHandle, GWL_EXSTYLE,
                     static_cast<LONG_PTR>((ex & ~kExBits) | (p.ExStyle & kExBits)));
    // Only the bits in this mask are taken from the fresh parameters; other styles keep the values
    // the live window has now. A zero mask leaves the style alone.
    if (const DWORD bits = BiDiModeStyleBits()) {
      const DWORD style = static_cast<DWORD>(GetWindowLongPtr(FHandle, GWL_STYLE));
      SetWindowLongPtr(FHandle, GWL_STYLE,
                       static_cast<LONG_PTR>((style & ~bits) | (p.Style & bits)));
    }
    // The system caches frame data, so changed style bits take effect only after a call with
    // SWP_FRAMECHANGED.
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    InvalidateRect(FHandle, nullptr, TRUE);
  }
  NotifyControls(CM_PARENTBIDIMODECHANGED);
}

void TWinControl::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  // Setting the value directly ends the link to the parent.
  FParentCtl3D = false;
  Perform(CM_CTL3DCHANGED, 0, 0);
}

void TWinControl::SetParentCtl3D(bool Value) {
  if (FParentCtl3D == Value) return;
  FParentCtl3D = Value;
  if (FParent && !GetComponentState().Contains(csReading)) Perform(CM_PARENTCTL3DCHANGED, 0, 0);
}

void TWinControl::CMCtl3DChanged(TMessage&) {
  Invalidate();
  NotifyControls(CM_PARENTCTL3DCHANGED);
}

void TWinControl::CMParentCtl3DChanged(TMessage&) {
  if (!FParentCtl3D || !FParent) return;
  SetCtl3D(FParent->FCtl3D);
  // SetCtl3D clears the flag when the value changes, so it is set again here; without this the
  // control would follow its parent only once.
  FParentCtl3D = true;
}

}  // namespace vcl
