// TCustomEdit: settings mirrored into the "EDIT" window, EN_CHANGE as OnChange, and the
// height that follows the font.
#include "platform/vcl/Edit.h"
#include "platform/vcl/stdctrls/EditPublishing.h"
#include "platform/win/Scope.h"

#include "platform/vcl/Accessibility.h"

namespace vcl {

using namespace win;

// The set is assigned whole before csFramed is added, since the assignment would drop it.
// UpdateHeight comes last: with automatic height and a single border, the font's height replaces
// the 25 given here.
TCustomEdit::TCustomEdit(TComponent* AOwner) : TWinControl(AOwner) {
  FControlStyle = {csClickEvents, csSetCaption, csDoubleClicks, csFixedHeight};
  if (FCtl3D) FControlStyle.Include(csFramed);
  SetBounds(0, 0, 121, 25);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  UpdateHeight();
}

// What is read here reaches the window only as it is made. That is why the setters of the border,
// the letter case and the hidden selection make the window again, while the read-only and password
// setters can send a message instead.
void TCustomEdit::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, "EDIT");
  Params.Style |= ES_AUTOHSCROLL | ES_AUTOVSCROLL;
  if (FBorderStyle == bsSingle) {
    // A sunken client edge in the 3-D look, a plain line otherwise.
    if (FCtl3D)
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
  // An EDIT window hides its selection without the focus unless told otherwise, so the style bit
  // is the opposite of the property.
  if (!FHideSelection) Params.Style |= ES_NOHIDESEL;
  if (FReadOnly) Params.Style |= ES_READONLY;
  if (FCharCase == ecUpperCase) Params.Style |= ES_UPPERCASE;
  if (FCharCase == ecLowerCase) Params.Style |= ES_LOWERCASE;
  if (FPasswordChar) Params.Style |= ES_PASSWORD;
  // Right-to-left alignment puts the text at the right.
  if (UseRightToLeftAlignment()) Params.Style |= ES_RIGHT;
}

// ES_LEFT is zero, so these two bits cover every horizontal alignment an edit can have.
DWORD TCustomEdit::BiDiModeStyleBits() const { return ES_CENTER | ES_RIGHT; }

// The limit, the modified flag and the password mark have no style bit to carry their value, so
// they are sent once the window exists.
void TCustomEdit::CreateWnd() {
  {
    // CNCommand reads FCreating to ignore EN_CHANGE. The inner block ends the guard before the
    // messages below are sent.
    win::Restore<bool> creating(FCreating, true);
    TWinControl::CreateWnd();
  }
  // A length of 0 asks the window for its own largest limit, not for an empty text.
  SendMessage(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(FMaxLength), 0);
  // Hands over the flag that DestroyWnd saved or SetModified stored, so that making the window
  // again does not lose it.
  SendMessage(FHandle, EM_SETMODIFY, FModified ? 1 : 0, 0);
  if (FPasswordChar) SendMessage(FHandle, EM_SETPASSWORDCHAR, FPasswordChar, 0);
  UpdateHeight();
}

void TCustomEdit::DestroyWnd() {
  // Read before the base class destroys the window, which holds the current flag.
  FModified = SendMessage(FHandle, EM_GETMODIFY, 0, 0) != 0;
  TWinControl::DestroyWnd();
}

// CN_COMMAND ends here, whatever its notification code; the other three handlers pass their
// message on to TWinControl themselves.
void TCustomEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      CNCommand(Message);
      return;
    case CM_ENTER:
      CMEnter(Message);
      return;
    case CM_FONTCHANGED:
      CMFontChanged(Message);
      return;
    case CM_CTL3DCHANGED:
      CMCtl3DChanged(Message);
      return;
    default:
      TWinControl::Dispatch(Message);
  }
}

void TCustomEdit::CNCommand(TMessage& Message) {
  // The text set while the window is made is not a user's change.
  if (TWMCommand(Message).NotifyCode() != EN_CHANGE || FCreating) return;
  Change();
  // What changed, then that the value did.
  if (AccessibilityActive() && !IsDestroying()) {
    TAccessible* accessible = AccessibleOfPart(this);
    accessible->AnnounceTextChange();
    accessible->AnnounceCaret();
  }
  NotifyControlEvent(this, aeValueChanged);
}

// The base class goes first, so the caret is looked at where the message left it. The handle is
// tested afterwards because the message may have been the one that ended the window.
void TCustomEdit::WndProc(TMessage& Message) {
  TWinControl::WndProc(Message);
  if (!AccessibilityActive() || IsDestroying() || !HandleAllocated()) return;
  if (TAccessible* accessible = FindAccessible()) accessible->AnnounceCaret();
}

void TCustomEdit::Change() {
  if (OnChange && !IsDestroying()) OnChange(this);
}

void TCustomEdit::CMEnter(TMessage& Message) {
  // Entered with the keyboard: select everything so that typing replaces it.
  if (FAutoSelect && !FControlState.Contains(csLButtonDown) && HandleAllocated()) SelectAll();
  // Passed on after the selection is made, so the base class's handling finds the text already
  // selected. With the left button down nothing is selected, which leaves the caret to the click.
  TWinControl::Dispatch(Message);
}

void TCustomEdit::CMFontChanged(TMessage& Message) {
  TWinControl::Dispatch(Message);
  // Without a window the height can wait: CreateWnd calls UpdateHeight too.
  if (HandleAllocated()) UpdateHeight();
}

// The 3-D look decides both the border's share of the height and a creation style, so the height
// is set and the window made again.
void TCustomEdit::CMCtl3DChanged(TMessage& Message) {
  if (FCtl3D)
    FControlStyle.Include(csFramed);
  else
    FControlStyle.Exclude(csFramed);
  UpdateHeight();
  RecreateWnd();
  TWinControl::Dispatch(Message);
}

// Only a single border with FAutoSize ties the height to the font. Otherwise the present height
// stays and may be changed freely.
void TCustomEdit::UpdateHeight() {
  if (FAutoSize && FBorderStyle == bsSingle) {
    FControlStyle.Include(csFixedHeight);
    AdjustHeight();
  } else {
    FControlStyle.Exclude(csFixedHeight);
  }
}

void TCustomEdit::AdjustHeight() {
  // The screen's device context serves for measuring, so this works before the control has a
  // window, as in the constructor.
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FFont->GetHandle());
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // Room for the border: four border widths above and below in the 3-D look, three without.
  const int border = GetSystemMetrics(SM_CYBORDER) * (FCtl3D ? 8 : 6);
  // With a border width of 1 and a font 13 high, this gives 13 + 8 = 21 in the 3-D look and 13 + 6
  // = 19 without.
  SetHeight(tm.tmHeight + border);
}

void TCustomEdit::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  UpdateHeight();
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  UpdateHeight();
  RecreateWnd();
}

void TCustomEdit::SetCharCase(TEditCharCase Value) {
  if (FCharCase == Value) return;
  FCharCase = Value;
  RecreateWnd();
}

void TCustomEdit::SetHideSelection(bool Value) {
  if (FHideSelection == Value) return;
  FHideSelection = Value;
  RecreateWnd();
}

// A negative length counts as 0. Without a window the value is only stored, and CreateWnd sends it
// later.
void TCustomEdit::SetMaxLength(int Value) {
  if (Value < 0) Value = 0;
  FMaxLength = Value;
  if (HandleAllocated()) SendMessage(FHandle, EM_LIMITTEXT, static_cast<WPARAM>(Value), 0);
}

// Typing sets the flag in the window alone, so the field is refreshed from there whenever a window
// exists.
bool TCustomEdit::GetModified() {
  if (HandleAllocated()) FModified = SendMessage(FHandle, EM_GETMODIFY, 0, 0) != 0;
  return FModified;
}

void TCustomEdit::SetModified(bool Value) {
  FModified = Value;
  if (HandleAllocated()) SendMessage(FHandle, EM_SETMODIFY, Value ? 1 : 0, 0);
}

void TCustomEdit::SetPasswordChar(char32_t Value) {
  if (FPasswordChar == Value) return;
  FPasswordChar = Value;
  if (HandleAllocated()) {
    SendMessage(FHandle, EM_SETPASSWORDCHAR, Value, 0);
    // The window does not redraw its text by itself when the mark changes.
    Invalidate();
  }
  // A reader's text turns into the marks (or back).
  if (!AccessibilityActive()) return;
  if (TAccessible* accessible = FindAccessible()) accessible->AnnounceTextChange();
}

void TCustomEdit::SetReadOnly(bool Value) {
  if (FReadOnly == Value) return;
  FReadOnly = Value;
  if (HandleAllocated()) SendMessage(FHandle, EM_SETREADONLY, Value ? 1 : 0, 0);
}

int TCustomEdit::GetSelStart() {
  DWORD start = 0;
  SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<int>(start);
}

// Start and end are the same, so any selection collapses to a caret. Set the start before the
// length, as the reverse order loses the length.
void TCustomEdit::SetSelStart(int Value) {
  SendMessage(GetHandle(), EM_SETSEL, static_cast<WPARAM>(Value), Value);
}

int TCustomEdit::GetSelLength() {
  DWORD start = 0, end = 0;
  SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
              reinterpret_cast<LPARAM>(&end));
  return static_cast<int>(end) - static_cast<int>(start);
}

// Keeps the start and moves the end: with the start at 3, a Value of 4 selects from 3 to 7.
// EM_SETSEL does not scroll, hence the last message.
void TCustomEdit::SetSelLength(int Value) {
  DWORD start = 0;
  SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  SendMessage(FHandle, EM_SETSEL, start, static_cast<LPARAM>(start) + Value);
  SendMessage(FHandle, EM_SCROLLCARET, 0, 0);
}

std::string TCustomEdit::GetSelText() {
  DWORD start = 0, end = 0;
  SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
              reinterpret_cast<LPARAM>(&end));
  const std::string text = GetWindowTextString(FHandle);
  // The end is cut to the text's size: "hello" with 1 to 4 gives "ell". An empty selection, or a
  // start at or past the end, gives an empty string.
  if (start >= text.size() || end <= start) return {};
  return text.substr(start, std::min<std::size_t>(end, text.size()) - start);
}

// Without a selection the text is inserted at the caret. The 0 means that the replacement cannot
// be undone.
void TCustomEdit::SetSelText(const std::string& Value) {
  SendMessage(GetHandle(), EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(Value.c_str()));
}

// An end of -1 stands for the end of the text, whatever its length.
void TCustomEdit::SelectAll() { SendMessage(GetHandle(), EM_SETSEL, 0, -1); }

// Deletes the selected text only and leaves the clipboard alone, whereas Clear empties the whole
// edit.
void TCustomEdit::ClearSelection() { SendMessage(GetHandle(), WM_CLEAR, 0, 0); }

void TCustomEdit::Clear() { SetText(""); }

void TCustomEdit::CopyToClipboard() { SendMessage(GetHandle(), WM_COPY, 0, 0); }

void TCustomEdit::CutToClipboard() { SendMessage(GetHandle(), WM_CUT, 0, 0); }

void TCustomEdit::PasteFromClipboard() { SendMessage(GetHandle(), WM_PASTE, 0, 0); }

bool TCustomEdit::CanUndo() { return SendMessage(GetHandle(), EM_CANUNDO, 0, 0) != 0; }

void TCustomEdit::Undo() { SendMessage(GetHandle(), WM_UNDO, 0, 0); }

void TCustomEdit::ClearUndo() { SendMessage(GetHandle(), EM_EMPTYUNDOBUFFER, 0, 0); }

// ---------------------------------------------------------------------------
// Publishing

VCL_CLASS_INFO(TCustomEdit, TWinControl)

std::vector<std::string_view> detail::EditPublishedOrder(
    std::initializer_list<std::string_view> Extra) {
  std::vector<std::string_view> order{
      "Left",        "Top",         "Width",          "Height",         "Anchors",
      "AutoSelect",  "AutoSize",    "BiDiMode",       "BorderStyle",    "CharCase",
      "Color",       "Constraints", "Ctl3D",          "DragCursor",     "DragKind",
      "DragMode",    "Enabled",     "Font",           "HideSelection",  "ImeMode",
      "ImeName",     "MaxLength",   "OEMConvert",     "ParentBiDiMode", "ParentColor",
      "ParentCtl3D", "ParentFont",  "ParentShowHint", "PasswordChar",   "ReadOnly",
      "ShowHint",    "TabOrder",    "TabStop",        "Text",           "Visible",
      "OnChange",    "OnClick",     "OnContextPopup", "OnDblClick",     "OnDragDrop",
      "OnDragOver",  "OnEndDock",   "OnEndDrag",      "OnEnter",        "OnExit",
      "OnKeyDown",   "OnKeyPress",  "OnKeyUp",        "OnMouseDown",    "OnMouseMove",
      "OnMouseUp",   "OnStartDock", "OnStartDrag"};
  // The properties after the bounds are in name order, and so are the events after them.
  for (std::string_view name : Extra) {
    // The search skips the four bounds, which are not in name order: "EditMask" would otherwise
    // stop at "Left". It goes in before "Enabled", the first later name. A property that sorts
    // after "Visible" stops at "OnChange" and so stays ahead of the events.
    auto at = std::find_if(order.begin() + 4, order.end(),
                           [name](std::string_view p) { return p.starts_with("On") || name < p; });
    // Inserting invalidates iterators, so the place is searched afresh for each name.
    order.insert(at, name);
  }
  return order;
}

const TClassInfo* TEdit::StaticClassInfo() {
  // Built once, at the first call, and kept for the rest of the program, so the returned pointer
  // stays valid. The lambda gives the builder a name, since AddEditProperties takes it by
  // non-const reference.
  static const TClassInfo info = [] {
    TClassBuilder<TEdit, TCustomEdit> b("TEdit");
    return PublishOrdered(detail::AddEditProperties(b).Build(), detail::EditPublishedOrder({}));
  }();
  return &info;
}

}  // namespace vcl
