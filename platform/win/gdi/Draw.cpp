// Pixels, lines and shapes drawn with the DC's pen and brush, and the rectangle
// fills (FillRect, FrameRect, InvertRect, PatBlt, DrawFocusRect).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "platform/win/gdi/GdiRaster.h"

namespace win {

namespace {

using gdi::Canvas;
using gdi::PenInfo;

// Calls f(x, y) for every pixel of the line from a to b except b itself, so that
// joined segments draw each joint once and an XOR line drawn twice vanishes.
template <class F>
void Bresenham(int x0, int y0, int x1, int y1, F&& f) {
  // dy is kept negative so that one error sum serves both axes. From (0,0) to (4,2) err starts at
  // 4 - 2 = 2 and the pixels are (0,0), (1,1), (2,1) and (3,2). Equal end points give no pixel at
  // all.
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int err = dx + dy;
  while (x0 != x1 || y0 != y1) {
    f(x0, y0);
    // Both tests use the value from before either step, so that one round can move diagonally.
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x0 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y0 += sy;
    }
  }
}

// On/off run lengths of the cosmetic pen styles.
bool StyleOn(int style, int step) {
  static const std::vector<int> kDash{6, 2}, kDot{1, 1}, kDashDot{6, 2, 1, 2},
      kDashDotDot{6, 2, 1, 2, 1, 2};
  const std::vector<int>* runs = nullptr;
  switch (style) {
    case PS_DASH:
      runs = &kDash;
      break;
    case PS_DOT:
      runs = &kDot;
      break;
    case PS_DASHDOT:
      runs = &kDashDot;
      break;
    case PS_DASHDOTDOT:
      runs = &kDashDotDot;
      break;
    default:
      return true;
  }
  // The step is wrapped into one period and walked through the runs; even runs are on, odd ones
  // off. PS_DASHDOT has a period of 11: step 19 becomes 8, passes the 6 and the 2 and lands in the
  // third run, so it is on.
  int period = 0;
  for (int r : *runs) period += r;
  int pos = step % period;
  for (size_t i = 0; i < runs->size(); ++i) {
    if (pos < (*runs)[i]) return i % 2 == 0;
    pos -= (*runs)[i];
  }
  return true;
}

// The pixel kinds a shape is made of; each pixel is written once, by its kind.
enum Mark : unsigned char { kNone = 0, kFill = 1, kPen = 2, kGap = 3 };

// Walks the pen along segments; put(x, y, mark) receives every covered pixel,
// possibly more than once for wide pens (callers deduplicate).
struct PenWalker {
  PenInfo pen;
  bool opaqueGaps = false;
  // Counts pixels across segments, so a dash pattern runs on around the corners. One walker must
  // therefore serve the whole chain.
  int step = 0;

  template <class Put>
  void Segment(POINT a, POINT b, Put&& put) {
    Bresenham(a.x, a.y, b.x, b.y, [&](int x, int y) {
      if (pen.width <= 1) {
        const bool on = StyleOn(pen.style, step++);
        if (on)
          put(x, y, kPen);
        else if (opaqueGaps)
          put(x, y, kGap);
        return;
      }
      // A wide pen stamps a square at each pixel of the line and ignores the dash style. Width 3
      // covers offsets -1 to 1, width 2 covers -1 and 0.
      const int lo = -(pen.width / 2);
      for (int oy = lo; oy < lo + pen.width; ++oy)
        for (int ox = lo; ox < lo + pen.width; ++ox) put(x + ox, y + oy, kPen);
    });
  }
};

// Pixel marks over a logical rectangle; writes outside it are dropped.
struct Mask {
  RECT box;
  int w = 0;
  int h = 0;
  std::vector<unsigned char> marks;

  explicit Mask(const RECT& r) : box(r) {
    // A box from Reachable may be inverted when nothing overlaps; clamping turns it into an empty
    // mask.
    w = std::max<int>(0, r.right - r.left);
    h = std::max<int>(0, r.bottom - r.top);
    marks.assign(static_cast<size_t>(w) * static_cast<size_t>(h), kNone);
  }
  // Pen beats gap and gap beats fill, whatever order they arrive in: a fill only lands on an
  // untouched cell and a gap never replaces a pen mark.
  void Put(int x, int y, Mark m) {
    if (x < box.left || y < box.top || x >= box.right || y >= box.bottom) return;
    unsigned char& cell = marks[static_cast<size_t>(y - box.top) * w + (x - box.left)];
    if (m == kPen || cell == kNone || (m == kGap && cell == kFill)) cell = m;
  }
  // Plots each marked cell once, which matters for modes such as XOR, where overlapping stamps
  // would cancel. Without a brush, fill cells are left alone.
  void Apply(Canvas& cv, int rop2, COLORREF pen, std::optional<COLORREF> brush, COLORREF bk) {
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const unsigned char m = marks[static_cast<size_t>(y) * w + x];
        if (m == kPen)
          cv.Plot(box.left + x, box.top + y, pen, rop2);
        else if (m == kGap)
          cv.Plot(box.left + x, box.top + y, bk, rop2);
        else if (m == kFill && brush)
          cv.Plot(box.left + x, box.top + y, *brush, rop2);
      }
  }
};

// The logical rectangle a canvas can touch, widened by `margin`, cut to `r`.
RECT Reachable(const Canvas& cv, RECT r, int margin) {
  // The clip bounds are in device pixels, so the canvas offset is taken off to compare them with
  // `r`. Cutting to them keeps masks and loops no larger than the clip plus the margin. When the
  // two do not meet, the result is empty or inverted, and callers have to cope with that.
  RECT b = cv.clip.Bounds();
  b = RECT{b.left - cv.dx - margin, b.top - cv.dy - margin, b.right - cv.dx + margin,
           b.bottom - cv.dy + margin};
  return RECT{std::max(r.left, b.left), std::max(r.top, b.top), std::min(r.right, b.right),
              std::min(r.bottom, b.bottom)};
}

RECT BoundsOf(const POINT* pts, int count, int margin) {
  // Needs at least one point. Right and bottom are exclusive, hence the + 1: points (0,0) and
  // (4,2) with margin 1 give (-1,-1,6,4).
  RECT r{pts[0].x, pts[0].y, pts[0].x + 1, pts[0].y + 1};
  for (int i = 1; i < count; ++i) {
    r.left = std::min(r.left, pts[i].x);
    r.top = std::min(r.top, pts[i].y);
    r.right = std::max(r.right, pts[i].x + 1);
    r.bottom = std::max(r.bottom, pts[i].y + 1);
  }
  return RECT{r.left - margin, r.top - margin, r.right + margin, r.bottom + margin};
}

// Strokes an open or closed chain of points with the DC's pen.
void Stroke(gdi::Dc& d, Canvas& cv, const POINT* pts, int count, bool closed) {
  const PenInfo pen = gdi::PenOf(d);
  if (pen.null || cv.Empty() || count < 2) return;
  PenWalker walker{pen, d.state.bkMode == static_cast<int>(OPAQUE)};
  const int segments = closed ? count : count - 1;
  // A thin line visits each pixel of a segment once and can go straight to the canvas. Wide stamps
  // overlap heavily, so they are gathered in a mask first.
  if (pen.width <= 1) {
    for (int i = 0; i < segments; ++i)
      walker.Segment(pts[i], pts[(i + 1) % count], [&](int x, int y, Mark m) {
        cv.Plot(x, y, m == kPen ? pen.color : d.state.bkColor, d.state.rop2);
      });
    return;
  }
  Mask mask(Reachable(cv, BoundsOf(pts, count, pen.width), pen.width));
  for (int i = 0; i < segments; ++i)
    walker.Segment(pts[i], pts[(i + 1) % count], [&](int x, int y, Mark m) { mask.Put(x, y, m); });
  mask.Apply(cv, d.state.rop2, pen.color, std::nullopt, d.state.bkColor);
}

RECT Normalized(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return RECT{left, top, right, bottom};
}

// Whether the rop3 result depends on the pattern.
bool UsesPattern(unsigned rop3) { return ((rop3 >> 4) & 0x0F) != (rop3 & 0x0F); }

}  // namespace

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return CLR_INVALID;
  Canvas cv = gdi::CanvasOf(*d);
  COLORREF* p = cv.At(x, y);
  if (!p) return CLR_INVALID;
  cv.Fill(RECT{x, y, x + 1, y + 1}, color, R2_COPYPEN);
  return *p;
}

COLORREF GetPixel(HDC dc, int x, int y) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return CLR_INVALID;
  Canvas cv = gdi::CanvasOf(*d);
  COLORREF* p = cv.At(x, y);
  return p ? *p : CLR_INVALID;
}

BOOL MoveToEx(HDC dc, int x, int y, POINT* old) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.pos;
  d->state.pos = POINT{x, y};
  return TRUE;
}

BOOL LineTo(HDC dc, int x, int y) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  Canvas cv = gdi::CanvasOf(*d);
  const POINT pts[2] = {d->state.pos, POINT{x, y}};
  Stroke(*d, cv, pts, 2, false);
  // The position moves on even if the pen is null and nothing was drawn. The end pixel itself is
  // left out; the next LineTo starts with it.
  d->state.pos = POINT{x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, POINT* p) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !p) return FALSE;
  *p = d->state.pos;
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !points || count < 2) return FALSE;
  Canvas cv = gdi::CanvasOf(*d);
  Stroke(*d, cv, points, count, false);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  Canvas cv = gdi::CanvasOf(*d);
  const RECT r = Normalized(left, top, right, bottom);
  const PenInfo pen = gdi::PenOf(*d);
  const auto brush = gdi::BrushColor(d->state.brush, true);
  const int rop = d->state.rop2;
  if (pen.null) {
    // Without an outline the fill stops one pixel short on the right and bottom.
    if (brush) cv.Fill(RECT{r.left, r.top, r.right - 1, r.bottom - 1}, *brush, rop);
    return TRUE;
  }
  if (r.right - r.left < 1 || r.bottom - r.top < 1) return TRUE;
  const int w = pen.width;
  // Dashed thin outlines are traced as a closed chain, with corners on the last pixels inside the
  // exclusive edges. A rectangle one pixel wide or high takes the other branch, for there the
  // chain would run back over its own pixels.
  if (w == 1 && pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME && r.right - r.left > 1 &&
      r.bottom - r.top > 1) {
    const POINT pts[4] = {
        {r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1}, {r.left, r.bottom - 1}};
    Stroke(*d, cv, pts, 4, true);
  } else {
    // Solid outlines as bands inside the rectangle, each pixel once.
    const int top = std::min<int>(r.top + w, r.bottom);
    // Clamped so that the bands do not overlap: height 4 with a pen of 3 gives a top band of 3
    // rows and a bottom band of 1. The side bands fill only the rows in between.
    const int bottom = std::max<int>(r.bottom - w, top);
    const int leftEdge = std::min<int>(r.left + w, r.right);
    const int rightEdge = std::max<int>(r.right - w, leftEdge);
    cv.Fill(RECT{r.left, r.top, r.right, top}, pen.color, rop);
    cv.Fill(RECT{r.left, bottom, r.right, r.bottom}, pen.color, rop);
    cv.Fill(RECT{r.left, top, leftEdge, bottom}, pen.color, rop);
    cv.Fill(RECT{rightEdge, top, r.right, bottom}, pen.color, rop);
  }
  // Inset by the pen width on all sides, so the brush does not touch outline pixels.
  if (brush) cv.Fill(RECT{r.left + w, r.top + w, r.right - w, r.bottom - w}, *brush, rop);
  return TRUE;
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  Canvas cv = gdi::CanvasOf(*d);
  RECT r = Normalized(left, top, right, bottom);
  const PenInfo pen = gdi::PenOf(*d);
  const auto brush = gdi::BrushColor(d->state.brush, true);
  if (pen.null) {
    r.right -= 1;
    r.bottom -= 1;
  }
  if (r.right <= r.left || r.bottom <= r.top || cv.Empty()) return TRUE;
  // The centre lies midway between the first and last pixel, while the radii span the full width.
  // For 0 to 5 exclusive, cx is 2 and a is 2.5, so pixel 0 gives u = -0.8 and is inside on the
  // middle row. The early return above keeps both radii above zero.
  const double cx = (r.left + r.right - 1) / 2.0;
  const double cy = (r.top + r.bottom - 1) / 2.0;
  const double a = (r.right - r.left) / 2.0;
  const double b = (r.bottom - r.top) / 2.0;
  auto inside = [&](int x, int y) {
    const double u = (x - cx) / a;
    const double v = (y - cy) / b;
    return u * u + v * v <= 1.0;
  };
  const int k = pen.width;
  const RECT area = Reachable(cv, r, 0);
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) {
      if (!inside(x, y)) continue;
      // A pixel belongs to the outline when a step of k pixels left, right, up or down leaves the
      // ellipse, so the outline grows inwards. Each pixel is plotted at most once, by either pen
      // or brush.
      const bool edge = !pen.null && (!inside(x - k, y) || !inside(x + k, y) || !inside(x, y - k) ||
                                      !inside(x, y + k));
      if (edge)
        cv.Plot(x, y, pen.color, d->state.rop2);
      else if (brush)
        cv.Plot(x, y, *brush, d->state.rop2);
    }
  return TRUE;
}

BOOL Polygon(HDC dc, const POINT* points, int count) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !points || count < 2) return FALSE;
  Canvas cv = gdi::CanvasOf(*d);
  if (cv.Empty()) return TRUE;
  const PenInfo pen = gdi::PenOf(*d);
  const auto brush = gdi::BrushColor(d->state.brush, true);
  Mask mask(Reachable(cv, BoundsOf(points, count, pen.width), pen.width));
  if (brush) {
    // Alternate fill, sampled at the pixels' own coordinates (as GDI does: a pixel sits on
    // the lattice point, not at a cell centre); left and top edges in, right and bottom out.
    // A small arrow like (0,0) (4,0) (2,2) is thus solid.
    std::vector<double> xs;
    for (int y = mask.box.top; y < mask.box.bottom; ++y) {
      const double yc = y;
      xs.clear();
      for (int i = 0; i < count; ++i) {
        const POINT& p = points[i];
        const POINT& q = points[(i + 1) % count];
        // Each edge owns its upper end but not its lower one. A vertex the outline passes through
        // is thus counted once, a tip twice or not at all, and horizontal edges never, so
        // crossings come in pairs. For the triangle (0,0) (4,0) (2,2), row 1 crosses at 3 and 1,
        // which after sorting fills pixels 1 and 2.
        if ((p.y <= yc && yc < q.y) || (q.y <= yc && yc < p.y))
          xs.push_back(p.x + (yc - p.y) * (q.x - p.x) / static_cast<double>(q.y - p.y));
      }
      std::sort(xs.begin(), xs.end());
      for (size_t i = 0; i + 1 < xs.size(); i += 2) {
        // Rounding both ends up keeps a pixel on the left edge and drops one on the right: 0.5 to
        // 2.5 gives pixels 1 and 2.
        const int x0 = static_cast<int>(std::ceil(xs[i]));
        const int x1 = static_cast<int>(std::ceil(xs[i + 1]));
        for (int x = std::max<int>(x0, mask.box.left); x < std::min<int>(x1, mask.box.right); ++x)
          mask.Put(x, y, kFill);
      }
    }
  }
  // The outline may overlap the fill; the mask lets the pen win, so each pixel is still plotted
  // once.
  if (!pen.null) {
    PenWalker walker{pen, d->state.bkMode == static_cast<int>(OPAQUE)};
    for (int i = 0; i < count; ++i)
      walker.Segment(points[i], points[(i + 1) % count],
                     [&](int x, int y, Mark m) { mask.Put(x, y, m); });
  }
  mask.Apply(cv, d->state.rop2, pen.color, brush, d->state.bkColor);
  return TRUE;
}

// The fill replaces what is there and ignores the DC's raster mode. A known brush without a colour
// paints nothing and still counts as success.
int FillRect(HDC dc, const RECT* r, HBRUSH brush) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !r || !gdi::FindBrush(brush)) return 0;
  if (auto color = gdi::BrushColor(brush)) {
    Canvas cv = gdi::CanvasOf(*d);
    cv.Fill(*r, *color, R2_COPYPEN);
  }
  return 1;
}

int FrameRect(HDC dc, const RECT* r, HBRUSH brush) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !r || !gdi::FindBrush(brush)) return 0;
  auto color = gdi::BrushColor(brush);
  if (!color || r->right <= r->left || r->bottom <= r->top) return 1;
  Canvas cv = gdi::CanvasOf(*d);
  const RECT& a = *r;
  cv.Fill(RECT{a.left, a.top, a.right, a.top + 1}, *color, R2_COPYPEN);
  if (a.bottom - 1 > a.top)
    cv.Fill(RECT{a.left, a.bottom - 1, a.right, a.bottom}, *color, R2_COPYPEN);
  cv.Fill(RECT{a.left, a.top + 1, a.left + 1, a.bottom - 1}, *color, R2_COPYPEN);
  if (a.right - 1 > a.left)
    cv.Fill(RECT{a.right - 1, a.top + 1, a.right, a.bottom - 1}, *color, R2_COPYPEN);
  return 1;
}

// A second call over the same rectangle restores the pixels, since R2_NOT depends only on the
// destination; the colour passed has no influence.
BOOL InvertRect(HDC dc, const RECT* r) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !r) return FALSE;
  Canvas cv = gdi::CanvasOf(*d);
  cv.Fill(*r, 0, R2_NOT);
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int w, int h, DWORD rop) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  const unsigned index = gdi::Rop3Index(rop);
  const auto brush = gdi::BrushColor(d->state.brush, true);
  // Equal upper and lower nibbles in the rop3 index mean the pattern has no influence: 0xF0
  // differs and needs the brush, 0x55 does not. Past this check a missing brush only occurs where
  // its colour cannot matter.
  if (UsesPattern(index) && !brush) return TRUE;  // a hollow brush paints nothing
  // A negative extent reaches to the other side of the origin: x 10 with w -4 becomes x 6 with w
  // 4.
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  Canvas cv = gdi::CanvasOf(*d);
  cv.PatRect(RECT{x, y, x + w, y + h}, index, brush.value_or(0));
  return TRUE;
}

BOOL DrawFocusRect(HDC dc, const RECT* r) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !r) return FALSE;
  if (r->right <= r->left || r->bottom <= r->top) return TRUE;
  Canvas cv = gdi::CanvasOf(*d);
  const RECT a = *r;
  if (cv.scale != 1) {
    // On a scaled surface the dots are device pixels, so that the frame looks as fine as
    // at 1 rather than a chain of blocks; the frame is still one logical pixel wide.
    const RECT o = cv.DeviceRect(a);
    const RECT in = cv.DeviceRect(RECT{a.left + 1, a.top + 1, a.right - 1, a.bottom - 1});
    Canvas dv = gdi::DeviceView(cv);
    for (int y = o.top; y < o.bottom; ++y) {
      const bool across = y < in.top || y >= in.bottom || in.left >= in.right;
      for (int x = o.left; x < o.right; ++x) {
        if (!across && x == in.left) x = std::max(in.left, in.right);
        if (x >= o.right) break;
        if (((x - o.left) + (y - o.top)) % 2 == 0) dv.Plot(x, y, 0, R2_NOT);
      }
    }
    return TRUE;
  }
  // Every other pixel of the frame, counted from the top-left corner, is
  // inverted; each frame pixel is visited once so that a second call undoes it.
  auto dot = [&](int x, int y) {
    if (((x - a.left) + (y - a.top)) % 2 == 0) cv.Plot(x, y, 0, R2_NOT);
  };
  for (int x = a.left; x < a.right; ++x) dot(x, a.top);
  if (a.bottom - 1 > a.top)
    for (int x = a.left; x < a.right; ++x) dot(x, a.bottom - 1);
  for (int y = a.top + 1; y < a.bottom - 1; ++y) {
    dot(a.left, y);
    if (a.right - 1 > a.left) dot(a.right - 1, y);
  }
  return TRUE;
}

}  // namespace win
