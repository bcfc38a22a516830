// The popup's button bar: the width it asks for, the pinned and unpinned layouts, the
// enabled states that follow the selection, and the New/Delete glyph swaps.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/ZelvoFixture.h"

namespace {

using zelvo::TZLVButtons;
using namespace zelvo;

const TZLVButtons kAllButPin{zlvbEdit, zlvbNew, zlvbDelete, zlvbUp, zlvbDown};
const TZLVButtons kUpDownPin{zlvbUp, zlvbDown, zlvbPin};

// Reads the combo's own buttons and panel, so results are positions, states and glyph pixels
// rather than a screenshot. The arrays are indexed by TZLVButton in the order Edit, New, Delete,
// Up, Down, Pin.
class ZelvoButtonBarTest : public zelvotest::ZelvoTest {
 protected:
  vcl::TSpeedButton* Button(TZLVButton b) { return combo->FItemButtons[b]; }
  int PanelWidth() { return combo->FButtonPanel->GetClientWidth(); }
  // Per button: 0 hidden, 1 shown at Left 1, k > 1 shown at PW - k.
  std::array<int, 6> Layout() {
    std::array<int, 6> got{};
    for (int b = 0; b < kZLVButtonCount; ++b) {
      vcl::TSpeedButton* button = combo->FItemButtons[b];
      if (!button->GetVisible()) continue;
      // Measuring from the right edge keeps the expected numbers independent of the panel width: a
      // button at Left 69 in a 100 pixel panel reads 31. Left 1 is tested first, so Edit reads 1
      // at any width.
      got[b] = button->GetLeft() == 1 ? 1 : PanelWidth() - button->GetLeft();
    }
    return got;
  }
  std::array<bool, 6> Enabled() {
    std::array<bool, 6> got{};
    for (int b = 0; b < kZLVButtonCount; ++b) got[b] = combo->FItemButtons[b]->GetEnabled();
    return got;
  }
  // The centre of a bar button on the screen.
  win::POINT ButtonPoint(TZLVButton b) {
    vcl::TSpeedButton* button = Button(b);
    return combo->FButtonPanel->ClientToScreen(
        vcl::TPoint{button->GetLeft() + button->GetWidth() / 2, button->GetHeight() / 2});
  }
  static bool SameImage(vcl::TBitmap* a, vcl::TBitmap* b) {
    return a->GetWidth() == b->GetWidth() && a->GetHeight() == b->GetHeight() &&
           a->GetPixels() == b->GetPixels();
  }
};

TEST_F(ZelvoButtonBarTest, ButtonsWidth) {
  struct Case {
    TZLVButtons buttons;
    int width;
  };
  // Edit and Pin count 16 pixels each and the other four 15, so the full set is 16 + 4 * 15 + 16 =
  // 92 and Up, Down and Pin give 15 + 15 + 16 = 46.
  const Case cases[] = {
      {kAllZLVButtons, 92}, {kUpDownPin, 46},        {kAllButPin, 76},
      {TZLVButtons{}, 0},   {{zlvbEdit}, 16},        {{zlvbPin}, 16},
      {{zlvbNew}, 15},      {{zlvbEdit, zlvbPin}, 32}, {{zlvbDelete, zlvbUp}, 30},
  };
  for (const Case& c : cases) {
    combo->SetButtons(c.buttons);
    EXPECT_EQ(combo->GetButtonsWidth(), c.width) << "buttons " << c.buttons.Bits();
    // Unpinned the width is the same: every included button counts.
    combo->SetPinDown(!combo->GetPinDown());
    EXPECT_EQ(combo->GetButtonsWidth(), c.width);
  }
}

TEST_F(ZelvoButtonBarTest, PinnedAndUnpinnedLayouts) {
  struct Case {
    TZLVButtons buttons;
    bool pinned;
    std::array<int, 6> layout;  // Edit, New, Delete, Up, Down, Pin
  };
  // Pinned, the commands are stacked from the right. Pin begins 15 from the edge and one gap pixel
  // follows, so Down begins at 31, Up at 46, Delete at 61 and New at 76. An excluded button gives
  // up its place: Delete alone begins at 15.
  const Case cases[] = {
      {kAllZLVButtons, true, {1, 76, 61, 46, 31, 15}},
      {kAllZLVButtons, false, {0, 0, 0, 0, 0, 15}},
      {kUpDownPin, true, {0, 0, 0, 46, 31, 15}},
      {kUpDownPin, false, {0, 0, 0, 0, 0, 15}},
      {kAllButPin, true, {1, 60, 45, 30, 15, 0}},  // no gap pixel without Pin
      {kAllButPin, false, {0, 0, 0, 0, 0, 0}},     // the commands cannot be reached
      {{zlvbEdit, zlvbPin}, true, {1, 0, 0, 0, 0, 15}},
      {{zlvbDelete}, true, {0, 0, 15, 0, 0, 0}},
  };
  SetItems({"Apple", "Banana", "Cherry"});
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "buttons " << c.buttons.Bits() << " pinned " << c.pinned);
    combo->SetButtons(c.buttons);
    combo->SetPinDown(c.pinned);
    combo->DropDown();
    session.RunUntilIdle();
    EXPECT_EQ(Layout(), c.layout);
    EXPECT_EQ(combo->FButtonPanel->GetHeight(), 13);
    EXPECT_EQ(Button(zlvbPin)->GetLeft(), PanelWidth() - 15);
    // Pinned, Edit must stand at 1 even for the set with only Delete, which hides it. Unpinned,
    // its position is left open.
    EXPECT_EQ(Button(zlvbEdit)->GetLeft(), c.pinned ? 1 : Button(zlvbEdit)->GetLeft());
    combo->CloseUp();
  }
}

TEST_F(ZelvoButtonBarTest, PinnedLeavesExcludedButtonsWhereTheyAre) {
  SetItems({"Apple"});
  Show();
  combo->SetButtons({zlvbDown, zlvbPin});
  combo->SetPinDown(true);
  // Positions the layout would not choose itself serve as markers. New is excluded, so a 7
  // afterwards shows it was skipped, not moved and then hidden.
  Button(zlvbNew)->SetLeft(7);
  Button(zlvbEdit)->SetLeft(9);
  combo->DropDown();
  session.RunUntilIdle();
  EXPECT_EQ(Button(zlvbNew)->GetLeft(), 7);
  EXPECT_FALSE(Button(zlvbNew)->GetVisible());
  EXPECT_EQ(Button(zlvbEdit)->GetLeft(), 1);  // Edit goes to 1 either way
  EXPECT_FALSE(Button(zlvbEdit)->GetVisible());
  EXPECT_EQ(Layout(), (std::array<int, 6>{0, 0, 0, 0, 31, 15}));
  combo->CloseUp();
}

TEST_F(ZelvoButtonBarTest, ClickingPinShowsTheCommandsAtTheSameWidth) {
  SetItems({"Apple", "Banana", "Cherry"});
  combo->SetItemIndex(1);
  Show();
  win::Robot& robot = session.GetRobot();
  const win::POINT c = ButtonCentre();
  robot.Click(c.x, c.y);
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  EXPECT_EQ(Layout(), (std::array<int, 6>{0, 0, 0, 0, 0, 15}));
  const int width = combo->FPopup->GetWidth();
  // Unpinned only Pin shows, yet the popup must already have room for all six buttons at 92
  // pixels. Otherwise it would have to widen when the commands appear.
  EXPECT_GE(width, 92 + 3);
  session.SavePng("/tmp/zelvo-bar-unpinned.png");

  const win::POINT pin = ButtonPoint(zlvbPin);
  robot.Click(pin.x, pin.y);
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  EXPECT_TRUE(combo->GetPinDown());
  EXPECT_EQ(Layout(), (std::array<int, 6>{1, 76, 61, 46, 31, 15}));
  EXPECT_EQ(combo->FPopup->GetWidth(), width);
  session.SavePng("/tmp/zelvo-bar-pinned.png");

  // The point taken before pinning still hits Pin, because neither the popup's width nor Pin's
  // place in the bar has changed.
  robot.Click(pin.x, pin.y);
  session.RunUntilIdle();
  EXPECT_FALSE(combo->GetPinDown());
  EXPECT_EQ(Layout(), (std::array<int, 6>{0, 0, 0, 0, 0, 15}));
  combo->CloseUp();
}

TEST_F(ZelvoButtonBarTest, EnabledStatesFollowTheSelection) {
  struct Case {
    const char* name;
    bool multi;
    int count;
    std::vector<int> selected;  // multi only
    int current;
    std::array<bool, 6> enabled;  // Edit, New, Delete, Up, Down, Pin
  };
  // Edit needs exactly one selected row and Delete at least one. Up and Down need exactly one too,
  // but the ends are judged by the current row: with row 2 of 4 selected and the focus on row 0,
  // Up is off and Down is on.
  const Case cases[] = {
      {"single, none", false, 3, {}, -1, {0, 1, 0, 0, 0, 1}},
      {"single, first", false, 3, {}, 0, {1, 1, 1, 0, 1, 1}},
      {"single, middle", false, 3, {}, 1, {1, 1, 1, 1, 1, 1}},
      {"single, last", false, 3, {}, 2, {1, 1, 1, 1, 0, 1}},
      {"single, only row", false, 1, {}, 0, {1, 1, 1, 0, 0, 1}},
      {"multi, one in the middle", true, 4, {1}, 1, {1, 1, 1, 1, 1, 1}},
      {"multi, two", true, 4, {1, 2}, 2, {0, 1, 1, 0, 0, 1}},
      {"multi, none, focus in the middle", true, 4, {}, 1, {0, 1, 0, 0, 0, 1}},
      {"multi, one, focus on the first", true, 4, {2}, 0, {1, 1, 1, 0, 1, 1}},
      {"multi, one, focus on the last", true, 4, {1}, 3, {1, 1, 1, 1, 0, 1}},
  };
  Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    combo->SetMultiSelect(c.multi);
    combo->GetItems()->Clear();
    for (int i = 0; i < c.count; ++i) combo->GetItems()->Add("Item " + std::to_string(i));
    for (int row = 0; row < c.count; ++row) combo->FListBox->SetSelected(row, false);
    for (int row : c.selected) combo->FListBox->SetSelected(row, true);
    // Set after the selection and then asserted, because with multiple selection the current row
    // is separate from the selected ones and the table relies on both.
    combo->FListBox->SetItemIndex(c.current);
    ASSERT_EQ(combo->FListBox->GetItemIndex(), c.current);
    if (c.multi) ASSERT_EQ(combo->FListBox->GetSelCount(), static_cast<int>(c.selected.size()));
    combo->UpdateButtons();
    EXPECT_EQ(Enabled(), c.enabled);
  }
}

TEST_F(ZelvoButtonBarTest, DeletingSeveralRowsLeavesOnlyNew) {
  SetItems({"A", "B", "C", "D", "E"});
  combo->SetMultiSelect(true);
  combo->SetPinDown(true);
  Show();
  combo->DropDown();
  session.RunUntilIdle();
  for (int row : {1, 2, 3}) combo->FListBox->SetSelected(row, true);
  combo->UpdateButtons();
  ASSERT_TRUE(Button(zlvbDelete)->GetEnabled());
  // Rows 1 to 3 go in one command, which leaves A and E with nothing selected. That turns Edit,
  // Delete, Up and Down off.
  combo->DeleteClick(nullptr);
  session.RunUntilIdle();
  ASSERT_EQ(combo->GetItems()->GetCount(), 2);
  EXPECT_EQ(Enabled(), (std::array<bool, 6>{0, 1, 0, 0, 0, 1}));
  EXPECT_TRUE(SameImage(Button(zlvbDelete)->GetGlyph(), ZelvoGlyph(zlvgDeleteDisabled)));
  combo->CloseUp();
}

TEST_F(ZelvoButtonBarTest, NewAndDeleteSwapTheGlyphOnlyOnChange) {
  struct Case {
    const char* name;
    TZLVButton button;
    std::function<void(bool)> set;
    TZLVGlyph on, off;
  };
  const Case cases[] = {
      {"New", zlvbNew, [this](bool v) { combo->SetNewEnabled(v); }, zlvgNew, zlvgNewDisabled},
      {"Delete", zlvbDelete, [this](bool v) { combo->SetDeleteEnabled(v); }, zlvgDelete,
       zlvgDeleteDisabled},
  };
  // A pixel painted into the glyph tells whether it was replaced. If the setter loaded the image
  // again for an unchanged value, the mark would be gone.
  const vcl::TColor mark = 0x123456;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    vcl::TSpeedButton* button = Button(c.button);
    // The sequence covers both directions of change. The mark from the round before is still in
    // the glyph, so a match in the second and third rounds also proves that a real change brings
    // in a new image.
    for (bool value : {false, true, false}) {
      c.set(value);
      EXPECT_EQ(button->GetEnabled(), value);
      EXPECT_TRUE(SameImage(button->GetGlyph(), ZelvoGlyph(value ? c.on : c.off)));
      // A second call with the same value leaves the (marked) glyph alone.
      button->GetGlyph()->GetCanvas()->SetPixel(0, 0, mark);
      c.set(value);
      EXPECT_EQ(button->GetGlyph()->GetPixel(0, 0), vcl::ColorToCOLORREF(mark));
    }
  }
}

}  // namespace
