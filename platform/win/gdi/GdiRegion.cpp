// Region objects: creation and the region functions.
#include "platform/win/gdi/GdiImpl.h"

namespace win {

namespace gdi {

// Compares the summed area of the rectangles with that of the bounding box, which relies on the
// rectangles not overlapping. Two 10 x 10 squares side by side give 200 against 200, a simple
// region; with a gap of 10 between them it is 200 against 300, a complex one.
int Complexity(const Region& r) {
  if (r.IsEmpty()) return NULLREGION;
  long long area = 0;
  for (const RECT& x : r.Rects())
    area += static_cast<long long>(x.right - x.left) * (x.bottom - x.top);
  const RECT b = r.Bounds();
  const long long box = static_cast<long long>(b.right - b.left) * (b.bottom - b.top);
  return area == box ? SIMPLEREGION : COMPLEXREGION;
}

}  // namespace gdi

namespace detail {

// The pointer is borrowed from the object table and is null for a handle of another kind.
Region* RegionOf(HRGN rgn) {
  gdi::Object* o = gdi::Find(rgn, gdi::Kind::Region);
  return o ? &o->region : nullptr;
}

}  // namespace detail

namespace {

// Puts swapped edges in order, so (10, 0, 2, 5) becomes (2, 0, 10, 5).
RECT Normalized(int left, int top, int right, int bottom) {
  if (right < left) std::swap(left, right);
  if (bottom < top) std::swap(top, bottom);
  return RECT{left, top, right, bottom};
}

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  auto o = std::make_unique<gdi::Object>();
  o->kind = gdi::Kind::Region;
  o->region = Region(Normalized(left, top, right, bottom));
  return static_cast<HRGN>(gdi::AddObject(std::move(o)));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (!r) return nullptr;
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

int CombineRgn(HRGN dst, HRGN a, HRGN b, int mode) {
  Region* d = detail::RegionOf(dst);
  Region* ra = detail::RegionOf(a);
  if (!d || !ra) return ERROR_REGION;
  if (mode == static_cast<int>(RGN_COPY)) {
    *d = *ra;
    return gdi::Complexity(*d);
  }
  Region* rb = detail::RegionOf(b);
  if (!rb) return ERROR_REGION;
  // Worked out in a copy, so dst may be the same region as a or b, and an unknown mode leaves dst
  // unchanged.
  Region result = *ra;
  switch (mode) {
    case RGN_AND:
      result.Intersect(*rb);
      break;
    case RGN_OR:
      result.Union(*rb);
      break;
    case RGN_DIFF:
      result.Subtract(*rb);
      break;
    // Union minus overlap. For spans 0..10 and 5..15 the overlap is 5..10 and the union 0..15,
    // leaving 0..5 and 10..15. The overlap must be taken before result is widened.
    case RGN_XOR: {
      Region both = *ra;
      both.Intersect(*rb);
      result.Union(*rb);
      result.Subtract(both);
      break;
    }
    default:
      return ERROR_REGION;
  }
  *d = std::move(result);
  return gdi::Complexity(*d);
}

// Replaces the contents under the same handle, so code that keeps the handle sees the new
// rectangle.
BOOL SetRectRgn(HRGN rgn, int left, int top, int right, int bottom) {
  Region* r = detail::RegionOf(rgn);
  if (!r) return FALSE;
  *r = Region(Normalized(left, top, right, bottom));
  return TRUE;
}

int GetRgnBox(HRGN rgn, RECT* out) {
  Region* r = detail::RegionOf(rgn);
  if (!r || !out) return ERROR_REGION;
  *out = r->Bounds();
  return gdi::Complexity(*r);
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
  Region* r = detail::RegionOf(rgn);
  return r && r->Contains(x, y) ? TRUE : FALSE;
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
  Region* r = detail::RegionOf(rgn);
  if (!r) return ERROR_REGION;
  r->Offset(dx, dy);
  return gdi::Complexity(*r);
}

BOOL EqualRgn(HRGN a, HRGN b) {
  Region* ra = detail::RegionOf(a);
  Region* rb = detail::RegionOf(b);
  if (!ra || !rb) return FALSE;
  return ra->SameAs(*rb) ? TRUE : FALSE;
}

}  // namespace win
