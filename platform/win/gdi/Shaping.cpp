// Itemising, ordering and shaping one line. Every step is linear in the length of
// the line (the run reordering is linear times the nesting depth, which the
// bidirectional algorithm bounds at 125), so a pathological row costs what its
// length costs.
#include "platform/win/gdi/Shaping.h"

#include <fribidi.h>
#include <hb.h>

#include <algorithm>
#include <cstdint>

namespace win {

namespace {

constexpr hb_script_t kEmojiScript = static_cast<hb_script_t>(HB_TAG('Z', 's', 'y', 'e'));

// Pictographs: their fallback is sorted for the emoji language, which puts the colour
// face first.
bool IsEmoji(char32_t c) {
  return (c >= 0x1F000 && c <= 0x1FAFF) || (c >= 0x2600 && c <= 0x27BF) ||
         (c >= 0x2B00 && c <= 0x2BFF);
}

// Pictographs shown as colour emoji unless asked otherwise (a text variation selector),
// so the colour face draws them even where the selected face has a plain glyph.
bool IsEmojiPresentation(char32_t c) {
  return (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F680 && c <= 0x1F6FF) ||
         (c >= 0x1F900 && c <= 0x1F9FF) || (c >= 0x1FA70 && c <= 0x1FAFF);
}

// Characters that never start a run of their own: they are drawn (or hidden) by the
// face of the character before them, so that a mark stays on its base and a joiner
// or a skin tone inside its emoji sequence.
bool IsInvisibleControl(char32_t c) {
  return c < 0x20 || c == 0x7F || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF ||
         (c >= 0xE0000 && c <= 0xE0FFF);
}

bool IsAttached(hb_unicode_funcs_t* uf, char32_t c) {
  if (IsInvisibleControl(c) || (c >= 0x1F3FB && c <= 0x1F3FF) || c == 0x20E3) return true;
  switch (hb_unicode_general_category(uf, c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

bool IsNeutralScript(hb_script_t s) {
  return s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN;
}

int Px(std::int64_t v26_6) {
  return static_cast<int>(v26_6 >= 0 ? (v26_6 + 32) >> 6 : -((-v26_6 + 32) >> 6));
}

struct Run {
  std::size_t start = 0, end = 0;
  FriBidiLevel level = 0;
  FontFace* face = nullptr;
  hb_script_t script = HB_SCRIPT_COMMON;
};

// The simple path: the selected face's own advances, one glyph per character.
std::shared_ptr<ShapedLine> LayOutSimple(FontInstance& font, std::u32string_view text) {
  auto line = std::make_shared<ShapedLine>();
  line->simple = true;
  line->left.resize(text.size());
  line->right.resize(text.size());
  line->rtl.assign(text.size(), false);
  int x = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    line->left[i] = x;
    x += font.Advance(text[i]);
    line->right[i] = x;
  }
  line->width = x;
  return line;
}

// Display levels by the bidirectional algorithm; all zero for a left-to-right
// paragraph without right-to-left characters, which skips the algorithm.
std::vector<FriBidiLevel> Levels(std::u32string_view text, bool rtlReading) {
  const std::size_t n = text.size();
  std::vector<FriBidiLevel> levels(n, 0);
  if (n == 0) return levels;
  bool needed = rtlReading;
  for (std::size_t i = 0; i < n && !needed; ++i) needed = text[i] >= 0x590;
  if (!needed) return levels;
  const auto* chars = reinterpret_cast<const FriBidiChar*>(text.data());
  std::vector<FriBidiCharType> types(n);
  std::vector<FriBidiBracketType> brackets(n);
  fribidi_get_bidi_types(chars, static_cast<FriBidiStrIndex>(n), types.data());
  fribidi_get_bracket_types(chars, static_cast<FriBidiStrIndex>(n), types.data(), brackets.data());
  FriBidiParType base = rtlReading ? FRIBIDI_PAR_RTL : FRIBIDI_PAR_LTR;
  if (fribidi_get_par_embedding_levels_ex(types.data(), brackets.data(),
                                          static_cast<FriBidiStrIndex>(n), &base,
                                          levels.data()) == 0)
    std::fill(levels.begin(), levels.end(), static_cast<FriBidiLevel>(rtlReading ? 1 : 0));
  return levels;
}

std::shared_ptr<ShapedLine> LayOutShaped(FontInstance& font, std::u32string_view text,
                                         bool rtlReading) {
  auto line = std::make_shared<ShapedLine>();
  const std::size_t n = text.size();
  line->left.assign(n, 0);
  line->right.assign(n, 0);
  line->rtl.assign(n, false);
  if (n == 0) return line;
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();

  // Scripts, neutral characters taking the script before them (or after, at the start).
  std::vector<hb_script_t> scripts(n, HB_SCRIPT_INVALID);
  hb_script_t last = HB_SCRIPT_INVALID;
  for (std::size_t i = 0; i < n; ++i) {
    const hb_script_t s = hb_unicode_script(uf, text[i]);
    if (!IsNeutralScript(s)) last = s;
    scripts[i] = last;
  }
  std::size_t firstReal = 0;
  while (firstReal < n && scripts[firstReal] == HB_SCRIPT_INVALID) ++firstReal;
  const hb_script_t lead = firstReal < n ? scripts[firstReal] : HB_SCRIPT_COMMON;
  for (std::size_t i = 0; i < firstReal; ++i) scripts[i] = lead;
  const std::vector<FriBidiLevel> levels = Levels(text, rtlReading);

  // Runs of one level, script and face. A base carries at most kMaxMarks marks in one
  // run: HarfBuzz looks back over a cluster's marks for each mark it places, so a base
  // with thousands of them would cost their square (text that follows the stream-safe
  // rule never has more than 30 in a row).
  constexpr std::size_t kMaxMarks = 32;
  std::vector<Run> runs;
  FontFace* prevFace = nullptr;
  std::size_t marks = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const char32_t c = text[i];
    const bool attached = IsAttached(uf, c);
    marks = attached ? marks + 1 : 0;
    FontFace* face = nullptr;
    if (prevFace && attached && (IsInvisibleControl(c) || HasChar(*prevFace, c)))
      face = prevFace;
    else {
      const char32_t next = i + 1 < n ? text[i + 1] : 0;
      const bool colour = next != 0xFE0E && (next == 0xFE0F || IsEmojiPresentation(c));
      face = font.FaceFor(c, IsEmoji(c) ? kEmojiScript : scripts[i], colour);
    }
    if (!face) face = font.face;
    prevFace = face;
    Run* r = runs.empty() ? nullptr : &runs.back();
    const bool tooManyMarks = marks > 0 && marks % kMaxMarks == 0;
    if (r && r->level == levels[i] && r->face == face && r->script == scripts[i] && !tooManyMarks) {
      r->end = i + 1;
    } else {
      runs.push_back(Run{i, i + 1, levels[i], face, scripts[i]});
    }
  }

  // Display order of the runs: from the highest level down to the lowest odd one,
  // each stretch of runs at that level or above is reversed.
  std::vector<std::size_t> order(runs.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  FriBidiLevel maxLevel = 0, minLevel = 125;
  for (const Run& r : runs)
    maxLevel = std::max(maxLevel, r.level), minLevel = std::min(minLevel, r.level);
  const FriBidiLevel lowestOdd = static_cast<FriBidiLevel>(minLevel | 1);
  for (int level = maxLevel; level >= lowestOdd; --level) {
    for (std::size_t k = 0; k < order.size();) {
      if (runs[order[k]].level < level) {
        ++k;
        continue;
      }
      std::size_t e = k;
      while (e < order.size() && runs[order[e]].level >= level) ++e;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(k),
                   order.begin() + static_cast<std::ptrdiff_t>(e));
      k = e;
    }
  }

  // HarfBuzz sees control characters as zero-width spaces, which it hides.
  std::vector<std::uint32_t> hbText(text.begin(), text.end());
  for (std::uint32_t& c : hbText)
    if (c < 0x20 || c == 0x7F) c = 0x200B;

  // Each cluster's stretch, in 1/64 pixel, by the index of its first character.
  std::vector<std::int64_t> clusterLeft(n, INT64_MAX), clusterRight(n, INT64_MIN);
  hb_buffer_t* buf = hb_buffer_create();
  std::int64_t pen = 0, lowest = 0, highest = 0;  // how far the pen went either way
  for (std::size_t k : order) {
    const Run& r = runs[k];
    hb_buffer_clear_contents(buf);
    hb_buffer_add_utf32(buf, hbText.data(), static_cast<int>(n), static_cast<unsigned>(r.start),
                        static_cast<int>(r.end - r.start));
    hb_buffer_set_direction(buf, (r.level & 1) ? HB_DIRECTION_RTL : HB_DIRECTION_LTR);
    hb_buffer_set_script(buf, r.script);
    hb_buffer_set_language(buf, hb_language_get_default());
    hb_shape(HarfBuzzFont(*r.face), buf, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &count);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, nullptr);
    const int embolden = EmboldenAdvance(*r.face);
    for (unsigned g = 0; g < count; ++g) {
      const std::int64_t advance = pos[g].x_advance + (pos[g].x_advance ? embolden : 0);
      const std::uint32_t cl = info[g].cluster;
      line->glyphs.push_back(ShapedGlyph{r.face, info[g].codepoint, Px(pen + pos[g].x_offset),
                                         Px(pos[g].y_offset), cl});
      if (cl < n) {
        clusterLeft[cl] = std::min({clusterLeft[cl], pen, pen + advance});
        clusterRight[cl] = std::max({clusterRight[cl], pen, pen + advance});
      }
      pen += advance;
      lowest = std::min(lowest, pen);
      highest = std::max(highest, pen);
    }
  }
  hb_buffer_destroy(buf);
  // Advances that go backwards (a face's negative kerning, marks without a base) may
  // take the pen left of the start or back from its furthest point: the line spans all
  // of it, so that every caret and piece lies inside it.
  const std::int64_t shift = -lowest;
  for (ShapedGlyph& g : line->glyphs) g.x += Px(shift);
  line->width = Px(std::max(pen, highest) + shift);

  // Each character's stretch: its cluster's, shared out in reading order when the
  // cluster holds several characters.
  std::size_t runIndex = 0;
  for (std::size_t i = 0; i < n;) {
    while (runs[runIndex].end <= i) ++runIndex;
    std::size_t e = i + 1;
    while (e < runs[runIndex].end && clusterLeft[e] == INT64_MAX) ++e;
    const bool rtl = (levels[i] & 1) != 0;
    std::int64_t l = clusterLeft[i], rgt = clusterRight[i];
    if (l == INT64_MAX) l = rgt = 0;  // a character HarfBuzz gave no glyph
    l += shift;
    rgt += shift;
    const std::size_t parts = e - i;
    for (std::size_t j = i; j < e; ++j) {
      const std::int64_t a =
          l + (rgt - l) * static_cast<std::int64_t>(j - i) / static_cast<std::int64_t>(parts);
      const std::int64_t b =
          l + (rgt - l) * static_cast<std::int64_t>(j - i + 1) / static_cast<std::int64_t>(parts);
      line->rtl[j] = rtl;
      line->left[j] = Px(rtl ? l + rgt - b : a);
      line->right[j] = Px(rtl ? l + rgt - a : b);
    }
    i = e;
  }
  return line;
}

// Without any font file there is nothing to shape: the stand-in advances of every
// character, as the ASCII path gives them; left-to-right ASCII takes that path too.
bool TakesSimplePath(const FontInstance& font, std::u32string_view text, bool rtlReading) {
  return !font.face || (!rtlReading && FontInstance::IsSimple(text));
}

}  // namespace

std::shared_ptr<const ShapedLine> ShapeLine(FontInstance& font, std::u32string_view text,
                                            bool rtlReading) {
  if (TakesSimplePath(font, text, rtlReading)) return LayOutSimple(font, text);
  if (!font.shapes) font.shapes = std::make_unique<ShapeCache>();
  ShapeCache& cache = *font.shapes;
  const bool keep = text.size() <= ShapeCache::kMaxChars;
  std::u32string key;
  if (keep) {
    key.reserve(text.size() + 1);
    key.push_back(rtlReading ? U'R' : U'L');
    key.append(text);
    if (auto it = cache.lines.find(key); it != cache.lines.end()) return it->second;
  }
  std::shared_ptr<const ShapedLine> line = LayOutShaped(font, text, rtlReading);
  if (keep) {
    if (cache.lines.size() >= ShapeCache::kMaxLines ||
        cache.chars + text.size() > ShapeCache::kMaxTotalChars) {
      cache.lines.clear();
      cache.chars = 0;
    }
    cache.chars += text.size();
    cache.lines.emplace(std::move(key), line);
  }
  return line;
}

int ShapedWidth(FontInstance& font, std::u32string_view text, bool rtlReading) {
  if (TakesSimplePath(font, text, rtlReading)) {
    int w = 0;
    for (char32_t c : text) w += font.Advance(c);
    return w;
  }
  return ShapeLine(font, text, rtlReading)->width;
}

}  // namespace win
