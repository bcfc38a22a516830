// Text in every script: fallback faces for what the selected face lacks, shaping
// (joining, ligatures), display order of mixed directions, colour emoji, the line
// layout the edit uses, and text no one should have to draw (malformed, huge, deeply
// nested). Pictures are compared with pictures drawn on the same machine, never with
// stored images.
#include <string>
#include <vector>

#include "platform/win/LineLayout.h"
#include "platform/win/gdi/Font.h"
#include "platform/win/gdi/Shaping.h"
#include "tests/GdiTestFixture.h"

namespace win::testing {
namespace {

class GdiScripts : public GdiTest {
 protected:
  GdiScripts() { NewCanvas(240, 48); }
  ~GdiScripts() override {
    SelectObject(dc_, GetStockObject(SYSTEM_FONT));
    for (HFONT f : fonts_) DeleteObject(f);
  }

  void Use(LONG height, const std::string& face = "MS Sans Serif") {
    LOGFONT lf;
    lf.lfFaceName = face;
    lf.lfHeight = height;
    HFONT f = CreateFontIndirect(&lf);
    fonts_.push_back(f);
    SelectObject(dc_, f);
    SetBkMode(dc_, TRANSPARENT);
    SetTextColor(dc_, kBlack);
  }
  int Width(std::string_view s) {
    SIZE sz{};
    EXPECT_TRUE(GetTextExtentPoint32(dc_, s, &sz));
    return sz.cx;
  }
  std::vector<COLORREF> Pixels() const {
    std::vector<COLORREF> px(static_cast<size_t>(w_) * h_);
    GetBitmapBits(bmp_, static_cast<LONG>(px.size() * 4), px.data());
    return px;
  }
  // What TextOut draws for `s` at (x, 4) on a blank canvas.
  std::vector<COLORREF> Picture(std::string_view s, int x = 4) {
    Clear(kWhite);
    TextOut(dc_, x, 4, s);
    return Pixels();
  }
  static int Ink(const std::vector<COLORREF>& px) {
    int n = 0;
    for (COLORREF c : px) n += c != kWhite;
    return n;
  }

  std::vector<HFONT> fonts_;
};

// One character of each script the forms are used with; none may come out as the
// picture of a code point that no installed face has (the missing-glyph box).
TEST_F(GdiScripts, NoScriptIsDrawnAsMissingGlyphBoxes) {
  const char* samples[] = {
      "\xC3\xA9",          // é
      "\xCE\xBB",          // λ
      "\xD0\x96",          // Ж
      "\xD8\xA8",          // ب
      "\xD7\x90",          // א
      "\xE0\xA4\x95",      // क
      "\xE0\xB8\x81",      // ก
      "\xE6\x97\xA5",      // 日
      "\xE3\x81\x8B",      // か
      "\xED\x95\x9C",      // 한
      "\xE4\xB8\xAD",      // 中
      "\xF0\x9F\x98\x80",  // 😀
  };
  for (LONG height : {-11L, -28L}) {
    Use(height);
    const std::vector<COLORREF> box = Picture("\xF4\x8F\xBF\xBD");  // U+10FFFD
    for (const char* s : samples) {
      SCOPED_TRACE(::testing::Message() << "height " << height << ", " << s);
      const std::vector<COLORREF> pic = Picture(s);
      EXPECT_GT(Ink(pic), 4);
      EXPECT_NE(pic, box);
    }
  }
}

TEST_F(GdiScripts, FallbackFacesKeepTheSelectedFacesMetrics) {
  Use(-11);
  TEXTMETRIC before, after;
  ASSERT_TRUE(GetTextMetrics(dc_, &before));
  const char* mixed =
      "ab \xE6\x97\xA5\xE6\x9C\xAC \xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A";  // ab 日本 عربي
  TextOut(dc_, 0, 0, mixed);
  ASSERT_TRUE(GetTextMetrics(dc_, &after));
  EXPECT_EQ(after.tmHeight, before.tmHeight);
  EXPECT_EQ(after.tmAscent, before.tmAscent);
  EXPECT_EQ(after.tmAveCharWidth, before.tmAveCharWidth);
  SIZE sz{};
  GetTextExtentPoint32(dc_, mixed, &sz);
  EXPECT_EQ(sz.cy, before.tmHeight);
  RECT r{0, 0, 500, 0};
  EXPECT_EQ(DrawText(dc_, mixed, &r, DT_SINGLELINE | DT_CALCRECT), before.tmHeight);
  EXPECT_EQ(r.right, sz.cx);  // DrawText and the extent measure alike
}

TEST_F(GdiScripts, ArabicLettersJoinAndLamAlefIsALigature) {
  for (LONG height : {-11L, -28L}) {
    SCOPED_TRACE(height);
    Use(height);
    const int isolated = Width("\xD8\xA8");                // ب
    const int joined = Width("\xD8\xA8\xD8\xA8\xD8\xA8");  // ببب
    EXPECT_LT(joined * 10, isolated * 3 * 7) << "three behs joined are much narrower";

    const std::vector<COLORREF> three = Picture("\xD8\xA8\xD8\xA8\xD8\xA8");
    const std::vector<COLORREF> spaced = Picture("\xD8\xA8 \xD8\xA8 \xD8\xA8");
    EXPECT_LT(Ink(three), Ink(spaced));  // the initial and medial forms drop the bowl
  }

  // Lam followed by alef is one glyph of the face, not the two letters side by side.
  FontEngine engine;
  LOGFONT lf;
  lf.lfFaceName = "MS Sans Serif";
  lf.lfHeight = -28;
  std::shared_ptr<FontInstance> font = engine.Resolve(lf);
  const auto lamAlef = ShapeLine(*font, U"\u0644\u0627", false);
  ASSERT_EQ(lamAlef->glyphs.size(), 1u);
  EXPECT_NE(lamAlef->glyphs[0].index, ShapeLine(*font, U"\u0644", false)->glyphs[0].index);
  EXPECT_NE(lamAlef->glyphs[0].index, ShapeLine(*font, U"\u0627", false)->glyphs[0].index);
  // Its two letters share the glyph's width, lam on the right.
  EXPECT_EQ(lamAlef->right[1], lamAlef->left[0]);
  EXPECT_EQ(ShapeLine(*font, U"\u0644 \u0627", false)->glyphs.size(), 3u);
}

// In "ab אב" the Hebrew word reads right to left: bet on the left of alef.
TEST_F(GdiScripts, HebrewInALatinLineIsShownRightToLeft) {
  for (LONG height : {-11L, -28L}) {
    SCOPED_TRACE(height);
    Use(height);
    const char* alef = "\xD7\x90";
    const char* bet = "\xD7\x91";
    const int x0 = 4 + Width("ab ");
    const std::vector<COLORREF> line = Picture("ab \xD7\x90\xD7\x91");

    auto composed = [&](const char* first, const char* second) {
      Clear(kWhite);
      TextOut(dc_, 4, 4, "ab ");
      TextOut(dc_, x0, 4, first);
      TextOut(dc_, x0 + Width(first), 4, second);
      return Pixels();
    };
    EXPECT_EQ(line, composed(bet, alef));
    EXPECT_NE(line, composed(alef, bet));  // the order the letters were typed in
  }
}

// A right-to-left paragraph puts the full stop after a Latin word on its left; the call's
// flag asks for it, left to right stays the default.
TEST_F(GdiScripts, RightToLeftReadingComesFromTheCall) {
  Use(-28);
  const int stop = Width(".");
  Clear(kWhite);
  TextOut(dc_, 4, 4, ".");
  TextOut(dc_, 4 + stop, 4, "abc");
  const std::vector<COLORREF> stopFirst = Pixels();

  struct Case {
    const char* name;
    bool rtl;
    bool drawText;
  } cases[] = {
      {"ExtTextOut", true, false},
      {"DrawText", true, true},
      {"ExtTextOut, no flag", false, false},
      {"DrawText, no flag", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Clear(kWhite);
    if (c.drawText) {
      RECT r{4, 4, 200, 44};
      DrawText(dc_, "abc.", &r, DT_SINGLELINE | DT_NOPREFIX | (c.rtl ? DT_RTLREADING : 0));
    } else {
      ExtTextOut(dc_, 4, 4, c.rtl ? ETO_RTLREADING : 0, nullptr, "abc.", nullptr);
    }
    EXPECT_EQ(Pixels() == stopFirst, c.rtl);
  }
}

TEST_F(GdiScripts, ColourEmojiKeepTheirColours) {
  Use(-28);
  Picture("\xF0\x9F\x98\x80");  // 😀 drawn in black text colour
  int yellow = 0;
  for (COLORREF c : Pixels())
    yellow += GetRValue(c) > 200 && GetGValue(c) > 140 && GetBValue(c) < 100;
  EXPECT_GT(yellow, 20);
}

TEST_F(GdiScripts, MalformedUtf8DrawsAndMeasuresAsReplacementCharacters) {
  Use(-11);
  const char* bad = "a\xFF\xC3z\xE2\x82";  // a stray byte, truncated sequences
  const char* shown = "a\xEF\xBF\xBD\xEF\xBF\xBDz\xEF\xBF\xBD\xEF\xBF\xBD";
  EXPECT_EQ(Picture(bad), Picture(shown));
  EXPECT_EQ(Width(bad), Width(shown));
  int fit = 0;
  int dx[8] = {};
  SIZE sz{};
  ASSERT_TRUE(GetTextExtentExPoint(dc_, bad, 1000, &fit, dx, &sz));
  EXPECT_EQ(fit, 6);  // one character per malformed byte
  EXPECT_EQ(sz.cx, Width(shown));
  EXPECT_EQ(dx[fit - 1], sz.cx);
}

// Strings that used to be someone's bug report: each draws, measures the same way by
// every function, and lays out for the edit, in time linear in its length.
TEST_F(GdiScripts, PathologicalLinesDrawAndMeasureConsistently) {
  Use(-11);
  std::string huge;
  while (huge.size() < 100000) huge += "item \xD7\x90\xD7\x91 \xD8\xA8\xD8\xA8 ";
  std::string marks = "a";
  for (int i = 0; i < 1000; ++i) marks += "\xCC\x81";  // U+0301
  std::string nested;
  for (int i = 0; i < 300; ++i)
    nested += (i % 2 ? "\xE2\x80\xAA" : "\xE2\x80\xAB") + std::string("x");
  std::string isolates;
  for (int i = 0; i < 300; ++i) isolates += "\xE2\x81\xA7\xD7\x90";  // RLI without PDI
  std::string unpaired =
      "\xE2\x80\xAE"
      "abc";  // RLO without PDF

  for (const std::string* s : {&huge, &marks, &nested, &isolates, &unpaired}) {
    SCOPED_TRACE(s->size());
    const int width = Width(*s);
    SIZE sz{};
    int fit = -1;
    ASSERT_TRUE(GetTextExtentExPoint(dc_, *s, width, &fit, nullptr, &sz));
    EXPECT_EQ(sz.cx, width);
    RECT calc{0, 0, 100, 0};
    DrawText(dc_, *s, &calc, DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
    EXPECT_EQ(calc.right, width);
    RECT cut{0, 0, 100, 0};  // cut short with "...", it fits its box
    DrawText(dc_, *s, &cut, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_CALCRECT);
    EXPECT_LE(cut.right, 100);
    RECT box{0, 0, 100, 20};
    DrawText(dc_, *s, &box, DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    TextOut(dc_, 0, 20, *s);

    const LineLayout layout(dc_, *s, false);
    EXPECT_EQ(layout.Width(), width);
    const std::size_t hit = layout.PositionFromX(width / 2);
    EXPECT_LE(hit, s->size());
    EXPECT_FALSE(layout.SelectionPieces(0, s->size()).empty());
  }
  // The override reverses what follows it even without its terminator.
  EXPECT_EQ(Picture(unpaired), Picture("cba"));
}

// Caret places, hit tests and selection pieces over "ab אב cd": positions stay
// logical (bytes), places are where the characters are shown.
TEST_F(GdiScripts, LineLayoutPlacesCaretsAndSelectionsVisually) {
  Use(-28);
  const std::string text = "ab \xD7\x90\xD7\x91 cd";  // a b ' ' alef(3) bet(5) ' '(7) c(8) d(9)
  const int x0 = Width("ab ");                        // the Hebrew word starts here
  const int bet = Width("\xD7\x91"), alef = Width("\xD7\x90");
  const int x1 = x0 + bet + alef;  // and ends here
  const int space = Width(" ");
  const LineLayout layout(dc_, text, false);
  ASSERT_FALSE(layout.LeftToRight());
  EXPECT_EQ(layout.Width(), Width(text));

  struct Caret {
    std::size_t pos;
    int x;
  } carets[] = {
      {0, 0},           {1, Width("a")},
      {3, x0},           // after the space, where the Hebrew word begins to be typed
      {4, x0},           // inside alef's two bytes: as at its start
      {5, x0 + bet},     // after alef: its left edge, between bet and alef
      {7, x1},           // before " cd": where Latin typed there appears
      {8, x1 + space},   // after the second space
      {10, Width(text)}  // the end
  };
  for (const Caret& c : carets) {
    SCOPED_TRACE(c.pos);
    EXPECT_EQ(layout.CaretX(c.pos), c.x);
  }

  struct Hit {
    int x;
    std::size_t pos;
  } hits[] = {
      {-5, 0},
      {x0 + 1, 3},        // just inside the word's left end: before alef
      {x0 + bet + 1, 5},  // just right of the bet/alef border: after alef
      {x1 - 1, 7},        // just inside the word's right end: after bet
      {x1 + space + 1, 8},
      {Width(text) + 20, 10},
  };
  for (const Hit& h : hits) {
    SCOPED_TRACE(h.x);
    EXPECT_EQ(layout.PositionFromX(h.x), h.pos);
  }

  using Pieces = std::vector<std::pair<int, int>>;
  auto pieces = [&](std::size_t a, std::size_t b) {
    Pieces out;
    for (const LineLayout::Piece& p : layout.SelectionPieces(a, b))
      out.emplace_back(p.left, p.right);
    return out;
  };
  EXPECT_EQ(pieces(3, 5), (Pieces{{x0 + bet, x1}}));            // alef alone
  EXPECT_EQ(pieces(1, 8), (Pieces{{Width("a"), x1 + space}}));  // one stretch
  // Bet, the space and c: alef stands between bet and the space on screen.
  EXPECT_EQ(pieces(5, 9), (Pieces{{x0, x0 + bet}, {x1, x1 + space + Width("c")}}));
  EXPECT_EQ(pieces(9, 5), pieces(5, 9));

  // Plain ASCII measures as it always did: the width of the text before the position.
  const LineLayout plain(dc_, "Wave", false);
  EXPECT_TRUE(plain.LeftToRight());
  EXPECT_EQ(plain.CaretX(2), Width("Wa"));
  EXPECT_EQ(plain.Width(), Width("Wave"));
  EXPECT_EQ(plain.PositionFromX(Width("W") + 1), 1u);
  ASSERT_EQ(plain.SelectionPieces(3, 1).size(), 1u);
  EXPECT_EQ(plain.SelectionPieces(3, 1)[0].left, Width("W"));
  EXPECT_EQ(plain.SelectionPieces(3, 1)[0].right, Width("Wav"));

  // Read right to left, the start of a Hebrew line is its right end.
  const LineLayout rtl(dc_, "\xD7\x90\xD7\x91", true);
  EXPECT_EQ(rtl.CaretX(0), rtl.Width());
  EXPECT_EQ(rtl.CaretX(4), 0);
  EXPECT_EQ(rtl.PositionFromX(rtl.Width()), 0u);
}

}  // namespace
}  // namespace win::testing
