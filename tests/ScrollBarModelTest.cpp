// Scroll-bar arithmetic: positions, thumb geometry and the parts under a point.
#include <gtest/gtest.h>

#include "platform/win/window/ScrollBar.h"

namespace win {
namespace {

using namespace scrollbar;

ScrollBarState Values(int min, int max, UINT page, int pos = 0) {
  ScrollBarState s;
  s.min = min;
  s.max = max;
  s.page = page;
  s.pos = pos;
  return s;
}

TEST(ScrollBarModel, PositionIsClampedToRangeMinusPage) {
  struct Case {
    int min, max;
    UINT page;
    int pos, expected;
  } cases[] = {
      {0, 99, 10, 95, 90},   // the last page ends at max
      {0, 99, 10, -5, 0},    //
      {0, 99, 0, 99, 99},    // no page: max itself
      {0, 99, 1, 99, 99},    // a page of one row still reaches max
      {5, 5, 0, 9, 5},       // a single position
      {10, 20, 30, 15, 10},  // page larger than the range
  };
  for (const Case& c : cases) {
    ScrollBarState s = Values(c.min, c.max, c.page);
    EXPECT_EQ(ClampPos(s, c.pos), c.expected) << c.min << ".." << c.max << " page " << c.page;
  }
}

TEST(ScrollBarModel, ScrollableOnlyWhenThePageDoesNotCoverTheRange) {
  EXPECT_TRUE(Scrollable(Values(0, 19, 7)));
  EXPECT_FALSE(Scrollable(Values(0, 6, 7)));
  EXPECT_FALSE(Scrollable(Values(0, 6, 8)));
  EXPECT_TRUE(Scrollable(Values(0, 7, 7)));
  EXPECT_FALSE(Scrollable(Values(0, 0, 0)));
  EXPECT_TRUE(Scrollable(Values(0, 100, 0)));
}

TEST(ScrollBarModel, ThumbIsProportionalAndTravelsTheWholeTrack) {
  // 100 px bar, 16 px arrows: a 68 px track. 20 rows, 10 shown: half the track.
  ScrollBarState s = Values(0, 19, 10);
  Layout top = ComputeLayout(s, 100, 16, 0);
  EXPECT_EQ(top.arrow, 16);
  EXPECT_EQ(top.thumbLength, 34);
  EXPECT_EQ(top.thumbStart, 16);
  Layout bottom = ComputeLayout(s, 100, 16, 10);
  EXPECT_EQ(bottom.thumbStart + bottom.thumbLength, 100 - 16);
  EXPECT_EQ(PosFromThumb(s, top, bottom.thumbStart), 10);
  EXPECT_EQ(PosFromThumb(s, top, 16), 0);
  EXPECT_EQ(PosFromThumb(s, top, 1000), 10);  // dragged past the end
}

TEST(ScrollBarModel, HugeRangesKeepAMinimumThumbAndExactEnds) {
  ScrollBarState s = Values(0, 999999, 10);
  Layout l = ComputeLayout(s, 200, 16, 999990);
  EXPECT_EQ(l.thumbLength, kMinThumb);
  EXPECT_EQ(l.thumbStart + l.thumbLength, 200 - 16);
  EXPECT_EQ(PosFromThumb(s, l, l.thumbStart), 999990);
}

TEST(ScrollBarModel, NoThumbWhenDisabledNothingToScrollOrNoRoom) {
  ScrollBarState disabled = Values(0, 19, 10);
  disabled.disabled = true;
  EXPECT_EQ(ComputeLayout(disabled, 100, 16, 0).thumbLength, 0);
  EXPECT_EQ(ComputeLayout(Values(0, 5, 10), 100, 16, 0).thumbLength, 0);
  Layout squeezed = ComputeLayout(Values(0, 19, 10), 20, 16, 0);
  EXPECT_EQ(squeezed.arrow, 10);  // two half-size arrows and no track
  EXPECT_EQ(squeezed.thumbLength, 0);
}

TEST(ScrollBarModel, PartsAlongTheBar) {
  Layout l = ComputeLayout(Values(0, 19, 10), 100, 16, 5);  // thumb in the middle
  ASSERT_GT(l.thumbStart, 17);
  struct Case {
    int offset;
    Part part;
  } cases[] = {{-1, kNone},
               {0, kLineUp},
               {15, kLineUp},
               {16, kPageUp},
               {l.thumbStart - 1, kPageUp},
               {l.thumbStart, kThumb},
               {l.thumbStart + l.thumbLength - 1, kThumb},
               {l.thumbStart + l.thumbLength, kPageDown},
               {83, kPageDown},
               {84, kLineDown},
               {99, kLineDown},
               {100, kNone}};
  for (const Case& c : cases) EXPECT_EQ(PartAt(l, c.offset), c.part) << c.offset;
}

}  // namespace
}  // namespace win
