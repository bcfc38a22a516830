// Fonts, canvases and bitmaps.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/graphics/BmpImage.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/headless/HeadlessSession.h"
#include "tests/LeakCheck.h"

namespace {

using namespace vcl;

// Checks how fonts, canvases and bitmaps keep their own state and pass it on to GDI objects. The
// tests of font arithmetic and change notices ask for no handle, so they run without a session,
// while the fixture gives its tests a fresh HeadlessSession that is there before any handle is
// made. Pixels drawn through a bitmap's canvas are read back through the bitmap, or the other way
// round, so the two views must agree. The last test makes its own sessions, because it needs one
// to end while a bitmap lives on.
TEST(VclGraphicsFontTest, SizeAndHeightConvertAt96Dpi) {
  struct Case {
    int height;
    int size;
  };
  // The size is -height * 72 / 96, rounded to the nearest: -13 gives 9.75 and so 10, -15 gives
  // 11.25 and so 11, and the half in 10.5 (from -14) goes up to 11. The sign flips, so a positive
  // height gives a negative size.
  for (Case c : {Case{-11, 8}, Case{-12, 9}, Case{-13, 10}, Case{-14, 11}, Case{-16, 12},
                 Case{-15, 11}, Case{11, -8}}) {
    TFont f;
    f.SetHeight(c.height);
    EXPECT_EQ(f.GetSize(), c.size) << "height " << c.height;
  }
  // The way back is -size * 96 / 72: size 8 gives -10.67, stored as -11, and size 14 gives -18.67,
  // stored as -19.
  for (Case c : {Case{-11, 8}, Case{-12, 9}, Case{-13, 10}, Case{-16, 12}, Case{-19, 14}}) {
    TFont f;
    f.SetSize(c.size);
    EXPECT_EQ(f.GetHeight(), c.height) << "size " << c.size;
  }
  TFont f;
  EXPECT_EQ(f.GetName(), "MS Sans Serif");
  EXPECT_EQ(f.GetHeight(), -11);
  EXPECT_EQ(f.GetColor(), clWindowText);
}

TEST(VclGraphicsFontTest, ChangesAreAnnouncedOnceAndCopiedByAssign) {
  TFont a;
  int changes = 0;
  a.OnChange = [&](TObject*) { ++changes; };
  a.SetStyle({fsBold});
  // Setting the style it already has must not call OnChange, so only the first style and the
  // colour count.
  a.SetStyle({fsBold});
  a.SetColor(clRed);
  EXPECT_EQ(changes, 2);
  TFont b;
  b.Assign(&a);
  EXPECT_EQ(b.GetStyle(), TFontStyles{fsBold});
  EXPECT_EQ(b.GetColor(), clRed);
  EXPECT_THROW(b.Assign(nullptr), EConvertError);
}

class VclGraphicsTest : public ::testing::Test {
 protected:
  win::HeadlessSession session;

  // A bitmap of w x h pixels filled by f(x, y).
  template <class F>
  static TBmpImage Image(int w, int h, F f) {
    TBmpImage img;
    img.Width = w;
    img.Height = h;
    // Rows go in from the top, so pixel (x, y) ends up at index y * w + x.
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) img.Pixels.push_back(f(x, y));
    return img;
  }
};

TEST_F(VclGraphicsTest, FontHandleIsMadeLazilyAndRenewedOnChange) {
  TFont f;
  EXPECT_FALSE(f.HandleAllocated());
  win::HFONT h = f.GetHandle();
  ASSERT_NE(h, nullptr);
  EXPECT_EQ(f.GetHandle(), h);
  win::LOGFONT lf;
  win::GetObject(h, sizeof(lf), &lf);
  EXPECT_EQ(lf.lfHeight, -11);
  f.SetStyle({fsItalic});
  // GetObjectType returns 0 for a handle that is no longer valid, so a handle must be asked for
  // again after a change, not kept.
  EXPECT_EQ(win::GetObjectType(h), 0u);  // the old object is gone
  win::GetObject(f.GetHandle(), sizeof(lf), &lf);
  EXPECT_EQ(lf.lfItalic, 1);
}

TEST_F(VclGraphicsTest, CanvasHandleCanBeSetAndCleared) {
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  win::HBITMAP bmp = win::CreateBitmap(20, 20, 1, 32, nullptr);
  // The previous bitmap is kept because GDI will not delete a bitmap that is still selected; it
  // goes back in before DeleteObject below.
  win::HGDIOBJ oldBmp = win::SelectObject(dc, bmp);
  {
    TCanvas canvas;
    EXPECT_THROW(canvas.FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
    canvas.SetHandle(dc);
    canvas.GetBrush()->SetColor(clRed);
    canvas.FillRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(win::GetPixel(dc, 5, 5), win::RGB(255, 0, 0));
    EXPECT_EQ(canvas.GetPixels(5, 5), clRed);
    EXPECT_EQ(win::GetCurrentObject(dc, win::OBJ_BRUSH), canvas.GetBrush()->GetHandle());
    // A change of the brush takes effect on the next drawing.
    canvas.GetBrush()->SetColor(clBlue);
    canvas.Rectangle(10, 10, 20, 20);
    EXPECT_EQ(win::GetPixel(dc, 15, 15), win::RGB(0, 0, 255));

    canvas.MoveTo(3, 4);
    canvas.SetHandle(nullptr);
    EXPECT_FALSE(canvas.HandleAllocated());
    // Clearing the handle must take the canvas's brush and pen out of the DC, which the test still
    // owns and deletes itself.
    EXPECT_NE(win::GetCurrentObject(dc, win::OBJ_BRUSH), canvas.GetBrush()->GetHandle());
    EXPECT_NE(win::GetCurrentObject(dc, win::OBJ_PEN), canvas.GetPen()->GetHandle());
    EXPECT_THROW(canvas.LineTo(0, 0), EInvalidOperation);
    // The pen position carries over to the next DC.
    canvas.SetHandle(dc);
    EXPECT_EQ(canvas.GetPenPos(), Point(3, 4));
    canvas.SetHandle(nullptr);
  }
  win::SelectObject(dc, oldBmp);
  win::DeleteObject(bmp);
  win::DeleteDC(dc);
}

TEST_F(VclGraphicsTest, TextRectClipsAndPaintsTheBrushUnlessClear) {
  TBitmap bmp;
  bmp.SetSize(60, 20);
  TCanvas* c = bmp.GetCanvas();
  c->GetBrush()->SetColor(clYellow);
  c->TextRect(Rect(0, 0, 30, 20), 2, 2, "WWWWWWWWWW");
  EXPECT_EQ(bmp.GetPixel(28, 18), ColorToCOLORREF(clYellow));  // background inside the rect
  // A new bitmap starts white, so white at x = 45 shows that neither text nor background went past
  // the right edge at 30.
  EXPECT_EQ(bmp.GetPixel(45, 8), ColorToCOLORREF(clWhite));    // clipped beyond it
  EXPECT_GT(c->TextWidth("WWWW"), c->TextWidth("W"));
  EXPECT_GT(c->TextHeight("W"), 0);
}

TEST_F(VclGraphicsTest, BitmapsLoadFromEveryDepth) {
  // The values are in COLORREF order, with red in the low byte: 0x0000FF is red and 0x00FF00 is
  // green.
  const std::uint32_t colors[] = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00};
  // A width of 5 makes the encoded rows need padding to four bytes: a 24-bit row has 15 bytes of
  // pixels and takes 16, an 8-bit row has 5 and takes 8.
  auto img = Image(5, 3, [&](int x, int y) { return colors[(x + y) % 4]; });
  // One bit per pixel can name two colours only, so this image keeps to the first two.
  auto mono = Image(5, 3, [&](int x, int y) { return colors[(x + y) % 2]; });
  struct Case {
    const char* name;
    std::string data;
    const TBmpImage* expected;
  };
  const Case cases[] = {{"1-bit", EncodeBmpIndexed(mono, 1), &mono},
                        {"4-bit", EncodeBmpIndexed(img, 4), &img},
                        {"8-bit", EncodeBmpIndexed(img, 8), &img},
                        {"24-bit", EncodeBmp24(img), &img}};
  for (const Case& c : cases) {
    TBitmap bmp;
    bmp.LoadFromMemory(c.data);
    ASSERT_EQ(bmp.GetWidth(), 5) << c.name;
    ASSERT_EQ(bmp.GetHeight(), 3) << c.name;
    EXPECT_EQ(bmp.GetPixels(), c.expected->Pixels) << c.name;
    // Drawing through the handle sees the same pixels.
    EXPECT_EQ(bmp.GetCanvas()->GetPixel(4, 2), c.expected->Pixels[14]) << c.name;
  }
}

TEST_F(VclGraphicsTest, BitmapFromResourcesAndFiles) {
  TBitmap glyph;
  glyph.LoadFromResourceName(nullptr, "ZLV_BMP_EDIT");
  EXPECT_EQ(glyph.GetWidth(), 13);
  EXPECT_EQ(glyph.GetHeight(), 11);
  EXPECT_EQ(glyph.GetTransparentColor(), clAqua);  // the cyan background
  // A plain try is used so that the message can be compared too; FAIL catches a load that returns
  // normally.
  try {
    glyph.LoadFromResourceName(nullptr, "NO_SUCH_BITMAP");
    FAIL() << "expected EResNotFound";
  } catch (const EResNotFound& e) {
    EXPECT_EQ(e.Message(), "Resource NO_SUCH_BITMAP not found");
  }
  EXPECT_EQ(glyph.GetWidth(), 13);  // a failed load leaves the picture

  const std::string path = ::testing::TempDir() + "vcl-graphics-test.bmp";
  glyph.SaveToFile(path);
  TBitmap back;
  back.LoadFromFile(path);
  EXPECT_EQ(back.GetPixels(), glyph.GetPixels());
  std::remove(path.c_str());
  EXPECT_THROW(back.LoadFromFile(path), EFOpenError);
}

TEST_F(VclGraphicsTest, AssignMakesAnIndependentCopyAndResizingKeepsPixels) {
  TBitmap a;
  a.SetSize(4, 4);
  a.GetCanvas()->GetBrush()->SetColor(clRed);
  a.GetCanvas()->FillRect(Rect(0, 0, 4, 4));
  TBitmap b;
  b.Assign(&a);
  // Each bitmap gets a write at a different place, so sharing would show up in whichever direction
  // it leaked.
  b.GetCanvas()->SetPixel(1, 1, clBlue);
  a.GetCanvas()->SetPixel(2, 2, clLime);
  EXPECT_EQ(a.GetPixel(1, 1), ColorToCOLORREF(clRed));
  EXPECT_EQ(b.GetPixel(2, 2), ColorToCOLORREF(clRed));
  EXPECT_EQ(b.GetPixel(1, 1), ColorToCOLORREF(clBlue));

  // Widening from 4 to 6 columns keeps the old pixels and leaves the new columns white.
  b.SetWidth(6);
  EXPECT_EQ(b.GetPixel(1, 1), ColorToCOLORREF(clBlue));
  EXPECT_EQ(b.GetPixel(5, 1), ColorToCOLORREF(clWhite));
  b.SetHeight(2);
  EXPECT_EQ(b.GetHeight(), 2);
  EXPECT_EQ(b.GetPixel(0, 1), ColorToCOLORREF(clRed));
  // Assigning null empties a bitmap, whereas a font throws EConvertError.
  b.Assign(nullptr);
  EXPECT_TRUE(b.Empty());
}

TEST_F(VclGraphicsTest, TransparentDrawingLeavesTheBottomLeftColourOut) {
  TBitmap glyph;
  // The rows are red, red, cyan and then cyan, red, red, so the bottom-left pixel (0, 1) is cyan.
  glyph.LoadFromMemory(EncodeBmp24(Image(3, 2, [](int x, int y) {
    return (x == 0 && y == 1) || (x == 2 && y == 0) ? 0xFFFF00u : 0x0000FFu;  // cyan : red
  })));
  EXPECT_EQ(glyph.GetTransparentColor(), clAqua);
  // Setting a colour also switches the mode to tmFixed; going back to tmAuto takes the colour from
  // the bitmap again.
  glyph.SetTransparentColor(clRed);
  EXPECT_EQ(glyph.GetTransparentMode(), tmFixed);
  EXPECT_EQ(glyph.GetTransparentColor(), clRed);
  glyph.SetTransparentMode(tmAuto);
  EXPECT_EQ(glyph.GetTransparentColor(), clAqua);

  TBitmap target;
  target.SetSize(10, 4);  // white
  glyph.SetTransparent(true);
  target.GetCanvas()->Draw(0, 0, &glyph);
  glyph.SetTransparent(false);
  target.GetCanvas()->Draw(5, 0, &glyph);
  EXPECT_EQ(target.GetPixel(0, 0), ColorToCOLORREF(clRed));
  EXPECT_EQ(target.GetPixel(2, 0), ColorToCOLORREF(clWhite));  // left out
  EXPECT_EQ(target.GetPixel(0, 1), ColorToCOLORREF(clWhite));
  EXPECT_EQ(target.GetPixel(7, 0), ColorToCOLORREF(clAqua));  // drawn opaque
  EXPECT_EQ(target.GetPixel(5, 1), ColorToCOLORREF(clAqua));

  // Transparent is still off. Three columns stretch to six, so x = 5 shows glyph column 2, which
  // is cyan in the top row.
  target.GetCanvas()->StretchDraw(Rect(0, 2, 6, 4), &glyph);
  EXPECT_EQ(target.GetPixel(0, 2), ColorToCOLORREF(clRed));
  EXPECT_EQ(target.GetPixel(5, 2), ColorToCOLORREF(clAqua));
}

// This bitmap keeps its handle and canvas past the session on purpose: the sessions'
// leak report is expected here, and counted instead of failing the test.
int g_expectedLeaks = 0;
void CountLeak(const win::LeakReport&) { ++g_expectedLeaks; }

TEST(VclGraphicsSessionTest, ABitmapOutlivesTheSessionItWasDrawnIn) {
  win::HeadlessSession::SetLeakHandler(&CountLeak);
  // Locals go in reverse order, so the second session and the bitmap are gone before the usual
  // handler returns, and a leak reported by the second session is counted as well.
  struct Restore {
    ~Restore() { win::HeadlessSession::SetLeakHandler(&zelvotest::FailOnLeak); }
  } restore;
  TBitmap kept;
  {
    win::HeadlessSession first;
    kept.SetSize(2, 2);
    kept.GetCanvas()->SetPixel(0, 0, clGreen);
    EXPECT_EQ(kept.GetPixel(0, 0), ColorToCOLORREF(clGreen));
    // The handle belongs to the first session, so the pixels have to be fetched before that
    // session ends for the second one to show them.
    kept.GetPixels();  // read back while the handle is alive
  }
  win::HeadlessSession second;
  EXPECT_EQ(kept.GetCanvas()->GetPixel(0, 0), ColorToCOLORREF(clGreen));
  EXPECT_EQ(g_expectedLeaks, 1);  // the first session saw the bitmap's handle and canvas
}

}  // namespace
