// BMP files: decoding of uncompressed 1, 4, 8, 24 and 32 bits per pixel (Windows info
// headers of 40 bytes or more, and the older 12-byte core header), and encoding of
// 1/4/8-bit palette files and 24-bit files. Pixels are 0x00BBGGRR (the COLORREF layout),
// the top row first, whatever the row order of the file.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

struct TBmpImage {
  int Width = 0;
  int Height = 0;
  int BitCount = 24;                   // of the file decoded from
  std::vector<std::uint32_t> Pixels;   // Width * Height, top row first
  std::vector<std::uint32_t> Palette;  // the file's colour table (palette files)
};

// Raises EInvalidGraphic "Bitmap image is not valid: <detail>" for anything it cannot
// read; checks every size and offset against the data before touching it.
TBmpImage DecodeBmp(std::string_view data);

// A bottom-up 24-bit file of image.Pixels.
std::string EncodeBmp24(const TBmpImage& image);
// A bottom-up palette file with 1, 4 or 8 bits per pixel. The palette is image.Palette
// when it holds every colour of the image, otherwise the image's colours in order of
// first appearance; raises EInvalidGraphic when they do not fit in 2^bitCount entries.
std::string EncodeBmpIndexed(const TBmpImage& image, int bitCount);
inline std::string EncodeBmp4(const TBmpImage& image) { return EncodeBmpIndexed(image, 4); }

}  // namespace vcl

#pragma GCC visibility pop
