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

// Every text is given with the boundaries the caret stops at, in bytes.
struct ClusterCase {
  const char* what;
  std::string text;
  std::vector<std::size_t> stops;
  bool multiline = false;
};

const ClusterCase kClusterCases[] = {
    {.what = "accent as its own code point", .text = "e\u0301a", .stops = {0, 3, 4}},
    {.what = "emoji with a skin tone", .text = "\U0001F44D\U0001F3FDx", .stops = {0, 8, 9}},
    {.what = "joined family",
     .text = "\U0001F468\u200D\U0001F469\u200D\U0001F467!",
     .stops = {0, 18, 19}},
    {.what = "two flags", .text = "\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", .stops = {0, 8, 16}},
    {.what = "Hangul in jamo, then precomposed",
     .text = "\u1112\u1161\u11AB\uAC00",
     .stops = {0, 9, 12}},
    {.what = "Devanagari conjunct with its vowel sign",
     .text = "\u0915\u094D\u0937\u093F",
     .stops = {0, 12}},
    {.what = "namaste", .text = "\u0928\u092E\u0938\u094D\u0924\u0947", .stops = {0, 3, 6, 18}},
    {.what = "Thai vowel", .text = "\u0E01\u0E33\u0E02", .stops = {0, 6, 9}},
    {.what = "Arabic with a fatha, then Hebrew",
     .text = "\u0628\u064E \u05D0",
     .stops = {0, 4, 5, 7}},
    {.what = "line break pair", .text = "a\r\nb", .stops = {0, 1, 3, 4}, .multiline = true},
    {.what = "malformed bytes", .text = "a\xC3(\xCC\x81", .stops = {0, 1, 2, 5}},
};

TEST(EditModelClusters, CaretMovesStepOverWholeClusters) {
  for (const ClusterCase& c : kClusterCases) {
    EditModel m(c.multiline);
    m.SetText(c.text);
    std::vector<std::size_t> forward{0};
    for (std::size_t at = 0; at < m.Length();) forward.push_back(at = m.CharRight(at));
    EXPECT_EQ(forward, c.stops) << c.what;
    std::vector<std::size_t> backward{m.Length()};
    for (std::size_t at = m.Length(); at > 0;)
      backward.insert(backward.begin(), at = m.CharLeft(at));
    EXPECT_EQ(backward, c.stops) << c.what;
    // From inside a cluster (a position EM_SETSEL may give) to its edges.
    for (std::size_t k = 0; k + 1 < c.stops.size(); ++k) {
      for (std::size_t in = c.stops[k] + 1; in < c.stops[k + 1]; ++in) {
        if (utf8::Snap(m.Text(), in, c.multiline) != in) continue;
        EXPECT_EQ(m.CharLeft(in), c.stops[k]) << c.what << " at " << in;
        EXPECT_EQ(m.CharRight(in), c.stops[k + 1]) << c.what << " at " << in;
      }
    }
    // Delete removes the first cluster whole.
    m.MoveTo(0, false);
    ASSERT_TRUE(m.DeleteForward());
    EXPECT_EQ(m.Text(), c.text.substr(c.stops[1])) << c.what;
  }
}

TEST(EditModelClusters, BackspaceTakesWholeLatinAndEmojiClustersButOneMarkElsewhere) {
  struct Case {
    std::string text, left;
  } cases[] = {
      {"ae\u0301", "a"},               // Latin letter and accent go together
      {"\u03B1\u0301", ""},            // so do Greek
      {"x\U0001F44D\U0001F3FD", "x"},  // an emoji with its modifier
      {"\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA", "\U0001F1EB\U0001F1F7"},  // one flag
      {"\u0915\u094D\u0937\u093F", "\u0915\u094D\u0937"},                    // only the vowel sign
      {"\u1112\u1161\u11AB", "\u1112\u1161"},                                // only the last jamo
      {"\u0628\u064E", "\u0628"},                                            // only the fatha
  };
  for (const Case& c : cases) {
    EditModel m;
    m.SetText(c.text);
    m.MoveTo(m.Length(), false);
    ASSERT_TRUE(m.DeleteBackward());
    EXPECT_EQ(m.Text(), c.left) << c.text;
    EXPECT_EQ(m.Caret(), c.left.size());
  }
}

TEST(EditModelClusters, WordsNeverSplitACluster) {
  EditModel m;
  m.SetText("!\u0301ab \U0001F44D\U0001F3FD\U0001F44D x");
  using Span = std::pair<std::size_t, std::size_t>;
  EXPECT_EQ(m.WordAt(3), (Span{3, 5}));    // the mark belongs to "!", not to the word after it
  EXPECT_EQ(m.WordAt(10), (Span{6, 18}));  // the emoji run, modifier included
  EXPECT_EQ(m.WordRight(0), 3u);
  EXPECT_EQ(m.WordLeft(3), 0u);
}

// The boundaries are kept between steps; every change of the text must make them anew,
// or a step reads the old text's boundaries in the new one.
TEST(EditModelClusters, StepsSeeEveryChangeOfTheText) {
  EditModel m;
  m.SetText("ab");
  ASSERT_EQ(m.CharRight(1), 2u);  // the boundaries of "ab" are kept now
  m.MoveTo(1, false);
  ASSERT_TRUE(m.ReplaceSelection("\u00E9\u0301"));  // "a" e-acute combining-acute "b"
  EXPECT_EQ(m.CharLeft(5), 1u);
  EXPECT_EQ(m.CharRight(1), 5u);
  EXPECT_EQ(m.CharRight(5), 6u);
  ASSERT_TRUE(m.DeleteBackward());  // the whole cluster
  EXPECT_EQ(m.Text(), "ab");
  EXPECT_EQ(m.CharRight(0), 1u);
  m.SetText("\U0001F44D\U0001F3FDx");
  EXPECT_EQ(m.CharRight(0), 8u);
  EXPECT_EQ(m.CharLeft(9), 8u);
}

TEST(EditModelClusters, WalkingALongRunOfFlagsReadsItOnce) {
  // Each flag's place depends on the pairs from the run's start; walking the
  // run step by step must not read back to it at every step.
  std::string flags;
  for (int i = 0; i < 20000; ++i) flags += "\U0001F1EB\U0001F1F7";
  EditModel m;
  m.SetText(flags + " x");
  std::size_t steps = 0, at = 0;
  while (at < flags.size()) {
    const std::size_t next = m.CharRight(at);
    ASSERT_EQ(next, at + 8);
    at = next;
    ++steps;
  }
  EXPECT_EQ(steps, 20000u);
  EXPECT_EQ(m.WordLeft(flags.size()), 0u);  // one run of symbols
  EXPECT_EQ(m.WordAt(flags.size() / 2 + 4), (std::pair<std::size_t, std::size_t>{0, flags.size()}));
  EXPECT_EQ(m.CharLeft(flags.size() - 4), flags.size() - 8);  // from inside the last flag
}

TEST(EditModelClusters, ABaseWithThousandsOfMarksIsOneStep) {
  std::string marks = "a";
  for (int i = 0; i < 20000; ++i) marks += "\u0301";
  EditModel m;
  m.SetText(marks + "b");
  EXPECT_EQ(m.CharRight(0), marks.size());
  EXPECT_EQ(m.CharLeft(marks.size()), 0u);
  EXPECT_EQ(m.CharLeft(marks.size() - 2), 0u);
}

}  // namespace
}  // namespace win
