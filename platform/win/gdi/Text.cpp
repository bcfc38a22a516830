// TextOut, ExtTextOut, text measuring and metrics. Glyphs are antialiased
// coverage blended with the text colour onto the destination.
#include <hb.h>

#include <algorithm>

#include "platform/win/gdi/GdiText.h"
#include "platform/win/Unicode.h"

namespace win {

namespace gdi {

// Falls back to the stock system font when the selected handle finds no font. The resolved
// instance is stored on the font object, so later calls for that object skip the lookup.
FontInstance& FontOf(Dc& dc) {
  GdiState::Impl* s = State();
  Object* f = Find(dc.state.font, Kind::Font, true);
  if (!f) f = Find(s->stock[SYSTEM_FONT], Kind::Font);
  if (!f->resolved) f->resolved = s->fonts->Resolve(f->font);
  return *f->resolved;
}

namespace {

inline COLORREF Blend(COLORREF dst, COLORREF src, unsigned a) {
  if (a == 255) return src;
  const unsigned inv = 255 - a;
  auto ch = [&](int shift) {
    const unsigned d = (dst >> shift) & 0xFF;
    const unsigned s = (src >> shift) & 0xFF;
    // Adding 127 before dividing rounds to the nearest value instead of down: d = 200, s = 100, a
    // = 64 gives 44600, and (44600 + 127) / 255 is 175, where plain division gives 174.
    return ((s * a + d * inv + 127) / 255) << shift;
  };
  return ch(0) | ch(8) | ch(16);
}

// A colour glyph's premultiplied pixels over the destination.
inline COLORREF Over(COLORREF dst, std::uint32_t src) {
  const unsigned a = src >> 24;
  if (a == 0) return dst;
  const unsigned inv = 255 - a;
  auto ch = [&](int shift) {
    const unsigned d = (dst >> shift) & 0xFF;
    const unsigned s = (src >> shift) & 0xFF;
    return std::min(255u, s + (d * inv + 127) / 255) << shift;
  };
  return ch(0) | ch(8) | ch(16);
}

// Glyph pixels are device pixels: `penX` and `baseline` are device coordinates of the
// surface, and on a scaled surface the glyph comes from the face loaded at the device size.
void BlendGlyph(Canvas& cv, const Glyph& g, int penX, int baseline, COLORREF color) {
  if (g.width == 0 || g.height == 0) return;
  const int gx = penX + g.left;
  const int gy = baseline - g.top;
  if (!g.colour.empty()) {
    cv.ForEachClippedDevice(RECT{gx, gy, gx + g.width, gy + g.height}, [&](const RECT& s) {
      for (int y = s.top; y < s.bottom; ++y) {
        COLORREF* row = cv.surface->Row(y);
        const std::uint32_t* px =
            g.colour.data() + static_cast<size_t>(y - gy) * g.width + (s.left - gx);
        for (int x = s.left; x < s.right; ++x, ++px) row[x] = Over(row[x], *px);
      }
    });
    return;
  }
  cv.ForEachClippedDevice(RECT{gx, gy, gx + g.width, gy + g.height}, [&](const RECT& s) {
    for (int y = s.top; y < s.bottom; ++y) {
      COLORREF* row = cv.surface->Row(y);
      const std::uint8_t* cov =
          g.coverage.data() + static_cast<size_t>(y - gy) * g.width + (s.left - gx);
      for (int x = s.left; x < s.right; ++x, ++cov)
        if (const unsigned a = *cov) row[x] = Blend(row[x], color, a);
    }
  });
}

// The face that draws a character past ASCII: the selected one, or its fallback.
FontFace* FaceFor(FontInstance& font, char32_t cp) {
  return font.FaceFor(cp, hb_unicode_script(hb_unicode_funcs_get_default(), cp));
}

// The glyph of one character without shaping: the selected face's, or its fallback's.
const Glyph& NominalGlyph(FontInstance& font, char32_t cp) {
  if (cp < 0x80 || !font.face) return font.GetGlyph(cp);
  FontFace* face = FaceFor(font, cp);
  if (!face || face == font.face) return font.GetGlyph(cp);
  return GlyphAt(*face, GlyphIndex(*face, cp));
}

// The pixels of a glyph as a canvas of that scale shows them; its advance stays the
// logical glyph's (NominalGlyph), so that layout does not depend on the scale.
const Glyph& DrawnGlyph(FontInstance& font, char32_t cp, double scale) {
  if (scale == 1 || !font.face || cp < 0x20) return NominalGlyph(font, cp);
  FontFace* face = font.face;
  if (cp >= 0x80)
    if (FontFace* f = FaceFor(font, cp)) face = f;
  FontFace* scaled = ScaledFace(*face, scale);
  return GlyphAt(*scaled, GlyphIndex(*scaled, cp));
}

const Glyph& DrawnGlyphAt(FontFace& face, std::uint32_t index, double scale) {
  return GlyphAt(*ScaledFace(face, scale), index);
}

// The top of an underline below a baseline.
int UnderlineY(const FontInstance& font, int baseline) {
  return baseline + std::min<int>(font.underlineOffset, font.tm.tmDescent - 1);
}

void Decorate(Canvas& cv, FontInstance& font, int x, int width, int baseline, COLORREF color) {
  const int t = font.lineThickness;
  const int underlineY = UnderlineY(font, baseline);
  if (font.underline) cv.Fill(RECT{x, underlineY, x + width, underlineY + t}, color, R2_COPYPEN);
  if (font.strikeOut) {
    const int y = baseline - font.tm.tmAscent / 3;
    cv.Fill(RECT{x, y, x + width, y + t}, color, R2_COPYPEN);
  }
}

}  // namespace

bool ReadsRightToLeft(const Dc& dc) {
  return dc.target.hwnd && (GetWindowLongPtr(dc.target.hwnd, GWL_EXSTYLE) & WS_EX_RTLREADING);
}

int PaintLine(Dc& dc, Canvas& cv, FontInstance& font, const std::u32string& text,
              const ShapedLine& line, const TextPaint& how) {
  if (line.simple) return PaintText(dc, cv, font, text, how);
  if (cv.Empty()) return line.width;
  const TEXTMETRIC& tm = font.tm;
  const COLORREF color = dc.state.textColor;
  if (how.opaqueCells)
    cv.Fill(RECT{how.x, how.top, how.x + line.width, how.top + tm.tmHeight}, dc.state.bkColor,
            R2_COPYPEN);
  const int baseline = how.top + tm.tmAscent;
  for (const ShapedGlyph& g : line.glyphs)
    BlendGlyph(cv, DrawnGlyphAt(*g.face, g.index, cv.scale), cv.DeviceX(how.x + g.x),
               cv.DeviceY(baseline - g.y), color);
  if (how.underlined) {
    const int underlineY = UnderlineY(font, baseline);
    for (size_t i = 0; i < how.underlined->size() && i < line.left.size(); ++i)
      if ((*how.underlined)[i])
        cv.Fill(RECT{how.x + line.left[i], underlineY, how.x + line.right[i], underlineY + 1},
                color, R2_COPYPEN);
  }
  Decorate(cv, font, how.x, line.width, baseline, color);
  return line.width;
}

int PaintText(Dc& dc, Canvas& cv, FontInstance& font, const std::u32string& text,
              const TextPaint& how) {
  const TEXTMETRIC& tm = font.tm;
  int width = how.width;
  if (width < 0) {
    width = 0;
    for (size_t i = 0; i < text.size(); ++i)
      width += how.advances ? how.advances[i] : NominalGlyph(font, text[i]).advance;
  }
  if (cv.Empty()) return width;
  const COLORREF color = dc.state.textColor;
  if (how.opaqueCells)
    cv.Fill(RECT{how.x, how.top, how.x + width, how.top + tm.tmHeight}, dc.state.bkColor,
            R2_COPYPEN);
  const int baseline = how.top + tm.tmAscent;
  const int underlineY = UnderlineY(font, baseline);
  // Only the characters near the clip are drawn: a long line in a narrow field shows a
  // few of them. A glyph reaches no further from its pen position than a few ems.
  const RECT shown = cv.clip.Bounds();
  const int reach = 2 * (tm.tmHeight + tm.tmMaxCharWidth);
  int penX = how.x;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = NominalGlyph(font, text[i]);
    const int advance = how.advances ? how.advances[i] : g.advance;
    // The font's own advances only move right: nothing after this one shows either.
    if (!how.advances && penX + cv.dx > shown.right + reach) break;
    if (penX + cv.dx + reach >= shown.left && penX + cv.dx <= shown.right + reach)
      BlendGlyph(cv, cv.scale == 1 ? g : DrawnGlyph(font, text[i], cv.scale), cv.DeviceX(penX),
                 cv.DeviceY(baseline), color);
    if (how.underlined && i < how.underlined->size() && (*how.underlined)[i])
      cv.Fill(RECT{penX, underlineY, penX + advance, underlineY + 1}, color, R2_COPYPEN);
    penX += advance;
  }
  Decorate(cv, font, how.x, width, baseline, color);
  return width;
}

}  // namespace gdi

BOOL TextOut(HDC dc, int x, int y, std::string_view text) {
  return ExtTextOut(dc, x, y, 0, nullptr, text, nullptr);
}

BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* r, std::string_view text,
                const int* dx) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  FontInstance& font = gdi::FontOf(*d);
  const std::u32string cps = DecodeUtf8(text);
  const UINT align = d->state.textAlign;
  const bool updateCp = (align & TA_UPDATECP) != 0;
  if (updateCp) x = d->state.pos.x, y = d->state.pos.y;

  // Given advances place the characters one by one in the order they come; otherwise
  // the line is shaped and put in display order.
  std::shared_ptr<const ShapedLine> line;
  int width = 0;
  if (dx) {
    for (size_t i = 0; i < cps.size(); ++i) width += dx[i];
  } else {
    const bool rtl = (options & ETO_RTLREADING) || gdi::ReadsRightToLeft(*d);
    if (rtl || !FontInstance::IsSimple(cps)) {
      line = ShapeLine(font, cps, rtl);
      width = line->width;
    } else {
      width = ShapedWidth(font, cps, false);  // ASCII: drawn character by character below
    }
  }
  int left = x;
  if ((align & TA_CENTER) == TA_CENTER)
    left = x - width / 2;
  else if (align & TA_RIGHT)
    left = x - width;
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE)
    top = y - font.tm.tmAscent;
  else if (align & TA_BOTTOM)
    top = y - font.tm.tmHeight;

  gdi::Canvas cv = gdi::CanvasOf(*d);
  if (r && (options & ETO_OPAQUE)) cv.Fill(*r, d->state.bkColor, R2_COPYPEN);
  if (r && (options & ETO_CLIPPED))
    cv.clip.Intersect(RECT{r->left + cv.dx, r->top + cv.dy, r->right + cv.dx, r->bottom + cv.dy});
  gdi::TextPaint how;
  how.x = left;
  how.top = top;
  how.advances = dx;
  how.width = width;
  how.opaqueCells = d->state.bkMode == static_cast<int>(OPAQUE) && !(r && (options & ETO_OPAQUE));
  if (line)
    gdi::PaintLine(*d, cv, font, cps, *line, how);
  else
    gdi::PaintText(*d, cv, font, cps, how);
  if (updateCp) {
    // The current position moves past the text in the direction it is written.
    if ((align & TA_CENTER) != TA_CENTER)
      d->state.pos.x = (align & TA_RIGHT) ? x - width : x + width;
  }
  return TRUE;
}

BOOL GetTextExtentPoint32(HDC dc, std::string_view text, SIZE* size) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !size) return FALSE;
  FontInstance& font = gdi::FontOf(*d);
  if (gdi::ReadsRightToLeft(*d))
    size->cx = ShapeLine(font, DecodeUtf8(text), true)->width;
  else
    size->cx = font.Width(text);
  size->cy = font.tm.tmHeight;
  return TRUE;
}

BOOL GetTextExtentExPoint(HDC dc, std::string_view text, int maxExtent, int* fit, int* dx,
                          SIZE* size) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  FontInstance& font = gdi::FontOf(*d);
  const std::u32string cps = DecodeUtf8(text);
  const std::shared_ptr<const ShapedLine> line = ShapeLine(font, cps, gdi::ReadsRightToLeft(*d));
  // Extents count in logical order: the characters up to and including each one.
  int extent = 0, fitting = 0;
  for (size_t i = 0; i < cps.size(); ++i) {
    extent += line->right[i] - line->left[i];
    if (dx) dx[i] = extent;
    if (extent <= maxExtent && fitting == static_cast<int>(i)) fitting = static_cast<int>(i) + 1;
  }
  if (fit) *fit = fitting;
  if (size) {
    size->cx = line->width;
    size->cy = font.tm.tmHeight;
  }
  return TRUE;
}

BOOL GetTextMetrics(HDC dc, TEXTMETRIC* tm) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !tm) return FALSE;
  *tm = gdi::FontOf(*d).tm;
  return TRUE;
}

// Returns the name's length without a terminator, and accepts a null `face` to ask for the length
// alone. Unlike FontOf, it has no stock font to fall back on and returns 0.
int GetTextFace(HDC dc, std::string* face) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return 0;
  gdi::Object* f = gdi::Find(d->state.font, gdi::Kind::Font, true);
  if (!f) return 0;
  if (face) *face = f->font.lfFaceName;
  return static_cast<int>(f->font.lfFaceName.size());
}

}  // namespace win
