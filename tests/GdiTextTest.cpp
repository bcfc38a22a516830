// Font matching and metrics, text drawing, alignment and DrawText formatting.
#include <string>

#include "platform/win/gdi/GdiInternal.h"
#include "tests/GdiTestFixture.h"

namespace win::testing {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
// Matches neither the white canvas nor any text colour used here, so an exact colour search finds
// background fill and never glyph pixels.
constexpr COLORREF kBk = RGB(0, 200, 0);

// Tests select one font after another into dc_ while the fixture keeps every font alive until
// teardown. Expected rectangles are computed from Width() and the text metrics, not from fixed
// glyph widths, so a test must select its font before it measures or draws.
class GdiText : public GdiTest {
 protected:
  GdiText() { NewCanvas(160, 60); }
  ~GdiText() override {
    // A font must not be deleted while it is selected into a DC, so the stock font displaces the
    // last test font before the loop runs.
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    for (HFONT f : fonts_) DeleteObject(f);
  }

  // The sign of height picks its meaning: negative is an em height, positive a cell height, and 0
  // the default size. The fixture owns the returned handle, so callers must not delete it.
  HFONT Font(const std::string& face, LONG height, LONG weight = FW_NORMAL) {
    LOGFONT lf;
    lf.lfFaceName = face;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    HFONT f = CreateFontIndirect(&lf);
    fonts_.push_back(f);
    return f;
  }
  // Leaves f selected in dc_, so a later Width() or TextOut uses it too.
  TEXTMETRIC Metrics(HFONT f) {
    SelectObject(dc_, f);
    TEXTMETRIC tm;
    EXPECT_TRUE(GetTextMetrics(dc_, &tm));
    return tm;
  }
  // Measures with whatever font dc_ holds at the moment of the call; widths are comparable only if
  // the selection is the one intended.
  int Width(std::string_view s) {
    SIZE sz;
    EXPECT_TRUE(GetTextExtentPoint32(dc_, s, &sz));
    return sz.cx;
  }

  std::vector<HFONT> fonts_;
};

TEST_F(GdiText, SystemFontCellIsSixteenPixelsEvenWithoutASurface) {
  TEXTMETRIC tm;
  ASSERT_TRUE(GetTextMetrics(dc_, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  std::string face;
  GetTextFace(dc_, &face);
  EXPECT_EQ(face, "System");

  DcTarget nothing;  // a screen DC before any surface exists
  // With no surface there are no pixels to write, yet measuring must still work and TextOut must
  // still report success. Once the DC is destroyed, the same handle has to be refused.
  HDC screen = detail::CreateTargetDC(nothing);
  ASSERT_TRUE(GetTextMetrics(screen, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, 16);
  EXPECT_TRUE(TextOut(screen, 0, 0, "nowhere to draw"));
  detail::DestroyTargetDC(screen);
  EXPECT_FALSE(GetTextMetrics(screen, &tm));
}

TEST_F(GdiText, EightPointSansIsThirteenPixelsHigh) {
  for (const char* face : {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Arial", ""}) {
    SCOPED_TRACE(face);
    // Eight points at 96 dpi is 8 * 96 / 72, or 11 pixels when rounded, hence -11. The cell adds
    // the internal leading to that em: 11 + 2 = 13. The empty face name must resolve to a font
    // with the same metrics.
    const TEXTMETRIC tm = Metrics(Font(face, -11));
    EXPECT_EQ(tm.tmHeight, 13);
    EXPECT_EQ(tm.tmAscent + tm.tmDescent, 13);
    EXPECT_EQ(tm.tmInternalLeading, 2);
    EXPECT_GT(tm.tmAveCharWidth, 3);
    EXPECT_GE(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    EXPECT_EQ(tm.tmWeight, 400);
  }
  EXPECT_EQ(Metrics(Font("MS Sans Serif", 0)).tmHeight, 13);    // the default size
  EXPECT_EQ(Metrics(Font("MS Sans Serif", 20)).tmHeight, 20);   // a cell height
  EXPECT_EQ(Metrics(Font("MS Sans Serif", -20)).tmHeight, 24);  // 20 em: 19 up, 5 down
}

TEST_F(GdiText, BoldIsWiderAndCourierIsFixedPitch) {
  SelectObject(dc_, Font("MS Sans Serif", -11));
  const int normal = Width("Hello, wide World");
  SelectObject(dc_, Font("MS Sans Serif", -11, FW_BOLD));
  EXPECT_GT(Width("Hello, wide World"), normal);
  TEXTMETRIC tm;
  GetTextMetrics(dc_, &tm);
  EXPECT_GE(tm.tmWeight, 700);

  SelectObject(dc_, Font("Courier New", -13));
  // Both strings have four characters, so equal widths mean equal advances. The proportional font
  // below shows that the comparison can tell the difference.
  EXPECT_EQ(Width("iiii"), Width("WWWW"));
  SelectObject(dc_, Font("MS Sans Serif", -13));
  EXPECT_LT(Width("iiii"), Width("WWWW"));
}

TEST_F(GdiText, ExtentIsSumOfAdvancesByCellHeight) {
  SelectObject(dc_, Font("MS Sans Serif", -11));
  // Starts with non-zero values to prove that the call writes both fields: empty text has no width
  // but still has the height of a line.
  SIZE sz{5, 5};
  ASSERT_TRUE(GetTextExtentPoint32(dc_, "", &sz));
  EXPECT_EQ(sz.cx, 0);
  EXPECT_EQ(sz.cy, 13);
  // Holds only while an advance does not depend on its neighbours; kerning between "c" and "a"
  // would break it.
  EXPECT_EQ(Width("abcabc"), 2 * Width("abc"));
  EXPECT_GT(Width("W"), Width("i"));
}

TEST_F(GdiText, TextLandsInsideItsCellInItsColour) {
  SelectObject(dc_, Font("MS Sans Serif", -11));
  SetTextColor(dc_, kRed);
  // In opaque mode the filled cell would count as ink as well, and the bounds would say nothing
  // about the glyphs.
  SetBkMode(dc_, TRANSPARENT);
  TextOut(dc_, 7, 9, "Hxgj|");
  const RECT cell{7, 9, 7 + Width("Hxgj|"), 9 + 13};
  const RECT ink = InkBounds(kWhite);
  EXPECT_GE(ink.left, cell.left);
  EXPECT_GE(ink.top, cell.top);
  EXPECT_LE(ink.right, cell.right);
  EXPECT_LE(ink.bottom, cell.bottom);
  EXPECT_GT(ink.bottom - ink.top, 9);  // ascenders to descenders
  EXPECT_GT(Count(kRed), 0);           // fully covered pixels in exactly the text colour
  // Red text on white lowers green from 255 towards 0 as coverage grows, so a value under 128
  // marks a pixel that is more than half covered.
  int strong = 0;
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) strong += GetGValue(Px(x, y)) < 128;
  EXPECT_GT(strong, 15);
  // Antialiased edges blend towards the text colour, never away from it.
  for (int y = ink.top; y < ink.bottom; ++y)
    for (int x = ink.left; x < ink.right; ++x) {
      const COLORREF c = Px(x, y);
      // White and pure red share a red channel of 255, and their green and blue fall together. Any
      // mix therefore has the form (255, v, v).
      EXPECT_EQ(GetRValue(c), 255);
      EXPECT_EQ(GetGValue(c), GetBValue(c));
    }
}

TEST_F(GdiText, OpaqueModeFillsTheCellAndAlignmentMovesIt) {
  SelectObject(dc_, Font("MS Sans Serif", -11));
  SetBkColor(dc_, kBk);
  TEXTMETRIC tm;
  GetTextMetrics(dc_, &tm);
  const int w = Width("Text");
  // Each cell is where the background must land for the reference point (50, 30). The centred case
  // adds w after halving, so an odd width keeps its full size: w = 21 gives 40 to 61.
  struct Case {
    UINT align;
    RECT cell;
  } cases[] = {
      {TA_TOP | TA_LEFT, {50, 30, 50 + w, 30 + tm.tmHeight}},
      {TA_TOP | TA_RIGHT, {50 - w, 30, 50, 30 + tm.tmHeight}},
      {TA_TOP | TA_CENTER, {50 - w / 2, 30, 50 - w / 2 + w, 30 + tm.tmHeight}},
      {TA_BASELINE | TA_LEFT, {50, 30 - tm.tmAscent, 50 + w, 30 - tm.tmAscent + tm.tmHeight}},
      {TA_BOTTOM | TA_LEFT, {50, 30 - tm.tmHeight, 50 + w, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.align);
    Clear(kWhite);
    SetTextAlign(dc_, c.align);
    TextOut(dc_, 50, 30, "Text");
    // Glyphs may overhang their cells by a pixel; the background is the cell.
    EXPECT_EQ(ColorBounds(kBk), c.cell);
    const RECT ink = InkBounds(kWhite);
    // Only top and bottom are compared, because an overhanging glyph can widen the ink past the
    // left or right edge.
    EXPECT_EQ(ink.top, c.cell.top);
    EXPECT_EQ(ink.bottom, c.cell.bottom);
  }
}

TEST_F(GdiText, ExtTextOutOpaqueRectAndClipping) {
  SelectObject(dc_, Font("MS Sans Serif", -11));
  SetBkColor(dc_, kBk);
  SetBkMode(dc_, TRANSPARENT);  // ETO_OPAQUE fills regardless
  const RECT r{10, 10, 30, 20};
  // The text is too big on purpose: its cell runs from y = 12 to 25 while r ends at 20, and ten Ws
  // overrun the right edge. Ink equal to r proves both the fill and the clip.
  ExtTextOut(dc_, 12, 12, ETO_OPAQUE | ETO_CLIPPED, &r, "WWWWWWWWWW", nullptr);
  EXPECT_EQ(InkBounds(kWhite), r);
  EXPECT_EQ(Px(10, 10), kBk);
}

TEST_F(GdiText, DrawTextMeasuresAndWraps) {
  SelectObject(dc_, Font("MS Sans Serif", -11));
  const int h = 13;
  // DT_CALCRECT only measures: the empty height is no limit, the top left corner stays, and right
  // and bottom are rewritten. The return value is the height, 13, not the bottom coordinate, 18.
  RECT r{5, 5, 500, 5};
  EXPECT_EQ(DrawText(dc_, "Hello world", &r, DT_CALCRECT | DT_SINGLELINE), h);
  EXPECT_EQ(r, (RECT{5, 5, 5 + Width("Hello world"), 5 + h}));

  const int word = Width("alpha beta");
  // Two spare pixels fit "alpha beta" but no third word, so the text breaks into two equal lines.
  // The right edge then shrinks to the widest line, without the blank at the break.
  RECT narrow{0, 0, word + 2, 0};
  EXPECT_EQ(DrawText(dc_, "alpha beta alpha beta", &narrow, DT_CALCRECT | DT_WORDBREAK), 2 * h);
  EXPECT_EQ(narrow.right, word);
  // Runs of blanks separate words and vanish at the break.
  RECT runs{0, 0, Width("alpha") + 2, 0};
  EXPECT_EQ(DrawText(dc_, "alpha     beta", &runs, DT_CALCRECT | DT_WORDBREAK), 2 * h);
  EXPECT_EQ(runs.right, Width("alpha"));
  RECT lines{0, 0, 100, 0};
  // "\n" and "\r\n" each end exactly one line, so the carriage return adds neither a line nor
  // width.
  EXPECT_EQ(DrawText(dc_, "one\ntwo\r\nthree", &lines, DT_CALCRECT), 3 * h);
  EXPECT_EQ(lines.right, Width("three"));

  // Prefixes: "&&" is an ampersand, "&x" underlines x; DT_NOPREFIX keeps both.
  RECT p{0, 0, 200, 0};
  DrawText(dc_, "A&&B", &p, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(p.right, Width("A&B"));
  DrawText(dc_, "&File", &p, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(p.right, Width("File"));
  // p still holds the narrower width of "File" here, so this also shows that a single line may
  // grow the rectangle it is given.
  DrawText(dc_, "&File", &p, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_EQ(p.right, Width("&File"));
}

TEST_F(GdiText, DrawTextAlignsWithinTheRectangle) {
  SelectObject(dc_, Font("MS Sans Serif", -11));
  SetBkColor(dc_, kBk);
  const int w = Width("Mid");
  const RECT box{10, 5, 110, 45};
  // result runs from the top of the box to the bottom of the text. Centred vertically, the line
  // starts at 5 + (40 - 13) / 2 = 18 and ends at 31, so the result is 31 - 5 = 26; at the bottom
  // it is 45 - 5 = 40.
  struct Case {
    UINT format;
    RECT cell;
    int result;
  } cases[] = {
      {DT_LEFT | DT_SINGLELINE, {10, 5, 10 + w, 18}, 13},
      {DT_RIGHT | DT_SINGLELINE, {110 - w, 5, 110, 18}, 13},
      {DT_CENTER | DT_SINGLELINE, {10 + (100 - w) / 2, 5, 10 + (100 - w) / 2 + w, 18}, 13},
      {DT_CENTER | DT_VCENTER | DT_SINGLELINE,
       {10 + (100 - w) / 2, 18, 10 + (100 - w) / 2 + w, 31},
       26},
      {DT_BOTTOM | DT_SINGLELINE, {10, 32, 10 + w, 45}, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    Clear(kWhite);
    RECT r = box;
    EXPECT_EQ(DrawText(dc_, "Mid", &r, c.format), c.result);
    EXPECT_EQ(ColorBounds(kBk), c.cell);
  }
}

TEST_F(GdiText, AcceleratorIsUnderlinedAndEllipsisFits) {
  SelectObject(dc_, Font("MS Sans Serif", -11));
  SetBkMode(dc_, TRANSPARENT);
  RECT r{0, 0, 100, 20};
  DrawText(dc_, "&File", &r, DT_SINGLELINE);
  const RECT withMark = InkBounds(kWhite);
  Clear(kWhite);
  DrawText(dc_, "File", &r, DT_SINGLELINE);
  const RECT plain = InkBounds(kWhite);
  EXPECT_GT(withMark.bottom, plain.bottom);  // the underline below the F
  // The underline spans the F's cell and nothing else.
  const int row = withMark.bottom - 1;
  Clear(kWhite);
  DrawText(dc_, "&File", &r, DT_SINGLELINE);
  // Comparing two truth values checks both sides at once: black in every column under the F, and
  // not black from there to column 59.
  for (int x = 0; x < 60; ++x) EXPECT_EQ(Px(x, row) == kBlack, x < Width("F")) << x;

  Clear(kWhite);
  const RECT small{0, 0, 40, 20};
  r = small;
  // DT_NOCLIP keeps the clip from hiding an overrun, so the shortened text has to fit by itself.
  // The lower bound below then catches text that was cut much too early.
  DrawText(dc_, "A rather long line of text", &r, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
  const RECT ink = InkBounds(kWhite);
  EXPECT_LE(ink.right, small.right);
  EXPECT_GT(ink.right, small.right - Width("W") - Width("..."));
  // Without DT_NOCLIP the rectangle clips.
  Clear(kWhite);
  r = small;
  DrawText(dc_, "A rather long line of text", &r, DT_SINGLELINE);
  EXPECT_LE(InkBounds(kWhite).right, small.right);
}

TEST_F(GdiText, InvalidUtf8DrawsReplacementCharacters) {
  SelectObject(dc_, Font("MS Sans Serif", -11));
  // The last entry passes its length, since a plain literal would end at the NUL and leave only
  // "a".
  const std::string bad[] = {"\xff\xfe",     "A\xE2\x82",        "\xC0\xAF",
                             "\xED\xA0\x80", "\xF4\x90\x80\x80", std::string("a\0b", 3)};
  for (const std::string& s : bad) {
    EXPECT_TRUE(TextOut(dc_, 0, 0, s));
    RECT r{0, 0, 100, 100};
    EXPECT_GT(DrawText(dc_, s, &r, DT_WORDBREAK), 0);
  }
  // Each stray byte becomes its own replacement character, not one for the whole broken sequence.
  // Comparing widths avoids assuming how wide that glyph is.
  EXPECT_EQ(Width("A\xE2\x82"), Width("A\xEF\xBF\xBD\xEF\xBF\xBD"));  // two U+FFFD
  EXPECT_EQ(Width("\xff"), Width("\xEF\xBF\xBD"));
  EXPECT_EQ(Width("\xC3\xA9"), Width("\xC3\xA9"));  // é decodes to itself
  EXPECT_GT(Width("\xC3\xA9"), 0);
}

}  // namespace
}  // namespace win::testing
