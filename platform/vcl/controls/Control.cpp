// TControl: properties, the message path and the handlers every control shares.
#include <algorithm>
#include <cstring>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/controls/ControlsInternal.h"

namespace vcl {

using namespace win;

TControl::TControl(TComponent* AOwner)
    : TComponent(AOwner), FFont(new TFont), FConstraints(new TSizeConstraints) {
  // The control owns its font, and FontChanged runs as the font's change handler, so an edit made
  // directly on the font also clears FParentFont and performs CM_FONTCHANGED.
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  FWindowProc = [this](TMessage& m) { WndProc(m); };
}

TControl::~TControl() {
  Destroying();
  // Assistive technology forgets the control first, while it still has its parent.
  delete FAccessible;
  // Cleared because SetEnabled tests this pointer before it tells a reader.
  FAccessible = nullptr;
  // From here on Perform goes straight to WndProc, so nothing sent during the rest of the teardown
  // can run a replaced window procedure.
  FWindowProc = nullptr;
  detail::ForgetControl(this);
  // The font and the constraints are still alive while the parent lets go of the control, and are
  // deleted only afterwards.
  if (FParent) FParent->RemoveControl(this);
  delete FFont;
  delete FConstraints;
}

// ---------------------------------------------------------------------------
// Messages

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  // Result starts at 0, so that is what the caller gets when no handler answers.
  TMessage m{Msg, WParam, LParam, 0};
  if (FWindowProc) {
    // A copy: the procedure may replace WindowProc while it runs.
    TWndMethod proc = FWindowProc;
    proc(m);
  } else {
    WndProc(m);
  }
  return m.Result;
}

void TControl::WndProc(TMessage& Message) {
  // The wheel message lies within the range of mouse messages but is neither a press nor a
  // release, so it goes to Dispatch untouched.
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL) {
    if (!FControlStyle.Contains(csDoubleClicks)) {
      switch (Message.Msg) {
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
          // The three buttons have the same distance between press and double click (0x203 - 0x201
          // = 2 for the left one), so one subtraction turns each double click into its own
          // button's press: 0x206 becomes 0x204.
          Message.Msg -= WM_LBUTTONDBLCLK - WM_LBUTTONDOWN;
          break;
      }
    }
    switch (Message.Msg) {
      case WM_LBUTTONDOWN:
      case WM_LBUTTONDBLCLK:
        // Set before Dispatch, so the handlers already see the button as down. A double click
        // counts as a press here too.
        FControlState.Include(csLButtonDown);
        break;
      case WM_LBUTTONUP:
        FControlState.Exclude(csLButtonDown);
        break;
    }
  }
  Dispatch(Message);
}

void TControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      WMLButtonDown(Message);
      break;
    case WM_LBUTTONUP:
      WMLButtonUp(Message);
      break;
    case WM_LBUTTONDBLCLK:
      WMLButtonDblClk(Message);
      break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
      WMRButtonDown(Message);
      break;
    case WM_RBUTTONUP:
      WMRButtonUp(Message);
      break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
      WMMButtonDown(Message);
      break;
    case WM_MBUTTONUP:
      WMMButtonUp(Message);
      break;
    case WM_MOUSEMOVE:
      WMMouseMove(Message);
      break;
    case WM_CANCELMODE:
      WMCancelMode(Message);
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
    case CM_PARENTCOLORCHANGED:
      CMParentColorChanged(Message);
      break;
    case CM_PARENTFONTCHANGED:
      CMParentFontChanged(Message);
      break;
    case CM_PARENTSHOWHINTCHANGED:
      CMParentShowHintChanged(Message);
      break;
    case CM_PARENTBIDIMODECHANGED:
      CMParentBiDiModeChanged(Message);
      break;
    case CM_BIDIMODECHANGED:
      Invalidate();  // a windowless control draws with the new flags
      break;
    case CM_MOUSEENTER:
      CMMouseEnter(Message);
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave(Message);
      break;
    case CM_HITTEST:
      CMHitTest(Message);
      break;
    default:
      // Notices without a case above, such as CM_TEXTCHANGED, CM_CURSORCHANGED and
      // CM_SHOWHINTCHANGED, end up here, and TextFromDefault lets them pass without effect.
      DefaultHandler(Message);
      break;
  }
}

void TControl::DefaultHandler(TMessage& Message) { TextFromDefault(Message); }

// Answers the three text messages from FText. Any other message leaves with its Result unchanged.
void TControl::TextFromDefault(TMessage& Message) {
  switch (Message.Msg) {
    case WM_GETTEXT: {
      auto* out = reinterpret_cast<char*>(Message.LParam);
      // WParam is the size of the buffer with its terminator, so a size of 0 has no room even for
      // the terminator and nothing is written.
      if (!out || Message.WParam == 0) {
        Message.Result = 0;
        return;
      }
      size_t n = std::min(static_cast<size_t>(Message.WParam) - 1, FText.size());
      // A text that is cut short must not end inside a UTF-8 character, so the cut moves back over
      // continuation bytes (10xxxxxx). With the bytes 61 C3 A9 and a buffer of 3, n starts at 2,
      // where A9 is a continuation byte; at n = 1 stands C3, a lead byte, so only 61 is copied.
      // When the whole text fits, n equals the size and the loop does not run.
      while (n > 0 && n < FText.size() && (static_cast<unsigned char>(FText[n]) & 0xC0) == 0x80)
        --n;
      std::memcpy(out, FText.data(), n);
      out[n] = '\0';
      Message.Result = static_cast<LRESULT>(n);
      return;
    }
    case WM_GETTEXTLENGTH:
      Message.Result = static_cast<LRESULT>(FText.size());
      return;
    case WM_SETTEXT:
      // A null pointer empties the text.
      FText = Message.LParam ? reinterpret_cast<const char*>(Message.LParam) : "";
      Message.Result = 1;
      return;
    default:
      return;
  }
}

// ---------------------------------------------------------------------------
// Parent and geometry

void TControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  // Checked before the old parent is left, so the control stays where it was when this throws.
  if (AParent == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // FParent is not assigned here: the old parent's RemoveControl and the new one's InsertControl
  // do the relinking, in that order. A null AParent just leaves the control without a parent.
  if (FParent) FParent->RemoveControl(this);
  if (AParent) AParent->InsertControl(this);
}

TComponent* TControl::GetParentComponent() const { return FParent; }

void TControl::SetParentComponent(TComponent* Value) {
  // A component that is not a TWinControl, or a null one, is ignored, so unlike SetParent this
  // cannot take a control off its parent.
  if (auto* w = dynamic_cast<TWinControl*>(Value)) SetParent(w);
}

TWinControl* TControl::GetRootControl() {
  TControl* c = this;
  while (c->FParent) c = c->FParent;
  // The topmost control may be a windowless one that has no parent, and then the result is null.
  return dynamic_cast<TWinControl*>(c);
}

void TControl::ConstrainSize(int& AWidth, int& AHeight) const {
  FConstraints->Apply(AWidth, AHeight);
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
  // Constrained before the comparison, so a request that the limits bring back to the present size
  // changes nothing and fires no Resize.
  ConstrainSize(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  // InvalidateControl reads the current bounds, so the old rectangle has to be marked before the
  // fields change. It is passed as not opaque because the control will no longer cover that area;
  // the Invalidate below marks the new place.
  InvalidateControl(FVisible, false);
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  Invalidate();
  // An aligned control shares the parent's space with its siblings, so the parent lays them out
  // again.
  if (FParent && FAlign != alNone) FParent->Realign();
  if (!IsLoading()) Resize();
}

TRect TControl::GetClientRect() { return Rect(0, 0, FWidth, FHeight); }

// Whatever the control has around its client area is kept: with a width of 200, a client width of
// 190 and a Value of 100, the new width is 110.
void TControl::SetClientWidth(int Value) { SetWidth(FWidth - GetClientWidth() + Value); }

void TControl::SetClientHeight(int Value) { SetHeight(FHeight - GetClientHeight() + Value); }

TPoint TControl::GetClientOrigin() {
  // The origin is found by climbing the parents and adding each offset, so a control without a
  // parent has no screen position. ClientToScreen and ScreenToClient throw here too.
  if (!FParent) throw EInvalidOperation(Format("Control '%s' has no parent window", GetName()));
  TPoint p = FParent->GetClientOrigin();
  return Point(p.x + FLeft, p.y + FTop);
}

TPoint TControl::ClientToScreen(const TPoint& P) {
  TPoint o = GetClientOrigin();
  return Point(P.x + o.x, P.y + o.y);
}

TPoint TControl::ScreenToClient(const TPoint& P) {
  TPoint o = GetClientOrigin();
  return Point(P.x - o.x, P.y - o.y);
}

void TControl::SetAlign(TAlign Value) {
  if (Value == FAlign) return;
  FAlign = Value;
  if (FParent) FParent->Realign();
}

// ---------------------------------------------------------------------------
// State

void TControl::SetVisible(bool Value) {
  if (FVisible == Value) return;
  FVisible = Value;
  // FVisible already holds the new value when the handlers run, which is why CMVisibleChanged
  // cannot rely on Invalidate.
  Perform(CM_VISIBLECHANGED, Value ? 1 : 0, 0);
  if (FParent && FAlign != alNone) FParent->Realign();
}

void TControl::Show() { SetVisible(true); }

void TControl::SetEnabled(bool Value) {
  if (FEnabled == Value) return;
  FEnabled = Value;
  Perform(CM_ENABLEDCHANGED, 0, 0);
  // Only a reader that has seen the control cares; no description is made for it.
  if (FAccessible && !IsDestroying()) NotifyAccessibleState(FAccessible, asEnabled, Value);
}

void TControl::SetColor(TColor Value) {
  if (FColor == Value) return;
  FColor = Value;
  // A colour of its own detaches the control from its parent's. CMParentColorChanged, which also
  // comes through here, sets the flag again afterwards.
  FParentColor = false;
  Perform(CM_COLORCHANGED, 0, 0);
}

void TControl::SetParentColor(bool Value) {
  if (FParentColor == Value) return;
  FParentColor = Value;
  // While the control is being read from a stream the parent's value is not fetched yet; Loaded
  // does that. When the flag has just been turned off, the message arrives but its handler returns
  // at once.
  if (FParent && !GetComponentState().Contains(csReading)) Perform(CM_PARENTCOLORCHANGED, 0, 0);
}

void TControl::FontChanged() {
  FParentFont = false;
  Perform(CM_FONTCHANGED, 0, 0);
}

void TControl::SetParentFont(bool Value) {
  if (FParentFont == Value) return;
  FParentFont = Value;
  if (FParent && !GetComponentState().Contains(csReading)) Perform(CM_PARENTFONTCHANGED, 0, 0);
}

void TControl::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  FParentShowHint = false;
  Perform(CM_SHOWHINTCHANGED, 0, 0);
}

void TControl::SetParentShowHint(bool Value) {
  if (FParentShowHint == Value) return;
  FParentShowHint = Value;
  if (FParent && !GetComponentState().Contains(csReading)) Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
}

std::string TControl::GetText() {
  // The text is asked for by message rather than read from FText, so a window procedure or handler
  // that keeps its text elsewhere can answer.
  LRESULT length = Perform(WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return std::string();
  // One byte more than the length, for the terminator that WM_GETTEXT writes; the resize below
  // takes it off again.
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  LRESULT n = Perform(WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  // The answer to the second message may differ from the first, so it is held between 0 and the
  // announced length before it is used as a size.
  n = std::clamp<LRESULT>(n, 0, length);
  buffer.resize(static_cast<size_t>(n));
  return buffer;
}

void TControl::SetText(const std::string& Value) {
  if (GetText() == Value) return;
  // The text is stored first and announced second, so handlers of CM_TEXTCHANGED read the new one.
  Perform(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(Value.c_str()));
  Perform(CM_TEXTCHANGED, 0, 0);
}

void TControl::SetBiDiMode(TBiDiMode Value) {
  if (FBiDiMode == Value) return;
  FBiDiMode = Value;
  FParentBiDiMode = false;
  Perform(CM_BIDIMODECHANGED, 0, 0);
}

void TControl::AddBiDiModeExStyle(DWORD& ExStyle) const {
  if (UseRightToLeftReading()) ExStyle |= WS_EX_RTLREADING;
  if (UseRightToLeftScrollBar()) ExStyle |= WS_EX_LEFTSCROLLBAR;
  if (UseRightToLeftAlignment()) ExStyle |= WS_EX_RIGHT;
}

UINT TControl::DrawTextBiDiModeFlags(UINT Flags) const {
  // Mirrors the alignment: left-aligned text (no DT_RIGHT) becomes right-aligned and right-aligned
  // text becomes left-aligned, while centred text stays centred.
  if (UseRightToLeftAlignment() && !(Flags & DT_CENTER)) Flags ^= DT_RIGHT;
  return Flags | DrawTextBiDiModeFlagsReadingOnly();
}

UINT TControl::DrawTextBiDiModeFlagsReadingOnly() const {
  return UseRightToLeftReading() ? DT_RTLREADING : 0;
}

void TControl::SetParentBiDiMode(bool Value) {
  if (FParentBiDiMode == Value) return;
  FParentBiDiMode = Value;
  if (FParent && !GetComponentState().Contains(csReading)) Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

void TControl::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  Perform(CM_CURSORCHANGED, 0, 0);
}

void TControl::SetPopupMenu(TPopupMenu* Value) {
  TComponent* menu = reinterpret_cast<TComponent*>(Value);
  // The old menu is dropped before the new one is registered, so setting the same menu again still
  // ends with a registration in place.
  if (FPopupMenu) RemoveFreeNotification(reinterpret_cast<TComponent*>(FPopupMenu));
  FPopupMenu = Value;
  if (menu) FreeNotification(menu);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // The menu is going away, so the pointer is cleared before it can dangle.
  if (Operation == opRemove && AComponent &&
      AComponent == reinterpret_cast<TComponent*>(FPopupMenu))
    FPopupMenu = nullptr;
}

void TControl::SetName(const std::string& NewName) {
  // The caption follows the name only as long as the two are equal: renaming Button1 changes a
  // caption "Button1" but leaves a caption "Save" alone. This has to be worked out before the name
  // changes, and is skipped during loading, when the caption comes from the stream.
  const bool changeText = FControlStyle.Contains(csSetCaption) && !IsLoading() &&
                          GetName() == GetText() && !(GetOwner() && GetOwner()->IsLoading());
  TComponent::SetName(NewName);
  if (changeText) SetText(NewName);
}

void TControl::Loaded() {
  TComponent::Loaded();
  if (!FParent) return;
  // Catches up on what the SetParent... setters skipped during reading. WParam is 0, so each
  // handler takes the value from the parent, and only where its parent flag is set.
  Perform(CM_PARENTCOLORCHANGED, 0, 0);
  Perform(CM_PARENTFONTCHANGED, 0, 0);
  Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
  Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
}

bool TControl::GetMouseCapture() { return GetCaptureControl() == this; }

void TControl::SetMouseCapture(bool Value) {
  // Also protects others: turning capture off on a control that does not hold it returns here, and
  // the control that does hold it keeps it.
  if (GetMouseCapture() == Value) return;
  SetCaptureControl(Value ? this : nullptr);
}

// ---------------------------------------------------------------------------
// Painting

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
  // The control is drawn on its parent's window, so without a parent or its handle there is
  // nothing to mark.
  if (!IsVisible || !FParent || !FParent->HandleAllocated()) return;
  RECT r = GetBoundsRect();
  // The background is erased only if neither the control nor the parent promises to cover the area
  // itself.
  const bool erase = !(IsOpaque || FParent->FControlStyle.Contains(csOpaque));
  InvalidateRect(FParent->FHandle, &r, erase ? TRUE : FALSE);
}

void TControl::Invalidate() { InvalidateControl(FVisible, FControlStyle.Contains(csOpaque)); }

void TControl::Repaint() {
  if (!FVisible || !FParent || !FParent->HandleAllocated()) return;
  // An opaque control can be painted at once, clipped to its bounds, since nothing behind it
  // shows. Any other needs its background drawn first, so it goes through invalidation and the
  // parent's Update.
  if (FControlStyle.Contains(csOpaque)) {
    HDC dc = win::GetDC(FParent->FHandle);
    IntersectClipRect(dc, FLeft, FTop, FLeft + FWidth, FTop + FHeight);
    FParent->PaintControls(dc, this);
    ReleaseDC(FParent->FHandle, dc);
  } else {
    Invalidate();
    Update();
  }
}

void TControl::Update() {
  if (FParent) FParent->Update();
}

void TControl::BringToFront() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  // The order of the parent's list is the stacking order: the last control is in front, the first
  // at the back.
  list.push_back(this);
  Invalidate();
}

void TControl::SendToBack() {
  if (!FParent) return;
  auto& list = FParent->FControls;
  auto it = std::find(list.begin(), list.end(), this);
  if (it == list.end()) return;
  list.erase(it);
  list.insert(list.begin(), this);
  Invalidate();
}

HDC TControl::GetDeviceContext(HWND& WindowHandle) {
  if (!FParent) throw EInvalidOperation(Format("Control '%s' has no parent window", GetName()));
  HDC dc = FParent->GetDeviceContext(WindowHandle);
  // The origin moves before the clipping, so the clip rectangle is given in the control's own
  // coordinates, starting at 0, 0.
  OffsetViewportOrgEx(dc, FLeft, FTop, nullptr);
  IntersectClipRect(dc, 0, 0, FWidth, FHeight);
  return dc;
}

// ---------------------------------------------------------------------------
// Events

void TControl::Click() {
  // As in the other event methods, no user handler is called once destruction has begun.
  if (OnClick && !IsDestroying()) OnClick(this);
}

void TControl::DblClick() {
  if (OnDblClick && !IsDestroying()) OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseDown && !IsDestroying()) OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
  if (OnMouseMove && !IsDestroying()) OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  if (OnMouseUp && !IsDestroying()) OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Resize() {
  if (OnResize && !IsDestroying()) OnResize(this);
}

// ---------------------------------------------------------------------------
// Handlers

void TControl::DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse m(Message);
  // The keys come from the message; Shift adds what they cannot tell, such as ssDouble.
  MouseDown(Button, KeysToShiftState(m.Keys()) + Shift, m.XPos(), m.YPos());
}

void TControl::DoMouseUp(TMessage& Message, TMouseButton Button) {
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse m(Message);
  MouseUp(Button, KeysToShiftState(m.Keys()), m.XPos(), m.YPos());
}

void TControl::WMLButtonDown(TMessage& Message) {
  DefaultHandler(Message);
  // With the mouse captured, the release reaches this control even when it happens outside.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // Marks a click as pending until WMLButtonUp. It is set before the user's handler runs, so a
  // WM_CANCELMODE arriving during that handler can still withdraw it.
  if (FControlStyle.Contains(csClickEvents)) FControlState.Include(csClicked);
  DoMouseDown(Message, mbLeft, {});
}

void TControl::WMLButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  // Capture and the pending mark are both given up before Click, so a handler that opens a dialog
  // does not run with the mouse held. OnClick comes before OnMouseUp.
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(false);
  if (FControlState.Contains(csClicked)) {
    FControlState.Exclude(csClicked);
    // A click is a press and a release inside the control; releasing outside cancels it.
    TRect r = GetClientRect();
    if (PtInRect(&r, TWMMouse(Message).Pos())) Click();
  }
  DoMouseUp(Message, mbLeft);
}

void TControl::WMLButtonDblClk(TMessage& Message) {
  DefaultHandler(Message);
  if (FControlStyle.Contains(csCaptureMouse)) SetMouseCapture(true);
  // No click is made pending here, so the release after a double click brings OnMouseUp but no
  // second OnClick. Without csDoubleClicks this is not reached from the mouse, as WndProc has made
  // the message a plain press.
  if (FControlStyle.Contains(csClickEvents)) DblClick();
  DoMouseDown(Message, mbLeft, {ssDouble});
}

void TControl::WMRButtonDown(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseDown(Message, mbRight,
              Message.Msg == WM_RBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
}

void TControl::WMRButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseUp(Message, mbRight);
}

void TControl::WMMButtonDown(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseDown(Message, mbMiddle,
              Message.Msg == WM_MBUTTONDBLCLK ? TShiftState{ssDouble} : TShiftState{});
}

void TControl::WMMButtonUp(TMessage& Message) {
  DefaultHandler(Message);
  DoMouseUp(Message, mbMiddle);
}

void TControl::WMMouseMove(TMessage& Message) {
  DefaultHandler(Message);
  if (FControlStyle.Contains(csNoStdEvents)) return;
  TWMMouse m(Message);
  MouseMove(KeysToShiftState(m.Keys()), m.XPos(), m.YPos());
}

void TControl::WMCancelMode(TMessage& Message) {
  DefaultHandler(Message);
  if (GetMouseCapture()) SetMouseCapture(false);
  // The press is forgotten, so a later release does not count as a click.
  FControlState.Exclude(csClicked);
}

void TControl::CMVisibleChanged(TMessage&) {
  // Passes true rather than FVisible: when the control has just been hidden, its area must still
  // be repainted. Only a control that is now shown can count as opaque.
  InvalidateControl(true, FVisible && FControlStyle.Contains(csOpaque));
}

void TControl::CMEnabledChanged(TMessage&) { Invalidate(); }

void TControl::CMColorChanged(TMessage&) { Invalidate(); }

void TControl::CMFontChanged(TMessage&) { Invalidate(); }

void TControl::CMParentColorChanged(TMessage& Message) {
  if (!FParentColor) return;
  // A nonzero WParam means the sender supplies the colour in LParam; otherwise it is read from the
  // parent.
  if (Message.WParam)
    SetColor(static_cast<TColor>(Message.LParam));
  else if (FParent)
    SetColor(FParent->FColor);
  // SetColor clears the flag when the colour changes, so it is set again to keep following the
  // parent.
  FParentColor = true;
}

void TControl::CMParentFontChanged(TMessage& Message) {
  if (!FParentFont) return;
  if (Message.WParam)
    SetFont(reinterpret_cast<TFont*>(Message.LParam));
  else if (FParent)
    SetFont(FParent->FFont);
  // Changing the font runs FontChanged, which clears the flag, so it is restored here.
  FParentFont = true;
}

void TControl::CMParentShowHintChanged(TMessage&) {
  if (!FParentShowHint || !FParent) return;
  SetShowHint(FParent->FShowHint);
  // SetShowHint has cleared the flag if the value changed.
  FParentShowHint = true;
}

void TControl::CMParentBiDiModeChanged(TMessage&) {
  if (!FParentBiDiMode || !FParent) return;
  SetBiDiMode(FParent->FBiDiMode);
  FParentBiDiMode = true;
}

// The parent hears of it too, with the control that was entered or left in lParam.
void TControl::CMMouseEnter(TMessage& Message) {
  if (FParent)
    FParent->Perform(CM_MOUSEENTER, 0,
                     Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  // LParam is 0 only at the control the mouse really entered. For a label on a panel on a form,
  // the panel and the form receive the label in LParam and pass it on unchanged, so only the
  // label's OnMouseEnter fires. CMMouseLeave works the same way.
  if (Message.LParam == 0 && OnMouseEnter && !IsDestroying()) OnMouseEnter(this);
}

void TControl::CMMouseLeave(TMessage& Message) {
  if (FParent)
    FParent->Perform(CM_MOUSELEAVE, 0,
                     Message.LParam ? Message.LParam : reinterpret_cast<LPARAM>(this));
  if (Message.LParam == 0 && OnMouseLeave && !IsDestroying()) OnMouseLeave(this);
}

// Every point asked about counts as part of the control; the coordinates are not looked at.
void TControl::CMHitTest(TMessage& Message) { Message.Result = HTCLIENT; }

}  // namespace vcl
