// A 32-bit pixel buffer. Pixels are COLORREF values (0x00BBGGRR), top row first,
// so GDI writes colours without conversion and a screenshot reads them back as-is.
// A surface is sized in logical pixels and holds `scale` × as many device pixels
// (see Scale.h); Width/Height/Row/At address the device pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/win/Scale.h"
#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

class Surface {
 public:
  Surface() = default;
  Surface(int width, int height, COLORREF fill = 0, double scale = 1) : scale_(scale) {
    Resize(width, height, fill);
  }

  // A new logical size at the surface's scale; the pixels are all `fill`.
  void Resize(int width, int height, COLORREF fill = 0) {
    logicalWidth_ = width > 0 ? width : 0;
    logicalHeight_ = height > 0 ? height : 0;
    width_ = ToDevice(logicalWidth_, scale_);
    height_ = ToDevice(logicalHeight_, scale_);
    pixels_.assign(static_cast<size_t>(width_) * static_cast<size_t>(height_), fill);
  }
  double Scale() const { return scale_; }
  // Takes effect with the next Resize.
  void SetScale(double scale) { scale_ = scale > 0 ? scale : 1; }
  // Whether the surface has this logical size at this scale.
  bool Fits(int width, int height, double scale) const {
    return logicalWidth_ == width && logicalHeight_ == height && scale_ == scale;
  }
  int LogicalWidth() const { return logicalWidth_; }
  int LogicalHeight() const { return logicalHeight_; }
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
  double scale_ = 1;
  int logicalWidth_ = 0;
  int logicalHeight_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::vector<COLORREF> pixels_;
};

}  // namespace win

#pragma GCC visibility pop
