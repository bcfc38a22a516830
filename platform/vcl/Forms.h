// Forms and the application: TCustomForm/TForm (a top-level window with a caption bar,
// ActiveControl, KeyPreview, Close with its actions, ShowModal), THintWindow, TApplication
// (forms, the message loop, exceptions, hints) and TScreen.
//
// The application and screen objects belong to the current window system: each one is
// made on first use as an attachment of win::System and goes away with it (the forms
// still alive then are freed first, the newest first). `Application` and `Screen` are
// small proxies that read like the usual globals: `Application->CreateForm(Form1);`.
//
// Painting. A form erases its background before WM_PAINT reaches its WindowProc (as
// the window system does for a window that is shown or invalidated), so a WindowProc hook
// may draw on Canvas first and pass WM_PAINT on without the drawing being wiped.
#pragma once

#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Scope.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class TCustomForm;
class TForm;
class TApplication;
class TScreen;
class THintWindow;

// ---------------------------------------------------------------------------
// Types

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TSet<TBorderIcon>;
enum TPosition {
  poDesigned,
  poDefault,
  poDefaultPosOnly,
  poDefaultSizeOnly,
  poScreenCenter,
  poDesktopCenter,
  poMainFormCenter,
  poOwnerFormCenter
};
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };

// The window system's dialog results (IDOK ...) double as modal results.
using TModalResult = int;
constexpr TModalResult mrNone = 0;
constexpr TModalResult mrOk = 1;
constexpr TModalResult mrCancel = 2;
constexpr TModalResult mrAbort = 3;
constexpr TModalResult mrRetry = 4;
constexpr TModalResult mrIgnore = 5;
constexpr TModalResult mrYes = 6;
constexpr TModalResult mrNo = 7;
constexpr TModalResult mrAll = 8;
constexpr TModalResult mrNoToAll = 9;
constexpr TModalResult mrYesToAll = 10;

using TCloseEvent = std::function<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = std::function<void(TObject* Sender, bool& CanClose)>;
using TExceptionEvent = std::function<void(TObject* Sender, Exception& E)>;

// ---------------------------------------------------------------------------
class TCustomForm : public TCustomControl {
  VCL_CLASS(TCustomForm)
 public:
  // A plain form: reads no description (derived program forms read theirs in their own
  // constructor, see InitFromResource). Registers with the screen.
  explicit TCustomForm(TComponent* AOwner);
  // Fires OnDestroy first, then leaves the screen and the application.
  ~TCustomForm() override;
  // Marks the form and its components as destroying, fires OnDestroy once (the form is
  // still whole, so a derived form's handlers are still its own), then destroys the
  // windows.
  void BeforeDestruction() override;

  void Dispatch(TMessage& Message) override;
  bool IsFormRoot() const override { return true; }
  bool GetKeyPreview() const override { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }

  // --- appearance
  TFormBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  TBorderIcons GetBorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value);
  TFormStyle GetFormStyle() const { return FFormStyle; }
  void SetFormStyle(TFormStyle Value);
  TPosition GetPosition() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  TWindowState GetWindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value) { FWindowState = Value; }
  // Stored; nothing scrolls.
  bool GetAutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value) { FAutoScroll = Value; }
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value; }
  // Stored and read back; the layout does not change with it.
  int GetTextHeight() const { return FTextHeight; }
  void SetTextHeight(int Value) { FTextHeight = Value; }
  bool GetScaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  // Read as a property from a description: the client size wanted, applied through the
  // window's frame.
  int GetClientWidth() { return TControl::GetClientWidth(); }
  void SetClientWidth(int Value);
  int GetClientHeight() { return TControl::GetClientHeight(); }
  void SetClientHeight(int Value);

  // --- inside another program's window
  // A host window (win::HostWindowFromNative): the form is shown inside it, covering it
  // and sized with it, without a frame of its own (BorderStyle and Position are kept for
  // when it is a form of the desktop again); it is not activated when shown, only when
  // clicked or given the focus. nullptr: a form of the desktop.
  win::HWND GetParentWindow() const { return FParentWindow; }
  void SetParentWindow(win::HWND Value);

  // A TControlCanvas on the client area; inside WM_PAINT handling it draws on the paint DC.
  TControlCanvas* GetCanvas() const { return FCanvas; }

  // --- focus
  TWinControl* GetActiveControl() const { return FActiveControl; }
  // Must be a focusable control inside this form (EInvalidOperation otherwise); when the
  // form is active the control gets the focus at once.
  void SetActiveControl(TWinControl* Control);
  bool SetFocusedControl(TWinControl* Control) override;
  void FocusControl(TWinControl* Control) override;
  void SetFocus() override;
  // Whether this form's window is the active one.
  bool GetActive() const { return FActive; }

  // --- showing and closing
  void Show();
  void Hide();
  // OnCloseQuery, then OnClose with the action (caHide by default; caFree for an MDI
  // child). Closing the main form ends the application.
  void Close();
  virtual bool CloseQuery();
  // Frees the form once the messages now queued are handled.
  void Release();
  // Runs a message loop of its own until ModalResult is set (or the form closes); the
  // application's other forms are disabled meanwhile. Returns ModalResult.
  virtual int ShowModal();
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  bool IsModal() const { return FModal; }

  // --- events
  TNotifyEvent OnActivate;
  TNotifyEvent OnDeactivate;
  TNotifyEvent OnCreate;
  TNotifyEvent OnDestroy;
  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;

 protected:
  // Reads the named description resource into this form and then fires OnCreate:
  //   TForm1(TComponent* AOwner) : TForm(AOwner) { ...; InitFromResource("TFORM1"); }
  void InitFromResource(std::string_view ResName);
  virtual void DoCreate();
  virtual void DoDestroy();
  virtual void DoShow();
  virtual void DoHide();
  virtual void DoClose(TCloseAction& Action);
  virtual void Activate();
  virtual void Deactivate();
  void Paint() override;

  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;

  void WMActivate(TMessage& Message);
  void WMClose(TMessage& Message);
  void WMEraseBkgnd(TMessage& Message);
  void CMActivate(TMessage& Message);
  void CMDeactivate(TMessage& Message);
  void CMShowingChanged(TMessage& Message);
  void CMDialogKey(TMessage& Message);
  void CMRelease(TMessage& Message);

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TFormStyle FFormStyle = fsNormal;
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  bool FKeyPreview = false;
  bool FAutoScroll = true;
  int FPixelsPerInch = 96;
  int FTextHeight = 13;
  bool FScaled = true;
  TWinControl* FActiveControl = nullptr;
  bool FActive = false;
  bool FModal = false;
  bool FDestroyAnnounced = false;
  bool FWindowAnnounced = false;  // a reader heard the window come on screen
  TModalResult FModalResult = mrNone;
  bool FPositioned = false;
  int FClientWidth = 0;  // asked for before the window existed
  int FClientHeight = 0;

 private:
  static win::LRESULT FormWndProc(win::HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
  void ApplyPosition();
  void ApplyClientSize();
  friend class TApplication;
};

// The published form.
class TForm : public TCustomForm {
  VCL_CLASS(TForm)
 public:
  using TCustomForm::TCustomForm;
  // A form without an owner shown inside the host window (see SetParentWindow); the
  // application frees it with the others if the program does not.
  static TForm* CreateParented(win::HWND ParentWindow);
};

// The form a control sits on (following parents), or nullptr.
TCustomForm* GetParentForm(TControl* Control);

// ---------------------------------------------------------------------------
// A small bordered popup with the hint text on clInfoBk; never activated.
class THintWindow : public TCustomControl {
  VCL_CLASS(THintWindow)
 public:
  explicit THintWindow(TComponent* AOwner);
  bool IsFormRoot() const override { return true; }
  void Dispatch(TMessage& Message) override;
  // Shows the hint at Rect (screen coordinates) without activating it.
  virtual void ActivateHint(const TRect& Rect, const std::string& AHint);
  void ReleaseHandle();
  // The window size the text needs.
  virtual TRect CalcHintRect(int MaxWidth, const std::string& AHint);

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void WMNCHitTest(TMessage& Message);
};

// ---------------------------------------------------------------------------
class TApplication : public TComponent {
  VCL_CLASS(TApplication)
 public:
  explicit TApplication(TComponent* AOwner);
  // Frees the forms it owns, the newest first.
  ~TApplication() override;

  void Initialize() {}
  // Makes a form owned by the application; the first one becomes MainForm. Reference is
  // set as soon as the object exists, so that handlers run by the form's own reading see it.
  template <class T>
  void CreateForm(T*& Reference) {
    // The memory comes first and Reference points at it before the constructor runs
    // (no cast of a half-built object is needed); a constructor that throws leaves
    // Reference null and the memory freed.
    FCreatingForm = [](TCustomForm*) {};
    win::ScopeExit clear([this] { FCreatingForm = nullptr; });
    void* memory = ::operator new(sizeof(T));
    Reference = static_cast<T*>(memory);
    win::ScopeFail undo([&Reference, memory] {
      Reference = nullptr;
      ::operator delete(memory);
    });
    new (memory) T(this);
  }
  // Shows the main form when its Visible is set and runs the loop until Terminate or
  // the main form closes. The main form is the first made by CreateForm, else the first
  // form shown.
  void Run();
  // Handles every message queued now, then returns.
  void ProcessMessages();
  // Handles one message, waiting for it when the queue is empty.
  void HandleMessage();
  void Terminate();
  bool GetTerminated() const { return FTerminated; }
  TCustomForm* GetMainForm() const { return FMainForm; }

  const std::string& GetTitle() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  int GetHintPause() const { return FHintPause; }
  void SetHintPause(int Value) { FHintPause = Value; }
  int GetHintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(int Value) { FHintHidePause = Value; }
  bool GetShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  TColor GetHintColor() const { return FHintColor; }
  void SetHintColor(TColor Value) { FHintColor = Value; }
  // The hint window now shown, or nullptr.
  THintWindow* GetHintWindow() const;
  // Hides a shown hint and forgets the pending one.
  void CancelHint();

  // --- errors
  // Reports the exception now being handled (OnException, else ShowException).
  void HandleException(TObject* Sender);
  // A modal message box with the message and an OK button.
  void ShowException(Exception& E);
  const std::string& GetLastExceptionMessage() const { return FLastExceptionMessage; }
  // A modal box with Text, Caption and the buttons of Flags (MB_OK, MB_OKCANCEL,
  // MB_YESNO, MB_YESNOCANCEL, MB_RETRYCANCEL); returns IDOK etc.
  int MessageBox(const std::string& Text, const std::string& Caption = "", unsigned Flags = 0);
  TExceptionEvent OnException;

  // Runs Action; an exception escaping it is reported and swallowed. Message loops use it
  // around dispatching.
  void Guard(const std::function<void()>& Action, TObject* Sender = nullptr);

  // Used by forms: a form being constructed (CreateForm's reference and MainForm are
  // set from here), one showing (without CreateForm the first form shown that belongs to
  // no other component and is not modal becomes MainForm, so that closing it ends Run),
  // one going away, the pointer entering or leaving a control.
  void FormCreating(TCustomForm* Form);
  void FormShowing(TCustomForm* Form);
  void FormDestroyed(TCustomForm* Form);
  void HintMouseEnter(TControl* Control);
  void HintMouseLeave(TControl* Control);

 private:
  bool ProcessMessage(win::MSG& Msg);
  void ShowHintNow();
  void HideHint();
  static void HintTimerProc(win::HWND, UINT, win::UINT_PTR, win::DWORD);

  void Notification(TComponent* AComponent, TOperation Operation) override;

  TCustomForm* FMainForm = nullptr;
  bool FTerminated = false;
  bool FRunning = false;
  std::string FTitle;
  int FHintPause = 500;
  int FHintHidePause = 2500;
  bool FShowHint = true;
  TColor FHintColor = clInfoBk;
  std::string FLastExceptionMessage;
  std::function<void(TCustomForm*)> FCreatingForm;

  // Hints: the control under the pointer that may show one, the window and the timer
  // that shows it after HintPause and hides it after HintHidePause.
  TControl* FHintControl = nullptr;
  THintWindow* FHintWindow = nullptr;
  win::UINT_PTR FHintTimer = 0;
  bool FHintShown = false;
};

// ---------------------------------------------------------------------------
class TScreen : public TComponent {
  VCL_CLASS(TScreen)
 public:
  explicit TScreen(TComponent* AOwner);
  ~TScreen() override;

  int GetWidth() const;
  int GetHeight() const;
  int GetPixelsPerInch() const { return 96; }
  // The form whose window is active, or nullptr.
  TCustomForm* GetActiveForm() const;
  TWinControl* GetActiveControl() const;
  int GetFormCount() const { return static_cast<int>(FForms.size()); }
  TCustomForm* GetForm(int Index) const;
  TCursor GetCursor() const { return FCursor; }
  // crDefault gives each window its own cursor back.
  void SetCursor(TCursor Value);

  // Used by forms: creation order is kept.
  void AddForm(TCustomForm* Form);
  void RemoveForm(TCustomForm* Form);

 private:
  std::vector<TCustomForm*> FForms;
  TCursor FCursor = crDefault;
};

// ---------------------------------------------------------------------------
// The application and screen objects of the current system.
TApplication* GetApplication();
TScreen* GetScreen();
// The application object if it exists (destructors use this).
TApplication* FindApplication();
TScreen* FindScreen();

template <class T, T* (*Get)()>
struct TGlobalProxy {
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  operator T*() const { return Get(); }
};
inline constexpr TGlobalProxy<TApplication, &GetApplication> Application{};
inline constexpr TGlobalProxy<TScreen, &GetScreen> Screen{};

}  // namespace vcl

#pragma GCC visibility pop
