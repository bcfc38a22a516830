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

// Where a DC's drawing lands. A logical point (x, y) is the surface's logical
// pixel (x + dx, y + dy); `clip` is the DC's visible area within the surface, in
// the surface's logical coordinates (visible region of the window, user clip,
// surface bounds). The surface holds `scale` × as many device pixels, and every
// write goes to the device pixels that ToDevice's rule gives a logical rectangle.
struct Canvas {
  Surface* surface = nullptr;
  int dx = 0;
  int dy = 0;
  Region clip;
  double scale = 1;

  bool Empty() const { return surface == nullptr || clip.IsEmpty(); }
  // A pointer to the (first) device pixel of a logical point when it may be drawn,
  // else nullptr.
  COLORREF* At(int x, int y);
  // Sets every device pixel of a logical point through a binary ROP.
  void Plot(int x, int y, COLORREF color, int rop2);
  // Fills a logical rectangle (right/bottom exclusive) through a binary ROP.
  void Fill(const RECT& r, COLORREF color, int rop2);
  // Applies a ternary ROP with a solid pattern and no source to a logical rectangle.
  void PatRect(const RECT& r, unsigned rop3, COLORREF pattern);
  // Device coordinates of the DC's logical coordinates.
  int DeviceX(int x) const { return ToDevice(x + dx, scale); }
  int DeviceY(int y) const { return ToDevice(y + dy, scale); }
  RECT DeviceRect(const RECT& r) const {
    return ToDevice(RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}, scale);
  }
  // The clip rectangles intersected with a logical rectangle, in device coordinates.
  template <class F>
  void ForEachClipped(const RECT& r, F&& f) {
    ForEachClippedDevice(DeviceRect(r), f);
  }
  // The clip rectangles intersected with a rectangle of device pixels.
  template <class F>
  void ForEachClippedDevice(const RECT& s, F&& f) {
    if (Empty()) return;
    for (const RECT& logical : clip.Rects()) {
      const RECT c = ToDevice(logical, scale);
      RECT i{std::max(s.left, c.left), std::max(s.top, c.top), std::min(s.right, c.right),
             std::min(s.bottom, c.bottom)};
      if (i.left < i.right && i.top < i.bottom) f(i);
    }
  }
};

// The same pixels addressed as device pixels of the surface (scale 1, no offset), for
// shapes that are worth drawing at the device's resolution.
Canvas DeviceView(const Canvas& cv);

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
