// Lines, shapes, fills, raster operations, clipping and block transfers.
#include <vector>

#include "tests/GdiTestFixture.h"

namespace win::testing {
namespace {

using GdiDraw = GdiTest;

// Draws with one GDI call after another on the fixture's bitmap and compares exact pixels, colour
// counts and the bounds of everything that differs from the background. Rectangles are half-open:
// right and bottom are the first column and row outside. Pens and brushes made by a test are
// replaced in the DC by another object before they are deleted, because GDI objects must not be
// deleted while selected. Clear puts the bitmap back to one colour between the steps of a test.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);

// Reads the bitmap as 32-bit pixels in rows without padding: 10 by 5 pixels make 50 entries and
// 200 bytes. The result serves to compare two states, so the order of the colour channels does not
// matter.
std::vector<COLORREF> Snapshot(HBITMAP b, int w, int h) {
  std::vector<COLORREF> px(static_cast<size_t>(w) * h);
  GetBitmapBits(b, static_cast<LONG>(px.size() * 4), px.data());
  return px;
}

TEST_F(GdiDraw, LineToLeavesTheEndPointAndMovesThePosition) {
  // A line covers as many pixels as the longer of its two distances. From (20, 3) to (3, 10) these
  // are 17 and 7, so it has 17 pixels, with the end point left out.
  const struct {
    POINT from, to;
    int pixels;
  } cases[] = {
      {{2, 5}, {12, 5}, 10},   // horizontal
      {{5, 2}, {5, 20}, 18},   // vertical
      {{1, 1}, {11, 11}, 10},  // diagonal
      {{20, 3}, {3, 10}, 17},  // shallow, right to left
      {{4, 4}, {4, 4}, 0},     // a point: nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.pixels);
    Clear(kWhite);
    MoveToEx(dc_, c.from.x, c.from.y, nullptr);
    EXPECT_TRUE(LineTo(dc_, c.to.x, c.to.y));
    EXPECT_EQ(Count(kBlack), c.pixels);
    EXPECT_EQ(Px(c.to.x, c.to.y), kWhite);
    // In the zero-length case the start is also the end point, which has to stay white.
    if (c.pixels) {
      EXPECT_EQ(Px(c.from.x, c.from.y), kBlack);
    }
    POINT pos;
    GetCurrentPositionEx(dc_, &pos);
    EXPECT_EQ(pos, c.to);
  }
}

TEST_F(GdiDraw, XorLineDrawnTwiceLeavesPixelsUnchanged) {
  // A patterned background, so that any pixel touched twice would show.
  for (int y = 0; y < h_; ++y)
    for (int x = 0; x < w_; ++x) SetPixel(dc_, x, y, RGB(x * 6, y * 8, (x * y) & 0xFF));
  const std::vector<COLORREF> before = Snapshot(bmp_, w_, h_);
  HPEN pens[] = {CreatePen(PS_SOLID, 1, RGB(0x5A, 0xA5, 0x33)),
                 CreatePen(PS_SOLID, 4, RGB(0x5A, 0xA5, 0x33)),
                 CreatePen(PS_DOT, 1, RGB(0x5A, 0xA5, 0x33))};
  SetROP2(dc_, R2_XORPEN);
  const POINT chain[] = {{1, 1}, {35, 7}, {20, 28}, {3, 15}, {30, 15}};
  for (HPEN pen : pens) {
    HGDIOBJ old = SelectObject(dc_, pen);
    Polyline(dc_, chain, 5);
    // Without this check a pen that draws nothing would pass the test too.
    EXPECT_NE(Snapshot(bmp_, w_, h_), before);
    Polyline(dc_, chain, 5);
    EXPECT_EQ(Snapshot(bmp_, w_, h_), before);
    SelectObject(dc_, old);
    DeleteObject(pen);
  }
}

TEST_F(GdiDraw, Rop2ModesApplyPerPixel) {
  // For the red channel, 0F and 55 give 5A with XOR, 5F with OR (merge) and 05 with AND (mask).
  // The expected values below follow this way for each channel.
  const COLORREF dst = RGB(0x0F, 0xF0, 0x33);
  const COLORREF pen = RGB(0x55, 0x55, 0xFF);
  const struct {
    int mode;
    COLORREF expect;
  } cases[] = {
      {R2_COPYPEN, pen},
      {R2_XORPEN, RGB(0x5A, 0xA5, 0xCC)},
      {R2_NOT, RGB(0xF0, 0x0F, 0xCC)},
      {R2_NOTXORPEN, RGB(0xA5, 0x5A, 0x33)},
      {R2_BLACK, kBlack},
      {R2_WHITE, kWhite},
      {R2_NOP, dst},
      {R2_MERGEPEN, RGB(0x5F, 0xF5, 0xFF)},
      {R2_MASKPEN, RGB(0x05, 0x50, 0x33)},
      {R2_NOTCOPYPEN, RGB(0xAA, 0xAA, 0x00)},
  };
  HPEN p = CreatePen(PS_SOLID, 1, pen);
  SelectObject(dc_, p);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    // Back to plain copying, so that every case starts from the same destination colour and not
    // from the result of the case before.
    SetROP2(dc_, R2_COPYPEN);
    SetPixel(dc_, 0, 0, dst);
    SetROP2(dc_, c.mode);
    MoveToEx(dc_, 0, 0, nullptr);
    // The end point is not drawn, so the line touches the pixel at (0, 0) only.
    LineTo(dc_, 1, 0);
    EXPECT_EQ(Px(0, 0), c.expect);
  }
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  DeleteObject(p);
}

TEST_F(GdiDraw, RectangleFillRectAndFrameRectExtents) {
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc_, red);
  Rectangle(dc_, 2, 3, 12, 9);  // outline black, inside red, right/bottom exclusive
  EXPECT_EQ(InkBounds(kWhite), (RECT{2, 3, 12, 9}));
  // The box is 10 by 6: two full rows of 10, and two sides of 4 between them. That leaves 8 by 4
  // for the brush.
  EXPECT_EQ(Count(kBlack), 2 * 10 + 2 * 4);
  EXPECT_EQ(Count(kRed), 8 * 4);
  EXPECT_EQ(Px(11, 8), kBlack);

  Clear(kWhite);
  SelectObject(dc_, GetStockObject(NULL_PEN));
  Rectangle(dc_, 2, 3, 12, 9);  // without a pen the fill is one pixel smaller
  EXPECT_EQ(InkBounds(kWhite), (RECT{2, 3, 11, 8}));

  Clear(kWhite);
  RECT r{5, 5, 9, 8};
  EXPECT_EQ(FillRect(dc_, &r, red), 1);
  EXPECT_EQ(InkBounds(kWhite), r);
  EXPECT_EQ(Count(kRed), 12);

  Clear(kWhite);
  FrameRect(dc_, &r, red);
  // The frame of a 4 by 3 box is 12 pixels less the 2 in the middle.
  EXPECT_EQ(Count(kRed), 10);
  EXPECT_EQ(Px(6, 6), kWhite);
  EXPECT_EQ(InkBounds(kWhite), r);

  Clear(kWhite);
  HPEN wide = CreatePen(PS_SOLID, 3, kBlue);
  SelectObject(dc_, wide);
  Rectangle(dc_, 0, 0, 10, 10);
  // The wide outline grows inwards and stays within the box, unlike a wide line, which spreads to
  // both sides of its path. The inside is 10 - 2 * 3 = 4 pixels each way.
  EXPECT_EQ(InkBounds(kWhite), (RECT{0, 0, 10, 10}));
  EXPECT_EQ(Count(kRed), 16);  // 4x4 inside a 3-pixel frame
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(wide);
  DeleteObject(red);
}

TEST_F(GdiDraw, WideLinesAreCentredOnTheirPath) {
  HPEN pen = CreatePen(PS_SOLID, 3, kBlack);
  SelectObject(dc_, pen);
  MoveToEx(dc_, 5, 10, nullptr);
  LineTo(dc_, 25, 10);
  EXPECT_EQ(InkBounds(kWhite), (RECT{4, 9, 26, 12}));  // 5..24 widened by one each way
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST_F(GdiDraw, DottedPenDrawsAlternatePixels) {
  HPEN pen = CreatePen(PS_DOT, 1, kBlack);
  SelectObject(dc_, pen);
  // In transparent mode the gaps between the dots are left alone instead of being painted in the
  // background colour.
  SetBkMode(dc_, TRANSPARENT);
  MoveToEx(dc_, 0, 0, nullptr);
  LineTo(dc_, 10, 0);
  for (int x = 0; x < 10; ++x) EXPECT_EQ(Px(x, 0), x % 2 == 0 ? kBlack : kWhite) << x;
  SelectObject(dc_, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST_F(GdiDraw, PolygonFillsInsideAndOutlinesThroughEveryVertex) {
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc_, red);
  const POINT tri[] = {{2, 2}, {20, 2}, {2, 20}};
  Polygon(dc_, tri, 3);
  for (const POINT& p : tri) EXPECT_EQ(Px(p.x, p.y), kBlack);
  // The slanted side runs along x + y = 22, so (6, 6) is inside and (15, 15) is outside.
  EXPECT_EQ(Px(6, 6), kRed);
  EXPECT_EQ(Px(15, 15), kWhite);
  // The vertices at 20 belong to the outline, so the exclusive edge is 21.
  EXPECT_EQ(InkBounds(kWhite), (RECT{2, 2, 21, 21}));
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST_F(GdiDraw, EllipseStaysInItsBoxAndIsSymmetric) {
  // Same colour as the outline, so outline and inside count as one shape for the symmetry checks.
  SelectObject(dc_, GetStockObject(BLACK_BRUSH));
  Ellipse(dc_, 4, 4, 24, 18);
  EXPECT_EQ(InkBounds(kWhite), (RECT{4, 4, 24, 18}));
  EXPECT_EQ(Px(4, 4), kWhite);  // corners stay outside
  for (int y = 4; y < 18; ++y)
    for (int x = 4; x < 24; ++x) {
      // The box covers columns 4 to 23 and rows 4 to 17. Column x mirrors to 27 - x, so 4 pairs
      // with 23, and row y mirrors to 21 - y, so 4 pairs with 17.
      ASSERT_EQ(Px(x, y), Px(4 + 23 - x, y)) << x << "," << y;
      ASSERT_EQ(Px(x, y), Px(x, 4 + 17 - y)) << x << "," << y;
    }
}

TEST_F(GdiDraw, FocusRectIsDottedAndDrawingItTwiceRestores) {
  HBRUSH face = CreateSolidBrush(RGB(10, 36, 106));
  RECT all{0, 0, w_, h_};
  FillRect(dc_, &all, face);
  RECT r{3, 4, 13, 10};
  DrawFocusRect(dc_, &r);
  // Each channel is 255 minus the face colour: 245 for 10, 219 for 36, 149 for 106.
  const COLORREF inverted = RGB(245, 219, 149);
  EXPECT_EQ(Px(3, 4), inverted);
  EXPECT_EQ(Px(4, 4), RGB(10, 36, 106));
  EXPECT_EQ(Px(5, 4), inverted);
  EXPECT_EQ(Px(8, 7), RGB(10, 36, 106));  // inside untouched
  EXPECT_EQ(InkBounds(RGB(10, 36, 106)), r);
  DrawFocusRect(dc_, &r);
  EXPECT_EQ(Count(RGB(10, 36, 106)), w_ * h_);
  DeleteObject(face);
}

TEST_F(GdiDraw, PatBltAndInvertRect) {
  HBRUSH red = CreateSolidBrush(kRed);
  SelectObject(dc_, red);
  PatBlt(dc_, 0, 0, 4, 4, PATCOPY);
  EXPECT_EQ(Px(3, 3), kRed);
  EXPECT_EQ(Px(4, 3), kWhite);
  // Starting from (4, 4), this covers the same square as the copy above, and red XOR red is black.
  PatBlt(dc_, 4, 4, -4, -4, PATINVERT);  // negative extents run left and up
  EXPECT_EQ(Px(0, 0), kBlack);
  PatBlt(dc_, 0, 0, 2, 1, DSTINVERT);
  EXPECT_EQ(Px(0, 0), kWhite);
  PatBlt(dc_, 10, 0, 2, 2, BLACKNESS);
  EXPECT_EQ(Px(11, 1), kBlack);
  PatBlt(dc_, 10, 0, 1, 1, WHITENESS);
  EXPECT_EQ(Px(10, 0), kWhite);
  RECT r{20, 0, 22, 2};
  InvertRect(dc_, &r);
  EXPECT_EQ(Px(21, 1), kBlack);
  SelectObject(dc_, GetStockObject(WHITE_BRUSH));
  DeleteObject(red);
}

TEST_F(GdiDraw, ClipRegionsAreInDeviceCoordinates) {
  HBRUSH red = CreateSolidBrush(kRed);
  // Much larger than any clip used here, so the shape of the ink is the shape of the clip.
  RECT all{-100, -100, 100, 100};
  HRGN clip = CreateRectRgn(10, 10, 20, 20);
  SetViewportOrgEx(dc_, 5, 3, nullptr);
  EXPECT_EQ(SelectClipRgn(dc_, clip), static_cast<int>(SIMPLEREGION));
  DeleteObject(clip);  // the DC keeps a copy
  FillRect(dc_, &all, red);
  EXPECT_EQ(InkBounds(kWhite), (RECT{10, 10, 20, 20}));  // not moved by the viewport

  Clear(kWhite);
  ExcludeClipRect(dc_, 10, 10, 12, 12);  // logical: device 15..17, 13..15
  FillRect(dc_, &all, red);
  // The clip is 10 by 10 pixels, less the excluded 2 by 2.
  EXPECT_EQ(Count(kRed), 100 - 4);
  EXPECT_EQ(Px(15, 13), kWhite);
  RECT box;
  EXPECT_EQ(GetClipBox(dc_, &box), static_cast<int>(COMPLEXREGION));
  // The device box 10 to 20 both ways, less the viewport origin (5, 3).
  EXPECT_EQ(box, (RECT{5, 7, 15, 17}));  // logical coordinates
  EXPECT_FALSE(PtVisible(dc_, 0, 0));
  // Logical (5, 7) is device (10, 10), the first pixel of the clip, while (0, 0) above is device
  // (5, 3), outside it.
  EXPECT_TRUE(PtVisible(dc_, 5, 7));

  Clear(kWhite);
  // A null region removes the clip altogether, including the excluded square, so the next call
  // starts from the whole surface.
  SelectClipRgn(dc_, nullptr);
  IntersectClipRect(dc_, 0, 0, 2, 2);  // logical
  FillRect(dc_, &all, red);
  EXPECT_EQ(InkBounds(kWhite), (RECT{5, 3, 7, 5}));
  // GetPixel takes logical coordinates as well: (5, 5) is device (10, 8), beyond the clip, while
  // (1, 1) below is device (6, 4), within it.
  EXPECT_EQ(GetPixel(dc_, 5, 5), CLR_INVALID);  // outside the clip
  EXPECT_EQ(GetPixel(dc_, 1, 1), kRed);
  DeleteObject(red);
}

TEST_F(GdiDraw, ViewportOriginShiftsDrawing) {
  SetViewportOrgEx(dc_, 10, 5, nullptr);
  SetPixel(dc_, 0, 0, kRed);
  MoveToEx(dc_, 0, 2, nullptr);
  LineTo(dc_, 3, 2);
  // The origin goes back to zero before the checks, so that they address the bitmap directly. The
  // line of logical 0 to 2 then shows at 10 to 12.
  SetViewportOrgEx(dc_, 0, 0, nullptr);
  EXPECT_EQ(Px(10, 5), kRed);
  EXPECT_EQ(Px(12, 7), kBlack);
  EXPECT_EQ(Px(13, 7), kWhite);
}

TEST_F(GdiDraw, BlitsCopyCombineStretchAndSkipTheTransparentColour) {
  // Row by row: red and blue on top, green and white below.
  const COLORREF src[4] = {kRed, kBlue, RGB(0, 255, 0), kWhite};
  HBITMAP b = CreateBitmap(2, 2, 1, 32, src);
  HDC mem = CreateCompatibleDC(dc_);
  HGDIOBJ old = SelectObject(mem, b);

  EXPECT_TRUE(BitBlt(dc_, 5, 5, 2, 2, mem, 0, 0, SRCCOPY));
  EXPECT_EQ(Px(5, 5), kRed);
  EXPECT_EQ(Px(6, 5), kBlue);
  EXPECT_EQ(Px(5, 6), RGB(0, 255, 0));
  EXPECT_EQ(Px(7, 5), kWhite);

  BitBlt(dc_, 5, 5, 2, 2, mem, 0, 0, SRCINVERT);  // x ^ x = 0
  EXPECT_EQ(Px(5, 5), kBlack);
  // The source starts at column 1 here, so the blue pixel is the one combined.
  BitBlt(dc_, 5, 5, 1, 1, mem, 1, 0, SRCPAINT);  // black | blue
  EXPECT_EQ(Px(5, 5), kBlue);
  BitBlt(dc_, 5, 5, 1, 1, mem, 0, 0, SRCAND);  // blue & red
  EXPECT_EQ(Px(5, 5), kBlack);
  // The destination plays no part: the result is the inverse of red.
  BitBlt(dc_, 5, 5, 1, 1, mem, 0, 0, NOTSRCCOPY);
  EXPECT_EQ(Px(5, 5), RGB(0, 255, 255));

  Clear(kWhite);
  // Each source pixel becomes a 2 by 2 block, so (2, 1) shows source (1, 0) and (0, 3) shows
  // source (0, 1).
  StretchBlt(dc_, 0, 0, 4, 4, mem, 0, 0, 2, 2, SRCCOPY);
  EXPECT_EQ(Px(1, 1), kRed);
  EXPECT_EQ(Px(2, 1), kBlue);
  EXPECT_EQ(Px(3, 3), kWhite);
  EXPECT_EQ(Px(0, 3), RGB(0, 255, 0));

  Clear(RGB(9, 9, 9));
  TransparentBlt(dc_, 0, 0, 2, 2, mem, 0, 0, 2, 2, kRed);
  EXPECT_EQ(Px(0, 0), RGB(9, 9, 9));
  EXPECT_EQ(Px(1, 0), kBlue);

  // Overlapping copy within one DC reads the source before writing.
  Clear(kWhite);
  for (int x = 0; x < 4; ++x) SetPixel(dc_, x, 0, RGB(x, 0, 0));
  // The ranges overlap by three pixels. Copying left to right without reading the source first
  // would spread pixel 0 over all four targets.
  BitBlt(dc_, 1, 0, 4, 1, dc_, 0, 0, SRCCOPY);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(x + 1, 0), RGB(x, 0, 0));

  // The bitmap has to leave the memory DC before it can be deleted.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(b);
}

}  // namespace
}  // namespace win::testing
