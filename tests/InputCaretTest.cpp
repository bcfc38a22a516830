// The caret: drawn by inversion, blinking on the virtual clock, never work
// that a loop waits for.
#include <gtest/gtest.h>

#include "tests/QueueTestSupport.h"

namespace {

using namespace win;
using qtest::Fixture;

// A caret drawn by inversion turns white pixels black, so reading a single pixel of the white
// window tells whether the caret is showing.
class CaretTest : public ::testing::Test, public Fixture {
 protected:
  // A white window at (100, 100).
  HWND WhiteWindow() {
    HWND w = TopLevel(100, 100, 50, 50);
    recorder.handlers[w] = [](HWND self, UINT msg, WPARAM, LPARAM) -> std::optional<LRESULT> {
      if (msg != WM_PAINT) return std::nullopt;
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(self, &ps);
      RECT r{0, 0, 50, 50};
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
      EndPaint(self, &ps);
      return 0;
    };
    // The first paint has to be over before a test makes its caret, or the pixels under it would
    // not be white yet.
    session.RunUntilIdle();
    return w;
  }
  static constexpr COLORREF kWhite = RGB(255, 255, 255);
  static constexpr COLORREF kBlack = RGB(0, 0, 0);
};

TEST_F(CaretTest, ShowsAtOnceThenBlinks) {
  HWND w = WhiteWindow();
  ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
  SetCaretPos(5, 5);
  EXPECT_EQ(session.Pixel(105, 105), kWhite);  // a new caret is hidden
  ShowCaret(w);
  EXPECT_EQ(session.Pixel(105, 105), kBlack);
  // At client (5, 5) the 2 by 10 caret covers x 105 to 106 and y 105 to 114; x = 107 is the first
  // column outside.
  EXPECT_EQ(session.Pixel(106, 114), kBlack);
  EXPECT_EQ(session.Pixel(107, 105), kWhite);

  std::vector<COLORREF> seen;
  for (DWORD at : {529u, 531u, 1061u}) {
    robot.Wait(at - session.Now());
    robot.Then([&] { seen.push_back(session.Pixel(105, 105)); });
  }
  session.RunUntilIdle();
  EXPECT_EQ(seen, (std::vector<COLORREF>{kBlack, kWhite, kBlack}));

  // Hides are counted, so each one needs a ShowCaret of its own before the caret appears again.
  HideCaret(w);
  HideCaret(w);
  EXPECT_EQ(session.Pixel(105, 105), kWhite);
  ShowCaret(w);
  EXPECT_EQ(session.Pixel(105, 105), kWhite);  // hidden twice, shown once
  ShowCaret(w);
  EXPECT_EQ(session.Pixel(105, 105), kBlack);
  EXPECT_TRUE(DestroyCaret());
  EXPECT_EQ(session.Pixel(105, 105), kWhite);
  EXPECT_FALSE(ShowCaret(w));
}

TEST_F(CaretTest, MovingRestoresTheOldPlace) {
  HWND w = WhiteWindow();
  CreateCaret(w, nullptr, 1, 5);
  ShowCaret(w);
  // Moving a visible caret must invert the old place back before it inverts the new one, or a
  // black bar would stay at (100, 100).
  SetCaretPos(20, 30);
  POINT p;
  GetCaretPos(&p);
  EXPECT_EQ(p, (POINT{20, 30}));
  EXPECT_EQ(session.Pixel(100, 100), kWhite);
  EXPECT_EQ(session.Pixel(120, 130), kBlack);
}

TEST_F(CaretTest, SurvivesARepaintOfItsWindow) {
  HWND w = WhiteWindow();
  CreateCaret(w, nullptr, 1, 5);
  ShowCaret(w);
  InvalidateRect(w, nullptr, TRUE);
  session.RunUntilIdle();  // the paint fills the window white again
  EXPECT_EQ(session.Pixel(100, 100), kBlack);
  robot.Wait(530);
  session.RunUntilIdle();
  // Inversion only works if the caret knows whether it is on the screen. Had the repaint wiped it
  // unnoticed, this blink would draw it instead of erasing it.
  EXPECT_EQ(session.Pixel(100, 100), kWhite);  // and the blink still matches what is drawn
}

TEST_F(CaretTest, BlinkingKeepsNoLoopAlive) {
  HWND w = WhiteWindow();
  CreateCaret(w, nullptr, 1, 5);
  ShowCaret(w);
  session.RunUntilIdle();
  EXPECT_EQ(session.Now(), 0u);
  MSG m;
  // Only the blink is pending, and that does not count as something to wait for, so a blocking
  // GetMessage throws.
  EXPECT_THROW(GetMessage(&m, nullptr, 0, 0), StarvedLoop);
}

TEST_F(CaretTest, DiesWithItsWindow) {
  HWND w = WhiteWindow();
  CreateCaret(w, nullptr, 1, 5);
  ShowCaret(w);
  DestroyWindow(w);
  // Fails because destroying the window has already taken the caret with it.
  EXPECT_FALSE(DestroyCaret());
  robot.Wait(2000);
  session.RunUntilIdle();  // no blink timer draws on a dead window
}

}  // namespace
