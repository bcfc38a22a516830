// The property writers that do more than store a value, and the two operations that
// keep the text and the list's selection in step.
//
// Matching: an exact match ignores letter case (the first such row wins); "A begins
// with B" compares the first characters exactly, letter case included, and never
// matches an empty B. Both treat canonically equivalent spellings as equal. In
// multiple selection the text is the selected items as comma text.
#include <algorithm>
#include <functional>
#include <unordered_map>

#include "platform/vcl/SysUtils.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "zelvo/Zelvo.h"
#include "zelvo/ZelvoInternal.h"

namespace zelvo {

using namespace vcl;
using detail::IsOwnerDraw;

using win::IsAscii;

namespace {

// Characters are compared in their composed form, so a precomposed "é" and "e" followed
// by a combining acute are the same character, while "e" alone is not a prefix of "é".
bool BeginsWith(const std::string& a, const std::string& b) {
  if (b.empty()) return false;
  if (IsAscii(a) && IsAscii(b))  // already composed
    return a.size() >= b.size() && a.compare(0, b.size(), b) == 0;
  const std::string whole = win::NormalizeNfc(a);
  const std::string prefix = win::NormalizeNfc(b);
  return whole.size() >= prefix.size() && whole.compare(0, prefix.size(), prefix) == 0;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text

std::string TCustomZelvo::GetText() { return TCustomEdit::GetText(); }

void TCustomZelvo::SetWindowText(const std::string& Value) { TCustomEdit::SetText(Value); }

void TCustomZelvo::SetText(const std::string& Value) {
  if (GetText() == Value) return;
  SetWindowText(Value);
  if (FStyle != csDropDown) {
    SyncListFromText();
    SyncTextFromList(GetDroppedDown());
  }
}

void TCustomZelvo::SyncListFromText() {
  TListBoxStrings* items = FListBox->GetItems();
  const std::string text = GetText();

  if (FListBox->GetMultiSelect()) {
    // Each entry selects at most one row, the last that matches it: the entries are
    // counted by their case-folded text and used up from the last row upwards.
    std::unordered_map<std::string, int> entries;
    for (const std::string& entry : SplitCommaText(Trim(text)))
      ++entries[win::FoldForMatching(entry)];
    // The list finds each entry's rows from the bottom up without a scan, all at once.
    const std::vector<std::pair<std::string, int>> queries(entries.begin(), entries.end());
    std::vector<int> chosen = items->LastMatchesOfEachKey(queries);
    // Rows are set from the bottom up, so the caret ends on the first chosen row.
    std::sort(chosen.begin(), chosen.end(), std::greater<int>());
    std::vector<int> unchosen;
    for (int r : FListBox->GetSelectedRows())
      if (!std::binary_search(chosen.begin(), chosen.end(), r, std::greater<int>()))
        unchosen.push_back(r);
    FListBox->SelectRows(unchosen, false);
    FListBox->SelectRows(chosen, true);
    if (!text.empty() && chosen.empty()) {
      const int first = FirstItemBeginningWith(text);
      if (first >= 0) FListBox->SetSelected(first, true);
    }
    SelectionChanged();
    return;
  }

  // The list's exact search, which ignores letter case by one rule with or without a
  // window.
  const std::string trimmed = Trim(text);
  int index = items->IndexOf(trimmed);
  if (index < 0) index = -1;
  // An item that the text starts with (the text "Apple juice" finds "Apple") ...
  // An empty text neither starts with an item nor is the start of one.
  if (index < 0) index = FirstItemTextBeginsWith(text);
  // ... and, where the user types freely, an item that starts with the text.
  if (index < 0 && FStyle == csDropDown) index = FirstItemBeginningWith(text);
  FListBox->SetItemIndex(index);
  SelectionChanged();
}

// The first row whose item the text begins with, or -1. Such an item's composed form
// is a beginning of the text's composed form, and an item folds like its composed form,
// so each beginning of the composed text is looked up exactly, ignoring case, and the
// rows found are checked with case. Every byte is tried as an end, so that an item
// ending in a malformed byte, a beginning of a character, is found too.
int TCustomZelvo::FirstItemTextBeginsWith(const std::string& Text) {
  TListBoxStrings* items = FListBox->GetItems();
  auto begins = [&](int r) { return BeginsWith(Text, items->Get(r)); };
  if (Text.empty()) return -1;
  // With a character whose folding depends on its spelling, the rows are walked.
  if (win::HasIotaSubscript(Text)) {
    const int n = items->GetCount();
    for (int r = 0; r < n; ++r)
      if (begins(r)) return r;
    return -1;
  }
  const std::string whole = win::NormalizeNfc(Text);
  int best = -1;
  for (std::size_t k = 1; k <= whole.size(); ++k) {
    // Rows past the best found so far cannot win; the search stops at the first.
    const int row = items->FindMatch(whole.substr(0, k), true, [&](int r) {
      return (best >= 0 && r >= best) || begins(r);
    });
    if (row >= 0 && (best < 0 || row < best)) best = row;
  }
  return best;
}

// The first row whose item begins with the text, or -1. Its composed form begins with
// the text's, so up to an ASCII character of that (which composes with nothing before
// it) its folded key begins with the folded text; so does the whole text when it ends
// in an ASCII character that folds to itself (an upper-case letter may compose with
// what follows once folded: "W" and a ring above stay apart, "w" and it do not). The
// rows with that beginning are asked for and checked with case. A text that leaves no
// such beginning has nothing to narrow the search by, and the rows are walked.
int TCustomZelvo::FirstItemBeginningWith(const std::string& Text) {
  TListBoxStrings* items = FListBox->GetItems();
  auto begun = [&](int r) { return BeginsWith(items->Get(r), Text); };
  if (Text.empty()) return -1;
  std::string start;
  if (!win::HasIotaSubscript(Text)) {
    const std::string whole = win::NormalizeNfc(Text);
    const auto last = static_cast<unsigned char>(whole.back());
    if (last < 0x80 && !(last >= 'A' && last <= 'Z'))
      start = whole;  // ends in a character that folds to itself: nothing changes it
    for (std::size_t k = whole.size() - 1; k > 0 && start.empty(); --k)
      if (static_cast<unsigned char>(whole[k]) < 0x80) start = whole.substr(0, k);
  }
  if (start.empty()) {
    const int n = items->GetCount();
    for (int r = 0; r < n; ++r)
      if (begun(r)) return r;
    return -1;
  }
  return items->FindMatch(start, false, begun);
}

// While the popup is open the bar's enabled states follow every change of selection,
// so that no command can be clicked in a state that no longer holds.
void TCustomZelvo::SelectionChanged() {
  if (GetDroppedDown()) UpdateButtons();
}

std::string TCustomZelvo::SelectionText() {
  TStrings* items = FListBox->GetItems();
  if (FListBox->GetMultiSelect()) {
    const std::vector<int> rows = FListBox->GetSelectedRows();
    if (rows.empty()) return std::string();
    TStringList chosen;
    for (int r : rows) chosen.Add(items->Get(r));
    return chosen.GetCommaText();
  }
  const int index = FListBox->GetItemIndex();
  return index < 0 ? std::string() : items->Get(index);
}

void TCustomZelvo::SyncTextFromList(bool KeepTypedText) {
  if (FStyle == csDropDownList || !KeepTypedText) SetText(SelectionText());
  PaintContent();
}

void TCustomZelvo::ClearSelection() {
  if (FListBox->GetMultiSelect()) {
    if (FListBox->GetSelCount() == 0) return;
    for (int r : FListBox->GetSelectedRows()) FListBox->SetSelected(r, false);
  } else {
    FListBox->SetItemIndex(-1);
  }
  SetText("");
  PaintContent();
}

int TCustomZelvo::GetSelCount() { return FListBox->GetSelCount(); }

bool TCustomZelvo::GetSelected(int Index) {
  const bool selected = FListBox->GetSelected(Index);  // raises for a row outside the items
  return FListBox->GetMultiSelect() ? selected : FListBox->GetItemIndex() == Index;
}

void TCustomZelvo::SetSelected(int Index, bool Value) {
  if (GetSelected(Index) == Value) return;
  if (FListBox->GetMultiSelect())
    FListBox->SetSelected(Index, Value);
  else
    FListBox->SetItemIndex(Value ? Index : -1);
  // The text is rewritten from the rows, but not matched back against the items as a
  // written text is: that would move the selection of an item that appears twice to the
  // last row of its text, and Selected[Index] would not read back what was just written.
  const std::string text = SelectionText();
  if (text != GetText()) SetWindowText(text);
  PaintContent();
  SelectionChanged();
}

void TCustomZelvo::SetItemIndex(int Value) {
  if (Value == FListBox->GetItemIndex()) return;
  if (FStyle == csDropDown && GetDroppedDown()) return;
  TStrings* items = FListBox->GetItems();
  SetText(Value >= 0 && Value < items->GetCount() ? items->Get(Value) : std::string());
  SyncListFromText();
  SyncTextFromList(GetDroppedDown());
}

// ---------------------------------------------------------------------------
// Style, heights and the list's settings

int TCustomZelvo::GetMinHeight() {
  if (IsOwnerDraw(FStyle)) return FListBox->GetItemHeight() + 4;
  win::HDC dc = win::GetDC(nullptr);
  win::TEXTMETRIC systemMetrics{};
  win::TEXTMETRIC fontMetrics{};
  win::GetTextMetrics(dc, &systemMetrics);
  win::HGDIOBJ previous = win::SelectObject(dc, GetFont()->GetHandle());
  win::GetTextMetrics(dc, &fontMetrics);
  win::SelectObject(dc, previous);
  win::ReleaseDC(nullptr, dc);
  const int t = fontMetrics.tmHeight;
  const int i = std::min<int>(systemMetrics.tmHeight, t);
  int result = 4 * win::GetSystemMetrics(win::SM_CYBORDER) + i / 4 + t;
  if (GetFont()->GetSize() < 10) ++result;
  return result;
}

void TCustomZelvo::SetStyle(TComboBoxStyle Value) {
  if (Value == FStyle || Value == csSimple) return;
  FListBox->OnMeasureItem = nullptr;
  FStyle = Value;
  switch (Value) {
    case csDropDown:
      FListBox->SetStyle(lbStandard);
      break;
    case csDropDownList:
      FListBox->SetStyle(lbStandard);
      SyncListFromText();
      SyncTextFromList(false);
      break;
    case csOwnerDrawFixed:
      FListBox->SetStyle(lbOwnerDrawFixed);
      break;
    case csOwnerDrawVariable:
      FListBox->SetStyle(lbOwnerDrawVariable);
      FListBox->OnMeasureItem = [this](TWinControl* Control, int Index, int& Height) {
        ListMeasureItem(Control, Index, Height);
      };
      break;
    default:
      break;
  }
  const int h = GetMinHeight();
  if (GetComponentState().Contains(csDesigning) || h > GetHeight()) SetHeight(h);
  // The non-client layout depends on the style. A control without a parent has no
  // window yet; its frame is computed when the window is made.
  if (HandleAllocated() || GetParent() || GetParentWindow())
    win::SetWindowPos(
        GetHandle(), nullptr, 0, 0, 0, 0,
        win::SWP_NOSIZE | win::SWP_NOMOVE | win::SWP_NOZORDER | win::SWP_FRAMECHANGED);
}

void TCustomZelvo::SetItemHeight(int Value) {
  if (Value == GetItemHeight()) return;
  if (!IsOwnerDraw(FStyle)) return;
  FListBox->SetItemHeight(Value);
  const int h = GetMinHeight();
  if (GetComponentState().Contains(csDesigning) || h > GetHeight()) SetHeight(h);
}

void TCustomZelvo::SetItems(TStrings* Value) { FListBox->GetItems()->Assign(Value); }

void TCustomZelvo::SetMultiSelect(bool Value) {
  if (Value == FListBox->GetMultiSelect()) return;
  FListBox->SetMultiSelect(Value);
  FItemDrag = !Value;
  FHotTrack = FPinDown ? false : !Value;
  if (FStyle != csDropDown) {
    SyncListFromText();
    SyncTextFromList(!GetDroppedDown());
  }
}

// ---------------------------------------------------------------------------
// Buttons and hints

void TCustomZelvo::SetButtons(TZLVButtons Value) {
  if (Value == FButtons) return;
  FButtons = Value;
  for (int b = 0; b < kZLVButtonCount; ++b)
    FItemButtons[b]->SetTag(Value.Contains(static_cast<TZLVButton>(b)) ? 1 : 0);
}

std::string TCustomZelvo::GetButtonHint() const {
  TStringList hints;
  for (TSpeedButton* button : FItemButtons) hints.Add(button->GetHint());
  return hints.GetCommaText();
}

void TCustomZelvo::SetButtonHint(const std::string& Value) {
  TStringList hints;
  hints.SetCommaText(Value);
  for (TSpeedButton* button : FItemButtons) button->SetHint("");
  // One hint per button; entries past the sixth have no button and are dropped.
  const int n = std::min(hints.GetCount(), kZLVButtonCount);
  for (int i = 0; i < n; ++i) FItemButtons[i]->SetHint(hints.Get(i));
}

bool TCustomZelvo::GetShowHint() const { return TCustomEdit::GetShowHint(); }

void TCustomZelvo::SetShowHint(bool Value) {
  if (Value == TCustomEdit::GetShowHint()) return;
  TCustomEdit::SetShowHint(Value);
  for (TSpeedButton* button : FItemButtons) button->SetShowHint(Value);
}

void TCustomZelvo::SetBiDiMode(TBiDiMode Value) {
  TCustomEdit::SetBiDiMode(Value);
  if (FListBox) FListBox->SetBiDiMode(GetBiDiMode());
}

void TCustomZelvo::SetImeMode(TImeMode Value) {
  TCustomEdit::SetImeMode(Value);
  if (FListBox) FListBox->SetImeMode(Value);
  if (FButtonPanel) FButtonPanel->SetImeMode(Value);
}

}  // namespace zelvo
