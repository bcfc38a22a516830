/*
 * Turns BMP file bytes into top-down pixel arrays and writes such arrays back as files. Decoding
 * reads the header fields, then the colour table, then the rows, and checks with ByteReader::Has
 * that each block lies inside the data before reading it. Both encoders let Headers check the
 * image and write the first 54 bytes, then append the palette, if there is one, and the rows from
 * the bottom up. Bad input goes through Invalid and so raises EInvalidGraphic.
 */
#include "platform/vcl/graphics/BmpImage.h"

#include <algorithm>
#include <limits>
#include <unordered_map>

#include "platform/vcl/SysUtils.h"

namespace vcl {

namespace {

// Being noreturn, it lets DecodeBmp leave its header variables unset on the failing branch.
[[noreturn]] void Invalid(const char* detail) {
  throw EInvalidGraphic(std::string("Bitmap image is not valid: ") + detail);
}

class ByteReader {
 public:
  explicit ByteReader(std::string_view data) : FData(data) {}
  // Compares by subtraction because offset + count could wrap round. With 100 bytes, offset 90 and
  // count 20 fail since 20 > 10.
  bool Has(std::uint64_t offset, std::uint64_t count) const {
    return offset <= FData.size() && count <= FData.size() - offset;
  }
  // The readers do no range check; call Has for the range first.
  std::uint8_t U8(std::uint64_t at) const { return static_cast<std::uint8_t>(FData[at]); }
  std::uint16_t U16(std::uint64_t at) const {
    return static_cast<std::uint16_t>(U8(at) | (U8(at + 1) << 8));
  }
  std::uint32_t U32(std::uint64_t at) const {
    return static_cast<std::uint32_t>(U16(at)) | (static_cast<std::uint32_t>(U16(at + 2)) << 16);
  }
  std::int32_t I32(std::uint64_t at) const { return static_cast<std::int32_t>(U32(at)); }

 private:
  std::string_view FData;
};

// Takes the bytes in file order. Blue 0x10, green 0x20 and red 0x30 give 0x102030, with red
// lowest.
std::uint32_t Rgb(std::uint8_t b, std::uint8_t g, std::uint8_t r) {
  return static_cast<std::uint32_t>(r) | (static_cast<std::uint32_t>(g) << 8) |
         (static_cast<std::uint32_t>(b) << 16);
}

// Limits Pixels to 1 GiB at four bytes each and keeps the pixel count within an int.
constexpr std::int64_t kMaxPixels = std::int64_t{1} << 28;

void Put16(std::string& s, std::uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, std::uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

// Bytes per row, rounded up to a multiple of four. Five pixels at 24 bits are 120 bits: (120 + 31)
// / 32 = 4 words, so 16 bytes.
std::uint64_t Stride(std::uint64_t width, int bitCount) {
  return (width * static_cast<std::uint64_t>(bitCount) + 31) / 32 * 4;
}

// paletteSize counts entries of four bytes, so 16 colours put the pixels at 54 + 64 = 118. The
// encoders index Pixels only after this has checked its size.
std::string Headers(const TBmpImage& image, int bitCount, std::uint32_t paletteSize) {
  if (image.Width <= 0 || image.Height <= 0 ||
      static_cast<std::int64_t>(image.Width) * image.Height > kMaxPixels ||
      image.Pixels.size() !=
          static_cast<std::size_t>(image.Width) * static_cast<std::size_t>(image.Height))
    Invalid("the image has no pixels or the wrong number of them");
  std::uint64_t stride = Stride(static_cast<std::uint64_t>(image.Width), bitCount);
  std::uint32_t offBits = 14 + 40 + paletteSize * 4;
  std::uint64_t total = offBits + stride * static_cast<std::uint64_t>(image.Height);
  // The file size field has 32 bits.
  if (total > std::numeric_limits<std::uint32_t>::max()) Invalid("the image is too large");
  std::string s;
  s.reserve(static_cast<std::size_t>(total));
  s += "BM";
  Put32(s, static_cast<std::uint32_t>(total));
  Put32(s, 0);
  Put32(s, offBits);
  Put32(s, 40);
  Put32(s, static_cast<std::uint32_t>(image.Width));
  // A positive height marks the rows as bottom-up.
  Put32(s, static_cast<std::uint32_t>(image.Height));
  Put16(s, 1);
  Put16(s, static_cast<std::uint32_t>(bitCount));
  Put32(s, 0);  // BI_RGB
  Put32(s, static_cast<std::uint32_t>(stride * static_cast<std::uint64_t>(image.Height)));
  Put32(s, 3780);  // 96 dpi in pixels per metre
  Put32(s, 3780);
  Put32(s, paletteSize);
  Put32(s, 0);
  return s;
}

}  // namespace

TBmpImage DecodeBmp(std::string_view data) {
  ByteReader in(data);
  // 18 is the 14-byte file header plus the four-byte size of the header after it.
  if (!in.Has(0, 18) || data[0] != 'B' || data[1] != 'M') Invalid("no BMP file header");
  std::uint32_t offBits = in.U32(10);
  std::uint32_t headerSize = in.U32(14);
  std::int64_t width, height;
  int bitCount, planes;
  std::uint32_t compression = 0, colorsUsed = 0;
  std::uint32_t paletteEntrySize;
  if (headerSize == 12) {
    if (!in.Has(14, 12)) Invalid("the header is truncated");
    width = in.U16(18);
    // Signed, so that a negative height can mark a top-down file here too.
    height = static_cast<std::int16_t>(in.U16(20));
    planes = in.U16(22);
    bitCount = in.U16(24);
    paletteEntrySize = 3;
  } else if (headerSize >= 40) {
    // With headerSize at least 40, this covers every fixed field read below.
    if (!in.Has(14, headerSize)) Invalid("the header is truncated");
    width = in.I32(18);
    height = in.I32(22);
    planes = in.U16(26);
    bitCount = in.U16(28);
    compression = in.U32(30);
    colorsUsed = in.U32(46);
    paletteEntrySize = 4;
  } else {
    Invalid("unknown header size");
  }
  if (planes != 1) Invalid("the plane count is not 1");
  if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24 && bitCount != 32)
    Invalid("unsupported bits per pixel");
  if (compression != 0) Invalid("compressed bitmaps are not supported");
  bool topDown = height < 0;
  // Held in 64 bits, so negating the lowest 32-bit value cannot overflow, nor can the product
  // below.
  if (topDown) height = -height;
  if (width <= 0 || height <= 0 || width * height > kMaxPixels) Invalid("bad image size");

  TBmpImage image;
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  image.BitCount = bitCount;

  if (bitCount <= 8) {
    std::uint32_t maxColors = 1u << bitCount;
    // Zero means a full table, such as 16 entries for 4 bits.
    std::uint32_t count = colorsUsed == 0 ? maxColors : colorsUsed;
    if (count > maxColors) Invalid("the colour table is too large");
    std::uint64_t at = 14 + static_cast<std::uint64_t>(headerSize);
    if (!in.Has(at, static_cast<std::uint64_t>(count) * paletteEntrySize))
      Invalid("the colour table is truncated");
    for (std::uint32_t i = 0; i < count; ++i, at += paletteEntrySize)
      image.Palette.push_back(Rgb(in.U8(at), in.U8(at + 1), in.U8(at + 2)));
  }

  std::uint64_t stride = Stride(static_cast<std::uint64_t>(width), bitCount);
  // Checked before the resize, so a short file with a huge stated size fails without a large
  // allocation.
  if (!in.Has(offBits, stride * static_cast<std::uint64_t>(height)))
    Invalid("the pixel data is truncated");

  image.Pixels.resize(static_cast<std::size_t>(width * height));
  const std::size_t paletteSize = image.Palette.size();
  for (std::int64_t row = 0; row < height; ++row) {
    std::uint64_t line =
        offBits + stride * static_cast<std::uint64_t>(topDown ? row : height - 1 - row);
    std::uint32_t* out = &image.Pixels[static_cast<std::size_t>(row * width)];
    for (std::int64_t x = 0; x < width; ++x) {
      auto ux = static_cast<std::uint64_t>(x);
      std::uint32_t pixel;
      if (bitCount == 24) {
        std::uint64_t p = line + ux * 3;
        pixel = Rgb(in.U8(p), in.U8(p + 1), in.U8(p + 2));
      } else if (bitCount == 32) {
        // The fourth byte is skipped, so alpha does not survive.
        std::uint64_t p = line + ux * 4;
        pixel = Rgb(in.U8(p), in.U8(p + 1), in.U8(p + 2));
      } else {
        // Pixels fill a byte from the high bits down. At 4 bits, x = 3 starts at bit 12: byte 1,
        // shift 0, the low half.
        std::uint64_t bit = ux * static_cast<std::uint64_t>(bitCount);
        std::uint8_t byte = in.U8(line + bit / 8);
        unsigned shift = 8 - static_cast<unsigned>(bit % 8) - static_cast<unsigned>(bitCount);
        std::size_t index = (byte >> shift) & ((1u << bitCount) - 1);
        // An index beyond a short colour table draws black rather than failing.
        pixel = index < paletteSize ? image.Palette[index] : 0;
      }
      out[x] = pixel;
    }
  }
  return image;
}

std::string EncodeBmp24(const TBmpImage& image) {
  std::string s = Headers(image, 24, 0);
  std::uint64_t stride = Stride(static_cast<std::uint64_t>(image.Width), 24);
  for (int row = image.Height - 1; row >= 0; --row) {
    std::size_t start = s.size();
    for (int x = 0; x < image.Width; ++x) {
      std::uint32_t p =
          image.Pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.Width) +
                       static_cast<std::size_t>(x)];
      s += static_cast<char>((p >> 16) & 0xFF);
      s += static_cast<char>((p >> 8) & 0xFF);
      s += static_cast<char>(p & 0xFF);
    }
    // Pads to the stride; five pixels write 15 bytes and get one zero.
    s.append(start + stride - s.size(), '\0');
  }
  return s;
}

std::string EncodeBmpIndexed(const TBmpImage& image, int bitCount) {
  if (bitCount != 1 && bitCount != 4 && bitCount != 8) Invalid("unsupported bits per pixel");
  const std::size_t maxColors = std::size_t{1} << bitCount;
  std::vector<std::uint32_t> palette;
  std::unordered_map<std::uint32_t, std::uint32_t> index;
  // A palette too long for bitCount is not trimmed but replaced by one built from the pixels.
  bool fromImage = !image.Palette.empty() && image.Palette.size() <= maxColors;
  if (fromImage) {
    palette = image.Palette;
    // Runs backwards so that a colour listed twice ends up with its lowest index.
    for (std::size_t i = palette.size(); i-- > 0;)
      index[palette[i] & 0xFFFFFF] = static_cast<std::uint32_t>(i);
    for (std::uint32_t p : image.Pixels)
      if (!index.count(p & 0xFFFFFF)) {
        fromImage = false;
        break;
      }
  }
  if (!fromImage) {
    palette.clear();
    index.clear();
    for (std::uint32_t p : image.Pixels) {
      p &= 0xFFFFFF;
      if (index.count(p)) continue;
      // At 4 bits the 17th distinct colour ends here.
      if (palette.size() == maxColors) Invalid("too many colours for the bits per pixel");
      index[p] = static_cast<std::uint32_t>(palette.size());
      palette.push_back(p);
    }
  }
  std::string s = Headers(image, bitCount, static_cast<std::uint32_t>(palette.size()));
  for (std::uint32_t p : palette) {
    s += static_cast<char>((p >> 16) & 0xFF);
    s += static_cast<char>((p >> 8) & 0xFF);
    s += static_cast<char>(p & 0xFF);
    s += '\0';
  }
  std::uint64_t stride = Stride(static_cast<std::uint64_t>(image.Width), bitCount);
  for (int row = image.Height - 1; row >= 0; --row) {
    std::string line(static_cast<std::size_t>(stride), '\0');
    for (int x = 0; x < image.Width; ++x) {
      std::uint32_t p =
          image.Pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(image.Width) +
                       static_cast<std::size_t>(x)];
      // The loops above have put every pixel colour in the map, so this lookup never inserts.
      std::uint32_t i = index[p & 0xFFFFFF];
      std::size_t bit = static_cast<std::size_t>(x) * static_cast<std::size_t>(bitCount);
      unsigned shift = 8 - static_cast<unsigned>(bit % 8) - static_cast<unsigned>(bitCount);
      // The line starts as zeros, so OR is enough. At 1 bit, x = 9 lands in byte 1 with shift 6.
      line[bit / 8] = static_cast<char>(static_cast<unsigned char>(line[bit / 8]) | (i << shift));
    }
    s += line;
  }
  return s;
}

}  // namespace vcl
