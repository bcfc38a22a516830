// A fresh window system and a memory DC with a bitmap selected, for the GDI
// tests. Drawing is read back with GetPixel.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"

namespace win::testing {

class IdleBackend : public Backend {
 public:
  DWORD Now() override { return 0; }
  void WaitForWork(std::optional<DWORD>, bool) override {}
};

class GdiTest : public ::testing::Test {
 protected:
  static constexpr COLORREF kWhite = RGB(255, 255, 255);
  static constexpr COLORREF kBlack = RGB(0, 0, 0);

  GdiTest() { NewCanvas(40, 30); }
  ~GdiTest() override { FreeCanvas(); }

  void NewCanvas(int w, int h, COLORREF fill = RGB(255, 255, 255)) {
    FreeCanvas();
    dc_ = CreateCompatibleDC(nullptr);
    bmp_ = CreateCompatibleBitmap(dc_, w, h);
    old_ = SelectObject(dc_, bmp_);
    w_ = w;
    h_ = h;
    Clear(fill);
  }

  void Clear(COLORREF c) {
    std::vector<COLORREF> fill(static_cast<size_t>(w_) * h_, c);
    SetBitmapBits(bmp_, static_cast<DWORD>(fill.size() * 4), fill.data());
  }

  // A pixel of the bitmap, whatever the DC's viewport and clip.
  COLORREF Px(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return CLR_INVALID;
    pixels_.resize(static_cast<size_t>(w_) * h_);
    GetBitmapBits(bmp_, static_cast<LONG>(pixels_.size() * 4), pixels_.data());
    return pixels_[static_cast<size_t>(y) * w_ + x];
  }

  // How many pixels of `r` have colour `c`.
  int Count(COLORREF c, RECT r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += Px(x, y) == c;
    return n;
  }
  int Count(COLORREF c) const { return Count(c, RECT{0, 0, w_, h_}); }

  // The smallest rectangle holding every pixel not of colour `background`.
  RECT InkBounds(COLORREF background) const {
    RECT b{w_, h_, 0, 0};
    for (int y = 0; y < h_; ++y)
      for (int x = 0; x < w_; ++x)
        if (Px(x, y) != background) {
          b.left = std::min<LONG>(b.left, x);
          b.top = std::min<LONG>(b.top, y);
          b.right = std::max<LONG>(b.right, x + 1);
          b.bottom = std::max<LONG>(b.bottom, y + 1);
        }
    return b;
  }

  // The bounds of the pixels of colour `c` inside `area`.
  RECT ColorBounds(COLORREF c, RECT area) const {
    RECT b{area.right, area.bottom, area.left, area.top};
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x)
        if (Px(x, y) == c) {
          b.left = std::min<LONG>(b.left, x);
          b.top = std::min<LONG>(b.top, y);
          b.right = std::max<LONG>(b.right, x + 1);
          b.bottom = std::max<LONG>(b.bottom, y + 1);
        }
    return b;
  }
  RECT ColorBounds(COLORREF c) const { return ColorBounds(c, RECT{0, 0, w_, h_}); }

  System system_{std::make_unique<IdleBackend>()};
  HDC dc_ = nullptr;
  HBITMAP bmp_ = nullptr;
  HGDIOBJ old_ = nullptr;
  int w_ = 0;
  int h_ = 0;

 private:
  mutable std::vector<COLORREF> pixels_;

  void FreeCanvas() {
    if (!dc_) return;
    SelectObject(dc_, old_);
    DeleteObject(bmp_);
    DeleteDC(dc_);
    dc_ = nullptr;
  }
};

}  // namespace win::testing
