// The bar's commands New, Delete, Up, Down and Pin, clicked on a pinned popup: what each
// does to the rows, the selection, the text, the scrolling and a running edit, and that
// a veto or a stale button changes nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win/Win.h"
#include "tests/ZelvoBarFixture.h"

namespace zelvotest {
namespace {

using namespace zelvo;

// Drives the bar with clicks and reads back rows, enabled states and event counts. WatchCommands
// installs the handlers that fill events and proposed, so those two mean something only after it
// has been called. Edit and Pin are not counted.
class ZelvoCommandsTest : public ZelvoBarTest {
 protected:
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    for (int r = 0; r < combo->GetItems()->GetCount(); ++r)
      rows.push_back(combo->GetItems()->Get(r));
    return rows;
  }
  // Which of Edit, New, Delete, Up, Down, Pin are enabled, as "ENDUVP" with '-' for off.
  std::string Enabled() {
    std::string s;
    // Letters are picked by button index, so their order must match TZLVButton. V marks Down
    // because D is taken by Delete: a selected middle row gives ENDUVP, an empty list -N---P.
    const char* letters = "ENDUVP";
    for (int b = 0; b < kZLVButtonCount; ++b)
      s += combo->FItemButtons[b]->GetEnabled() ? letters[b] : '-';
    return s;
  }
  // Counts every command event; each handler answers with `allow`.
  void WatchCommands(bool allow) {
    // Enabled comes in true and carries the handler's answer back: setting it to false vetoes the
    // command. The count goes up before the answer, so vetoed commands are counted too.
    auto item = [this, allow](vcl::TObject* Sender, bool& Enabled) {
      EXPECT_EQ(Sender, combo);
      EXPECT_TRUE(Enabled);
      ++events;
      Enabled = allow;
    };
    combo->OnDeleteItem = item;
    combo->OnMoveUpItem = item;
    combo->OnMoveDownItem = item;
    combo->OnNewItem = [this, allow](vcl::TObject*, std::string& Text, vcl::TObject*& TextObject,
                                     bool& Enabled) {
      EXPECT_EQ(TextObject, nullptr);
      EXPECT_TRUE(Enabled);
      ++events;
      proposed = Text;
      Enabled = allow;
    };
  }

  int events = 0;
  std::string proposed;
};

// ---------------------------------------------------------------------------
// New

struct ProposalCase {
  std::vector<const char*> items;
  const char* expected;
};

class ZelvoNewProposalTest : public ZelvoCommandsTest,
                             public ::testing::WithParamInterface<ProposalCase> {};

TEST_P(ZelvoNewProposalTest, NewProposesTheFirstFreeName) {
  const ProposalCase& c = GetParam();
  OpenPinned(std::vector<std::string>(c.items.begin(), c.items.end()));
  WatchCommands(true);
  ClickBar(zlvbNew);
  EXPECT_EQ(proposed, c.expected);
  const int last = combo->GetItems()->GetCount() - 1;
  ASSERT_EQ(last, static_cast<int>(c.items.size()));
  EXPECT_EQ(combo->GetItems()->Get(last), c.expected);
}

// The bare NewItem is tried first, then 2, 3 and so on, without regard to case or row order.
// NEWITEM3, newitem and NewItem2 take the first three names, so NewItem4 is next. With only
// NewItem2 present the bare name is still free.
INSTANTIATE_TEST_SUITE_P(
    Names, ZelvoNewProposalTest,
    ::testing::Values(ProposalCase{{}, "NewItem"}, ProposalCase{{"Apple"}, "NewItem"},
                      ProposalCase{{"NewItem"}, "NewItem2"},
                      ProposalCase{{"NewItem", "newitem2"}, "NewItem3"},
                      ProposalCase{{"NEWITEM3", "newitem", "NewItem2"}, "NewItem4"},
                      ProposalCase{{"NewItem2"}, "NewItem"}));

TEST_F(ZelvoCommandsTest, NewAppendsSelectsAndEditsTheRowThenEnterRenamesIt) {
  OpenPinned({"Apple", "Banana", "Cherry"}, "Apple");
  // Row 0 carries an object so that the null object on row 3 shows that the new row takes nothing
  // over from the row selected before.
  combo->GetItems()->PutObject(0, &objA);
  WatchModified(true);
  ClickBar(zlvbNew);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Apple", "Banana", "Cherry", "NewItem"}));
  EXPECT_EQ(combo->GetItems()->GetObject(3), nullptr);
  EXPECT_EQ(Selected(), std::vector<int>{3});
  EXPECT_EQ(combo->GetText(), "NewItem");
  EXPECT_EQ(combo->FVisibleRows, 4);  // the popup grew by the new row
  ExpectPresented(Editor(), 3, "NewItem");
  // The presented text is all selected, so typing replaces NewItem rather than adding to it. Enter
  // then commits and raises OnModifiedItem once.
  Type("Date");
  Key(win::VK_RETURN);
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Apple", "Banana", "Cherry", "Date"}));
  EXPECT_EQ(combo->GetText(), "Date");
  EXPECT_EQ(Selected(), std::vector<int>{3});
}

TEST_F(ZelvoCommandsTest, EscapeKeepsTheProposedName) {
  OpenPinned({"Apple", "NewItem"}, "Apple");
  ClickBar(zlvbNew);
  Type("Date");
  // Escape drops only the typed text. The row was added before the edit began, so it stays, under
  // the name it was given then.
  Key(win::VK_ESCAPE);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Apple", "NewItem", "NewItem2"}));
  EXPECT_EQ(combo->GetText(), "NewItem2");
  EXPECT_FALSE(combo->FEditing);
}

TEST_F(ZelvoCommandsTest, NewEditsTheAddedRowEvenWhenItsTextIsTaken) {
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multiple selection" : "single selection");
    combo->SetMultiSelect(multi);
    // The answer replaces the proposed name with one that differs from row 1 only in case. Looking
    // the new row up by its text could find Banana, so selection and editor must go by index 3.
    // Enabled is left true, which lets the command run.
    combo->OnNewItem = [this](vcl::TObject*, std::string& Text, vcl::TObject*& TextObject, bool&) {
      Text = "banana";
      TextObject = &objB;
    };
    OpenPinned({"Apple", "Banana", "Cherry"}, "Cherry");
    ClickBar(zlvbNew);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Apple", "Banana", "Cherry", "banana"}));
    EXPECT_EQ(combo->GetItems()->GetObject(3), &objB);
    EXPECT_EQ(Selected(), std::vector<int>{3});
    EXPECT_EQ(combo->GetItemIndex(), 3);
    ExpectPresented(Editor(), 3, "banana");
    Type("Blueberry");
    Key(win::VK_RETURN);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Apple", "Banana", "Cherry", "Blueberry"}));
    EXPECT_EQ(combo->GetItems()->GetObject(3), &objB);
    // Closed so that the next pass's OpenPinned, which clicks the drop button, finds a closed
    // popup to open.
    combo->CloseUp();
  }
}

// ---------------------------------------------------------------------------
// Delete

TEST_F(ZelvoCommandsTest, DeleteRemovesEverySelectedRow) {
  combo->SetMultiSelect(true);
  OpenPinned({"Apple", "Banana", "Cherry", "Date", "Elder"}, "Apple,Cherry,Elder");
  ASSERT_EQ(Selected(), (std::vector<int>{0, 2, 4}));
  EXPECT_EQ(Enabled(), "-ND--P");  // three selected: no single row to edit or move
  // Removing a row shifts those below it: once Apple is gone, Cherry is row 1 and not 2. The
  // result must still be Banana and Date, with neither hit by an outdated index.
  ClickBar(zlvbDelete);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Banana", "Date"}));
  EXPECT_TRUE(Selected().empty());
  EXPECT_EQ(combo->GetText(), "");
  EXPECT_EQ(Enabled(), "-N---P");
  EXPECT_EQ(combo->FVisibleRows, 2);
  session.SavePng("/tmp/zelvo-pinned-bar.png");
}

TEST_F(ZelvoCommandsTest, DeleteLeavesNoEmptySpaceBelowTheLastRow) {
  std::vector<std::string> names;
  for (int i = 0; i < 20; ++i) names.push_back("Item" + std::to_string(i));
  OpenPinned(names, "Item19");
  ASSERT_EQ(combo->FVisibleRows, 7);
  // With 20 items and 7 visible rows the last useful top row is 20 - 7 = 13. After the deletion 19
  // items allow only 12, so the list has to scroll back by one or a blank row would show.
  combo->FListBox->SetTopIndex(13);
  ASSERT_EQ(combo->FListBox->GetTopIndex(), 13);
  ASSERT_EQ(combo->GetItemIndex(), 19);
  ClickBar(zlvbDelete);
  EXPECT_EQ(combo->GetItems()->GetCount(), 19);
  EXPECT_EQ(combo->FListBox->GetTopIndex(), 12);
  EXPECT_EQ(combo->GetText(), "");
}

TEST_F(ZelvoCommandsTest, DeletingTheLastRowLeavesAnEmptyList) {
  OpenPinned({"Apple"}, "Apple");
  ClickBar(zlvbDelete);
  EXPECT_EQ(combo->GetItems()->GetCount(), 0);
  // No other row is selected in place of the deleted one, so the index is -1 and only New and Pin
  // stay on.
  EXPECT_EQ(combo->GetItemIndex(), -1);
  EXPECT_EQ(combo->FListBox->GetTopIndex(), 0);
  EXPECT_EQ(combo->GetText(), "");
  EXPECT_EQ(Enabled(), "-N---P");
  ClickBar(zlvbNew);  // and the list takes a new row again
  EXPECT_EQ(Rows(), std::vector<std::string>{"NewItem"});
}

// ---------------------------------------------------------------------------
// Up and Down

struct MoveCase {
  bool multi;
  zelvo::TZLVButton button;
  int from, to;
  const char* enabled;  // afterwards
};

class ZelvoMoveTest : public ZelvoCommandsTest, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(ZelvoMoveTest, MoveSwapsWithTheNeighbourAndKeepsTheItemSelected) {
  const MoveCase& c = GetParam();
  combo->SetMultiSelect(c.multi);
  const char* names[] = {"Apple", "Banana", "Cherry", "Date"};
  OpenPinned({"Apple", "Banana", "Cherry", "Date"}, names[c.from]);
  // The object marks the item itself, so the test sees text and object travel together while the
  // neighbour arrives with its null object.
  combo->GetItems()->PutObject(c.from, &objA);
  combo->FListBox->SetItemIndex(c.from);  // the focus rectangle, with multiple selection
  WatchCommands(true);
  ClickBar(c.button);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(combo->GetItems()->Get(c.to), names[c.from]);
  EXPECT_EQ(combo->GetItems()->Get(c.from), names[c.to]);
  EXPECT_EQ(combo->GetItems()->GetObject(c.to), &objA);
  EXPECT_EQ(combo->GetItems()->GetObject(c.from), nullptr);
  EXPECT_EQ(Selected(), std::vector<int>{c.to});
  EXPECT_EQ(combo->GetItemIndex(), c.to);
  EXPECT_EQ(combo->GetText(), names[c.from]);
  EXPECT_EQ(Enabled(), c.enabled);
}

// The states belong to the row reached, not the one left: at row 0 Up is off, at row 3 of four
// Down is off, and at row 1 both are on.
INSTANTIATE_TEST_SUITE_P(Rows, ZelvoMoveTest,
                         ::testing::Values(MoveCase{false, zlvbUp, 1, 0, "END-VP"},
                                           MoveCase{false, zlvbDown, 2, 3, "ENDU-P"},
                                           MoveCase{false, zlvbDown, 0, 1, "ENDUVP"},
                                           MoveCase{true, zlvbUp, 1, 0, "END-VP"},
                                           MoveCase{true, zlvbDown, 2, 3, "ENDU-P"}));

// A multi-selecting list re-synchronises its selection from the text after every click;
// the clicked row must stay the current one, so Edit, Up and Down act on it.
TEST_F(ZelvoCommandsTest, MultipleSelectionKeepsTheClickedRowCurrentForEditUpAndDown) {
  combo->SetStyle(vcl::csDropDownList);
  combo->SetMultiSelect(true);
  OpenPinned({"row 1", "row 2", "row 3", "row 4", "row 5"});
  ClickRow(2);
  EXPECT_EQ(combo->GetItemIndex(), 2);
  EXPECT_EQ(Enabled(), "ENDUVP");
  ClickBar(zlvbEdit);
  Type("changed");
  Key(win::VK_RETURN);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"row 1", "row 2", "changed", "row 4", "row 5"}));
  ClickBar(zlvbUp);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"row 1", "changed", "row 2", "row 4", "row 5"}));
  EXPECT_EQ(combo->GetItemIndex(), 1);
  ClickBar(zlvbDown);
  // The second Down works only if the first left the moved row current, as it goes from 1 to 2 to
  // 3. A lost index would move another row or none.
  ClickBar(zlvbDown);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"row 1", "row 2", "row 4", "changed", "row 5"}));
  EXPECT_EQ(combo->GetItemIndex(), 3);
}

// ---------------------------------------------------------------------------
// Vetoes and stale states

TEST_F(ZelvoCommandsTest, AVetoedCommandChangesNothingAndEndsNoEdit) {
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  WatchCommands(false);
  // WatchCommands does not hook OnEditItem, so the edit starts although the other four commands
  // are refused. The half-typed Blue is the state each veto must leave alone: neither committed to
  // row 1 nor thrown away.
  ClickBar(zlvbEdit);
  Type("Blue");
  for (TZLVButton b : {zlvbNew, zlvbDelete, zlvbUp, zlvbDown}) {
    SCOPED_TRACE(b);
    // Reset per button, so the count of 1 shows that each click did reach its handler and was
    // turned down there.
    events = 0;
    ClickBar(b);
    EXPECT_EQ(events, 1);
    EXPECT_EQ(Rows(), (std::vector<std::string>{"Apple", "Banana", "Cherry"}));
    EXPECT_EQ(Selected(), std::vector<int>{1});
    EXPECT_EQ(combo->GetText(), "Banana");
    EXPECT_TRUE(Editing(Editor()));
    EXPECT_EQ(Editor()->GetText(), "Blue");
  }
}

TEST_F(ZelvoCommandsTest, StaleButtonsWithoutARowToActOnDoNothing) {
  OpenPinned({"Apple", "Banana", "Cherry"}, "Apple");
  WatchCommands(true);
  int asked = 0;
  // Counts OnEditItem, which WatchCommands leaves alone. Staying at 0 means the command stops
  // before asking the application.
  combo->OnEditItem = [&](vcl::TObject*, std::string&, vcl::TObject*&, TZLVInplaceEdit*&, bool&) {
    ++asked;
  };
  // Up on the first row: the button is off, the command itself refuses as well.
  combo->UpClick(combo->FItemButtons[zlvbUp]);
  combo->FListBox->SetItemIndex(2);
  // Called directly, since a click on a disabled button would not reach the command. Row 2 is the
  // last, so there is no neighbour below to swap with.
  combo->DownClick(combo->FItemButtons[zlvbDown]);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Apple", "Banana", "Cherry"}));
  // The application clears the selection behind the bar's back.
  combo->FListBox->SetItemIndex(-1);
  // Changing the index in code did not refresh the bar, so Edit is still on. Without this the
  // click on it below would prove nothing about the command's own check.
  ASSERT_TRUE(combo->FItemButtons[zlvbEdit]->GetEnabled());
  for (TZLVButton b : {zlvbEdit, zlvbUp, zlvbDown}) ClickBar(b);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(asked, 0);
  EXPECT_FALSE(combo->FEditing);
  EXPECT_EQ(Rows(), (std::vector<std::string>{"Apple", "Banana", "Cherry"}));
  EXPECT_TRUE(combo->GetDroppedDown());
}

// ---------------------------------------------------------------------------
// Pin

TEST_F(ZelvoCommandsTest, PinWhileEditingLeavesTheEditRunning) {
  OpenPinned({"Apple", "Banana", "Cherry"}, "Banana");
  ClickBar(zlvbEdit);
  Type("Blue");
  ClickBar(zlvbPin);
  EXPECT_FALSE(combo->GetPinDown());
  EXPECT_FALSE(combo->FItemButtons[zlvbEdit]->GetVisible());  // unpinned, only Pin shows
  EXPECT_TRUE(combo->FItemButtons[zlvbPin]->GetVisible());
  EXPECT_TRUE(Editing(Editor()));
  EXPECT_EQ(Editor()->GetText(), "Blue");
  // Clicking the bar must not take the focus from the editor, or the next key would go elsewhere.
  EXPECT_EQ(win::GetFocus(), Editor()->GetHandle());
  ClickBar(zlvbPin);
  EXPECT_TRUE(combo->GetPinDown());
  EXPECT_TRUE(Editing(Editor()));
}

TEST_F(ZelvoCommandsTest, UnpinningRestoresHotTrackingOnlyInSingleSelection) {
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multiple selection" : "single selection");
    combo->SetMultiSelect(multi);
    OpenPinned({"Apple", "Banana", "Cherry", "Date"}, "Apple");
    EXPECT_FALSE(combo->FHotTrack);
    const win::POINT over = RowPoint(2);
    session.GetRobot().MoveTo(over.x, over.y);
    session.RunUntilIdle();
    EXPECT_EQ(Selected(), std::vector<int>{0});  // pinned: the mouse selects nothing
    ClickBar(zlvbPin);
    // Hot tracking needs both an unpinned popup and single selection, so here it comes back only
    // when multi is false.
    EXPECT_EQ(combo->FHotTrack, !multi);
    const win::POINT p = RowPoint(3);
    session.GetRobot().MoveTo(p.x, p.y);
    session.RunUntilIdle();
    // In single selection the mouse alone now moves the selection from row 0 to row 3. With
    // multiple selection row 0 stays, so passing over rows does not disturb what was picked.
    EXPECT_EQ(Selected(), multi ? std::vector<int>{0} : std::vector<int>{3});
    ClickBar(zlvbPin);
    EXPECT_FALSE(combo->FHotTrack);
    combo->CloseUp();
    combo->SetPinDown(true);
  }
}

}  // namespace
}  // namespace zelvotest
