/*
 * Checks the bitmap reader and writer against each other and against files built byte by byte, so
 * that an error shared by both sides would still show. Decoded pixels are 0x00BBGGRR values with
 * the top row first, whatever the row order in the file. The helpers write header fields at
 * absolute offsets, make test pictures and flip stored rows. The later tests damage a good file
 * and expect EInvalidGraphic.
 */
#include "platform/vcl/graphics/BmpImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"

namespace vcl {
namespace {

// Little-endian writes into a hand-made file.
void Set32(std::string& s, std::size_t at, std::uint32_t v) {
  // Low byte first: 0x12345678 is stored as 78 56 34 12. The string must already reach at + 3,
  // since nothing here grows it.
  for (int i = 0; i < 4; ++i)
    s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
void Set16(std::string& s, std::size_t at, std::uint16_t v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>(v >> 8);
}

// Makes a picture with at most the given number of different colours. With 2 colours, the pixel at
// x = 1, y = 0 has k = 7 % 2 = 1 and becomes 0x0A1B2C.
TBmpImage Pattern(int w, int h, int colours) {
  TBmpImage img;
  img.Width = w;
  img.Height = h;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      auto k = static_cast<std::uint32_t>((x * 7 + y * 3) % colours);
      img.Pixels.push_back(k * 0x0A1B2Cu & 0xFFFFFF);
    }
  return img;
}

// Turns a bottom-up file into the same picture stored top-down.
std::string TopDown(std::string file, std::size_t stride, int h) {
  // The low two bytes of the offset are enough: 54 plus 256 palette entries of 4 bytes is only
  // 1078. The casts keep bytes above 0x7F from turning negative.
  std::uint32_t off =
      static_cast<std::uint8_t>(file[10]) | (static_cast<std::uint8_t>(file[11]) << 8);
  // A copy, because the loop overwrites the rows it would otherwise still have to read.
  std::string rows = file.substr(off);
  for (int r = 0; r < h; ++r)
    file.replace(off + static_cast<std::size_t>(r) * stride, stride,
                 rows.substr(static_cast<std::size_t>(h - 1 - r) * stride, stride));
  // A negative height marks the rows as stored top-down; 5 becomes 0xFFFFFFFB.
  Set32(file, 22, static_cast<std::uint32_t>(-h));
  return file;
}

TEST(VclBmp, HandMade24BitFile) {
  // 2 x 2, bottom-up: the first stored row is the bottom one; BGR bytes; rows padded to 8.
  std::string f(14 + 40 + 16, '\0');
  f[0] = 'B';
  f[1] = 'M';
  Set32(f, 2, static_cast<std::uint32_t>(f.size()));
  // The pixels start after the 14-byte file header and the 40-byte info header.
  Set32(f, 10, 54);
  Set32(f, 14, 40);
  Set32(f, 18, 2);
  Set32(f, 22, 2);
  Set16(f, 26, 1);
  Set16(f, 28, 24);
  const unsigned char rows[16] = {
      0x00, 0x00, 0xFF, 0x00, 0xFF, 0x00, 0, 0,   // bottom: red, green
      0xFF, 0x00, 0x00, 0x10, 0x20, 0x30, 0, 0};  // top: blue, (30,20,10)
  f.replace(54, 16, reinterpret_cast<const char*>(rows), 16);
  TBmpImage img = DecodeBmp(f);
  ASSERT_EQ(img.Width, 2);
  ASSERT_EQ(img.Height, 2);
  // The top row comes first although it is stored last. The bytes 10 20 30 are B, G, R and read as
  // 0x102030.
  EXPECT_EQ(img.Pixels, (std::vector<std::uint32_t>{0xFF0000, 0x102030, 0x0000FF, 0x00FF00}));
}

TEST(VclBmp, HandMade1BitCoreHeaderFile) {
  // 12-byte header, 3-byte palette entries, 3 x 1 pixels: 1 0 1.
  std::string f(14 + 12 + 6 + 4, '\0');
  f[0] = 'B';
  f[1] = 'M';
  // 14 + 12 + 6 = 32. This short header has 16-bit width and height, so the planes and bit count
  // sit at 22 and 24.
  Set32(f, 10, 32);
  Set32(f, 14, 12);
  Set16(f, 18, 3);
  Set16(f, 20, 1);
  Set16(f, 22, 1);
  Set16(f, 24, 1);
  // Palette: black, then B 0x11 G 0x22 R 0x33, which is 0x00BBGGRR = 0x112233.
  f[29] = '\x11';
  f[30] = '\x22';
  f[31] = '\x33';
  f[32] = static_cast<char>(0xA0);  // bits 1 0 1
  EXPECT_EQ(DecodeBmp(f).Pixels, (std::vector<std::uint32_t>{0x112233, 0, 0x112233}));
}

TEST(VclBmp, EncodedFilesDecodeToTheSamePixels) {
  struct Case {
    int bits;
    int colours;
  };
  for (Case c : {Case{1, 2}, Case{4, 16}, Case{8, 200}, Case{24, 1000}}) {
    // These widths leave rows that need padding. At 1 bit, width 33 just spills into a second
    // 4-byte group, for a stride of 8.
    for (int w : {1, 3, 7, 9, 33}) {
      SCOPED_TRACE(testing::Message() << c.bits << " bits, width " << w);
      TBmpImage img = Pattern(w, 5, c.colours);
      std::string file = c.bits == 24 ? EncodeBmp24(img) : EncodeBmpIndexed(img, c.bits);
      TBmpImage back = DecodeBmp(file);
      EXPECT_EQ(back.BitCount, c.bits);
      EXPECT_EQ(back.Width, w);
      EXPECT_EQ(back.Pixels, img.Pixels);
      std::size_t stride =
          (static_cast<std::size_t>(w) * static_cast<std::size_t>(c.bits) + 31) / 32 * 4;
      EXPECT_EQ(file.size(), 54 + back.Palette.size() * 4 + stride * 5);
      EXPECT_EQ(DecodeBmp(TopDown(file, stride, 5)).Pixels, img.Pixels);
    }
  }
}

TEST(VclBmp, IndexedEncoderKeepsAGivenPaletteAndRefusesTooManyColours) {
  TBmpImage img = Pattern(4, 4, 3);
  // The palette is the reverse of the order in which the colours appear, with an unused white in
  // front. An encoder that built its own table would not reproduce it.
  img.Palette = {0xFFFFFF, img.Pixels[2], img.Pixels[1], img.Pixels[0]};
  TBmpImage back = DecodeBmp(EncodeBmp4(img));
  EXPECT_EQ(back.Palette, img.Palette);
  EXPECT_EQ(back.Pixels, img.Pixels);
  // 17 colours are one more than 4-bit indexes can address.
  EXPECT_THROW(EncodeBmp4(Pattern(8, 8, 17)), EInvalidGraphic);
  EXPECT_THROW(EncodeBmpIndexed(Pattern(2, 2, 2), 3), EInvalidGraphic);
}

TEST(VclBmp, EveryTruncationIsRejected) {
  std::string file = EncodeBmpIndexed(Pattern(5, 3, 16), 4);
  // The last byte of this file is row padding: 5 pixels of 4 bits fill 3 of the 4 bytes. Losing
  // even that must be refused.
  for (std::size_t n = 0; n < file.size(); ++n) {
    SCOPED_TRACE(n);
    EXPECT_THROW(DecodeBmp(std::string_view(file).substr(0, n)), EInvalidGraphic);
  }
}

TEST(VclBmp, CorruptHeadersAreRejected) {
  const std::string good = EncodeBmpIndexed(Pattern(5, 3, 16), 8);
  // Makes sure the undamaged file decodes, so a rejection below comes from the one changed field.
  ASSERT_NO_THROW(DecodeBmp(good));
  struct Case {
    const char* what;
    std::size_t at;
    std::uint32_t value;
    bool wide;
  };
  const Case cases[] = {
      {"magic", 0, 'X', false},
      {"pixel offset past the end", 10, 0xFFFFFFF0u, true},
      {"header size too small", 14, 20, true},
      {"header size too large", 14, 0xFFFFFFFFu, true},
      {"width 0", 18, 0, true},
      {"negative width", 18, 0xFFFFFFFBu, true},
      {"height 0", 22, 0, true},
      {"most negative height", 22, 0x80000000u, true},
      {"huge image", 18, 0x7FFFFFFFu, true},
      {"planes", 26, 2, false},
      {"16 bits", 28, 16, false},
      {"compressed", 30, 1, true},
      {"colour table larger than 256", 46, 257, true},
      {"colour table past the end", 46, 256, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string f = good;
    if (c.wide)
      Set32(f, c.at, c.value);
    else
      Set16(f, c.at, static_cast<std::uint16_t>(c.value));
    // Caught by hand rather than with EXPECT_THROW, so that the start of the message can be
    // checked too.
    try {
      DecodeBmp(f);
      ADD_FAILURE() << "accepted";
    } catch (const EInvalidGraphic& e) {
      EXPECT_EQ(e.Message().rfind("Bitmap image is not valid", 0), 0u);
    }
  }
}

}  // namespace
}  // namespace vcl
