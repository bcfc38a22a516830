// The edit's text model: UTF-8 positions, selection rules, words, lines, limit.
#include <gtest/gtest.h>

#include "platform/win/EditModel.h"
#include "platform/win/Unicode.h"

namespace win {
namespace {

TEST(EditUtf8, StepsOverWholeCharactersAndMalformedBytesOneByOne) {
  const std::string s = "a\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z";  // a ä € 😀 z
  std::vector<std::size_t> stops;
  for (std::size_t i = 0; i < s.size(); i = utf8::Next(s, i)) stops.push_back(i);
  EXPECT_EQ(stops, (std::vector<std::size_t>{0, 1, 3, 6, 10}));
  std::vector<std::size_t> back;
  for (std::size_t i = s.size(); i > 0;) back.push_back(i = utf8::Previous(s, i));
  EXPECT_EQ(back, (std::vector<std::size_t>{10, 6, 3, 1, 0}));

  const std::string bad = "x\xC3(\x80\xE2\x82";  // truncated and stray bytes
  std::size_t n = 0;
  for (std::size_t i = 0; i < bad.size(); i = utf8::Next(bad, i)) ++n;
  EXPECT_EQ(n, bad.size());
  EXPECT_EQ(DecodeUtf8At(bad, 1), U'\xFFFD');
  EXPECT_EQ(utf8::Previous(bad, bad.size()), bad.size() - 1);
}

TEST(EditUtf8, SnapNeverLandsInsideACharacter) {
  const std::string s = "\xE2\x82\xAC\r\nb";
  EXPECT_EQ(utf8::Snap(s, 1), 0u);
  EXPECT_EQ(utf8::Snap(s, 2), 0u);
  EXPECT_EQ(utf8::Snap(s, 3), 3u);
  EXPECT_EQ(utf8::Snap(s, 4, true), 3u);  // between \r and \n in a multi-line text
  EXPECT_EQ(utf8::Snap(s, 4, false), 4u);
  EXPECT_EQ(utf8::Snap(s, 99), s.size());
}

TEST(EditModel, SetSelFollowsTheMessageRules) {
  struct Case {
    long long start, end;
    std::size_t anchor, caret;
  } cases[] = {
      {0, -1, 0, 12},  // select all
      {2, 5, 2, 5},    //
      {5, 2, 5, 2},    // backwards: the caret goes to the end argument
      {3, 99, 3, 12},  // clamped to the length
      {1, 1, 1, 1},    //
      {8, 8, 7, 7},    // inside "ü" (bytes 7-8) snaps back to its start
  };
  for (const Case& c : cases) {
    EditModel m;
    m.SetText("hello w\xC3\xBCrld");
    m.SetSel(c.start, c.end);
    EXPECT_EQ(m.Anchor(), c.anchor) << c.start << "," << c.end;
    EXPECT_EQ(m.Caret(), c.caret) << c.start << "," << c.end;
  }
  EditModel m;
  m.SetText("hello");
  m.SetSel(1, 4);
  m.SetSel(-1, 0);  // removes the selection, the caret stays
  EXPECT_FALSE(m.HasSelection());
  EXPECT_EQ(m.Caret(), 4u);
}

TEST(EditModel, TypingReplacesTheSelectionAndRespectsTheLimit) {
  EditModel m;
  m.SetText("one two three");
  m.SetSel(4, 7);
  EXPECT_TRUE(m.ReplaceSelection("2"));
  EXPECT_EQ(m.Text(), "one 2 three");
  EXPECT_EQ(m.Caret(), 5u);

  m.SetLimit(14);
  bool cut = false;
  m.MoveTo(m.Length(), false);
  EXPECT_TRUE(m.ReplaceSelection("\xC3\xA4\xC3\xB6", true, &cut));  // room for 3 bytes: only ä
  EXPECT_TRUE(cut);
  EXPECT_EQ(m.Text(), "one 2 three\xC3\xA4");
  EXPECT_TRUE(m.ReplaceSelection("x", true, &cut));  // the last free byte
  EXPECT_FALSE(cut);
  EXPECT_FALSE(m.ReplaceSelection("y", true, &cut));
  EXPECT_TRUE(cut);
  EXPECT_EQ(m.Text(), "one 2 three\xC3\xA4x");
}

TEST(EditModel, ReplacingWithinTheLimitCountsTheRemovedText) {
  EditModel m;
  m.SetText("abcd");
  m.SetLimit(4);
  m.SetSel(0, 2);
  bool cut = false;
  EXPECT_TRUE(m.ReplaceSelection("xyz", true, &cut));
  EXPECT_TRUE(cut);
  EXPECT_EQ(m.Text(), "xycd");
  m.SetText("longer than the limit");  // setting the text is not limited
  EXPECT_EQ(m.Length(), 21u);
}

TEST(EditModel, SingleLineKeepsTextBeforeALineBreak) {
  EditModel m;
  EXPECT_TRUE(m.ReplaceSelection("first\r\nsecond"));
  EXPECT_EQ(m.Text(), "first");
  EditModel multi(true);
  multi.ReplaceSelection("first\r\nsecond");
  EXPECT_EQ(multi.LineCount(), 2);
  EXPECT_EQ(multi.LineIndex(1), 7u);
  EXPECT_EQ(multi.LineEnd(0), 5u);
  EXPECT_EQ(multi.LineStart(10), 7u);
  EXPECT_EQ(multi.CharLeft(7), 5u);  // over the whole line break
}

TEST(EditModel, DeletingRemovesWholeCharacters) {
  EditModel m;
  m.SetText(
      "a\xF0\x9F\x98\x80"
      "b");
  m.MoveTo(5, false);
  EXPECT_TRUE(m.DeleteBackward());
  EXPECT_EQ(m.Text(), "ab");
  EXPECT_EQ(m.Caret(), 1u);
  EXPECT_TRUE(m.DeleteForward());
  EXPECT_EQ(m.Text(), "a");
  EXPECT_FALSE(m.DeleteForward());
  m.MoveTo(0, false);
  EXPECT_FALSE(m.DeleteBackward());
}

TEST(EditModel, WordMovesAndWordUnderThePointer) {
  EditModel m;
  m.SetText("Hello, big  w\xC3\xB6rld");  // "wörld" is bytes 12-17
  struct Case {
    std::size_t from, left, right;
  } cases[] = {{0, 0, 5}, {3, 0, 5}, {5, 0, 7}, {7, 5, 12}, {9, 7, 12}, {12, 7, 18}, {18, 12, 18}};
  for (const Case& c : cases) {
    EXPECT_EQ(m.WordLeft(c.from), c.left) << c.from;
    EXPECT_EQ(m.WordRight(c.from), c.right) << c.from;
  }
  using Span = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(m.WordAt(2), (Span{0, 5}));
  EXPECT_EQ(m.WordAt(14), (Span{12, 18}));  // inside ö, a letter
  EXPECT_EQ(m.WordAt(18), (Span{12, 18}));  // at the end
  EXPECT_EQ(m.WordAt(11), (Span{10, 12}));  // the blanks
  m.MoveTo(18, false);
  EXPECT_TRUE(m.DeleteWordBackward());
  EXPECT_EQ(m.Text(), "Hello, big  ");
}

}  // namespace
}  // namespace win
