// The default descriptions of the platform's controls (forms, labels, buttons, speed
// buttons, edits and panels), the application at the root, and the events of controls
// and forms told to the sink. List boxes describe their rows in ListAccessible.cpp.
#include <memory>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/win/Backend.h"
#include "platform/win/System.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"

namespace vcl {

namespace {

// A form that stands on its own: a popup that belongs to a control (owned by it) is
// described by that control.
bool IsWindowForm(TCustomForm* Form) {
  // A null form fails the first test. A form without an owner passes the last one, as dynamic_cast
  // of a null pointer gives null.
  return Form && !Form->GetParent() && !dynamic_cast<TControl*>(Form->GetOwner());
}

// The forms of the program as the desktop sees them.
bool IsApplicationForm(TCustomForm* Form) { return IsWindowForm(Form) && !Form->IsDestroying(); }

// The root of the accessible tree. It stores nothing: name and children are read from the
// application and the screen at each call, so an index holds just until the screen's forms change.
// Without an application the name is empty, and without a screen there are no children.
class TApplicationAccessible : public TAccessible {
 public:
  TAccessibleRole GetRole() override { return arApplication; }
  std::string GetName() override {
    TApplication* application = FindApplication();
    return application ? application->GetTitle() : std::string();
  }
  TAccessible* GetParent() override { return nullptr; }
  int GetChildCount() override {
    int count = 0;
    if (TScreen* screen = FindScreen())
      for (int i = 0; i < screen->GetFormCount(); ++i)
        if (IsApplicationForm(screen->GetForm(i))) ++count;
    return count;
  }
  TAccessible* GetChild(int Index) override {
    // The index counts application forms alone, because && lowers it just for a form that passes
    // the test. With forms A, a control's popup P and B, index 1 drops to 0 at A, P leaves it
    // alone, and B is returned. A negative or too large index ends in null. The filter must stay
    // the same as in GetChildCount.
    if (TScreen* screen = FindScreen())
      for (int i = 0; i < screen->GetFormCount(); ++i)
        if (IsApplicationForm(screen->GetForm(i)) && Index-- == 0)
          return screen->GetForm(i)->GetAccessible();
    return nullptr;
  }
};

// Kept with the window system, so it goes with the system's application object.
struct ApplicationAccessibleAttachment : win::Attachment {
  // Held by value, so pointers handed out by GetApplicationAccessible last exactly as long as this
  // attachment.
  TApplicationAccessible Object;
};

constexpr const char* kAttachmentKey = "vcl.ApplicationAccessible";

// Searches depth first in control order, and the first label whose focus control is Control wins
// when several point to it. The whole subtree is walked when none does, and the result is then
// null.
TCustomLabel* FindLabelFor(TWinControl* Container, TControl* Control) {
  for (int i = 0; i < Container->GetControlCount(); ++i) {
    TControl* child = Container->GetControl(i);
    if (auto* label = dynamic_cast<TCustomLabel*>(child))
      if (label->GetFocusControl() == Control) return label;
    if (auto* inner = dynamic_cast<TWinControl*>(child))
      if (TCustomLabel* found = FindLabelFor(inner, Control)) return found;
  }
  return nullptr;
}

// The outermost control: the form the control sits on.
TWinControl* TopParent(TControl* Control) {
  TWinControl* top = Control->GetParent();
  // A control without a parent is its own top if it is windowed; otherwise there is no top, and
  // callers must handle the null.
  if (!top) return dynamic_cast<TWinControl*>(Control);
  while (top->GetParent()) top = top->GetParent();
  return top;
}

// Made by CreateAccessible for forms alone, which is what the static_casts of FControl to
// TCustomForm below rest on.
class TFormAccessible : public TControlAccessible {
 public:
  using TControlAccessible::TControlAccessible;
  TAccessibleRole GetRole() override { return arFrame; }
  std::string GetName() override { return FControl->GetText(); }
  TAccessibleStates GetStates() override {
    TAccessibleStates states = ControlStates(FControl);
    // ControlStates sets asFocused when the form's own window holds the focus. A form reports
    // being active instead, so that state is taken out again.
    states.Exclude(asFocusable).Exclude(asFocused);
    if (static_cast<TCustomForm*>(FControl)->GetActive()) states.Include(asActive);
    return states;
  }
  TAccessible* GetParent() override {
    // A form placed inside another control stays under that control in the tree; one without a
    // parent hangs directly under the application.
    return FControl->GetParent() ? TControlAccessible::GetParent() : GetApplicationAccessible();
  }
  // Where the host draws the caption and the frame (host windows), the window a reader
  // can see is the client area: its controls' window coordinates count from there.
  TRect GetScreenBounds() override {
    auto* form = static_cast<TCustomForm*>(FControl);
    win::System* system = win::System::Current();
    // The handle is tested before GetHandle is reached, so asking for bounds does not depend on a
    // window existing. WS_CAPTION is made of two style bits, one of which a merely bordered window
    // has too, hence the comparison with the whole mask instead of a test for non-zero.
    if (form->GetParent() || !form->HandleAllocated() || !system ||
        !system->GetBackend().FramesCaptionedWindows() ||
        (win::GetWindowLongPtr(form->GetHandle(), win::GWL_STYLE) & win::WS_CAPTION) !=
            win::WS_CAPTION)
      return TControlAccessible::GetScreenBounds();
    const TPoint origin = form->ClientToScreen(TPoint{0, 0});
    return Bounds(origin.x, origin.y, form->GetClientWidth(), form->GetClientHeight());
  }
};

// Controls whose own text is their name. Edits are left out because their text is content, and
// speed buttons because they fall back to their hint when the caption is empty.
bool IsCaptioned(TControl* Control) {
  return dynamic_cast<TCustomLabel*>(Control) || dynamic_cast<TCustomButton*>(Control) ||
         dynamic_cast<TCustomPanel*>(Control);
}

}  // namespace

std::string StripAccelerator(const std::string& Caption) {
  std::string out;
  for (size_t i = 0; i < Caption.size(); ++i) {
    // Skips the marker and lets the character after it through unexamined, so a doubled && yields
    // one &: "Save && E&xit" becomes "Save & Exit". A lone & at the very end is dropped by the
    // next branch. Going byte by byte suits UTF-8, where no part of a multi-byte character equals
    // '&'.
    if (Caption[i] == '&' && i + 1 < Caption.size())
      ++i;
    else if (Caption[i] == '&')
      continue;
    out += Caption[i];
  }
  return out;
}

std::string AccessibleControlName(TControl* Control) {
  // A label that points to the control goes before the hint, and the hint before the component
  // name. The label is looked for in the whole form, so it need not share the control's parent.
  if (TWinControl* top = TopParent(Control))
    if (TCustomLabel* label = FindLabelFor(top, Control))
      return StripAccelerator(label->GetCaption());
  if (!Control->GetHint().empty()) return Control->GetHint();
  return Control->GetName();
}

// The states that hold for any kind of control; GetStates of the descriptions adds or removes the
// rest. asVisible is the control's own setting, while asShowing also needs its surroundings on the
// screen: a visible button on a hidden panel has the first and not the second.
TAccessibleStates ControlStates(TControl* Control) {
  TAccessibleStates states;
  if (Control->GetEnabled()) states.Include(asEnabled);
  if (Control->GetVisible()) states.Include(asVisible);
  // Showing: it and every parent visible, and the window at the top on the screen.
  bool showing = Control->GetVisible();
  TControl* top = Control;
  // The walk stops at the first hidden parent. top is then not the outermost control, which does
  // no harm because it is read just when showing is still true.
  for (TWinControl* p = Control->GetParent(); p && showing; p = p->GetParent()) {
    showing = p->GetVisible();
    top = p;
  }
  if (showing) {
    // The cast is null for a control without a window and without a parent, which therefore never
    // counts as showing.
    auto* window = dynamic_cast<TWinControl*>(top);
    showing = window && window->HandleAllocated() && win::IsWindowVisible(window->GetHandle());
  }
  if (showing) states.Include(asShowing);
  if (auto* windowed = dynamic_cast<TWinControl*>(Control)) {
    // Forms and panels are containers here and are not offered as focus targets; GrabFocus relies
    // on this state to refuse them.
    if (!dynamic_cast<TCustomForm*>(Control) && !dynamic_cast<TCustomPanel*>(Control))
      states.Include(asFocusable);
    if (windowed->HandleAllocated() && win::GetFocus() == windowed->GetHandle())
      states.Include(asFocused);
  }
  return states;
}

TRect ControlScreenBounds(TControl* Control) {
  auto* windowed = dynamic_cast<TWinControl*>(Control);
  // A control with a window takes its place from the window system. One without is placed by its
  // Left and Top, which count from the parent's client area and so need the conversion below; if
  // the parent has no window yet, they are returned unconverted.
  if (windowed && windowed->HandleAllocated()) {
    win::RECT r{};
    win::GetWindowRect(windowed->GetHandle(), &r);
    return TRect{r.left, r.top, r.right, r.bottom};
  }
  TPoint origin{Control->GetLeft(), Control->GetTop()};
  if (TWinControl* parent = Control->GetParent())
    if (parent->HandleAllocated()) origin = parent->ClientToScreen(origin);
  return Bounds(origin.x, origin.y, Control->GetWidth(), Control->GetHeight());
}

// --- TControlAccessible

TControlAccessible::TControlAccessible(TControl* Control) : FControl(Control) {
  // Stores the edit's present text as the starting point, so that the next AnnounceTextChange can
  // tell a difference instead of the whole text. GetText reads FControl, which the initializer
  // list has already set. During construction the call reaches this class's GetText, not an
  // override in a derived class.
  if (dynamic_cast<TCustomEdit*>(Control)) AnnounceTextChange();
}

// The role also decides the actions: GetActionCount asks for it, so a description that overrides
// it as a push or toggle button gets the click action too. Controls of no listed kind are told as
// panels.
TAccessibleRole TControlAccessible::GetRole() {
  if (dynamic_cast<TCustomLabel*>(FControl)) return arLabel;
  if (dynamic_cast<TCustomButton*>(FControl)) return arPushButton;
  if (auto* speed = dynamic_cast<TSpeedButton*>(FControl))
    return speed->GetGroupIndex() != 0 ? arToggleButton : arPushButton;
  if (dynamic_cast<TCustomEdit*>(FControl)) return arText;
  return arPanel;
}

std::string TControlAccessible::GetName() {
  if (IsCaptioned(FControl)) return StripAccelerator(FControl->GetText());
  if (auto* speed = dynamic_cast<TSpeedButton*>(FControl)) {
    const std::string caption = StripAccelerator(speed->GetCaption());
    // A speed button showing just a picture is named by its hint, and GetDescription then returns
    // nothing, so a reader does not hear the same words twice.
    return caption.empty() ? speed->GetHint() : caption;
  }
  return AccessibleControlName(FControl);
}

std::string TControlAccessible::GetDescription() {
  // The hint when it did not already give the name.
  const std::string& hint = FControl->GetHint();
  return hint == GetName() ? std::string() : hint;
}

TAccessibleStates TControlAccessible::GetStates() {
  TAccessibleStates states = ControlStates(FControl);
  if (auto* speed = dynamic_cast<TSpeedButton*>(FControl)) {
    if (speed->GetGroupIndex() != 0) states.Include(asCheckable);
    if (speed->GetDown()) states.Include(asChecked);
  }
  // asEditable is the gate for the text-changing methods below, which ask for it through
  // IsTextEditable before they touch the selection.
  if (auto* edit = dynamic_cast<TCustomEdit*>(FControl))
    if (!edit->GetReadOnly()) states.Include(asEditable);
  return states;
}

TAccessible* TControlAccessible::GetParent() {
  TWinControl* parent = FControl->GetParent();
  return parent ? parent->GetAccessible() : nullptr;
}

int TControlAccessible::GetChildCount() {
  auto* windowed = dynamic_cast<TWinControl*>(FControl);
  // An edit is a leaf of the tree: its content is reached through the text methods, not through
  // children.
  return windowed && !dynamic_cast<TCustomEdit*>(FControl) ? windowed->GetControlCount() : 0;
}

TAccessible* TControlAccessible::GetChild(int Index) {
  if (Index < 0 || Index >= GetChildCount()) return nullptr;
  // The range check has already shown FControl to be windowed, since GetChildCount gives 0 for
  // other controls; the static_cast depends on it.
  return static_cast<TWinControl*>(FControl)->GetControl(Index)->GetAccessible();
}

TRect TControlAccessible::GetScreenBounds() { return ControlScreenBounds(FControl); }

int TControlAccessible::GetActionCount() {
  return GetRole() == arPushButton || GetRole() == arToggleButton ? 1 : 0;
}

std::string TControlAccessible::GetActionName(int Index) {
  return Index == 0 && GetActionCount() > 0 ? "click" : "";
}

bool TControlAccessible::DoAction(int Index) {
  // Nothing is changed before these tests pass, so a refused action leaves a toggle button's Down
  // state as it was.
  if (Index != 0 || GetActionCount() == 0 || !FControl->GetEnabled()) return false;
  // As a click with the mouse: a toggle button changes its Down state before its click
  // runs (the button settles that in its release, which an action has none of).
  if (auto* speed = dynamic_cast<TSpeedButton*>(FControl); speed && speed->GetGroupIndex() != 0)
    speed->SetDown(!speed->GetDown());
  FControl->Click();
  return true;
}

bool TControlAccessible::GrabFocus() {
  auto* windowed = dynamic_cast<TWinControl*>(FControl);
  // True means the focus was asked for; whether the control received it is not checked afterwards.
  if (!windowed || !HasState(asFocusable) || !windowed->CanFocus()) return false;
  windowed->SetFocus();
  return true;
}

TAccessible* TControlAccessible::GetLabelledBy() {
  if (dynamic_cast<TCustomLabel*>(FControl)) return nullptr;
  // The counterpart of GetLabelFor: the link is stored in the label alone, so this direction has
  // to search the form at each call.
  TWinControl* top = TopParent(FControl);
  TCustomLabel* label = top ? FindLabelFor(top, FControl) : nullptr;
  return label ? label->GetAccessible() : nullptr;
}

TAccessible* TControlAccessible::GetLabelFor() {
  auto* label = dynamic_cast<TCustomLabel*>(FControl);
  TWinControl* target = label ? label->GetFocusControl() : nullptr;
  // Goes through AccessibleOfPart so that an owner can install its own description of the target
  // first. A target being destroyed is left out, or a new description would be made for it.
  return target && !target->IsDestroying() ? AccessibleOfPart(target) : nullptr;
}

bool TControlAccessible::HasText() { return dynamic_cast<TCustomEdit*>(FControl) != nullptr; }

std::string TControlAccessible::GetText() {
  auto* edit = dynamic_cast<TCustomEdit*>(FControl);
  if (!edit) return "";
  // A password is told as the characters the edit shows in its place.
  if (const char32_t mask = edit->GetPasswordChar()) {
    std::string shown;
    const std::string mark = win::EncodeUtf8(mask);
    // One mark for each character, not each byte: "añb" has 4 bytes and gives three marks.
    // Character offsets therefore mean the same in the masked and in the real text, while byte
    // offsets may differ.
    for (int n = Utf8Length(edit->GetText()); n > 0; --n) shown += mark;
    return shown;
  }
  return edit->GetText();
}

bool TControlAccessible::IsTextEditable() { return HasState(asEditable); }

bool TControlAccessible::SetText(const std::string& Value) {
  if (!IsTextEditable()) return false;
  // As the user replaces the whole text: the limit and the change events apply.
  if (EditHandle() && SelectChars(0, Utf8Length(EditText()))) {
    // Selecting everything first makes the message replace the whole text. TRUE asks for a
    // replacement that can be undone.
    win::SendMessage(EditHandle(), win::EM_REPLACESEL, win::TRUE,
                     reinterpret_cast<win::LPARAM>(Value.c_str()));
    return true;
  }
  // Without a window there is no edit to send messages to, so the text is set on the control
  // directly.
  FControl->SetText(Value);
  return true;
}

// Null for a control that is not an edit and for an edit without a window. A non-null result also
// proves that FControl is windowed, which the casts to TWinControl in the text methods need.
win::HWND TControlAccessible::EditHandle() {
  auto* edit = dynamic_cast<TCustomEdit*>(FControl);
  return edit && edit->HandleAllocated() ? edit->GetHandle() : nullptr;
}

// The real text, even for a password. It serves for counting and converting offsets and must not
// be returned to a reader in place of GetText.
std::string TControlAccessible::EditText() { return FControl->GetText(); }

// Callers count characters, the edit's messages count bytes. In "añb" the characters 1 to 2 become
// the bytes 1 to 3. An offset equal to the length is allowed, as the caret can stand at the end;
// anything outside is refused, not clamped, before a message is sent.
bool TControlAccessible::SelectChars(int Start, int End) {
  const win::HWND h = EditHandle();
  if (!h) return false;
  const std::string text = EditText();
  const int length = Utf8Length(text);
  if (Start < 0 || End < 0 || Start > length || End > length) return false;
  win::SendMessage(h, win::EM_SETSEL, static_cast<win::WPARAM>(Utf8ByteOffset(text, Start)),
                   static_cast<win::LPARAM>(Utf8ByteOffset(text, End)));
  return true;
}

int TControlAccessible::GetCaretOffset() {
  const win::HWND h = EditHandle();
  // AnnounceCaret takes a negative offset as no caret and tells nothing.
  if (!h) return -1;
  const auto caret = static_cast<int>(win::SendMessage(h, win::EM_GETCARETINDEX, 0, 0));
  return Utf8CharOffset(EditText(), caret);
}

bool TControlAccessible::SetCaretOffset(int Offset) { return SelectChars(Offset, Offset); }

int TControlAccessible::GetTextSelectionCount() {
  int start = 0, end = 0;
  return GetTextSelection(0, start, end) ? 1 : 0;
}

bool TControlAccessible::GetTextSelection(int Nth, int& Start, int& End) {
  const win::HWND h = EditHandle();
  if (!h || Nth != 0) return false;
  win::DWORD start = 0, end = 0;
  // The two ends are fetched through pointers because the message's return value has just 16 bits
  // for each.
  win::SendMessage(h, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                   reinterpret_cast<win::LPARAM>(&end));
  // A bare caret is no selection. Start and End are left untouched in that case, so a caller's
  // preset values survive.
  if (start == end) return false;
  const std::string text = EditText();
  Start = Utf8CharOffset(text, static_cast<int>(start));
  End = Utf8CharOffset(text, static_cast<int>(end));
  return true;
}

bool TControlAccessible::SetTextSelection(int Nth, int Start, int End) {
  return Nth == 0 && SelectChars(Start, End);
}

// An edit has one selection: adding one replaces it.
bool TControlAccessible::AddTextSelection(int Start, int End) { return SelectChars(Start, End); }

bool TControlAccessible::RemoveTextSelection(int Nth) {
  const win::HWND h = EditHandle();
  if (!h || Nth != 0 || GetTextSelectionCount() == 0) return false;
  // -1 drops the selection and leaves the caret where it is.
  win::SendMessage(h, win::EM_SETSEL, static_cast<win::WPARAM>(-1), 0);
  return true;
}

TRect TControlAccessible::GetCharacterBounds(int Offset) {
  const win::HWND h = EditHandle();
  const std::string text = EditText();
  // The offset at the end of the text is a caret position without a character, so it gets the
  // empty rectangle as well.
  if (!h || Offset < 0 || Offset >= Utf8Length(text)) return TRect{0, 0, 0, 0};
  const int at = Utf8ByteOffset(text, Offset);
  // The position comes as x in the low word and y in the high word, both signed: a character
  // scrolled out to the left may give 0xFFFB, which the cast to short turns into -5. All bits set
  // means that there is no position.
  const auto packed = static_cast<win::DWORD>(
      win::SendMessage(h, win::EM_POSFROMCHAR, static_cast<win::WPARAM>(at), 0));
  if (packed == 0xFFFFFFFFu) return TRect{0, 0, 0, 0};
  const TPoint origin = static_cast<TWinControl*>(FControl)->ClientToScreen(
      TPoint{static_cast<short>(packed & 0xFFFF), static_cast<short>(packed >> 16)});
  // The width of the character shown (a password's mark) and the line's height, in the
  // edit's font.
  const std::string shown = GetText();
  // The offsets are converted again because the shown text can have other byte lengths. For "añb"
  // masked with '*', character 2 starts at byte 3 of the real text but at byte 2 of "***".
  const int from = Utf8ByteOffset(shown, Offset), to = Utf8ByteOffset(shown, Offset + 1);
  win::HDC dc = win::GetDC(h);
  win::HGDIOBJ old = win::SelectObject(
      dc, reinterpret_cast<win::HGDIOBJ>(win::SendMessage(h, win::WM_GETFONT, 0, 0)));
  win::SIZE size{};
  win::GetTextExtentPoint32(
      dc, std::string_view(shown).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)),
      &size);
  win::TEXTMETRIC tm{};
  win::GetTextMetrics(dc, &tm);
  // Both measurements need the edit's font selected, so the old font goes back after them, and
  // before the device context is released.
  win::SelectObject(dc, old);
  win::ReleaseDC(h, dc);
  return Bounds(origin.x, origin.y, size.cx, tm.tmHeight);
}

int TControlAccessible::GetOffsetAtPoint(TPoint Screen) {
  const win::HWND h = EditHandle();
  const TRect r = GetScreenBounds();
  // The right and bottom edges are outside, as usual for rectangles, so neighbouring controls
  // never both claim a point.
  if (!h || Screen.x < r.left || Screen.x >= r.right || Screen.y < r.top || Screen.y >= r.bottom)
    return -1;
  const TPoint p = static_cast<TWinControl*>(FControl)->ScreenToClient(Screen);
  const auto packed = static_cast<win::DWORD>(win::SendMessage(
      h, win::EM_CHARFROMPOS, 0, static_cast<win::LPARAM>((p.x & 0xFFFF) | ((p.y & 0xFFFF) << 16))));
  // The low word of the answer is the position in the text and the high word the line, which is
  // masked off. The position is in bytes and is converted to characters.
  return Utf8CharOffset(EditText(), static_cast<int>(packed & 0xFFFF));
}

bool TControlAccessible::InsertText(int Offset, const std::string& Value) {
  // Selecting an empty range puts the caret at Offset, so the replacement below removes nothing.
  // Without a window SelectChars fails; unlike SetText, there is no other way in.
  if (!IsTextEditable() || !SelectChars(Offset, Offset)) return false;
  win::SendMessage(EditHandle(), win::EM_REPLACESEL, win::TRUE,
                   reinterpret_cast<win::LPARAM>(Value.c_str()));
  return true;
}

bool TControlAccessible::DeleteText(int Start, int End) {
  if (!IsTextEditable() || !SelectChars(Start, End)) return false;
  // WM_CLEAR removes the selected text without touching the clipboard; CutText differs just in
  // sending WM_CUT.
  win::SendMessage(EditHandle(), win::WM_CLEAR, 0, 0);
  return true;
}

bool TControlAccessible::CopyText(int Start, int End) {
  const win::HWND h = EditHandle();
  if (!h) return false;
  // The selection the user made stays.
  win::DWORD start = 0, end = 0;
  win::SendMessage(h, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                   reinterpret_cast<win::LPARAM>(&end));
  const auto caret = static_cast<win::DWORD>(win::SendMessage(h, win::EM_GETCARETINDEX, 0, 0));
  // The anchor is the end where the caret is not. For a selection from 2 to 5 made backwards, the
  // caret is at 2 and the anchor becomes 5; restoring 5, 2 keeps the direction, where 2, 5 would
  // move the caret to the other end.
  const win::DWORD anchor = caret == start ? end : start;
  if (!SelectChars(Start, End)) return false;
  win::SendMessage(h, win::WM_COPY, 0, 0);
  // The saved values are the edit's own byte positions and go back as they are; SelectChars would
  // take them for characters.
  win::SendMessage(h, win::EM_SETSEL, anchor, static_cast<win::LPARAM>(caret));
  return true;
}

bool TControlAccessible::CutText(int Start, int End) {
  if (!IsTextEditable() || !SelectChars(Start, End)) return false;
  win::SendMessage(EditHandle(), win::WM_CUT, 0, 0);
  return true;
}

bool TControlAccessible::PasteText(int Offset) {
  if (!IsTextEditable() || !SelectChars(Offset, Offset)) return false;
  win::SendMessage(EditHandle(), win::WM_PASTE, 0, 0);
  return true;
}

// A control's accessible, made after those of the controls that own it: an owner may
// describe its parts itself (SetAccessible), and a part's first event must not come
// from a default description that its owner replaces at once.
TAccessible* AccessibleOfPart(TControl* Control) {
  if (auto* owner = dynamic_cast<TControl*>(Control->GetOwner()))
    if (!owner->IsDestroying()) AccessibleOfPart(owner);
  // Asked for after the owners, since one of them may just have replaced the description through
  // SetAccessible.
  return Control->GetAccessible();
}

void NotifyControlEvent(TControl* Control, TAccessibleEvent Event) {
  // Tested before AccessibleOfPart, so no descriptions are made while nobody listens, nor for a
  // control that is being destroyed.
  if (!AccessibilityActive() || !Control || Control->IsDestroying()) return;
  TAccessible* source = AccessibleOfPart(Control);
  if (Event == aeFocus) {
    source = source->GetFocusTarget();
    // A focus already told is not repeated. NotifyAccessibleEvent clears the remembered object
    // when a window is deactivated, so the same control is told again on return.
    if (source == FocusTold()) return;
  }
  NotifyAccessibleEvent(source, Event);
}

void NotifyControlState(TControl* Control, TAccessibleState State, bool Value) {
  if (!AccessibilityActive() || !Control || Control->IsDestroying()) return;
  NotifyAccessibleState(AccessibleOfPart(Control), State, Value);
}

void NotifyWindowEvent(TCustomForm* Form, TAccessibleEvent Event) {
  // IsWindowForm is asked, not IsApplicationForm, because a form being destroyed must still be
  // able to tell its last events. It also turns away a null form.
  if (!AccessibilityActive() || !IsWindowForm(Form)) return;
  TAccessible* source = Form->IsDestroying() ? Form->FindAccessible() : Form->GetAccessible();
  if (source) NotifyAccessibleEvent(source, Event);
}

TAccessible* GetApplicationAccessible() {
  win::System* system = win::System::Current();
  if (!system) return nullptr;
  auto* attachment =
      static_cast<ApplicationAccessibleAttachment*>(system->GetAttachment(kAttachmentKey));
  if (!attachment) {
    auto made = std::make_unique<ApplicationAccessibleAttachment>();
    // The plain pointer is taken before ownership moves to the system; the move hands over the
    // object without relocating it, so the pointer stays valid. Later calls find the attachment
    // under the same key, which must hold no other type because of the static_cast above.
    attachment = made.get();
    system->SetAttachment(kAttachmentKey, std::move(made));
  }
  return &attachment->Object;
}

// --- TControl's side

TAccessible* TControl::CreateAccessible() {
  // Forms are tested first because they would also fit the general description. The new object
  // belongs to the control, which deletes it in SetAccessible.
  if (dynamic_cast<TCustomForm*>(this)) return new TFormAccessible(this);
  return new TControlAccessible(this);
}

TAccessible* TControl::GetAccessible() {
  // Made at the first request. FAccessible is still null while CreateAccessible runs, so a
  // description's constructor must not ask the same control for its accessible: that would start a
  // second creation.
  if (!FAccessible) FAccessible = CreateAccessible();
  return FAccessible;
}

void TControl::SetAccessible(TAccessible* Value) {
  // Setting the present object again must do nothing, or it would be deleted and then kept. The
  // control takes ownership of Value; the delete makes the old object tell the sink aeDestroyed.
  // After a null Value the next GetAccessible creates a description anew.
  if (Value == FAccessible) return;
  delete FAccessible;
  FAccessible = Value;
}

}  // namespace vcl
