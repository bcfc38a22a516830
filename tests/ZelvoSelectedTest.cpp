// SelCount and Selected[Index]: what the user chose with the mouse reads back row by row,
// with or without the list's window, and writing a row's selection rewrites the text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/SysUtils.h"
#include "tests/ZelvoFixture.h"

namespace zelvotest {
namespace {

class ZelvoSelectedTest : public ZelvoTest {
 protected:
  void Fill(bool multi) {
    combo->SetStyle(vcl::csDropDownList);
    combo->SetMultiSelect(multi);
    SetItems({"Apple", "Banana", "Cherry", "Damson", "Elder"});
  }
  // The list's window is made when the popup first opens, and stays.
  void ShowList() {
    Show();
    combo->DropDown();
    combo->CloseUp();
    session.RunUntilIdle();
  }
  // The rows the control reports through Selected[Index].
  std::vector<int> Reported() {
    std::vector<int> rows;
    for (int r = 0; r < combo->GetItems()->GetCount(); ++r)
      if (combo->GetSelected(r)) rows.push_back(r);
    return rows;
  }
};

// The mouse rules of multiple selection, played by the robot in the open popup: a click
// replaces the selection, Ctrl+click toggles a row, Shift+click selects from the row last
// clicked to this one.
TEST_F(ZelvoSelectedTest, ClicksInMultipleSelectionReadBackRowByRow) {
  Fill(true);
  Show();
  combo->DropDown();
  session.RunUntilIdle();
  struct Step {
    const char* what;
    int row;
    win::UINT modifier;  // 0, VK_CONTROL or VK_SHIFT
    std::vector<int> selected;
    const char* text;
  };
  const Step steps[] = {
      {.what = "click", .row = 1, .modifier = 0, .selected = {1}, .text = "Banana"},
      {.what = "click replaces", .row = 3, .modifier = 0, .selected = {3}, .text = "Damson"},
      {.what = "ctrl adds",
       .row = 0,
       .modifier = win::VK_CONTROL,
       .selected = {0, 3},
       .text = "Apple,Damson"},
      {.what = "ctrl removes",
       .row = 3,
       .modifier = win::VK_CONTROL,
       .selected = {0},
       .text = "Apple"},
      {.what = "shift extends",
       .row = 2,
       .modifier = win::VK_SHIFT,
       .selected = {0, 1, 2},
       .text = "Apple,Banana,Cherry"},
  };
  win::Robot& robot = session.GetRobot();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.what);
    if (s.modifier) robot.KeyDown(s.modifier);
    robot.Click(RowPoint(s.row).x, RowPoint(s.row).y);
    if (s.modifier) robot.KeyUp(s.modifier);
    session.RunUntilIdle();
    ASSERT_TRUE(combo->GetDroppedDown());
    EXPECT_EQ(Reported(), s.selected);
    EXPECT_EQ(combo->GetSelCount(), static_cast<int>(s.selected.size()));
    EXPECT_EQ(combo->GetText(), s.text);
  }
}

TEST_F(ZelvoSelectedTest, SingleSelectionReportsTheItemIndexRow) {
  Fill(false);
  Show();
  combo->DropDown();
  session.RunUntilIdle();
  session.GetRobot().Click(RowPoint(2).x, RowPoint(2).y);
  session.RunUntilIdle();
  ASSERT_FALSE(combo->GetDroppedDown());
  EXPECT_EQ(Reported(), std::vector<int>{2});
  EXPECT_EQ(combo->GetSelCount(), 1);
  combo->ClearSelection();
  EXPECT_EQ(Reported(), std::vector<int>{});
  EXPECT_EQ(combo->GetSelCount(), 0);
}

// Writing goes through the text in both modes, with the list's window and before it exists
// (a form not yet shown, as while a program builds it).
TEST_F(ZelvoSelectedTest, WritingRewritesTheTextWithAndWithoutAWindow) {
  for (bool windowed : {false, true}) {
    for (bool multi : {false, true}) {
      SCOPED_TRACE(std::string(windowed ? "windowed" : "windowless") +
                   (multi ? " multi" : " single"));
      Fill(multi);
      if (windowed) ShowList();
      ASSERT_EQ(combo->FListBox->HandleAllocated(), windowed);
      combo->SetSelected(2, true);
      combo->SetSelected(4, true);
      EXPECT_EQ(combo->GetText(), multi ? "Cherry,Elder" : "Elder");
      EXPECT_EQ(Reported(), (multi ? std::vector<int>{2, 4} : std::vector<int>{4}));
      if (!multi) {
        EXPECT_EQ(combo->GetItemIndex(), 4);
      }
      combo->SetSelected(2, false);  // single: not the selected row, nothing changes
      EXPECT_EQ(combo->GetText(), "Elder");
      combo->SetSelected(4, false);
      EXPECT_EQ(combo->GetText(), "");
      EXPECT_EQ(combo->GetSelCount(), 0);
      if (!multi) {
        EXPECT_EQ(combo->GetItemIndex(), -1);
      }
    }
  }
}

// An item that appears twice is told apart by its row, which the comma text cannot do:
// the rows written are the rows read back, whichever of the equal items they are.
TEST_F(ZelvoSelectedTest, EqualItemsKeepTheRowsWritten) {
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multi" : "single");
    combo->SetStyle(vcl::csDropDownList);
    combo->SetMultiSelect(multi);
    SetItems({"Apple", "Banana", "Apple"});
    ShowList();
    combo->ClearSelection();
    combo->SetSelected(0, true);
    EXPECT_EQ(Reported(), std::vector<int>{0});
    EXPECT_EQ(combo->GetText(), "Apple");
    combo->SetSelected(2, true);
    EXPECT_EQ(Reported(), (multi ? std::vector<int>{0, 2} : std::vector<int>{2}));
    EXPECT_EQ(combo->GetText(), multi ? "Apple,Apple" : "Apple");
    combo->SetSelected(2, false);
    EXPECT_EQ(Reported(), (multi ? std::vector<int>{0} : std::vector<int>{}));
  }
}

TEST_F(ZelvoSelectedTest, ARowOutsideTheItemsRaisesTheListsIndexError) {
  for (bool windowed : {false, true}) {
    for (bool multi : {false, true}) {
      SCOPED_TRACE(std::string(windowed ? "windowed" : "windowless") +
                   (multi ? " multi" : " single"));
      Fill(multi);
      if (windowed) ShowList();
      // The items were loaded anew, so the previous case's text selects nothing now.
      combo->SetText("");
      combo->SetText("Banana");
      ASSERT_EQ(Reported(), std::vector<int>{1});
      for (int row : {-1, 5, 100}) {
        EXPECT_THROW(combo->GetSelected(row), vcl::EListError) << row;
        EXPECT_THROW(combo->SetSelected(row, true), vcl::EListError) << row;
        EXPECT_THROW(combo->SetSelected(row, false), vcl::EListError) << row;
      }
      EXPECT_EQ(combo->GetText(), "Banana");
      EXPECT_EQ(Reported(), std::vector<int>{1});
    }
  }
}

}  // namespace
}  // namespace zelvotest
