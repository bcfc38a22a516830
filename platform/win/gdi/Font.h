// Fonts: matching a LOGFONT to a font file (fontconfig), loading it at a pixel
// size (FreeType), the metrics GetTextMetrics reports, and rendered glyphs. Faces
// and glyphs are cached so that drawing the same text again costs no rendering.
//
// Characters the selected face lacks come from the face fontconfig sorts first
// among those that have them (by the face's family and the script's language);
// the choice is kept per face and script. Such fallback faces only give glyphs:
// the metrics, line height and every layout stay those of the selected face.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/win/WinTypes.h"

struct hb_font_t;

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
  // A colour glyph (emoji): premultiplied 0xAARRGGBB pixels instead of coverage.
  std::vector<std::uint32_t> colour;
};

struct FontFace;    // one font file at one size (Font.cpp)
struct ShapeCache;  // shaped lines of one font (Shaping.cpp)
class FontEngine;

// What a FontFace offers the shaper: its HarfBuzz font and rendered glyphs by index.
hb_font_t* HarfBuzzFont(FontFace& face);
const Glyph& GlyphAt(FontFace& face, std::uint32_t index);
bool HasChar(FontFace& face, char32_t cp);
std::uint32_t GlyphIndex(FontFace& face, char32_t cp);
bool IsColour(const FontFace& face);
// The same face loaded at `scale` × its size, for drawing on a scaled surface: the glyph
// indexes are the same, the pixels finer. The face itself at scale 1 or when the larger
// size cannot be loaded.
FontFace* ScaledFace(FontFace& face, double scale);
// What synthetic emboldening adds to each advance, in 1/64 pixel.
int EmboldenAdvance(const FontFace& face);

// A LOGFONT resolved to a face: what text drawing and measuring use.
struct FontInstance {
  FontInstance();
  ~FontInstance();
  FontInstance(const FontInstance&) = delete;
  FontInstance& operator=(const FontInstance&) = delete;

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
  // True when every character of the text is drawn from the selected face one by one
  // (ASCII): no fallback, shaping or reordering can change it.
  static bool IsSimple(std::u32string_view text);

  // The face that draws `cp`: the selected face when it has it, else the fallback
  // for the character's script (a four-letter ISO 15924 tag as HarfBuzz gives it).
  // `emoji`: the character asks to be shown as a colour emoji, which the colour face
  // gives even when the selected face has a plain glyph for it.
  FontFace* FaceFor(char32_t cp, std::uint32_t script, bool emoji = false);

  std::unique_ptr<ShapeCache> shapes;  // lines shaped in this font

 private:
  friend class FontEngine;
  FontEngine* engine_ = nullptr;
  std::string family_;  // of the selected face, for fallback sorting
  int sizeKey_ = 0;
  bool bold_ = false, italic_ = false;
  std::unordered_map<std::uint32_t, FontFace*> byScript_;
  std::unordered_map<char32_t, FontFace*> byChar_;  // characters the script's face lacks
  FontFace* colourFace_ = nullptr;
  bool colourLooked_ = false;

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
  // The first face of fontconfig's sorted fallback for `family` and `lang` that has
  // `cp`, loaded at `sizeKey`; nullptr when no installed face has it.
  // `face` (one this engine loaded) at `scale` × its size; nullptr when it cannot load.
  FontFace* LoadScaled(const FontFace& face, double scale);
  FontFace* Fallback(const std::string& family, const std::string& lang, bool bold, bool italic,
                     int sizeKey, char32_t cp, const FontFace* except);

 private:
  struct SortedFont {
    std::string file;
    int index = 0;            // face within a collection file
    void* charset = nullptr;  // FcCharSet*, owned
    bool bold = false, italic = false;
  };
  struct FoundFile {
    std::string file;
    bool narrow = false;  // the narrow face standing in for a classic dialog face
  };
  static constexpr const char* kNarrowFamily = "Liberation Sans Narrow";
  FoundFile FindFile(const std::string& face, bool bold, bool italic, bool narrow);
  FontFace* LoadFace(const std::string& path, int sizeKey, bool embolden = false,
                     bool oblique = false, int index = 0);

  void* library_ = nullptr;  // FT_Library
  std::map<std::string, FoundFile> files_;
  std::map<std::pair<std::string, int>, std::unique_ptr<FontFace>> faces_;
  std::map<std::string, std::shared_ptr<FontInstance>> instances_;
  std::map<std::string, std::vector<SortedFont>> sorted_;  // by family, lang and style
};

}  // namespace win

#pragma GCC visibility pop
