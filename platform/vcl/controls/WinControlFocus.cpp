// TWinControl: the focus (SetFocus, CM_ENTER/CM_EXIT), Tab order and keys.
#include <algorithm>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Scopes.h"
#include "platform/vcl/controls/ControlsInternal.h"

namespace vcl {

using namespace win;

// ---------------------------------------------------------------------------
// Focus

bool TWinControl::CanFocus() {
  TWinControl* root = GetRootControl();
  // The root must be a form or be hosted in a foreign window through FParentWindow; a loose tree
  // of controls cannot take the focus.
  if (!root || !(root->IsFormRoot() || root->FParentWindow)) return false;
  // The walk stops before the root, whose own visibility and enabled state are not tested.
  for (TWinControl* c = this; c != root; c = c->FParent)
    if (!c->FVisible || !c->GetEnabled()) return false;
  return true;
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  if (!CanFocus()) throw EInvalidOperation("Cannot focus a disabled or invisible window");
  GetRootControl()->FocusControl(this);
}

void TWinControl::FocusControl(TWinControl* Control) {
  if (Control) win::SetFocus(Control->GetHandle());
}

// Called on the root when Control's window gets the focus. The controls that lose it
// hear CM_EXIT from the innermost out, then the ones that get it CM_ENTER from the
// outermost in. A handler that moves the focus elsewhere ends the walk.
bool TWinControl::SetFocusedControl(TWinControl* Control) {
  // A handler that focuses the same control again during the walk comes back here and is refused.
  // WndProc also drops WM_KILLFOCUS for a control while this flag is set.
  if (!Control || Control->FControlState.Contains(csFocusing)) return false;
  TSetItemScope focusing(Control->FControlState, csFocusing);

  // With nothing focused yet, the walk starts at the root, so every level below it hears CM_ENTER.
  if (!FFocusedControl) FFocusedControl = this;
  if (FFocusedControl == Control) return true;
  // Climbs to the nearest control that contains both. Going from edit a in panel A to edit b in
  // panel B, a and A hear CM_EXIT, then B and b hear CM_ENTER.
  while (FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
    HWND before = GetFocus();
    FFocusedControl->Perform(CM_EXIT, 0, 0);
    // A changed window focus means the handler has moved it, so this walk is out of date.
    // Returning false makes WndProc drop the WM_SETFOCUS.
    if (before != GetFocus()) return false;
    FFocusedControl = FFocusedControl->FParent;
  }
  while (FFocusedControl != Control) {
    TWinControl* next = Control;
    while (next->FParent != FFocusedControl) next = next->FParent;
    // Set before CM_ENTER, so that a handler which moves the focus starts its own walk from the
    // right place.
    FFocusedControl = next;
    HWND before = GetFocus();
    next->Perform(CM_ENTER, 0, 0);
    if (before != GetFocus()) return false;
  }
  Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
  return true;
}

// The control (or one inside it) loses its place as the focused control: it is going
// away (Removing) or can no longer hold the focus. The window focus moves to the root.
void TWinControl::RemoveFocus(bool Removing) {
  TWinControl* root = GetRootControl();
  if (!root) return;
  // The root must not keep a pointer to a control that is going away, nor to one inside it, so the
  // parent takes the place.
  if (Removing && ContainsControl(root->FFocusedControl)) root->FFocusedControl = FParent;
  // The root is excluded because it cannot hand the focus to itself.
  if (root != this && root->FHandle && ContainsControl(FindControl(GetFocus())))
    win::SetFocus(root->FHandle);
}

void TWinControl::WMSetFocus(TMessage& Message) {
  DefaultHandler(Message);
  SetIme();
  NotifyControlEvent(this, aeFocus);
}

void TWinControl::WMKillFocus(TMessage& Message) {
  ResetIme();
  DefaultHandler(Message);
  if (!AccessibilityActive() || IsDestroying()) return;
  TAccessible* target = AccessibleOfPart(this)->GetFocusTarget();
  // The focus moving to a window that hands it to the same object (the popup's form to
  // its bar, both the current row's) stays where it was for a reader.
  TWinControl* next = FindControl(reinterpret_cast<win::HWND>(Message.WParam));
  if (next && !next->IsDestroying() && AccessibleOfPart(next)->GetFocusTarget() == target) return;
  NotifyAccessibleState(target, asFocused, false);
}

void TWinControl::SetImeMode(TImeMode Value) {
  if (FImeMode == Value) return;
  const bool focused = FHandle && GetFocus() == FHandle;
  if (focused) ResetIme();
  FImeMode = Value;
  if (focused) SetIme();
}

void TWinControl::SetIme() {
  if (!FHandle || FImeMode == imDontCare) return;
  if (FImeMode == imDisable) {
    if (HIMC taken = ImmAssociateContext(FHandle, nullptr)) FImeContext = taken;
    return;
  }
  HIMC himc = ImmGetContext(FHandle);
  if (!himc) return;
  FImeWasOpen = ImmGetOpenStatus(himc) != FALSE;
  FImeOpenSet = true;
  ImmSetOpenStatus(himc, FImeMode == imClose ? FALSE : TRUE);
  ImmReleaseContext(FHandle, himc);
}

void TWinControl::ResetIme() {
  if (!FHandle) return;
  if (FImeContext) {
    ImmAssociateContext(FHandle, FImeContext);
    FImeContext = nullptr;
  }
  if (FImeOpenSet) {
    FImeOpenSet = false;
    if (HIMC himc = ImmGetContext(FHandle)) {
      ImmSetOpenStatus(himc, FImeWasOpen ? TRUE : FALSE);
      ImmReleaseContext(FHandle, himc);
    }
  }
}

void TWinControl::CMEnter(TMessage&) {
  if (OnEnter && !IsDestroying()) OnEnter(this);
}

void TWinControl::CMExit(TMessage&) {
  if (OnExit && !IsDestroying()) OnExit(this);
}

// ---------------------------------------------------------------------------
// Tab order

int TWinControl::GetTabOrder() const {
  // Without a parent there is no list to hold a position, so the stored wish is returned. With
  // one, the place in the parent's FTabList is the order, and -1 means the control is not in it.
  if (!FParent) return FTabOrder;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
  if (!FParent) {
    FTabOrder = Value;
    return;
  }
  UpdateTabOrder(Value);
}

void TWinControl::UpdateTabOrder(int Value) {
  auto& list = FParent->FTabList;
  const int cur = GetTabOrder();
  if (cur < 0) return;
  const int count = static_cast<int>(list.size());
  // Out-of-range values go to the nearest end: among 4 siblings, 9 becomes 3.
  Value = std::clamp(Value, 0, count - 1);
  if (Value == cur) return;
  // Value is the final position, counted after the removal: moving A to 2 in A, B, C, D gives B,
  // C, A, D.
  list.erase(list.begin() + cur);
  list.insert(list.begin() + Value, this);
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    // CreateParams applies the style only at creation, so an existing window is changed here.
    LONG_PTR style = GetWindowLongPtr(FHandle, GWL_STYLE);
    SetWindowLongPtr(FHandle, GWL_STYLE,
                     Value ? (style | WS_TABSTOP) : (style & ~LONG_PTR{WS_TABSTOP}));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  // Depth first: a container comes just before its own children, which gives one flat Tab sequence
  // for nested controls.
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const int count = static_cast<int>(list.size());
  auto it = std::find(list.begin(), list.end(), CurControl);
  // A control not in the list, null included, starts so that the first step wraps to the proper
  // end: forward from count - 1 to 0, backward from 0 to count - 1.
  int start = it == list.end() ? (GoForward ? count - 1 : 0) : static_cast<int>(it - list.begin());
  int i = start;
  // The starting control is tested last, so it is returned itself when no other qualifies, and the
  // loop ends after one full round.
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TWinControl* c = list[static_cast<size_t>(i)];
    if (c->CanFocus() && (!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this))
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  // A control from outside this one is treated as none, so the search starts at the first or last
  // entry.
  if (!ContainsControl(CurControl)) CurControl = nullptr;
  if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, false))
    next->SetFocus();
}

// ---------------------------------------------------------------------------
// Keys

void TWinControl::CNKeyDown(TMessage& Message) {
  // Set in advance so that the early returns report the key as used; MainWndProc then does not
  // dispatch it and swallows the matching character.
  Message.Result = 1;
  const WPARAM key = Message.WParam;
  // Dispatch passes CM_CHILDKEY from parent to parent, so an ancestor can claim the key before
  // anything else looks at it.
  if (Perform(CM_CHILDKEY, key, reinterpret_cast<LPARAM>(this)) != 0) return;
  LRESULT mask = 0;
  switch (key) {
    case VK_TAB:
      mask = DLGC_WANTTAB;
      break;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
      mask = DLGC_WANTARROWS;
      break;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL:
      mask = DLGC_WANTALLKEYS;
      break;
  }
  // The control keeps a dialog key if it answers CM_WANTSPECIALKEY or asks for the key in
  // WM_GETDLGCODE. One that returns DLGC_WANTTAB receives Tab itself, and the root is not asked.
  if (mask && Perform(CM_WANTSPECIALKEY, key, 0) == 0 &&
      (Perform(WM_GETDLGCODE, 0, 0) & (mask | DLGC_WANTALLKEYS)) == 0) {
    TWinControl* root = GetRootControl();
    if (root && root->Perform(CM_DIALOGKEY, key, Message.LParam) != 0) return;
  }
  Message.Result = 0;
}

// A root moves the focus on Tab (Shift+Tab backwards); other dialog keys go to the
// children (a default or cancel button answers Enter or Escape).
void TWinControl::CMDialogKey(TMessage& Message) {
  // GetKeyState is negative while a key is held, so Tab with Alt or Ctrl goes to the children
  // instead.
  if (!FParent && Message.WParam == VK_TAB && GetKeyState(VK_MENU) >= 0 &&
      GetKeyState(VK_CONTROL) >= 0) {
    TWinControl* current = FFocusedControl;
    // If the root is recorded as focused, or nothing is, the window that really has the focus
    // gives the starting point.
    if (!current || current == this) current = FindControl(GetFocus());
    SelectNext(current, GetKeyState(VK_SHIFT) >= 0, true);
    Message.Result = 1;
    return;
  }
  Broadcast(Message);
}

bool TWinControl::DoKeyDown(TMessage& Message) {
  TWinControl* form = GetRootControl();
  // A root with key preview sees the key first and can consume it. The test against this keeps the
  // root from calling itself without end.
  if (form && form != this && form->GetKeyPreview() && form->DoKeyDown(Message)) return true;
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  auto key = static_cast<WORD>(Message.WParam);
  KeyDown(key, KeyDataToShiftState(Message.LParam));
  // The handler gets the key by reference, so a replaced key is written back for DefaultHandler to
  // pass on, and zero means consumed.
  Message.WParam = key;
  return key == 0;
}

bool TWinControl::DoKeyUp(TMessage& Message) {
  TWinControl* form = GetRootControl();
  if (form && form != this && form->GetKeyPreview() && form->DoKeyUp(Message)) return true;
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  auto key = static_cast<WORD>(Message.WParam);
  KeyUp(key, KeyDataToShiftState(Message.LParam));
  Message.WParam = key;
  return key == 0;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TWinControl* form = GetRootControl();
  if (form && form != this && form->GetKeyPreview() && form->DoKeyPress(Message)) return true;
  if (FControlStyle.Contains(csNoStdEvents)) return false;
  auto ch = static_cast<TChar>(Message.WParam);
  KeyPress(ch);
  // As with keys: a handler that turns 97 ('a') into 65 ('A') makes the window's own procedure
  // receive 'A', and zero drops the character.
  Message.WParam = ch;
  return ch == 0;
}

void TWinControl::KeyDown(WORD& Key, TShiftState Shift) {
  if (OnKeyDown && !IsDestroying()) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(WORD& Key, TShiftState Shift) {
  if (OnKeyUp && !IsDestroying()) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(TChar& Key) {
  if (OnKeyPress && !IsDestroying()) OnKeyPress(this, Key);
}

void TWinControl::WMKeyDown(TMessage& Message) {
  // The window class acts on the key only if neither the previewing root nor this control consumed
  // it.
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}

}  // namespace vcl
