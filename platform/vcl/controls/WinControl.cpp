// TWinControl: the window (creation, subclassing, destruction), the message path of
// windowed controls, the list of children and painting.
#include <algorithm>
#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/vcl/controls/ControlsInternal.h"
#include "platform/win/controls/StdClasses.h"

namespace vcl {

using namespace win;

namespace {
// Key of the window property that maps an HWND back to its control. AttachHandle sets it,
// FromHandle reads it, and it is removed once the window is destroyed.
const char* const kControlProp = "VclControl";
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner), FBrush(new TBrush) {
  FBrush->SetColor(FColor);
}

// BeforeDestruction normally has destroyed the window already, so FHandle is null here and the
// second DestroyWindowHandle is skipped. FInDestructor must be set before any window is destroyed:
// it makes MainWndProc bypass the virtual handlers and use only FDefWndProc.
TWinControl::~TWinControl() {
  Destroying();
  FInDestructor = true;
  FWindowProc = nullptr;
  if (FParent) RemoveFocus(true);
  if (FHandle) DestroyWindowHandle();
  // Children go with their parent, the last first.
  while (!FWinControls.empty() || !FControls.empty()) {
    TControl* c;
    if (!FWinControls.empty()) {
      c = FWinControls.back();
      FWinControls.pop_back();
      // The tab list holds plain pointers to the same children, so the entry has to go before the
      // child is deleted.
      FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), c), FTabList.end());
    } else {
      c = FControls.back();
      FControls.pop_back();
    }
    // Clearing FParent first keeps the child's destructor from calling RemoveFocus and
    // RemoveControl on this half-destroyed parent. The child is already off the lists.
    c->FParent = nullptr;
    delete c;
  }
  if (FParent) FParent->RemoveControl(this);
  delete FBrush;
}

// Marks the whole subtree as being destroyed, then takes the focus away and destroys the window.
// While IsDestroying holds, CreateHandle makes no new window, so GetHandle can return null from
// here on.
void TWinControl::BeforeDestruction() {
  TControl::BeforeDestruction();
  // Controls parented here go with their parent, whoever owns them. From here on only
  // the classes' own handling runs: a replaced WindowProc belongs to the application.
  std::function<void(TControl*)> quieten = [&quieten](TControl* c) {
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
  // The cast relies on AttachHandle having stored a TWinControl pointer. A window without the
  // property, such as one of another class, gives nullptr.
  return Handle ? static_cast<TWinControl*>(GetProp(Handle, kControlProp)) : nullptr;
}

TWinControl* FindControl(HWND Handle) { return TWinControl::FromHandle(Handle); }

// ---------------------------------------------------------------------------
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
    // The slot is emptied before the message is handled, so a window created from inside this
    // handler cannot be attached to the same control.
    st.CreationControl = nullptr;
    c->AttachHandle(hwnd);
  }
  // Destruction messages still arrive while the base destructor runs, when virtual calls would no
  // longer reach the derived classes. The default procedure is called directly and the handle is
  // dropped after the last message.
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
    // A new key press cancels a character still waiting to be swallowed, so an old Tab cannot eat
    // a later one.
    st.EatChar = 0;
    // A nonzero answer means the key was used up. For Tab, Enter and Escape the matching WM_CHAR
    // may still follow, so its character is noted in EatChar. For example, a used VK_RETURN stores
    // '\r', and the next WM_CHAR carrying '\r' is dropped while any other character goes through.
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
    // The key handler may have destroyed or recreated the window. The property lookup tells this
    // by comparing pointers, without touching a control that may be gone.
    if (FromHandle(hwnd) != c) return 0;
  } else if (msg == WM_CHAR && st.EatChar != 0) {
    const bool eat = wParam == st.EatChar;
    st.EatChar = 0;
    if (eat) return 0;
  }

  TMessage m{msg, wParam, lParam, 0};
  try {
    if (c->FWindowProc) {
      // The call runs on a copy, so a handler that replaces or clears FWindowProc does not destroy
      // the function object being executed.
      TWndMethod proc = c->FWindowProc;
      proc(m);
    } else {
      c->WndProc(m);
    }
  } catch (...) {
    FreeIdleDeviceContexts();
    throw;
  }
  // Device contexts do not outlive the message that took them.
  FreeIdleDeviceContexts();
  // Covers a handler that did not pass WM_NCDESTROY on to WMNCDestroy. When WMNCDestroy has run,
  // the property is gone, the lookup gives nullptr and c is not touched.
  if (msg == WM_NCDESTROY && FromHandle(hwnd) == c) {
    RemoveProp(hwnd, kControlProp);
    c->FHandle = nullptr;
    c->FShowing = false;
  }
  return m.Result;
}

// Runs on the first message, before CreateWindowEx returns, so handlers of the creation messages
// can already use FHandle.
void TWinControl::AttachHandle(HWND hwnd) {
  FHandle = hwnd;
  SetProp(hwnd, kControlProp, this);
}

// ---------------------------------------------------------------------------
// Creation

void TWinControl::CreateParams(TCreateParams& Params) {
  Params = TCreateParams{};
  Params.Caption = FText;
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    // Containers do not paint over their child windows, and WS_EX_CONTROLPARENT lets dialog
    // navigation go into them.
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Asking for the parent's handle creates the parent's window if needed, and through it those of
  // the ancestors. Without a parent control the foreign window in FParentWindow is used, which may
  // be null; CreateWnd deals with that.
  Params.WndParent = FParent ? FParent->GetHandle() : FParentWindow;
  Params.WindowClass.style = CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS;
  // CreateWnd moves this procedure into FDefWndProc and puts MainWndProc in its place. PaintWindow
  // later compares FDefWndProc with DefWindowProc to recognise a plain window.
  Params.WindowClass.lpfnWndProc = &DefWindowProc;
  Params.WindowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  // No class brush: the background is filled by WMEraseBkgnd with FBrush.
  Params.WindowClass.hbrBackground = nullptr;
  Params.WinClassName = ClassName();
}

// Bases the window on an existing class by copying its description, whose window procedure then
// becomes FDefWndProc in CreateWnd. The standard classes are registered on the first miss; if the
// name is still unknown, Params stays as it was.
void TWinControl::CreateSubClass(TCreateParams& Params, const std::string& ControlClassName) {
  WNDCLASSEX wc;
  if (!GetClassInfoEx(nullptr, ControlClassName, &wc)) {
    RegisterStandardClasses();
    if (!GetClassInfoEx(nullptr, ControlClassName, &wc)) return;
  }
  HINSTANCE instance = Params.WindowClass.hInstance;
  Params.WindowClass = wc;
  // The copied class brings its own instance; the one already in Params is kept, since CreateWnd
  // registers and creates under it.
  Params.WindowClass.hInstance = instance;
  // Private or shared device contexts would keep their settings between uses, while the painting
  // code here takes and releases contexts per use.
  Params.WindowClass.style &= ~(CS_OWNDC | CS_CLASSDC | CS_PARENTDC);
}

// Builds the window in a fixed order: parameters, parent check, class registration, creation
// through the slot, then text, bounds and font. It throws when there is no parent window or when
// registration or creation fails.
void TWinControl::CreateWnd() {
  TCreateParams p;
  CreateParams(p);
  // A child window cannot exist without a parent. While the owner is still being read from a
  // stream, the owner's window stands in; otherwise this is an error.
  if (!p.WndParent && (p.Style & WS_CHILD)) {
    auto* owner = dynamic_cast<TWinControl*>(GetOwner());
    if (owner && owner->GetComponentState().Contains(csReading))
      p.WndParent = owner->GetHandle();
    else
      throw EInvalidOperation(Format("Control '%s' has no parent window", GetName()));
  }
  FDefWndProc = p.WindowClass.lpfnWndProc ? p.WindowClass.lpfnWndProc : &DefWindowProc;
  WNDCLASSEX existing;
  const bool registered = GetClassInfoEx(p.WindowClass.hInstance, p.WinClassName, &existing);
  // A class of this name that does not lead to MainWndProc would leave its windows without a
  // control, so it is unregistered and registered again with the right procedure.
  if (!registered || existing.lpfnWndProc != &MainWndProc) {
    if (registered) UnregisterClass(p.WinClassName, p.WindowClass.hInstance);
    WNDCLASSEX wc = p.WindowClass;
    wc.lpfnWndProc = &MainWndProc;
    wc.lpszClassName = p.WinClassName;
    if (!RegisterClassEx(&wc))
      throw EOutOfResources(Format("Cannot register the window class %s", p.WinClassName));
  }
  // The slot hands this control to MainWndProc, which empties it at the first message. The checks
  // after creation clear it only if it still holds this control, so another creation's entry is
  // left alone.
  detail::Controls().CreationControl = this;
  try {
    CreateWindowHandle(p);
  } catch (...) {
    if (detail::Controls().CreationControl == this) detail::Controls().CreationControl = nullptr;
    throw;
  }
  if (detail::Controls().CreationControl == this) detail::Controls().CreationControl = nullptr;
  if (!FHandle) throw EOutOfResources("Error creating window");
  // The window was created with id 0. Using the handle as the id gives sibling controls distinct
  // ids, which WMMeasureItem needs to find a child by CtlID.
  if ((GetWindowLongPtr(FHandle, GWL_STYLE) & WS_CHILD) && GetWindowLongPtr(FHandle, GWLP_ID) == 0)
    SetWindowLongPtr(FHandle, GWLP_ID, reinterpret_cast<LONG_PTR>(FHandle));
  FText.clear();  // the window holds the text from now on
  // The window may have got another position or size than was asked for, so the fields are read
  // back from it.
  UpdateBounds();
  Perform(WM_SETFONT, reinterpret_cast<WPARAM>(FFont->GetHandle()), 1);
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
  HWND h = CreateWindowEx(Params.ExStyle, Params.WinClassName, Params.Caption, Params.Style,
                          Params.X, Params.Y, Params.Width, Params.Height, Params.WndParent,
                          nullptr, Params.WindowClass.hInstance, Params.Param);
  // AttachHandle has normally stored the same value already. After a failed creation this writes
  // null, which CreateWnd reports as an exception.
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
  // Parents first, up the chain. This may already create the present window as well, which is why
  // CreateHandle tests FHandle again.
  if (FParent) FParent->HandleNeeded();
  CreateHandle();
}

HWND TWinControl::GetHandle() {
  HandleNeeded();
  return FHandle;
}

// Destroys the windows from the innermost outwards, so the children save their text while their
// windows still exist. The controls themselves stay and can create new windows later. The list is
// copied because handlers may change it during the loop.
void TWinControl::DestroyHandle() {
  if (!FHandle) return;
  for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->DestroyHandle();
  DestroyWnd();
}

void TWinControl::DestroyWnd() {
  // The window holds the text while it exists, so it must be fetched before the window goes;
  // CreateParams hands it to the next one.
  FText = GetWindowTextString(FHandle);
  FreeDeviceContexts(FHandle);
  DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
  FControlState.Include(csDestroyingHandle);
  HWND h = FHandle;
  try {
    DestroyWindow(h);
  } catch (...) {
    FControlState.Exclude(csDestroyingHandle);
    throw;
  }
  FControlState.Exclude(csDestroyingHandle);
  // Normally the WM_NCDESTROY handling has cleared FHandle by now. This catches the case where
  // that message did not reach the control. The saved h is compared so that a different handle is
  // not dropped.
  if (FHandle == h) {
    RemoveProp(h, kControlProp);
    FHandle = nullptr;
  }
  FShowing = false;
}

void TWinControl::RecreateWnd() {
  if (FHandle) Perform(CM_RECREATEWND, 0, 0);
}

// The focus is noted before the old window is lost. UpdateControlState creates the new window at
// once only if the control can show now; otherwise it comes with the next need for a handle, and
// no focus is set.
void TWinControl::CMRecreateWnd(TMessage&) {
  const bool wasFocused = Focused();
  DestroyHandle();
  UpdateControlState();
  if (wasFocused && FHandle) win::SetFocus(FHandle);
}

// Only for a control without a parent control; with one, the call does nothing. An existing window
// is moved under the new parent, but for a null Value it is destroyed.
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

// Reads the real window rectangle back into the fields, in the parent's client coordinates for a
// child window. For example, a window at screen 110,120 to 210,150 whose parent's client area
// starts at 100,100 gives FLeft 10, FTop 20, FWidth 100 and FHeight 30.
void TWinControl::UpdateBounds() {
  RECT r;
  if (!FHandle || !GetWindowRect(FHandle, &r)) return;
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

// ---------------------------------------------------------------------------
// Showing

void TWinControl::UpdateShowing() {
  const bool show = FVisible && !FControlState.Contains(csReadingState);
  if (show) {
    if (!FHandle) CreateHandle();
    for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
  }
  if (FHandle && FShowing != show) {
    // Set before the message because CMShowingChanged reads it to choose between showing and
    // hiding. If the handler throws, the old value returns, so a later call tries again.
    FShowing = show;
    try {
      Perform(CM_SHOWINGCHANGED, 0, 0);
    } catch (...) {
      FShowing = !show;
      throw;
    }
    for (TWinControl* c : std::vector<TWinControl*>(FWinControls)) c->UpdateShowing();
  }
}

// Climbs to the topmost control and stops when an ancestor is not showing, since that ancestor's
// own UpdateShowing will reach this control later. The top must be a form root or sit in a foreign
// window; a loose control tree creates no windows here.
void TWinControl::UpdateControlState() {
  TWinControl* c = this;
  while (c->FParent) {
    c = c->FParent;
    if (!c->FShowing) return;
  }
  if (c->IsFormRoot() || c->FParentWindow) UpdateShowing();
}

void TWinControl::CMShowingChanged(TMessage&) {
  if (!FHandle) return;
  if (!FParent && IsFormRoot()) {
    // A root window shows like a form: shown and activated.
    ShowWindow(FHandle, FShowing ? SW_SHOW : SW_HIDE);
    return;
  }
  // Showing or hiding a child must not move it, change its place among its siblings or activate
  // it.
  const UINT flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
  SetWindowPos(FHandle, nullptr, 0, 0, 0, 0, flags | (FShowing ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TWinControl::CMVisibleChanged(TMessage&) {
  // The focus moves away while the window is still shown, so the root does not keep a hidden
  // control as its focused one.
  if (!FVisible && FParent) RemoveFocus(false);
  UpdateControlState();
}

void TWinControl::CMEnabledChanged(TMessage&) {
  if (!GetEnabled() && FParent) RemoveFocus(false);
  if (FHandle) {
    EnableWindow(FHandle, GetEnabled() ? TRUE : FALSE);
    Invalidate();
  }
}

// ---------------------------------------------------------------------------
// Geometry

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
  // An aligned control that changes takes or frees room for its siblings. While the parent itself
  // is placing children, its Realign returns at once.
  if (FParent && FAlign != alNone) FParent->Realign();
  // With a window, WMSize realigns the children; without one no such message comes.
  if (!FHandle) Realign();
}

TRect TWinControl::GetClientRect() {
  if (FHandle) {
    RECT r;
    // The win:: prefix is needed, as the plain name would find this method instead of the API
    // function.
    win::GetClientRect(FHandle, &r);
    return r;
  }
  return TControl::GetClientRect();
}

TPoint TWinControl::GetClientOrigin() {
  POINT p{0, 0};
  // GetHandle creates the window if there is none yet, so asking for the origin can have that side
  // effect.
  win::ClientToScreen(GetHandle(), &p);
  return p;
}

// The fields are updated first, so the default handling, the alignment and Resize all see the new
// size. Resize is held back while the control is loading.
void TWinControl::WMSize(TMessage& Message) {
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
  // Places the visible children of one alignment and cuts their strip off R. In a 200 by 100
  // client area, an alTop child of height 20 leaves top at 20, an alLeft child of width 50 then
  // gets 0,20 with size 50 by 80, and an alClient child gets 50,20 with size 150 by 80.
  auto place = [&](TAlign which) {
    for (int i = 0; i < GetControlCount(); ++i) {
      TControl* c = GetControl(i);
      if (c->FAlign != which || !c->FVisible) continue;
      int w = c->FWidth;
      int h = c->FHeight;
      switch (which) {
        case alTop:
          c->SetBounds(R.left, R.top, R.right - R.left, h);
          // Uses the height the child really took, which SetBounds may have constrained, and not
          // the requested h. The other sides do the same.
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
          // R is not reduced here, so several alClient children get the same rectangle.
          c->SetBounds(R.left, R.top, R.right - R.left, R.bottom - R.top);
          break;
        default:
          break;
      }
    }
  };
  for (TAlign a : {alTop, alBottom, alLeft, alRight, alClient}) place(a);
}

// Here csAlignmentNeeded marks an alignment in progress. Placing a child calls back into this
// method through SetBounds, and the flag stops that recursion; it must also be cleared on an
// exception, or the children would never be aligned again.
void TWinControl::Realign() {
  if (IsDestroying() || FControlState.Contains(csAlignmentNeeded)) return;
  bool any = false;
  for (int i = 0; i < GetControlCount() && !any; ++i)
    any = GetControl(i)->FAlign != alNone && GetControl(i)->FAlign != alCustom;
  if (!any) return;
  FControlState.Include(csAlignmentNeeded);
  try {
    TRect r = GetClientRect();
    AlignControls(nullptr, r);
  } catch (...) {
    FControlState.Exclude(csAlignmentNeeded);
    throw;
  }
  FControlState.Exclude(csAlignmentNeeded);
}

// ---------------------------------------------------------------------------
// Children

TControl* TWinControl::GetControl(int Index) const {
  const int n = static_cast<int>(FControls.size());
  if (Index >= 0 && Index < n) return FControls[static_cast<size_t>(Index)];
  if (Index >= n && Index < GetControlCount()) return FWinControls[static_cast<size_t>(Index - n)];
  throw EListError(Format("List index out of bounds (%d)", Index));
}

// Links the child in, lets it take over the parent's properties and shows it if possible. It does
// not take the child off a previous parent's lists, so that must have happened before.
void TWinControl::InsertControl(TControl* AControl) {
  if (!AControl) return;
  if (AControl == this) throw EInvalidOperation("A control cannot have itself as its parent");
  // A loop in the parent chain would make the upward walks, such as ContainsControl and
  // UpdateControlState, run forever.
  if (auto* w = dynamic_cast<TWinControl*>(AControl); w && w->ContainsControl(this))
    throw EInvalidOperation("A control cannot be the parent of one of its parents");
  Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
  AControl->FParent = this;
  auto* win = dynamic_cast<TWinControl*>(AControl);
  if (win) {
    FWinControls.push_back(win);
    FTabList.push_back(win);
    // A value of 0 or more is a tab position waiting for a parent. It can be applied only once the
    // control is in FTabList, and is then cleared so that it is used once.
    if (win->FTabOrder >= 0) win->UpdateTabOrder(win->FTabOrder);
    win->FTabOrder = -1;
  } else {
    FControls.push_back(AControl);
  }
  // While the child is being read from a stream, neither the inherited properties nor the showing
  // state are brought up to date here.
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

// Undoes InsertControl. A control that is not a child of this one is ignored. FParent stays set
// until the focus, the window and the occupied area have been dealt with, as those steps still
// need the parent. A parent being destroyed sends no notifications and does not realign.
void TWinControl::RemoveControl(TControl* AControl) {
  if (!AControl || AControl->FParent != this) return;
  const bool quiet = IsDestroying();
  if (!quiet) Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
  auto wit = std::find(FWinControls.begin(), FWinControls.end(), AControl);
  if (wit != FWinControls.end()) {
    auto* w = *wit;
    w->RemoveFocus(true);
    w->DestroyHandle();
    // The position is looked up again, because removing the focus and destroying the window run
    // handlers that may have changed the list and made wit invalid.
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

// Walks up from Control. A control counts as containing itself, and a null Control gives false.
bool TWinControl::ContainsControl(TControl* Control) const {
  while (Control && Control != this) Control = Control->FParent;
  return Control == this;
}

// Finds the topmost child at a point in client coordinates. Both lists run bottom to top, hence
// the reverse loops, and windowed children lie above the windowless ones. With AllowWinControls
// false, only windowless children are tested.
TControl* TWinControl::ControlAtPos(const TPoint& Pos, bool AllowDisabled, bool AllowWinControls) {
  auto hit = [&](TControl* c) {
    if (!c->FVisible || !(c->GetEnabled() || AllowDisabled)) return false;
    TRect r = c->GetBoundsRect();
    if (!PtInRect(&r, Pos)) return false;
    // The child has the last word: it gets the point relative to its own corner and can decline it
    // by answering 0.
    return c->Perform(CM_HITTEST, 0, MAKELPARAM(Pos.x - c->FLeft, Pos.y - c->FTop)) != 0;
  };
  if (AllowWinControls)
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hit(*it)) return *it;
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

// Stops at the first child that answers with a nonzero result, so a handler of a notification must
// leave the result at 0 for its later siblings to be told.
void TWinControl::Broadcast(TMessage& Message) {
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

// ---------------------------------------------------------------------------
// Property changes

void TWinControl::CMColorChanged(TMessage& Message) {
  TControl::CMColorChanged(Message);
  // FBrush fills the background and is also handed to native controls, so it has to follow FColor
  // before the window is repainted.
  FBrush->SetColor(FColor);
  NotifyControls(CM_PARENTCOLORCHANGED);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  TControl::CMFontChanged(Message);
  if (FHandle) Perform(WM_SETFONT, reinterpret_cast<WPARAM>(FFont->GetHandle()), 0);
  NotifyControls(CM_PARENTFONTCHANGED);
}

void TWinControl::CMShowHintChanged(TMessage&) { NotifyControls(CM_PARENTSHOWHINTCHANGED); }

void TWinControl::CMBiDiModeChanged(TMessage&) { NotifyControls(CM_PARENTBIDIMODECHANGED); }

void TWinControl::SetCtl3D(bool Value) {
  if (FCtl3D == Value) return;
  FCtl3D = Value;
  // A value set explicitly ends the inheritance from the parent.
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
  // SetCtl3D has just cleared the flag if the value changed. It is set again because this value
  // came from the parent.
  FParentCtl3D = true;
}

// ---------------------------------------------------------------------------
// Message path

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS: {
      TWinControl* root = GetRootControl();
      // The root control may refuse the focus change; the message then ends here and WMSetFocus
      // does not run.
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
  // The wheel is left out because its message carries screen coordinates, not client ones, and
  // goes by focus rather than by the pointer.
  if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL &&
      FHandle) {
    // Mouse messages over a windowless child (or for the one holding the capture) are its.
    TControl* target = nullptr;
    // During a capture only the child that holds it gets the mouse, even with the pointer outside
    // its bounds. If no child of this window holds it, the window handles the message itself.
    if (GetCapture() == FHandle) {
      TControl* cc = detail::Controls().CaptureControl;
      if (cc && cc->FParent == this) target = cc;
    } else {
      target = ControlAtPos(TWMMouse(Message).Pos(), false);
    }
    if (target) {
      TWMMouse m(Message);
      // The child expects coordinates relative to its own corner. With the pointer at 35,12 and
      // the child at 30,10, it receives 5,2.
      Message.Result =
          target->Perform(Message.Msg, Message.WParam,
                          MAKELPARAM(m.XPos() - target->FLeft, m.YPos() - target->FTop));
      // FHandle is tested again because the child's handler may have destroyed the window. The
      // default procedure gets the message with its original window coordinates.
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
    // For a scroll message LParam is the window of a scroll bar control, and that control gets it
    // as a CN_ message. It is null for the window's own bars, which go to the default handling.
    case WM_HSCROLL:
    case WM_VSCROLL:
    case WM_DELETEITEM:
      if (!Message.LParam || !DoControlMsg(reinterpret_cast<HWND>(Message.LParam), Message))
        DefaultHandler(Message);
      break;
    case WM_SETCURSOR: {
      // A control with a cursor of its own (or its windowless child) sets it.
      TControl* c = this;
      POINT p;
      // Windowless children have no WM_SETCURSOR of their own, so the pointer position decides
      // whose cursor applies. That holds only in the client area of this very window, not for a
      // child window passing the message up.
      if (LOWORD(Message.LParam) == HTCLIENT && reinterpret_cast<HWND>(Message.WParam) == FHandle &&
          GetCursorPos(&p)) {
        win::ScreenToClient(FHandle, &p);
        if (TControl* child = ControlAtPos(p, false)) c = child;
      }
      int id = 0;
      switch (c->FCursor) {
        case crArrow:
          id = IDC_ARROW;
          break;
        case crIBeam:
          id = IDC_IBEAM;
          break;
        case crCross:
          id = IDC_CROSS;
          break;
        case crHourGlass:
        case crSQLWait:
          id = IDC_WAIT;
          break;
        case crSizeWE:
        case crHSplit:
          id = IDC_SIZEWE;
          break;
        case crSizeNS:
        case crVSplit:
          id = IDC_SIZENS;
          break;
        case crHandPoint:
          id = IDC_HAND;
          break;
        default:
          break;
      }
      // Cursor values without a case leave id at 0. These, and the borders and the title, go to
      // the default handling, which picks the class or sizing cursor.
      if (id && LOWORD(Message.LParam) == HTCLIENT) {
        win::SetCursor(LoadCursor(nullptr, id));
        Message.Result = 1;
      } else {
        DefaultHandler(Message);
      }
      break;
    }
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
      // Passes the key up the chain of parents until an override answers; at the top the result
      // stays as it is.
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

// End of the message path: the procedure of the underlying window class, kept in FDefWndProc.
// Without a window there is nothing to call, so the base class takes over.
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
      // Windows asks the parent for the colours. The question goes back to the child as a CN_
      // message, and the child's own DefaultHandler answers it in the branch below.
      Message.Result = SendMessage(child, CN_BASE + msg, Message.WParam, Message.LParam);
      return;
    }
  } else if (msg >= CN_CTLCOLORMSGBOX && msg <= CN_CTLCOLORSTATIC) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    SetTextColor(dc, ColorToCOLORREF(FFont->GetColor()));
    SetBkColor(dc, ColorToCOLORREF(FBrush->GetColor()));
    // The returned brush is used by the native control for its background, and stays owned by
    // FBrush.
    Message.Result = reinterpret_cast<LRESULT>(FBrush->GetHandle());
    return;
  }
  Message.Result = CallWindowProc(FDefWndProc, FHandle, msg, Message.WParam, Message.LParam);
}

// Sends a notification back to the control it came from, shifted by CN_BASE. True means it was
// delivered, even if the result is 0; false asks the caller to run the default handling, for a
// foreign window or this one itself.
bool TWinControl::DoControlMsg(HWND ControlHandle, TMessage& Message) {
  TWinControl* c = FindControl(ControlHandle);
  if (!c || c == this) return false;
  Message.Result = c->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
  return true;
}

void TWinControl::WMCommand(TMessage& Message) {
  // Commands from menus and accelerators have a null LParam, so no control is found and they go to
  // the default handling.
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

void TWinControl::WMDestroy(TMessage& Message) {
  // Keep the text for a window that goes away with its parent; a new one gets it back.
  FText = GetWindowTextString(FHandle);
  DefaultHandler(Message);
}

// Last message of the window. The default handling comes first because it still needs FHandle.
// After that, whatever refers to the window is released: device contexts, the mouse control entry,
// the property and the handle.
void TWinControl::WMNCDestroy(TMessage& Message) {
  DefaultHandler(Message);
  FreeDeviceContexts(FHandle);
  if (detail::Controls().MouseControl == this) detail::Controls().MouseControl = nullptr;
  RemoveProp(FHandle, kControlProp);
  FHandle = nullptr;
  FShowing = false;
}

// ---------------------------------------------------------------------------
// Painting

void TWinControl::CMInvalidate(TMessage&) {
  // An opaque control paints its whole area, so erasing first would only cause flicker.
  if (FHandle) InvalidateRect(FHandle, nullptr, FControlStyle.Contains(csOpaque) ? FALSE : TRUE);
}

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

HDC TWinControl::GetDeviceContext(HWND& WindowHandle) {
  HDC dc = GetComponentState().Contains(csDesigning)
               ? GetDCEx(GetHandle(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS)
               : win::GetDC(GetHandle());
  if (!dc) throw EOutOfResources("Error creating window device context");
  WindowHandle = FHandle;
  return dc;
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  RECT r;
  win::GetClientRect(FHandle, &r);
  win::FillRect(TWMEraseBkgnd(Message).DC(), &r, FBrush->GetHandle());
  // A nonzero result tells Windows that the background is done.
  Message.Result = 1;
}

void TWinControl::WMPaint(TMessage& Message) {
  // Without children or custom painting the window class can paint alone. Windowless children have
  // to be painted by this window, which PaintHandler does.
  if (!FControlState.Contains(csCustomPaint) && GetControlCount() == 0)
    DefaultHandler(Message);
  else
    PaintHandler(Message);
}

void TWinControl::PaintWindow(HDC DC) {
  // A plain window has nothing of its own to paint beyond its background.
  if (FDefWndProc == &DefWindowProc) return;
  // The context goes along in WParam, so the native control draws into it rather than calling
  // BeginPaint itself.
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(m);
}

// Paints the window first and then its windowless children on top. A context passed in WParam is
// used as it is and belongs to the sender; only when there is none are BeginPaint and EndPaint
// called, as a pair, on the exception path too.
void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc = TWMPaint(Message).DC();
  PAINTSTRUCT ps;
  if (!dc) dc = BeginPaint(FHandle, &ps);
  try {
    int saved = SaveDC(dc);
    int clip = SIMPLEREGION;
    // Opaque windowless children cover their part; the window does not paint there.
    for (TControl* c : FControls)
      if (c->FVisible && c->FControlStyle.Contains(csOpaque)) {
        clip = ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
        // Nothing is left to paint once the clip region is empty, so further exclusions are
        // pointless.
        if (clip == NULLREGION) break;
      }
    if (clip != NULLREGION) PaintWindow(dc);
    // Takes back the excluded areas; otherwise the opaque children could not paint in their own
    // places.
    RestoreDC(dc, saved);
    PaintControls(dc, nullptr);
  } catch (...) {
    if (!TWMPaint(Message).DC()) EndPaint(FHandle, &ps);
    throw;
  }
  if (!TWMPaint(Message).DC()) EndPaint(FHandle, &ps);
}

// Paints the windowless children from First upwards in list order, so later ones cover earlier
// ones. A null or unknown First starts at the bottom.
void TWinControl::PaintControls(HDC DC, TControl* First) {
  size_t i = 0;
  if (First) {
    auto it = std::find(FControls.begin(), FControls.end(), First);
    if (it != FControls.end()) i = static_cast<size_t>(it - FControls.begin());
  }
  // Works on a copy, as a paint handler might add or remove children.
  std::vector<TControl*> list(FControls);
  for (; i < list.size(); ++i) {
    TControl* c = list[i];
    if (!c->FVisible) continue;
    RECT clipBox;
    RECT bounds = c->GetBoundsRect();
    RECT both;
    // Children wholly outside the area to be painted are skipped.
    if (GetClipBox(DC, &clipBox) == NULLREGION || !IntersectRect(&both, &clipBox, &bounds))
      continue;
    int saved = SaveDC(DC);
    // Moves the origin to the child's corner, so the child paints from 0,0 as if it had a window.
    // The clipping that follows is in those coordinates and keeps it within its bounds; RestoreDC
    // undoes both before the next child.
    OffsetViewportOrgEx(DC, c->FLeft, c->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

}  // namespace vcl
