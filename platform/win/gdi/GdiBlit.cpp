// Block transfers between DCs: BitBlt, StretchBlt (nearest pixel) and
// TransparentBlt.
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/win/gdi/GdiRaster.h"

namespace win {

namespace {

// Funnels three public block transfers into Transfer, which copies the source rectangle into a
// buffer and then merges it with the brush colour and the destination, pixel by pixel, through a
// ternary raster operation. Source pixels that lie off the surface, or match the transparent
// colour, leave the destination as it was. The limit below caps that buffer at 67,108,864 pixels.
constexpr long long kMaxSourcePixels = 1LL << 26;

// A rop3 index is an eight-entry truth table, and the entries with source bit 1 sit two places
// above their twins with source bit 0. If both halves agree the source has no effect: 0xF0 gives
// 0x30 twice, while 0xCC gives 0x33 against 0.
bool UsesSource(unsigned rop3) { return ((rop3 >> 2) & 0x33) != (rop3 & 0x33); }

BOOL Transfer(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
              unsigned rop3, std::optional<COLORREF> transparent) {
  gdi::Dc* dd = gdi::FindDc(dst);
  if (!dd) return FALSE;
  const bool needSource = UsesSource(rop3) || transparent;
  gdi::Dc* sd = needSource ? gdi::FindDc(src) : nullptr;
  if (needSource && !sd) return FALSE;
  if (w == 0 || h == 0 || (needSource && (sw == 0 || sh == 0))) return TRUE;

  // Negative extents mirror; normalise both rectangles and remember the flips.
  const bool flipX = (w < 0) != (sw < 0);
  const bool flipY = (h < 0) != (sh < 0);
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  if (sw < 0) sx += sw, sw = -sw;
  if (sh < 0) sy += sh, sh = -sh;

  // Snapshot the source first: source and destination may be the same pixels. Both
  // rectangles are taken in the device pixels of their surfaces, so a bitmap drawn on a
  // scaled window is stretched to the window's pixels and a scaled window's picture
  // copied to a bitmap is sampled down to the bitmap's.
  std::vector<COLORREF> pixels;
  std::vector<bool> present;
  int dsw = 0, dsh = 0;  // the source rectangle in device pixels
  if (needSource) {
    Surface* surface = nullptr;
    int ox = 0, oy = 0;
    gdi::ClipOf(*sd, &surface, &ox, &oy);
    const RECT from = ToDevice(RECT{sx + ox, sy + oy, sx + ox + sw, sy + oy + sh},
                               surface ? surface->Scale() : 1);
    dsw = from.right - from.left;
    dsh = from.bottom - from.top;
    if (static_cast<long long>(dsw) * dsh > kMaxSourcePixels) return FALSE;
    pixels.assign(static_cast<size_t>(dsw) * dsh, 0);
    present.assign(static_cast<size_t>(dsw) * dsh, false);
    if (surface)
      for (int j = 0; j < dsh; ++j)
        for (int i = 0; i < dsw; ++i) {
          const int px = from.left + i;
          const int py = from.top + j;
          if (!surface->Contains(px, py)) continue;
          pixels[static_cast<size_t>(j) * dsw + i] = surface->At(px, py);
          present[static_cast<size_t>(j) * dsw + i] = true;
        }
  }

  const auto brush = gdi::BrushColor(dd->state.brush, true);
  const COLORREF pattern = brush.value_or(0);
  gdi::Canvas cv = gdi::CanvasOf(*dd);
  const RECT to = cv.DeviceRect(RECT{x, y, x + w, y + h});
  const int dw = to.right - to.left;
  const int dh = to.bottom - to.top;
  cv.ForEachClipped(RECT{x, y, x + w, y + h}, [&](const RECT& s) {
    for (int py = s.top; py < s.bottom; ++py) {
      COLORREF* row = cv.surface->Row(py);
      const int j0 = py - to.top;
      const int jj = flipY ? dh - 1 - j0 : j0;
      const int j = needSource ? static_cast<int>(static_cast<long long>(jj) * dsh / dh) : 0;
      for (int px = s.left; px < s.right; ++px) {
        COLORREF source = 0;
        if (needSource) {
          const int i0 = px - to.left;
          const int ii = flipX ? dw - 1 - i0 : i0;
          const int i = static_cast<int>(static_cast<long long>(ii) * dsw / dw);
          const size_t at = static_cast<size_t>(j) * dsw + i;
          if (!present[at]) continue;
          source = pixels[at];
          if (transparent && (source & 0x00FFFFFF) == (*transparent & 0x00FFFFFF)) continue;
        }
        row[px] = gdi::Rop3(rop3, pattern, source, row[px]);
      }
    }
  });
  return TRUE;
}

}  // namespace

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, DWORD rop) {
  return Transfer(dst, x, y, w, h, src, sx, sy, w, h, gdi::Rop3Index(rop), std::nullopt);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                DWORD rop) {
  return Transfer(dst, x, y, w, h, src, sx, sy, sw, sh, gdi::Rop3Index(rop), std::nullopt);
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh,
                    UINT transparent) {
  if (w < 0 || h < 0 || sw < 0 || sh < 0) return FALSE;
  return Transfer(dst, x, y, w, h, src, sx, sy, sw, sh, gdi::Rop3Index(SRCCOPY), transparent);
}

}  // namespace win
