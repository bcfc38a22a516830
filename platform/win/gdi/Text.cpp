// TextOut, ExtTextOut, text measuring and metrics. Glyphs are antialiased
// coverage blended with the text colour onto the destination.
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

void BlendGlyph(Canvas& cv, const Glyph& g, int penX, int baseline, COLORREF color) {
  if (g.width == 0 || g.height == 0) return;
  const int gx = penX + g.left;
  const int gy = baseline - g.top;
  // The rectangle goes in as device context coordinates, but the pieces handed to the lambda are
  // in surface coordinates, offset by cv.dx and cv.dy.
  cv.ForEachClipped(RECT{gx, gy, gx + g.width, gy + g.height}, [&](const RECT& s) {
    for (int y = s.top; y < s.bottom; ++y) {
      COLORREF* row = cv.surface->Row(y);
      // Undoes the canvas offset and the glyph origin to find the first visible coverage byte.
      // With cv.dx = 100, gx = 10 and a piece starting at 113, reading begins at column 3 of the
      // glyph row.
      const std::uint8_t* cov =
          g.coverage.data() + static_cast<size_t>(y - cv.dy - gy) * g.width + (s.left - cv.dx - gx);
      for (int x = s.left; x < s.right; ++x, ++cov)
        if (const unsigned a = *cov) row[x] = Blend(row[x], color, a);
    }
  });
}

}  // namespace

// Returns the total advance width even when nothing can be drawn. When `how.advances` is set it
// replaces the font's own advances and must hold one entry per code point of `text`.
int PaintText(Dc& dc, Canvas& cv, FontInstance& font, const std::u32string& text,
              const TextPaint& how) {
  const TEXTMETRIC& tm = font.tm;
  int width = 0;
  for (size_t i = 0; i < text.size(); ++i)
    width += how.advances ? how.advances[i] : font.Advance(text[i]);
  if (cv.Empty()) return width;
  const COLORREF color = dc.state.textColor;
  // The background has to go down before the glyphs, since they blend with the pixels already
  // there.
  if (how.opaqueCells)
    cv.Fill(RECT{how.x, how.top, how.x + width, how.top + tm.tmHeight}, dc.state.bkColor,
            R2_COPYPEN);
  const int baseline = how.top + tm.tmAscent;
  // The cap keeps the underline's first row inside the cell: with ascent 13, descent 3 and an
  // offset of 4, it lands on row 15, the last of 16.
  const int underlineY = baseline + std::min<int>(font.underlineOffset, tm.tmDescent - 1);
  int penX = how.x;
  for (size_t i = 0; i < text.size(); ++i) {
    const Glyph& g = font.GetGlyph(text[i]);
    const int advance = how.advances ? how.advances[i] : g.advance;
    BlendGlyph(cv, g, penX, baseline, color);
    // The size check lets the flag list be shorter than the text; characters past its end get no
    // underline of their own.
    if (how.underlined && i < how.underlined->size() && (*how.underlined)[i])
      cv.Fill(RECT{penX, underlineY, penX + advance, underlineY + 1}, color, R2_COPYPEN);
    penX += advance;
  }
  const int t = font.lineThickness;
  if (font.underline)
    cv.Fill(RECT{how.x, underlineY, how.x + width, underlineY + t}, color, R2_COPYPEN);
  if (font.strikeOut) {
    const int y = baseline - tm.tmAscent / 3;
    cv.Fill(RECT{how.x, y, how.x + width, y + t}, color, R2_COPYPEN);
  }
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
  // From here on text counts in code points, so `dx` needs one entry per code point, not per UTF-8
  // byte.
  const std::u32string cps = DecodeUtf8(text);
  const UINT align = d->state.textAlign;
  const bool updateCp = (align & TA_UPDATECP) != 0;
  if (updateCp) x = d->state.pos.x, y = d->state.pos.y;

  int width = 0;
  for (size_t i = 0; i < cps.size(); ++i) width += dx ? dx[i] : font.Advance(cps[i]);
  int left = x;
  // TA_CENTER contains the TA_RIGHT bit, so it must be compared as a whole and tested first, or
  // centred text would be right-aligned. TA_BASELINE and TA_BOTTOM below overlap in the same way.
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
  // The canvas clip is in surface coordinates, so the caller's rectangle is shifted by the canvas
  // offset first.
  if (r && (options & ETO_CLIPPED))
    cv.clip.Intersect(RECT{r->left + cv.dx, r->top + cv.dy, r->right + cv.dx, r->bottom + cv.dy});
  gdi::TextPaint how;
  how.x = left;
  how.top = top;
  how.advances = dx;
  // Cell backgrounds are left out when the opaque rectangle has already been filled with the same
  // colour.
  how.opaqueCells = d->state.bkMode == static_cast<int>(OPAQUE) && !(r && (options & ETO_OPAQUE));
  gdi::PaintText(*d, cv, font, cps, how);
  // With x = 100 and width 40, right-aligned text leaves the position at 60 and left-aligned text
  // at 140; centred text does not move it.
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
  size->cx = font.Width(text);
  size->cy = font.tm.tmHeight;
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
