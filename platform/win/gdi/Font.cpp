#include "platform/win/gdi/Font.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <hb-ft.h>
#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "platform/win/Unicode.h"
#include "platform/win/WinConst.h"
#include "platform/win/gdi/Shaping.h"

namespace win {

// ---------------------------------------------------------------------------
// Faces

struct FontFace {
  FT_Face ft = nullptr;
  std::string path;
  int index = 0;  // within a collection file
  FontEngine* engine = nullptr;
  std::map<double, FontFace*> scaled;  // this face at larger sizes, owned by the engine
  bool emboldenSynth = false;
  bool obliqueSynth = false;
  // Colour bitmap strikes (emoji) are made at one size and scaled to the em.
  bool colourStrike = false;
  double strikeScale = 1;
  int emPx64 = 0;                              // the em in 1/64 pixel
  std::unordered_map<char32_t, Glyph> glyphs;  // by character, for the ASCII path
  const Glyph* ascii[128] = {};                // the same, for ASCII without the lookup
  std::unordered_map<std::uint32_t, Glyph> byIndex;
  hb_font_t* hb = nullptr;
  Glyph empty;

  ~FontFace() {
    if (hb) hb_font_destroy(hb);
    if (ft) FT_Done_Face(ft);
  }
};

namespace {

std::string Lower(std::string s) {
  // The unsigned cast is needed because tolower is undefined for negative values, which a plain
  // char above 127 may have.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Face names programs ask for that mean "the proportional UI face" or "a fixed
// pitch face"; both resolve to DejaVu when installed so metrics are the same
// on every machine.
bool IsSansAlias(const std::string& lower) {
  static const std::set<std::string> names{"",
                                           "system",
                                           "ms sans serif",
                                           "microsoft sans serif",
                                           "ms shell dlg",
                                           "ms shell dlg 2",
                                           "tahoma",
                                           "arial",
                                           "segoe ui",
                                           "helvetica",
                                           "sans",
                                           "sans-serif"};
  return names.count(lower) != 0;
}

// The dialog faces of the classic desktop were narrow bitmap faces at small sizes: the -11
// face of "MS Sans Serif" has a 13-pixel cell and an average character width of 5. Forms laid
// out for them (labels of fixed width, rows of 13 pixels) only fit a narrow face with the same
// cell, so at small sizes these names resolve to a narrow sans scaled to that cell.
bool IsClassicDialogFace(const std::string& lower) {
  // Unlike the wider sans list this leaves out "segoe ui", "sans" and "sans-serif", so these keep
  // the normal face at small sizes.
  static const std::set<std::string> names{
      "",       "system", "ms sans serif", "microsoft sans serif", "ms shell dlg", "ms shell dlg 2",
      "tahoma", "arial",  "helvetica"};
  return names.count(lower) != 0;
}

constexpr LONG kLargestNarrowEm = 13;  // 10 points at 96 dpi

// The cell height of the classic face for an em height, as its bitmap sizes were built.
LONG ClassicCellHeight(LONG em) { return static_cast<LONG>(std::lround(em * 13.0 / 11.0)); }

bool IsMonoAlias(const std::string& lower) {
  static const std::set<std::string> names{"courier new",    "courier",  "fixedsys",  "terminal",
                                           "lucida console", "consolas", "monospace", "mono"};
  return names.count(lower) != 0;
}

bool FileExists(const std::string& path) {
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

// Asks fontconfig for `family`; returns the file when the match is that family
// (or any match when `anyFamily`).
std::string FcMatchFile(const std::string& family, bool bold, bool italic, bool anyFamily) {
  // Fontconfig's state is process-wide; hand it back at exit so leak checkers
  // see it freed.
  static const bool initialised = [] {
    // Runs once; a failed start is remembered, and each later call returns an empty path without
    // trying again.
    if (FcInit() != FcTrue) return false;
    std::atexit(FcFini);
    return true;
  }();
  if (!initialised) return {};
  FcPattern* pat = FcPatternCreate();
  if (!pat) return {};
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Both substitution calls have to come before FcFontMatch, which works on the completed pattern.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pat, &result);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    FcChar8* matchedFamily = nullptr;
    // Fontconfig answers with its nearest font even if the family is not installed, so the name is
    // compared, ignoring case. Strings read from `match` belong to it and are copied before it is
    // destroyed.
    const bool sameFamily =
        anyFamily || (FcPatternGetString(match, FC_FAMILY, 0, &matchedFamily) == FcResultMatch &&
                      Lower(reinterpret_cast<const char*>(matchedFamily)) == Lower(family));
    if (sameFamily && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
      file = reinterpret_cast<const char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pat);
  return file;
}

int RoundDiv(double v) { return static_cast<int>(std::lround(v)); }

// The fallback charsets alive in the process. Fontconfig keeps a set's pages behind
// offsets, which leak checkers cannot follow, so a program that ends without destroying
// its System (the fuzzers do) has what is left freed at exit, before FcFini.
std::set<FcCharSet*>& LiveCharsets() {
  static std::set<FcCharSet*>* live = [] {
    auto* set = new std::set<FcCharSet*>;
    std::atexit([] {
      for (FcCharSet* cs : LiveCharsets()) FcCharSetDestroy(cs);
      LiveCharsets().clear();
    });
    return set;
  }();
  return *live;
}

}  // namespace

FontEngine::FontEngine() {
  FT_Library lib = nullptr;
  if (FT_Init_FreeType(&lib) == 0) library_ = lib;
}

FontEngine::~FontEngine() {
  instances_.clear();
  faces_.clear();
  for (auto& [key, fonts] : sorted_)
    // Unless the exit handler freed it already (a System that outlives it).
    for (SortedFont& f : fonts)
      if (LiveCharsets().erase(static_cast<FcCharSet*>(f.charset)) != 0)
        FcCharSetDestroy(static_cast<FcCharSet*>(f.charset));
  if (library_) FT_Done_FreeType(static_cast<FT_Library>(library_));
}

FontEngine::FoundFile FontEngine::FindFile(const std::string& face, bool bold, bool italic,
                                           bool narrow) {
  const std::string lower = Lower(face);
  const std::string key =
      lower + (bold ? "|b" : "|n") + (italic ? "i" : "r") + (narrow ? "|narrow" : "");
  if (auto it = files_.find(key); it != files_.end()) return it->second;

  const bool mono = IsMonoAlias(lower);
  std::vector<std::pair<std::string, bool>> tries;  // family, accept any family
  // From most to least specific: the narrow face if wanted, the named family unless it is an
  // alias, then DejaVu, and last a generic name for which any match will do.
  if (narrow) tries.emplace_back(kNarrowFamily, false);
  if (!mono && !IsSansAlias(lower)) tries.emplace_back(face, false);
  tries.emplace_back(mono ? "DejaVu Sans Mono" : "DejaVu Sans", false);
  tries.emplace_back(mono ? "monospace" : "sans-serif", true);

  FoundFile found;
  for (const auto& [family, any] : tries) {
    found.file = FcMatchFile(family, bold, italic, any);
    if (!found.file.empty() && FileExists(found.file)) {
      // Only set when the narrow family itself was found; Resolve then forces the classic cell
      // height.
      found.narrow = narrow && family == kNarrowFamily;
      break;
    }
    found.file.clear();
  }
  // Last resort when fontconfig finds nothing. No italic file is tried here; Resolve asks for a
  // synthesised slant if the file is upright. The path may still not exist, and LoadFace then
  // returns null.
  if (found.file.empty()) {
    const std::string dir = "/usr/share/fonts/truetype/dejavu/";
    const std::string base = mono ? "DejaVuSansMono" : "DejaVuSans";
    found.file = dir + base + (bold ? "-Bold.ttf" : ".ttf");
    if (!FileExists(found.file)) found.file = dir + base + ".ttf";
  }
  files_[key] = found;
  return found;
}

FontFace* FontEngine::LoadFace(const std::string& path, int sizeKey, bool embolden, bool oblique,
                               int index) {
  // Synthesised styles render different glyphs: they get faces of their own.
  auto key = std::make_pair(
      path + "#" + std::to_string(index) + (embolden ? "|B" : "") + (oblique ? "|I" : ""), sizeKey);
  if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
  FontFace* result = nullptr;
  FT_Face ft = nullptr;
  if (library_ && FT_New_Face(static_cast<FT_Library>(library_), path.c_str(), index, &ft) == 0) {
    auto face = std::make_unique<FontFace>();
    face->path = path;
    face->index = index;
    face->engine = this;
    face->emPx64 = sizeKey;
    if (sizeKey > 0 && FT_IS_SCALABLE(ft)) {
      FT_Set_Char_Size(ft, 0, sizeKey, 72, 72);  // 26.6 pixels at 72 dpi
    } else if (sizeKey > 0 && ft->num_fixed_sizes > 0 && FT_Select_Size(ft, 0) == 0 &&
               ft->size->metrics.y_ppem > 0) {
      face->colourStrike = FT_HAS_COLOR(ft);
      face->strikeScale = sizeKey / 64.0 / ft->size->metrics.y_ppem;
    }
    face->ft = ft;
    face->emboldenSynth = embolden;
    face->obliqueSynth = oblique;
    result = face.get();
    faces_[key] = std::move(face);
  } else {
    faces_[key] = nullptr;
  }
  return result;
}

std::shared_ptr<FontInstance> FontEngine::Resolve(const LOGFONT& lf) {
  const bool bold = lf.lfWeight >= 600;
  const bool italic = lf.lfItalic != 0;
  const LONG height = lf.lfHeight == 0 ? -11 : lf.lfHeight;
  const std::string key = Lower(lf.lfFaceName) + "|" + std::to_string(height) + "|" +
                          (bold ? "b" : "n") + (italic ? "i" : "r") + (lf.lfUnderline ? "u" : "") +
                          (lf.lfStrikeOut ? "s" : "");
  if (auto it = instances_.find(key); it != instances_.end()) return it->second;

  auto inst = std::make_shared<FontInstance>();
  inst->underline = lf.lfUnderline != 0;
  inst->strikeOut = lf.lfStrikeOut != 0;
  TEXTMETRIC& tm = inst->tm;
  tm.tmWeight = bold ? std::max<LONG>(lf.lfWeight, FW_BOLD) : (lf.lfWeight ? lf.lfWeight : 400);
  tm.tmItalic = italic ? 1 : 0;
  tm.tmUnderlined = lf.lfUnderline;
  tm.tmStruckOut = lf.lfStrikeOut;
  tm.tmCharSet = lf.lfCharSet == DEFAULT_CHARSET ? ANSI_CHARSET : lf.lfCharSet;

  const bool small =
      height < 0 ? -height <= kLargestNarrowEm : height <= ClassicCellHeight(kLargestNarrowEm);
  const FoundFile found =
      FindFile(lf.lfFaceName, bold, italic, small && IsClassicDialogFace(Lower(lf.lfFaceName)));
  const std::string& path = found.file;
  FontFace* info = LoadFace(path, 0);
  if (!info) {
    // No font at all: metrics of a plausible face, glyphs that draw nothing.
    const int em = height < 0 ? -height : std::max(1, height * 86 / 100);
    tm.tmAscent = RoundDiv(em * 0.93);
    tm.tmDescent = height > 0 ? height - tm.tmAscent : RoundDiv(em * 0.24);
    tm.tmHeight = tm.tmAscent + tm.tmDescent;
    tm.tmInternalLeading = tm.tmHeight - em;
    tm.tmAveCharWidth = std::max(1, em / 2);
    tm.tmMaxCharWidth = em;
    instances_[key] = inst;
    return inst;
  }

  // Cell metrics from the font's Windows ascent/descent (OS/2 table), as the
  // real system measures them.
  FT_Face ft = info->ft;
  const double upem = ft->units_per_EM ? ft->units_per_EM : 2048;
  double winA = ft->ascender;
  double winD = -ft->descender;
  double avgWidth = 0;
  double extLeading = 0;
  if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2))) {
    if (os2->usWinAscent + os2->usWinDescent > 0) {
      winA = os2->usWinAscent;
      winD = os2->usWinDescent;
    }
    avgWidth = os2->xAvgCharWidth;
    extLeading = (os2->sTypoAscender - os2->sTypoDescender + os2->sTypoLineGap) - (winA + winD);
  }
  if (winA + winD <= 0) winA = upem, winD = 0;

  double emPx = 0;
  if (height < 0) {
    emPx = -height;
    tm.tmAscent = RoundDiv(emPx * winA / upem);
    tm.tmDescent =
        found.narrow ? ClassicCellHeight(-height) - tm.tmAscent : RoundDiv(emPx * winD / upem);
  } else {
    // A positive height is the cell height: scale the ascent+descent to it.
    emPx = height * upem / (winA + winD);
    tm.tmAscent = RoundDiv(height * winA / (winA + winD));
    tm.tmDescent = height - tm.tmAscent;
  }
  const double scale = emPx / upem;
  tm.tmHeight = tm.tmAscent + tm.tmDescent;
  tm.tmInternalLeading = std::max<LONG>(0, tm.tmHeight - RoundDiv(emPx));
  tm.tmExternalLeading = std::max(0, RoundDiv(extLeading * scale));
  tm.tmMaxCharWidth = static_cast<LONG>(std::ceil(ft->max_advance_width * scale));
  inst->underlineOffset = std::max(1, RoundDiv(-ft->underline_position * scale));
  inst->lineThickness = std::max(1, RoundDiv(ft->underline_thickness * scale));

  const int sizeKey = std::max(1, RoundDiv(emPx * 64));
  const bool fileBold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
  const bool fileItalic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
  inst->face = LoadFace(path, sizeKey, bold && !fileBold, italic && !fileItalic);
  tm.tmAveCharWidth = avgWidth > 0 ? RoundDiv(avgWidth * scale) : inst->Advance(U'x');
  if (tm.tmAveCharWidth <= 0) tm.tmAveCharWidth = std::max(1, RoundDiv(emPx / 2));
  inst->engine_ = this;
  inst->family_ = ft->family_name ? ft->family_name : "";
  inst->sizeKey_ = sizeKey;
  inst->bold_ = bold;
  inst->italic_ = italic;
  instances_[key] = inst;
  return inst;
}

FontFace* FontEngine::Fallback(const std::string& family, const std::string& lang, bool bold,
                               bool italic, int sizeKey, char32_t cp, const FontFace* except) {
  const std::string key = family + "|" + lang + (bold ? "|b" : "|n") + (italic ? "i" : "r");
  auto it = sorted_.find(key);
  if (it == sorted_.end()) {
    // The faces that fill the family's gaps, best first; fontconfig drops those that add
    // no characters to the ones before them.
    std::vector<SortedFont> fonts;
    if (FcPattern* pat = FcPatternCreate()) {
      FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
      if (!lang.empty())
        FcPatternAddString(pat, FC_LANG, reinterpret_cast<const FcChar8*>(lang.c_str()));
      FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
      FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
      FcConfigSubstitute(nullptr, pat, FcMatchPattern);
      FcDefaultSubstitute(pat);
      FcResult result = FcResultNoMatch;
      if (FcFontSet* set = FcFontSort(nullptr, pat, FcTrue, nullptr, &result)) {
        for (int i = 0; i < set->nfont; ++i) {
          FcPattern* f = set->fonts[i];
          FcChar8* file = nullptr;
          FcChar8* format = nullptr;
          FcCharSet* cs = nullptr;
          if (FcPatternGetString(f, FC_FILE, 0, &file) != FcResultMatch ||
              FcPatternGetCharSet(f, FC_CHARSET, 0, &cs) != FcResultMatch)
            continue;
          // Only OpenType faces: HarfBuzz shapes them with their own tables.
          if (FcPatternGetString(f, FC_FONTFORMAT, 0, &format) == FcResultMatch &&
              std::string(reinterpret_cast<const char*>(format)) != "TrueType" &&
              std::string(reinterpret_cast<const char*>(format)) != "CFF")
            continue;
          SortedFont sf;
          sf.file = reinterpret_cast<const char*>(file);
          FcPatternGetInteger(f, FC_INDEX, 0, &sf.index);
          int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
          FcPatternGetInteger(f, FC_WEIGHT, 0, &weight);
          FcPatternGetInteger(f, FC_SLANT, 0, &slant);
          sf.bold = weight >= FC_WEIGHT_DEMIBOLD;
          sf.italic = slant != FC_SLANT_ROMAN;
          // A copy of our own: fontconfig's cached sets must all be let go before FcFini,
          // and a program may end without destroying its System.
          FcCharSet* empty = FcCharSetCreate();
          sf.charset = FcCharSetUnion(cs, empty);
          FcCharSetDestroy(empty);
          if (!sf.charset) continue;
          LiveCharsets().insert(static_cast<FcCharSet*>(sf.charset));
          fonts.push_back(std::move(sf));
        }
        FcFontSetDestroy(set);
      }
      FcPatternDestroy(pat);
    }
    it = sorted_.emplace(key, std::move(fonts)).first;
  }
  for (const SortedFont& f : it->second) {
    if (!FcCharSetHasChar(static_cast<FcCharSet*>(f.charset), cp)) continue;
    if (except && f.file == except->path) continue;
    FontFace* face = LoadFace(f.file, sizeKey, bold && !f.bold, italic && !f.italic, f.index);
    if (face && FT_Get_Char_Index(face->ft, cp) != 0) return face;
  }
  return nullptr;
}

// ---------------------------------------------------------------------------
// Fallback

namespace {

// The language fontconfig sorts a script's fallback by, so that each script gets the
// face made for it (Han in a Japanese face, emoji in the colour face).
const char* LangOfScript(std::uint32_t script) {
  switch (script) {
    case HB_SCRIPT_ARABIC:
      return "ar";
    case HB_SCRIPT_HEBREW:
      return "he";
    case HB_SCRIPT_DEVANAGARI:
      return "hi";
    case HB_SCRIPT_BENGALI:
      return "bn";
    case HB_SCRIPT_TAMIL:
      return "ta";
    case HB_SCRIPT_THAI:
      return "th";
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
      return "ja";
    case HB_SCRIPT_HANGUL:
      return "ko";
    case HB_SCRIPT_GREEK:
      return "el";
    case HB_SCRIPT_CYRILLIC:
      return "ru";
    case HB_SCRIPT_ARMENIAN:
      return "hy";
    case HB_SCRIPT_GEORGIAN:
      return "ka";
    case HB_TAG('Z', 's', 'y', 'e'):
      return "und-zsye";
    default:
      return "";
  }
}

}  // namespace

FontInstance::FontInstance() = default;
FontInstance::~FontInstance() = default;

bool FontInstance::IsSimple(std::u32string_view text) {
  for (char32_t c : text)
    if (c >= 0x80) return false;
  return true;
}

FontFace* FontInstance::FaceFor(char32_t cp, std::uint32_t script, bool emoji) {
  if (!face) return nullptr;
  if (emoji && engine_) {
    if (!colourLooked_) {
      colourLooked_ = true;
      // The face fontconfig puts first for emoji, if it is a colour one.
      FontFace* f =
          engine_->Fallback(family_, "und-zsye", false, false, sizeKey_, U'\U0001F600', nullptr);
      colourFace_ = f && IsColour(*f) ? f : nullptr;
    }
    if (colourFace_ && HasChar(*colourFace_, cp)) return colourFace_;
  }
  if (cp < 0x80 || HasChar(*face, cp)) return face;
  if (!engine_) return face;
  if (auto it = byScript_.find(script);
      it != byScript_.end() && it->second && HasChar(*it->second, cp))
    return it->second;
  if (auto it = byChar_.find(cp); it != byChar_.end()) return it->second;
  FontFace* found =
      engine_->Fallback(family_, LangOfScript(script), bold_, italic_, sizeKey_, cp, face);
  if (!found) found = face;  // no installed face has it: the selected face's missing glyph
  if (!byScript_.count(script) && found != face) byScript_[script] = found;
  // The per-character table only holds what the script's own face could not give.
  if (byChar_.size() > 4096) byChar_.clear();
  byChar_[cp] = found;
  return found;
}

// ---------------------------------------------------------------------------
// Glyphs

namespace {

// Box-filters a premultiplied BGRA bitmap down by `scale` (< 1).
void ScaleColour(const FT_Bitmap& bm, double scale, Glyph& g) {
  const int sw = static_cast<int>(bm.width), sh = static_cast<int>(bm.rows);
  g.width = std::max(1, static_cast<int>(std::lround(sw * scale)));
  g.height = std::max(1, static_cast<int>(std::lround(sh * scale)));
  g.colour.assign(static_cast<size_t>(g.width) * g.height, 0);
  for (int ty = 0; ty < g.height; ++ty) {
    const int y0 = ty * sh / g.height, y1 = std::max(y0 + 1, (ty + 1) * sh / g.height);
    for (int tx = 0; tx < g.width; ++tx) {
      const int x0 = tx * sw / g.width, x1 = std::max(x0 + 1, (tx + 1) * sw / g.width);
      unsigned sum[4] = {};
      for (int y = y0; y < y1; ++y) {
        const unsigned char* p = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch + x0 * 4;
        for (int x = x0; x < x1; ++x, p += 4)
          for (int c = 0; c < 4; ++c) sum[c] += p[c];
      }
      const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
      const unsigned b = sum[0] / n, gr = sum[1] / n, r = sum[2] / n, a = sum[3] / n;
      g.colour[static_cast<size_t>(ty) * g.width + tx] = a << 24 | b << 16 | gr << 8 | r;
    }
  }
}

void Render(FontFace& face, FT_UInt index, Glyph& g) {
  FT_Face ft = face.ft;
  const FT_Int32 flags =
      face.colourStrike ? FT_LOAD_DEFAULT | FT_LOAD_COLOR : FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP;
  if (FT_Load_Glyph(ft, index, flags) != 0) return;
  FT_GlyphSlot slot = ft->glyph;
  if (face.obliqueSynth) FT_GlyphSlot_Oblique(slot);
  if (face.emboldenSynth) FT_GlyphSlot_Embolden(slot);
  g.advance = static_cast<int>(std::lround(slot->advance.x * face.strikeScale / 64.0));
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return;
  const FT_Bitmap& bm = slot->bitmap;
  if (bm.pixel_mode == FT_PIXEL_MODE_BGRA && bm.pitch > 0) {
    ScaleColour(bm, face.strikeScale, g);
    g.left = static_cast<int>(std::lround(slot->bitmap_left * face.strikeScale));
    g.top = static_cast<int>(std::lround(slot->bitmap_top * face.strikeScale));
    return;
  }
  if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) return;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.coverage.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
  for (int y = 0; y < g.height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    if (bm.pitch < 0) row = bm.buffer + static_cast<ptrdiff_t>(g.height - 1 - y) * -bm.pitch;
    std::copy(row, row + g.width, g.coverage.begin() + static_cast<ptrdiff_t>(y) * g.width);
  }
}

}  // namespace

const Glyph& GlyphAt(FontFace& face, std::uint32_t index) {
  if (auto it = face.byIndex.find(index); it != face.byIndex.end()) return it->second;
  Glyph& g = face.byIndex[index];
  Render(face, index, g);
  return g;
}

bool HasChar(FontFace& face, char32_t cp) { return FT_Get_Char_Index(face.ft, cp) != 0; }

std::uint32_t GlyphIndex(FontFace& face, char32_t cp) { return FT_Get_Char_Index(face.ft, cp); }

bool IsColour(const FontFace& face) { return face.colourStrike; }

FontFace* FontEngine::LoadScaled(const FontFace& face, double scale) {
  const int sizeKey = std::max(1, RoundDiv(face.emPx64 * scale));
  return LoadFace(face.path, sizeKey, face.emboldenSynth, face.obliqueSynth, face.index);
}

FontFace* ScaledFace(FontFace& face, double scale) {
  if (scale == 1 || !face.engine || face.emPx64 <= 0) return &face;
  auto [it, added] = face.scaled.try_emplace(scale, nullptr);
  if (added) it->second = face.engine->LoadScaled(face, scale);
  return it->second ? it->second : &face;
}

int EmboldenAdvance(const FontFace& face) {
  // What FreeType's emboldening adds to an outline glyph's advance.
  if (!face.emboldenSynth || !face.ft->size) return 0;
  return static_cast<int>(FT_MulFix(face.ft->units_per_EM, face.ft->size->metrics.y_scale) / 24);
}

hb_font_t* HarfBuzzFont(FontFace& face) {
  if (face.hb) return face.hb;
  if (face.colourStrike) {
    // A bitmap strike: HarfBuzz's own metrics, scaled to the em we draw at.
    hb_face_t* hf = hb_ft_face_create_referenced(face.ft);
    face.hb = hb_font_create(hf);
    hb_face_destroy(hf);
    hb_font_set_scale(face.hb, face.emPx64, face.emPx64);
  } else {
    // FreeType's hinted advances (HarfBuzz asks for unhinted ones unless told), so that
    // shaped text measures as its glyphs draw and as the same text on the ASCII path.
    face.hb = hb_ft_font_create_referenced(face.ft);
    hb_ft_font_set_load_flags(face.hb, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP);
  }
  return face.hb;
}

const Glyph& FontInstance::GetGlyph(char32_t cp) {
  if (!face) {
    static Glyph synthetic;
    synthetic.advance = cp < 0x20 ? 0 : std::max<int>(1, tm.tmAveCharWidth);
    return synthetic;
  }
  if (cp < 0x80 && face->ascii[cp]) return *face->ascii[cp];
  if (auto it = face->glyphs.find(cp); it != face->glyphs.end()) return it->second;
  Glyph& g = face->glyphs[cp];  // the map's elements stay where they are
  if (cp < 0x80) face->ascii[cp] = &g;
  if (cp < 0x20) return g;  // control characters take no room and show nothing
  Render(*face, FT_Get_Char_Index(face->ft, cp), g);
  return g;
}

int FontInstance::Width(const std::u32string& text) { return ShapedWidth(*this, text, false); }

int FontInstance::Width(std::string_view utf8) {
  if (!asciiKnown_) {
    for (char32_t c = 0; c < 128; ++c) asciiAdvance_[c] = static_cast<std::int16_t>(Advance(c));
    asciiKnown_ = true;
  }
  int w = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte >= 128) return Width(DecodeUtf8(utf8));
    w += asciiAdvance_[byte];
  }
  return w;
}

}  // namespace win
