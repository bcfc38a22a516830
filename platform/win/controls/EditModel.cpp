/*
 * Keeps an edit field's UTF-8 text with a caret and an anchor, all positions being byte offsets,
 * and moves, selects and edits by character, word and line. Offsets coming in are snapped back to
 * the start of a character, so that a selection does not begin or end inside one. Movement goes
 * through a kept list of grapheme boundaries, which is built on first use and dropped when the
 * text changes. The delete methods stretch the selection over what must go and then let
 * ReplaceSelection remove it, so length, caret and boundary list are settled in one place.
 */
#include "platform/win/EditModel.h"

#include <utf8proc.h>

#include <algorithm>

#include "platform/win/Graphemes.h"
#include "platform/win/Unicode.h"

namespace win {

namespace utf8 {

// Gives 0 only at or past the end. A byte that begins no valid sequence counts as one, so a loop
// stepping by this length gets through malformed text too.
std::size_t CharLength(std::string_view s, std::size_t i, bool pairs) {
  if (i >= s.size()) return 0;
  if (pairs && s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') return 2;
  const std::size_t n = Utf8SequenceLength(s, i);
  return n ? n : 1;
}

std::size_t Next(std::string_view s, std::size_t i, bool pairs) {
  if (i >= s.size()) return s.size();
  return i + CharLength(s, i, pairs);
}

std::size_t Previous(std::string_view s, std::size_t i, bool pairs) {
  i = std::min(i, s.size());
  if (i == 0) return 0;
  if (pairs && i >= 2 && s[i - 2] == '\r' && s[i - 1] == '\n') return i - 2;
  // Looks for a sequence of exactly k bytes ending at i. With a two-byte character at offsets 1
  // and 2 and i = 3, k = 2 matches and gives 1. ASCII and malformed bytes match nothing and step
  // back by one.
  for (std::size_t k = 2; k <= 4 && k <= i; ++k)
    if (Utf8SequenceLength(s, i - k) == k) return i - k;
  return i - 1;
}

std::size_t Snap(std::string_view s, std::size_t i, bool pairs) {
  if (i >= s.size()) return s.size();
  if (pairs && i > 0 && s[i - 1] == '\r' && s[i] == '\n') return i - 1;
  // A sequence starting k bytes back and longer than k reaches over i, so i lies inside it. For a
  // three-byte character at 0 and i = 2, k = 2 finds length 3 and gives 0.
  for (std::size_t k = 1; k <= 3 && k <= i; ++k)
    if (Utf8SequenceLength(s, i - k) > k) return i - k;
  return i;
}

}  // namespace utf8

namespace {

enum CharClass { kBlank, kBreak, kWord, kPunct };

CharClass ClassOf(char32_t c) {
  if (c == ' ' || c == '\t' || c == 0xA0) return kBlank;
  if (c == '\r' || c == '\n') return kBreak;
  if (c < 0x80) {
    if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_')
      return kWord;
    return c < 0x20 ? kBlank : kPunct;
  }
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_ZS:
      return kBlank;
    case UTF8PROC_CATEGORY_PC:
    case UTF8PROC_CATEGORY_PD:
    case UTF8PROC_CATEGORY_PS:
    case UTF8PROC_CATEGORY_PE:
    case UTF8PROC_CATEGORY_PI:
    case UTF8PROC_CATEGORY_PF:
    case UTF8PROC_CATEGORY_PO:
    case UTF8PROC_CATEGORY_SM:
    case UTF8PROC_CATEGORY_SC:
    case UTF8PROC_CATEGORY_SK:
    case UTF8PROC_CATEGORY_SO:
      return kPunct;
    default:
      return kWord;  // letters, marks, digits and anything unassigned
  }
}

}  // namespace

void EditModel::SetText(std::string_view text) {
  text_.assign(text);
  stops_.clear();
  caret_ = anchor_ = 0;
}

void EditModel::Select(std::size_t anchor, std::size_t caret) {
  anchor_ = utf8::Snap(text_, anchor, multiline_);
  caret_ = utf8::Snap(text_, caret, multiline_);
}

void EditModel::SetSel(long long start, long long end) {
  const long long length = static_cast<long long>(text_.size());
  if (start < 0) {  // -1: no selection; the caret stays where it is
    anchor_ = caret_;
    return;
  }
  // A negative end means the end of the text, so (0, -1) selects everything. Start becomes the
  // anchor and end the caret; a start greater than end leaves the caret in front.
  if (end < 0) end = length;
  Select(static_cast<std::size_t>(std::min(start, length)),
         static_cast<std::size_t>(std::min(end, length)));
}

void EditModel::MoveTo(std::size_t pos, bool extend) {
  caret_ = utf8::Snap(text_, pos, multiline_);
  if (!extend) anchor_ = caret_;
}

// An empty list means "not built yet". CharLeft and CharRight need both 0 and the text's size
// among the boundaries, or their searches would step outside the list. The reference holds good
// until the next change of text.
const std::vector<std::size_t>& EditModel::Stops() const {
  if (stops_.empty()) stops_ = grapheme::Boundaries(text_);
  return stops_;
}

// Found among the kept boundaries, so that walking a whole text (words, a click
// measured along a line) reads it once.
std::size_t EditModel::CharLeft(std::size_t pos) const {
  pos = utf8::Snap(text_, pos, multiline_);
  if (pos == 0) return 0;
  const std::vector<std::size_t>& stops = Stops();
  // The first boundary at or after pos has the wanted one just before it, whether pos is on a
  // boundary or inside a grapheme. With stops 0, 3, 4, position 3 gives 0 and position 4 gives 3.
  return *(std::lower_bound(stops.begin(), stops.end(), pos) - 1);
}

std::size_t EditModel::CharRight(std::size_t pos) const {
  pos = utf8::Snap(text_, pos, multiline_);
  if (pos >= text_.size()) return text_.size();
  const std::vector<std::size_t>& stops = Stops();
  return *std::upper_bound(stops.begin(), stops.end(), pos);
}

// Skips blanks, then one run of a single class. In "ab, cd", 6 goes to 4, and 4 goes to 2, over
// the blank and the comma. A line break is a stop of its own.
std::size_t EditModel::WordLeft(std::size_t pos) const {
  pos = std::min(pos, text_.size());
  auto classBefore = [&](std::size_t p) { return ClassOf(DecodeUtf8At(text_, CharLeft(p))); };
  while (pos > 0 && classBefore(pos) == kBlank) pos = CharLeft(pos);
  if (pos == 0) return 0;
  const CharClass c = classBefore(pos);
  if (c == kBreak) return CharLeft(pos);
  while (pos > 0 && classBefore(pos) == c) pos = CharLeft(pos);
  return pos;
}

// Skips the run under pos, then the blanks after it, landing where the next run starts: in "ab,
// cd", 0 goes to 2 and 2 goes to 4. A line break is crossed alone.
std::size_t EditModel::WordRight(std::size_t pos) const {
  pos = std::min(pos, text_.size());
  if (pos == text_.size()) return pos;
  const CharClass c = ClassOf(DecodeUtf8At(text_, pos));
  if (c == kBreak) return CharRight(pos);
  if (c != kBlank)
    while (pos < text_.size() && ClassOf(DecodeUtf8At(text_, pos)) == c) pos = CharRight(pos);
  while (pos < text_.size() && ClassOf(DecodeUtf8At(text_, pos)) == kBlank) pos = CharRight(pos);
  return pos;
}

std::pair<std::size_t, std::size_t> EditModel::WordAt(std::size_t pos) const {
  pos = utf8::Snap(text_, pos, multiline_);
  if (text_.empty()) return {0, 0};
  std::size_t at = pos;
  if (at < text_.size() && !std::binary_search(Stops().begin(), Stops().end(), at))
    at = CharLeft(at);
  if (at == text_.size() || ClassOf(DecodeUtf8At(text_, at)) == kBreak) {
    if (at == 0) return {0, 0};
    at = CharLeft(at);  // the end of a word belongs to it
  }
  const CharClass c = ClassOf(DecodeUtf8At(text_, at));
  if (c == kBreak) return {at, at};
  std::size_t start = at, end = at;
  while (start > 0 && ClassOf(DecodeUtf8At(text_, CharLeft(start))) == c) start = CharLeft(start);
  while (end < text_.size() && ClassOf(DecodeUtf8At(text_, end)) == c) end = CharRight(end);
  return {start, end};
}

std::size_t EditModel::LineStart(std::size_t pos) const {
  if (!multiline_) return 0;
  pos = std::min(pos, text_.size());
  // The search starts one before pos, so a '\n' at pos still belongs to the line it ends: in
  // "ab\ncd", 2 gives 0 and 3 gives 3. Position 0 is handled apart because pos - 1 would wrap
  // around.
  const std::size_t nl = pos == 0 ? std::string::npos : text_.rfind('\n', pos - 1);
  return nl == std::string::npos ? 0 : nl + 1;
}

std::size_t EditModel::LineEnd(std::size_t pos) const {
  if (!multiline_) return text_.size();
  pos = std::min(pos, text_.size());
  std::size_t nl = text_.find('\n', pos);
  if (nl == std::string::npos) return text_.size();
  if (nl > 0 && text_[nl - 1] == '\r') --nl;
  return std::max(nl, LineStart(pos));
}

int EditModel::LineCount() const {
  if (!multiline_) return 1;
  return 1 + static_cast<int>(std::count(text_.begin(), text_.end(), '\n'));
}

int EditModel::LineOf(std::size_t pos) const {
  if (!multiline_) return 0;
  pos = std::min(pos, text_.size());
  return static_cast<int>(std::count(text_.begin(), text_.begin() + static_cast<long>(pos), '\n'));
}

// Lines count from 0; a line past the last gives the end of the text.
std::size_t EditModel::LineIndex(int line) const {
  if (line <= 0) return 0;
  if (!multiline_) return text_.size();
  std::size_t pos = 0;
  for (int i = 0; i < line; ++i) {
    const std::size_t nl = text_.find('\n', pos);
    if (nl == std::string::npos) return text_.size();
    pos = nl + 1;
  }
  return pos;
}

bool EditModel::ReplaceSelection(std::string_view text, bool limited, bool* truncated) {
  if (truncated) *truncated = false;
  const std::size_t start = SelStart();
  const std::size_t removed = SelEnd() - start;
  std::string_view insert = text;
  if (!multiline_) {
    // A single line keeps only what comes before the first line break.
    const std::size_t br = insert.find_first_of("\r\n");
    if (br != std::string_view::npos) insert = insert.substr(0, br);
  }
  if (limited) {
    const std::size_t kept = text_.size() - removed;
    // The limit counts bytes, and the selection's own bytes are free to reuse: limit 10, text 8,
    // selection 3 leaves room for 5. Text already over the limit gives 0, as the unsigned
    // subtraction would wrap.
    const std::size_t room = kept >= limit_ ? 0 : limit_ - kept;
    if (insert.size() > room) {
      // Cutting at the bare room could split a character, so the cut moves back to its start.
      insert = insert.substr(0, utf8::Snap(insert, room, multiline_));
      if (truncated) *truncated = true;
    }
  }
  // Nothing removed and nothing inserted is no change, yet `truncated` may be true here, when the
  // limit left no room.
  if (removed == 0 && insert.empty()) return false;
  text_.replace(start, removed, insert);
  stops_.clear();
  caret_ = anchor_ = start + insert.size();
  return true;
}

bool EditModel::DeleteBackward() {
  if (HasSelection()) return ReplaceSelection({}, false);
  if (caret_ == 0) return false;
  // The caret stays and the anchor moves back, making a selection that the next call removes. The
  // start comes from BackspaceStart, while DeleteForward takes a whole grapheme through CharRight.
  anchor_ = grapheme::BackspaceStart(text_, caret_);
  return ReplaceSelection({}, false);
}

bool EditModel::DeleteForward() {
  if (HasSelection()) return ReplaceSelection({}, false);
  if (caret_ >= text_.size()) return false;
  anchor_ = CharRight(caret_);
  return ReplaceSelection({}, false);
}

bool EditModel::DeleteWordBackward() {
  if (HasSelection()) return ReplaceSelection({}, false);
  if (caret_ == 0) return false;
  anchor_ = WordLeft(caret_);
  return ReplaceSelection({}, false);
}

}  // namespace win
