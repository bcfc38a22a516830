// A 32-bit pixel buffer. Pixels are COLORREF values (0x00BBGGRR), top row first,
// so GDI writes colours without conversion and a screenshot reads them back as-is.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, COLORREF fill = 0) { Resize(width, height, fill); }

  void Resize(int width, int height, COLORREF fill = 0) {
    width_ = width > 0 ? width : 0;
    height_ = height > 0 ? height : 0;
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill);
  }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  COLORREF* Row(int y) { return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_); }
  const COLORREF* Row(int y) const {
    return pixels_.data() + static_cast<size_t>(y) * static_cast<size_t>(width_);
  }
  COLORREF& At(int x, int y) { return Row(y)[x]; }
  COLORREF At(int x, int y) const { return Row(y)[x]; }
  COLORREF* Data() { return pixels_.data(); }
  const COLORREF* Data() const { return pixels_.data(); }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
};

}  // namespace win

#pragma GCC visibility pop
