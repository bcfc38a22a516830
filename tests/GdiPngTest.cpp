// PNG files, and a picture of every primitive for a person to look at
// (/tmp/gdi-primitives.png).
#include <cstdio>
#include <string>

#include "platform/win/gdi/Png.h"
#include "tests/GdiTestFixture.h"

namespace win::testing {
namespace {

using GdiPng = GdiTest;

TEST_F(GdiPng, SaveAndLoadRoundTrip) {
  // Width and height differ, the three channels differ, and only the far corner pixel stands out,
  // so swapped dimensions, mixed-up channels or flipped rows would all show after loading.
  Surface s(5, 3, RGB(1, 2, 3));
  s.At(4, 2) = RGB(250, 128, 7);
  const std::string path = ::testing::TempDir() + "gdi-roundtrip.png";
  ASSERT_TRUE(SavePng(s, path));
  Surface back;
  ASSERT_TRUE(LoadPng(path, &back));
  EXPECT_EQ(back.Width(), 5);
  EXPECT_EQ(back.Height(), 3);
  EXPECT_EQ(back.At(0, 0), RGB(1, 2, 3));
  EXPECT_EQ(back.At(4, 2), RGB(250, 128, 7));
  // Removing the file also sets up the next check, where loading the same path must fail.
  std::remove(path.c_str());
  EXPECT_FALSE(LoadPng(path, &back));
  EXPECT_FALSE(SavePng(s, "/nonexistent-dir/x.png"));
}

// Draws lines, shapes, edges, frame controls in every state and text in several
// fonts onto one canvas.
TEST_F(GdiPng, PrimitivesPicture) {
  NewCanvas(480, 360, GetSysColor(COLOR_BTNFACE));
  // Sets the transparent mode on each call, so a label never paints a box behind its letters. The
  // mode stays set afterwards.
  auto label = [&](int x, int y, const char* s) {
    SetBkMode(dc_, TRANSPARENT);
    TextOut(dc_, x, y, s);
  };
  HFONT small = [] {
    LOGFONT lf;
    lf.lfHeight = -11;
    lf.lfFaceName = "MS Sans Serif";
    return CreateFontIndirect(&lf);
  }();
  // The original font is kept so that it can go back into the DC before small is deleted at the
  // end.
  HGDIOBJ oldFont = SelectObject(dc_, small);

  // Lines: solid, wide, dotted, dashed, XOR.
  label(8, 4, "lines");
  HPEN pens[] = {CreatePen(PS_SOLID, 1, RGB(0, 0, 0)), CreatePen(PS_SOLID, 3, RGB(200, 0, 0)),
                 CreatePen(PS_DOT, 1, RGB(0, 0, 160)), CreatePen(PS_DASH, 1, RGB(0, 120, 0))};
  for (int i = 0; i < 4; ++i) {
    HGDIOBJ old = SelectObject(dc_, pens[i]);
    // The ends are spaced wider than the starts, so the lines fan out: the first rises from 24 to
    // 20, the second is level at 32, and the last falls from 48 to 56.
    MoveToEx(dc_, 8, 24 + i * 8, nullptr);
    LineTo(dc_, 100, 20 + i * 12);
    SelectObject(dc_, old);
  }
  // R2_NOT inverts what is already on the canvas and ignores the pen's colour. Without the return
  // to R2_COPYPEN below, the outlines of the shapes would be inverted too.
  SetROP2(dc_, R2_NOT);
  MoveToEx(dc_, 8, 70, nullptr);
  LineTo(dc_, 100, 70);
  SetROP2(dc_, R2_COPYPEN);

  // Shapes.
  label(120, 4, "shapes");
  HBRUSH yellow = CreateSolidBrush(RGB(255, 230, 0));
  HGDIOBJ oldBrush = SelectObject(dc_, yellow);
  Rectangle(dc_, 120, 20, 160, 50);
  Ellipse(dc_, 170, 20, 220, 50);
  // The points are in drawing order, not around the outline, so the sides cross and form a
  // five-pointed star.
  const POINT star[] = {{245, 18}, {255, 50}, {228, 30}, {262, 30}, {235, 50}};
  Polygon(dc_, star, 5);
  SelectObject(dc_, oldBrush);
  RECT fr{120, 56, 160, 74};
  FrameRect(dc_, &fr, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  RECT focus{170, 56, 220, 74};
  DrawFocusRect(dc_, &focus);
  RECT inv{228, 56, 262, 74};
  InvertRect(dc_, &inv);

  // Edges.
  label(280, 4, "edges");
  const UINT edges[] = {EDGE_SUNKEN, EDGE_RAISED, EDGE_ETCHED, EDGE_BUMP};
  for (int i = 0; i < 4; ++i) {
    RECT r{280 + i * 48, 20, 320 + i * 48, 50};
    DrawEdge(dc_, &r, edges[i], BF_RECT | BF_MIDDLE);
  }
  RECT flat{280, 56, 320, 74};
  DrawEdge(dc_, &flat, EDGE_SUNKEN, BF_RECT | BF_FLAT);
  RECT mono{328, 56, 368, 74};
  DrawEdge(dc_, &mono, EDGE_SUNKEN, BF_RECT | BF_MONO);

  // Frame controls in every state.
  label(8, 84, "frame controls: normal, pushed, pushed+flat, flat, inactive, hot");
  const UINT states[] = {0,         DFCS_PUSHED,   DFCS_PUSHED | DFCS_FLAT,
                         DFCS_FLAT, DFCS_INACTIVE, DFCS_HOT};
  const UINT parts[] = {DFCS_SCROLLCOMBOBOX, DFCS_SCROLLUP, DFCS_SCROLLDOWN, DFCS_SCROLLLEFT,
                        DFCS_SCROLLRIGHT};
  // s picks the state and p the arrow. In the left block each state is a row 20 pixels apart; in
  // the other groups each state is a column. The last row ends at 118 + 5 * 20 = 218, just above
  // the text.
  for (int s = 0; s < 6; ++s) {
    for (int p = 0; p < 5; ++p) {
      RECT r{8 + p * 20, 102 + s * 20, 24 + p * 20, 118 + s * 20};
      DrawFrameControl(dc_, &r, DFC_SCROLL, parts[p] | states[s]);
    }
    RECT big{120 + s * 26, 102, 141 + s * 26, 123};
    DrawFrameControl(dc_, &big, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | states[s]);
    RECT push{120 + s * 56, 130, 170 + s * 56, 152};
    DrawFrameControl(dc_, &push, DFC_BUTTON, DFCS_BUTTONPUSH | states[s]);
    RECT check{120 + s * 20, 160, 133 + s * 20, 173};
    DrawFrameControl(dc_, &check, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED | states[s]);
    RECT radio{120 + s * 20, 180, 133 + s * 20, 193};
    DrawFrameControl(dc_, &radio, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED | states[s]);
    RECT close{260 + s * 20, 160, 276 + s * 20, 174};
    DrawFrameControl(dc_, &close, DFC_CAPTION, DFCS_CAPTIONCLOSE | states[s]);
    RECT maxb{260 + s * 20, 180, 276 + s * 20, 194};
    // s % 3 + 1 runs 1, 2, 3, 1, 2, 3, so the caption buttons other than close appear in turn,
    // each with two of the six states.
    DrawFrameControl(dc_, &maxb, DFC_CAPTION, (s % 3 + 1) | states[s]);
  }

  // Text in several fonts, colours and modes.
  int y = 226;
  const struct {
    const char* face;
    LONG height;
    LONG weight;
    BYTE italic, underline;
  } fonts[] = {{"MS Sans Serif", -11, 400, 0, 0}, {"MS Sans Serif", -11, 700, 0, 0},
               {"Tahoma", -13, 400, 1, 0},        {"Arial", -16, 400, 0, 1},
               {"Courier New", -13, 400, 0, 0},   {"System", 16, 700, 0, 0}};
  for (const auto& f : fonts) {
    LOGFONT lf;
    lf.lfFaceName = f.face;
    lf.lfHeight = f.height;
    lf.lfWeight = f.weight;
    lf.lfItalic = f.italic;
    lf.lfUnderline = f.underline;
    HFONT font = CreateFontIndirect(&lf);
    SelectObject(dc_, font);
    SetTextColor(dc_, RGB(0, 0, 0));
    SetBkMode(dc_, TRANSPARENT);
    // The text ends with three valid multi-byte UTF-8 characters and then a lone 0xFF, a byte that
    // can't occur in UTF-8, so the picture also shows how broken input is drawn.
    const std::string line = std::string(f.face) + " " + std::to_string(f.height) +
                             ": The quick brown fox \xE2\x80\x94 \xC3\xA9\xC3\xA8 \xff";
    TextOut(dc_, 8, y, line);
    // Moves down by the measured height of the current font plus 4 pixels. This must come before
    // small is selected again, or the step would be that of the wrong font.
    y += 4 + [&] {
      TEXTMETRIC tm;
      GetTextMetrics(dc_, &tm);
      return tm.tmHeight;
    }();
    // Puts small back first, so the font is no longer in use by the DC when it is deleted.
    SelectObject(dc_, small);
    DeleteObject(font);
  }
  SetTextColor(dc_, GetSysColor(COLOR_HIGHLIGHTTEXT));
  SetBkColor(dc_, GetSysColor(COLOR_HIGHLIGHT));
  // Opaque mode fills the cells behind the letters with the background colour, which gives the
  // look of a selected list item.
  SetBkMode(dc_, OPAQUE);
  TextOut(dc_, 300, 226, "Selected item");
  RECT dt{300, 250, 470, 300};
  SetTextColor(dc_, RGB(0, 0, 0));
  SetBkMode(dc_, TRANSPARENT);
  // BF_ADJUST shrinks dt to {302, 252, 468, 298}, so the text drawn next wraps inside the edge and
  // not over it.
  DrawEdge(dc_, &dt, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  DrawText(dc_, "&DrawText wraps words at blanks and underlines the accelerator.", &dt,
           DT_WORDBREAK | DT_CENTER);
  RECT ell{300, 310, 400, 326};
  DrawText(dc_, "An end ellipsis cuts long text", &ell, DT_SINGLELINE | DT_END_ELLIPSIS);

  SelectObject(dc_, oldFont);
  DeleteObject(small);
  DeleteObject(yellow);
  for (HPEN p : pens) DeleteObject(p);

  // Copy the bitmap into a surface and save it.
  Surface out(w_, h_);
  // Four bytes per pixel, so 480 * 360 * 4 = 691200 bytes. The surface must have the size of the
  // canvas, as the bits are copied straight into its storage.
  GetBitmapBits(bmp_, w_ * h_ * 4, out.Data());
  ASSERT_TRUE(SavePng(out, "/tmp/gdi-primitives.png"));
  Surface back;
  ASSERT_TRUE(LoadPng("/tmp/gdi-primitives.png", &back));
  EXPECT_EQ(back.At(130, 30), RGB(255, 230, 0));  // inside the yellow rectangle

  // Four-times enlargements of the frame controls and of the text, to check
  // pixels by eye.
  auto saveZoom = [&](int x, int y, int w, int h, const std::string& path) {
    HDC zoomDc = CreateCompatibleDC(dc_);
    HBITMAP zoom = CreateCompatibleBitmap(dc_, 4 * w, 4 * h);
    HGDIOBJ oldZoom = SelectObject(zoomDc, zoom);
    StretchBlt(zoomDc, 0, 0, 4 * w, 4 * h, dc_, x, y, w, h, SRCCOPY);
    Surface z(4 * w, 4 * h);
    GetBitmapBits(zoom, z.Width() * z.Height() * 4, z.Data());
    EXPECT_TRUE(SavePng(z, path));
    // Source pixel (10,10) becomes the block from 40 to 43 each way. Its last pixel, (43,43), must
    // still have the source colour, which shows that the enlargement neither blends nor shifts.
    EXPECT_EQ(z.At(4 * 10 + 3, 4 * 10 + 3), out.At(x + 10, y + 10));
    // The DC lets go of the bitmap before both are deleted; the lambda runs twice and leaves
    // nothing behind.
    SelectObject(zoomDc, oldZoom);
    DeleteObject(zoom);
    DeleteDC(zoomDc);
  };
  saveZoom(0, 92, 240, 110, "/tmp/gdi-primitives-zoom.png");
  saveZoom(0, 222, 240, 110, "/tmp/gdi-text-zoom.png");
}

}  // namespace
}  // namespace win::testing
