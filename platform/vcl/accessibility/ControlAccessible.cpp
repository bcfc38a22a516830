// The default descriptions of the platform's controls: forms, labels, buttons, speed
// buttons, edits, list boxes and panels.
#include <algorithm>
#include <set>
#include <vector>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"

namespace vcl {

namespace {

// Depth-first in child order: a nested container is searched to its end before its next sibling,
// and the first label whose focus control is Control wins. Null means no label points at it.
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
  // A control without a parent is its own top, but only if it is windowed; otherwise the result is
  // null, which callers must check.
  if (!top) return dynamic_cast<TWinControl*>(Control);
  while (top->GetParent()) top = top->GetParent();
  return top;
}

// Differs from the default where a form does: its caption is its name, it is active rather than
// focused, and without a parent it hangs under the application object. The cast in GetStates
// relies on CreateAccessible making this object for a TCustomForm only.
class TFormAccessible : public TControlAccessible {
 public:
  using TControlAccessible::TControlAccessible;
  TAccessibleRole GetRole() override { return arFrame; }
  std::string GetName() override { return FControl->GetText(); }
  TAccessibleStates GetStates() override {
    TAccessibleStates states = ControlStates(FControl);
    // ControlStates sets asFocused when the form's own window holds the focus, so it is taken out
    // again here; asActive tells it instead.
    states.Exclude(asFocusable).Exclude(asFocused);
    if (static_cast<TCustomForm*>(FControl)->GetActive()) states.Include(asActive);
    return states;
  }
  TAccessible* GetParent() override {
    return FControl->GetParent() ? TControlAccessible::GetParent() : GetApplicationAccessible();
  }
};

// Controls whose own text is their name. Speed buttons are left out because GetName falls back to
// their hint when the caption is empty.
bool IsCaptioned(TControl* Control) {
  return dynamic_cast<TCustomLabel*>(Control) || dynamic_cast<TCustomButton*>(Control) ||
         dynamic_cast<TCustomPanel*>(Control);
}

}  // namespace

// Drops the mark and keeps the character after it: "&Open" gives "Open", "Save && Exit" gives
// "Save & Exit", and a lone '&' at the end vanishes. Going byte by byte is fine for UTF-8, where
// '&' cannot occur inside a longer character.
std::string StripAccelerator(const std::string& Caption) {
  std::string out;
  for (size_t i = 0; i < Caption.size(); ++i) {
    if (Caption[i] == '&' && i + 1 < Caption.size())
      ++i;
    else if (Caption[i] == '&')
      continue;
    out += Caption[i];
  }
  return out;
}

// The first source that applies wins: a label pointing at the control (even one with an empty
// caption), then the hint, then the component name. Each call searches the tree from the outermost
// parent down, so nothing needs updating when labels change.
std::string AccessibleControlName(TControl* Control) {
  if (TWinControl* top = TopParent(Control))
    if (TCustomLabel* label = FindLabelFor(top, Control))
      return StripAccelerator(label->GetCaption());
  if (!Control->GetHint().empty()) return Control->GetHint();
  return Control->GetName();
}

TAccessibleStates ControlStates(TControl* Control) {
  TAccessibleStates states;
  if (Control->GetEnabled()) states.Include(asEnabled);
  if (Control->GetVisible()) states.Include(asVisible);
  // Showing: it and every parent visible, and the window at the top on the screen.
  bool showing = Control->GetVisible();
  TControl* top = Control;
  // Stops at the first hidden parent. In that case top is not the outermost control, but showing
  // is already false and top is not used.
  for (TWinControl* p = Control->GetParent(); p && showing; p = p->GetParent()) {
    showing = p->GetVisible();
    top = p;
  }
  if (showing) {
    auto* window = dynamic_cast<TWinControl*>(top);
    // A top without a window handle counts as not showing, whatever its Visible property says.
    showing = window && window->HandleAllocated() && win::IsWindowVisible(window->GetHandle());
  }
  if (showing) states.Include(asShowing);
  if (auto* windowed = dynamic_cast<TWinControl*>(Control)) {
    // Forms and panels are windowed but are not offered as focusable; controls without a window
    // get neither focus state.
    if (!dynamic_cast<TCustomForm*>(Control) && !dynamic_cast<TCustomPanel*>(Control))
      states.Include(asFocusable);
    if (windowed->HandleAllocated() && win::GetFocus() == windowed->GetHandle())
      states.Include(asFocused);
  }
  return states;
}

// Screen pixels. A control with a window is asked for its real rectangle; one without is placed
// through its parent's client area. If the parent has no handle yet, the position stays relative
// to the parent.
TRect ControlScreenBounds(TControl* Control) {
  auto* windowed = dynamic_cast<TWinControl*>(Control);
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
  // While no text is known, AnnounceTextChange only stores the current one, so this sets the
  // baseline for later comparisons without sending an event. It calls GetText, which needs
  // FControl; the initializer has set it by now.
  if (dynamic_cast<TCustomEdit*>(Control)) AnnounceTextChange();
}

TAccessibleRole TControlAccessible::GetRole() {
  if (dynamic_cast<TCustomLabel*>(FControl)) return arLabel;
  if (dynamic_cast<TCustomButton*>(FControl)) return arPushButton;
  // A group index other than 0 makes the button one that stays down, hence a toggle; without a
  // group it is a plain push button.
  if (auto* speed = dynamic_cast<TSpeedButton*>(FControl))
    return speed->GetGroupIndex() != 0 ? arToggleButton : arPushButton;
  if (dynamic_cast<TCustomEdit*>(FControl)) return arText;
  return arPanel;
}

std::string TControlAccessible::GetName() {
  if (IsCaptioned(FControl)) return StripAccelerator(FControl->GetText());
  if (auto* speed = dynamic_cast<TSpeedButton*>(FControl)) {
    const std::string caption = StripAccelerator(speed->GetCaption());
    return caption.empty() ? speed->GetHint() : caption;
  }
  return AccessibleControlName(FControl);
}

std::string TControlAccessible::GetDescription() {
  // The hint when it did not already give the name.
  const std::string& hint = FControl->GetHint();
  // Compared with the final name, so a speed button without a caption, which is named by its hint,
  // does not have the same words read twice.
  return hint == GetName() ? std::string() : hint;
}

TAccessibleStates TControlAccessible::GetStates() {
  TAccessibleStates states = ControlStates(FControl);
  if (auto* speed = dynamic_cast<TSpeedButton*>(FControl)) {
    if (speed->GetGroupIndex() != 0) states.Include(asCheckable);
    if (speed->GetDown()) states.Include(asChecked);
  }
  // This state is what IsTextEditable asks for, so it also decides whether the methods that change
  // text do anything. It depends on ReadOnly alone, not on Enabled.
  if (auto* edit = dynamic_cast<TCustomEdit*>(FControl))
    if (!edit->GetReadOnly()) states.Include(asEditable);
  return states;
}

TAccessible* TControlAccessible::GetParent() {
  TWinControl* parent = FControl->GetParent();
  // Asking the parent creates its accessible object if it has none yet, so a walk upwards builds
  // the chain on demand.
  return parent ? parent->GetAccessible() : nullptr;
}

int TControlAccessible::GetChildCount() {
  auto* windowed = dynamic_cast<TWinControl*>(FControl);
  // An edit is windowed but is told as text, without children; controls without a window cannot
  // have any.
  return windowed && !dynamic_cast<TCustomEdit*>(FControl) ? windowed->GetControlCount() : 0;
}

TAccessible* TControlAccessible::GetChild(int Index) {
  if (Index < 0 || Index >= GetChildCount()) return nullptr;
  // The cast holds because GetChildCount is 0 for anything that is not a TWinControl, so no index
  // gets past the check above.
  return static_cast<TWinControl*>(FControl)->GetControl(Index)->GetAccessible();
}

TRect TControlAccessible::GetScreenBounds() { return ControlScreenBounds(FControl); }

int TControlAccessible::GetActionCount() {
  // Decided by role, so a class that overrides GetRole changes its actions along with it.
  return GetRole() == arPushButton || GetRole() == arToggleButton ? 1 : 0;
}

std::string TControlAccessible::GetActionName(int Index) {
  return Index == 0 && GetActionCount() > 0 ? "click" : "";
}

bool TControlAccessible::DoAction(int Index) {
  // A disabled control still lists its action but refuses to run it.
  if (Index != 0 || GetActionCount() == 0 || !FControl->GetEnabled()) return false;
  FControl->Click();
  return true;
}

bool TControlAccessible::HasText() { return dynamic_cast<TCustomEdit*>(FControl) != nullptr; }

std::string TControlAccessible::GetText() {
  auto* edit = dynamic_cast<TCustomEdit*>(FControl);
  if (!edit) return "";
  // A password is told as the characters the edit shows in its place.
  if (const char32_t mask = edit->GetPasswordChar()) {
    // One mark per character, not per byte, so character offsets are the same in the real and the
    // shown text. Byte offsets are not: "abc" shown with a three-byte mark takes 9 bytes. Offsets
    // sent to the edit must therefore be computed from EditText.
    std::string shown;
    const std::string mark = win::EncodeUtf8(mask);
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
    // The whole text was selected just above, so this replaces all of it; TRUE lets the user undo
    // the change.
    win::SendMessage(EditHandle(), win::EM_REPLACESEL, win::TRUE,
                     reinterpret_cast<win::LPARAM>(Value.c_str()));
    return true;
  }
  // Without a window there is no selection to replace, so the property is set directly.
  FControl->SetText(Value);
  return true;
}

// Null both for controls that are not edits and for edits without a window; the text methods below
// use it as their test for both.
win::HWND TControlAccessible::EditHandle() {
  auto* edit = dynamic_cast<TCustomEdit*>(FControl);
  return edit && edit->HandleAllocated() ? edit->GetHandle() : nullptr;
}

// The real text, unmasked, for turning character offsets into the edit's byte offsets and back.
// Text meant for readers comes from GetText.
std::string TControlAccessible::EditText() { return FControl->GetText(); }

// The common step of the caret, selection and editing methods. The edit counts bytes, callers
// count characters: in "né!" characters 1 to 2 become bytes 1 to 3. Offsets outside the text are
// refused, not clamped, and the selection then stays as it was. The text length itself is valid
// and means the end.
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

// Returns -1 when there is no edit window, which AnnounceCaret takes as having no caret to tell
// of.
int TControlAccessible::GetCaretOffset() {
  const win::HWND h = EditHandle();
  if (!h) return -1;
  const auto caret = static_cast<int>(win::SendMessage(h, win::EM_GETCARETINDEX, 0, 0));
  return Utf8CharOffset(EditText(), caret);
}

bool TControlAccessible::SetCaretOffset(int Offset) { return SelectChars(Offset, Offset); }

int TControlAccessible::GetTextSelectionCount() {
  int start = 0, end = 0;
  return GetTextSelection(0, start, end) ? 1 : 0;
}

// Start and End are written only when the result is true, so callers can preset them.
bool TControlAccessible::GetTextSelection(int Nth, int& Start, int& End) {
  const win::HWND h = EditHandle();
  if (!h || Nth != 0) return false;
  win::DWORD start = 0, end = 0;
  win::SendMessage(h, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                   reinterpret_cast<win::LPARAM>(&end));
  // The edit reports a bare caret as an empty range, which counts as no selection.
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

// The place comes from the edit, the size from measuring the shown character in the edit's font.
// An offset at the end of the text has no character and gives an empty rectangle, as do a missing
// window and a position the edit cannot tell.
TRect TControlAccessible::GetCharacterBounds(int Offset) {
  const win::HWND h = EditHandle();
  const std::string text = EditText();
  if (!h || Offset < 0 || Offset >= Utf8Length(text)) return TRect{0, 0, 0, 0};
  const int at = Utf8ByteOffset(text, Offset);
  const auto packed = static_cast<win::DWORD>(
      win::SendMessage(h, win::EM_POSFROMCHAR, static_cast<win::WPARAM>(at), 0));
  if (packed == 0xFFFFFFFFu) return TRect{0, 0, 0, 0};
  // The position is packed as x in the low word and y in the high word. The casts to short keep
  // the sign for characters scrolled out to the left or top: a low word of 0xFFF6 is x = -10, not
  // 65526.
  const TPoint origin = static_cast<TWinControl*>(FControl)->ClientToScreen(
      TPoint{static_cast<short>(packed & 0xFFFF), static_cast<short>(packed >> 16)});
  // The width of the character shown (a password's mark) and the line's height, in the
  // edit's font.
  const std::string shown = GetText();
  // Byte offsets into the shown text, which differ from the real text's under a password mark:
  // with a three-byte mark, character 2 lies at bytes 6 to 9.
  const int from = Utf8ByteOffset(shown, Offset), to = Utf8ByteOffset(shown, Offset + 1);
  win::HDC dc = win::GetDC(h);
  // A device context does not come with the edit's font, so it must be selected before measuring.
  // The old font is kept to be put back before the context is released.
  win::HGDIOBJ old = win::SelectObject(
      dc, reinterpret_cast<win::HGDIOBJ>(win::SendMessage(h, win::WM_GETFONT, 0, 0)));
  win::SIZE size{};
  win::GetTextExtentPoint32(
      dc, std::string_view(shown).substr(static_cast<size_t>(from), static_cast<size_t>(to - from)),
      &size);
  win::TEXTMETRIC tm{};
  win::GetTextMetrics(dc, &tm);
  win::SelectObject(dc, old);
  win::ReleaseDC(h, dc);
  return Bounds(origin.x, origin.y, size.cx, tm.tmHeight);
}

int TControlAccessible::GetOffsetAtPoint(TPoint Screen) {
  const win::HWND h = EditHandle();
  // The right and bottom edges are outside. Points beyond the edit are turned away here, because
  // the edit itself would answer with a nearby character.
  const TRect r = GetScreenBounds();
  if (!h || Screen.x < r.left || Screen.x >= r.right || Screen.y < r.top || Screen.y >= r.bottom)
    return -1;
  const TPoint p = static_cast<TWinControl*>(FControl)->ScreenToClient(Screen);
  // Both coordinates go into one value, x low and y high; the masks keep a negative x from
  // spilling into y. The low word of the answer is the character index, counted in bytes like the
  // edit's other offsets.
  const auto packed = static_cast<win::DWORD>(win::SendMessage(
      h, win::EM_CHARFROMPOS, 0, static_cast<win::LPARAM>((p.x & 0xFFFF) | ((p.y & 0xFFFF) << 16))));
  return Utf8CharOffset(EditText(), static_cast<int>(packed & 0xFFFF));
}

bool TControlAccessible::InsertText(int Offset, const std::string& Value) {
  // Selecting the empty range at Offset first makes the replacement a pure insertion; otherwise it
  // would overwrite what the user had selected.
  if (!IsTextEditable() || !SelectChars(Offset, Offset)) return false;
  win::SendMessage(EditHandle(), win::EM_REPLACESEL, win::TRUE,
                   reinterpret_cast<win::LPARAM>(Value.c_str()));
  return true;
}

bool TControlAccessible::DeleteText(int Start, int End) {
  if (!IsTextEditable() || !SelectChars(Start, End)) return false;
  // Removes the selected range without touching the clipboard, unlike WM_CUT in CutText.
  win::SendMessage(EditHandle(), win::WM_CLEAR, 0, 0);
  return true;
}

// Works on read-only edits too, as the text does not change. WM_COPY takes the selection, so the
// range is selected for a moment and the user's selection put back afterwards.
bool TControlAccessible::CopyText(int Start, int End) {
  const win::HWND h = EditHandle();
  if (!h) return false;
  // The selection the user made stays.
  win::DWORD start = 0, end = 0;
  win::SendMessage(h, win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                   reinterpret_cast<win::LPARAM>(&end));
  const auto caret = static_cast<win::DWORD>(win::SendMessage(h, win::EM_GETCARETINDEX, 0, 0));
  // EM_GETSEL gives the ends in ascending order and does not say which one the caret is at. With a
  // selection of 2 to 5 and the caret at 2, the anchor is 5, and setting 5 to 2 below brings the
  // caret back to the left end.
  const win::DWORD anchor = caret == start ? end : start;
  if (!SelectChars(Start, End)) return false;
  win::SendMessage(h, win::WM_COPY, 0, 0);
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
  // The empty selection at Offset keeps the paste from replacing text. True means the request was
  // sent, not that the clipboard held text.
  win::SendMessage(EditHandle(), win::WM_PASTE, 0, 0);
  return true;
}

// --- TListBoxAccessible

TListBoxAccessible::TListBoxAccessible(TCustomListBox* ListBox)
    : TControlAccessible(ListBox), FListBox(ListBox) {}

// The row objects refer to this list, so they go first, while its other members still exist.
TListBoxAccessible::~TListBoxAccessible() { FRows.clear(); }

TAccessibleStates TListBoxAccessible::GetStates() {
  TAccessibleStates states = ControlStates(FListBox);
  if (FListBox->GetMultiSelect()) states.Include(asMultiSelectable);
  return states;
}

int TListBoxAccessible::GetFirstRow() {
  const int count = FListBox->GetItems()->GetCount();
  // The empty list is handled apart because std::clamp must not be given an upper bound (-1) below
  // the lower one.
  return count == 0 ? 0 : std::clamp(FListBox->GetTopIndex(), 0, count - 1);
}

// Counts rows from the first one whose top lies above the client area's bottom, so a partly
// visible last row counts. With a height of 50 and rows of 20, the tops 0, 20 and 40 count and 60
// ends the loop: 3 rows. A list that is not showing has none, and so no children.
int TListBoxAccessible::GetRowsShown() {
  if (!HasState(asShowing)) return 0;
  const int count = FListBox->GetItems()->GetCount();
  const int height = FListBox->GetClientHeight();
  int shown = 0;
  for (int row = GetFirstRow(); row < count; ++row, ++shown)
    if (FListBox->ItemRect(row).top >= height) break;
  return shown;
}

// Row objects are made on first request and only for rows in view. FRows owns them, and Prune
// destroys them once they leave the view, so the pointer is not for keeping.
TListItemAccessible* TListBoxAccessible::GetRowAccessible(int Row) {
  const int first = GetFirstRow();
  if (Row < first || Row >= first + GetRowsShown()) return nullptr;
  auto& slot = FRows[Row];
  if (!slot) slot = std::make_unique<TListItemAccessible>(this, Row);
  return slot.get();
}

// Destroys the objects of rows out of view. FAnnounced holds plain pointers to row objects, so it
// must be replaced or cleared before this runs, as RowsChanged and RowsHidden do.
void TListBoxAccessible::Prune() {
  const int first = GetFirstRow();
  const int end = first + GetRowsShown();
  for (auto it = FRows.begin(); it != FRows.end();)
    it = it->first < first || it->first >= end ? FRows.erase(it) : std::next(it);
}

namespace {

// The row objects with their keys moved by Step where Moves says so.
template <typename Moves>
void Renumber(std::map<int, std::unique_ptr<TListItemAccessible>>& Rows, Moves Shift) {
  // Filled into a second map, since moving row 3 to 4 in place would hit the object still stored
  // under 4. Shift must give each row a different result, or one object would overwrite another.
  std::map<int, std::unique_ptr<TListItemAccessible>> moved;
  for (auto& [row, item] : Rows) moved[Shift(row)] = std::move(item);
  Rows.swap(moved);
}

}  // namespace

// Objects follow their items, not their row numbers: after an insertion at 2, the objects of rows
// 2 and 3 become 3 and 4. RowsChanged depends on this to recognize rows that stayed. The key in
// FRows and the object's FRow must agree, hence the second pass. No event is sent here.
void TListBoxAccessible::ItemInserted(int Index) {
  Renumber(FRows, [Index](int row) { return row >= Index ? row + 1 : row; });
  for (auto& [row, item] : FRows) item->FRow = row;
}

void TListBoxAccessible::ItemDeleted(int Index) {
  if (auto it = FRows.find(Index); it != FRows.end()) {
    // -1 marks the object as defunct. It moves to FGone instead of being destroyed because
    // FAnnounced may still point to it until RowsChanged has told of the removal.
    it->second->FRow = -1;
    FGone.push_back(std::move(it->second));
    // Must come before the renumbering, which moves row Index + 1 onto this key and would
    // otherwise meet the emptied slot.
    FRows.erase(it);
  }
  Renumber(FRows, [Index](int row) { return row > Index ? row - 1 : row; });
  for (auto& [row, item] : FRows) item->FRow = row;
}

// The rows between the two places close up by one. From 1 to 3: row 1 becomes 3, 2 becomes 1 and 3
// becomes 2. From 3 to 1: row 3 becomes 1, 1 becomes 2 and 2 becomes 3.
void TListBoxAccessible::ItemMoved(int From, int To) {
  if (From == To) return;
  Renumber(FRows, [From, To](int row) {
    if (row == From) return To;
    if (From < To && row > From && row <= To) return row - 1;
    if (To < From && row >= To && row < From) return row + 1;
    return row;
  });
  for (auto& [row, item] : FRows) item->FRow = row;
}

void TListBoxAccessible::ItemsExchanged(int Index1, int Index2) {
  Renumber(FRows, [Index1, Index2](int row) {
    return row == Index1 ? Index2 : row == Index2 ? Index1 : row;
  });
  for (auto& [row, item] : FRows) item->FRow = row;
}

void TListBoxAccessible::ItemsCleared() {
  for (auto& [row, item] : FRows) {
    item->FRow = -1;
    FGone.push_back(std::move(item));
  }
  // The loop moved the objects out but left their keys with null pointers, which the renumbering
  // loops would follow.
  FRows.clear();
}

// True when the list has scrolled since the last RowsChanged; false while one is running, since
// FFirstAnnounced is only updated at its end.
bool TListBoxAccessible::ViewMoved() {
  return !FAnnouncingRows && GetFirstRow() != FFirstAnnounced;
}

// Compares the rows now in view with those last told (FAnnounced) and sends the difference as
// removals, new names and additions, in that order. The flag keeps a call made from within a
// notification from starting a second comparison over half-updated state.
void TListBoxAccessible::RowsChanged() {
  if (!AccessibilityActive() || FAnnouncingRows) return;
  FAnnouncingRows = true;
  const int first = GetFirstRow();
  const int shown = GetRowsShown();
  std::vector<TListItemAccessible*> now(static_cast<size_t>(shown));
  for (int i = 0; i < shown; ++i) now[static_cast<size_t>(i)] = GetRowAccessible(first + i);

  // The rows that stay: the longest run of rows the sink knows whose order did not
  // change (a moved row leaves the run and is told as removed and added again).
  std::map<TListItemAccessible*, int> oldPlace;
  for (size_t i = 0; i < FAnnounced.size(); ++i) oldPlace[FAnnounced[i]] = static_cast<int>(i);
  std::vector<int> seq;  // old places of the known rows, in their new order
  std::vector<TListItemAccessible*> seqItems;
  for (TListItemAccessible* item : now)
    if (auto it = oldPlace.find(item); it != oldPlace.end()) {
      seq.push_back(it->second);
      seqItems.push_back(item);
    }
  // Longest increasing subsequence, with its members.
  std::vector<int> tails, tailAt, before(seq.size(), -1);
  // tails[k] is the smallest old place that ends an increasing run of k + 1 rows, and tailAt[k] is
  // where that row stands in seq. Example: A B C D becomes A C D B, so seq is 0 2 3 1. The 1
  // replaces the 2 in tails, but the longest run stays 0 2 3: A, C and D stay, and B is told as
  // removed at 1 and added at 3.
  for (size_t i = 0; i < seq.size(); ++i) {
    const auto pos = static_cast<size_t>(
        std::lower_bound(tails.begin(), tails.end(), seq[i]) - tails.begin());
    if (pos == tails.size()) {
      tails.push_back(seq[i]);
      tailAt.push_back(static_cast<int>(i));
    } else {
      tails[pos] = seq[i];
      tailAt[pos] = static_cast<int>(i);
    }
    // Linked now, because later rows may replace tailAt[pos - 1]. Following these links back from
    // the last entry of tailAt yields the run's members.
    before[i] = pos > 0 ? tailAt[pos - 1] : -1;
  }
  std::set<TListItemAccessible*> stay;
  for (int i = tailAt.empty() ? -1 : tailAt.back(); i >= 0; i = before[static_cast<size_t>(i)])
    stay.insert(seqItems[static_cast<size_t>(i)]);

  // Removed from the bottom up, so that every index is the row's place at that moment.
  for (int i = static_cast<int>(FAnnounced.size()) - 1; i >= 0; --i) {
    TListItemAccessible* item = FAnnounced[static_cast<size_t>(i)];
    if (stay.count(item)) continue;
    TAccessibleEventInfo info{aeChildRemoved, this};
    info.Index = i;
    // The child may belong to a deleted item; FGone keeps it alive, and its GetName still answers
    // with the last announced name.
    info.Child = item;
    NotifyAccessibleEvent(info);
  }
  for (TListItemAccessible* item : now) {
    const std::string name = item->GetName();
    if (name == item->FAnnouncedName) continue;
    // Stored before the event goes out. It is also the name the object keeps once its item is
    // deleted.
    item->FAnnouncedName = name;
    NotifyAccessibleEvent(item, aeNameChanged);
  }
  // Added from the top down at their new places.
  for (int i = 0; i < shown; ++i) {
    TListItemAccessible* item = now[static_cast<size_t>(i)];
    if (stay.count(item)) continue;
    TAccessibleEventInfo info{aeChildAdded, this};
    // The new index is right at this moment: the rows that stay are in order and every row above
    // is already in place. From A B C to B X C, A is removed at 0, then X is added at 1.
    info.Index = i;
    info.Child = item;
    NotifyAccessibleEvent(info);
  }
  // Must precede clearing FGone and pruning, or FAnnounced would be left pointing to destroyed
  // objects.
  FAnnounced = std::move(now);
  FFirstAnnounced = first;
  // Deleted items and rows out of view go (defunct) now that the sink knows.
  FGone.clear();
  Prune();
  FAnnouncingRows = false;
}

// Forgets what was told without sending events, so the next RowsChanged tells every row in view as
// added. Once the list is not showing, Prune finds no rows in view and destroys all row objects.
void TListBoxAccessible::RowsHidden() {
  FAnnounced.clear();
  FGone.clear();
  Prune();
}

int TListBoxAccessible::GetChildCount() { return GetRowsShown(); }

TAccessible* TListBoxAccessible::GetChild(int Index) {
  // Child indices count from the first row in view: with row 10 on top, child 2 is row 12.
  // GetRowAccessible checks the upper end.
  return Index < 0 ? nullptr : GetRowAccessible(GetFirstRow() + Index);
}

bool TListBoxAccessible::IsChildSelected(int Index) {
  const int row = GetFirstRow() + Index;
  return Index >= 0 && Index < GetRowsShown() && FListBox->GetSelected(row);
}

bool TListBoxAccessible::SelectChild(int Index) {
  return Index >= 0 && Index < GetRowsShown() && SelectRow(GetFirstRow() + Index, true);
}

bool TListBoxAccessible::DeselectChild(int Index) {
  return Index >= 0 && Index < GetRowsShown() && SelectRow(GetFirstRow() + Index, false);
}

bool TListBoxAccessible::IsRowFocused(int Row) {
  return FListBox->GetItemIndex() == Row && HasState(asFocused);
}

bool TListBoxAccessible::ClickRow(int Row) { return SelectRow(Row, true); }

// Takes a row of the whole list, not a child index. In a single-selection list, deselecting a row
// that is not the current one changes nothing, yet the event is still sent and the result is true.
bool TListBoxAccessible::SelectRow(int Row, bool Value) {
  if (Row < 0 || Row >= FListBox->GetItems()->GetCount()) return false;
  if (FListBox->GetMultiSelect())
    FListBox->SetSelected(Row, Value);
  else if (Value)
    FListBox->SetItemIndex(Row);
  else if (FListBox->GetItemIndex() == Row)
    FListBox->SetItemIndex(-1);
  NotifyAccessibleEvent(this, aeSelectionChanged);
  return true;
}

// --- TListItemAccessible

std::string TListItemAccessible::GetName() {
  if (FRow < 0) return FAnnouncedName;
  TStrings* items = FList->GetListBox()->GetItems();
  // The row may lie past the end if the list has shrunk and the row objects were not renumbered
  // yet; the name is then empty.
  return FRow < items->GetCount() ? items->Get(FRow) : std::string();
}

TAccessibleStates TListItemAccessible::GetStates() {
  if (FRow < 0) return TAccessibleStates{asDefunct};
  TAccessibleStates states{asSelectable, asFocusable};
  const TAccessibleStates list = FList->GetStates();
  // A row is enabled, visible and showing exactly when its list is.
  for (TAccessibleState s : {asEnabled, asVisible, asShowing})
    if (list.Contains(s)) states.Include(s);
  if (FRow < FList->GetListBox()->GetItems()->GetCount() && FList->GetListBox()->GetSelected(FRow))
    states.Include(asSelected);
  if (FList->IsRowFocused(FRow)) states.Include(asFocused);
  return states;
}

TRect TListItemAccessible::GetScreenBounds() {
  if (FRow < 0) return TRect{0, 0, 0, 0};
  TCustomListBox* list = FList->GetListBox();
  // ItemRect is in the list's client coordinates. The result is the row's full rectangle, not cut
  // where a last row runs past the bottom edge.
  TRect r = list->ItemRect(FRow);
  const TPoint topLeft = list->ClientToScreen(TPoint{r.left, r.top});
  return Bounds(topLeft.x, topLeft.y, r.right - r.left, r.bottom - r.top);
}

// --- TControl's side

TAccessible* TControl::CreateAccessible() {
  if (dynamic_cast<TCustomForm*>(this)) return new TFormAccessible(this);
  if (auto* list = dynamic_cast<TCustomListBox*>(this)) return new TListBoxAccessible(list);
  return new TControlAccessible(this);
}

TAccessible* TControl::GetAccessible() {
  // Made on first request and then kept. For an edit, this is also when its text baseline is
  // taken.
  if (!FAccessible) FAccessible = CreateAccessible();
  return FAccessible;
}

// The control takes over Value and destroys the object it had, so old pointers end here. The check
// for the same object keeps it from deleting what it is about to store. After null, the next
// GetAccessible creates a default one.
void TControl::SetAccessible(TAccessible* Value) {
  if (Value == FAccessible) return;
  delete FAccessible;
  FAccessible = Value;
}

}  // namespace vcl
