// An input method's composition in the control: drawn inline and underlined
// at the caret, with the candidate window placed there, while the text, its
// events and the matching see committed text only; ImeMode turning the input
// method off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/ZelvoFixture.h"

namespace zelvotest {
namespace {

using namespace vcl;

bool Dark(win::COLORREF c) {
  return win::GetRValue(c) + win::GetGValue(c) + win::GetBValue(c) < 3 * 100;
}

class ZelvoInputMethodTest : public ZelvoTest {
 protected:
  void SetUp() override {
    ZelvoTest::SetUp();
    SetItems({"kana", "kanji", "\xE6\x97\xA5\xE6\x9C\xAC"});  // 日本
    combo->OnChange = [this](TObject*) { changes.push_back(combo->GetText()); };
    Show();
    combo->SetFocus();
    session.RunUntilIdle();
  }

  // The control's text area on the screen.
  win::RECT TextArea() {
    win::RECT r{};
    win::GetClientRect(combo->GetHandle(), &r);
    win::POINT tl{r.left, r.top}, br{r.right, r.bottom};
    win::ClientToScreen(combo->GetHandle(), &tl);
    win::ClientToScreen(combo->GetHandle(), &br);
    return win::RECT{tl.x, tl.y, br.x, br.y};
  }
  // Dark pixels per row of the text area, top first.
  std::vector<int> InkRows() {
    const win::RECT r = TextArea();
    std::vector<int> rows;
    for (int y = r.top; y < r.bottom; ++y) {
      int n = 0;
      for (int x = r.left; x < r.right; ++x) n += Dark(session.Pixel(x, y));
      rows.push_back(n);
    }
    return rows;
  }

  win::Robot& robot = session.GetRobot();
  std::vector<std::string> changes;
};

TEST_F(ZelvoInputMethodTest, CompositionIsShownUnderlinedAndOnlyTheCommitChangesTheText) {
  robot.Compose("ka");
  robot.Compose("kanj");
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "");
  EXPECT_TRUE(changes.empty());
  EXPECT_EQ(combo->GetItemIndex(), -1);
  // Drawn: ink in the text area, and one row (the underline) much fuller than
  // any row of the letters' strokes.
  const std::vector<int> rows = InkRows();
  int widest = 0, total = 0;
  for (int n : rows) {
    widest = std::max(widest, n);
    total += n;
  }
  EXPECT_GT(total, 0);
  const int underline = static_cast<int>(std::max_element(rows.begin(), rows.end()) - rows.begin());
  int letters = 0;
  for (int y = 0; y < static_cast<int>(rows.size()); ++y)
    if (y != underline) letters = std::max(letters, rows[static_cast<std::size_t>(y)]);
  EXPECT_GT(widest, letters) << "no underline";
  // The caret and the candidate window stand after the composed text.
  win::POINT caret{};
  win::GetCaretPos(&caret);
  win::ClientToScreen(combo->GetHandle(), &caret);
  const win::RECT candidates = session.GetBackend().TextInputRect();
  EXPECT_EQ(candidates.left, caret.x);
  EXPECT_EQ(candidates.top, caret.y);
  EXPECT_GT(caret.x, TextArea().left + widest - 2);

  robot.Type("\xE6\x97\xA5\xE6\x9C\xAC");  // the input method commits 日本
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "\xE6\x97\xA5\xE6\x9C\xAC");
  ASSERT_FALSE(changes.empty());
  EXPECT_EQ(changes.back(), "\xE6\x97\xA5\xE6\x9C\xAC");
  for (const std::string& seen : changes) EXPECT_EQ(seen.find('k'), std::string::npos) << seen;
  EXPECT_FALSE(win::InputComposing());
  // The list matches the committed text.
  combo->DropDown();
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetItemIndex(), 2);
  combo->CloseUp();
}

TEST_F(ZelvoInputMethodTest, AnEmptyCompositionCancelsWithoutATrace) {
  robot.Type("x");
  session.RunUntilIdle();
  const std::vector<int> before = InkRows();
  robot.Compose("ka");
  robot.Then([this] { EXPECT_EQ(combo->GetText(), "x"); });
  robot.Compose("");
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "x");
  EXPECT_EQ(changes, (std::vector<std::string>{"x"}));
  // Nothing of the preedit is left on screen.
  EXPECT_EQ(InkRows(), before);
  // Typing after it types plainly again.
  robot.Type("y");
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "xy");
}

// A malformed byte of a preedit reads as U+FFFD, three bytes long: the cursor the input
// method put after it stays after it.
TEST_F(ZelvoInputMethodTest, TheCursorOfAMalformedPreeditStaysWhereTheInputMethodPutIt) {
  robot.Compose("a\xFF");
  robot.Then([this] {
    win::HIMC himc = win::ImmGetContext(combo->GetHandle());
    const win::LONG length = win::ImmGetCompositionString(himc, win::GCS_COMPSTR, nullptr, 0);
    EXPECT_EQ(length, 4);  // "a" and the replacement character
    EXPECT_EQ(win::ImmGetCompositionString(himc, win::GCS_CURSORPOS, nullptr, 0), length);
    win::ImmReleaseContext(combo->GetHandle(), himc);
  });
  robot.Compose("");
  session.RunUntilIdle();
}

TEST_F(ZelvoInputMethodTest, MovingTheFocusAbandonsTheComposition) {
  auto* other = new zelvo::TZelvo(form);
  other->SetParent(form);
  other->SetBounds(10, 60, 145, 21);
  session.RunUntilIdle();
  robot.Compose("kanj");
  robot.Then([&] { other->SetFocus(); });
  robot.Type("a");  // no composition left to commit: a key in the other control
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "");
  // The preedit went with the focus (and so did the caret): nothing is drawn.
  const std::vector<int> rows = InkRows();
  EXPECT_EQ(rows, std::vector<int>(rows.size(), 0));
  EXPECT_EQ(other->GetText(), "a");
  EXPECT_EQ(session.GetBackend().CancelledCompositions(), 1);
}

TEST_F(ZelvoInputMethodTest, WithThePopupOpenTheCommittedTextIsTypedIntoTheControl) {
  combo->DropDown();
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  robot.Compose("ka");
  robot.Then([this] {
    EXPECT_EQ(combo->GetText(), "");
    EXPECT_TRUE(changes.empty());
  });
  robot.Type("\xE6\x97\xA5\xE6\x9C\xAC");
  session.RunUntilIdle();
  EXPECT_TRUE(combo->GetDroppedDown());
  EXPECT_EQ(combo->GetText(), "\xE6\x97\xA5\xE6\x9C\xAC");
  EXPECT_EQ(combo->FListBox->GetItemIndex(), 2);  // the list follows the typed text
}

TEST_F(ZelvoInputMethodTest, ARightAlignedControlMakesRoomForTheComposition) {
  combo->SetBiDiMode(bdRightToLeft);
  session.RunUntilIdle();
  robot.Compose("kanj");
  session.RunUntilIdle();
  const win::RECT area = TextArea();
  int lo = area.right, hi = area.left - 1;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x)
      if (Dark(session.Pixel(x, y))) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  // The whole preedit shows, against the right edge.
  EXPECT_GT(hi - lo, 15);
  EXPECT_GT(lo, (area.left + area.right) / 2);
  EXPECT_LT(hi, area.right);
}

TEST_F(ZelvoInputMethodTest, ImeModeTurnsTheInputMethodOffWhileTheControlHasTheFocus) {
  struct Case {
    TImeMode mode;
    bool composes;
  } cases[] = {{imDisable, false}, {imClose, false}, {imOpen, true}, {imDontCare, true}};
  auto* other = new zelvo::TZelvo(form);
  other->SetParent(form);
  other->SetBounds(10, 60, 145, 21);
  session.RunUntilIdle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    other->SetFocus();
    session.RunUntilIdle();
    combo->SetImeMode(c.mode);
    combo->SetText("");
    combo->SetFocus();
    session.RunUntilIdle();
    EXPECT_EQ(session.GetBackend().TextInputEnabled(), c.composes);
    robot.Compose("ka");
    robot.Then([&] { EXPECT_EQ(win::InputComposing(), c.composes); });
    robot.Type("a");
    session.RunUntilIdle();
    EXPECT_EQ(combo->GetText(), "a");  // committed, or typed as a key
    // Leaving gives the input method back.
    other->SetFocus();
    session.RunUntilIdle();
    EXPECT_TRUE(session.GetBackend().TextInputEnabled());
  }
}

TEST_F(ZelvoInputMethodTest, TheOpenPopupAsksTheControlsImeMode) {
  combo->SetImeMode(imDisable);
  combo->DropDown();
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  EXPECT_FALSE(session.GetBackend().TextInputEnabled());
  robot.Compose("ka");
  robot.Then([] { EXPECT_FALSE(win::InputComposing()); });
  robot.Type("x");
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "x");  // typed as a key, through the popup
  // Tab puts the focus in the popup's list, which keeps the input method off too.
  robot.Key(win::VK_TAB);
  session.RunUntilIdle();
  ASSERT_EQ(win::GetFocus(), combo->FListBox->GetHandle());
  EXPECT_FALSE(session.GetBackend().TextInputEnabled());
}

}  // namespace
}  // namespace zelvotest
