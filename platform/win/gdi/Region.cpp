/*
 * Does set arithmetic on pixels held as a list of disjoint, non-empty, half-open rectangles. Two
 * helpers do the geometry: one intersects two rectangles, the other splits what is left of a
 * rectangle once another is cut out. Adding, removing and intersecting build a new piece list from
 * them, which keeps the rectangles disjoint.
 */
#include "platform/win/gdi/Region.h"

#include <algorithm>

namespace win {

namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// For inputs that do not overlap, the result has zero or negative extent, so callers must test it
// with Empty before using it.
RECT Intersection(const RECT& a, const RECT& b) {
  return RECT{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
              std::min(a.bottom, b.bottom)};
}

// Appends the parts of `a` not covered by `b` (at most four rectangles).
void AppendDifference(const RECT& a, const RECT& b, std::vector<RECT>& out) {
  RECT i = Intersection(a, b);
  if (Empty(i)) {
    out.push_back(a);
    return;
  }
  // The top and bottom strips span the full width of `a`; the side strips are limited to the
  // overlap's height, so no pixel lands in two pieces. Cutting {2,3,5,6} from {0,0,10,10} gives
  // {0,0,10,3}, {0,6,10,10}, {0,3,2,6} and {5,3,10,6}.
  if (a.top < i.top) out.push_back(RECT{a.left, a.top, a.right, i.top});
  if (i.bottom < a.bottom) out.push_back(RECT{a.left, i.bottom, a.right, a.bottom});
  if (a.left < i.left) out.push_back(RECT{a.left, i.top, i.left, i.bottom});
  if (i.right < a.right) out.push_back(RECT{i.right, i.top, a.right, i.bottom});
}

}  // namespace

RECT Region::Bounds() const {
  if (rects_.empty()) return RECT{};
  RECT b = rects_.front();
  for (const RECT& r : rects_) {
    b.left = std::min(b.left, r.left);
    b.top = std::min(b.top, r.top);
    b.right = std::max(b.right, r.right);
    b.bottom = std::max(b.bottom, r.bottom);
  }
  return b;
}

bool Region::Contains(int x, int y) const {
  for (const RECT& r : rects_)
    if (x >= r.left && x < r.right && y >= r.top && y < r.bottom) return true;
  return false;
}

bool Region::Intersects(const RECT& r) const {
  for (const RECT& own : rects_)
    if (!Empty(Intersection(own, r))) return true;
  return false;
}

void Region::Union(const RECT& r) {
  if (Empty(r)) return;
  // Add only the parts of r that no existing rectangle covers.
  std::vector<RECT> pieces{r};
  for (const RECT& own : rects_) {
    std::vector<RECT> next;
    for (const RECT& p : pieces) AppendDifference(p, own, next);
    pieces.swap(next);
    // Nothing of `r` is left uncovered, so the list stays as it is.
    if (pieces.empty()) return;
  }
  rects_.insert(rects_.end(), pieces.begin(), pieces.end());
}

void Region::Union(const Region& other) {
  for (const RECT& r : other.rects_) Union(r);
}

void Region::Intersect(const RECT& r) {
  std::vector<RECT> out;
  for (const RECT& own : rects_) {
    RECT i = Intersection(own, r);
    if (!Empty(i)) out.push_back(i);
  }
  rects_.swap(out);
}

void Region::Intersect(const Region& other) {
  std::vector<RECT> out;
  for (const RECT& own : rects_)
    for (const RECT& r : other.rects_) {
      RECT i = Intersection(own, r);
      if (!Empty(i)) out.push_back(i);
    }
  rects_.swap(out);
}

void Region::Subtract(const RECT& r) {
  if (Empty(r)) return;
  std::vector<RECT> out;
  for (const RECT& own : rects_) AppendDifference(own, r, out);
  rects_.swap(out);
}

void Region::Subtract(const Region& other) {
  for (const RECT& r : other.rects_) Subtract(r);
}

void Region::Offset(int dx, int dy) {
  for (RECT& r : rects_) {
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
  }
}

bool Region::SameAs(const Region& other) const {
  // Subtracting in both directions is needed, because one empty difference only proves a subset.
  Region a = *this;
  a.Subtract(other);
  if (!a.IsEmpty()) return false;
  Region b = other;
  b.Subtract(*this);
  return b.IsEmpty();
}

}  // namespace win
