/*
 * Checks the conversions between colour names, numeric text, TColor values and final RGB. Plain
 * colours are 0x00BBGGRR, while system colours carry the top bit and an index that is looked up
 * only when RGB is asked for.
 */
#include "platform/vcl/Colors.h"

#include <gtest/gtest.h>

#include "platform/vcl/SysUtils.h"
#include "platform/win/Win.h"

namespace vcl {
namespace {

TEST(VclColors, IdentifiersAndValues) {
  struct Case {
    const char* ident;
    TColor value;
  };
  // Red is the low byte, so clRed is 0x0000FF. clWindow is index 5 with the top bit set.
  const Case cases[] = {
      {"clBlack", 0x000000},
      {"clMaroon", 0x000080},
      {"clNavy", 0x800000},
      {"clRed", 0x0000FF},
      {"clBlue", 0xFF0000},
      {"clAqua", 0xFFFF00},
      {"clWhite", 0xFFFFFF},
      {"clNone", 0x1FFFFFFF},
      {"clDefault", 0x20000000},
      {"clScrollBar", SysColor(0)},
      {"clWindow", static_cast<TColor>(0x80000005u)},
      {"clBtnFace", static_cast<TColor>(0x8000000Fu)},
      {"clWindowText", static_cast<TColor>(0x80000008u)},
      {"clInfoBk", static_cast<TColor>(0x80000018u)},
      {"cl3DDkShadow", static_cast<TColor>(0x80000015u)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ident);
    TColor v = 0;
    EXPECT_TRUE(IdentToColor(c.ident, v));
    EXPECT_EQ(v, c.value);
    std::string ident;
    EXPECT_TRUE(ColorToIdent(c.value, ident));
    EXPECT_EQ(ident, c.ident);
    // Reading a name ignores case, though writing gives the exact spelling.
    EXPECT_EQ(StringToColor(UpperCase(c.ident)), c.value);
  }
  // Shared values write as the standard name.
  EXPECT_EQ(ColorToString(clLtGray), "clSilver");
  EXPECT_EQ(ColorToString(clDkGray), "clGray");
}

TEST(VclColors, NumbersAsFormFilesWriteThem) {
  EXPECT_EQ(StringToColor("$00FFFFDD"), 0x00FFFFDD);
  // 255 is 0x0000FF, the value of clRed.
  EXPECT_EQ(StringToColor("255"), clRed);
  EXPECT_EQ(StringToColor("$80000005"), clWindow);
  EXPECT_EQ(ColorToString(0x00FFFFDD), "$00FFFFDD");
  // A value without a name is written as hex padded to eight digits.
  EXPECT_EQ(ColorToString(0x123), "$00000123");
  EXPECT_THROW(StringToColor("clNoSuch"), EConvertError);
  std::string ident;
  EXPECT_FALSE(ColorToIdent(0x123, ident));
}

TEST(VclColors, SystemColoursResolveThroughTheColourTable) {
  // A plain colour comes back unchanged, without the system table.
  EXPECT_EQ(ColorToRGB(clFuchsia), 0xFF00FFu);
  EXPECT_EQ(ColorToRGB(clBtnFace), win::GetSysColor(win::COLOR_BTNFACE));
  EXPECT_EQ(ColorToRGB(clInfoBk), win::GetSysColor(win::COLOR_INFOBK));
  EXPECT_EQ(ColorToRGB(clWindow), win::GetSysColor(win::COLOR_WINDOW));
}

}  // namespace
}  // namespace vcl
