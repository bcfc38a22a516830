/*
 * Decodes, encodes, normalizes and case-folds UTF-8 text. Utf8SequenceLength is the one judge of
 * what is well formed, and the other functions step through text by its result, moving a single
 * byte where it returns 0. Normalizing and folding keep malformed bytes as they are, while
 * decoding turns them into U+FFFD. Pure ASCII takes a short path that does not call utf8proc.
 */
#include "platform/win/Unicode.h"

#include <utf8proc.h>

#include <cstdlib>

namespace win {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

std::string AsciiLower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Runs utf8proc over a well-formed stretch.
void MapValid(std::string_view s, utf8proc_option_t options, std::string& out) {
  utf8proc_uint8_t* mapped = nullptr;
  const utf8proc_ssize_t n =
      utf8proc_map(reinterpret_cast<const utf8proc_uint8_t*>(s.data()),
                   static_cast<utf8proc_ssize_t>(s.size()), &mapped, options);
  if (n < 0) {
    out.append(s);  // cannot happen for well-formed input; keep the text rather than lose it
    return;
  }
  out.append(reinterpret_cast<const char*>(mapped), static_cast<std::size_t>(n));
  // utf8proc_map allocates its result with malloc, so it is released with free.
  std::free(mapped);
}

// Maps the well-formed stretches of `s` and keeps malformed bytes as they are; the
// bytes split the text, so no character composes across them.
std::string Map(std::string_view s, utf8proc_option_t options) {
  std::string out;
  out.reserve(s.size());
  std::size_t start = 0, i = 0;
  while (i < s.size()) {
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n > 0) {
      i += n;
      continue;
    }
    if (i > start) MapValid(s.substr(start, i - start), options, out);
    out += s[i];
    // The malformed byte has been copied, and the next stretch starts right after it.
    start = ++i;
  }
  if (i > start) MapValid(s.substr(start, i - start), options, out);
  return out;
}

}  // namespace

bool IsAscii(std::string_view s) {
  for (unsigned char c : s)
    if (c >= 0x80) return false;
  return true;
}

// Returns the length in bytes of the character at `i`, or 0 at the end of the text and for
// anything malformed or cut short.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  if (i >= s.size()) return 0;
  const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char c = byte(i);
  if (c < 0x80) return 1;
  std::size_t n;
  char32_t min;
  if ((c & 0xE0) == 0xC0) {
    n = 2;
    min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    n = 3;
    min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    n = 4;
    min = 0x10000;
  } else {
    return 0;
  }
  if (i + n > s.size()) return 0;
  // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
  // for four.
  char32_t cp = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // `min` rejects overlong forms: C0 80 decodes to 0, which is below 0x80. Surrogates and values
  // past U+10FFFF are refused as well.
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return n;
}

char32_t DecodeUtf8At(std::string_view s, std::size_t i) {
  // The end of the text gives 0, the same as a real NUL character, so callers must check the index
  // if they need to tell them apart.
  if (i >= s.size()) return 0;
  const std::size_t n = Utf8SequenceLength(s, i);
  if (n == 0) return kReplacement;
  const auto c = static_cast<unsigned char>(s[i]);
  if (n == 1) return c;
  char32_t cp = c & (0x7F >> n);
  for (std::size_t k = 1; k < n; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return cp;
}

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceLength(s, i);
    out.push_back(n ? DecodeUtf8At(s, i) : kReplacement);
    // One replacement per malformed byte: a lone E2 82 at the end yields two.
    i += n ? n : 1;
  }
  return out;
}

void AppendUtf8(std::string& out, char32_t c) {
  // Surrogates and out-of-range values become U+FFFD, so the encoder gets a valid code point and
  // four bytes are enough.
  if (!utf8proc_codepoint_valid(static_cast<utf8proc_int32_t>(c))) c = kReplacement;
  utf8proc_uint8_t buf[4];
  const utf8proc_ssize_t n = utf8proc_encode_char(static_cast<utf8proc_int32_t>(c), buf);
  out.append(reinterpret_cast<const char*>(buf), static_cast<std::size_t>(n));
}

std::string EncodeUtf8(char32_t c) {
  std::string out;
  AppendUtf8(out, c);
  return out;
}

std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char32_t c : s) AppendUtf8(out, c);
  return out;
}

bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string ValidUtf8(std::string_view s) {
  if (IsValidUtf8(s)) return std::string(s);
  return EncodeUtf8(DecodeUtf8(s));
}

std::string NormalizeNfc(std::string_view s) {
  if (IsAscii(s)) return std::string(s);
  // The result may still be malformed, because Map passes bad bytes through.
  return Map(s, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE));
}

std::string CaseFold(std::string_view s) {
  if (IsAscii(s)) return AsciiLower(s);
  // Folding alone, without recomposing: decompose nothing but what folding maps.
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n == 0) {
      out += s[i++];
      continue;
    }
    const auto cp = static_cast<utf8proc_int32_t>(DecodeUtf8At(s, i));
    utf8proc_int32_t buf[8];
    int boundclass = 0;
    // One character may fold to several, as U+00DF does to "ss", hence the buffer.
    const utf8proc_ssize_t k = utf8proc_decompose_char(cp, buf, 8, UTF8PROC_CASEFOLD, &boundclass);
    // An error or a result too long for the buffer keeps the original character.
    if (k <= 0 || k > 8) {
      out.append(s.substr(i, n));
    } else {
      for (utf8proc_ssize_t j = 0; j < k; ++j) AppendUtf8(out, static_cast<char32_t>(buf[j]));
    }
    i += n;
  }
  return out;
}

// Unlike CaseFold this also composes, so an E followed by a combining acute and a single U+00C9
// both end as U+00E9.
std::string FoldForMatching(std::string_view s) {
  if (IsAscii(s)) return AsciiLower(s);
  return Map(
      s, static_cast<utf8proc_option_t>(UTF8PROC_STABLE | UTF8PROC_COMPOSE | UTF8PROC_CASEFOLD));
}

bool HasIotaSubscript(std::string_view s) {
  if (IsAscii(s)) return false;
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t n = Utf8SequenceLength(s, i);
    if (n == 0) {
      ++i;
      continue;
    }
    const auto cp = static_cast<utf8proc_int32_t>(DecodeUtf8At(s, i));
    i += n;
    // The iota subscript itself is U+0345, so lower code points are passed over without a lookup.
    if (cp < 0x0345) continue;
    utf8proc_int32_t buf[8];
    int boundclass = 0;
    // Full decomposition exposes a subscript inside a composed letter: U+1FB3 becomes U+03B1 and
    // U+0345.
    const utf8proc_ssize_t k = utf8proc_decompose_char(cp, buf, 8, UTF8PROC_DECOMPOSE, &boundclass);
    // A negative error code runs no round, and the limit of 8 keeps the reads inside the buffer
    // when the result needs more room.
    for (utf8proc_ssize_t j = 0; j > -1 && j < k && j < 8; ++j)
      if (buf[j] == 0x0345) return true;
  }
  return false;
}

}  // namespace win
