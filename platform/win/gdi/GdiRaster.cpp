/*
 * Turns a DC's state into clipped pixel writes. CanvasOf gathers surface, offset, scale and clip
 * through ClipOf, and the Canvas methods then map logical coordinates to device pixels and combine
 * colours with Rop2 or Rop3. BrushColor and PenOf resolve the selected handles into plain values
 * for the drawing code. A Canvas holds a bare pointer to the surface and a copy of the clip, so it
 * describes the DC only as it was when built.
 */
#include "platform/win/gdi/GdiRaster.h"

#include <algorithm>

namespace win::gdi {

namespace {
constexpr COLORREF kRgbMask = 0x00FFFFFF;
}

COLORREF Rop2(int mode, COLORREF pen, COLORREF dst) {
  switch (mode) {
    case R2_COPYPEN:
      return pen & kRgbMask;
    case R2_XORPEN:
      return (pen ^ dst) & kRgbMask;
    case R2_NOP:
      return dst;
    default:
      break;
  }
  // An unknown mode acts as a plain copy of the pen.
  if (mode < 1 || mode > 16) return pen & kRgbMask;
  // R2 code minus one is the truth table of f(P, D) with P = 1100b and D = 1010b.
  const unsigned table = static_cast<unsigned>(mode - 1);
  COLORREF out = 0;
  // Each set bit adds one combination of pen and destination. R2_MASKPEN is 9, so the table is 8,
  // only i = 3 is set and the result is pen & dst.
  for (unsigned i = 0; i < 4; ++i) {
    if (!((table >> i) & 1)) continue;
    const COLORREF p = (i & 2) ? pen : ~pen;
    const COLORREF d = (i & 1) ? dst : ~dst;
    out |= p & d;
  }
  return out & kRgbMask;
}

COLORREF Rop3(unsigned index, COLORREF pat, COLORREF src, COLORREF dst) {
  switch (index) {
    case 0xCC:
      return src & kRgbMask;
    case 0xF0:
      return pat & kRgbMask;
    case 0x66:
      return (src ^ dst) & kRgbMask;
    case 0x55:
      return ~dst & kRgbMask;
    case 0x00:
      return 0;
    case 0xFF:
      return kRgbMask;
    default:
      break;
  }
  // The index is the truth table of f(P, S, D) with P = F0h, S = CCh and D = AAh.
  COLORREF out = 0;
  // Index 0x88 has bits 3 and 7 set, giving ~pat & src & dst and pat & src & dst, which together
  // are src & dst.
  for (unsigned i = 0; i < 8; ++i) {
    if (!((index >> i) & 1)) continue;
    const COLORREF p = (i & 4) ? pat : ~pat;
    const COLORREF s = (i & 2) ? src : ~src;
    const COLORREF d = (i & 1) ? dst : ~dst;
    out |= p & s & d;
  }
  return out & kRgbMask;
}

COLORREF* Canvas::At(int x, int y) {
  if (!surface) return nullptr;
  if (!clip.Contains(x + dx, y + dy)) return nullptr;
  return &surface->At(DeviceX(x), DeviceY(y));
}

void Canvas::Plot(int x, int y, COLORREF color, int rop2) {
  // Away from scale 1 a logical point may cover several device pixels, so it is filled as a
  // one-pixel rectangle.
  if (scale != 1) return Fill(RECT{x, y, x + 1, y + 1}, color, rop2);
  if (COLORREF* p = At(x, y)) *p = Rop2(rop2, color, *p);
}

void Canvas::Fill(const RECT& r, COLORREF color, int rop2) {
  ForEachClipped(r, [&](const RECT& s) {
    for (int y = s.top; y < s.bottom; ++y) {
      COLORREF* row = surface->Row(y);
      // A plain copy does not depend on the destination, so the row can be filled without reading
      // it.
      if (rop2 == R2_COPYPEN) {
        std::fill(row + s.left, row + s.right, color & kRgbMask);
      } else {
        for (int x = s.left; x < s.right; ++x) row[x] = Rop2(rop2, color, row[x]);
      }
    }
  });
}

void Canvas::PatRect(const RECT& r, unsigned rop3, COLORREF pattern) {
  ForEachClipped(r, [&](const RECT& s) {
    for (int y = s.top; y < s.bottom; ++y) {
      COLORREF* row = surface->Row(y);
      for (int x = s.left; x < s.right; ++x) row[x] = Rop3(rop3, pattern, 0, row[x]);
    }
  });
}

Region ClipOf(Dc& dc, Surface** surface, int* dx, int* dy) {
  Region visible;
  POINT origin{};
  Surface* s = nullptr;
  if (dc.memory) {
    // A deleted bitmap that is still selected must go on receiving the drawing, hence the lookup
    // of deleted objects.
    if (Object* bmp = Find(dc.state.bitmap, Kind::Bitmap, true)) {
      s = &bmp->bitmap;
      visible = Region(RECT{0, 0, s->LogicalWidth(), s->LogicalHeight()});
    }
  } else {
    s = dc.target.surface;
    origin = dc.target.origin;
    visible = dc.target.visible;
  }
  if (dc.state.clip) {
    // Works on a copy so the DC's own clip stays relative to its origin. With origin (100, 50), a
    // clip from (0, 0) to (10, 10) lands at (100, 50) to (110, 60); the viewport does not move it.
    Region user = *dc.state.clip;
    user.Offset(origin.x, origin.y);
    visible.Intersect(user);
  }
  *surface = s;
  *dx = origin.x + dc.state.viewport.x;
  *dy = origin.y + dc.state.viewport.y;
  return visible;
}

Canvas DeviceView(const Canvas& cv) {
  Canvas d;
  d.surface = cv.surface;
  for (const RECT& r : cv.clip.Rects()) d.clip.Union(ToDevice(r, cv.scale));
  return d;
}

Canvas CanvasOf(Dc& dc) {
  Canvas c;
  c.clip = ClipOf(dc, &c.surface, &c.dx, &c.dy);
  if (c.surface) {
    // Fill and PatRect write through raw row pointers, so the clip must never reach past the
    // surface.
    c.clip.Intersect(RECT{0, 0, c.surface->LogicalWidth(), c.surface->LogicalHeight()});
    c.scale = c.surface->Scale();
  }
  return c;
}

std::optional<COLORREF> BrushColor(HBRUSH brush, bool evenDeleted) {
  Object* b = FindBrush(brush, evenDeleted);
  if (!b || b->brush.lbStyle == BS_NULL) return std::nullopt;
  return b->brush.lbColor & kRgbMask;
}

PenInfo PenOf(const Dc& dc) {
  PenInfo info;
  Object* p = Find(dc.state.pen, Kind::Pen, true);
  // A missing pen gives the defaults, in which null is true.
  if (!p) return info;
  info.style = static_cast<int>(p->pen.lopnStyle & 0x0F);
  info.null = info.style == PS_NULL;
  info.width = std::max<int>(1, p->pen.lopnWidth.x);
  info.color = p->pen.lopnColor & kRgbMask;
  // Styled pens are cosmetic: wider ones draw solid, as the real system does.
  if (info.width > 1 && info.style != PS_INSIDEFRAME) info.style = PS_SOLID;
  return info;
}

}  // namespace win::gdi
