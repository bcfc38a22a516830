// Feeds arbitrary bytes to the comma-text reader and writer: a string list's CommaText,
// and the text of a multi-selecting control, whose items come from the first part of the
// input (up to the first 0xFF byte) and whose text is the rest.
//
// Findings: a crash or sanitizer report; a list whose written comma text does not read
// back as the same list (a trailing empty entry is the one thing the reader drops); a
// control whose text is not the comma text of its selected items, or that does not settle
// when its own text is given back to it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Strings.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Unicode.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

using namespace vcl;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void StringListRoundTrip(std::string_view text) {
  TStringList list;
  list.SetCommaText(text);
  const std::string comma = list.GetCommaText();
  TStringList back;
  back.SetCommaText(comma);
  // "a," reads as the one entry "a": a list that ends in an empty entry loses it.
  std::vector<std::string> expected = list.ToVector();
  if (expected.size() > 1 && expected.back().empty()) expected.pop_back();
  Check(back.ToVector() == expected);
  // Written text is canonical: writing what was read back gives it again.
  if (expected.size() == static_cast<std::size_t>(list.GetCount()))
    Check(back.GetCommaText() == comma);
}

// The selected items' texts as comma text, the form the control shows them in.
std::string SelectedCommaText(zelvo::TZelvo* combo) {
  TStringList chosen;
  for (int r = 0; r < combo->GetItems()->GetCount(); ++r)
    if (combo->FListBox->GetSelected(r)) chosen.Add(combo->GetItems()->Get(r));
  return chosen.GetCount() == 0 ? std::string() : chosen.GetCommaText();
}

std::unordered_map<std::string, int> FoldedEntries(const std::string& text) {
  std::unordered_map<std::string, int> entries;
  for (const std::string& entry : SplitCommaText(Trim(text)))
    ++entries[win::FoldForMatching(entry)];
  return entries;
}

void ControlText(zelvo::TZelvo* combo, std::string_view items, std::string_view text) {
  combo->SetText("");
  combo->GetItems()->SetCommaText(items);
  combo->SetText(std::string(text));
  const std::string shown = combo->GetText();
  Check(shown == SelectedCommaText(combo));
  // Every selected item answers an entry of the text, or it is the one item found
  // because it begins with the whole text.
  const int selected = combo->FListBox->GetSelCount();
  Check(selected <= static_cast<int>(SplitCommaText(Trim(std::string(text))).size()) ||
        selected == 1);
  // Given back its own text, the control selects rows with the same texts (ignoring
  // case; duplicates may swap rows), and from then on the text stays as it is. An empty
  // last entry is written as a trailing comma, which reads as nothing.
  combo->SetText("");
  combo->SetText(shown);
  const std::string again = combo->GetText();
  const std::vector<std::string> entries = SplitCommaText(Trim(shown));
  if (entries.size() == static_cast<std::size_t>(selected)) {
    Check(combo->FListBox->GetSelCount() == selected);
    Check(FoldedEntries(again) == FoldedEntries(shown));
  }
  combo->SetText("");
  combo->SetText(again);
  Check(combo->GetText() == again);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One window system and one control for the whole run, made once; never torn down.
  static win::HeadlessSession& session = *new win::HeadlessSession();
  static zelvo::TZelvo* combo = [] {
    auto* form = new TForm(nullptr);
    form->SetBounds(100, 100, 300, 200);
    auto* c = new zelvo::TZelvo(form);
    c->SetParent(form);
    c->SetStyle(csDropDownList);
    c->SetMultiSelect(true);
    // Never shown: the text rules are the same, and nothing is painted on every input.
    session.RunUntilIdle();
    return c;
  }();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    StringListRoundTrip(text);
    const std::size_t split = text.find('\xFF');
    if (split != std::string_view::npos)
      ControlText(combo, text.substr(0, split), text.substr(split + 1));
  } catch (const Exception&) {
    __builtin_trap();
  }
  return 0;
}
