// What a reader hears while the user works the open popup and its bar: the rows focused
// and selected by keys and clicks, the bar's commands, disabling, a long list, the popup
// form kept out of the focus, the rows' showing state, and labels' relations.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/win/Win.h"
#include "tests/AccessibilityFixture.h"

namespace {

using namespace a11ytest;

// Presses a chord as the user does: "Down", "Shift+Down", "Ctrl+Space", "Alt+Down".
void Press(win::Robot& robot, std::string stroke) {
  // Peels prefixes off the front: "Ctrl+Space" yields VK_CONTROL and leaves "Space". A prefix
  // other than Alt or Ctrl counts as Shift, so a misspelt one is not reported.
  std::vector<win::UINT> modifiers;
  for (std::size_t plus; (plus = stroke.find('+')) != std::string::npos && plus > 0;) {
    const std::string m = stroke.substr(0, plus);
    modifiers.push_back(m == "Alt" ? win::VK_MENU : m == "Ctrl" ? win::VK_CONTROL : win::VK_SHIFT);
    stroke = stroke.substr(plus + 1);
  }
  const std::map<std::string, win::UINT> keys = {
      {"Up", win::VK_UP},       {"Down", win::VK_DOWN},     {"End", win::VK_END},
      {"Home", win::VK_HOME},   {"PageUp", win::VK_PRIOR},  {"PageDown", win::VK_NEXT},
      {"Space", win::VK_SPACE}, {"Delete", win::VK_DELETE}, {"P", 'P'},
      {"F2", win::VK_F2},       {"Escape", win::VK_ESCAPE}};
  // Checked before a modifier goes down, so an unknown key leaves none held. The failed assertion
  // returns from this helper alone; the calling test runs on.
  ASSERT_TRUE(keys.count(stroke)) << stroke;
  for (win::UINT m : modifiers) robot.KeyDown(m);
  robot.Key(keys.at(stroke));
  // Released in reverse order of pressing, as nested chords are, so that no modifier leaks into
  // the next stroke.
  for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) robot.KeyUp(*m);
}

// What a reader would say of the events: the rows focused, and the rows that turned
// selected (+) or not (-), by name, in order; and how often the list's selection changed.
struct Heard {
  std::vector<std::string> focused;
  std::vector<std::string> selected;
  int selectionChanged = 0;
};

// Row events are matched by role or state whatever list they come from, while "[list]" and the
// selection count need the given list as source. Names are those recorded when the event came, so
// a row destroyed since is not touched.
Heard HeardOf(const std::vector<Recorded>& events, TAccessible* list) {
  Heard h;
  for (const Recorded& e : events) {
    if (e.event == aeFocus && e.role == arListItem) h.focused.push_back(e.name);
    if (e.event == aeFocus && e.source == list) h.focused.push_back("[list]");
    if (e.event == aeStateChanged && e.state == asSelected)
      h.selected.push_back((e.value ? "+" : "-") + e.name);
    if (e.event == aeSelectionChanged && e.source == list) ++h.selectionChanged;
  }
  return h;
}

// Each step compares complete lists of what was heard, so a surplus or repeated event fails it
// just as a missing one does.
TEST_F(Accessibility, KeysInTheOpenPopupTellTheCurrentRowAndTheSelection) {
  struct Step {
    const char* keys;
    std::vector<std::string> focused;
    std::vector<std::string> selected;
  };
  struct Case {
    TCustomZelvo* combo;
    std::vector<Step> steps;
  } cases[] = {
      // Single selection: the selection follows the current row.
      {form->Zelvo2,
       {{.keys = "Down", .focused = {"2"}, .selected = {"-1", "+2"}},
        {.keys = "End", .focused = {"12"}, .selected = {"-2", "+12"}},
        {.keys = "Up", .focused = {"11"}, .selected = {"-12", "+11"}},
        {.keys = "PageUp", .focused = {"5"}, .selected = {"-11", "+5"}},
        {.keys = "Home", .focused = {"1"}, .selected = {"-5", "+1"}}}},
      // Multiple selection: the focus moves alone; Ctrl+Space and Shift with an arrow
      // select, and each change is told.
      {form->Zelvo1,
       {{.keys = "Down", .focused = {"2"}, .selected = {}},
        {.keys = "Ctrl+Space", .focused = {}, .selected = {"+2"}},
        {.keys = "Shift+Down", .focused = {"3"}, .selected = {"+3"}},
        {.keys = "Ctrl+Space", .focused = {}, .selected = {"-3"}},
        {.keys = "Up", .focused = {"2"}, .selected = {}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.combo->GetName());
    // Starts on the first row, which is why the first Down in the single-selection case must tell
    // "-1" before "+2".
    c.combo->SetItemIndex(0);
    c.combo->SetFocus();
    session.RunUntilIdle();
    Press(session.GetRobot(), "Alt+Down");
    session.RunUntilIdle();
    ASSERT_TRUE(c.combo->GetDroppedDown());
    TAccessible* list = ListOf(c.combo);
    // Drops what opening the popup told, so that the first step hears its own key alone.
    sink.Take();
    for (const Step& s : c.steps) {
      SCOPED_TRACE(s.keys);
      Press(session.GetRobot(), s.keys);
      session.RunUntilIdle();
      const Heard h = HeardOf(sink.Take(), list);
      EXPECT_EQ(h.focused, s.focused);
      EXPECT_EQ(h.selected, s.selected);
      // One key gives one selection change however many rows it touches: Down from "1" to "2"
      // tells two row states but a single aeSelectionChanged. A step that selects nothing gives
      // none.
      EXPECT_EQ(h.selectionChanged, s.selected.empty() ? 0 : 1);
      // What was told is what the rows say when asked.
      for (int i = 0; i < list->GetChildCount(); ++i) {
        TAccessible* row = list->GetChild(i);
        // Finds the item through the row's name, which works because the names in these lists are
        // unique; with duplicates IndexOf would give the first match for both.
        const int item = c.combo->GetItems()->IndexOf(row->GetName());
        EXPECT_EQ(row->HasState(asSelected), c.combo->FListBox->GetSelected(item)) << item;
        EXPECT_EQ(row->HasState(asFocused), c.combo->FListBox->GetItemIndex() == item) << item;
      }
    }
    // Closes this popup before the next combo box takes the focus and opens its own.
    Press(session.GetRobot(), "Escape");
    session.RunUntilIdle();
  }
}

// Ctrl+click toggles one row and leaves the others. Row indexes start at 0, so row 3 is the item
// "4" and row 5 is "6"; clicking row 3 again takes "4" out and leaves "6" as the text.
TEST_F(Accessibility, ClicksInAMultipleSelectionTellTheRowsSelected) {
  TCustomZelvo* combo = form->Zelvo1;
  ASSERT_TRUE(Of(combo)->DoAction(0));
  session.RunUntilIdle();
  TAccessible* list = ListOf(combo);
  sink.Take();
  // Aims four pixels inside the row's left edge at half its height, in screen coordinates since
  // the robot clicks the screen. Ctrl is held around the click alone, and the sink is emptied, so
  // each result covers one click.
  auto click = [&](int row, TShiftState shift) {
    const TRect r = combo->FListBox->ItemRect(row);
    const TPoint p = combo->FListBox->ClientToScreen(TPoint{r.left + 4, (r.top + r.bottom) / 2});
    win::Robot& robot = session.GetRobot();
    if (shift.Contains(ssCtrl)) robot.KeyDown(win::VK_CONTROL);
    robot.Click(p.x, p.y);
    if (shift.Contains(ssCtrl)) robot.KeyUp(win::VK_CONTROL);
    session.RunUntilIdle();
    return HeardOf(sink.Take(), list);
  };
  Heard h = click(3, {ssCtrl});
  EXPECT_EQ(h.selected, std::vector<std::string>{"+4"});
  EXPECT_EQ(h.selectionChanged, 1);
  h = click(5, {ssCtrl});
  EXPECT_EQ(h.selected, std::vector<std::string>{"+6"});
  h = click(3, {ssCtrl});
  EXPECT_EQ(h.selected, std::vector<std::string>{"-4"});
  EXPECT_EQ(combo->GetText(), "6");
}

// The steps build on each other: item3 is deleted, Down goes from no current row to item1,
// Ctrl+Down moves item1 below item2 to index 1, and Home then makes item2 current in the first
// place.
TEST_F(Accessibility, BarCommandsTellTheCurrentRowTheButtonsAndPin) {
  TCustomZelvo* combo = form->Zelvo4;  // pinned, all six buttons
  combo->SetItemIndex(2);
  combo->SetFocus();
  session.RunUntilIdle();
  Press(session.GetRobot(), "Alt+Down");
  session.RunUntilIdle();
  TAccessible* list = ListOf(combo);
  TAccessible* bar = Of(combo)->GetChild(1);
  TAccessible* pin = ChildNamed(bar, "Pin");
  TAccessible* up = ChildNamed(bar, "Up");
  ASSERT_TRUE(pin && up);
  sink.Take();

  // Delete: no row is current any more; the list has the reader's focus.
  Press(session.GetRobot(), "Delete");
  session.RunUntilIdle();
  EXPECT_EQ(HeardOf(sink.Take(), list).focused, std::vector<std::string>{"[list]"});
  Press(session.GetRobot(), "Down");
  session.RunUntilIdle();
  EXPECT_EQ(HeardOf(sink.Take(), list).focused, std::vector<std::string>{"item1"});
  // Down: the current row moved to another place and is told there.
  Press(session.GetRobot(), "Ctrl+Down");
  session.RunUntilIdle();
  EXPECT_EQ(HeardOf(sink.Take(), list).focused, std::vector<std::string>{"item1"});
  EXPECT_EQ(combo->FListBox->GetItemIndex(), 1);
  // Home: Up is no longer offered on the first row, and the button says so.
  Press(session.GetRobot(), "Home");
  session.RunUntilIdle();
  // The batch is kept whole instead of going through HeardOf, which leaves out changes of the
  // enabled state.
  auto events = sink.Take();
  EXPECT_FALSE(up->HasState(asEnabled));
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Recorded& e) {
    return e.source == up && e.event == aeStateChanged && e.state == asEnabled && !e.value;
  }));

  // Pin by its key and by its action: checked changes are told, and the action pins.
  auto checkedHeard = [&](bool value) {
    const auto heard = sink.Take();
    return std::count_if(heard.begin(), heard.end(), [&](const Recorded& e) {
      return e.source == pin && e.event == aeStateChanged && e.state == asChecked &&
             e.value == value;
    });
  };
  // The popup starts pinned, so this key unpins it; the action further down pins it again.
  Press(session.GetRobot(), "Ctrl+P");
  session.RunUntilIdle();
  EXPECT_FALSE(combo->FPinDown);
  EXPECT_EQ(checkedHeard(false), 1);
  ASSERT_TRUE(pin->DoAction(0));
  session.RunUntilIdle();
  EXPECT_TRUE(combo->FPinDown) << "the action toggles Pin as a click does";
  EXPECT_TRUE(pin->HasState(asChecked));
  EXPECT_EQ(checkedHeard(true), 1);
}

// One popup is open and one closed when both are disabled, to show that a collapse is told for the
// open one alone.
TEST_F(Accessibility, DisablingTellsEnabledAndNoCollapse) {
  TAccessible* closed = Of(form->Zelvo2);
  TAccessible* open = Of(form->Zelvo4);
  ASSERT_TRUE(open->DoAction(0));
  session.RunUntilIdle();
  // Discards the events of opening, leaving those that disabling causes.
  sink.Take();
  form->Button1->Click();  // disables all eight
  session.RunUntilIdle();
  const auto events = sink.Take();
  // Counts changes to false within the one saved batch, so it can be asked several times without
  // using the events up.
  auto told = [&](TAccessible* source, TAccessibleState state) {
    return std::count_if(events.begin(), events.end(), [&](const Recorded& e) {
      return e.source == source && e.event == aeStateChanged && e.state == state && !e.value;
    });
  };
  EXPECT_EQ(told(closed, asEnabled), 1);
  EXPECT_EQ(told(closed, asExpanded), 0) << "a closed popup does not collapse";
  EXPECT_EQ(told(open, asEnabled), 1);
  EXPECT_EQ(told(open, asExpanded), 1) << "the open one closed";
  EXPECT_FALSE(closed->DoAction(0)) << "a disabled control is not pressed";
}

TEST_F(Accessibility, ALongListHasEveryRowAndMakesOnlyTheOnesAskedFor) {
  TCustomZelvo* combo = form->Zelvo2;
  constexpr int kRows = 50000;
  TStrings* items = combo->GetItems();
  items->BeginUpdate();
  items->Clear();
  for (int i = 0; i < kRows; ++i) items->Add("row" + std::to_string(i));
  items->EndUpdate();
  combo->SetItemIndex(0);
  // The cast gives access to GetRowObjectCount, which the last check needs to see how many row
  // objects exist.
  auto* list = static_cast<TListBoxAccessible*>(ListOf(combo));
  sink.Take();
  EXPECT_TRUE(list->HasState(asManagesDescendants)) << "a reader must not walk 50,000 rows";
  ASSERT_EQ(list->GetChildCount(), kRows);
  // Asking for a row far down must work without making the rows before it; its name and index show
  // that it stands for the right item.
  TAccessible* row = list->GetChild(40000);
  EXPECT_EQ(row->GetName(), "row40000");
  EXPECT_EQ(row->GetIndexInParent(), 40000);

  // Opened by the keyboard and arrowed to the end: the reader hears the last row.
  combo->SetFocus();
  session.RunUntilIdle();
  Press(session.GetRobot(), "Alt+Down");
  session.RunUntilIdle();
  // The combo box's own focus event is in this batch too, but HeardOf passes over it because its
  // role is not arListItem.
  EXPECT_EQ(HeardOf(sink.Take(), list).focused, std::vector<std::string>{"row0"});
  Press(session.GetRobot(), "End");
  session.RunUntilIdle();
  const Heard h = HeardOf(sink.Take(), list);
  EXPECT_EQ(h.focused, std::vector<std::string>{"row49999"});
  EXPECT_EQ(h.selected, (std::vector<std::string>{"-row0", "+row49999"}));
  EXPECT_TRUE(list->GetChild(kRows - 1)->HasState(asShowing));
  EXPECT_FALSE(list->GetChild(0)->HasState(asShowing));
  // The test touches rows 0, 40000 and 49999, three objects; the limit of five leaves room for two
  // more, while one object per item would give 50,000.
  EXPECT_LE(list->GetRowObjectCount(), 5) << "only the rows asked for and told of";
}

TEST_F(Accessibility, ThePopupFormNeverTakesTheReadersFocus) {
  TCustomZelvo* combo = form->Zelvo4;
  combo->SetItemIndex(2);
  combo->SetFocus();
  session.RunUntilIdle();
  sink.Take();
  // Keeps every focus event and marks those not from a list row with "?". Focus told for the popup
  // form or its bar would thus add an entry and fail the comparison.
  auto focused = [&] {
    std::vector<std::string> out;
    for (const Recorded& e : sink.Take())
      if (e.event == aeFocus) out.push_back(e.name + (e.role == arListItem ? "" : "?"));
    return out;
  };
  Press(session.GetRobot(), "Alt+Down");
  session.RunUntilIdle();
  EXPECT_EQ(focused(), std::vector<std::string>{"item3"});
  // F2 edits the row; Escape ends the edit and the row has the focus again.
  Press(session.GetRobot(), "F2");
  session.RunUntilIdle();
  // Makes sure that the next Escape has an edit to end. The events of the editor opening are then
  // dropped, since focus going to it is expected.
  ASSERT_TRUE(combo->FEditing);
  sink.Take();
  Press(session.GetRobot(), "Escape");
  session.RunUntilIdle();
  ASSERT_FALSE(combo->FEditing);
  EXPECT_EQ(focused(), std::vector<std::string>{"item3"});
}

// The relation is asked for from both ends, and clearing the label's focus control must end both
// at once: nothing is run to idle in between.
TEST_F(Accessibility, LabelsRelateToTheirControlsAndReadersMoveTheFocus) {
  TAccessible* combo = Of(form->Zelvo2);
  TAccessible* label = Of(form->Label2);
  EXPECT_EQ(combo->GetLabelledBy(), label);
  EXPECT_EQ(label->GetLabelFor(), combo);
  EXPECT_EQ(ListOf(form->Zelvo2)->GetLabelledBy(), label) << "the list is named by it too";
  EXPECT_EQ(Of(form->Button1)->GetLabelledBy(), nullptr);
  form->Label2->SetFocusControl(nullptr);
  EXPECT_EQ(combo->GetLabelledBy(), nullptr);
  EXPECT_EQ(label->GetLabelFor(), nullptr);

  ASSERT_TRUE(combo->GrabFocus());
  session.RunUntilIdle();
  EXPECT_TRUE(combo->HasState(asFocused));
  // The sink has not been emptied since the set-up, so this looks for the focus event among
  // everything told so far, not for it alone.
  EXPECT_TRUE(Has(sink.Take(), aeFocus, combo));
  EXPECT_FALSE(label->GrabFocus()) << "a label takes no focus";
  form->Zelvo2->SetEnabled(false);
  EXPECT_FALSE(combo->GrabFocus()) << "a disabled control takes no focus";
}

// Models a reader that asks once and then relies on events: after each step its remembered states
// must equal what the objects answer when asked afresh.
TEST_F(Accessibility, ShowingIsToldAsRowsComeOnViewAndLeaveIt) {
  TCustomZelvo* combo = form->Zelvo4;  // 20 rows, 7 on view
  TAccessible* list = ListOf(combo);
  // A reader read these while the popup was closed: none showing.
  std::map<TAccessible*, bool> cache;
  // Row 0 is the first on view when opened at the top, row 6 the last of the seven, and row 10
  // lies beyond them, so opening and scrolling affect them differently.
  for (int row : {0, 6, 10}) cache[list->GetChild(row)] = list->GetChild(row)->HasState(asShowing);
  cache[list] = list->HasState(asShowing);
  // Events are applied in order, so the last one for an object counts, and objects outside the
  // cache are ignored. Comparing each cached object also catches a change that was never told.
  auto replay = [&] {
    for (const Recorded& e : sink.Take())
      if (e.event == aeStateChanged && e.state == asShowing && cache.count(e.source))
        cache[e.source] = e.value;
    for (const auto& [object, showing] : cache)
      EXPECT_EQ(showing, object->HasState(asShowing)) << object->GetName();
  };
  struct Step {
    const char* name;
    std::function<void()> act;
  } steps[] = {
      {"open", [&] { combo->DropDown(); }},
      {"scroll",
       [&] {
         // Scrolls by a message straight to the list box, so the current row is not moved by a key
         // and the view alone changes.
         win::SendMessage(combo->FListBox->GetHandle(), win::WM_VSCROLL, win::SB_PAGEDOWN, 0);
       }},
      {"close", [&] { combo->CloseUp(); }},
  };
  sink.Take();
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    s.act();
    session.RunUntilIdle();
    replay();
  }
  // Replay shows that events and answers agree; this pins down the answer itself, that a row does
  // not show once the popup is closed.
  EXPECT_FALSE(list->GetChild(10)->HasState(asShowing));
}

}  // namespace
