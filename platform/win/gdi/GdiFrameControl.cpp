// DrawFrameControl: scroll and combo-box arrow buttons, push buttons, check
// boxes, radio buttons and caption buttons in the classic look.
#include <algorithm>
#include <cmath>

#include "platform/win/gdi/GdiRaster.h"

namespace win {

namespace {

// Paints classic control parts in two layers: a face or edge drawn by DrawEdge through the DC,
// then a mark built from small solid rectangles on a canvas of the same DC. DrawFrameControl looks
// up the DC, makes that canvas and picks a painter by type; the painter reads the part from the
// low bits of the state and the look from its flags. The face has to come first, since its middle
// is filled and would cover the mark. Only push buttons can change the caller's rectangle.
constexpr UINT kPartMask = 0x00FF;

void Fill(gdi::Canvas& cv, int l, int t, int r, int b, COLORREF c) {
  cv.Fill(RECT{l, t, r, b}, c, R2_COPYPEN);
}

// The button face: raised, sunken when pushed, a one-pixel shadow frame when flat.
void DrawFace(HDC dc, RECT r, UINT state, bool pushed) {
  // Flat wins over mono, and both win over `pushed`, which changes the edge only in the normal
  // look. The rectangle is a copy, so the caller's stays as it was.
  if (state & DFCS_FLAT) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_FLAT | BF_MIDDLE);
  } else if (state & DFCS_MONO) {
    DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_MONO | BF_MIDDLE);
  } else {
    DrawEdge(dc, &r, pushed ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_MIDDLE);
  }
}

// A glyph drawn in the button-text colour, or embossed (shadow with a highlight
// one pixel right and down) when inactive. `draw(dx, dy, colour)` paints it.
template <class F>
void Glyph(UINT state, F&& draw) {
  if (state & DFCS_INACTIVE) {
    // The highlight goes down first so that the shadow copy, drawn at the true position, covers it
    // where the two overlap.
    draw(1, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    draw(0, 0, GetSysColor(COLOR_BTNSHADOW));
  } else {
    draw(0, 0, GetSysColor(COLOR_BTNTEXT));
  }
}

BOOL ScrollButton(HDC dc, gdi::Canvas& logical, const RECT& logicalRect, UINT state) {
  const UINT part = state & kPartMask;
  const bool pushed = (state & DFCS_PUSHED) != 0;
  DrawFace(dc, logicalRect, state, pushed);
  if (part == DFCS_SCROLLSIZEGRIP) return TRUE;
  // On a scaled surface the arrow keeps its logical size but is laid out in device pixels,
  // so that its slopes step by one device pixel; its offsets (pushed, embossed) stay one
  // logical pixel.
  gdi::Canvas cv = logical.scale == 1 ? logical : gdi::DeviceView(logical);
  const RECT r = logical.scale == 1 ? logicalRect : logical.DeviceRect(logicalRect);
  const int one = std::max(1, static_cast<int>(logical.scale));
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  // A 16-pixel button gets a 7-wide, 4-high arrow; the arrow scales with the
  // smaller side.
  const int side =
      std::min(logicalRect.right - logicalRect.left, logicalRect.bottom - logicalRect.top);
  const int logicalDepth = std::max(1, (side - 2) / 3);
  const int depth = std::max(1, static_cast<int>(std::lround(logicalDepth * logical.scale)));
  const int span = 2 * depth - 1;
  const bool vertical =
      part == DFCS_SCROLLUP || part == DFCS_SCROLLDOWN || part == DFCS_SCROLLCOMBOBOX;
  const int boxW = vertical ? span : depth;
  const int boxH = vertical ? depth : span;
  const int shift = pushed ? one : 0;
  const int left = r.left + (w - boxW) / 2 + shift;
  const int top = r.top + (h - boxH) / 2 + shift;
  Glyph(state, [&](int ox, int oy, COLORREF c) {
    const int dx = ox * one, dy = oy * one;
    for (int k = 0; k < depth; ++k) {
      switch (part) {
        case DFCS_SCROLLUP:  // the point at the top
          Fill(cv, left + dx + depth - 1 - k, top + dy + k, left + dx + depth + k, top + dy + k + 1,
               c);
          break;
        case DFCS_SCROLLLEFT:
          Fill(cv, left + dx + k, top + dy + depth - 1 - k, left + dx + k + 1, top + dy + depth + k,
               c);
          break;
        case DFCS_SCROLLRIGHT:
          Fill(cv, left + dx + k, top + dy + k, left + dx + k + 1, top + dy + span - k, c);
          break;
        default:  // down and combo box: the point at the bottom
          Fill(cv, left + dx + k, top + dy + k, left + dx + span - k, top + dy + k + 1, c);
          break;
      }
    }
  });
  return TRUE;
}

void CheckBox(gdi::Canvas& cv, HDC dc, const RECT& r, UINT state, bool radio) {
  const int side = std::min(r.right - r.left, r.bottom - r.top);
  if (side <= 0) return;
  // The box is the largest square that fits, kept at the left edge and centred vertically: in a
  // rectangle 13 wide and 21 high it starts 4 pixels down.
  const RECT box{r.left, r.top + (r.bottom - r.top - side) / 2, r.left + side,
                 r.top + (r.bottom - r.top - side) / 2 + side};
  // Pushed and inactive both grey the inside, but only inactive dims the mark.
  const bool grey = (state & (DFCS_INACTIVE | DFCS_PUSHED)) != 0;
  const COLORREF face = GetSysColor(grey ? COLOR_BTNFACE : COLOR_WINDOW);
  const COLORREF mark = GetSysColor((state & DFCS_INACTIVE) ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT);
  if (!radio) {
    RECT inner = box;
    // BF_ADJUST shrinks `inner` to the area within the edge, so the fill and the tick that follow
    // leave the edge intact.
    DrawEdge(dc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST | ((state & DFCS_FLAT) ? BF_FLAT : 0));
    cv.Fill(inner, face, R2_COPYPEN);
    if (!(state & DFCS_CHECKED)) return;
    // The tick: seven columns, three pixels tall, down then up.
    const int ox = inner.left + (inner.right - inner.left - 7) / 2;
    const int oy = inner.top + (inner.bottom - inner.top - 7) / 2;
    for (int i = 0; i < 7; ++i) {
      // The column tops run 2, 3, 4, 3, 2, 1, 0; with three pixels in each column the tick fills
      // rows 0 to 6, matching the 7 used to centre it.
      const int y = i <= 2 ? 2 + i : 6 - i;
      Fill(cv, ox + i, oy + y, ox + i + 1, oy + y + 3, mark);
    }
    return;
  }
  // Radio: a disc whose outer rings are shaded like a sunken edge.
  const double c = (side - 1) / 2.0;
  const double radius = side / 2.0;
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const double dist = std::hypot(x - c, y - c);
      if (dist > radius - 0.25) continue;
      // Splits the disc along the diagonal from lower left to upper right; pixels exactly on it
      // count as lower right.
      const bool upperLeft = (x - c) + (y - c) < 0;
      COLORREF col = face;
      if (dist > radius - 1.25)
        col = GetSysColor(upperLeft ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT);
      else if (dist > radius - 2.25)
        col = GetSysColor(upperLeft ? COLOR_3DDKSHADOW : COLOR_3DLIGHT);
      else if ((state & DFCS_CHECKED) && dist <= side / 6.0 + 0.5)
        col = mark;
      Fill(cv, box.left + x, box.top + y, box.left + x + 1, box.top + y + 1, col);
    }
}

BOOL Button(HDC dc, gdi::Canvas& cv, RECT* rect, UINT state) {
  // Button parts are tested as bits, not compared as values: the push bit is checked first, then
  // the radio bit, and whatever is left is drawn as a check box.
  const UINT part = state & 0x1F;
  if (part & DFCS_BUTTONPUSH) {
    DrawFace(dc, *rect, state, (state & (DFCS_PUSHED | DFCS_CHECKED)) != 0);
    // Shrinks the caller's rectangle by 2 pixels on each side, after the face has been drawn at
    // full size.
    if (state & DFCS_ADJUSTRECT) InflateRect(rect, -2, -2);
    return TRUE;
  }
  CheckBox(cv, dc, *rect, state, (part & DFCS_BUTTONRADIO) != 0);
  return TRUE;
}

BOOL CaptionButton(HDC dc, gdi::Canvas& cv, const RECT& r, UINT state) {
  const UINT part = state & kPartMask;
  const bool pushed = (state & DFCS_PUSHED) != 0;
  DrawFace(dc, r, state, pushed);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  const int g = std::max(3, std::min(w, h) / 2);  // glyph box side
  const int shift = pushed ? 1 : 0;
  const int left = r.left + (w - g) / 2 + shift;
  const int top = r.top + (h - g) / 2 + shift;
  Glyph(state, [&](int dx, int dy, COLORREF c) {
    const int x0 = left + dx;
    const int y0 = top + dy;
    switch (part) {
      case DFCS_CAPTIONCLOSE:  // two strokes, two pixels wide
        if (cv.scale != 1) {
          // Stepped in device pixels, so that the strokes are smooth diagonals rather
          // than staircases of blocks; as wide as two logical pixels.
          gdi::Canvas dv = gdi::DeviceView(cv);
          const int dx0 = cv.DeviceX(x0), dy0 = cv.DeviceY(y0);
          const int side = cv.DeviceX(x0 + g) - dx0;
          const int stroke = cv.DeviceX(x0 + 2) - dx0;
          for (int i = 0; i < side; ++i) {
            Fill(dv, dx0 + i, dy0 + i, dx0 + i + stroke, dy0 + i + 1, c);
            Fill(dv, dx0 + side - 1 - i, dy0 + i, dx0 + side - 1 - i + stroke, dy0 + i + 1, c);
          }
          break;
        }
        for (int i = 0; i < g; ++i) {
          Fill(cv, x0 + i, y0 + i, x0 + i + 2, y0 + i + 1, c);
          Fill(cv, x0 + g - 1 - i, y0 + i, x0 + g + 1 - i, y0 + i + 1, c);
        }
        break;
      case DFCS_CAPTIONMIN:
        Fill(cv, x0, y0 + g - 2, x0 + g, y0 + g, c);
        break;
      case DFCS_CAPTIONMAX:
        Fill(cv, x0, y0, x0 + g, y0 + 2, c);
        Fill(cv, x0, y0 + g - 1, x0 + g, y0 + g, c);
        Fill(cv, x0, y0, x0 + 1, y0 + g, c);
        Fill(cv, x0 + g - 1, y0, x0 + g, y0 + g, c);
        break;
      default: {  // restore: two small overlapping windows
        const int s = std::max(2, g * 2 / 3);
        for (int k = 0; k < 2; ++k) {
          const int bx = x0 + (k == 0 ? g - s : 0);
          const int by = y0 + (k == 0 ? 0 : g - s);
          Fill(cv, bx, by, bx + s, by + 2, c);
          Fill(cv, bx, by + s - 1, bx + s, by + s, c);
          Fill(cv, bx, by, bx + 1, by + s, c);
          Fill(cv, bx + s - 1, by, bx + s, by + s, c);
        }
        break;
      }
    }
  });
  return TRUE;
}

}  // namespace

BOOL DrawFrameControl(HDC dc, RECT* rect, UINT type, UINT state) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !rect) return FALSE;
  gdi::Canvas cv = gdi::CanvasOf(*d);
  switch (type) {
    case DFC_SCROLL:
      return ScrollButton(dc, cv, *rect, state);
    case DFC_BUTTON:
      return Button(dc, cv, rect, state);
    case DFC_CAPTION:
      return CaptionButton(dc, cv, *rect, state);
    default:
      return FALSE;
  }
}

}  // namespace win
