// The line layout over a shaped line: characters mapped to byte offsets, carets,
// selection pieces and hit testing; plain ASCII measured from the font's advances.
#include "platform/win/LineLayout.h"

#include <algorithm>
#include <cstdlib>

#include "platform/win/Unicode.h"
#include "platform/win/gdi/GdiText.h"

namespace win {

LineLayout::LineLayout(HDC dc, std::string_view text, bool rtlReading) {
  gdi::Dc* d = gdi::FindDc(dc);
  // Plain mode: font_ is set and the text is measured from its advances, with no offsets or shaped
  // line built. The other methods test font_ to tell the modes apart. The layout does not own the
  // font, which must outlive it.
  if (d && !rtlReading && IsAscii(text)) {
    plain_.assign(text);
    font_ = &gdi::FontOf(*d);
    return;
  }
  for (std::size_t i = 0; i < text.size();) {
    offsets_.push_back(i);
    // Advancing by at least one byte ensures the loop ends on malformed input.
    i += std::max<std::size_t>(1, Utf8SequenceLength(text, i));
  }
  // The end offset closes the list, so there is one more offset than characters. A two-byte
  // character between two ASCII ones gives 0, 1, 3, 4.
  offsets_.push_back(text.size());
  if (d) {
    line_ = ShapeLine(gdi::FontOf(*d), DecodeUtf8(text), rtlReading);
    rtl_ = rtlReading;
  } else {
    // No DC: nothing is measured, every position stands at 0.
    auto empty = std::make_shared<ShapedLine>();
    empty->left.assign(offsets_.size() - 1, 0);
    empty->right.assign(offsets_.size() - 1, 0);
    empty->rtl.assign(offsets_.size() - 1, false);
    line_ = std::move(empty);
  }
  ltr_ = std::none_of(line_->rtl.begin(), line_->rtl.end(), [](bool r) { return r; });
}

LineLayout::~LineLayout() = default;
LineLayout::LineLayout(LineLayout&&) noexcept = default;
LineLayout& LineLayout::operator=(LineLayout&&) noexcept = default;

int LineLayout::Width() const {
  if (!font_) return line_->width;
  // Measured on first use and kept; a negative value means not measured yet.
  if (plainWidth_ < 0) plainWidth_ = font_->Width(std::string_view(plain_));
  return plainWidth_;
}

bool LineLayout::LeftToRight() const { return ltr_; }

std::size_t LineLayout::CharOf(std::size_t pos) const {
  // The character that starts at or before `pos`; the count at or past the end.
  const auto it = std::upper_bound(offsets_.begin(), offsets_.end(), pos);
  // With offsets 0, 1, 3, 4, position 2 falls inside the second character and gives 1, while 4 or
  // more gives 3. The first offset is 0, so the subtraction cannot wrap.
  return static_cast<std::size_t>(it - offsets_.begin()) - 1;
}

int LineLayout::CaretXShaped(std::size_t pos) const {
  const ShapedLine& l = *line_;
  const std::size_t n = l.left.size();
  if (n == 0) return 0;
  const std::size_t i = std::min(CharOf(pos), n);
  auto leading = [&](std::size_t c) { return l.rtl[c] ? l.right[c] : l.left[c]; };
  auto trailing = [&](std::size_t c) { return l.rtl[c] ? l.left[c] : l.right[c]; };
  auto reads = [&](std::size_t c) { return l.rtl[c] == rtl_; };  // as the paragraph does
  // If the first character runs against the paragraph, the caret stands at the paragraph's
  // starting edge.
  if (i == 0) return reads(0) ? leading(0) : (rtl_ ? Width() : 0);
  // The caret normally follows the previous character. It moves to the next one's leading edge
  // only where a run against the paragraph's direction ends and one along it begins.
  if (i == n || reads(i - 1) || !reads(i)) return trailing(i - 1);
  return leading(i);
}

int LineLayout::CaretX(std::size_t pos) const {
  if (font_) return font_->Width(std::string_view(plain_).substr(0, std::min(pos, plain_.size())));
  return CaretXShaped(pos);
}

std::vector<LineLayout::Piece> LineLayout::SelectionPieces(std::size_t from, std::size_t to) const {
  if (from > to) std::swap(from, to);
  if (font_) {
    const int a = CaretX(from), b = CaretX(to);
    if (b > a) return {Piece{a, b}};
    return {};
  }
  const std::size_t n = line_->left.size();
  const std::size_t a = std::min(CharOf(from), n), b = std::min(CharOf(to), n);
  std::vector<Piece> pieces;
  for (std::size_t i = a; i < b; ++i)
    if (line_->right[i] > line_->left[i]) pieces.push_back(Piece{line_->left[i], line_->right[i]});
  std::sort(pieces.begin(), pieces.end(),
            [](const Piece& p, const Piece& q) { return p.left < q.left; });
  std::vector<Piece> merged;
  // Touching or overlapping boxes join: 0-10, 10-18 and 30-40 become 0-18 and 30-40. Mixed
  // directions can leave several pieces.
  for (const Piece& p : pieces) {
    if (!merged.empty() && p.left <= merged.back().right)
      merged.back().right = std::max(merged.back().right, p.right);
    else
      merged.push_back(p);
  }
  return merged;
}

// Returns an index into positions, not a byte offset. In plain mode positions must ascend, because
// the running caret only moves forward.
std::size_t LineLayout::NearestOf(int x, const std::vector<std::size_t>& positions) const {
  std::size_t best = 0;
  int bestDistance = -1;
  std::size_t at = 0;  // the plain text's caret, walked forward with the positions
  int atX = 0;
  for (std::size_t k = 0; k < positions.size(); ++k) {
    int caret = 0;
    if (font_) {
      const std::size_t to = std::min(positions[k], plain_.size());
      for (; at < to; ++at) atX += font_->Advance(static_cast<unsigned char>(plain_[at]));
      caret = atX;
    } else {
      caret = CaretXShaped(positions[k]);
    }
    const int d = std::abs(caret - x);
    // Ties go to the later position: with carets at 0 and 10, x = 5 picks the second.
    if (bestDistance < 0 || d <= bestDistance) best = k, bestDistance = d;
  }
  return best;
}

std::size_t LineLayout::PositionFromX(int x) const {
  std::vector<std::size_t> all;
  if (font_) {
    all.resize(plain_.size() + 1);
    for (std::size_t i = 0; i < all.size(); ++i) all[i] = i;
  } else {
    all = offsets_;
  }
  // Both lists include the end of the text, so there is an entry to return even when it is empty.
  return all[NearestOf(x, all)];
}

}  // namespace win
