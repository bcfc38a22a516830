// Text drawing shared by TextOut/ExtTextOut (Text.cpp) and DrawText (GdiDrawText.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/win/gdi/Font.h"
#include "platform/win/gdi/GdiRaster.h"
#include "platform/win/gdi/Shaping.h"

namespace win::gdi {

// The DC's font, resolved (the system font when the DC's font is gone).
FontInstance& FontOf(Dc& dc);

struct TextPaint {
  int x = 0;                                      // logical left of the first cell
  int top = 0;                                    // logical top of the cells
  bool opaqueCells = false;                       // fill the cells with the background colour first
  const int* advances = nullptr;                  // per character, instead of the font's
  const std::vector<bool>* underlined = nullptr;  // per character: an accelerator mark
  int width = -1;                                 // the text's, when the caller measured it
};

// Draws `text` in the DC's text colour, character by character at the font's
// advances or the given ones, each from the face that has it; returns the width drawn.
int PaintText(Dc& dc, Canvas& cv, FontInstance& font, const std::u32string& text,
              const TextPaint& how);
// Draws a shaped line (the ASCII path of `text` as PaintText does); returns its width.
int PaintLine(Dc& dc, Canvas& cv, FontInstance& font, const std::u32string& text,
              const ShapedLine& line, const TextPaint& how);

// Whether text on this DC reads right to left without being asked: the DC belongs to
// a window with WS_EX_RTLREADING.
bool ReadsRightToLeft(const Dc& dc);

}  // namespace win::gdi
