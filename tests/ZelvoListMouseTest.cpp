// The mouse in the popup's list: presses and releases, hot tracking, dragging items to a
// new place with the XOR drop mark, and the timed scrolling at the list's edges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "tests/ZelvoFixture.h"

namespace zelvotest {
namespace {

using vcl::TObject;

// Stand-ins for the objects an application hangs on items; the control never looks at them.
TObject* Token(int i) {
  // The +1 keeps item 0's token from being null, so a lost object can't pass for it: Token(0) is
  // 16 and Token(5) is 96. The pointers lead to no object; compare them, never dereference them.
  return reinterpret_cast<TObject*>(static_cast<std::uintptr_t>(i + 1) * 16);
}

// Lambdas given to the robot's Then check the state in the middle of a gesture. They capture test
// locals by reference, so each test calls RunUntilIdle while those locals are still alive, and
// checks the final state after it.
class ZelvoListMouseTest : public ZelvoTest {
 protected:
  // Items "Item 0" … with a token object each, an open popup of seven rows.
  void OpenWith(int count) {
    // Emptying the list first lets a test call this in a loop: row i holds Token(i) again on each
    // pass, whatever the pass before did to the rows.
    combo->GetItems()->Clear();
    for (int i = 0; i < count; ++i)
      combo->GetItems()->AddObject("Item " + std::to_string(i), Token(i));
    // Looping tests come here with the form already on screen, so it is shown on the first pass
    // alone.
    if (!form->GetVisible()) Show();
    combo->DropDown();
    session.RunUntilIdle();
  }
  // Robot moves and pixel reads use screen coordinates, while the tests think in the list's client
  // area. Points outside the list are allowed: y = -6 lies six pixels above its top edge.
  win::POINT ListPoint(int x, int y) {
    const vcl::TPoint p = combo->FListBox->ClientToScreen(vcl::TPoint{x, y});
    return win::POINT{p.x, p.y};
  }
  int RowHeight() { return combo->FListBox->GetItemHeight(); }
  int ListWidth() { return combo->FListBox->GetClientWidth(); }
  int ListHeight() { return combo->FListBox->GetHeight(); }
  void MoveTo(win::POINT p) { session.GetRobot().MoveTo(p.x, p.y); }
  std::string ItemAt(int i) { return combo->GetItems()->Get(i); }
  TObject* ObjectAt(int i) { return combo->GetItems()->GetObject(i); }
  int Top() { return combo->FListBox->GetTopIndex(); }

  // Records the virtual time of every line the list scrolls.
  void RecordLines() {
    // Call this once per recording. The hook forwards through oldListProc, so a second call
    // without restoring the old procedure would store the hook in it, and the hook would then call
    // itself without end.
    oldListProc = combo->FListBox->GetWindowProc();
    combo->FListBox->SetWindowProc([this](vcl::TMessage& m) {
      if (m.Msg == win::WM_VSCROLL &&
          (win::LOWORD(m.WParam) == win::SB_LINEUP || win::LOWORD(m.WParam) == win::SB_LINEDOWN)) {
        // A line message sent when the list is already at its end changes nothing, so the top row
        // is compared around the call and just the real scrolls are recorded.
        const int before = Top();
        oldListProc(m);
        if (Top() != before) lineTimes.push_back(session.Now());
        // The message has already been forwarded above; falling through would scroll the list a
        // second time.
        return;
      }
      oldListProc(m);
    });
  }
  void TearDown() override {
    // The hook captures this fixture, so it is taken off the list before the base class tears the
    // rest down. An empty oldListProc means nothing is hooked.
    if (oldListProc) combo->FListBox->SetWindowProc(oldListProc);
    ZelvoTest::TearDown();
  }
  // The waits between the recorded lines, the first one measured from `start`.
  std::vector<win::DWORD> Gaps(win::DWORD start) {
    // `start` is reused as the time of the previous line. With a start of 1000 and lines at 1500
    // and 1950 the result is 500, 450.
    std::vector<win::DWORD> gaps;
    for (win::DWORD t : lineTimes) {
      gaps.push_back(t - start);
      start = t;
    }
    return gaps;
  }

  vcl::TWndMethod oldListProc;
  std::vector<win::DWORD> lineTimes;
};

// ---------------------------------------------------------------------------
// Press and release

TEST_F(ZelvoListMouseTest, PressCopiesTheRowReleaseClosesWithAnyButton) {
  for (win::MouseButton button : {win::mbLeft, win::mbRight}) {
    SCOPED_TRACE(button == win::mbLeft ? "left" : "right");
    OpenWith(5);
    // The text starts on another row, so "Item 3" can come from nothing but the press.
    combo->SetText("Item 0");
    win::Robot& robot = session.GetRobot();
    MoveTo(RowPoint(3));
    robot.Press(button);
    // Runs between press and release: the text has already changed and the list holds the mouse
    // capture, but the popup is still open.
    robot.Then([&] {
      EXPECT_EQ(combo->GetText(), "Item 3");
      EXPECT_TRUE(combo->GetDroppedDown());
      EXPECT_EQ(win::GetCapture(), combo->FListBox->GetHandle());
    });
    robot.Release(button);
    session.RunUntilIdle();
    EXPECT_FALSE(combo->GetDroppedDown());
    EXPECT_EQ(combo->GetText(), "Item 3");
    EXPECT_EQ(win::GetCapture(), nullptr);
    EXPECT_FALSE(combo->FListMouseDown);
  }
}

TEST_F(ZelvoListMouseTest, PinnedOrMultiSelectingReleaseKeepsThePopupOpen) {
  for (bool pinned : {true, false}) {
    // The two settings are tried one at a time: pinned with single selection, then unpinned with
    // multiple selection. Each must keep the popup open by itself.
    combo->SetPinDown(pinned);
    combo->SetMultiSelect(!pinned);
    OpenWith(5);
    session.GetRobot().Click(RowPoint(2).x, RowPoint(2).y);
    session.RunUntilIdle();
    EXPECT_TRUE(combo->GetDroppedDown()) << pinned;
    // In multiple selection the text is a comma list, and an entry with a space in it is quoted
    // there.
    EXPECT_EQ(combo->GetText(), pinned ? "Item 2" : "\"Item 2\"");  // comma text
    combo->CloseUp();
  }
}

TEST_F(ZelvoListMouseTest, PressWithThePopupHiddenDoesNothing) {
  OpenWith(5);
  combo->CloseUp();
  // The handler is called directly because the robot's mouse can't reach a hidden list. It must
  // leave no press behind and no row to drag, which is what -1 stands for.
  combo->ListMouseDown(combo->FListBox, vcl::mbLeft, {}, 5, 5);
  EXPECT_FALSE(combo->FListMouseDown);
  EXPECT_EQ(combo->FDragIndex, -1);
}

TEST_F(ZelvoListMouseTest, HotTrackingMovesTheRowButNotTheText) {
  OpenWith(5);
  combo->SetText("Item 1");
  win::Robot& robot = session.GetRobot();
  std::vector<int> rows;
  for (int r : {2, 4, 0}) {
    MoveTo(RowPoint(r));
    robot.Then([&] { rows.push_back(combo->FListBox->GetItemIndex()); });
  }
  session.RunUntilIdle();
  EXPECT_EQ(rows, (std::vector<int>{2, 4, 0}));
  EXPECT_EQ(combo->GetText(), "Item 1");
  // Pinned, the selection stays where it is.
  combo->CloseUp();
  combo->SetPinDown(true);
  combo->DropDown();
  MoveTo(RowPoint(3));
  session.RunUntilIdle();
  // Row 1 comes from the text "Item 1" when the popup opens; the mouse resting on row 3 must not
  // replace it.
  EXPECT_EQ(combo->FListBox->GetItemIndex(), 1);
}

// ---------------------------------------------------------------------------
// Item drag

TEST_F(ZelvoListMouseTest, DragUpMarksTheTargetsTopAndMovesTheItemWithItsObject) {
  combo->SetPinDown(true);  // no hot tracking: the moved item becomes current
  OpenWith(20);
  // With the top row at 1 instead of 0, a move that reset the scroll position would show up in the
  // Top() check below.
  combo->FListBox->SetTopIndex(1);
  session.RunUntilIdle();
  const int h = RowHeight();
  const vcl::TRect target = combo->FListBox->ItemRect(2);
  // Both probes sit near the right edge. One is just inside the row's top edge, where the mark is
  // drawn, the other at half height, where the row must stay as it was.
  const win::POINT probe = ListPoint(ListWidth() - 5, target.top + 1);
  const win::POINT middle = ListPoint(ListWidth() - 5, target.top + h / 2);
  const win::COLORREF before = session.Pixel(probe.x, probe.y);
  win::Robot& robot = session.GetRobot();
  MoveTo(RowPoint(5));
  robot.Press();
  MoveTo(RowPoint(2));
  robot.Then([&] {
    EXPECT_TRUE(combo->FDropMarkShown);
    EXPECT_EQ(combo->FDropMarkIndex, 2);
    // Drawing by XOR makes the mark removable by drawing it again: white FFFFFF becomes 7F7F7F
    // with the gray 808080, and a second pass gives FFFFFF back.
    EXPECT_EQ(session.Pixel(probe.x, probe.y), before ^ vcl::ColorToRGB(vcl::clGray));
    EXPECT_EQ(session.Pixel(middle.x, middle.y), before);
    session.SavePng("/tmp/zelvo-drop-mark.png");
  });
  robot.Release();
  session.RunUntilIdle();
  EXPECT_EQ(ItemAt(2), "Item 5");
  EXPECT_EQ(ObjectAt(2), Token(5));
  // The rows between target and source shift down by one: row 3 now holds Token(2), row 4 Token(3)
  // and row 5 Token(4).
  for (int i : {3, 4, 5}) EXPECT_EQ(ObjectAt(i), Token(i - 1));
  EXPECT_EQ(Top(), 1);
  EXPECT_EQ(combo->FListBox->GetItemIndex(), 2);
  EXPECT_TRUE(combo->GetDroppedDown());
  EXPECT_EQ(combo->FDropMarkIndex, -1);
  // The mark is gone: the edge of the (now selected) row looks like its middle.
  EXPECT_EQ(session.Pixel(probe.x, probe.y), session.Pixel(middle.x, middle.y));
}

// A button released over the list drags nothing when it was pressed elsewhere: the row
// of an earlier press is not moved, even when that row is gone since.
TEST_F(ZelvoListMouseTest, AReleaseOverTheListAfterAPressElsewhereMovesNothing) {
  combo->SetPinDown(true);
  combo->SetMultiSelect(true);
  // This has to follow SetMultiSelect, which switches item dragging off. In the other order there
  // would be no drag to test.
  combo->SetItemDrag(true);
  OpenWith(20);
  win::Robot& robot = session.GetRobot();
  robot.Click(RowPoint(6).x, RowPoint(6).y);  // pressed and released on the same row
  session.RunUntilIdle();
  // The higher row goes first. After deleting row 6 the last index would be 18, and 19 would be
  // out of range.
  combo->GetItems()->Delete(19);
  combo->GetItems()->Delete(6);  // the pressed row is gone
  session.RunUntilIdle();
  MoveTo(win::POINT{2, 2});  // on no window
  // The next press must reach no window at all, or the test would not be about a press elsewhere.
  ASSERT_EQ(win::WindowFromPoint(win::POINT{2, 2}), nullptr);
  robot.Press();
  MoveTo(RowPoint(2));
  robot.Release();
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  // Eighteen rows are left. Rows 0 to 5 keep their own tokens and the later ones are one ahead
  // because item 6 was deleted: row 6 holds Token(7), row 17 Token(18).
  for (int i = 0; i < 18; ++i) EXPECT_EQ(ObjectAt(i), Token(i < 6 ? i : i + 1)) << i;
}

TEST_F(ZelvoListMouseTest, DragDownMarksTheTargetsBottom) {
  combo->SetPinDown(true);
  OpenWith(10);
  const vcl::TRect target = combo->FListBox->ItemRect(5);
  // A rectangle's bottom lies one past its last pixel line, hence the -1. Dragging down marks this
  // edge, since the item will land after the target row.
  const win::POINT bottom = ListPoint(ListWidth() - 5, target.bottom - 1);
  const win::POINT top = ListPoint(ListWidth() - 5, target.top + 1);
  const win::COLORREF before = session.Pixel(bottom.x, bottom.y);
  win::Robot& robot = session.GetRobot();
  MoveTo(RowPoint(2));
  robot.Press();
  MoveTo(RowPoint(5));
  robot.Then([&] {
    EXPECT_EQ(session.Pixel(bottom.x, bottom.y), before ^ vcl::ColorToRGB(vcl::clGray));
    EXPECT_EQ(session.Pixel(top.x, top.y), before);
  });
  robot.Release();
  session.RunUntilIdle();
  EXPECT_EQ(ItemAt(5), "Item 2");
  EXPECT_EQ(ObjectAt(5), Token(2));
  // Rows 3 to 5 moved up by one to fill the gap, so the source row now shows the item that
  // followed it.
  EXPECT_EQ(ItemAt(2), "Item 3");
}

TEST_F(ZelvoListMouseTest, MultiSelectingDragKeepsTheMovedRowsSelectionAndReordersTheText) {
  combo->SetStyle(vcl::csDropDownList);
  combo->SetMultiSelect(true);
  combo->SetItemDrag(true);
  OpenWith(10);
  combo->SetText("Item 1");
  session.RunUntilIdle();
  win::Robot& robot = session.GetRobot();
  MoveTo(RowPoint(4));
  // The text has selected row 1, so pressing row 4 with Shift extends the selection from there.
  // Shift is let go before the move, so the drag itself runs without it.
  robot.KeyDown(win::VK_SHIFT);
  robot.Press();  // selects rows 1 to 4
  robot.KeyUp(win::VK_SHIFT);
  MoveTo(RowPoint(0));
  robot.Release();
  session.RunUntilIdle();
  EXPECT_EQ(ItemAt(0), "Item 4");
  // The pressed row 4 lands at 0 still selected, and the selected rows 1 to 3 become 2 to 4. Item
  // 0, never selected, is now row 1. The text follows the new list order.
  EXPECT_EQ(Selected(), (std::vector<int>{0, 2, 3, 4}));
  EXPECT_EQ(combo->GetText(), "\"Item 4\",\"Item 1\",\"Item 2\",\"Item 3\"");
}

TEST_F(ZelvoListMouseTest, HotTrackingDragMovesWithoutSettingTheRow) {
  OpenWith(10);
  win::Robot& robot = session.GetRobot();
  MoveTo(RowPoint(5));
  robot.Press();
  MoveTo(RowPoint(2));
  robot.Release();
  // The popup isn't pinned, yet this release leaves it open because an item was moved. A release
  // that moves nothing closes it.
  robot.Then([&] { EXPECT_TRUE(combo->GetDroppedDown()); });
  session.RunUntilIdle();
  EXPECT_EQ(ItemAt(2), "Item 5");
  EXPECT_TRUE(combo->FHotTrack);
}

TEST_F(ZelvoListMouseTest, BackOnTheSourceRowRemovesTheMarkAndMovesNothing) {
  OpenWith(10);
  const vcl::TRect target = combo->FListBox->ItemRect(2);
  const win::POINT probe = ListPoint(ListWidth() - 5, target.top + 1);
  const win::COLORREF before = session.Pixel(probe.x, probe.y);
  win::Robot& robot = session.GetRobot();
  MoveTo(RowPoint(5));
  robot.Press();
  MoveTo(RowPoint(2));
  MoveTo(RowPoint(5));
  robot.Then([&] {
    EXPECT_FALSE(combo->FDropMarkShown);
    EXPECT_FALSE(combo->FDragOver);
    EXPECT_EQ(combo->FDropMarkIndex, -1);
    // The second XOR has restored the very pixel read before the drag.
    EXPECT_EQ(session.Pixel(probe.x, probe.y), before);
  });
  robot.Release();
  session.RunUntilIdle();
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ObjectAt(i), Token(i));
  EXPECT_FALSE(combo->GetDroppedDown());  // no move: an unpinned popup closes
}

TEST_F(ZelvoListMouseTest, ReleaseAboveTheListMovesNothing) {
  combo->SetPinDown(true);
  OpenWith(10);
  win::Robot& robot = session.GetRobot();
  MoveTo(RowPoint(3));
  robot.Press();
  MoveTo(ListPoint(20, -6));
  robot.Then([&] {
    // The first move above the list still marks the edge of the direction set before.
    EXPECT_TRUE(combo->FDragOver);
    // Seven rows are shown from row 0, so the lower edge row is 6. It is marked although the mouse
    // is above the list, because the direction still pointed down when the mark was placed;
    // FScrollUp is already turned by the time of this check.
    EXPECT_EQ(combo->FDropMarkIndex, 6);
    EXPECT_TRUE(combo->FScrollUp);
  });
  robot.Release();
  session.RunUntilIdle();
  // Row 6 was marked, but a release outside the list is no drop, so the order stays.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ObjectAt(i), Token(i));
  EXPECT_FALSE(combo->FDropMarkShown);
  EXPECT_FALSE(combo->FScrollTimer->GetEnabled());
}

TEST_F(ZelvoListMouseTest, EdgeRowStaysOnAShownRowWithoutADropDownCount) {
  combo->SetPinDown(true);
  combo->SetDropDownCount(0);  // one row shown
  OpenWith(10);
  combo->FListBox->SetTopIndex(4);
  session.RunUntilIdle();
  combo->ListMouseDown(combo->FListBox, vcl::mbLeft, {}, 5, RowHeight() / 2);
  // A downward direction asks for the lower edge row: top row 4 plus one shown row minus 1 is 4.
  // Reckoned from the count of 0 it would be 3, a row scrolled out of view.
  combo->FScrollUp = false;
  combo->ListMouseMove(combo->FListBox, {}, 5, ListHeight() + 10);
  EXPECT_EQ(combo->FDropMarkIndex, 4);
  combo->ListMouseUp(combo->FListBox, vcl::mbLeft, {}, 5, ListHeight() + 10);
}

// ---------------------------------------------------------------------------
// Timed scrolling

const std::vector<win::DWORD> kCadence = {500, 450, 400, 350, 300, 250, 200, 150, 100, 100, 100};

TEST_F(ZelvoListMouseTest, HeldPressInTheTopBandScrollsUpFasterAndFaster) {
  combo->SetPinDown(true);
  OpenWith(40);
  combo->FListBox->SetTopIndex(20);
  session.RunUntilIdle();
  RecordLines();
  win::Robot& robot = session.GetRobot();
  MoveTo(ListPoint(20, 1));
  win::DWORD pressed = 0;
  robot.Then([&] { pressed = session.Now(); });
  robot.Press();
  // The eleven waits of kCadence add up to 2900, and the next line would come at 3000. Releasing
  // at 2950 leaves 50 ms to either side; a changed cadence needs a new wait here.
  robot.Wait(2950);
  robot.Release();
  session.RunUntilIdle();
  EXPECT_EQ(Gaps(pressed), kCadence);
  EXPECT_EQ(Top(), 20 - static_cast<int>(kCadence.size()));
  EXPECT_FALSE(combo->FScrollTimer->GetEnabled());
  // Stopping also puts the interval back to its first value, so the next scroll starts slowly
  // again.
  EXPECT_EQ(combo->FScrollTimer->GetInterval(), 500u);
}

TEST_F(ZelvoListMouseTest, ScrollingStopsAtTheEndOfTheList) {
  combo->SetPinDown(true);
  OpenWith(40);
  combo->FListBox->SetTopIndex(2);
  session.RunUntilIdle();
  win::Robot& robot = session.GetRobot();
  MoveTo(ListPoint(20, 1));
  robot.Press();
  robot.Wait(1500);  // two lines, then a tick at the top
  // Lines come at 500 and 950 and take the top row from 2 to 0. The tick at 1350 can't scroll, so
  // it stops the timer and resets the pace while the button is still held.
  robot.Then([&] {
    EXPECT_EQ(Top(), 0);
    EXPECT_FALSE(combo->FScrollTimer->GetEnabled());
    EXPECT_EQ(combo->FScrollTimer->GetInterval(), 500u);
  });
  robot.Release();
  session.RunUntilIdle();
}

TEST_F(ZelvoListMouseTest, PressInTheMiddleScrollsNothing) {
  combo->SetPinDown(true);
  OpenWith(40);
  combo->FListBox->SetTopIndex(20);
  session.RunUntilIdle();
  win::Robot& robot = session.GetRobot();
  // Rows 20 to 26 are shown, so row 23 is the middle one, well away from both scrolling bands.
  MoveTo(RowPoint(23));
  robot.Press();
  robot.Wait(2000);
  robot.Release();
  session.RunUntilIdle();
  EXPECT_EQ(Top(), 20);
}

TEST_F(ZelvoListMouseTest, HoverInTheBottomBandScrollsOnlyWithAutoScroll) {
  for (bool autoScroll : {true, false}) {
    SCOPED_TRACE(autoScroll);
    combo->SetAutoScroll(autoScroll);
    OpenWith(40);
    RecordLines();
    // The times of the pass before would otherwise be counted into this one.
    lineTimes.clear();
    win::Robot& robot = session.GetRobot();
    MoveTo(ListPoint(20, ListHeight() / 2));
    win::DWORD entered = 0;
    MoveTo(ListPoint(20, ListHeight() - 2));
    robot.Then([&] { entered = session.Now(); });
    robot.Wait(2950);
    // The mouse leaves the band 50 ms after the eleventh line, which stops the timer before a
    // twelfth. It also has to go before RunUntilIdle, so that the list isn't left scrolling.
    MoveTo(ListPoint(20, ListHeight() / 2));
    session.RunUntilIdle();
    if (autoScroll) {
      EXPECT_EQ(Gaps(entered), kCadence);
      EXPECT_EQ(Top(), static_cast<int>(kCadence.size()));
      // The resting mouse selects the row now under it.
      EXPECT_EQ(combo->FListBox->GetItemIndex(),
                combo->FListBox->ItemAtPos(vcl::TPoint{20, ListHeight() / 2}, true));
    } else {
      EXPECT_TRUE(lineTimes.empty());
      EXPECT_EQ(Top(), 0);
    }
    EXPECT_FALSE(combo->FScrollTimer->GetEnabled());
    EXPECT_EQ(combo->FScrollTimer->GetInterval(), 500u);
    // The list gets its own procedure back before the next pass hooks it again; otherwise
    // RecordLines would save its own hook. Clearing the member tells TearDown that nothing is left
    // to restore.
    combo->FListBox->SetWindowProc(oldListProc);
    oldListProc = nullptr;
    combo->CloseUp();
  }
}

TEST_F(ZelvoListMouseTest, LeavingTheListOrTheMiddleStopsAndResetsThePace) {
  struct Case {
    const char* name;
    bool outside;  // after two lines the mouse goes to the middle rows, or out of the popup
  } cases[] = {{"middle", false}, {"out of the popup", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OpenWith(40);
    win::Robot& robot = session.GetRobot();
    MoveTo(ListPoint(20, ListHeight() / 2));
    MoveTo(ListPoint(20, ListHeight() - 2));
    robot.Wait(1000);  // 500 + 450: the next wait would be 400
    robot.Then([&] {
      EXPECT_EQ(Top(), 2);
      EXPECT_EQ(combo->FScrollTimer->GetInterval(), 400u);
    });
    MoveTo(c.outside ? ListPoint(ListWidth() + 200, ListHeight() / 2)
                     : ListPoint(20, ListHeight() / 2));
    // Long enough for another line at either the reached wait of 400 or the first one of 500, so
    // an unchanged top row shows that the timer really stopped.
    robot.Wait(1000);
    session.RunUntilIdle();
    EXPECT_EQ(Top(), 2);
    EXPECT_FALSE(combo->FScrollTimer->GetEnabled());
    EXPECT_EQ(combo->FScrollTimer->GetInterval(), 500u);
    combo->CloseUp();
  }
}

TEST_F(ZelvoListMouseTest, DragBesideTheListPausesAndResumesAtThePaceReached) {
  combo->SetPinDown(true);
  OpenWith(40);
  combo->FListBox->SetTopIndex(20);
  session.RunUntilIdle();
  RecordLines();
  win::Robot& robot = session.GetRobot();
  // The press starts in the middle so that it scrolls nothing by itself; the timing begins when
  // the drag enters the top band.
  MoveTo(RowPoint(23));
  robot.Press();
  MoveTo(ListPoint(20, 1));
  win::DWORD start = 0;
  robot.Then([&] { start = session.Now(); });
  robot.Wait(1000);  // lines at 500 and 950
  MoveTo(ListPoint(ListWidth() + 30, 1));
  robot.Wait(2000);  // the tick at 1350 finds the mouse beside the list and pauses
  robot.Then([&] {
    EXPECT_FALSE(combo->FScrollTimer->GetEnabled());
    // A pause keeps the interval reached, unlike hovering out of the list, which puts it back to
    // 500.
    EXPECT_EQ(combo->FScrollTimer->GetInterval(), 400u);
    EXPECT_EQ(lineTimes.size(), 2u);
  });
  win::DWORD resumed = 0;
  MoveTo(ListPoint(20, 1));
  robot.Then([&] { resumed = session.Now(); });
  // After the return, lines are due at 400 and 750 and the next one at 1050, so 800 lets exactly
  // two through.
  robot.Wait(800);
  robot.Release();
  session.RunUntilIdle();
  // An assertion that ends the test, because the checks below index four entries.
  ASSERT_EQ(lineTimes.size(), 4u);
  EXPECT_EQ(lineTimes[0] - start, 500u);
  EXPECT_EQ(lineTimes[1] - lineTimes[0], 450u);
  EXPECT_EQ(lineTimes[2] - resumed, 400u);
  EXPECT_EQ(lineTimes[3] - lineTimes[2], 350u);
}

TEST_F(ZelvoListMouseTest, DragScrollingMovesTheMarkToTheEdgeRow) {
  combo->SetPinDown(true);
  OpenWith(40);
  combo->FListBox->SetTopIndex(20);
  session.RunUntilIdle();
  win::Robot& robot = session.GetRobot();
  MoveTo(RowPoint(24));
  robot.Press();
  // This first step into the top band sets the direction to up. Going straight above the list
  // would still mark the edge of the old direction.
  MoveTo(ListPoint(20, 1));
  MoveTo(ListPoint(20, -5));
  // One line comes at 500 and the next is due at 950, so the top row goes from 20 to 19 and the
  // mark has to follow it.
  robot.Wait(600);
  robot.Then([&] {
    EXPECT_EQ(Top(), 19);
    EXPECT_TRUE(combo->FDropMarkShown);
    EXPECT_EQ(combo->FDropMarkIndex, 19);
  });
  robot.Release();
  session.RunUntilIdle();
  EXPECT_EQ(ObjectAt(24), Token(24));  // released above the list
}

TEST_F(ZelvoListMouseTest, MultiSelectHasNoDragButStillHoverScrolls) {
  // Dragging goes off together with this switch and isn't turned on again here, so the press below
  // selects and nothing more.
  combo->SetMultiSelect(true);
  OpenWith(40);
  combo->FListBox->SetTopIndex(20);
  session.RunUntilIdle();
  win::Robot& robot = session.GetRobot();
  MoveTo(RowPoint(22));
  robot.Press();
  MoveTo(RowPoint(24));
  MoveTo(ListPoint(20, 1));
  robot.Then([&] {
    EXPECT_FALSE(combo->FDropMarkShown);
    EXPECT_EQ(combo->FDropMarkIndex, -1);
  });
  // Time enough for three lines at the usual pace; with the button held and no drag allowed, none
  // may come.
  robot.Wait(1500);
  robot.Then([&] { EXPECT_EQ(Top(), 20); });
  robot.Release();
  MoveTo(ListPoint(20, ListHeight() / 2));
  MoveTo(ListPoint(20, ListHeight() - 2));
  // With the button up, hovering scrolls again: lines at 500 and 950 take the top row from 20 to
  // 22.
  robot.Wait(1000);
  session.RunUntilIdle();
  EXPECT_EQ(Top(), 22);
  EXPECT_EQ(ObjectAt(22), Token(22));
}

// ---------------------------------------------------------------------------
// Nothing is lost

TEST_F(ZelvoListMouseTest, ThousandsOfRandomDragsAndMovesLoseNothing) {
  combo->SetPinDown(true);
  OpenWith(30);
  using Pair = std::pair<std::string, TObject*>;
  // A multiset ignores the order, which the steps may change, but counts repeats, so a lost,
  // doubled or wrongly paired text and object makes it differ.
  auto pairs = [&] {
    std::multiset<Pair> all;
    vcl::TStrings* items = combo->GetItems();
    for (int i = 0; i < items->GetCount(); ++i) all.insert({items->Get(i), items->GetObject(i)});
    return all;
  };
  // Duplicate texts with different objects make the pairing matter.
  combo->GetItems()->AddObject("Item 3", Token(100));
  combo->GetItems()->AddObject("Item 3", Token(101));
  const std::multiset<Pair> expected = pairs();
  const int count = combo->GetItems()->GetCount();
  // The fixed seed repeats the same steps on every run with the same standard library, so a
  // reported step number can be reached again.
  std::mt19937 rng(20240601);
  auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  vcl::TListBox* list = combo->FListBox;
  int moved = 0;  // drags that reordered something: the drags do act
  for (int step = 0; step < 3000; ++step) {
    switch (coord(0, 4)) {
      case 0:
        combo->GetItems()->Move(coord(0, count - 1), coord(0, count - 1));
        break;
      case 1:
        combo->GetItems()->Exchange(coord(0, count - 1), coord(0, count - 1));
        break;
      case 2:
        list->SetTopIndex(coord(0, count - 1));
        // The tick is called with no press held and from random scroll positions, which must not
        // disturb the items either.
        combo->ScrollTimerTick(combo->FScrollTimer);
        break;
      // Cases 3 and 4 both land here, so about two steps in five are drags.
      default: {
        std::vector<TObject*> before;
        for (int i = 0; i < count; ++i) before.push_back(ObjectAt(i));
        const int w = ListWidth(), h = ListHeight();
        // The ranges reach past the list on each side, so presses, moves and releases also fall
        // outside it. With zero moves the release directly follows the press.
        combo->ListMouseDown(list, vcl::mbLeft, {}, coord(-10, w + 10), coord(-10, h + 10));
        for (int m = coord(0, 3); m > 0; --m)
          combo->ListMouseMove(list, {}, coord(-20, w + 20), coord(-20, h + 20));
        combo->ListMouseUp(list, vcl::mbLeft, {}, coord(-10, w + 10), coord(-10, h + 10));
        // Objects are compared instead of texts: each token is unique, so even swapping two rows
        // that both read "Item 3" counts as a move.
        for (int i = 0; i < count; ++i)
          if (ObjectAt(i) != before[static_cast<std::size_t>(i)]) {
            ++moved;
            break;
          }
      }
    }
    ASSERT_EQ(pairs(), expected) << "step " << step;
    ASSERT_EQ(list->GetItems()->GetCount(), count);
    // A step may have closed the popup, and a press on a hidden list does nothing, so it is opened
    // again for the steps to come.
    if (!combo->GetDroppedDown()) combo->DropDown();
  }
  EXPECT_FALSE(combo->FListMouseDown);
  // Without this the test would also pass if no drag ever moved an item.
  EXPECT_GT(moved, 100);
}

}  // namespace
}  // namespace zelvotest
