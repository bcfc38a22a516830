// The control classes: TControl (bounds, parent, visibility, colour, font, hints, mouse
// events and the message path), TWinControl (a control with a window: handle creation,
// subclassing of standard window classes, focus, keys, painting of windowless children),
// TGraphicControl (windowless, painted by its parent), TCustomControl (a window with a
// canvas and Paint), and TControlCanvas (a canvas on a control's device context).
//
// The message path. Every message a control receives, from the window system or from
// Perform, goes to WindowProc, a replaceable TWndMethod that starts as the virtual
// WndProc. A hook saves the previous WindowProc and calls it for what it does not
// swallow. WndProc does the work common to all messages (mouse capture and clicks, focus
// bookkeeping, routing of mouse messages to windowless children) and calls Dispatch;
// each class overrides Dispatch with a switch on Msg that calls small handlers and hands
// anything else to its base's Dispatch. What nobody handles reaches DefaultHandler: for
// a windowed control the window class's own procedure (CallWindowProc on DefWndProc).
//
// Extension points for the classes built on these (forms, edits, lists, buttons):
//  - CreateParams / CreateSubClass (a standard class such as "EDIT") / CreateWnd.
//  - IsFormRoot: a parentless control that shows its own window (TForm returns true, or
//    any test host); only such roots create their children's windows when shown.
//  - SetFocusedControl (called on the root when a control inside gets WM_SETFOCUS; sends
//    CM_EXIT/CM_ENTER) and FocusControl (used by SetFocus): TForm overrides both to keep
//    its ActiveControl.
//  - GetKeyPreview: when the root answers true, it sees every key (OnKeyDown/OnKeyPress/
//    OnKeyUp through its DoKey* functions) before the focused control does.
//  - Tab and Shift+Tab: on WM_KEYDOWN a windowed control first sends itself CN_KEYDOWN,
//    which asks the root CM_DIALOGKEY for keys the control does not want (WM_GETDLGCODE);
//    the root's CM_DIALOGKEY moves the focus with SelectNext. This pre-processing is done
//    in the window procedure itself, so it works in any message loop; an application
//    loop must not send CN_KEYDOWN again.
//  - GetDeviceContext: the DC a TControlCanvas draws on (default GetDC(Handle); a
//    windowless control gets its parent's DC with the origin and clip at its bounds).
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/ControlTypes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TypInfo.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class TWinControl;
class TControlCanvas;
class TPopupMenu;
class TDragObject;
class TDragDockObject;
class TAccessible;

// ---------------------------------------------------------------------------
class TControl : public TComponent {
  VCL_CLASS(TControl)
 public:
  explicit TControl(TComponent* AOwner);
  // Leaves the parent (which forgets it), and the mouse and capture bookkeeping.
  ~TControl() override;

  // --- messages
  TWndMethod GetWindowProc() const { return FWindowProc; }
  void SetWindowProc(TWndMethod Value) { FWindowProc = std::move(Value); }
  // Sends a message through WindowProc at once; returns its Result.
  LRESULT Perform(UINT Msg, WPARAM WParam = 0, LPARAM LParam = 0);
  virtual void WndProc(TMessage& Message);
  virtual void Dispatch(TMessage& Message);
  virtual void DefaultHandler(TMessage& Message);

  // --- parent and geometry
  TWinControl* GetParent() const { return FParent; }
  virtual void SetParent(TWinControl* AParent);
  TComponent* GetParentComponent() const override;
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* Value) override;

  int GetLeft() const { return FLeft; }
  void SetLeft(int Value) { SetBounds(Value, FTop, FWidth, FHeight); }
  int GetTop() const { return FTop; }
  void SetTop(int Value) { SetBounds(FLeft, Value, FWidth, FHeight); }
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value) { SetBounds(FLeft, FTop, Value, FHeight); }
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value) { SetBounds(FLeft, FTop, FWidth, Value); }
  // Moves the window too when there is one; Constraints apply.
  virtual void SetBounds(int ALeft, int ATop, int AWidth, int AHeight);
  TRect GetBoundsRect() const { return Bounds(FLeft, FTop, FWidth, FHeight); }
  void SetBoundsRect(const TRect& R) {
    SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
  }
  virtual TRect GetClientRect();
  TRect ClientRect() { return GetClientRect(); }
  int GetClientWidth() { return GetClientRect().right; }
  int GetClientHeight() { return GetClientRect().bottom; }
  void SetClientWidth(int Value);
  void SetClientHeight(int Value);
  // The client area's top-left corner in screen coordinates.
  virtual TPoint GetClientOrigin();
  TPoint ClientToScreen(const TPoint& P);
  TPoint ScreenToClient(const TPoint& P);
  TAlign GetAlign() const { return FAlign; }
  void SetAlign(TAlign Value);
  TAnchors GetAnchors() const { return FAnchors; }
  void SetAnchors(TAnchors Value) { FAnchors = Value; }
  TSizeConstraints* GetConstraints() const { return FConstraints; }
  void SetConstraints(TSizeConstraints* Value) { FConstraints->Assign(Value); }

  // --- state
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  void Show();
  void Hide() { SetVisible(false); }
  virtual bool GetEnabled() const { return FEnabled; }
  virtual void SetEnabled(bool Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  bool GetParentColor() const { return FParentColor; }
  void SetParentColor(bool Value);
  TFont* GetFont() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  bool GetParentFont() const { return FParentFont; }
  void SetParentFont(bool Value);
  const std::string& GetHint() const { return FHint; }
  void SetHint(const std::string& Value) { FHint = Value; }
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  bool GetParentShowHint() const { return FParentShowHint; }
  void SetParentShowHint(bool Value);
  // Through WM_GETTEXT / WM_SETTEXT (so a windowed control reads its window); a change
  // sends CM_TEXTCHANGED.
  virtual std::string GetText();
  virtual void SetText(const std::string& Value);
  std::string GetCaption() { return GetText(); }
  void SetCaption(const std::string& Value) { SetText(Value); }
  TBiDiMode GetBiDiMode() const { return FBiDiMode; }
  virtual void SetBiDiMode(TBiDiMode Value);
  bool GetParentBiDiMode() const { return FParentBiDiMode; }
  void SetParentBiDiMode(bool Value);
  bool IsRightToLeft() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftReading() const { return FBiDiMode != bdLeftToRight; }
  bool UseRightToLeftAlignment() const { return FBiDiMode == bdRightToLeft; }
  bool UseRightToLeftScrollBar() const {
    return FBiDiMode == bdRightToLeft || FBiDiMode == bdRightToLeftNoAlign;
  }
  // The window styles of the bidi mode: WS_EX_RTLREADING, WS_EX_LEFTSCROLLBAR,
  // and WS_EX_RIGHT for right alignment.
  void AddBiDiModeExStyle(win::DWORD& ExStyle) const;
  // DrawText flags: the alignment mirrored under right-to-left alignment
  // (left becomes right and back, centred stays), and DT_RTLREADING.
  win::UINT DrawTextBiDiModeFlags(win::UINT Flags) const;
  win::UINT DrawTextBiDiModeFlagsReadingOnly() const;
  TCursor GetCursor() const { return FCursor; }
  void SetCursor(TCursor Value);
  int GetHelpContext() const { return FHelpContext; }
  void SetHelpContext(int Value) { FHelpContext = Value; }
  TControlStyle GetControlStyle() const { return FControlStyle; }
  void SetControlStyle(TControlStyle Value) { FControlStyle = Value; }
  TControlState GetControlState() const { return FControlState; }
  void SetControlState(TControlState Value) { FControlState = Value; }
  // Stored only; no drag or dock machinery acts on these.
  TCursor GetDragCursor() const { return FDragCursor; }
  void SetDragCursor(TCursor Value) { FDragCursor = Value; }
  TDragKind GetDragKind() const { return FDragKind; }
  void SetDragKind(TDragKind Value) { FDragKind = Value; }
  TDragMode GetDragMode() const { return FDragMode; }
  void SetDragMode(TDragMode Value) { FDragMode = Value; }
  // Stored only; the popup menu is forgotten when it is destroyed.
  TPopupMenu* GetPopupMenu() const { return FPopupMenu; }
  void SetPopupMenu(TPopupMenu* Value);
  bool GetMouseCapture();
  void SetMouseCapture(bool Value);
  // A control whose text equals its name follows a rename (csSetCaption).
  void SetName(const std::string& NewName) override;
  // After reading: the parent's colour, font, hint and reading settings that were held
  // back while the description was read now reach the controls that take them.
  void Loaded() override;

  // --- painting
  virtual void Invalidate();
  virtual void Repaint();
  virtual void Update();
  void Refresh() { Repaint(); }
  void BringToFront();
  void SendToBack();
  // The DC a TControlCanvas of this control draws on; WindowHandle receives the window
  // to release it against. Windowless: the parent's DC moved and clipped to the bounds.
  virtual win::HDC GetDeviceContext(win::HWND& WindowHandle);

  // --- events (called by the handlers; descendants override to add behaviour)
  virtual void Click();
  virtual void DblClick();
  virtual void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void MouseMove(TShiftState Shift, int X, int Y);
  virtual void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y);
  virtual void Resize();

  TNotifyEvent OnClick;
  TNotifyEvent OnDblClick;
  TMouseEvent OnMouseDown;
  TMouseMoveEvent OnMouseMove;
  TMouseEvent OnMouseUp;
  TNotifyEvent OnMouseEnter;
  TNotifyEvent OnMouseLeave;
  TNotifyEvent OnResize;
  TContextPopupEvent OnContextPopup;
  TDragDropEvent OnDragDrop;
  TDragOverEvent OnDragOver;
  TEndDragEvent OnEndDock;
  TEndDragEvent OnEndDrag;
  TStartDockEvent OnStartDock;
  TStartDragEvent OnStartDrag;

  // The windowed control at the top of the parent chain (this one's window's root).
  TWinControl* GetRootControl();

  // What assistive technology is told about the control: made on first use by
  // CreateAccessible, freed with the control. A control that owns parts may give them
  // descriptions of its own (SetAccessible frees the one they had).
  TAccessible* GetAccessible();
  void SetAccessible(TAccessible* Value);
  TAccessible* FindAccessible() const { return FAccessible; }

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override;
  virtual TAccessible* CreateAccessible();
  // Message handlers.
  void WMLButtonDown(TMessage& Message);
  void WMLButtonUp(TMessage& Message);
  void WMLButtonDblClk(TMessage& Message);
  void WMRButtonDown(TMessage& Message);
  void WMRButtonUp(TMessage& Message);
  void WMMButtonDown(TMessage& Message);
  void WMMButtonUp(TMessage& Message);
  void WMMouseMove(TMessage& Message);
  void WMCancelMode(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMParentColorChanged(TMessage& Message);
  void CMParentFontChanged(TMessage& Message);
  void CMParentShowHintChanged(TMessage& Message);
  void CMParentBiDiModeChanged(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMHitTest(TMessage& Message);
  // The window procedure's own text store for windowless controls (and windowed ones
  // without a handle).
  void TextFromDefault(TMessage& Message);
  void InvalidateControl(bool IsVisible, bool IsOpaque);
  void FontChanged();
  void DoMouseDown(TMessage& Message, TMouseButton Button, TShiftState Shift);
  void DoMouseUp(TMessage& Message, TMouseButton Button);
  // Clamps through Constraints.
  void ConstrainSize(int& AWidth, int& AHeight) const;

  TWinControl* FParent = nullptr;
  int FLeft = 0;
  int FTop = 0;
  int FWidth = 0;
  int FHeight = 0;
  bool FVisible = true;
  bool FEnabled = true;
  TColor FColor = clWindow;
  bool FParentColor = true;
  TFont* FFont;
  bool FParentFont = true;
  std::string FHint;
  bool FShowHint = false;
  bool FParentShowHint = true;
  std::string FText;
  TBiDiMode FBiDiMode = bdLeftToRight;
  bool FParentBiDiMode = true;
  TCursor FCursor = crDefault;
  int FHelpContext = 0;
  TAlign FAlign = alNone;
  TAnchors FAnchors{akLeft, akTop};
  TSizeConstraints* FConstraints;
  TControlStyle FControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  TControlState FControlState;
  TCursor FDragCursor = crDrag;
  TDragKind FDragKind = dkDrag;
  TDragMode FDragMode = dmManual;
  TPopupMenu* FPopupMenu = nullptr;
  TWndMethod FWindowProc;
  TAccessible* FAccessible = nullptr;

  friend class TWinControl;
};

// ---------------------------------------------------------------------------
class TWinControl : public TControl {
  VCL_CLASS(TWinControl)
 public:
  explicit TWinControl(TComponent* AOwner);
  // Frees its child controls (as the parent of a control owns its existence on screen,
  // the way users of the library expect) and destroys its window.
  ~TWinControl() override;
  // Marks the control, what it owns and every control parented in it as destroying,
  // then destroys its window while the whole object is still there: the focus leaving
  // and anything else the window's destruction sends meets no half-destroyed object.
  void BeforeDestruction() override;

  void WndProc(TMessage& Message) override;
  void Dispatch(TMessage& Message) override;
  // With a window: the window class's procedure; WM_CTLCOLOR* are reflected to the child
  // and CN_CTLCOLOR* answered with Font.Color, Color and Brush.
  void DefaultHandler(TMessage& Message) override;

  // --- the window
  win::HWND GetHandle();
  bool HandleAllocated() const { return FHandle != nullptr; }
  void HandleNeeded();
  void DestroyHandle();
  // Destroys the window and makes it anew (text and state kept); focus stays.
  void RecreateWnd();
  win::HWND GetParentWindow() const { return FParentWindow; }
  void SetParentWindow(win::HWND Value);
  win::WNDPROC GetDefWndProc() const { return FDefWndProc; }
  // A parentless control that is a window of its own (a form, a test host): it makes
  // its children's windows when it shows. TForm overrides it.
  virtual bool IsFormRoot() const { return false; }

  // --- children
  int GetControlCount() const { return static_cast<int>(FControls.size() + FWinControls.size()); }
  int ControlCount() const { return GetControlCount(); }
  // Windowless controls first, then windowed ones, each in Z order (bottom first).
  TControl* GetControl(int Index) const;
  TControl* Controls(int Index) const { return GetControl(Index); }
  void InsertControl(TControl* AControl);
  void RemoveControl(TControl* AControl);
  bool ContainsControl(TControl* Control) const;
  // The topmost visible (and enabled unless AllowDisabled) windowless child at a client
  // point; windowed children too with AllowWinControls.
  TControl* ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls = false);
  // Sends Message to every child control until one sets Result.
  void Broadcast(TMessage& Message);
  void NotifyControls(UINT Msg);
  void PaintControls(win::HDC DC, TControl* First);
  void AlignControls(TControl* AControl, TRect& Rect);
  void Realign();

  // --- focus and keys
  virtual void SetFocus();
  virtual bool Focused();
  virtual bool CanFocus();
  int GetTabOrder() const;
  void SetTabOrder(int Value);
  bool GetTabStop() const { return FTabStop; }
  void SetTabStop(bool Value);
  // The input method while this control has the focus: none (imDisable),
  // closed (imClose), open (imOpen and the script modes), or as it is
  // (imDontCare); what the control found comes back when the focus leaves.
  // ImeName is stored only: the desktop's input method is the one there is.
  TImeMode GetImeMode() const { return FImeMode; }
  void SetImeMode(TImeMode Value);
  const std::string& GetImeName() const { return FImeName; }
  void SetImeName(const std::string& Value) { FImeName = Value; }
  void GetTabOrderList(std::vector<TWinControl*>& List);
  TWinControl* FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                               bool CheckParent);
  void SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop);
  // Root hooks (see the file comment). The default SetFocusedControl keeps the focused
  // control of this root and sends CM_EXIT / CM_ENTER; FocusControl gives a control the
  // window focus.
  virtual bool SetFocusedControl(TWinControl* Control);
  virtual void FocusControl(TWinControl* Control);
  virtual bool GetKeyPreview() const { return false; }
  TWinControl* GetFocusedControl() const { return FFocusedControl; }
  bool DoKeyDown(TMessage& Message);
  bool DoKeyPress(TMessage& Message);
  bool DoKeyUp(TMessage& Message);
  virtual void KeyDown(win::WORD& Key, TShiftState Shift);
  virtual void KeyPress(TChar& Key);
  virtual void KeyUp(win::WORD& Key, TShiftState Shift);

  // --- look
  bool GetCtl3D() const { return FCtl3D; }
  void SetCtl3D(bool Value);
  bool GetParentCtl3D() const { return FParentCtl3D; }
  void SetParentCtl3D(bool Value);
  // The background brush; follows Color.
  TBrush* GetBrush() const { return FBrush; }
  bool GetShowing() const { return FShowing; }
  bool Showing() const { return FShowing; }
  void UpdateControlState();

  void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;
  TRect GetClientRect() override;
  TPoint GetClientOrigin() override;
  void Invalidate() override;
  void Repaint() override;
  void Update() override;
  win::HDC GetDeviceContext(win::HWND& WindowHandle) override;

  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TKeyEvent OnKeyDown;
  TKeyPressEvent OnKeyPress;
  TKeyEvent OnKeyUp;

  // The control whose window this is, or nullptr.
  static TWinControl* FromHandle(win::HWND Handle);

 protected:
  virtual void CreateParams(TCreateParams& Params);
  // Takes the window class (and so the default window procedure) of a registered class.
  void CreateSubClass(TCreateParams& Params, const std::string& ControlClassName);
  virtual void CreateWnd();
  virtual void CreateWindowHandle(const TCreateParams& Params);
  virtual void CreateHandle();
  virtual void DestroyWnd();
  virtual void DestroyWindowHandle();
  // Paints the window itself (DefaultHandler with WM_PAINT and the DC).
  virtual void PaintWindow(win::HDC DC);
  void PaintHandler(TMessage& Message);
  void UpdateShowing();
  void UpdateBounds();
  bool DoControlMsg(win::HWND ControlHandle, TMessage& Message);

  // Message handlers.
  void WMPaint(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void WMSize(TMessage& Message);
  void WMMove(TMessage& Message);
  void WMWindowPosChanged(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMKeyDown(TMessage& Message);
  void WMKeyUp(TMessage& Message);
  void WMChar(TMessage& Message);
  void WMCommand(TMessage& Message);
  void WMDrawItem(TMessage& Message);
  void WMMeasureItem(TMessage& Message);
  void WMNCDestroy(TMessage& Message);
  void WMDestroy(TMessage& Message);
  void WMSetCursor(TMessage& Message);
  void CNKeyDown(TMessage& Message);
  void CMDialogKey(TMessage& Message);
  void CMEnter(TMessage& Message);
  void CMExit(TMessage& Message);
  void CMShowingChanged(TMessage& Message);
  void CMVisibleChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMColorChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMShowHintChanged(TMessage& Message);
  void CMBiDiModeChanged(TMessage& Message);
  // A class's own style bits that follow the bidi mode (an edit's alignment);
  // a new bidi mode sets them, and the extended ones, on the window in place.
  virtual win::DWORD BiDiModeStyleBits() const { return 0; }
  void CMCtl3DChanged(TMessage& Message);
  void CMParentCtl3DChanged(TMessage& Message);
  void CMRecreateWnd(TMessage& Message);
  void CMInvalidate(TMessage& Message);

  win::HWND FHandle = nullptr;
  win::HWND FParentWindow = nullptr;
  win::WNDPROC FDefWndProc = nullptr;
  std::vector<TControl*> FControls;  // windowless, Z order bottom first
  std::vector<TWinControl*> FWinControls;
  std::vector<TWinControl*> FTabList;
  int FTabOrder = -1;  // kept while there is no parent
  bool FTabStop = false;
  TImeMode FImeMode = imDontCare;
  std::string FImeName;
  bool FCtl3D = true;
  bool FParentCtl3D = true;
  bool FShowing = false;
  TBrush* FBrush;
  TWinControl* FFocusedControl = nullptr;  // root only
  bool FInDestructor = false;

 private:
  static win::LRESULT MainWndProc(win::HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void AttachHandle(win::HWND hwnd);
  void UpdateTabOrder(int Value);
  void RemoveFocus(bool Removing);
  void TrackMouse(TMessage& Message);
  void SetIme();
  void ResetIme();
  // What SetIme changed, for ResetIme to give back.
  win::HIMC FImeContext = nullptr;  // taken away for imDisable
  bool FImeOpenSet = false;
  bool FImeWasOpen = false;
  friend class TControl;
  friend struct ControlMessageRouter;
};

// ---------------------------------------------------------------------------
// A canvas on a control's device context, obtained through the control's virtual
// GetDeviceContext on first use and released with ReleaseDC when the canvas is freed,
// its handle is cleared (FreeHandle), the control changes, or the window goes away.
class TControlCanvas : public TCanvas {
 public:
  TControlCanvas() = default;
  ~TControlCanvas() override;
  TControl* GetControl() const { return FControl; }
  void SetControl(TControl* AControl);
  // Releases the device context (if this canvas obtained one) and clears the handle.
  void FreeHandle();
  // Right-to-left reading follows the control's BiDiMode.
  void UpdateTextFlags();

 protected:
  void CreateHandle() override;

 private:
  TControl* FControl = nullptr;
  win::HDC FDeviceContext = nullptr;
  win::HWND FWindowHandle = nullptr;
  std::uint64_t FSession = 0;
  friend void FreeDeviceContexts(win::HWND Window);
  friend void FreeIdleDeviceContexts();
};

// Releases the device contexts of every TControlCanvas (of one window when given).
void FreeDeviceContexts(win::HWND Window = nullptr);
// Releases the device contexts that canvases hold on their own once a message has been
// handled, so that the next drawing takes a fresh one with the window's current
// visibility and clipping. A canvas drawing on a device context it was given (a paint
// DC) is in use and keeps it.
void FreeIdleDeviceContexts();

// ---------------------------------------------------------------------------
// A windowless control: painted by its parent (Paint on Canvas, which is the parent's DC
// with the origin at this control and the clip at its bounds), fed with mouse messages
// by its parent.
class TGraphicControl : public TControl {
  VCL_CLASS(TGraphicControl)
 public:
  explicit TGraphicControl(TComponent* AOwner);
  ~TGraphicControl() override;
  TCanvas* GetCanvas() const { return FCanvas; }
  void Dispatch(TMessage& Message) override;

 protected:
  virtual void Paint() {}
  void WMPaint(TMessage& Message);

  TControlCanvas* FCanvas;
};

// A windowed control that paints itself: Paint on Canvas during WM_PAINT.
class TCustomControl : public TWinControl {
  VCL_CLASS(TCustomControl)
 public:
  explicit TCustomControl(TComponent* AOwner);
  ~TCustomControl() override;
  TCanvas* GetCanvas() const { return FCanvas; }
  void Dispatch(TMessage& Message) override;

 protected:
  virtual void Paint() {}
  void PaintWindow(win::HDC DC) override;

  TControlCanvas* FCanvas;
};

// ---------------------------------------------------------------------------
// Control lookups.
TWinControl* FindControl(win::HWND Handle);
// The control (windowless ones included) under a screen point, or nullptr.
TControl* FindDragTarget(const TPoint& Pos, bool AllowDisabled);
// The control that has the mouse capture (a windowless one when it asked for it).
TControl* GetCaptureControl();
void SetCaptureControl(TControl* Control);
// The control the pointer is over, as last announced with CM_MOUSEENTER.
TControl* GetMouseControl();

}  // namespace vcl

#pragma GCC visibility pop
