// One line of text made ready for display: split into runs by bidirectional level,
// script and face (the selected face or its fallback), each run shaped by HarfBuzz,
// the runs put in display order by the Unicode Bidirectional Algorithm (FriBidi).
// Lines are cached per font, so a list repainting its rows shapes nothing twice.
//
// ASCII text read left to right keeps its fast path: one glyph per character from the
// selected face at its own advance, exactly as it always measured and drew.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/gdi/Font.h"

namespace win {

struct ShapedGlyph {
  FontFace* face = nullptr;
  std::uint32_t index = 0;  // glyph index in `face`
  int x = 0;                // pen position from the line's left, offset included
  int y = 0;                // offset up from the baseline
  std::uint32_t cluster = 0;
};

struct ShapedLine {
  std::vector<ShapedGlyph> glyphs;  // left to right on screen
  int width = 0;
  bool simple = false;  // the ASCII path: glyph i is character i, drawn by GetGlyph
  // Per logical character: the stretch of the line it covers, and whether it reads
  // right to left. The characters of one cluster (a ligature) share its width.
  std::vector<int> left, right;
  std::vector<bool> rtl;
};

// `text` shaped in `font` with the paragraph reading right to left or left to right.
std::shared_ptr<const ShapedLine> ShapeLine(FontInstance& font, std::u32string_view text,
                                            bool rtlReading);

// The width of `text` as ShapeLine lays it out, without keeping the result when it is
// plain ASCII read left to right.
int ShapedWidth(FontInstance& font, std::u32string_view text, bool rtlReading);

// The shaped lines a FontInstance holds, by reading direction and text. Bounded: it
// starts again when full, and very long lines are not kept.
struct ShapeCache {
  static constexpr std::size_t kMaxLines = 2048;
  static constexpr std::size_t kMaxChars = 16384;         // of one line kept
  static constexpr std::size_t kMaxTotalChars = 1 << 20;  // of all lines kept
  std::unordered_map<std::u32string, std::shared_ptr<const ShapedLine>> lines;
  std::size_t chars = 0;
};

}  // namespace win
