// DrawText: formatted text in a rectangle. Lines, word wrapping, alignment,
// accelerator prefixes, end ellipsis and measuring (DT_CALCRECT).
#include <algorithm>
#include <vector>

#include "platform/win/gdi/GdiText.h"
#include "platform/win/Unicode.h"

namespace win {

namespace {

// Text after prefix processing: the characters shown, and which are underlined.
struct Shown {
  std::u32string text;
  std::vector<bool> marked;
};

Shown Prepare(const std::u32string& in, UINT format) {
  Shown out;
  const bool prefixes = !(format & DT_NOPREFIX);
  for (size_t i = 0; i < in.size(); ++i) {
    char32_t c = in[i];
    bool mark = false;
    if (prefixes && c == U'&') {
      // "&&" is a literal ampersand; "&x" underlines x; a lone trailing '&' is dropped.
      if (i + 1 >= in.size()) break;
      c = in[++i];
      mark = c != U'&' && !(format & DT_HIDEPREFIX);
    }
    if (c == U'\t' && (format & DT_EXPANDTABS)) {
      // Tab stops every eight characters from the start of the line.
      size_t col = 0;
      for (size_t k = out.text.size(); k > 0 && out.text[k - 1] != U'\n'; --k) ++col;
      const size_t spaces = 8 - col % 8;
      out.text.append(spaces, U' ');
      out.marked.insert(out.marked.end(), spaces, false);
      continue;
    }
    out.text.push_back(c);
    out.marked.push_back(mark);
  }
  return out;
}

struct Line {
  size_t begin = 0;
  size_t end = 0;
};

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

class Layout {
 public:
  Layout(FontInstance& font, const Shown& shown, bool rtl)
      : font_(font), shown_(shown), rtl_(rtl) {}

  int Width(size_t begin, size_t end) const {
    return ShapedWidth(font_, std::u32string_view(shown_.text).substr(begin, end - begin), rtl_);
  }

  // Splits into lines at line breaks (unless single-line) and, with word
  // breaking, before words that would pass `maxWidth`.
  std::vector<Line> Lines(UINT format, int maxWidth) const {
    std::vector<Line> lines;
    const std::u32string& t = shown_.text;
    size_t start = 0;
    while (true) {
      size_t end = start;
      if (format & DT_SINGLELINE) {
        end = t.size();
      } else {
        while (end < t.size() && t[end] != U'\n' && t[end] != U'\r') ++end;
      }
      if (format & DT_WORDBREAK) {
        Wrap(start, end, maxWidth, lines);
      } else {
        lines.push_back(Line{start, end});
      }
      if (end >= t.size()) break;
      // "\r\n" is one break.
      start = end + ((t[end] == U'\r' && end + 1 < t.size() && t[end + 1] == U'\n') ? 2 : 1);
    }
    return lines;
  }

 private:
  void Wrap(size_t begin, size_t end, int maxWidth, std::vector<Line>& lines) const {
    const std::u32string& t = shown_.text;
    size_t lineStart = begin;
    while (true) {
      // Take words while they fit; a word wider than the line stands alone.
      size_t lineEnd = lineStart;  // end of the last word that fits
      size_t pos = lineStart;
      while (pos < end && IsBlank(t[pos])) ++pos;  // leading blanks stay on the line
      bool any = false;
      while (pos < end) {
        size_t wordEnd = pos;
        while (wordEnd < end && !IsBlank(t[wordEnd])) ++wordEnd;
        if (any && Width(lineStart, wordEnd) > maxWidth) break;
        lineEnd = wordEnd;
        any = true;
        pos = wordEnd;
        while (pos < end && IsBlank(t[pos])) ++pos;  // a run of blanks separates words
      }
      if (!any) lineEnd = end;
      lines.push_back(Line{lineStart, lineEnd});
      size_t next = lineEnd;
      while (next < end && IsBlank(t[next])) ++next;
      if (next >= end) return;
      lineStart = next;
    }
  }

  FontInstance& font_;
  const Shown& shown_;
  bool rtl_;
};

}  // namespace

int DrawText(HDC dc, std::string_view text, RECT* r, UINT format) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !r) return 0;
  FontInstance& font = gdi::FontOf(*d);
  const TEXTMETRIC& tm = font.tm;
  const Shown shown = Prepare(DecodeUtf8(text), format);
  const bool rtl = (format & DT_RTLREADING) || gdi::ReadsRightToLeft(*d);
  const Layout layout(font, shown, rtl);
  const int boxWidth = r->right - r->left;
  const std::vector<Line> lines = layout.Lines(format, boxWidth);
  const int lineHeight = tm.tmHeight + ((format & DT_EXTERNALLEADING) ? tm.tmExternalLeading : 0);
  const int height = lineHeight * static_cast<int>(lines.size());

  // Each line as it will be shown: cut and ended by "..." when it is too wide.
  struct Out {
    std::u32string text;
    std::vector<bool> marked;
    std::shared_ptr<const ShapedLine> line;
    int width = 0;
  };
  std::vector<Out> outs;
  int maxWidth = 0;
  for (const Line& l : lines) {
    Out o;
    o.text = shown.text.substr(l.begin, l.end - l.begin);
    o.marked.assign(shown.marked.begin() + static_cast<std::ptrdiff_t>(l.begin),
                    shown.marked.begin() + static_cast<std::ptrdiff_t>(l.end));
    // ASCII read left to right is measured and drawn character by character, with no
    // shaped line made for it.
    auto measure = [&] {
      if (rtl || !FontInstance::IsSimple(o.text))
        o.line = ShapeLine(font, o.text, rtl);
      else
        o.line = nullptr;
      o.width = o.line ? o.line->width : ShapedWidth(font, o.text, false);
    };
    measure();
    if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && o.width > boxWidth) {
      // Keep the characters whose widths, in reading order, leave room for the dots:
      // one pass over the line, whatever its length.
      const int dots = ShapedWidth(font, U"...", false);
      size_t keep = 0;
      for (int used = 0; keep < o.text.size(); ++keep) {
        used += o.line ? o.line->right[keep] - o.line->left[keep] : font.Advance(o.text[keep]);
        if (used + dots > boxWidth) break;
      }
      o.text.resize(keep);
      o.marked.resize(keep);
      o.text += U"...";
      o.marked.resize(o.text.size(), false);
      measure();
    }
    maxWidth = std::max(maxWidth, o.width);
    outs.push_back(std::move(o));
  }

  int top = r->top;
  const bool single = (format & DT_SINGLELINE) != 0;
  if (single && (format & DT_VCENTER))
    top = r->top + (r->bottom - r->top - height) / 2;
  else if (single && (format & DT_BOTTOM))
    top = r->bottom - height;

  if (format & DT_CALCRECT) {
    r->right = r->left + maxWidth;
    r->bottom = r->top + std::max(height, lineHeight);
    return std::max(height, lineHeight);
  }

  gdi::Canvas cv = gdi::CanvasOf(*d);
  if (!(format & DT_NOCLIP))
    cv.clip.Intersect(RECT{r->left + cv.dx, r->top + cv.dy, r->right + cv.dx, r->bottom + cv.dy});
  int y = top;
  for (const Out& o : outs) {
    gdi::TextPaint how;
    how.x = r->left;
    if (format & DT_CENTER)
      how.x = r->left + (boxWidth - o.width) / 2;
    else if (format & DT_RIGHT)
      how.x = r->right - o.width;
    how.top = y;
    how.opaqueCells = d->state.bkMode == static_cast<int>(OPAQUE);
    how.underlined = &o.marked;
    if (o.line)
      gdi::PaintLine(*d, cv, font, o.text, *o.line, how);
    else
      gdi::PaintText(*d, cv, font, o.text, how);
    y += lineHeight;
  }
  // With vertical placement the result is where the text ends below the top.
  if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - r->top + height;
  return height;
}

}  // namespace win
