// Text drawing shared by TextOut/ExtTextOut (Text.cpp) and DrawText (GdiDrawText.cpp).
#pragma once

#include <string>
#include <vector>

#include "platform/win/gdi/Font.h"
#include "platform/win/gdi/GdiRaster.h"

namespace win::gdi {

// The DC's font, resolved (the system font when the DC's font is gone).
FontInstance& FontOf(Dc& dc);

struct TextPaint {
  int x = 0;                                      // logical left of the first cell
  int top = 0;                                    // logical top of the cells
  bool opaqueCells = false;                       // fill the cells with the background colour first
  const int* advances = nullptr;                  // per character, instead of the font's
  const std::vector<bool>* underlined = nullptr;  // per character: an accelerator mark
};

// Draws `text` in the DC's text colour; returns the width drawn.
int PaintText(Dc& dc, Canvas& cv, FontInstance& font, const std::u32string& text,
              const TextPaint& how);

}  // namespace win::gdi
