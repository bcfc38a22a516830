// TWinControl: the control's life and its window's: construction and destruction,
// creation parameters, window class registration and subclassing, making and
// destroying the window, and the bounds read back from it.
#include <algorithm>
#include <functional>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Scopes.h"
#include "platform/vcl/controls/ControlsInternal.h"
#include "platform/win/Scope.h"
#include "platform/win/StdClasses.h"

namespace vcl {

using namespace win;
using detail::kControlProp;

// Manages the window behind a control, which is made on demand and may be destroyed and made again
// while the control lives on. GetHandle leads through HandleNeeded and CreateHandle to CreateWnd,
// which fills the parameters, registers the class and opens the window, parents first.
// DestroyHandle goes the other way, children first. The caption passes between FText and the
// window: FText holds it only while there is no window, so DestroyWnd reads it back before the
// window goes.
TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(new TBrush) {
  FBrush->SetColor(FColor);
}

TWinControl::~TWinControl() {
  Destroying();
  FInDestructor = true;
  // Messages sent during the teardown no longer go through a replaced window procedure.
  FWindowProc = nullptr;
  if (FParent) RemoveFocus(true);
  if (FHandle) DestroyWindowHandle();
  // Children go with their parent, the last first.
  while (!FWinControls.empty() || !FControls.empty()) {
    TControl* c;
    if (!FWinControls.empty()) {
      c = FWinControls.back();
      FWinControls.pop_back();
      FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), c), FTabList.end());
    } else {
      c = FControls.back();
      FControls.pop_back();
    }
    // The child is already off the lists and loses its parent link before the delete, so its
    // destructor does not call RemoveControl on this half-destroyed parent.
    c->FParent = nullptr;
    delete c;
  }
  if (FParent) FParent->RemoveControl(this);
  delete FBrush;
}

void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  // Controls parented here go with their parent, whoever owns them. From here on only
  // the classes' own handling runs: a replaced WindowProc belongs to the application.
  std::function<void(TControl*)> quieten = [&quieten](TControl* c) {
    // The whole subtree is marked before any window goes, so CreateHandle refuses to make new
    // windows for these controls while the old ones close.
    c->Destroying();
    c->FWindowProc = nullptr;
    if (auto* w = dynamic_cast<TWinControl*>(c))
      for (int i = 0; i < w->GetControlCount(); ++i) quieten(w->GetControl(i));
  };
  quieten(this);
  if (FParent) RemoveFocus(true);
  if (FHandle) DestroyWindowHandle();
}

TWinControl* TWinControl::FromHandle(HWND Handle) {
  return Handle ? static_cast<TWinControl*>(GetProp(Handle, kControlProp)) : nullptr;
}

TWinControl* FindControl(HWND Handle) { return TWinControl::FromHandle(Handle); }

// Links both ways: FHandle leads to the window, and the window property leads back for FromHandle.
// DestroyWindowHandle undoes both.
void TWinControl::AttachHandle(HWND hwnd) {
  FHandle = hwnd;
  SetProp(hwnd, kControlProp, this);
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams{};
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    // Lets dialog keyboard navigation step into the children of this window.
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  AddBiDiModeExStyle(Params.ExStyle);
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Asking for the parent's handle creates the parent's window if it does not exist yet.
  Params.WndParent = FParent ? FParent->GetHandle() : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  Params.WindowClass.lpfnWndProc = &DefWindowProc;
  Params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // Without a class brush the system does not fill the background itself.
  Params.WindowClass.hbrBackground = nullptr;
  Params.WinClassName = ClassName();
}

void TWinControl::CreateSubClass(TCreateParams& Params, const std::string& ControlClassName) {
  WNDCLASSEX wc;
  // Looks for the class, registers the standard ones if it is missing and tries once more. If it
  // is still unknown, Params stays as it was.
  if (!GetClassInfoEx(nullptr, ControlClassName, &wc)) {
    RegisterStandardClasses();
    if (!GetClassInfoEx(nullptr, ControlClassName, &wc)) return;
  }
  HINSTANCE instance = Params.WindowClass.hInstance;
  Params.WindowClass = wc;
  // The copied description brings its own instance; the caller's is put back so that the derived
  // class is registered under that one.
  Params.WindowClass.hInstance = instance;
  Params.WindowClass.style &= ~(CS_OWNDC | CS_CLASSDC | CS_PARENTDC);
}

void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  // A child window needs a parent. While the owner is still being read, its window stands in for
  // one; otherwise creation fails with an exception.
  if (!p.WndParent && (p.Style & WS_CHILD)) {
    auto* owner = dynamic_cast<TWinControl*>(GetOwner());
    if (owner && owner->GetComponentState().Contains(csReading))
      p.WndParent = owner->GetHandle();
    else
      throw EInvalidOperation(Format("Control '%s' has no parent window", GetName()));
  }
  // The procedure named in the parameters is remembered before MainWndProc takes its place in the
  // class. After CreateSubClass this is the standard control's own procedure.
  FDefWndProc = p.WindowClass.lpfnWndProc ? p.WindowClass.lpfnWndProc : &DefWindowProc;
  WNDCLASSEX existing;
  const bool registered = GetClassInfoEx(p.WindowClass.hInstance, p.WinClassName, &existing);
  // A class of this name that already uses MainWndProc is reused; one with another procedure is
  // unregistered and registered anew.
  if (!registered || existing.lpfnWndProc != &MainWndProc) {
    if (registered) UnregisterClass(p.WinClassName, p.WindowClass.hInstance);
    WNDCLASSEX wc = p.WindowClass;
    wc.lpfnWndProc = &MainWndProc;
    wc.lpszClassName = p.WinClassName;
    if (!RegisterClassEx(&wc))
      throw EOutOfResources(Format("Cannot register the window class %s", p.WinClassName));
  }
  {
    // The window's first message takes the control from the creation slot; a window
    // that never sent one must not leave it there for the next.
    detail::Controls().CreationControl = this;
    win::ScopeExit clearSlot([this] {
      if (detail::Controls().CreationControl == this) detail::Controls().CreationControl = nullptr;
    });
    CreateWindowHandle(p);
  }
  if (!FHandle) throw EOutOfResources("Error creating window");
  // A child created without an identifier gets its handle as one, which tells it apart from its
  // siblings.
  if ((GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD) && GetWindowLongPtr(FHandle, GWLP_ID) == 0)
    SetWindowLongPtr(FHandle, GWLP_ID, reinterpret_cast<LONG_PTR>(FHandle));
  FText.clear();  // the window holds the text from now on
  // The window may not have taken exactly the size and place asked for, so the fields are read
  // back from it.
  UpdateBounds();
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(FFont->GetHandle()), 1);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style,
                          Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent,
                          nullptr, Params.WindowClass.hInstance, Params.Param);
  // On failure this stores null, which CreateWnd reports as an exception.
  FHandle = h;
}

void TWinControl::CreateHandle() {
  // A control being destroyed has given its window up for good; asking for its handle
  // while it goes (a destructor sending a message) must not make a new one.
  if (FHandle || IsDestroying()) return;
  CreateWnd();
  if (FParent && FHandle) {
    // Keep the windows' Z order that of FWinControls (bottom first).
    HWND after = HWND_BOTTOM;
    auto it = std::find(FParent->FWinControls.begin(), FParent->FWinControls.end(), this);
    if (it != FParent->FWinControls.end())
      for (++it; it != FParent->FWinControls.end(); ++it)
        if ((*it)->FHandle) {
          after = (*it)->FHandle;
          break;
        }
    SetWindowPos(FHandle, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
}

void TWinControl::HandleNeeded() {
  if (FHandle) return;
  // Ancestors get their windows first. Making the parent's window may already have made this one,
  // and CreateHandle then returns at once.
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

HWND TWinControl::GetHandle() {
  HandleNeeded();
  return FHandle;
}

void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  // Children go one by one so that each can save its text before the parent's window takes theirs
  // along. The loop runs over a copy, because handlers may change the list.
  for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  FText = GetWindowTextString(FHandle);
  FreeDeviceContexts(FHandle);
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  HWND h = FHandle;
  {
    // csDestroyingHandle is set just for the duration of the call, so handlers run by
    // DestroyWindow can tell that the window is going.
    TSetItemScope destroying(FControlState, csDestroyingHandle);
    DestroyWindow(h);
  }
  // Handlers may already have cleared or replaced FHandle during the call; it is reset only if it
  // still names the destroyed window.
  if (FHandle == h) {
    RemoveProp(h, kControlProp);
    FHandle = nullptr;
  }
  FShowing = false;
}

void TWinControl::RecreateWnd() {
  if (FHandle) Perform(CM_RECREATEWND, 0, 0);
}

void TWinControl::CMRecreateWnd(TMessage&) {
  // Asked before the window goes, since the focus is lost with it. The new window gets it back
  // only if UpdateControlState made one.
  const bool wasFocused = Focused();
  DestroyHandle();
  UpdateControlState();
  if (wasFocused && FHandle) win::SetFocus(FHandle);
}

void TWinControl::SetParentWindow(HWND Value) {
  if (FParent || FParentWindow == Value) return;
  if (FHandle && Value) {
    FParentWindow = Value;
    win::SetParent(FHandle, Value);
  } else {
    DestroyHandle();
    FParentWindow = Value;
  }
  UpdateControlState();
}

void TWinControl::UpdateBounds() {
  RECT r;
  if (!FHandle || !GetWindowRect(FHandle, &r)) return;
  // A child's bounds are relative to its parent's client area, a top-level window's to the screen.
  // With the parent's client origin at (100, 80), a child at screen (130, 100) gets Left 30 and
  // Top 20.
  if (GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD) {
    HWND parent = win::GetParent(FHandle);
    POINT a{r.left, r.top};
    POINT b{r.right, r.bottom};
    win::ScreenToClient(parent, &a);
    win::ScreenToClient(parent, &b);
    r = RECT{a.x, a.y, b.x, b.y};
  }
  FLeft = r.left;
  FTop = r.top;
  FWidth = r.right - r.left;
  FHeight = r.bottom - r.top;
}

}  // namespace vcl
