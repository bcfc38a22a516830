// Text as readers see it: offsets in characters, the pieces of text between word,
// sentence and line boundaries, and the changes of a text and its caret told as what
// changed.
#include <algorithm>
#include <vector>

#include <utf8proc.h>

#include "platform/vcl/Accessibility.h"
#include "platform/win/Scope.h"
#include "platform/win/Unicode.h"

namespace vcl {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsWordChar(char32_t c) {
  switch (utf8proc_category(static_cast<utf8proc_int32_t>(c))) {
    case UTF8PROC_CATEGORY_LU:
    case UTF8PROC_CATEGORY_LL:
    case UTF8PROC_CATEGORY_LT:
    case UTF8PROC_CATEGORY_LM:
    case UTF8PROC_CATEGORY_LO:
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_MC:
    case UTF8PROC_CATEGORY_ME:
    case UTF8PROC_CATEGORY_ND:
    case UTF8PROC_CATEGORY_NL:
    case UTF8PROC_CATEGORY_NO:
    case UTF8PROC_CATEGORY_PC:
      return true;
    default:
      return false;
  }
}

bool IsBlank(char32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == 0xA0 ||
         utf8proc_category(static_cast<utf8proc_int32_t>(c)) == UTF8PROC_CATEGORY_ZS;
}

bool EndsSentence(char32_t c) { return c == '.' || c == '!' || c == '?' || c == 0x2026; }

// The boundaries of a kind in a text of n characters, ascending, with 0 and n.
std::vector<int> Boundaries(const std::u32string& t, TTextBoundary Boundary) {
  const int n = static_cast<int>(t.size());
  std::vector<int> b{0};
  auto at = [&](int i) { return t[static_cast<size_t>(i)]; };
  for (int p = 1; p < n; ++p) {
    bool is = false;
    switch (Boundary) {
      case tbChar:
        is = true;
        break;
      case tbWordStart:
        is = IsWordChar(at(p)) && !IsWordChar(at(p - 1));
        break;
      case tbWordEnd:
        is = IsWordChar(at(p - 1)) && !IsWordChar(at(p));
        break;
      case tbSentenceStart: {
        // The first character after the blanks that follow a sentence's end, or after
        // a line break.
        if (IsBlank(at(p))) break;
        int q = p - 1;
        bool newline = false;
        for (; q >= 0 && IsBlank(at(q)); --q)
          if (at(q) == '\n') newline = true;
        is = newline || (q < p - 1 && q >= 0 && EndsSentence(at(q)));
        break;
      }
      case tbSentenceEnd:
        is = EndsSentence(at(p - 1)) && IsBlank(at(p));
        break;
      case tbLineStart:
        is = at(p - 1) == '\n';
        break;
      case tbLineEnd:
        // Before the line break ("\r\n" counts as one).
        is = (at(p) == '\n' && at(p - 1) != '\r') || at(p) == '\r';
        break;
    }
    if (is) b.push_back(p);
  }
  if (n > 0) b.push_back(n);
  return b;
}

// The segment [b[k], b[k+1]) that holds Offset: for the line ends, the line the offset
// is on (its end belongs to it); otherwise the segment that starts at or before it.
size_t SegmentOf(const std::vector<int>& b, int Offset, TTextBoundary Boundary) {
  if (b.size() < 2) return 0;
  if (Boundary == tbLineEnd) {
    const auto it = std::lower_bound(b.begin() + 1, b.end(), Offset);
    return it == b.end() ? b.size() - 2 : static_cast<size_t>(it - b.begin()) - 1;
  }
  const auto it = std::upper_bound(b.begin(), b.end(), Offset);
  return static_cast<size_t>(it - b.begin()) - 1;
}

void Segment(const std::string& Text, int Offset, TTextBoundary Boundary, int Step, int& Start,
             int& End) {
  const std::u32string t = win::DecodeUtf8(Text);
  const int n = static_cast<int>(t.size());
  Offset = std::clamp(Offset, 0, n);
  const std::vector<int> b = Boundaries(t, Boundary);
  if (b.size() < 2) {
    Start = End = n;
    return;
  }
  long k = static_cast<long>(SegmentOf(b, Offset, Boundary));
  // At the very end: the last word, sentence or line (no character is there).
  if (Offset == n && Boundary != tbChar && Boundary != tbLineEnd) k = static_cast<long>(b.size()) - 2;
  k += Step;
  if (k < 0) {
    Start = End = 0;
    return;
  }
  if (k + 1 >= static_cast<long>(b.size())) {
    Start = End = n;
    return;
  }
  Start = b[static_cast<size_t>(k)];
  End = b[static_cast<size_t>(k) + 1];
}

}  // namespace

int Utf8Length(const std::string& Text) {
  int n = 0;
  for (unsigned char c : Text)
    if (!IsContinuation(c)) ++n;
  return n;
}

int Utf8ByteOffset(const std::string& Text, int Offset) {
  if (Offset <= 0) return 0;
  int chars = 0;
  for (size_t i = 0; i < Text.size(); ++i)
    if (!IsContinuation(static_cast<unsigned char>(Text[i])) && chars++ == Offset)
      return static_cast<int>(i);
  return static_cast<int>(Text.size());
}

int Utf8CharOffset(const std::string& Text, int ByteOffset) {
  const size_t end = std::min(static_cast<size_t>(std::max(ByteOffset, 0)), Text.size());
  int n = 0;
  for (size_t i = 0; i < end; ++i)
    if (!IsContinuation(static_cast<unsigned char>(Text[i]))) ++n;
  return n;
}

void TextRangeAt(const std::string& Text, int Offset, TTextBoundary Boundary, int& Start,
                 int& End) {
  Segment(Text, Offset, Boundary, 0, Start, End);
}

void TextRangeBefore(const std::string& Text, int Offset, TTextBoundary Boundary, int& Start,
                     int& End) {
  Segment(Text, Offset, Boundary, -1, Start, End);
}

void TextRangeAfter(const std::string& Text, int Offset, TTextBoundary Boundary, int& Start,
                    int& End) {
  Segment(Text, Offset, Boundary, 1, Start, End);
}

void TAccessible::AnnounceTextChange() {
  const std::string now = GetText();
  if (!AccessibilityActive() || !FTextKnown) {
    FAnnouncedText = now;
    FTextKnown = true;
    return;
  }
  const std::string old = std::exchange(FAnnouncedText, now);
  if (old == now) return;
  // The common start and end, on character boundaries.
  size_t prefix = 0;
  while (prefix < old.size() && prefix < now.size() && old[prefix] == now[prefix]) ++prefix;
  while (prefix > 0 && ((prefix < old.size() && IsContinuation(old[prefix])) ||
                        (prefix < now.size() && IsContinuation(now[prefix]))))
    --prefix;
  size_t suffix = 0;
  const size_t room = std::min(old.size(), now.size()) - prefix;
  while (suffix < room && old[old.size() - 1 - suffix] == now[now.size() - 1 - suffix]) ++suffix;
  while (suffix > 0 && IsContinuation(old[old.size() - suffix])) --suffix;
  const int at = Utf8CharOffset(old, static_cast<int>(prefix));
  const std::string gone = old.substr(prefix, old.size() - suffix - prefix);
  const std::string came = now.substr(prefix, now.size() - suffix - prefix);
  auto tell = [this, at](TAccessibleEvent event, const std::string& text) {
    if (text.empty()) return;
    TAccessibleEventInfo info{event, this};
    info.Index = at;
    info.Length = Utf8Length(text);
    info.Text = text;
    NotifyAccessibleEvent(info);
  };
  tell(aeTextDeleted, gone);
  tell(aeTextInserted, came);
}

void TAccessible::AnnounceCaret() {
  if (!AccessibilityActive() || FAnnouncing) return;
  win::Restore<bool> announcing(FAnnouncing, true);
  // A caret moved by an edit is told after the edit's text change (an edit tells of its
  // change after it moved the caret).
  if (FTextKnown && GetText() != FAnnouncedText) return;
  const int caret = GetCaretOffset();
  if (caret < 0) return;
  int start = caret, end = caret;
  if (GetTextSelectionCount() > 0) GetTextSelection(0, start, end);
  const bool known = FAnnouncedCaret >= 0;
  const bool moved = caret != FAnnouncedCaret;
  const bool selection = (start != FAnnouncedSelStart || end != FAnnouncedSelEnd) &&
                         (start != end || FAnnouncedSelStart != FAnnouncedSelEnd);
  FAnnouncedCaret = caret;
  FAnnouncedSelStart = start;
  FAnnouncedSelEnd = end;
  if (!known) return;
  if (moved) {
    TAccessibleEventInfo info{aeCaretMoved, this};
    info.Index = caret;
    NotifyAccessibleEvent(info);
  }
  if (selection) NotifyAccessibleEvent(this, aeTextSelectionChanged);
}

}  // namespace vcl
