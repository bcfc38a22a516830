// DrawEdge colours and corners; DrawFrameControl faces, arrows and states.
#include "tests/GdiTestFixture.h"

namespace win::testing {
namespace {

struct Expect {
  int x, y;
  int color;  // COLOR_* index; -1: untouched (white)
};

class GdiEdge : public GdiTest {
 protected:
  // Index -1 is compared with white, so it shows that a pixel was left alone only if the canvas
  // was last filled with kWhite. Tests that draw more than once therefore call Clear(kWhite) in
  // between. A mismatch does not end the loop, so one run reports each wrong pixel with its
  // position.
  void Check(std::initializer_list<Expect> expects) const {
    for (const Expect& e : expects)
      EXPECT_EQ(Px(e.x, e.y), e.color < 0 ? kWhite : GetSysColor(e.color))
          << "at " << e.x << "," << e.y;
  }
  COLORREF Sys(int index) const { return GetSysColor(index); }
};

TEST_F(GdiEdge, SunkenEdgeColoursAndCorners) {
  // Right and bottom are exclusive, so the last column is 9 and the last row is 7. The outer line
  // lies at x = 0 and 9, y = 0 and 7, and the inner line one pixel further in, at x = 1 and 8, y =
  // 1 and 6.
  RECT r{0, 0, 10, 8};
  DrawEdge(dc_, &r, EDGE_SUNKEN, BF_RECT);
  Check({
      {4, 0, COLOR_BTNSHADOW},     // outer top
      {0, 4, COLOR_BTNSHADOW},     // outer left
      {9, 0, COLOR_BTNSHADOW},     // top-right corner goes with top/left
      {0, 7, COLOR_BTNSHADOW},     // bottom-left corner too
      {9, 4, COLOR_BTNHIGHLIGHT},  // outer right
      {4, 7, COLOR_BTNHIGHLIGHT},  // outer bottom
      {9, 7, COLOR_BTNHIGHLIGHT},  // bottom-right corner
      {4, 1, COLOR_3DDKSHADOW},    // inner top
      {1, 4, COLOR_3DDKSHADOW},    // inner left
      {8, 1, COLOR_3DDKSHADOW},
      {1, 6, COLOR_3DDKSHADOW},
      {8, 4, COLOR_3DLIGHT},  // inner right
      {4, 6, COLOR_3DLIGHT},  // inner bottom
      {4, 4, -1},             // no middle asked for
  });
  EXPECT_EQ(r, (RECT{0, 0, 10, 8}));  // no BF_ADJUST
}

TEST_F(GdiEdge, RaisedEdgeColoursAndCorners) {
  // Placed away from the origin so that pixels outside it can be checked as well: (1,1) and
  // (12,10) lie just beyond two opposite corners. The outer ring spans x 2 to 11 and y 2 to 9.
  RECT r{2, 2, 12, 10};
  DrawEdge(dc_, &r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
  Check({
      {5, 2, COLOR_3DLIGHT},
      {2, 5, COLOR_3DLIGHT},
      {11, 2, COLOR_3DLIGHT},
      {2, 9, COLOR_3DLIGHT},
      {11, 5, COLOR_3DDKSHADOW},
      {5, 9, COLOR_3DDKSHADOW},
      {11, 9, COLOR_3DDKSHADOW},
      {5, 3, COLOR_BTNHIGHLIGHT},
      {3, 5, COLOR_BTNHIGHLIGHT},
      {10, 3, COLOR_BTNHIGHLIGHT},
      {10, 5, COLOR_BTNSHADOW},
      {5, 8, COLOR_BTNSHADOW},
      {10, 8, COLOR_BTNSHADOW},
      {6, 6, COLOR_BTNFACE},  // middle
      {1, 1, -1},
      {12, 10, -1},
  });
  // BF_ADJUST takes the two-pixel edge off each side: 2 + 2 = 4 at the left and top, 12 - 2 = 10
  // and 10 - 2 = 8 at the right and bottom.
  EXPECT_EQ(r, (RECT{4, 4, 10, 8}));
}

TEST_F(GdiEdge, SingleSidesFlatAndMono) {
  RECT r{0, 0, 10, 10};
  // BF_ADJUST moves only the sides that were drawn, so left goes from 0 to 2 and the other three
  // stay. The inner line reaches the last row, (1,9), as there is no bottom edge to meet.
  DrawEdge(dc_, &r, EDGE_SUNKEN, BF_LEFT | BF_ADJUST);
  EXPECT_EQ(r, (RECT{2, 0, 10, 10}));
  Check({{0, 0, COLOR_BTNSHADOW}, {1, 9, COLOR_3DDKSHADOW}, {5, 0, -1}, {9, 5, -1}});

  Clear(kWhite);
  r = RECT{0, 0, 10, 10};
  // An outer border alone is one pixel thick, so (8,8), where an inner line would run, stays
  // white.
  DrawEdge(dc_, &r, BDR_RAISEDOUTER, BF_RIGHT | BF_BOTTOM);
  // Without a top or left line, right and bottom run the full length.
  Check({{9, 0, COLOR_3DDKSHADOW}, {0, 9, COLOR_3DDKSHADOW}, {0, 0, -1}, {8, 8, -1}});

  Clear(kWhite);
  r = RECT{0, 0, 10, 10};
  // BF_FLAT drops the light and dark sides: both (0,0) and (9,9) take the shadow colour, and the
  // inner ring takes the face colour.
  DrawEdge(dc_, &r, EDGE_SUNKEN, BF_RECT | BF_FLAT);
  Check({{0, 0, COLOR_BTNSHADOW}, {9, 9, COLOR_BTNSHADOW}, {1, 1, COLOR_BTNFACE}});

  Clear(kWhite);
  r = RECT{0, 0, 10, 10};
  // With BF_MONO the frame uses the window frame colour, and BF_MIDDLE fills with the window
  // colour instead of the button face.
  DrawEdge(dc_, &r, EDGE_RAISED, BF_RECT | BF_MONO | BF_MIDDLE);
  Check({{0, 0, COLOR_WINDOWFRAME}, {9, 9, COLOR_WINDOWFRAME}, {5, 5, COLOR_WINDOW}});
}

TEST_F(GdiEdge, ComboButtonFaceAndArrow) {
  RECT r{0, 0, 16, 16};
  DrawFrameControl(dc_, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
  Check({{0, 0, COLOR_3DLIGHT},
         {15, 15, COLOR_3DDKSHADOW},
         {1, 1, COLOR_BTNHIGHLIGHT},
         {14, 14, COLOR_BTNSHADOW},
         {2, 2, COLOR_BTNFACE}});
  // A 7-wide, 4-high black arrow pointing down, centred.
  EXPECT_EQ(ColorBounds(kBlack, r), (RECT{4, 6, 11, 10}));
  // One term for each row from the top. Bounds of 7 by 4 together with exactly 16 pixels leave no
  // room for a filled box or a hollow outline.
  EXPECT_EQ(Count(kBlack, r), 7 + 5 + 3 + 1);
  EXPECT_EQ(Px(7, 9), kBlack);  // the point
  EXPECT_EQ(Px(6, 9), Sys(COLOR_BTNFACE));
}

TEST_F(GdiEdge, ComboButtonStates) {
  const RECT r{0, 0, 16, 16};
  // Leaves out the two-pixel edge, so the arrow is searched for on the face alone.
  const RECT inside{2, 2, 14, 14};
  // Pushing moves the arrow one pixel right and down, from {4, 6, 11, 10} to {5, 7, 12, 11}.
  // DFCS_FLAT changes the edge but not the arrow's place.
  struct Case {
    UINT state;
    int corner;  // colour at (0,0)
    int next;    // colour at (1,1)
    RECT arrow;  // black pixels
  } cases[] = {
      {DFCS_SCROLLCOMBOBOX | DFCS_PUSHED | DFCS_FLAT,
       COLOR_BTNSHADOW,
       COLOR_BTNFACE,
       {5, 7, 12, 11}},
      {DFCS_SCROLLCOMBOBOX | DFCS_PUSHED, COLOR_BTNSHADOW, COLOR_3DDKSHADOW, {5, 7, 12, 11}},
      {DFCS_SCROLLCOMBOBOX | DFCS_FLAT, COLOR_BTNSHADOW, COLOR_BTNFACE, {4, 6, 11, 10}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    Clear(kWhite);
    RECT rr = r;
    DrawFrameControl(dc_, &rr, DFC_SCROLL, c.state);
    EXPECT_EQ(Px(0, 0), Sys(c.corner));
    EXPECT_EQ(Px(1, 1), Sys(c.next));
    EXPECT_EQ(ColorBounds(kBlack, inside), c.arrow);
    // The same 7 + 5 + 3 + 1 pixels as in the normal state: the arrow is moved whole, not clipped
    // or redrawn at another size.
    EXPECT_EQ(Count(kBlack, inside), 16);
    if (c.state & DFCS_FLAT) {
      EXPECT_EQ(Px(15, 15), Sys(COLOR_BTNSHADOW));  // a one-pixel frame all round
      EXPECT_EQ(Px(15, 0), Sys(COLOR_BTNSHADOW));
    }
  }
}

TEST_F(GdiEdge, InactiveArrowIsEmbossed) {
  RECT r{0, 0, 16, 16};
  DrawFrameControl(dc_, &r, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | DFCS_INACTIVE);
  const RECT inside{2, 2, 14, 14};
  EXPECT_EQ(Count(kBlack, inside), 0);
  // The shadow-coloured arrow stands exactly where the black one does in the normal state; the
  // highlight copy shows only where this one does not cover it.
  EXPECT_EQ(ColorBounds(Sys(COLOR_BTNSHADOW), inside), (RECT{4, 6, 11, 10}));
  EXPECT_EQ(Px(8, 10), Sys(COLOR_BTNHIGHLIGHT));  // the highlight's point, 1 px right/down
  // The normal arrow's top row ends at (10,6), so its copy, shifted by one pixel each way, ends at
  // (11,7).
  EXPECT_EQ(Px(11, 7), Sys(COLOR_BTNHIGHLIGHT));
}

TEST_F(GdiEdge, ArrowsPointTheirWayAndScale) {
  NewCanvas(20, 20);
  const RECT inside{2, 2, 18, 18};
  // Up and down share the same bounds, as do left and right, so only the tip tells them apart: row
  // 12 is the last of the down arrow, row 7 the first of the up arrow.
  struct Case {
    UINT part;
    RECT bounds;
    POINT tip;
  } cases[] = {
      // 20 pixels: 11 across, 6 deep.
      {DFCS_SCROLLDOWN, {4, 7, 15, 13}, {9, 12}},
      {DFCS_SCROLLUP, {4, 7, 15, 13}, {9, 7}},
      {DFCS_SCROLLLEFT, {7, 4, 13, 15}, {7, 9}},
      {DFCS_SCROLLRIGHT, {7, 4, 13, 15}, {12, 9}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    Clear(kWhite);
    RECT r{0, 0, 20, 20};
    DrawFrameControl(dc_, &r, DFC_SCROLL, c.part);
    EXPECT_EQ(ColorBounds(kBlack, inside), c.bounds);
    EXPECT_EQ(Count(kBlack, inside), 36);  // 11 + 9 + 7 + 5 + 3 + 1
    EXPECT_EQ(Px(c.tip.x, c.tip.y), kBlack);
  }
}

TEST_F(GdiEdge, ButtonsAndCaptionClose) {
  RECT r{0, 0, 20, 14};
  DrawFrameControl(dc_, &r, DFC_BUTTON, DFCS_BUTTONPUSH);
  EXPECT_EQ(Px(0, 0), Sys(COLOR_3DLIGHT));
  EXPECT_EQ(Px(19, 13), Sys(COLOR_3DDKSHADOW));
  r = RECT{0, 0, 20, 14};
  DrawFrameControl(dc_, &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_ADJUSTRECT);
  EXPECT_EQ(Px(0, 0), Sys(COLOR_BTNSHADOW));
  // The adjustment is two pixels a side in the pushed state too: 20 - 2 = 18 and 14 - 2 = 12.
  EXPECT_EQ(r, (RECT{2, 2, 18, 12}));

  Clear(kWhite);
  r = RECT{0, 0, 13, 13};
  DrawFrameControl(dc_, &r, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED);
  EXPECT_EQ(Px(0, 0), Sys(COLOR_BTNSHADOW));
  // Lower limits, not exact counts, out of 9 x 9 = 81 pixels: they require a visible tick on a
  // mostly clear window background without fixing the glyph's shape.
  EXPECT_GT(Count(Sys(COLOR_WINDOWTEXT), RECT{2, 2, 11, 11}), 10);
  EXPECT_GT(Count(Sys(COLOR_WINDOW), RECT{2, 2, 11, 11}), 30);

  Clear(kWhite);
  r = RECT{0, 0, 16, 14};
  DrawFrameControl(dc_, &r, DFC_CAPTION, DFCS_CAPTIONCLOSE);
  EXPECT_EQ(Px(0, 0), Sys(COLOR_3DLIGHT));
  // Both strokes of the cross: pixels near two opposite corners of the glyph.
  const RECT glyph = ColorBounds(kBlack, RECT{2, 2, 14, 12});
  // A single diagonal reaches only two opposite corners of its bounds, so black at three corners
  // needs both strokes. The right and bottom bounds are exclusive, hence the - 1 below.
  EXPECT_EQ(Px(glyph.left, glyph.top), kBlack);
  EXPECT_EQ(Px(glyph.right - 1, glyph.top), kBlack);
  EXPECT_EQ(Px(glyph.left, glyph.bottom - 1), kBlack);
  // An unknown control type is reported as a failure.
  EXPECT_FALSE(DrawFrameControl(dc_, &r, 99, 0));
}

}  // namespace
}  // namespace win::testing
