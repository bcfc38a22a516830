// A set of pixels made of non-overlapping rectangles: the clip and update regions
// of windows and device contexts. Kept simple (a rectangle list); the regions the
// window system deals with are a handful of rectangles at most.
#pragma once

#include <vector>

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

class Region {
 public:
  Region() = default;
  explicit Region(const RECT& r) { Union(r); }

  bool IsEmpty() const { return rects_.empty(); }
  const std::vector<RECT>& Rects() const { return rects_; }
  RECT Bounds() const;
  bool Contains(int x, int y) const;
  bool Intersects(const RECT& r) const;

  void Clear() { rects_.clear(); }
  void Union(const RECT& r);
  void Union(const Region& other);
  void Intersect(const RECT& r);
  void Intersect(const Region& other);
  void Subtract(const RECT& r);
  void Subtract(const Region& other);
  void Offset(int dx, int dy);

  // The same pixel set, whatever the decomposition into rectangles.
  bool SameAs(const Region& other) const;

 private:
  std::vector<RECT> rects_;  // disjoint, none empty
};

}  // namespace win

#pragma GCC visibility pop
