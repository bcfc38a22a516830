// The text of an edit control apart from its window: a UTF-8 buffer, the
// caret and the selection (in bytes, never inside a character), word and line
// boundaries, and the length limit. Pure data, tested on its own.
//
// The caret keys, Delete and words step by grapheme cluster (Graphemes.h), so
// an accent, an emoji's modifier or a conjunct's virama is never left alone;
// positions set from outside (EM_SETSEL) may still fall between the code
// points of a cluster. Backspace follows grapheme::BackspaceStart.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

namespace utf8 {
// Length of the character at `i`: a well-formed sequence, a "\r\n" pair when
// `pairs` is set, or one byte for anything malformed.
std::size_t CharLength(std::string_view s, std::size_t i, bool pairs = false);
std::size_t Next(std::string_view s, std::size_t i, bool pairs = false);
std::size_t Previous(std::string_view s, std::size_t i, bool pairs = false);
// The character boundary at or before `i` (clamped to the length).
std::size_t Snap(std::string_view s, std::size_t i, bool pairs = false);
}  // namespace utf8

class EditModel {
 public:
  static constexpr std::size_t kDefaultLimit = 30000;

  explicit EditModel(bool multiline = false) : multiline_(multiline) {}

  const std::string& Text() const { return text_; }
  std::size_t Length() const { return text_.size(); }
  bool Multiline() const { return multiline_; }

  // Replaces the whole text (not limited); the caret goes to the start.
  void SetText(std::string_view text);

  // The caret is the moving end of the selection, the anchor the fixed one.
  std::size_t Caret() const { return caret_; }
  std::size_t Anchor() const { return anchor_; }
  std::size_t SelStart() const { return std::min(caret_, anchor_); }
  std::size_t SelEnd() const { return std::max(caret_, anchor_); }
  bool HasSelection() const { return caret_ != anchor_; }
  std::string SelectedText() const { return text_.substr(SelStart(), SelEnd() - SelStart()); }

  // Selection by the rules of EM_SETSEL: start -1 removes the selection and
  // keeps the caret; end -1 (or any negative end) means the end of the text;
  // the caret goes to `end`.
  void SetSel(long long start, long long end);
  void SelectAll() { Select(0, text_.size()); }
  // Anchor and caret, each snapped to a character boundary.
  void Select(std::size_t anchor, std::size_t caret);
  // Moves the caret; `extend` keeps the anchor (Shift), else both move.
  void MoveTo(std::size_t pos, bool extend);

  // Caret targets: the neighbouring cluster boundaries.
  std::size_t CharLeft(std::size_t pos) const;
  std::size_t CharRight(std::size_t pos) const;
  std::size_t WordLeft(std::size_t pos) const;
  std::size_t WordRight(std::size_t pos) const;
  // The word (or run of blanks, or of punctuation) around `pos`.
  std::pair<std::size_t, std::size_t> WordAt(std::size_t pos) const;
  std::size_t LineStart(std::size_t pos) const;
  std::size_t LineEnd(std::size_t pos) const;
  int LineCount() const;
  int LineOf(std::size_t pos) const;
  std::size_t LineIndex(int line) const;  // start of a line; Length() past the last

  // Editing. Each returns whether the text changed. Typed and pasted text is cut
  // at the limit (on a character boundary); `truncated` reports that.
  bool ReplaceSelection(std::string_view text, bool limited = true, bool* truncated = nullptr);
  bool DeleteBackward();  // Backspace: the selection, or what BackspaceStart gives
  bool DeleteForward();   // Delete: the selection, or the cluster after the caret
  bool DeleteWordBackward();

  std::size_t Limit() const { return limit_; }
  void SetLimit(std::size_t limit) { limit_ = limit; }

 private:
  // The cluster boundaries of the text, found when first needed after a change.
  const std::vector<std::size_t>& Stops() const;

  std::string text_;
  mutable std::vector<std::size_t> stops_;  // empty: not yet found
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  std::size_t limit_ = kDefaultLimit;
  bool multiline_;
};

}  // namespace win

#pragma GCC visibility pop
