/*
 * Exercises the free text functions: formatting, integer conversion, trimming, caseless comparison
 * and the identifier check. They are called directly with literal inputs and no shared fixture, so
 * the tests can run in any order. The awkward inputs are NUL bytes, invalid UTF-8, missing
 * arguments and numbers at the edge of the 32-bit range.
 */
#include "platform/vcl/SysUtils.h"

#include <gtest/gtest.h>

namespace vcl {
namespace {

TEST(VclFormat, Directives) {
  EXPECT_EQ(Format("List index out of bounds (%d)", 7), "List index out of bounds (7)");
  EXPECT_EQ(Format("'%s' is not %s", std::string("x"), "y"), "'x' is not y");
  // A width pads on the left, a minus sign moves the padding to the right, a leading 0 pads with
  // zeros, and a precision sets the least number of digits: 255 under %.4x gives 00ff.
  EXPECT_EQ(Format("%5d|%-4d|%03d|%.4x|%X|%%", -12, 3, 7, 255, 0xBEEF),
            "  -12|3   |007|00ff|BEEF|%");
  // Hex output shows the 32-bit two's complement pattern, so -1 has no sign.
  EXPECT_EQ(Format("$%.8X", -1), "$FFFFFFFF");
  EXPECT_EQ(Format("%.2s", "abc"), "ab");
  // Missing arguments and unknown directives never crash.
  EXPECT_EQ(Format("%d %s %q", 1), "1  %q");
  EXPECT_EQ(Format("trailing %"), "trailing %");
}

TEST(VclNumbers, StrToInt) {
  struct Case {
    const char* text;
    bool ok;
    int value;
  };
  // Hex input may fill all 32 bits, so $FFFFFFFF becomes -1, while decimal 2147483648 is out of
  // range. Spaces are accepted around a number but not inside it.
  const Case cases[] = {{"0", true, 0},
                        {"-17", true, -17},
                        {" 42 ", true, 42},
                        {"+5", true, 5},
                        {"$FF", true, 255},
                        {"0x10", true, 16},
                        {"$FFFFFFFF", true, -1},
                        {"2147483647", true, 2147483647},
                        {"-2147483648", true, -2147483647 - 1},
                        {"2147483648", false, 0},
                        {"", false, 0},
                        {"-", false, 0},
                        {"12a", false, 0},
                        {"$", false, 0},
                        {"1 2", false, 0},
                        {"99999999999999999999999", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int v = 123;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok);
    // The zeros given for failing cases are fillers; what v holds after a failure is not checked.
    if (c.ok) {
      EXPECT_EQ(v, c.value);
    }
  }
  try {
    StrToInt("abc");
    FAIL() << "no exception";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'abc' is not a valid integer value");
  }
  EXPECT_EQ(StrToIntDef("x", -3), -3);
  EXPECT_EQ(IntToStr(-9000000000LL), "-9000000000");
}

TEST(VclText, TrimRemovesCodesBelow33) {
  EXPECT_EQ(Trim(std::string(" \t\x01 a b\r\n\x1f ")), "a b");
  EXPECT_EQ(Trim(std::string("\0x\0", 3)), "x");
  EXPECT_EQ(Trim("   "), "");
  EXPECT_EQ(TrimLeft("  a "), "a ");
  EXPECT_EQ(TrimRight("  a "), "  a");
}

TEST(VclText, CaseInsensitiveComparison) {
  EXPECT_TRUE(AnsiSameText("Apple", "aPPLE"));
  EXPECT_TRUE(AnsiSameText("ÄÖÜ Éclair", "äöü éCLAIR"));
  // Σ has two lower-case forms, σ and the word-final ς, and all three must fold to the same
  // letter.
  EXPECT_TRUE(AnsiSameText("ΣΊΣΥΦΟΣ", "σίσυφος"));
  EXPECT_TRUE(AnsiSameText("STRASSE", "straße"));  // full folding
  EXPECT_FALSE(AnsiSameText("Apple", "Apples"));
  EXPECT_FALSE(AnsiSameText("é", "e"));
  // In byte order "B" (66) comes before "a" (97), so a negative result shows that case is ignored.
  EXPECT_LT(AnsiCompareText("apple", "BANANA"), 0);
  EXPECT_GT(AnsiCompareText("Zebra", "apple"), 0);
  // Invalid UTF-8 and NUL bytes compare bytewise without failing.
  std::string bad1(
      "\xff\xfe"
      "A\0b",
      5),
      bad2(
          "\xff\xfe"
          "a\0B",
          5);
  EXPECT_TRUE(AnsiSameText(bad1, bad2));
  // This is bad1 cut off before its NUL; a comparison that stopped at NUL would call them equal.
  EXPECT_FALSE(AnsiSameText(bad1, std::string("\xff\xfe"
                                              "a",
                                              3)));
  EXPECT_EQ(AnsiUpperCase("àbç"), "ÀBÇ");
  EXPECT_EQ(AnsiLowerCase("ÀÉÎ"), "àéî");
}

TEST(VclText, IsValidIdent) {
  for (const char* ok : {"a", "_x1", "Form1", "Zelvo_7"}) EXPECT_TRUE(IsValidIdent(ok)) << ok;
  for (const char* bad : {"", "1a", "a b", "a-b", "ä", "a.b"})
    EXPECT_FALSE(IsValidIdent(bad)) << bad;
}

}  // namespace
}  // namespace vcl
