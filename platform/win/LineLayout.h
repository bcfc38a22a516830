// One line of UTF-8 text laid out in a DC's font as TextOut draws it: what an edit
// needs to keep its text and selection logical while showing them in display order.
//
// Positions are byte offsets into the text, at character boundaries (a position inside
// a character counts as the start of that character). x counts from the left end of
// the drawn line, which TextOut at x = 0 starts at.
//
// The caret at a position stands at the trailing edge of the character before it (the
// right edge of a left-to-right character, the left edge of a right-to-left one), unless
// that character reads against the paragraph and the one after it with it: then at the
// leading edge of the one after, where text typed in the paragraph's direction appears
// (so in "ab אב cd" the position before " cd" is right of the Hebrew word, not at its
// start). At position 0: the leading edge of the first character if it reads with the
// paragraph, else the paragraph's start; at the end, the trailing edge of the last one,
// beside the character just typed. For text read left to right only, that is the width
// of the text before the position, as it always was; ASCII read
// left to right is measured from the font's advances as it is needed, with nothing shaped
// or stored per character, so that a long plain line costs what it always did.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

struct ShapedLine;
struct FontInstance;

class LineLayout {
 public:
  // `dc`'s selected font; `rtlReading` gives the paragraph direction.
  LineLayout(HDC dc, std::string_view text, bool rtlReading);
  ~LineLayout();
  LineLayout(LineLayout&&) noexcept;
  LineLayout& operator=(LineLayout&&) noexcept;

  int Width() const;
  // True when display order is logical order (nothing reads right to left).
  bool LeftToRight() const;

  int CaretX(std::size_t pos) const;
  // The stretches [left, right) that the characters between two positions cover on
  // screen, left to right, neighbours merged: one piece for plain text, several
  // when the range crosses a change of direction.
  struct Piece {
    int left = 0;
    int right = 0;
  };
  std::vector<Piece> SelectionPieces(std::size_t from, std::size_t to) const;
  // The position whose caret stands nearest to x (the later one on a tie).
  std::size_t PositionFromX(int x) const;
  // The same among `positions` (ascending): the index of the nearest, in one pass.
  std::size_t NearestOf(int x, const std::vector<std::size_t>& positions) const;

 private:
  std::size_t CharOf(std::size_t pos) const;
  int CaretXShaped(std::size_t pos) const;

  // ASCII read left to right: the text and its font.
  std::string plain_;
  FontInstance* font_ = nullptr;
  mutable int plainWidth_ = -1;
  // Anything else: the shaped line and each character's byte offset (and the length).
  std::shared_ptr<const ShapedLine> line_;
  std::vector<std::size_t> offsets_;
  bool ltr_ = true;
  bool rtl_ = false;  // the paragraph reads right to left
};

}  // namespace win

#pragma GCC visibility pop
