// Pixel-level helpers of the GDI code: raster operations, and the Canvas through
// which every drawing function reaches a DC's pixels with its clip applied.
#pragma once

#include <algorithm>
#include <optional>

#include "platform/win/gdi/GdiImpl.h"

namespace win::gdi {

// A binary raster operation (R2_*) of pen colour and destination.
COLORREF Rop2(int mode, COLORREF pen, COLORREF dst);
// A ternary raster operation given by its index byte (bits 16..23 of a ROP code),
// of pattern, source and destination.
COLORREF Rop3(unsigned index, COLORREF pat, COLORREF src, COLORREF dst);
inline unsigned Rop3Index(DWORD rop) { return (rop >> 16) & 0xFF; }

// Where a DC's drawing lands. A logical point (x, y) is the surface pixel
// (x + dx, y + dy); `clip` is the DC's visible area within the surface, in
// surface coordinates (visible region of the window, user clip, surface bounds).
struct Canvas {
  Surface* surface = nullptr;
  int dx = 0;
  int dy = 0;
  Region clip;

  bool Empty() const { return surface == nullptr || clip.IsEmpty(); }
  // A pointer to the pixel at a logical point when it may be drawn, else nullptr.
  COLORREF* At(int x, int y);
  void Plot(int x, int y, COLORREF color, int rop2);
  // Fills a logical rectangle (right/bottom exclusive) through a binary ROP.
  void Fill(const RECT& r, COLORREF color, int rop2);
  // Applies a ternary ROP with a solid pattern and no source to a logical rectangle.
  void PatRect(const RECT& r, unsigned rop3, COLORREF pattern);
  // The clip rectangles intersected with a logical rectangle, in surface coordinates.
  template <class F>
  void ForEachClipped(const RECT& r, F&& f) {
    if (Empty()) return;
    RECT s{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    for (const RECT& c : clip.Rects()) {
      RECT i{std::max(s.left, c.left), std::max(s.top, c.top), std::min(s.right, c.right),
             std::min(s.bottom, c.bottom)};
      if (i.left < i.right && i.top < i.bottom) f(i);
    }
  }
};

// The canvas of a DC; an empty canvas when it has no pixels (no surface, all clipped).
Canvas CanvasOf(Dc& dc);
// The DC's clip in surface coordinates, with no surface bounds applied, and the
// offset from logical to surface coordinates.
Region ClipOf(Dc& dc, Surface** surface, int* dx, int* dy);

// The colour of a solid brush, or nothing for a hollow brush or an invalid handle.
std::optional<COLORREF> BrushColor(HBRUSH brush, bool evenDeleted = false);

struct PenInfo {
  bool null = true;
  int style = PS_SOLID;
  int width = 1;
  COLORREF color = 0;
};
PenInfo PenOf(const Dc& dc);

}  // namespace win::gdi
