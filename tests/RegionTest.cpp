/*
 * Checks region arithmetic by area, bounds, point tests and comparison with regions built another
 * way.
 */
#include "platform/win/gdi/Region.h"

#include <gtest/gtest.h>

namespace win {
namespace {

// Correct only while Rects() are disjoint; an overlap would count twice.
int Area(const Region& r) {
  int a = 0;
  for (const RECT& x : r.Rects()) a += (x.right - x.left) * (x.bottom - x.top);
  return a;
}

TEST(Region, UnionCountsOverlapOnce) {
  Region r(RECT{0, 0, 10, 10});
  r.Union(RECT{5, 5, 15, 15});
  // 100 + 100 less the shared 5 x 5.
  EXPECT_EQ(Area(r), 175);
  EXPECT_EQ(r.Bounds(), (RECT{0, 0, 15, 15}));
  EXPECT_TRUE(r.Contains(14, 14));
  EXPECT_FALSE(r.Contains(14, 0));
}

TEST(Region, SubtractAndIntersect) {
  Region r(RECT{0, 0, 10, 10});
  r.Subtract(RECT{2, 2, 8, 8});  // a ring
  // 100 less the 6 x 6 hole.
  EXPECT_EQ(Area(r), 64);
  EXPECT_FALSE(r.Contains(5, 5));
  r.Intersect(RECT{0, 0, 10, 3});
  EXPECT_EQ(Area(r), 24);  // the top two rows whole, row 2 only at both ends
  Region expected(RECT{0, 0, 10, 2});
  expected.Union(RECT{0, 2, 2, 3});
  expected.Union(RECT{8, 2, 10, 3});
  EXPECT_TRUE(r.SameAs(expected));
}

TEST(Region, EmptyRectanglesAddNothing) {
  Region r;
  r.Union(RECT{5, 5, 5, 10});
  // Right lies left of left here, so inverted rectangles count as empty too.
  r.Union(RECT{5, 5, 4, 4});
  EXPECT_TRUE(r.IsEmpty());
  EXPECT_EQ(r.Bounds(), RECT{});
}

}  // namespace
}  // namespace win
