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
  // Leaving here also keeps the divisions by w and h below from dividing by zero.
  if (w == 0 || h == 0 || (needSource && (sw == 0 || sh == 0))) return TRUE;

  // Negative extents mirror; normalise both rectangles and remember the flips.
  const bool flipX = (w < 0) != (sw < 0);
  const bool flipY = (h < 0) != (sh < 0);
  // x = 10 with w = -4 becomes x = 6 with w = 4. The flips must be worked out before this, as the
  // signs are lost here.
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  if (sw < 0) sx += sw, sw = -sw;
  if (sh < 0) sy += sh, sh = -sh;

  // Snapshot the source first: source and destination may be the same pixels.
  std::vector<COLORREF> pixels;
  std::vector<bool> present;
  if (needSource) {
    // The product is taken in 64 bits, before anything is allocated, so large extents cannot wrap
    // past the limit.
    if (static_cast<long long>(sw) * sh > kMaxSourcePixels) return FALSE;
    Surface* surface = nullptr;
    int ox = 0, oy = 0;
    gdi::ClipOf(*sd, &surface, &ox, &oy);
    pixels.assign(static_cast<size_t>(sw) * sh, 0);
    present.assign(static_cast<size_t>(sw) * sh, false);
    if (surface)
      for (int j = 0; j < sh; ++j)
        for (int i = 0; i < sw; ++i) {
          const int px = sx + i + ox;
          const int py = sy + j + oy;
          if (!surface->Contains(px, py)) continue;
          pixels[static_cast<size_t>(j) * sw + i] = surface->At(px, py);
          present[static_cast<size_t>(j) * sw + i] = true;
        }
  }

  const auto brush = gdi::BrushColor(dd->state.brush, true);
  const COLORREF pattern = brush.value_or(0);
  gdi::Canvas cv = gdi::CanvasOf(*dd);
  cv.ForEachClipped(RECT{x, y, x + w, y + h}, [&](const RECT& s) {
    for (int py = s.top; py < s.bottom; ++py) {
      COLORREF* row = cv.surface->Row(py);
      const int j0 = py - cv.dy - y;
      const int jj = flipY ? h - 1 - j0 : j0;
      // Rounds down to the nearest source row: 2 rows stretched over 5 give 0, 0, 0, 1, 1. As jj
      // stays below h, j stays below sh.
      const int j = needSource ? static_cast<int>(static_cast<long long>(jj) * sh / h) : 0;
      for (int px = s.left; px < s.right; ++px) {
        COLORREF source = 0;
        if (needSource) {
          const int i0 = px - cv.dx - x;
          const int ii = flipX ? w - 1 - i0 : i0;
          const int i = static_cast<int>(static_cast<long long>(ii) * sw / w);
          const size_t at = static_cast<size_t>(j) * sw + i;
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
