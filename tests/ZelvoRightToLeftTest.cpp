// Right-to-left controls: what each bidi mode does to the control, its list,
// labels and buttons on screen, how the mode is inherited, and how form
// descriptions keep it.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "platform/vcl/Button.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Streaming.h"
#include "tests/ZelvoFixture.h"

namespace zelvotest {
namespace {

using namespace vcl;
using zelvo::TZelvo;

// Checks right-to-left behaviour mainly by looking at the screen: it finds the dark text pixels in
// a rectangle and compares which half they fall in. Window styles are read as well, to tell apart
// modes that differ in reading order, alignment or the side of the scroll bar. The tests set a
// mode on a control or on its form, let the session settle, and then follow the mode into the
// list, labels, buttons and a written form description.
bool Dark(win::COLORREF c) {
  // The three channels must average below 100: a grey of 99 counts as ink (297), one of 100 does
  // not (300).
  return win::GetRValue(c) + win::GetGValue(c) + win::GetBValue(c) < 3 * 100;
}

// The leftmost and rightmost screen x of dark (text) pixels inside `r`.
std::pair<int, int> InkSpan(win::HeadlessSession& session, const win::RECT& r) {
  // Starts with the bounds crossed over, so a rectangle without ink returns lo greater than hi.
  // Callers assert lo <= hi first, as the comparisons after it would mean nothing otherwise. Both
  // results are inclusive.
  int lo = r.right, hi = r.left - 1;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if (Dark(session.Pixel(x, y))) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
      }
  return {lo, hi};
}

win::RECT ScreenClient(win::HWND h) {
  win::RECT r{};
  win::GetClientRect(h, &r);
  // The lower right corner is converted like the upper left and stays exclusive, so right - 1 is
  // the last column inside.
  win::POINT tl{r.left, r.top}, br{r.right, r.bottom};
  win::ClientToScreen(h, &tl);
  win::ClientToScreen(h, &br);
  return win::RECT{tl.x, tl.y, br.x, br.y};
}

win::LONG_PTR ExStyle(win::HWND h) { return win::GetWindowLongPtr(h, win::GWL_EXSTYLE); }

TEST_F(ZelvoTest, RightToLeftControlShowsItsTextAtTheRightAndItsListBarOnTheLeft) {
  // A left-to-right twin with the same rows and text, to show that the difference comes from the
  // mode alone.
  auto* ltr = new TZelvo(form);
  ltr->SetParent(form);
  ltr->SetBounds(10, 50, 145, 21);
  for (int i = 0; i < 20; ++i) {
    combo->GetItems()->Add("row " + std::to_string(i));
    ltr->GetItems()->Add("row " + std::to_string(i));
  }
  combo->SetBiDiMode(bdRightToLeft);
  Show();
  combo->SetText("row 1");
  ltr->SetText("row 1");
  session.RunUntilIdle();

  const win::RECT rtlText = ScreenClient(combo->GetHandle());
  const win::RECT ltrText = ScreenClient(ltr->GetHandle());
  // Taken from the right-to-left control but used for both, so the two controls have to cover the
  // same columns.
  const int middle = (rtlText.left + rtlText.right) / 2;
  const auto [rtlLo, rtlHi] = InkSpan(session, rtlText);
  const auto [ltrLo, ltrHi] = InkSpan(session, ltrText);
  ASSERT_LE(ltrLo, ltrHi) << "no text drawn";
  ASSERT_LE(rtlLo, rtlHi) << "no text drawn";
  EXPECT_LT(ltrHi, middle);
  EXPECT_GT(rtlLo, middle);
  // Counts the empty columns between the last ink and the edge; a negative number would mean ink
  // outside the text area.
  EXPECT_GE(rtlText.right - 1 - rtlHi, 0);
  EXPECT_LE(rtlText.right - 1 - rtlHi, 4);  // against the right edge of the text area
  // The drop button keeps its place.
  EXPECT_EQ(combo->FButtonRect, ltr->FButtonRect);

  combo->DropDown();
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  win::HWND list = combo->FListBox->GetHandle();
  win::RECT frame{};
  // The list's window with its bar, while ScreenClient gives the rows alone. The difference on
  // either side therefore shows where the bar is: 16 pixels on the left and none on the right.
  // Twenty items are more than the popup shows, so there is a bar at all.
  win::GetWindowRect(list, &frame);
  const win::RECT rows = ScreenClient(list);
  // The bar's arrows on the left, the rows to its right.
  EXPECT_EQ(rows.left - frame.left, 16);
  EXPECT_EQ(frame.right - rows.right, 0);
  EXPECT_EQ(session.Pixel(frame.left + 3, frame.top + 8), win::GetSysColor(win::COLOR_BTNFACE));
  EXPECT_EQ(session.Pixel(rows.left + 3, frame.top + 8), win::GetSysColor(win::COLOR_WINDOW));
  // Rows are drawn from the right.
  const vcl::TRect row3 = combo->FListBox->ItemRect(3);
  // ItemRect is relative to the rows' area, so its origin is added. Row 3 is not the selected one,
  // which is row 1; a selection's background could itself count as ink.
  const win::RECT row3Screen{rows.left + row3.left, rows.top + row3.top, rows.left + row3.right,
                             rows.top + row3.bottom};
  const auto [rowLo, rowHi] = InkSpan(session, row3Screen);
  ASSERT_LE(rowLo, rowHi);
  EXPECT_GT(rowLo, (rows.left + rows.right) / 2);

  // The bar on the left is the one the mouse works: its down arrow scrolls.
  EXPECT_EQ(combo->FListBox->GetTopIndex(), 0);
  // Eight pixels in from the left and the bottom is the middle of the 16 pixel arrow. One click
  // scrolls one row, from 0 to 1.
  session.GetRobot().Click(frame.left + 8, frame.bottom - 8);
  session.RunUntilIdle();
  EXPECT_EQ(combo->FListBox->GetTopIndex(), 1);
}

TEST_F(ZelvoTest, EachBiDiModeGivesItsReadingAlignmentAndScrollBarThroughTheParent) {
  struct Case {
    TBiDiMode mode;
    bool reading, right, leftBar;
  } cases[] = {
      {.mode = bdLeftToRight, .reading = false, .right = false, .leftBar = false},
      {.mode = bdRightToLeft, .reading = true, .right = true, .leftBar = true},
      {.mode = bdRightToLeftNoAlign, .reading = true, .right = false, .leftBar = true},
      {.mode = bdRightToLeftReadingOnly, .reading = true, .right = false, .leftBar = false},
  };
  auto* own = new TZelvo(form);  // keeps the mode it was given
  own->SetParent(form);
  own->SetBounds(10, 50, 145, 21);
  // Must be switched off before the loop changes the form's mode, or this control would follow the
  // form like the other one.
  own->SetParentBiDiMode(false);
  Show();
  for (const Case& c : cases) {
    // Set on the form, not on the control, so each case also proves that the mode is passed down.
    form->SetBiDiMode(c.mode);
    session.RunUntilIdle();
    SCOPED_TRACE(c.mode);
    EXPECT_EQ(combo->GetBiDiMode(), c.mode);
    EXPECT_TRUE(combo->GetParentBiDiMode());
    // The list is tested with the control because it is a window of its own and needs the styles
    // itself. Handles are asked for again in each round, so the check does not rely on a window
    // outliving a change of mode.
    for (win::HWND h : {combo->GetHandle(), combo->FListBox->GetHandle()}) {
      EXPECT_EQ((ExStyle(h) & win::WS_EX_RTLREADING) != 0, c.reading);
      EXPECT_EQ((ExStyle(h) & win::WS_EX_LEFTSCROLLBAR) != 0, c.leftBar);
      EXPECT_EQ((ExStyle(h) & win::WS_EX_RIGHT) != 0, c.right);
    }
    // The text area carries its alignment in the ordinary edit style too, besides the extended one
    // above.
    EXPECT_EQ((win::GetWindowLongPtr(combo->GetHandle(), win::GWL_STYLE) & win::ES_RIGHT) != 0,
              c.right);
    // An owner-draw handler's canvas reads in the control's order.
    EXPECT_EQ((combo->GetCanvas()->GetTextFlags() & win::ETO_RTLREADING) != 0, c.reading);
    EXPECT_EQ(own->GetBiDiMode(), bdLeftToRight);
    EXPECT_EQ(ExStyle(own->GetHandle()) & win::WS_EX_RTLREADING, 0);
  }
}

TEST_F(ZelvoTest, LabelsAndButtonsFollowTheirBiDiMode) {
  auto* label = new TLabel(form);
  label->SetParent(form);
  // The box has to stay 200 wide; shrunk to its text, a label would leave no room in which the
  // alignment could be seen.
  label->SetAutoSize(false);
  label->SetBounds(10, 100, 200, 16);
  label->SetCaption("Label");
  auto* mirrored = new TLabel(form);
  mirrored->SetParent(form);
  mirrored->SetAutoSize(false);
  mirrored->SetBounds(10, 120, 200, 16);
  mirrored->SetCaption("Label");
  mirrored->SetBiDiMode(bdRightToLeft);
  auto* button = new TButton(form);
  button->SetParent(form);
  button->SetBounds(10, 150, 120, 25);
  button->SetCaption("OK");
  button->SetBiDiMode(bdRightToLeft);
  Show();
  const win::RECT client = ScreenClient(form->GetHandle());
  // Labels are found through the form's client area and the bounds given above, as a label has no
  // window to ask. The middle is half of the 200 pixel width.
  const int left = client.left + 10, middle = left + 100;
  const auto [plainLo, plainHi] =
      InkSpan(session, {left, client.top + 100, left + 200, client.top + 116});
  const auto [rtlLo, rtlHi] =
      InkSpan(session, {left, client.top + 120, left + 200, client.top + 136});
  ASSERT_LE(plainLo, plainHi);
  ASSERT_LE(rtlLo, rtlHi);
  EXPECT_LT(plainHi, middle);
  EXPECT_GT(rtlLo, middle);
  // Centred stays centred.
  const auto [okLo, okHi] = InkSpan(session, ScreenClient(button->GetHandle()));
  ASSERT_LE(okLo, okHi);
  const win::RECT b = ScreenClient(button->GetHandle());
  // Right-to-left reading leaves a centred caption in place; the three pixels allow for rounding
  // and uneven letter shapes.
  EXPECT_NEAR((okLo + okHi) / 2, (b.left + b.right) / 2, 3);
  EXPECT_TRUE(ExStyle(button->GetHandle()) & win::WS_EX_RTLREADING);
}

TEST_F(ZelvoTest, FormDescriptionsKeepTheBiDiModes) {
  const char* text =
      "object Form1: TForm\n"
      "  BiDiMode = bdRightToLeft\n"
      "  ParentBiDiMode = False\n"
      "  object Inherits: TZelvo\n"
      "  end\n"
      "  object Own: TZelvo\n"
      "    BiDiMode = bdRightToLeftReadingOnly\n"
      "    ParentBiDiMode = False\n"
      "  end\n"
      "  object Plain: TZelvo\n"
      "    BiDiMode = bdLeftToRight\n"
      "    ParentBiDiMode = False\n"
      "  end\n"
      "end\n";
  // Run on the form read from the text and again on the one read from its written description, so
  // both must give the same modes. The three names have to exist as TZelvo controls, since the
  // casts are used without a test.
  auto check = [](TComponent* root) {
    auto mode = [&](const char* name) {
      return dynamic_cast<TZelvo*>(root->FindComponent(name))->GetBiDiMode();
    };
    EXPECT_EQ(mode("Inherits"), bdRightToLeft);
    EXPECT_EQ(mode("Own"), bdRightToLeftReadingOnly);
    EXPECT_EQ(mode("Plain"), bdLeftToRight);
    auto* inherits = dynamic_cast<TZelvo*>(root->FindComponent("Inherits"));
    EXPECT_TRUE(inherits->GetParentBiDiMode());
    // The list is not mentioned in the description; it gets the mode through its control.
    EXPECT_EQ(inherits->FListBox->GetBiDiMode(), bdRightToLeft);
  };
  auto* root = new TForm(nullptr);
  ReadComponentText(text, root);
  check(root);
  // The search below starts at "object Inherits" and at "object Own"; equal results mean that no
  // "BiDiMode" lies between the two. ParentBiDiMode contains the same word, so it is covered as
  // well. This relies on children being written in the order they were read.
  const std::string written = WriteComponentText(root);
  // What the parent gives is not stored again.
  EXPECT_EQ(written.find("BiDiMode", written.find("object Inherits")),
            written.find("BiDiMode", written.find("object Own")))
      << written;
  auto* again = new TForm(nullptr);
  ReadComponentText(written, again);
  check(again);
  // Writing what was just read must repeat the text exactly, so saving a form again and again does
  // not change its description.
  EXPECT_EQ(WriteComponentText(again), written);
  delete again;
  delete root;
}

}  // namespace
}  // namespace zelvotest
