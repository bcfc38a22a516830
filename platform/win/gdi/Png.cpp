/*
 * Saves a Surface as an RGB PNG and loads a PNG back into one, using libpng. Both directions work
 * between COLORREF pixels and byte rows, dropping alpha on the way in. libpng reports errors by
 * jumping back to the setjmp point, where the libpng structs are destroyed and false is returned;
 * the file itself is closed by its smart pointer.
 */
#include "platform/win/gdi/Png.h"

#include <png.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace win {

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f) std::fclose(f);
  }
};
using File = std::unique_ptr<FILE, FileCloser>;

}  // namespace

bool SavePng(const Surface& s, const std::string& path) {
  if (s.Width() <= 0 || s.Height() <= 0) return false;
  File f(std::fopen(path.c_str(), "wb"));
  if (!f) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> row(static_cast<size_t>(s.Width()) * 3);
  // Errors in the libpng calls below land here a second time with a non-zero value. The row buffer
  // is constructed above this point so that a jump does not cross its construction.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_init_io(png, f.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(s.Width()), static_cast<png_uint_32>(s.Height()),
               8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < s.Height(); ++y) {
    const COLORREF* src = s.Row(y);
    for (int x = 0; x < s.Width(); ++x) {
      row[x * 3 + 0] = static_cast<png_byte>(GetRValue(src[x]));
      row[x * 3 + 1] = static_cast<png_byte>(GetGValue(src[x]));
      row[x * 3 + 2] = static_cast<png_byte>(GetBValue(src[x]));
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushed by hand because FileCloser discards the result of fclose, and a late write error would
  // go unnoticed.
  return std::fflush(f.get()) == 0;
}

bool LoadPng(const std::string& path, Surface* out) {
  if (!out) return false;
  File f(std::fopen(path.c_str(), "rb"));
  if (!f) return false;
  png_byte sig[8];
  if (std::fread(sig, 1, 8, f.get()) != 8 || png_sig_cmp(sig, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  std::vector<png_byte> pixels;
  std::vector<png_bytep> rows;
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    return false;
  }
  png_init_io(png, f.get());
  // The signature check above has already consumed these 8 bytes, so libpng must not look for them
  // again.
  png_set_sig_bytes(png, 8);
  png_read_info(png, info);
  // Normalise every format to 8-bit RGBA.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  // Has to follow the format requests and precede the row reads, as it makes them take effect:
  // from here a row is w * 4 bytes.
  png_read_update_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  // Checked before the buffer is sized, so a header with huge dimensions is turned down without
  // allocating for it.
  if (w == 0 || h == 0 || static_cast<unsigned long long>(w) * h > (1ULL << 26)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  pixels.resize(static_cast<size_t>(w) * h * 4);
  rows.resize(h);
  for (png_uint_32 y = 0; y < h; ++y) rows[y] = pixels.data() + static_cast<size_t>(y) * w * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  // The surface is first touched after the whole image has decoded, so a failed load leaves it as
  // it was.
  out->Resize(static_cast<int>(w), static_cast<int>(h));
  for (png_uint_32 y = 0; y < h; ++y)
    for (png_uint_32 x = 0; x < w; ++x) {
      const png_byte* p = rows[y] + x * 4;
      out->At(static_cast<int>(x), static_cast<int>(y)) = RGB(p[0], p[1], p[2]);
    }
  return true;
}

}  // namespace win
