// Fonts: matching a LOGFONT to a font file (fontconfig), loading it at a pixel
// size (FreeType), the metrics GetTextMetrics reports, and rendered glyphs. Faces
// and glyphs are cached so that drawing the same text again costs no rendering.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// A rendered glyph: 8-bit coverage, `left`/`top` relative to the pen position
// on the baseline (top counts up, as FreeType gives it).
struct Glyph {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  int advance = 0;
  std::vector<std::uint8_t> coverage;
};

struct FontFace;  // one font file at one size (Font.cpp)

// A LOGFONT resolved to a face: what text drawing and measuring use.
struct FontInstance {
  FontFace* face = nullptr;  // nullptr when no font file could be loaded
  TEXTMETRIC tm;
  int underlineOffset = 1;  // below the baseline
  int lineThickness = 1;
  bool underline = false;
  bool strikeOut = false;

  const Glyph& GetGlyph(char32_t cp);
  int Advance(char32_t cp) { return GetGlyph(cp).advance; }
  int Width(const std::u32string& text);
  // The width of UTF-8 text; ASCII text is measured from a table of its advances.
  int Width(std::string_view utf8);

 private:
  std::int16_t asciiAdvance_[128] = {};
  bool asciiKnown_ = false;
};

class FontEngine {
 public:
  FontEngine();
  ~FontEngine();
  FontEngine(const FontEngine&) = delete;
  FontEngine& operator=(const FontEngine&) = delete;

  std::shared_ptr<FontInstance> Resolve(const LOGFONT& lf);

 private:
  struct FoundFile {
    std::string file;
    bool narrow = false;  // the narrow face standing in for a classic dialog face
  };
  static constexpr const char* kNarrowFamily = "Liberation Sans Narrow";
  FoundFile FindFile(const std::string& face, bool bold, bool italic, bool narrow);
  FontFace* LoadFace(const std::string& path, int sizeKey, bool embolden = false,
                     bool oblique = false);

  void* library_ = nullptr;  // FT_Library
  std::map<std::string, FoundFile> files_;
  std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces_;
  std::map<std::string, std::shared_ptr<FontInstance>> instances_;
};

}  // namespace win

#pragma GCC visibility pop
