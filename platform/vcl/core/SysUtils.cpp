/*
 * Provides printf-like formatting, number parsing and printing, trimming, case mapping and text
 * comparison on UTF-8 strings. The formatter walks its pattern once, takes arguments in order and
 * builds each number from its magnitude before adding zeros, sign and padding. It shares the digit
 * writer with the hexadecimal printer and uses the 64-bit parser for string arguments, and the int
 * parsers sit on that same parser. Comparisons take a plain ASCII path when both sides allow it
 * and otherwise compare case-folded strings.
 */
#include "platform/vcl/SysUtils.h"

#include <utf8proc.h>

#include <cstdlib>
#include <limits>

#include "platform/win/Unicode.h"

namespace vcl {

// ---------------------------------------------------------------------------
// Format

using win::IsAscii;

namespace {

// Width counts bytes and is a minimum, so longer text is not cut. Padding on the right is always
// blanks, as zeros after a number would change its value.
void Pad(std::string& out, std::string_view body, int width, bool left, char fill) {
  int n = static_cast<int>(body.size());
  if (!left && n < width) out.append(static_cast<std::size_t>(width - n), fill);
  out.append(body);
  if (left && n < width) out.append(static_cast<std::size_t>(width - n), ' ');
}

std::string Digits(std::uint64_t v, int base, bool upper) {
  const char* d = upper ? "0123456789ABCDEF" : "0123456789abcdef";
  std::string s;
  // Digits come out lowest first, hence the insertion at the front. The do loop makes zero print
  // as "0" rather than as nothing.
  do {
    s.insert(s.begin(), d[v % static_cast<unsigned>(base)]);
    v /= static_cast<unsigned>(base);
  } while (v);
  return s;
}

}  // namespace

std::string FormatArgs(std::string_view fmt, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(fmt.size() + 16);
  std::size_t next = 0;
  for (std::size_t i = 0; i < fmt.size(); ++i) {
    char c = fmt[i];
    // A percent sign that ends the pattern is copied as ordinary text.
    if (c != '%' || i + 1 >= fmt.size()) {
      out += c;
      continue;
    }
    std::size_t j = i + 1;
    if (fmt[j] == '%') {
      out += '%';
      i = j;
      continue;
    }
    bool left = false;
    char fill = ' ';
    for (; j < fmt.size() && (fmt[j] == '-' || fmt[j] == '0'); ++j) {
      if (fmt[j] == '-')
        left = true;
      else
        fill = '0';
    }
    // Precision -1 means none was given, which differs from 0: "%.0s" prints nothing. Reading
    // stops once the number reaches 1000, so width and precision cannot overflow.
    int width = 0, precision = -1;
    for (; j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9' && width < 1000; ++j)
      width = width * 10 + (fmt[j] - '0');
    if (j < fmt.size() && fmt[j] == '.') {
      precision = 0;
      for (++j; j < fmt.size() && fmt[j] >= '0' && fmt[j] <= '9' && precision < 1000; ++j)
        precision = precision * 10 + (fmt[j] - '0');
    }
    // The pattern ended inside a specifier, so the unfinished piece is copied as written.
    if (j >= fmt.size()) {
      out.append(fmt.substr(i));
      break;
    }
    char conv = fmt[j];
    if (conv != 's' && conv != 'd' && conv != 'u' && conv != 'x' && conv != 'X') {
      out.append(fmt.substr(i, j - i + 1));  // not ours: keep it as written
      i = j;
      continue;
    }
    i = j;
    // Only a recognised conversion uses up an argument. When none are left, %s prints empty text
    // and the numeric conversions print 0.
    const FormatArg* a = next < args.size() ? &args[next++] : nullptr;
    std::string body;
    if (conv == 's') {
      if (a && a->IsInt())
        body = IntToStr(a->Int());
      else if (a)
        body = std::string(a->Str());
      // For %s the precision is a maximum length in bytes, while for numbers it is a minimum count
      // of digits.
      if (precision >= 0 && body.size() > static_cast<std::size_t>(precision))
        body.resize(static_cast<std::size_t>(precision));
      Pad(out, body, width, left, ' ');
      continue;
    }
    // Stays 0 if a string argument does not parse, because TryStrToInt64 writes its result only on
    // success.
    std::int64_t v = 0;
    if (a && a->IsInt())
      v = a->Int();
    else if (a)
      TryStrToInt64(a->Str(), v);
    bool negative = false;
    std::uint64_t magnitude;
    if (conv == 'd' && v < 0) {
      negative = true;
      // Negating in unsigned arithmetic also works for the lowest 64-bit value, whose magnitude
      // does not fit in int64_t.
      magnitude = 0 - static_cast<std::uint64_t>(v);
    } else if (conv == 'd' || conv == 'u') {
      magnitude = static_cast<std::uint64_t>(v);
    } else {
      // Hexadecimal shows the 32-bit pattern of values that fit in 32 bits, like the
      // platform's own formatting of Integer arguments.
      magnitude = static_cast<std::uint64_t>(v);
      // So -1 prints as ffffffff with %x, while values below the 32-bit range keep all 64 bits.
      if (v >= std::numeric_limits<std::int32_t>::min() && v < 0) magnitude &= 0xFFFFFFFFu;
    }
    body = Digits(magnitude, conv == 'x' || conv == 'X' ? 16 : 10, conv == 'X');
    if (precision > static_cast<int>(body.size()))
      body.insert(0, static_cast<std::size_t>(precision) - body.size(), '0');
    // Zero fill goes between sign and digits and gives way to '-' or a precision. For "%05d" and
    // -42 the room is 4, the body becomes 0042 and the result is -0042.
    if (fill == '0' && !left && precision < 0) {
      int room = width - (negative ? 1 : 0);
      if (room > static_cast<int>(body.size()))
        body.insert(0, static_cast<std::size_t>(room) - body.size(), '0');
    }
    if (negative) body.insert(body.begin(), '-');
    Pad(out, body, width, left, ' ');
  }
  return out;
}

// ---------------------------------------------------------------------------
// Numbers

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

// The digit count is a minimum: 255 with 4 gives 00FF, and longer values are not shortened.
std::string IntToHex(std::uint64_t value, int digits) {
  std::string s = Digits(value, 16, true);
  if (static_cast<int>(s.size()) < digits)
    s.insert(0, static_cast<std::size_t>(digits) - s.size(), '0');
  return s;
}

// Accepts surrounding blanks, one sign, then decimal digits or hexadecimal after $ or 0x. On
// failure value is left untouched.
bool TryStrToInt64(std::string_view s, std::int64_t& value) {
  std::size_t i = 0, n = s.size();
  while (i < n && s[i] == ' ') ++i;
  while (n > i && s[n - 1] == ' ') --n;
  bool negative = false;
  if (i < n && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  int base = 10;
  if (i < n && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Rejects empty text, a lone sign and a prefix without digits.
  if (i >= n) return false;
  std::uint64_t v = 0;
  // The negative side reaches one further, so the lowest 64-bit value can be parsed.
  const std::uint64_t limit = negative ? 0x8000000000000000ull : 0x7FFFFFFFFFFFFFFFull;
  for (; i < n; ++i) {
    char c = s[i];
    int d;
    if (c >= '0' && c <= '9')
      d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f')
      d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F')
      d = c - 'A' + 10;
    else
      return false;
    // Tests v * base + d against the limit by division, before the multiplication could wrap.
    if (v > (limit - static_cast<std::uint64_t>(d)) / static_cast<std::uint64_t>(base)) {
      // Hexadecimal may spell the full 64-bit pattern ($FFFFFFFFFFFFFFFF).
      if (base != 16 || negative || v > (~0ull - static_cast<std::uint64_t>(d)) / 16) return false;
    }
    v = v * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(d);
  }
  // The negation is done unsigned: a magnitude of 0x8000000000000000 stays the same and converts
  // to the lowest value.
  value = negative ? static_cast<std::int64_t>(0 - v) : static_cast<std::int64_t>(v);
  return true;
}

bool TryStrToInt(std::string_view s, int& value) {
  std::int64_t v;
  if (!TryStrToInt64(s, v)) return false;
  // Hexadecimal spells the 32-bit pattern: $FFFFFFFF is -1.
  bool hex = s.find('$') != std::string_view::npos || s.find('x') != std::string_view::npos ||
             s.find('X') != std::string_view::npos;
  // After a successful parse, $ or x can only have come from the prefix, so searching the whole
  // text is enough. Larger values such as $100000000 skip this and fail the range check.
  if (hex && v >= 0 && v <= 0xFFFFFFFFll)
    v = static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
  if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max()) return false;
  value = static_cast<int>(v);
  return true;
}

int StrToInt(std::string_view s) {
  int v;
  if (!TryStrToInt(s, v)) throw EConvertError(Format("'%s' is not a valid integer value", s));
  return v;
}

int StrToIntDef(std::string_view s, int defaultValue) {
  int v;
  return TryStrToInt(s, v) ? v : defaultValue;
}

// ---------------------------------------------------------------------------
// Text

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 33) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) < 33) --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) {
  std::size_t i = 0, n = s.size();
  while (i < n && static_cast<unsigned char>(s[i]) < 33) ++i;
  while (n > i && static_cast<unsigned char>(s[n - 1]) < 33) --n;
  return std::string(s.substr(i, n - i));
}

namespace {

// Touches ASCII letters only and ignores the locale, so bytes of multi-byte UTF-8 characters pass
// unchanged.
char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

// Maps each code point through `map`; bytes that are not valid UTF-8 pass through with
// ASCII mapping only, so the result is always defined.
template <class Map, class Ascii>
std::string MapCodePoints(std::string_view s, Map map, Ascii ascii) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t len = win::Utf8SequenceLength(s, i);
    // Treating a length of 0 like 1 guarantees that the loop moves on.
    if (len <= 1) {
      out += ascii(s[i]);  // ASCII, or a malformed byte kept as it is
      ++i;
      continue;
    }
    win::AppendUtf8(
        out, static_cast<char32_t>(map(static_cast<utf8proc_int32_t>(win::DecodeUtf8At(s, i)))));
    // Advances by the length read, as the mapped character may take a different number of bytes.
    i += len;
  }
  return out;
}

}  // namespace

// Each code point maps to exactly one other, so no letter expands into several.
std::string AnsiUpperCase(std::string_view s) {
  return MapCodePoints(
      s, [](utf8proc_int32_t cp) { return utf8proc_toupper(cp); }, AsciiUpper);
}

std::string AnsiLowerCase(std::string_view s) {
  return MapCodePoints(
      s, [](utf8proc_int32_t cp) { return utf8proc_tolower(cp); }, AsciiLower);
}

std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

// Lower case decides the order of the characters between the two letter ranges: '_' (95) sorts
// before 'A', which is compared as 'a' (97). When one text is a prefix of the other, the shorter
// comes first.
int CompareText(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    auto x = static_cast<unsigned char>(AsciiLower(a[i]));
    auto y = static_cast<unsigned char>(AsciiLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool SameText(std::string_view a, std::string_view b) {
  // ASCII folding never changes the length, so unequal sizes settle the answer at once.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

// Reduces the result to -1, 0 or 1, since compare promises only a sign.
int AnsiCompareStr(std::string_view a, std::string_view b) {
  int r = a.compare(b);
  return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

int AnsiCompareText(std::string_view a, std::string_view b) {
  if (IsAscii(a) && IsAscii(b)) return CompareText(a, b);
  // UTF-8 byte order is code point order, so comparing the folded bytes orders by
  // folded code points.
  return AnsiCompareStr(win::FoldForMatching(a), win::FoldForMatching(b));
}

bool AnsiSameText(std::string_view a, std::string_view b) { return AnsiCompareText(a, b) == 0; }

// Allows ASCII letters, digits and underscores, with no digit in front. Dotted names are refused.
bool IsValidIdent(std::string_view s) {
  if (s.empty()) return false;
  auto alpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
  if (!alpha(s[0])) return false;
  for (char c : s.substr(1))
    if (!alpha(c) && !(c >= '0' && c <= '9')) return false;
  return true;
}

}  // namespace vcl
