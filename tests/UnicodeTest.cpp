// Reading and writing UTF-8, and the folding that decides when two texts match
// ignoring letter case.
#include <gtest/gtest.h>

#include <string>

#include "platform/win/Unicode.h"

namespace win {
namespace {

TEST(Unicode, MalformedBytesReadAsOneReplacementEach) {
  struct Case {
    const char* name;
    std::string bytes;
    std::u32string chars;
  } cases[] = {
      {"ascii and two-byte", "a\xC3\xA9", U"a\u00E9"},
      {"four-byte", "\xF0\x9F\x98\x80", U"\U0001F600"},
      {"stray continuation",
       "a\x80"
       "b",
       U"a\uFFFD"
       "b"},
      {"truncated", "\xE2\x82", U"\uFFFD\uFFFD"},
      {"overlong slash", "\xC0\xAF", U"\uFFFD\uFFFD"},
      {"surrogate", "\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", U"\uFFFD\uFFFD\uFFFD\uFFFD"},
      {"lead byte FF", "\xFFz", U"\uFFFDz"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DecodeUtf8(c.bytes), c.chars) << c.name;
    EXPECT_EQ(DecodeUtf8At(c.bytes, 0), c.chars[0]) << c.name;
    const bool valid = c.chars.find(U'\uFFFD') == std::u32string::npos;
    EXPECT_EQ(IsValidUtf8(c.bytes), valid) << c.name;
    // Writing back what was read gives valid text with the replacements in place.
    EXPECT_EQ(ValidUtf8(c.bytes), EncodeUtf8(c.chars)) << c.name;
    EXPECT_TRUE(IsValidUtf8(ValidUtf8(c.bytes))) << c.name;
  }
  EXPECT_EQ(EncodeUtf8(char32_t{0xD800}), "\xEF\xBF\xBD");
  EXPECT_EQ(EncodeUtf8(char32_t{0x110000}), "\xEF\xBF\xBD");
}

TEST(Unicode, FoldingForMatchingComposesAndFoldsCase) {
  struct Case {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"apple", "Apple", true},
      {"\xC3\x84rger", "\xC3\xA4rger", true},                          // Ärger / ärger
      {"A\xCC\x88rger", "\xC3\xA4rger", true},                         // decomposed Ä
      {"\xCE\xA3\xCE\xB9\xCE\xB3", "\xCF\x83\xCE\xB9\xCE\xB3", true},  // Greek Σ / σ
      {"stra\xC3\x9F"
       "e",
       "STRASSE", true},         // ß folds to ss
      {"\xC4\xB1", "I", false},  // dotless i stays apart
      {"\xC4\xB0", "i", false},  // so does dotted I
      {"apple", "apples", false},
      {"\xC3\xA4rger", "arger", false},  // accents count
      {"bad\xFF", "BAD\xFF", true},      // malformed: the letters around still fold
      {"bad\xFF", "bad\xFE", false},     // but the bytes themselves stay apart
  };
  for (const Case& c : cases)
    EXPECT_EQ(FoldForMatching(c.a) == FoldForMatching(c.b), c.equal) << c.a << " / " << c.b;
  EXPECT_EQ(NormalizeNfc("Cafe\xCC\x81"), "Caf\xC3\xA9");
  EXPECT_EQ(NormalizeNfc("CAFE\xCC\x81"), "CAF\xC3\x89");  // composing keeps the case
  EXPECT_EQ(CaseFold("Stra\xC3\x9F"
                     "E"),
            "strasse");
  EXPECT_EQ(CaseFold("E\xCC\x81"), "e\xCC\x81");  // folding alone does not compose
}

}  // namespace
}  // namespace win
