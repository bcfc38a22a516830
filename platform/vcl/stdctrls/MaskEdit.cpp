// TCustomMaskEdit: the edit-mask model and masked typing on top of the EDIT window.
// Without a mask every message takes TCustomEdit's path untouched.
#include "platform/vcl/Mask.h"

#include "platform/vcl/SysUtils.h"
#include "platform/vcl/stdctrls/EditPublishing.h"
#include "platform/win/EditModel.h"
#include "platform/win/Unicode.h"

namespace vcl {

using namespace win;

namespace {

// Decodes to one element per code point, so that a position in the text is also a slot number in
// the mask. In UTF-8 bytes an accented letter would take two positions and shift what follows it.
std::u32string ToU32(std::string_view s) {
  std::u32string out;
  for (std::size_t i = 0; i < s.size(); i = utf8::Next(s, i))
    out.push_back(win::DecodeUtf8At(s, i));
  return out;
}

// Reverse of ToU32, for the way back to the edit, whose text is UTF-8.
std::string ToUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) out += win::EncodeUtf8(c);
  return out;
}

// Counts the characters that start before the byte offset. With "é1", where é takes two bytes,
// offset 2 gives index 1. An offset inside a character counts that character too, and one past the
// end gives the length.
int ByteToIndex(std::string_view s, std::size_t byte) {
  int n = 0;
  for (std::size_t i = 0; i < s.size() && i < byte; i = utf8::Next(s, i)) ++n;
  return n;
}

// Sums the encoded sizes of the characters before index: for "é1", index 1 gives byte 2. An index
// past the end gives the full byte length, a negative one gives 0.
std::size_t IndexToByte(const std::u32string& s, int index) {
  std::size_t bytes = 0;
  for (int i = 0; i < index && i < static_cast<int>(s.size()); ++i)
    bytes += win::EncodeUtf8(s[static_cast<std::size_t>(i)]).size();
  return bytes;
}

// ASCII is converted by arithmetic; the rest goes through the UTF-8 case functions. Just the first
// code point of their result is kept, because a slot holds exactly one, and an empty result leaves
// the character as it was.
char32_t CaseOf(char32_t c, bool upper) {
  if (c < 0x80) {
    if (upper && c >= 'a' && c <= 'z') return c - 'a' + 'A';
    if (!upper && c >= 'A' && c <= 'Z') return c - 'A' + 'a';
    return c;
  }
  const std::string s =
      upper ? AnsiUpperCase(win::EncodeUtf8(c)) : AnsiLowerCase(win::EncodeUtf8(c));
  return s.empty() ? c : win::DecodeUtf8At(s, 0);
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
// Letters are what has a case (ASCII, accented Latin, Greek, Cyrillic ...).
bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  return CaseOf(c, true) != CaseOf(c, false);
}

}  // namespace

// ---------------------------------------------------------------------------
// The mask model

TEditMaskModel::TEditMaskModel(const std::string& Mask) {
  const std::u32string m = ToU32(Mask);
  // Fields split at unescaped ';': the last two are the flags when present.
  std::vector<std::size_t> seps;
  for (std::size_t i = 0; i < m.size(); ++i) {
    // Skips the escaped character, so that "\;" is not counted as a separator.
    if (m[i] == U'\\') {
      ++i;
      continue;
    }
    if (m[i] == U';') seps.push_back(i);
  }
  std::size_t maskEnd = m.size();
  // For "00/00;1;_" the separators are at 5 and 7: the mask is "00/00", the save field "1" and the
  // blank '_'. With more than two separators the earlier ones stay inside the mask and become
  // literals.
  if (seps.size() >= 2) {
    maskEnd = seps[seps.size() - 2];
    const std::u32string save = m.substr(maskEnd + 1, seps.back() - maskEnd - 1);
    // A save field that starts with '0' turns saving off; an empty one leaves it on.
    FSaveLiterals = save.empty() || save[0] != U'0';
    if (seps.back() + 1 < m.size()) FBlank = m[seps.back() + 1];
  } else if (seps.size() == 1) {
    // A single separator introduces the save field, never the blank character, so FBlank keeps its
    // initial value.
    maskEnd = seps[0];
    const std::u32string save = m.substr(maskEnd + 1);
    FSaveLiterals = save.empty() || save[0] != U'0';
  }
  TCaseRule rule = crNone;
  for (std::size_t i = 0; i < maskEnd; ++i) {
    const char32_t c = m[i];
    TSlot slot;
    // Each slot takes the case rule in force when it is reached. The directives below use
    // continue, which skips the push_back, so they change later slots without taking a position
    // themselves.
    slot.Case = rule;
    switch (c) {
      case U'>':
        rule = crUpper;
        continue;
      case U'<':
        // "<>" ends case conversion and must be tested before a lone '<'. In ">L<>L" the first
        // letter is forced to upper case and the second is left as typed.
        if (i + 1 < maskEnd && m[i + 1] == U'>') {
          rule = crNone;
          ++i;
        } else {
          rule = crLower;
        }
        continue;
      case U'!':  // blank trimming: no effect on what is typed
        continue;
      case U'\\':
        // A backslash that ends the mask has nothing to escape and adds no slot.
        if (i + 1 >= maskEnd) continue;
        slot.Literal = true;
        slot.Ch = m[++i];
        break;
      // These codes must be filled before FirstMissing is satisfied; the group after them accepts
      // input but may stay blank.
      case U'0':
      case U'L':
      case U'A':
      case U'C':
        slot.Ch = c;
        slot.Required = true;
        break;
      case U'9':
      case U'#':
      case U'l':
      case U'a':
      case U'c':
        slot.Ch = c;
        break;
      default:
        slot.Literal = true;
        slot.Ch = c;
        break;
    }
    FSlots.push_back(slot);
  }
}

// Ch is both input and output: it is rewritten to the slot's case on success and left alone on
// refusal. Literal slots and indexes outside the mask refuse everything.
bool TEditMaskModel::Accepts(int Index, char32_t& Ch) const {
  if (Index < 0 || Index >= static_cast<int>(FSlots.size())) return false;
  const TSlot& s = FSlots[static_cast<std::size_t>(Index)];
  if (s.Literal) return false;
  bool ok = false;
  switch (s.Ch) {
    case U'0':
    case U'9':
      ok = IsDigit(Ch);
      break;
    case U'#':
      ok = IsDigit(Ch) || Ch == U'+' || Ch == U'-';
      break;
    case U'L':
    case U'l':
      ok = IsLetter(Ch);
      break;
    case U'A':
    case U'a':
      ok = IsLetter(Ch) || IsDigit(Ch);
      break;
    default:  // C, c
      ok = Ch >= 0x20 && Ch != 0x7F;
      break;
  }
  if (!ok) return false;
  // Case is applied after the test, so a case directive never changes which characters fit.
  if (s.Case == crUpper) Ch = CaseOf(Ch, true);
  if (s.Case == crLower) Ch = CaseOf(Ch, false);
  return true;
}

// Yields exactly one character per slot, the length that MaskedText expects.
std::u32string TEditMaskModel::BlankText() const {
  std::u32string out;
  for (const TSlot& s : FSlots) out.push_back(s.Literal ? s.Ch : FBlank);
  return out;
}

// Lays a value out over the slots. With the mask "00/00", both "1234" and "12/34" become "12/34":
// the slash is consumed if the value has it and supplied if not. The result always has one
// character per slot, and surplus input is dropped.
std::u32string TEditMaskModel::Apply(const std::u32string& Value) const {
  std::u32string out;
  std::size_t j = 0;
  for (std::size_t i = 0; i < FSlots.size(); ++i) {
    const TSlot& s = FSlots[i];
    if (s.Literal) {
      // A value that carries the literals consumes them.
      if (j < Value.size() && Value[j] == s.Ch) ++j;
      out.push_back(s.Ch);
      continue;
    }
    char32_t c = FBlank;
    if (j < Value.size()) {
      char32_t v = Value[j++];
      // A refused character is still consumed and leaves a blank, so the ones after it keep their
      // places: "1x34" gives "1_/34" with '_' as the blank. Spaces count as blanks, which lets
      // text from Strip be applied again.
      if (v != U' ' && v != FBlank && Accepts(static_cast<int>(i), v)) c = v;
    }
    out.push_back(c);
  }
  return out;
}

// Turns the displayed text into the value. "12/__" becomes "12/" plus two spaces when literals are
// saved, and "12" plus two spaces when not. Blanks become spaces rather than vanishing, so that
// positions survive a later Apply.
std::u32string TEditMaskModel::Strip(const std::u32string& EditText) const {
  std::u32string out;
  for (std::size_t i = 0; i < FSlots.size() && i < EditText.size(); ++i) {
    if (FSlots[i].Literal) {
      if (FSaveLiterals) out.push_back(FSlots[i].Ch);
      continue;
    }
    out.push_back(EditText[i] == FBlank ? U' ' : EditText[i]);
  }
  return out;
}

// Returns the first required slot that is blank, a space or beyond the end of the text, or -1 when
// none is missing.
int TEditMaskModel::FirstMissing(const std::u32string& EditText) const {
  for (std::size_t i = 0; i < FSlots.size(); ++i)
    if (FSlots[i].Required &&
        (i >= EditText.size() || EditText[i] == FBlank || EditText[i] == U' '))
      return static_cast<int>(i);
  return -1;
}

// ---------------------------------------------------------------------------
// The control

TCustomMaskEdit::TCustomMaskEdit(TComponent* AOwner) : TCustomEdit(AOwner) {}

void TCustomMaskEdit::Dispatch(TMessage& Message) {
  // A read-only or unmasked edit leaves the clipboard messages to the base class.
  if (IsMasked() && !FReadOnly) {
    switch (Message.Msg) {
      case WM_PASTE:
        WMPaste(Message);
        return;
      case WM_CUT:
        WMCut(Message);
        return;
      case WM_CLEAR:
        WMClear(Message);
        return;
      default:
        break;
    }
  }
  TCustomEdit::Dispatch(Message);
}

void TCustomMaskEdit::SetEditMask(const std::string& Value) {
  if (FEditMask == Value) return;
  // Read before the mask is replaced, because GetText strips the text by the mask in force.
  const std::string value = GetText();
  FEditMask = Value;
  FMask = TEditMaskModel(Value);
  // The value carries over: formatted into the new mask, or as plain text without one.
  if (IsMasked() || !value.empty()) SetText(value);
}

// The text as displayed, with literals and blanks; GetText returns the stripped value.
std::string TCustomMaskEdit::GetEditText() { return TCustomEdit::GetText(); }

void TCustomMaskEdit::SetEditText(const std::string& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(Value);
    return;
  }
  TCustomEdit::SetText(ToUtf8(FMask.Apply(ToU32(Value))));
}

std::string TCustomMaskEdit::GetText() {
  if (!IsMasked()) return TCustomEdit::GetText();
  std::u32string edit = ToU32(TCustomEdit::GetText());
  // An empty window text reads as the blank template, so the value has the same shape before and
  // after the template is shown.
  if (edit.empty()) edit = FMask.BlankText();
  return ToUtf8(FMask.Strip(edit));
}

void TCustomMaskEdit::SetText(const std::string& Value) {
  if (!IsMasked()) {
    TCustomEdit::SetText(Value);
    return;
  }
  TCustomEdit::SetText(ToUtf8(FMask.Apply(ToU32(Value))));
}

void TCustomMaskEdit::ValidateEdit() {
  if (!IsMasked()) return;
  // Checks the displayed text, where positions match slots; the stripped value may lack the
  // literals.
  if (FMask.FirstMissing(ToU32(GetEditText())) >= 0)
    throw EDBEditError("Invalid input value.  Use escape key to abandon changes");
}

void TCustomMaskEdit::CreateWnd() {
  // The base class goes first, and the template is filled in only if the text is still empty
  // afterwards, so an existing value is kept.
  TCustomEdit::CreateWnd();
  // A masked edit always shows its literals and blanks.
  if (IsMasked() && TCustomEdit::GetText().empty()) TCustomEdit::SetText(ToUtf8(FMask.BlankText()));
}

// The editing methods use one index for both text and slots, so the result must be as long as the
// mask.
std::u32string TCustomMaskEdit::MaskedText() {
  std::u32string t = ToU32(TCustomEdit::GetText());
  // Whatever got into the window by other ways is brought back into shape.
  if (t.size() != FMask.Slots().size()) t = FMask.Apply(t);
  return t;
}

void TCustomMaskEdit::SetMaskedText(const std::u32string& Text, int Caret) {
  const std::string utf8 = ToUtf8(Text);
  // Writing the same text again is skipped, so a key that changes nothing does not mark the edit
  // as modified.
  if (utf8 != TCustomEdit::GetText()) {
    TCustomEdit::SetText(utf8);
    SetModified(true);
  }
  // The caret is set after the text because it counts in the new text. The window takes byte
  // offsets, and equal start and end leave no selection.
  const auto pos = static_cast<WPARAM>(IndexToByte(Text, Caret));
  SendMessage(GetHandle(), EM_SETSEL, pos, static_cast<LPARAM>(pos));
}

void TCustomMaskEdit::GetSelection(const std::u32string& Text, int& Start, int& End) {
  DWORD s = 0, e = 0;
  SendMessage(GetHandle(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  const std::string utf8 = ToUtf8(Text);
  Start = ByteToIndex(utf8, s);
  End = ByteToIndex(utf8, e);
}

// Pos is a caret position between characters. Forward includes the slot at Pos, backward starts
// with the one before it: in "00/00" at Pos 2, forward gives 3 and backward 1. Returns -1 when
// there is none.
int TCustomMaskEdit::NextSlot(int Pos, bool Forward) const {
  const auto& slots = FMask.Slots();
  if (Forward) {
    for (int i = std::max(Pos, 0); i < static_cast<int>(slots.size()); ++i)
      if (!slots[static_cast<std::size_t>(i)].Literal) return i;
  } else {
    for (int i = std::min(Pos, static_cast<int>(slots.size())) - 1; i >= 0; --i)
      if (!slots[static_cast<std::size_t>(i)].Literal) return i;
  }
  return -1;
}

// Overwrites with blanks instead of erasing, so nothing to the right moves and literals stay. Text
// must not be longer than the slot list.
void TCustomMaskEdit::ClearRange(std::u32string& Text, int Start, int End) const {
  const auto& slots = FMask.Slots();
  for (int i = Start; i < End && i < static_cast<int>(Text.size()); ++i)
    if (!slots[static_cast<std::size_t>(i)].Literal)
      Text[static_cast<std::size_t>(i)] = FMask.BlankChar();
}

void TCustomMaskEdit::InsertText(const std::u32string& Input) {
  std::u32string text = MaskedText();
  int start, end;
  GetSelection(text, start, end);
  if (start != end) ClearRange(text, start, end);
  int caret = start;
  for (char32_t c : Input) {
    const int slot = NextSlot(caret, true);
    if (slot < 0) break;
    // Typing a literal steps over it; anything else must fit the slot.
    const bool literal = caret < static_cast<int>(text.size()) &&
                         FMask.Slots()[static_cast<std::size_t>(caret)].Literal &&
                         FMask.Slots()[static_cast<std::size_t>(caret)].Ch == c;
    if (literal) {
      ++caret;
      continue;
    }
    char32_t v = c;
    // Accepts may rewrite v, hence the copy. The first character that does not fit ends the input;
    // those already placed stay and are written below.
    if (!FMask.Accepts(slot, v)) {
      MessageBeep(0);
      break;
    }
    text[static_cast<std::size_t>(slot)] = v;
    caret = slot + 1;
    // The caret waits at the next place to type.
    const int next = NextSlot(caret, true);
    if (next >= 0) caret = next;
  }
  SetMaskedText(text, caret);
}

void TCustomMaskEdit::CutSelection(bool Copy) {
  std::u32string text = MaskedText();
  int start, end;
  GetSelection(text, start, end);
  // Returning here leaves the clipboard as it was when nothing is selected.
  if (start == end) return;
  if (Copy)
    SetClipboardText(ToUtf8(
        text.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start))));
  ClearRange(text, start, end);
  SetMaskedText(text, start);
}

void TCustomMaskEdit::KeyPress(TChar& Key) {
  TCustomEdit::KeyPress(Key);
  // A key set to 0 by the base call counts as handled.
  if (!IsMasked() || Key == 0 || FReadOnly) return;
  if (Key == 8 || Key == 127) {  // Backspace, Ctrl+Backspace
    std::u32string text = MaskedText();
    int start, end;
    GetSelection(text, start, end);
    if (start != end) {
      ClearRange(text, start, end);
      SetMaskedText(text, start);
    } else {
      // Steps over literals to the nearest slot on the left. In "12/34" with the caret at 3, the 2
      // is blanked and the caret moves to 1.
      const int slot = NextSlot(start, false);
      if (slot >= 0) {
        ClearRange(text, slot, slot + 1);
        SetMaskedText(text, slot);
      } else {
        MessageBeep(0);
      }
    }
    // Zero marks the key as handled, so the plain edit does not also delete a character and shift
    // the text against the mask.
    Key = 0;
    return;
  }
  // Control characters (Enter, Escape, Tab, Ctrl+letters) keep their usual meaning.
  if (Key < 0x20 || Key == 0x7F) return;
  InsertText(std::u32string(1, Key));
  Key = 0;
}

void TCustomMaskEdit::KeyDown(WORD& Key, TShiftState Shift) {
  TCustomEdit::KeyDown(Key, Shift);
  if (!IsMasked() || Key == 0 || FReadOnly) return;
  const bool ctrl = Shift.Contains(ssCtrl);
  const bool shift = Shift.Contains(ssShift);
  if ((ctrl && Key == 'V') || (shift && Key == VK_INSERT)) {
    InsertText(ToU32(GetClipboardText()));
    Key = 0;
  } else if ((ctrl && Key == 'X') || (shift && Key == VK_DELETE)) {
    CutSelection(true);
    Key = 0;
  } else if (Key == VK_DELETE) {
    std::u32string text = MaskedText();
    int start, end;
    GetSelection(text, start, end);
    if (start == end) {
      // Without a selection, Delete blanks the first slot at or after the caret, which stays put:
      // "12/34" at 2 becomes "12/_4". With no slot left the range stays empty.
      const int slot = NextSlot(start, true);
      if (slot >= 0) end = slot + 1;
    }
    ClearRange(text, start, end);
    SetMaskedText(text, start);
    Key = 0;
  }
}

// The messages share InsertText and CutSelection with the keyboard, so both routes obey the slots.
void TCustomMaskEdit::WMPaste(TMessage&) { InsertText(ToU32(GetClipboardText())); }
void TCustomMaskEdit::WMCut(TMessage&) { CutSelection(true); }
void TCustomMaskEdit::WMClear(TMessage&) { CutSelection(false); }

// ---------------------------------------------------------------------------
// Publishing

VCL_CLASS_INFO(TCustomMaskEdit, TCustomEdit)

const TClassInfo* TMaskEdit::StaticClassInfo() {
  // Built on the first call and kept for the life of the program, so the returned pointer stays
  // valid.
  static const TClassInfo info = [] {
    TClassBuilder<TMaskEdit, TCustomMaskEdit> b("TMaskEdit");
    b.String("EditMask", &TMaskEdit::GetEditMask, &TMaskEdit::SetEditMask);
    return PublishOrdered(detail::AddEditProperties(b).Build(),
                          detail::EditPublishedOrder({"EditMask"}));
  }();
  return &info;
}

}  // namespace vcl
