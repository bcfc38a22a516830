// The popup: layout and placement at the screen edges, opening and closing, activation,
// its frame, the keys it previews, double clicks and the owner-draw forwarding.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/vcl/Graphics.h"
#include "tests/ZelvoFixture.h"

namespace zelvotest {
namespace {

using vcl::TRect;

// Drives the drop-down popup of a combo control in a headless session and checks its size, place,
// focus, closing rules, frame pixels and owner-draw events. A typical test fills the control,
// shows the form, opens the popup, and then reads the popup's fields or plays mouse and key input
// through the session's robot. Robot input is queued and takes effect in the next RunUntilIdle, so
// its results are checked after that call or inside a Then step. FVisibleRows remembers the row
// count of the last layout and -1 forgets it, which is why tests that lay out repeatedly reset it.
class ZelvoPopupTest : public ZelvoTest {
 protected:
  void Open() {
    combo->DropDown();
    // Runs out the messages that opening causes, so that callers can check focus, events and
    // screen pixels straight away.
    session.RunUntilIdle();
  }
  // Owner-draw rows of a fixed 13 pixels, so the geometry does not depend on the font.
  void UseFixedRows(int count) {
    combo->SetStyle(vcl::csOwnerDrawFixed);
    combo->SetItemHeight(13);
    // Clearing first lets a loop over cases call this again and again without rows piling up.
    combo->GetItems()->Clear();
    for (int i = 0; i < count; ++i) combo->GetItems()->Add("Item " + std::to_string(i));
  }
  // Leaves the style alone, so the row height follows the font; for tests that count rows rather
  // than pixels.
  void Fill(int count) {
    combo->GetItems()->Clear();
    for (int i = 0; i < count; ++i) combo->GetItems()->Add("Item " + std::to_string(i));
  }
  // Where the popup goes when it opens below: the control's bottom-left on the screen.
  vcl::TPoint Anchor() {
    // Left and top are relative to the parent, so this holds as long as the form itself is the
    // control's parent. The result goes stale once the control or the form moves.
    return form->ClientToScreen(
        vcl::TPoint{combo->GetLeft(), combo->GetTop() + combo->GetHeight()});
  }
  // Right and bottom are exclusive: a popup at x 10 that is 145 wide has its right at 155.
  TRect PopupBounds() {
    vcl::TForm* p = combo->FPopup;
    return TRect{p->GetLeft(), p->GetTop(), p->GetLeft() + p->GetWidth(),
                 p->GetTop() + p->GetHeight()};
  }
  win::COLORREF Sys(int index) { return win::GetSysColor(index); }
  // Whether top-level window a is above b in the Z order.
  bool Above(win::HWND a, win::HWND b) {
    // The walk starts at the highest window and goes down, so whichever of the two is met first is
    // the upper one. False also comes back when neither is found, so it does not prove that b is
    // above a.
    for (win::HWND w = win::GetTopWindow(nullptr); w; w = win::GetWindow(w, win::GW_HWNDNEXT)) {
      if (w == a) return true;
      if (w == b) return false;
    }
    return false;
  }
  // A point of the popup, in its own coordinates, on the screen.
  win::COLORREF PopupPixel(int x, int y) {
    // Reads the screen, not the window, so the popup must already be painted and nothing may cover
    // the point.
    return session.Pixel(combo->FPopup->GetLeft() + x, combo->FPopup->GetTop() + y);
  }
};

// ---------------------------------------------------------------------------
// Layout

struct LayoutCase {
  const char* name;
  int count;
  int dropDownCount;
  bool buttons;
  // 0 leaves the width to the control: a control of 145 gives a popup of 145. Other values replace
  // the control's width.
  int popupListWidth;
  int controlWidth;
  // Expected results. The frame adds 2 to the list's height, and a bar adds 14 more for its 13
  // rows of pixels and the separator: 7 rows of 13 make 91, so the popup is 93 high without
  // buttons and 107 with them.
  int listHeight, popupWidth, popupHeight;
};

// The row count is the smaller of the items and DropDownCount, with DropDownCount raised to at
// least one; an empty list still gets no rows. With buttons the popup is at least 95 wide, whether
// the narrow width came from the control (40) or from PopupListWidth (30).
TEST_F(ZelvoPopupTest, LayoutFollowsRowsButtonsAndWidths) {
  const LayoutCase cases[] = {
      {"three items, seven rows allowed", 3, 7, false, 0, 145, 39, 145, 41},
      {"13 rows of 7, no buttons", 13, 7, false, 0, 145, 91, 145, 93},
      {"13 rows of 7, buttons", 13, 7, true, 0, 145, 91, 145, 107},
      {"DropDownCount 0 shows one row", 5, 0, false, 0, 145, 13, 145, 15},
      {"negative DropDownCount shows one row", 5, -4, false, 0, 145, 13, 145, 15},
      {"empty list without buttons", 0, 7, false, 0, 145, 0, 145, 2},
      {"empty list with buttons", 0, 7, true, 0, 145, 0, 145, 16},
      {"narrow control widened for the buttons", 3, 7, true, 0, 40, 39, 95, 55},
      {"narrow list width widened for the buttons", 3, 7, true, 30, 145, 39, 95, 55},
      {"narrow control without buttons stays narrow", 3, 7, false, 0, 40, 39, 40, 41},
      {"PopupListWidth wins over the control", 3, 7, false, 250, 145, 39, 250, 41},
      {"negative PopupListWidth gives an empty width", 3, 7, false, -20, 145, 39, 0, 41},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    UseFixedRows(c.count);
    combo->SetDropDownCount(c.dropDownCount);
    combo->SetButtons(c.buttons ? zelvo::kAllZLVButtons : zelvo::TZLVButtons{});
    combo->SetPopupListWidth(c.popupListWidth);
    combo->SetWidth(c.controlWidth);
    // Neighbouring cases can show the same number of rows, such as the two with one row, and
    // LayoutPopup would then keep the previous case's bounds.
    combo->FVisibleRows = -1;
    combo->LayoutPopup();
    vcl::TListBox* list = combo->FListBox;
    EXPECT_EQ(list->GetHeight(), c.listHeight);
    EXPECT_EQ(combo->FPopup->GetWidth(), c.popupWidth);
    EXPECT_EQ(combo->FPopup->GetHeight(), c.popupHeight);
    EXPECT_EQ(list->GetLeft(), 1);
    EXPECT_EQ(list->GetTop(), 1);
    // The negative list width gives a popup of width 0, where subtracting the two border pixels
    // would make -2; the list must stop at 0.
    EXPECT_EQ(list->GetWidth(), std::max(0, c.popupWidth - 2));
    EXPECT_GE(list->GetWidth(), 0);
    if (c.buttons) {
      EXPECT_EQ(combo->FButtonPanel->GetLeft(), 1);
      // Top border, rows, then one separator line: 1 + 91 + 1 puts the bar at 93 in the seven-row
      // case.
      EXPECT_EQ(combo->FButtonPanel->GetTop(), 1 + c.listHeight + 1);
      // Three columns are taken off: the left border, the shadow column beside the bar and the
      // right border, so 145 leaves 142.
      EXPECT_EQ(combo->FButtonPanel->GetWidth(), c.popupWidth - 3);
      EXPECT_EQ(combo->FButtonPanel->GetHeight(), 13);
    } else {
      // Without buttons the bar still exists and is merely flattened to nothing, as it still has
      // to take the focus when the popup opens.
      EXPECT_EQ(combo->FButtonPanel->GetHeight(), 0);
    }
  }
}

// The expectations are computed from the control's minimum height, so they do not depend on the
// font in use. Ten items are capped at seven rows.
TEST_F(ZelvoPopupTest, StandardRowsTakeTheFontHeight) {
  Fill(10);
  Show();
  Open();
  EXPECT_EQ(combo->FListBox->GetItemHeight(), combo->GetMinHeight() - 8);
  EXPECT_EQ(combo->FListBox->GetHeight(), 7 * (combo->GetMinHeight() - 8));
}

// While the row count stays the same, LayoutPopup returns with the old bounds even though the
// control moved and the width setting changed. CloseUp resets the remembered count, so the next
// opening picks up both: 30 pixels further right and 300 wide.
TEST_F(ZelvoPopupTest, UnchangedRowCountKeepsTheLayoutUntilCloseUp) {
  UseFixedRows(10);
  Show();
  Open();
  const TRect before = PopupBounds();
  combo->SetLeft(combo->GetLeft() + 30);
  combo->SetPopupListWidth(300);
  combo->GetItems()->Add("one more");  // still seven rows shown
  combo->LayoutPopup();
  EXPECT_EQ(PopupBounds(), before);
  combo->CloseUp();
  Open();
  EXPECT_EQ(PopupBounds().left, before.left + 30);
  EXPECT_EQ(combo->FPopup->GetWidth(), 300);
}

// ---------------------------------------------------------------------------
// Placement at the screen edges

TEST_F(ZelvoPopupTest, ScreenEdgesMoveThePopupOnlyWhenReached) {
  // Vertically, a bottom edge of 768 on a screen 768 high still opens below, while 769 flips the
  // popup above the control. Flipped, it ends where the control begins, hence the control's height
  // and the popup's height are both taken off the anchor.
  UseFixedRows(13);  // popup 145 x 107 with the buttons
  Show();
  const int w = 145, h = 107, screenW = 1024, screenH = 768;
  struct Case {
    const char* name;
    int dx, dy;  // shift of the control so that the popup's far edge lands at the screen edge + d
    bool rightAligned, above;
  } cases[] = {
      {"one pixel short of both edges", -1, -1, false, false},
      {"right edge exactly on the screen width", 0, -1, true, false},
      {"bottom edge exactly on the screen height", -1, 0, false, false},
      {"bottom edge one past the screen", -1, 1, false, true},
      {"bottom-right corner", 40, 40, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Move the control so that the unshifted popup's right edge is at screenW + dx.
    const vcl::TPoint a0 = Anchor();
    // Shifts the control by the gap between the wanted anchor and the present one. For dx = -1 the
    // anchor's x becomes 1024 - 1 - 145 = 878, and for dy = -1 its y becomes 768 - 1 - 107 = 660.
    combo->SetLeft(combo->GetLeft() + (screenW + c.dx - w) - a0.x);
    combo->SetTop(combo->GetTop() + (screenH + c.dy - h) - a0.y);
    const vcl::TPoint a = Anchor();
    // Seven rows are shown in each case, so without the reset the first placement would stay for
    // the rest.
    combo->FVisibleRows = -1;
    combo->LayoutPopup();
    const TRect r = PopupBounds();
    EXPECT_EQ(r.left, c.rightAligned ? a.x + combo->GetWidth() - w : a.x);
    EXPECT_EQ(r.top, c.above ? a.y - combo->GetHeight() - h : a.y);
  }
}

// With the form at 600, a popup 900 wide would end at 1500 or beyond, past the screen's 1024, so
// it is lined up with the control's right edge. That pushes its left edge below 0, and the
// position is kept as it is.
TEST_F(ZelvoPopupTest, RightAlignedPopupIsNotClampedToTheScreen) {
  UseFixedRows(3);
  combo->SetPopupListWidth(900);
  form->SetLeft(600);
  Show();
  Open();
  const vcl::TPoint a = Anchor();
  EXPECT_EQ(combo->FPopup->GetLeft(), a.x + combo->GetWidth() - 900);
  EXPECT_LT(combo->FPopup->GetLeft(), 0);
}

// ---------------------------------------------------------------------------
// Opening and closing

TEST_F(ZelvoPopupTest, VetoedDropDownChangesNothing) {
  SetItems({"Apple", "Pear"});
  combo->SetText("Pear");
  Show();
  win::SetFocus(form->GetHandle());  // away from the control, which has it after the show
  // Each starting value differs from what a successful opening would leave: row 0 instead of the
  // row of "Pear", and no hot tracking. A veto that came too late would show up in one of them.
  combo->FListBox->SetItemIndex(0);
  combo->FHotTrack = false;
  int dropUps = 0;
  combo->OnDropDown = [&](vcl::TObject* sender, bool& enabled) {
    EXPECT_EQ(sender, combo);
    enabled = false;
  };
  combo->OnDropUp = [&](vcl::TObject*) { ++dropUps; };
  Open();
  EXPECT_FALSE(combo->GetDroppedDown());
  EXPECT_FALSE(combo->Focused());
  EXPECT_EQ(combo->FListBox->GetItemIndex(), 0);  // not matched to the text
  EXPECT_FALSE(combo->FHotTrack);
  EXPECT_EQ(combo->FVisibleRows, -1);
  EXPECT_EQ(dropUps, 0);
}

// Opening selects the row equal to the text, turns hot tracking on and gives the focus to the bar,
// not to the list or the text area.
TEST_F(ZelvoPopupTest, DropDownMatchesTheTextAndFocusesTheBar) {
  SetItems({"Apple", "Pear", "Plum"});
  combo->SetText("Plum");
  Show();
  Open();
  ASSERT_TRUE(combo->GetDroppedDown());
  EXPECT_EQ(combo->FListBox->GetItemIndex(), 2);
  EXPECT_TRUE(combo->FHotTrack);
  EXPECT_TRUE(combo->FButtonPanel->Focused());
  win::DWORD start = 0, end = 0;
  // Asks the control's own window, which keeps its caret although the bar has the focus. Start and
  // end are both 4, so the caret is behind "Plum" and nothing is selected.
  win::SendMessage(combo->GetHandle(), win::EM_GETSEL, reinterpret_cast<win::WPARAM>(&start),
                   reinterpret_cast<win::LPARAM>(&end));
  EXPECT_EQ(start, 4u);
  EXPECT_EQ(end, 4u);
  EXPECT_EQ(combo->FListBox->GetColor(), combo->GetColor());
}

// The bar has the focus while the popup is open; the wheel still scrolls the list it
// turns over.
TEST_F(ZelvoPopupTest, WheelOverTheOpenListScrollsIt) {
  Fill(20);
  Show();
  Open();
  ASSERT_TRUE(combo->FButtonPanel->Focused());
  const win::POINT p = RowPoint(2);
  session.GetRobot().MoveTo(p.x, p.y);
  // One notch down. It moves the list by three rows, so the top index goes from 0 to 3.
  session.GetRobot().Wheel(-120);
  session.RunUntilIdle();
  EXPECT_EQ(combo->FListBox->GetTopIndex(), 3);
  EXPECT_TRUE(combo->GetDroppedDown());
}

// The first CloseUp comes before the popup was ever opened and still fires the event, so handlers
// cannot take it as proof that a popup was showing. Two calls make two events.
TEST_F(ZelvoPopupTest, CloseUpAlwaysFiresOnDropUp) {
  SetItems({"Apple"});
  Show();
  std::vector<vcl::TObject*> senders;
  combo->OnDropUp = [&](vcl::TObject* s) { senders.push_back(s); };
  combo->CloseUp();
  Open();
  combo->CloseUp();
  ASSERT_EQ(senders.size(), 2u);
  EXPECT_EQ(senders[0], combo);
  EXPECT_FALSE(combo->GetDroppedDown());
  EXPECT_EQ(combo->FVisibleRows, -1);
}

// Pinning holds the popup open against a row click, but not against these two keys. The popup is
// reopened for all four combinations of key and pin.
TEST_F(ZelvoPopupTest, EnterAndEscapeCloseEvenWhenPinned) {
  SetItems({"Apple", "Pear"});
  Show();
  for (win::UINT key : {win::VK_RETURN, win::VK_ESCAPE}) {
    for (bool pinned : {false, true}) {
      SCOPED_TRACE(std::to_string(key) + (pinned ? " pinned" : " unpinned"));
      combo->SetPinDown(pinned);
      Open();
      ASSERT_TRUE(combo->GetDroppedDown());
      session.GetRobot().Key(key);
      session.RunUntilIdle();
      EXPECT_FALSE(combo->GetDroppedDown());
    }
  }
}

TEST_F(ZelvoPopupTest, EnterAndEscapeDoNotCloseWhileAnItemIsEdited) {
  SetItems({"Apple", "Pear"});
  combo->SetText("Pear");
  combo->SetPinDown(true);
  Show();
  Open();
  // The popup is opened once, before the loop: the first key ends the edit and leaves the popup
  // up, and the second round starts its edit in that same popup.
  for (win::UINT key : {win::VK_ESCAPE, win::VK_RETURN}) {
    combo->EditClick(combo->FItemButtons[zelvo::zlvbEdit]);
    session.RunUntilIdle();
    ASSERT_TRUE(combo->FEditing);
    session.GetRobot().Key(key);
    session.RunUntilIdle();
    EXPECT_TRUE(combo->GetDroppedDown()) << key;
    EXPECT_FALSE(combo->FEditing);  // the editor took the key
  }
}

TEST_F(ZelvoPopupTest, EscapeAfterHotTrackingRestoresTheTextsRow) {
  SetItems({"Apple", "Pear", "Plum", "Fig"});
  combo->SetText("Pear");
  Show();
  Open();
  win::Robot& robot = session.GetRobot();
  robot.MoveTo(RowPoint(2).x, RowPoint(2).y);
  robot.MoveTo(RowPoint(3).x, RowPoint(3).y);
  // Queued between the moves and the key, so it runs while the popup is still open. Checked after
  // RunUntilIdle, the row would already be back at 1.
  robot.Then([&] { EXPECT_EQ(combo->FListBox->GetItemIndex(), 3); });
  robot.Key(win::VK_ESCAPE);
  session.RunUntilIdle();
  EXPECT_FALSE(combo->GetDroppedDown());
  EXPECT_EQ(combo->GetText(), "Pear");
  EXPECT_EQ(combo->FListBox->GetItemIndex(), 1);
}

// Free text looks for a row that begins with what was typed, ignoring case, so "Pe" and "pear"
// both select "Pear" and the text keeps its typed form. The list-only style asks the reverse,
// whether the text begins with an item; no item is the start of "P", "l", "u" or "m", so the text
// is emptied after each character.
TEST_F(ZelvoPopupTest, TypedCharactersFollowTheStyle) {
  struct Case {
    const char* name;
    vcl::TComboBoxStyle style;
    const char* typed;
    const char* text;
    int row;
  } cases[] = {
      {"free text appends and selects the first row it begins", vcl::csDropDown, "Pe", "Pe", 1},
      {"free text without a match selects nothing", vcl::csDropDown, "Px", "Px", -1},
      {"free text selects a full match", vcl::csDropDown, "pear", "pear", 1},
      {"list only: no match leaves the text empty", vcl::csDropDownList, "Plum", "", -1},
      {"owner draw ignores characters", vcl::csOwnerDrawFixed, "Pear", "", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    combo->SetStyle(c.style);
    SetItems({"Apple", "Pear", "Plum"});
    combo->SetText("");
    if (!combo->GetDroppedDown()) Show();
    Open();
    session.GetRobot().Type(c.typed);
    session.RunUntilIdle();
    EXPECT_TRUE(combo->GetDroppedDown());
    EXPECT_EQ(combo->GetText(), c.text);
    EXPECT_EQ(combo->FListBox->GetItemIndex(), c.row);
    combo->CloseUp();
    session.RunUntilIdle();
  }
}

TEST_F(ZelvoPopupTest, DropDownListTextAlwaysShowsTheSelectedItem) {
  combo->SetStyle(vcl::csDropDownList);
  SetItems({"A", "AB", "B"});
  Show();
  Open();
  // Each character goes in at the caret, then the text snaps back to the selection.
  std::vector<std::string> texts;
  // Traced for the items A, AB and B: "Z" fits nothing and leaves "", "A" gives "A", "B" makes
  // "AB", and "X" makes "ABX", which falls back to "A", the first row it starts with. The Then
  // steps take the text after each character, since afterwards only the last state could be seen.
  win::Robot& robot = session.GetRobot();
  for (char ch : std::string("ZABX")) {
    robot.Type(std::string(1, ch));
    robot.Then([&] { texts.push_back(combo->GetText()); });
  }
  session.RunUntilIdle();
  // "ABX" is no item but begins with "A".
  EXPECT_EQ(texts, (std::vector<std::string>{"", "A", "AB", "A"}));
  EXPECT_EQ(combo->FListBox->GetItemIndex(), 0);
}

TEST_F(ZelvoPopupTest, DoubleClickClosesOnlyPinnedOrMultiSelecting) {
  SetItems({"Apple", "Pear", "Plum"});
  Show();
  struct Case {
    const char* name;
    bool pinned, multi, closes;
  } cases[] = {
      {"pinned", true, false, true},
      {"multi-selecting", false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    combo->SetPinDown(c.pinned);
    combo->SetMultiSelect(c.multi);
    Open();
    int dropUps = 0;
    combo->OnDropUp = [&](vcl::TObject*) { ++dropUps; };
    session.GetRobot().DoubleClick(RowPoint(1).x, RowPoint(1).y);
    session.RunUntilIdle();
    EXPECT_EQ(combo->GetDroppedDown(), !c.closes);
    // Exactly one event means that the first click's release left the popup open and the double
    // click closed it.
    EXPECT_EQ(dropUps, 1);
    // The handler refers to a counter local to this round, and the CloseUp that follows fires the
    // event even for a closed popup.
    combo->OnDropUp = nullptr;
    combo->CloseUp();
  }
  // Unpinned single selection: the first click's release closes; the double click adds nothing.
  combo->SetPinDown(false);
  combo->SetMultiSelect(false);
  Open();
  int dropUps = 0;
  combo->OnDropUp = [&](vcl::TObject*) { ++dropUps; };
  // Called directly, because a real double click would already have closed this popup on its first
  // release and the handler's own part could not be seen.
  combo->ListDblClick(combo->FListBox);
  EXPECT_TRUE(combo->GetDroppedDown());
  EXPECT_EQ(dropUps, 0);
}

// ---------------------------------------------------------------------------
// Activation

TEST_F(ZelvoPopupTest, ParentFormKeepsItsActiveLookWhileThePopupIsActive) {
  SetItems({"Apple", "Pear"});
  Show();
  std::vector<win::WPARAM> ncActivates;
  vcl::TWndMethod old = form->GetWindowProc();
  // Listens in front of the form's own procedure and passes the messages on, so the form still
  // handles its activation. The old procedure is put back at the end because this one refers to
  // locals of the test.
  form->SetWindowProc([&](vcl::TMessage& m) {
    if (m.Msg == win::WM_NCACTIVATE) ncActivates.push_back(m.WParam);
    old(m);
  });
  win::RECT wr{};
  win::GetWindowRect(form->GetHandle(), &wr);
  // Sampled while the form is the active window, as the colour to compare with once the popup has
  // taken the activation.
  const win::COLORREF activeCaption = session.Pixel(wr.left + 40, wr.top + 8);
  Open();
  ASSERT_EQ(win::GetActiveWindow(), combo->FPopup->GetHandle());
  ASSERT_FALSE(ncActivates.empty());
  EXPECT_EQ(ncActivates.back(), 1u);  // the popup's state, mirrored
  // The caption is drawn active although the form is not the active window.
  EXPECT_EQ(session.Pixel(wr.left + 40, wr.top + 8), activeCaption);
  combo->CloseUp();
  session.RunUntilIdle();
  form->SetWindowProc(old);
}

TEST_F(ZelvoPopupTest, DeactivationClosesOnlyWhileAllowed) {
  SetItems({"Apple", "Pear"});
  // Has no owner, so the test deletes it. Its area runs from 600 to 800 and from 400 to 550, which
  // is why the click at 700, 500 below lands on it.
  auto* other = new vcl::TForm(nullptr);
  other->SetBounds(600, 400, 200, 150);
  other->Show();
  Show();
  for (bool closeOnDeactivate : {true, false}) {
    SCOPED_TRACE(closeOnDeactivate);
    // The previous round ended with the other form active, so the activation has to come back
    // before the popup opens again.
    form->SetFocus();
    session.RunUntilIdle();
    Open();
    combo->FCloseOnDeactivate = closeOnDeactivate;
    int dropUps = 0;
    combo->OnDropUp = [&](vcl::TObject*) { ++dropUps; };
    session.GetRobot().Click(700, 500);
    session.RunUntilIdle();
    EXPECT_EQ(win::GetActiveWindow(), other->GetHandle());
    EXPECT_EQ(combo->GetDroppedDown(), !closeOnDeactivate);
    EXPECT_EQ(dropUps, closeOnDeactivate ? 1 : 0);
    // The forbidden round leaves the popup open. It is closed here, after the count was checked
    // and without the handler, so the next round starts from a closed one.
    combo->OnDropUp = nullptr;
    combo->FCloseOnDeactivate = true;
    combo->CloseUp();
  }
  delete other;
}

TEST_F(ZelvoPopupTest, ClickIntoAnInactivePopupKeepsItInactiveAndOnTop) {
  SetItems({"Apple", "Pear", "Plum"});
  combo->SetPinDown(true);
  Show();
  Open();
  combo->FCloseOnDeactivate = false;
  // The form, active again and above the popup, covers only the popup's first rows.
  form->SetHeight(combo->FPopup->GetTop() - form->GetTop() + 10);
  // Sets up the state the test needs: the form active and in front, the popup open behind it.
  // Without FCloseOnDeactivate being off, losing the activation would close the popup.
  win::SetActiveWindow(form->GetHandle());
  win::SetWindowPos(form->GetHandle(), win::HWND_TOP, 0, 0, 0, 0,
                    win::SWP_NOSIZE | win::SWP_NOMOVE);
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  ASSERT_EQ(win::GetActiveWindow(), form->GetHandle());
  const win::HWND popup = combo->FPopup->GetHandle();
  ASSERT_TRUE(Above(form->GetHandle(), popup));
  // The bar's free space between Edit and New.
  const vcl::TPoint bar = combo->FButtonPanel->ClientToScreen(vcl::TPoint{40, 6});
  // A click on the bar raises the popup but leaves the form the active window, so order on the
  // screen and activation change independently here.
  session.GetRobot().Click(bar.x, bar.y);
  session.RunUntilIdle();
  EXPECT_EQ(win::GetActiveWindow(), form->GetHandle());
  EXPECT_TRUE(Above(popup, form->GetHandle()));
  EXPECT_TRUE(combo->GetDroppedDown());
  // A click on a row is still delivered (the press then focuses the bar).
  session.GetRobot().Click(RowPoint(2).x, RowPoint(2).y);
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "Plum");
  EXPECT_TRUE(combo->GetDroppedDown());
  combo->FCloseOnDeactivate = true;
}

// ---------------------------------------------------------------------------
// Frame

TEST_F(ZelvoPopupTest, FrameSeparatorAndShadowColumn) {
  UseFixedRows(13);
  Show();
  Open();
  // The separator lies below the top border and seven rows, at y = 1 + 91 = 92. The bar fills 93
  // to 105 and the bottom border is 106.
  const int w = 145, h = 107, sep = 1 + 7 * 13;
  const win::COLORREF frame = Sys(win::COLOR_WINDOWFRAME);
  for (auto [x, y] : std::initializer_list<std::pair<int, int>>{{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {70, 0},
                      {70, h - 1}, {0, 50}, {w - 1, 50}})
    EXPECT_EQ(PopupPixel(x, y), frame) << x << "," << y;
  // Separator row from B to W-B-2; the corner where it turns down belongs to the shadow.
  for (int x : {1, 70, w - 3}) EXPECT_EQ(PopupPixel(x, sep), Sys(win::COLOR_BTNHIGHLIGHT)) << x;
  // The shadow column is x = 143, between the bar's last column, 142, and the right border, 144.
  // It starts on the separator's line and ends just above the bottom border.
  for (int y : {sep, sep + 7, h - 2})
    EXPECT_EQ(PopupPixel(w - 2, y), Sys(win::COLOR_BTNSHADOW)) << y;
  session.SavePng("/tmp/zelvo-popup-frame.png");
}

// ---------------------------------------------------------------------------
// Owner draw

TEST_F(ZelvoPopupTest, DrawItemSeesTheControlAndTheListCanvas) {
  UseFixedRows(3);
  Show();
  std::vector<int> drawn;
  bool canvasWasList = true, controlWasCombo = true;
  combo->OnDrawItem = [&](vcl::TWinControl* control, int index, TRect rect,
                          vcl::TOwnerDrawState state) {
    if (state.Contains(vcl::odComboBoxEdit)) return;  // the control's own text area
    drawn.push_back(index);
    // Combined over all rows, so one wrong call is enough to fail the test.
    controlWasCombo &= control == combo;
    canvasWasList &= combo->GetCanvas() == combo->FListBox->GetCanvas();
    combo->GetCanvas()->GetBrush()->SetColor(vcl::clRed);
    combo->GetCanvas()->FillRect(rect);
  };
  Open();
  EXPECT_GE(drawn.size(), 3u);
  EXPECT_TRUE(controlWasCombo);
  EXPECT_TRUE(canvasWasList);
  EXPECT_FALSE(combo->FDrawingList);
  // The list's canvas stands in for the control's during a row's drawing; afterwards GetCanvas
  // must give the control's own again.
  EXPECT_NE(combo->GetCanvas(), combo->FListBox->GetCanvas());
  EXPECT_EQ(session.Pixel(RowPoint(1).x, RowPoint(1).y), vcl::ColorToRGB(vcl::clRed));
}

TEST_F(ZelvoPopupTest, DrawingFlagIsResetWhenTheHandlerThrows) {
  UseFixedRows(1);
  combo->OnDrawItem = [&](vcl::TWinControl*, int, TRect, vcl::TOwnerDrawState) {
    throw std::runtime_error("draw failed");
  };
  // Called directly so that the exception arrives here instead of passing through message
  // handling. If the flag stayed set, later drawing on the control's canvas could go to the list.
  EXPECT_THROW(combo->ListDrawItem(combo->FListBox, 0, TRect{0, 0, 10, 13}, {}),
               std::runtime_error);
  EXPECT_FALSE(combo->FDrawingList);
}

TEST_F(ZelvoPopupTest, OwnerDrawWithoutHandlerDrawsNoRowContent) {
  UseFixedRows(3);
  Show();
  Open();
  const vcl::TRect r = combo->FListBox->ItemRect(1);
  const vcl::TPoint p = combo->FListBox->ClientToScreen(vcl::TPoint{r.left, r.top});
  const win::COLORREF bg = vcl::ColorToRGB(combo->GetColor());
  // Covers the row's first 60 columns over its full 13 pixels, where text would begin. ASSERT
  // stops at the first wrong pixel instead of reporting up to 780.
  for (int y = p.y; y < p.y + 13; ++y)
    for (int x = p.x; x < p.x + 60; ++x) ASSERT_EQ(session.Pixel(x, y), bg) << x << "," << y;
}

TEST_F(ZelvoPopupTest, MeasureItemSetsVariableRowHeights) {
  combo->SetStyle(vcl::csOwnerDrawVariable);
  combo->SetItemHeight(13);
  SetItems({"a", "b", "c"});
  std::vector<int> startHeights;
  // The height arrives holding the control's ItemHeight, 13, and whatever the handler leaves in it
  // becomes the row's: 10, 15 and 20 for the three rows.
  combo->OnMeasureItem = [&](vcl::TWinControl* control, int index, int& height) {
    EXPECT_EQ(control, combo);
    startHeights.push_back(height);
    height = 10 + 5 * index;
  };
  Show();
  Open();
  ASSERT_FALSE(startHeights.empty());
  for (int h : startHeights) EXPECT_EQ(h, 13);
  for (int i = 0; i < 3; ++i) {
    const vcl::TRect r = combo->FListBox->ItemRect(i);
    EXPECT_EQ(r.bottom - r.top, 10 + 5 * i) << i;
  }
}

// 17 differs from the usual row heights here, so a handler that wrote ItemHeight into it would be
// noticed.
TEST_F(ZelvoPopupTest, MeasureItemWithoutHandlerKeepsTheItemHeight) {
  int height = 17;
  combo->ListMeasureItem(combo->FListBox, 0, height);
  EXPECT_EQ(height, 17);
}

}  // namespace
}  // namespace zelvotest
