// GDI handles, objects, regions, DC state, rectangles, metrics and colours.
#include <vector>

#include "tests/GdiTestFixture.h"

namespace win::testing {
namespace {

using GdiObjects = GdiTest;

TEST_F(GdiObjects, InvalidAndDeletedHandlesFailCleanly) {
  HPEN pen = CreatePen(PS_SOLID, 1, RGB(1, 2, 3));
  HRGN rgn = CreateRectRgn(0, 0, 5, 5);
  ASSERT_TRUE(pen && rgn);
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_TRUE(DeleteObject(rgn));
  // A second kind of bad handle: pen and rgn were valid once and are now deleted, while this value
  // came from no create call here.
  HDC bogusDc = reinterpret_cast<HDC>(std::uintptr_t{0xDEAD0});
  HGDIOBJ bogus = reinterpret_cast<HGDIOBJ>(std::uintptr_t{0xDEAD0});

  // Deleting twice must fail quietly, because callers may still hold a copy of the old handle.
  EXPECT_FALSE(DeleteObject(pen));
  EXPECT_EQ(SelectObject(dc_, pen), nullptr);
  EXPECT_EQ(SelectObject(dc_, bogus), nullptr);
  EXPECT_EQ(GetObjectType(pen), 0u);
  LOGPEN lp;
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), 0);
  RECT box;
  EXPECT_EQ(GetRgnBox(rgn, &box), static_cast<int>(ERROR_REGION));
  // Here the dead region is both destination and source; the call must report an error and not
  // bring the handle back to life.
  EXPECT_EQ(CombineRgn(rgn, rgn, nullptr, RGN_COPY), static_cast<int>(ERROR_REGION));
  EXPECT_FALSE(PtInRegion(rgn, 1, 1));

  EXPECT_EQ(GetPixel(bogusDc, 0, 0), CLR_INVALID);
  EXPECT_EQ(SetPixel(nullptr, 0, 0, 0), CLR_INVALID);
  EXPECT_FALSE(LineTo(bogusDc, 5, 5));
  EXPECT_FALSE(Rectangle(bogusDc, 0, 0, 5, 5));
  EXPECT_EQ(FillRect(dc_, &box, reinterpret_cast<HBRUSH>(bogus)), 0);
  EXPECT_EQ(FillRect(bogusDc, &box, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))), 0);
  EXPECT_FALSE(BitBlt(dc_, 0, 0, 5, 5, bogusDc, 0, 0, SRCCOPY));
  EXPECT_FALSE(TextOut(bogusDc, 0, 0, "x"));
  TEXTMETRIC tm;
  EXPECT_FALSE(GetTextMetrics(bogusDc, &tm));
  EXPECT_EQ(SaveDC(bogusDc), 0);
  EXPECT_FALSE(DeleteDC(bogusDc));
  EXPECT_EQ(CreateCompatibleDC(bogusDc), nullptr);
  EXPECT_EQ(GetStockObject(-1), nullptr);
  EXPECT_EQ(GetStockObject(99), nullptr);
  EXPECT_EQ(Count(kWhite), w_ * h_);  // nothing was drawn
}

TEST_F(GdiObjects, HandlesAreNeverReused) {
  std::vector<HGDIOBJ> seen;
  for (int i = 0; i < 50; ++i) {
    HBRUSH b = CreateSolidBrush(RGB(i, 0, 0));
    // Each brush is deleted before the next is created, so an allocator that recycles slots would
    // fail here. Unique values ensure that a stale handle can't silently name a newer object.
    for (HGDIOBJ s : seen) ASSERT_NE(s, b);
    seen.push_back(b);
    DeleteObject(b);
  }
}

TEST_F(GdiObjects, StockObjectsSurviveDeletion) {
  HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  // The return value is left unchecked on purpose of the rule tested: what counts is that the
  // stock brush still exists afterwards.
  DeleteObject(black);
  EXPECT_EQ(GetObjectType(black), OBJ_BRUSH);
  HBRUSH sys = GetSysColorBrush(COLOR_BTNFACE);
  DeleteObject(sys);
  RECT r{0, 0, 2, 2};
  // The system colour brush must still paint after DeleteObject, so FillRect succeeds and the last
  // pixel of the 2 x 2 square has the face colour.
  EXPECT_EQ(FillRect(dc_, &r, sys), 1);
  EXPECT_EQ(Px(1, 1), GetSysColor(COLOR_BTNFACE));
}

TEST_F(GdiObjects, ObjectDeletedWhileSelectedStaysUsableByTheDc) {
  HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
  HGDIOBJ oldPen = SelectObject(dc_, red);
  // Deletion succeeds at once and the handle stops resolving, but the DC keeps the pen itself and
  // goes on drawing with it until another is selected.
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetObjectType(red), 0u);  // the handle is dead for everyone else
  MoveToEx(dc_, 0, 0, nullptr);
  LineTo(dc_, 5, 0);
  EXPECT_EQ(Px(2, 0), RGB(255, 0, 0));
  // The old handle value is still returned, though it is already dead, so the usual save and
  // restore pattern keeps working.
  EXPECT_EQ(SelectObject(dc_, oldPen), red);  // deselecting frees it
  EXPECT_EQ(SelectObject(dc_, red), nullptr);
}

TEST_F(GdiObjects, BitmapSelectsIntoOneMemoryDcAtATime) {
  HDC other = CreateCompatibleDC(dc_);
  // The fixture already holds bmp_ selected in dc_, so a second DC is refused with null. The
  // refusal must harm neither side: the new DC stays valid and dc_ keeps its bitmap.
  EXPECT_EQ(SelectObject(other, bmp_), nullptr);
  EXPECT_EQ(GetObjectType(reinterpret_cast<HGDIOBJ>(other)), OBJ_MEMDC);
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BITMAP), bmp_);
  DeleteDC(other);
}

TEST_F(GdiObjects, GetObjectDescribesEachKind) {
  LOGPEN lp;
  HPEN pen = CreatePen(PS_DOT, 3, RGB(9, 8, 7));
  // On success GetObject returns the number of bytes written, here the whole structure.
  EXPECT_EQ(GetObject(pen, sizeof lp, &lp), static_cast<int>(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, PS_DOT);
  // The width of a LOGPEN is a POINT of which only x is used.
  EXPECT_EQ(lp.lopnWidth.x, 3);
  EXPECT_EQ(lp.lopnColor, RGB(9, 8, 7));
  BITMAP bm;
  EXPECT_EQ(GetObject(bmp_, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 40);
  EXPECT_EQ(bm.bmHeight, 30);
  EXPECT_EQ(bm.bmBitsPixel, 32);
  LOGFONT lf;
  lf.lfHeight = -13;
  lf.lfFaceName = "Tahoma";
  HFONT font = CreateFontIndirect(&lf);
  LOGFONT back;
  EXPECT_EQ(GetObject(font, sizeof back, &back), static_cast<int>(sizeof back));
  EXPECT_EQ(back.lfFaceName, "Tahoma");
  EXPECT_EQ(back.lfHeight, -13);
  EXPECT_EQ(GetObject(font, 1, &back), 0);  // too small a buffer
  DeleteObject(pen);
  DeleteObject(font);
}

TEST_F(GdiObjects, BitmapBitsRoundTripInColorrefOrder) {
  // Pixels run row by row, three to a row, so (x, y) is at index y * 3 + x: (1,0) is entry 1 and
  // (0,1) is entry 3.
  const COLORREF bits[6] = {RGB(1, 2, 3),    RGB(4, 5, 6),    RGB(7, 8, 9),
                            RGB(10, 11, 12), RGB(13, 14, 15), RGB(16, 17, 18)};
  HBITMAP b = CreateBitmap(3, 2, 1, 32, bits);
  HDC mem = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(mem, b);
  EXPECT_EQ(GetPixel(mem, 1, 0), RGB(4, 5, 6));
  EXPECT_EQ(GetPixel(mem, 0, 1), RGB(10, 11, 12));  // top row first
  // This is entry 1 * 3 + 2 = 5. Reading it back through the bitmap while it is still selected
  // shows that the DC and the bitmap share the same pixels.
  SetPixel(mem, 2, 1, RGB(99, 98, 97));
  COLORREF out[6] = {};
  EXPECT_EQ(GetBitmapBits(b, sizeof out, out), static_cast<LONG>(sizeof out));
  EXPECT_EQ(out[5], RGB(99, 98, 97));
  EXPECT_EQ(out[0], RGB(1, 2, 3));
  // Only the first entry is given; the language sets the other five to zero.
  const COLORREF fresh[6] = {RGB(50, 0, 0)};
  EXPECT_EQ(SetBitmapBits(b, sizeof fresh, fresh), static_cast<LONG>(sizeof fresh));
  EXPECT_EQ(GetPixel(mem, 0, 0), RGB(50, 0, 0));
  // The bitmap is taken out of the DC first, so that neither is deleted while it uses the other.
  SelectObject(mem, old);
  DeleteDC(mem);
  DeleteObject(b);
}

TEST_F(GdiObjects, SaveAndRestoreDcBringBackObjectsAndAttributes) {
  HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Set before the save, so this is the text colour the restore must bring back, not the later
  // RGB(2, 2, 2).
  SetTextColor(dc_, RGB(1, 1, 1));
  // SaveDC returns the depth of the stack: 1 for the first save, 2 for the nested one below.
  const int level = SaveDC(dc_);
  EXPECT_EQ(level, 1);
  SelectObject(dc_, red);
  SetTextColor(dc_, RGB(2, 2, 2));
  SetViewportOrgEx(dc_, 5, 5, nullptr);
  IntersectClipRect(dc_, 0, 0, 1, 1);
  EXPECT_EQ(SaveDC(dc_), 2);
  EXPECT_TRUE(RestoreDC(dc_, level));  // pops both levels
  // Going back to level 1 also discarded level 2, so the stack is empty and a relative step of one
  // has nothing to restore.
  EXPECT_FALSE(RestoreDC(dc_, -1));
  EXPECT_EQ(GetTextColor(dc_), RGB(1, 1, 1));
  EXPECT_EQ(GetCurrentObject(dc_, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  // Starts at a value other than the expected one, so the check passes only if the call really
  // writes the origin.
  POINT vp{7, 7};
  GetViewportOrgEx(dc_, &vp);
  EXPECT_EQ(vp, (POINT{0, 0}));
  RECT clip;
  GetClipBox(dc_, &clip);
  EXPECT_EQ(clip, (RECT{0, 0, 40, 30}));
  // The restore deselected the brush, so nothing holds it any more.
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetObjectType(red), 0u);
}

TEST_F(GdiObjects, RegionCombinations) {
  // a covers columns 0 to 9 and b columns 5 to 14 of the same rows, so they overlap in 5 to 9. XOR
  // leaves two strips, 0 to 4 and 10 to 14, which is why it alone is complex and why (7,5) is
  // inside its box but not in the region.
  HRGN a = CreateRectRgn(0, 0, 10, 10);
  HRGN b = CreateRectRgn(5, 0, 15, 10);
  // CombineRgn writes into an existing region, so an empty one is made to receive the results.
  HRGN d = CreateRectRgn(0, 0, 0, 0);
  struct Case {
    int mode;
    int type;
    RECT box;
    POINT in, out;
  } cases[] = {
      {RGN_AND, SIMPLEREGION, {5, 0, 10, 10}, {7, 5}, {2, 5}},
      {RGN_OR, SIMPLEREGION, {0, 0, 15, 10}, {12, 5}, {16, 5}},
      {RGN_DIFF, SIMPLEREGION, {0, 0, 5, 10}, {2, 5}, {7, 5}},
      {RGN_XOR, COMPLEXREGION, {0, 0, 15, 10}, {12, 5}, {7, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.type);
    RECT box;
    GetRgnBox(d, &box);
    EXPECT_EQ(box, c.box);
    EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y));
    EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y));
  }
  EXPECT_EQ(OffsetRgn(a, 5, 0), static_cast<int>(SIMPLEREGION));
  CombineRgn(d, a, nullptr, RGN_COPY);
  SetRectRgn(b, 5, 0, 15, 10);
  // Moving a by 5 gives {5, 0, 15, 10}, the rectangle of b. EqualRgn compares the areas, not the
  // handles.
  EXPECT_TRUE(EqualRgn(d, b));
  for (HRGN r : {a, b, d}) DeleteObject(r);
}

// Uses no fixture, because these helpers work on plain rectangles and need no window system.
TEST(GdiRect, HelpersFollowExclusiveEdges) {
  RECT a{0, 0, 10, 10}, b{5, 5, 20, 20}, out;
  EXPECT_TRUE(IntersectRect(&out, &a, &b));
  EXPECT_EQ(out, (RECT{5, 5, 10, 10}));
  RECT far{10, 0, 20, 10};
  EXPECT_FALSE(IntersectRect(&out, &a, &far));  // touching edges do not overlap
  // A failed intersection must clear the output, which still held {5, 5, 10, 10} from the call
  // before.
  EXPECT_EQ(out, RECT{});
  EXPECT_TRUE(UnionRect(&out, &a, &b));
  EXPECT_EQ(out, (RECT{0, 0, 20, 20}));
  // No width but a height of 6: one zero dimension makes a rectangle empty, and UnionRect then
  // ignores it.
  RECT empty{3, 3, 3, 9};
  EXPECT_TRUE(UnionRect(&out, &empty, &b));
  EXPECT_EQ(out, b);
  EXPECT_TRUE(PtInRect(&a, POINT{9, 9}));
  EXPECT_FALSE(PtInRect(&a, POINT{10, 5}));
  EXPECT_TRUE(IsRectEmpty(&empty));
  RECT top{0, 0, 10, 4};
  EXPECT_TRUE(SubtractRect(&out, &a, &top));  // a full-width cut leaves a rectangle
  EXPECT_EQ(out, (RECT{0, 4, 10, 10}));
  RECT middle{2, 2, 4, 4};
  // Cutting a hole leaves no single rectangle, so the whole of a comes back and the call still
  // succeeds.
  EXPECT_TRUE(SubtractRect(&out, &a, &middle));
  EXPECT_EQ(out, a);
  // Negative amounts shrink: {0, 0, 10, 10} becomes {2, 1, 8, 9}, and the offset then makes it {3,
  // 2, 9, 10}.
  InflateRect(&out, -2, -1);
  OffsetRect(&out, 1, 1);
  EXPECT_EQ(out, (RECT{3, 2, 9, 10}));
}

TEST_F(GdiObjects, SystemMetricsAndColoursOfTheClassicLook) {
  const std::pair<int, int> metrics[] = {
      {SM_CXSCREEN, 1024},  {SM_CYSCREEN, 768},        {SM_CXVSCROLL, 16},  {SM_CYHSCROLL, 16},
      {SM_CYCAPTION, 19},   {SM_CXBORDER, 1},          {SM_CYBORDER, 1},    {SM_CXEDGE, 2},
      {SM_CXFRAME, 4},      {SM_CXDLGFRAME, 3},        {SM_CXSIZE, 18},     {SM_CYMENU, 19},
      {SM_CXDRAG, 4},       {SM_CXICON, 32},           {SM_CXMIN, 112},     {SM_CYMIN, 27},
      {SM_CYSMCAPTION, 15}, {SM_MOUSEWHEELPRESENT, 1}, {SM_CXDOUBLECLK, 4}, {12345, 0}};
  // The last pair holds an index that names no metric and must give 0.
  for (auto [index, value] : metrics) EXPECT_EQ(GetSystemMetrics(index), value) << index;
  EXPECT_EQ(GetDoubleClickTime(), 500u);
  EXPECT_EQ(GetCaretBlinkTime(), 530u);
  EXPECT_EQ(GetDeviceCaps(dc_, LOGPIXELSY), 96);
  EXPECT_EQ(GetDeviceCaps(dc_, HORZRES), 1024);

  const std::pair<int, COLORREF> colors[] = {
      {COLOR_BTNFACE, RGB(212, 208, 200)}, {COLOR_BTNSHADOW, RGB(128, 128, 128)},
      {COLOR_3DDKSHADOW, RGB(64, 64, 64)}, {COLOR_HIGHLIGHT, RGB(10, 36, 106)},
      {COLOR_INFOBK, RGB(255, 255, 225)},  {COLOR_HOTLIGHT, RGB(0, 0, 128)},
      {COLOR_WINDOW, RGB(255, 255, 255)},  {COLOR_GRADIENTACTIVECAPTION, RGB(166, 202, 240)}};
  for (auto [index, value] : colors) EXPECT_EQ(GetSysColor(index), value) << index;
}

// A desktop's screen has panels: the work area (what a maximized window may
// take) is smaller than the screen, and only the full-screen metrics follow it.
TEST_F(GdiObjects, FullScreenMetricsFollowTheWorkArea) {
  EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN), 1024);  // no panels: the whole screen
  EXPECT_EQ(GetSystemMetrics(SM_CYFULLSCREEN), 768);
  system_.ResizeScreen(1920, 1080);
  // A strip 32 pixels high at the top is taken, so the full-screen height is 1080 - 32 = 1048
  // while SM_CYSCREEN stays 1080.
  system_.SetWorkArea(RECT{0, 32, 1920, 1080});
  const std::pair<int, int> metrics[] = {
      {SM_CXSCREEN, 1920}, {SM_CYSCREEN, 1080}, {SM_CXFULLSCREEN, 1920}, {SM_CYFULLSCREEN, 1048}};
  for (auto [index, value] : metrics) EXPECT_EQ(GetSystemMetrics(index), value) << index;
}

TEST_F(GdiObjects, SysColorBrushesAndClassBackgroundValuesFollowSetSysColors) {
  const int index = COLOR_BTNFACE;
  const COLORREF pink = RGB(255, 0, 255);
  ASSERT_TRUE(SetSysColors(1, &index, &pink));
  EXPECT_EQ(GetSysColor(COLOR_BTNFACE), pink);
  RECT r{0, 0, 3, 3};
  FillRect(dc_, &r, GetSysColorBrush(COLOR_BTNFACE));
  EXPECT_EQ(Px(0, 0), pink);
  RECT r2{3, 0, 6, 3};
  // A window class may give its background as a colour index plus one, cast to a brush. The plus
  // one keeps index 0 distinct from a null brush, and FillRect must accept this form too.
  FillRect(dc_, &r2, reinterpret_cast<HBRUSH>(std::uintptr_t{COLOR_WINDOWTEXT + 1}));
  EXPECT_EQ(Px(4, 1), kBlack);
}

// A plain TEST without the fixture, so no System object is alive and each call must return null or
// 0 instead of reaching for one.
TEST(GdiNoSystem, CallsWithoutASystemFail) {
  EXPECT_EQ(CreateSolidBrush(0), nullptr);
  EXPECT_EQ(CreateCompatibleDC(nullptr), nullptr);
  EXPECT_EQ(GetSysColorBrush(COLOR_BTNFACE), nullptr);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 0);
}

}  // namespace
}  // namespace win::testing
