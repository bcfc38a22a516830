// Extended grapheme clusters of UAX #29, with the Indic conjunct rule (a
// consonant joined to the one before it by a virama stays in its cluster),
// which the utf8proc on our machines predates. utf8proc gives each code point's
// break class; the rules are applied here.
//
// Going back needs context: whether two regional indicators, an emoji after a
// zero-width joiner or a consonant after a virama join depends on what came
// before them. Every other pair decides alone, so a step back first walks to
// the nearest pair that is certainly a break and reads forward from there.
#include "platform/win/Graphemes.h"

#include <utf8proc.h>

#include <algorithm>

#include "platform/win/Unicode.h"

namespace win::grapheme {

namespace {

enum Class {
  kOther,
  kCR,
  kLF,
  kControl,
  kExtend,
  kZwj,
  kRegional,
  kPrepend,
  kSpacingMark,
  kL,
  kV,
  kT,
  kLV,
  kLVT,
  kPictographic
};

Class ClassOf(char32_t c) {
  if (c < 0x80) {
    if (c == '\r') return kCR;
    if (c == '\n') return kLF;
    return (c < 0x20 || c == 0x7F) ? kControl : kOther;
  }
  switch (utf8proc_get_property(static_cast<utf8proc_int32_t>(c))->boundclass) {
    case UTF8PROC_BOUNDCLASS_CR:
      return kCR;
    case UTF8PROC_BOUNDCLASS_LF:
      return kLF;
    case UTF8PROC_BOUNDCLASS_CONTROL:
      return kControl;
    case UTF8PROC_BOUNDCLASS_EXTEND:
    case UTF8PROC_BOUNDCLASS_E_MODIFIER:
      return kExtend;
    case UTF8PROC_BOUNDCLASS_ZWJ:
      return kZwj;
    case UTF8PROC_BOUNDCLASS_REGIONAL_INDICATOR:
      return kRegional;
    case UTF8PROC_BOUNDCLASS_PREPEND:
      return kPrepend;
    case UTF8PROC_BOUNDCLASS_SPACINGMARK:
      return kSpacingMark;
    case UTF8PROC_BOUNDCLASS_L:
      return kL;
    case UTF8PROC_BOUNDCLASS_V:
      return kV;
    case UTF8PROC_BOUNDCLASS_T:
      return kT;
    case UTF8PROC_BOUNDCLASS_LV:
      return kLV;
    case UTF8PROC_BOUNDCLASS_LVT:
      return kLVT;
    case UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC:
    case UTF8PROC_BOUNDCLASS_E_BASE:
    case UTF8PROC_BOUNDCLASS_E_BASE_GAZ:
    case UTF8PROC_BOUNDCLASS_GLUE_AFTER_ZWJ:
      return kPictographic;
    default:
      return kOther;
  }
}

// The Indic conjunct classes of the six scripts whose viramas join consonants.
enum Conjunct { kNone, kConsonant, kLinker, kConjunctExtend };

bool In(char32_t c, char32_t lo, char32_t hi) { return c >= lo && c <= hi; }

bool IsConjunctConsonant(char32_t c) {
  if (c < 0x0915 || c > 0x0D3A) return false;
  return In(c, 0x0915, 0x0939) || In(c, 0x0958, 0x095F) || In(c, 0x0978, 0x097F) ||  // Devanagari
         In(c, 0x0995, 0x09A8) || In(c, 0x09AA, 0x09B0) || c == 0x09B2 || In(c, 0x09B6, 0x09B9) ||
         In(c, 0x09DC, 0x09DD) || c == 0x09DF || In(c, 0x09F0, 0x09F1) ||  // Bengali
         In(c, 0x0A95, 0x0AA8) || In(c, 0x0AAA, 0x0AB0) || In(c, 0x0AB2, 0x0AB3) ||
         In(c, 0x0AB5, 0x0AB9) || c == 0x0AF9 ||  // Gujarati
         In(c, 0x0B15, 0x0B28) || In(c, 0x0B2A, 0x0B30) || In(c, 0x0B32, 0x0B33) ||
         In(c, 0x0B35, 0x0B39) || In(c, 0x0B5C, 0x0B5D) || c == 0x0B5F || c == 0x0B71 ||  // Oriya
         In(c, 0x0C15, 0x0C28) || In(c, 0x0C2A, 0x0C39) || In(c, 0x0C58, 0x0C5A) ||       // Telugu
         In(c, 0x0D15, 0x0D3A);  // Malayalam
}

Conjunct ConjunctOf(char32_t c, Class k) {
  if (c == 0x094D || c == 0x09CD || c == 0x0ACD || c == 0x0B4D || c == 0x0C4D || c == 0x0D4D)
    return kLinker;
  if (k == kExtend || k == kZwj) return kConjunctExtend;
  return IsConjunctConsonant(c) ? kConsonant : kNone;
}

enum Pair { kBreak, kJoin, kContext };

// The rules that need only the two code points; kContext for the three that
// look further back.
Pair PairRule(char32_t a, Class ka, char32_t b, Class kb) {
  if (ka == kCR && kb == kLF) return kJoin;
  if (ka == kCR || ka == kLF || ka == kControl) return kBreak;
  if (kb == kCR || kb == kLF || kb == kControl) return kBreak;
  if (ka == kL && (kb == kL || kb == kV || kb == kLV || kb == kLVT)) return kJoin;
  if ((ka == kLV || ka == kV) && (kb == kV || kb == kT)) return kJoin;
  if ((ka == kLVT || ka == kT) && kb == kT) return kJoin;
  if (kb == kExtend || kb == kZwj || kb == kSpacingMark) return kJoin;
  if (ka == kPrepend) return kJoin;
  if (ka == kZwj && kb == kPictographic) return kContext;
  if (ka == kRegional && kb == kRegional) return kContext;
  if (IsConjunctConsonant(b)) {
    const Conjunct ca = ConjunctOf(a, ka);
    if (ca == kLinker || ca == kConjunctExtend) return kContext;
  }
  return kBreak;
}

std::size_t CodePointLength(std::string_view s, std::size_t i) {
  const std::size_t n = Utf8SequenceLength(s, i);
  return n ? n : 1;
}

std::size_t PreviousCodePoint(std::string_view s, std::size_t i) {
  if (i == 0) return 0;
  for (std::size_t k = 2; k <= 4 && k <= i; ++k)
    if (Utf8SequenceLength(s, i - k) == k) return i - k;
  return i - 1;
}

// Reads code points forward from a certain boundary, telling where clusters start.
class Scanner {
 public:
  explicit Scanner(char32_t first) { Take(first, ClassOf(first), true); }

  // True when a cluster starts before `c`.
  bool Feed(char32_t c) {
    const Class k = ClassOf(c);
    bool brk;
    switch (PairRule(prev_, prevClass_, c, k)) {
      case kBreak:
        brk = true;
        break;
      case kJoin:
        brk = false;
        break;
      default:
        if (k == kPictographic)
          brk = !pictographicJoiner_;
        else if (k == kRegional)
          brk = !oddRegional_;
        else
          brk = conjunct_ != kLinkedConsonant;
        break;
    }
    Take(c, k, brk);
    return brk;
  }

 private:
  enum ConjunctState { kNoConsonant, kAfterConsonant, kLinkedConsonant };

  void Take(char32_t c, Class k, bool brk) {
    const bool pictographicRun = pictographicRun_;
    pictographicJoiner_ = k == kZwj && pictographicRun;
    pictographicRun_ = k == kPictographic || (k == kExtend && pictographicRun);
    oddRegional_ = k == kRegional && (brk || !oddRegional_);
    switch (ConjunctOf(c, k)) {
      case kConsonant:
        conjunct_ = kAfterConsonant;
        break;
      case kLinker:
        if (conjunct_ != kNoConsonant) conjunct_ = kLinkedConsonant;
        break;
      case kConjunctExtend:
        break;
      default:
        conjunct_ = kNoConsonant;
        break;
    }
    prev_ = c;
    prevClass_ = k;
  }

  char32_t prev_ = 0;
  Class prevClass_ = kControl;
  bool pictographicRun_ = false;     // pictographic, then only extenders
  bool pictographicJoiner_ = false;  // and then a zero-width joiner
  bool oddRegional_ = false;         // an odd run of regional indicators ends here
  ConjunctState conjunct_ = kNoConsonant;
};

// A position at or before `i` where a cluster certainly starts, whatever came
// before it.
std::size_t CertainBoundary(std::string_view s, std::size_t i) {
  while (i > 0 && i < s.size()) {
    const std::size_t before = PreviousCodePoint(s, i);
    const char32_t a = DecodeUtf8At(s, before), b = DecodeUtf8At(s, i);
    if (PairRule(a, ClassOf(a), b, ClassOf(b)) == kBreak) break;
    i = before;
  }
  return std::min(i, s.size());
}

// Calls `visit` with each boundary from `from` (a certain one) on, the end of
// the text included, until it returns false.
template <class Visit>
void Scan(std::string_view s, std::size_t from, Visit visit) {
  if (!visit(from) || from >= s.size()) return;
  Scanner scanner(DecodeUtf8At(s, from));
  for (std::size_t at = from + CodePointLength(s, from); at < s.size();
       at += CodePointLength(s, at))
    if (scanner.Feed(DecodeUtf8At(s, at)) && !visit(at)) return;
  visit(s.size());
}

bool WholeCluster(char32_t base) {
  const Class k = ClassOf(base);
  if (k == kPictographic || k == kRegional || k == kCR) return true;
  return base < 0x0530                // Latin, IPA, Greek, Cyrillic
         || In(base, 0x1C80, 0x1C8F)  // Cyrillic Extended-C
         || In(base, 0x1D00, 0x1FFF)  // phonetic, Latin Extended Additional, Greek
         || In(base, 0x2C60, 0x2C7F) || In(base, 0x2DE0, 0x2DFF) || In(base, 0xA640, 0xA69F) ||
         In(base, 0xA720, 0xA7FF) || In(base, 0xAB30, 0xAB6F) ||
         In(base, 0xFF01, 0xFF5E);  // full-width Latin
}

}  // namespace

std::size_t Next(std::string_view s, std::size_t i) {
  if (i >= s.size()) return s.size();
  std::size_t next = s.size();
  Scan(s, CertainBoundary(s, i), [&](std::size_t b) {
    if (b <= i) return true;
    next = b;
    return false;
  });
  return next;
}

std::size_t Previous(std::string_view s, std::size_t i) {
  i = std::min(i, s.size());
  if (i == 0) return 0;
  std::size_t last = 0;
  Scan(s, CertainBoundary(s, PreviousCodePoint(s, i)), [&](std::size_t b) {
    if (b >= i) return false;
    last = b;
    return true;
  });
  return last;
}

bool IsBoundary(std::string_view s, std::size_t i) {
  if (i == 0 || i >= s.size()) return true;
  bool found = false;
  Scan(s, CertainBoundary(s, i), [&](std::size_t b) {
    found = b == i;
    return b < i;
  });
  return found;
}

std::vector<std::size_t> Boundaries(std::string_view s) {
  std::vector<std::size_t> all;
  Scan(s, 0, [&](std::size_t b) {
    all.push_back(b);
    return true;
  });
  if (all.back() != s.size()) all.push_back(s.size());
  return all;
}

std::size_t BackspaceStart(std::string_view s, std::size_t caret) {
  caret = std::min(caret, s.size());
  const std::size_t start = Previous(s, caret);
  if (WholeCluster(DecodeUtf8At(s, start))) return start;
  return std::max(start, PreviousCodePoint(s, caret));
}

}  // namespace win::grapheme
