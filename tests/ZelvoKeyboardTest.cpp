// The control driven from the keyboard alone: opening and closing, moving the current row
// closed and open, multiple selection with Space and Shift, Enter's choice, the bar's
// commands behind their keys, and the focus rectangle of the current row. The table runs
// for both the plain and the flat control.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "flat/FlatZelvo.h"
#include "tests/ZelvoFixture.h"

namespace zelvotest {
namespace {

using zelvo::TZLVButtons;
using zelvo::zlvbDelete;
using zelvo::zlvbDown;
using zelvo::zlvbEdit;
using zelvo::zlvbNew;
using zelvo::zlvbPin;
using zelvo::zlvbUp;

// Ten rows with different initials, in alphabetical order. The row numbers in the tests count from
// here (Apple is 0, Cherry 2, Lemon 9), so adding, removing or reordering a name shifts the
// expectations. No name contains a comma, because Items() and the text of a multiple selection
// join names with one.
const std::vector<std::string> kFruit = {"Apple", "Banana", "Cherry",   "Date", "Elder",
                                         "Fig",   "Grape",  "Honeydew", "Kiwi", "Lemon"};

// Make() replaces the control that the base SetUp created, so a test calls it before it configures
// anything or takes a pointer such as FListBox. Press() hands strokes to the session's robot, and
// the tests call RunUntilIdle() before they read what the strokes did.
class ZelvoKeyboardTest : public ZelvoTest {
 protected:
  // A fresh control of either kind, four rows shown, with kFruit and every event recorded
  // into `events` (D drop down, U drop up, E edit, N new, X delete, ^ up, v down); a
  // letter in `veto` makes that event refuse.
  void Make(bool flat, std::string veto = "") {
    // The old control goes first, so that the form holds just one at these bounds. The new one is
    // again owned by the form, which frees the last of them in TearDown.
    delete combo;
    combo = flat ? new zelvo::TFlatZelvo(form) : new zelvo::TZelvo(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 145, 21);
    // Four rows shown fix the page size that the table relies on: a page moves three rows. Page
    // Down from Apple (0) lands on Date (3), and two of them from Cherry (2) pass Fig (5) and land
    // on Kiwi (8).
    combo->SetDropDownCount(4);
    for (const std::string& s : kFruit) combo->GetItems()->Add(s);
    // Cleared after the old control is deleted, so that letters left by the previous case do not
    // show up in this one's expected string.
    events.clear();
    // `veto` is captured by value because the handlers that copy this lambda live on after Make()
    // returns. The letter is recorded before the refusal, so a vetoed event still counts: F4 and
    // Alt+Down with "D" vetoed give "DD". Enabled is only ever lowered, otherwise the control's
    // own value stands.
    auto record = [this, veto](char c, bool& Enabled) {
      events += c;
      if (veto.find(c) != std::string::npos) Enabled = false;
    };
    combo->OnDropDown = [=](vcl::TObject*, bool& e) { record('D', e); };
    // Closing has no Enabled argument, so a 'U' in `veto` would have no effect.
    combo->OnDropUp = [this](vcl::TObject*) { events += 'U'; };
    // The item text, object and editor arguments are left as they were passed; only the event and
    // its refusal matter here.
    combo->OnEditItem = [=](vcl::TObject*, std::string&, vcl::TObject*&, zelvo::TZLVInplaceEdit*&,
                            bool& e) { record('E', e); };
    combo->OnNewItem = [=](vcl::TObject*, std::string&, vcl::TObject*&, bool& e) {
      record('N', e);
    };
    // A vetoed delete shows as an 'X' in the events while the row stays: the "Delete vetoed" case
    // expects "DX" with Cherry still selected at row 2.
    combo->OnDeleteItem = [=](vcl::TObject*, bool& e) { record('X', e); };
    combo->OnMoveUpItem = [=](vcl::TObject*, bool& e) { record('^', e); };
    combo->OnMoveDownItem = [=](vcl::TObject*, bool& e) { record('v', e); };
  }

  // Presses keys as the user does: "Down", "Shift+Down", "Ctrl+P", "Alt+Up", or
  // "type:abc" for typed text.
  void Press(const std::string& stroke) {
    win::Robot& robot = session.GetRobot();
    // rfind with position 0 matches the prefix only at the very start. Everything after the five
    // characters is typed as it stands, so a '+' in it is no modifier and "type:\b" sends a
    // backspace character.
    if (stroke.rfind("type:", 0) == 0) {
      robot.Type(stroke.substr(5));
      return;
    }
    std::vector<win::UINT> modifiers;
    std::string rest = stroke;
    // Peels one modifier per turn from the front. "Shift+Insert" gives "Shift" and leaves
    // "Insert", in which no '+' is found, and the loop ends. A '+' in first place also ends it, so
    // an empty modifier name is never taken.
    for (;;) {
      const std::size_t plus = rest.find('+');
      if (plus == std::string::npos || plus == 0) break;
      const std::string m = rest.substr(0, plus);
      // Whatever is neither "Alt" nor "Ctrl" counts as Shift, without an error, so the cases have
      // to spell the modifiers exactly this way.
      modifiers.push_back(m == "Alt"    ? win::VK_MENU
                          : m == "Ctrl" ? win::VK_CONTROL
                                        : win::VK_SHIFT);
      rest = rest.substr(plus + 1);
    }
    // The modifiers are held down around the key and released in reverse order, as nested presses.
    // Without the releases the next stroke would still be modified.
    for (win::UINT m : modifiers) robot.KeyDown(m);
    robot.Key(KeyCode(rest));
    for (auto m = modifiers.rbegin(); m != modifiers.rend(); ++m) robot.KeyUp(*m);
  }
  // Turns the name left after the modifiers into a virtual key code. Names are case-sensitive, and
  // a new key used in a case needs an entry here unless it is a single capital letter.
  static win::UINT KeyCode(const std::string& name) {
    const struct {
      const char* name;
      win::UINT vk;
    } keys[] = {{"Up", win::VK_UP},         {"Down", win::VK_DOWN},
                {"Left", win::VK_LEFT},     {"Right", win::VK_RIGHT},
                {"Home", win::VK_HOME},     {"End", win::VK_END},
                {"PageUp", win::VK_PRIOR},  {"PageDown", win::VK_NEXT},
                {"Enter", win::VK_RETURN},  {"Escape", win::VK_ESCAPE},
                {"Space", win::VK_SPACE},   {"F2", win::VK_F2},
                {"F4", win::VK_F4},         {"Insert", win::VK_INSERT},
                {"Delete", win::VK_DELETE}, {"Tab", win::VK_TAB},
                {"P", 'P'}};
    // For the letters A to Z the virtual key code equals the character's own code, so "V" from
    // "Ctrl+V" needs no entry in the table.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return name[0];  // a letter key
    for (const auto& k : keys)
      if (name == k.name) return k.vk;
    // Marks the test as failed but lets it go on with code 0, so a misspelt key is reported by
    // name beside the wrong results it causes.
    ADD_FAILURE() << "unknown key " << name;
    return 0;
  }
  std::string Items() {
    std::string all;
    for (int r = 0; r < combo->GetItems()->GetCount(); ++r)
      all += (r ? "," : "") + combo->GetItems()->Get(r);
    return all;
  }
  // The current row lies wholly inside the open list.
  bool CurrentRowInView() {
    // Without a current row there is nothing that could be out of view, so -1 passes.
    const int row = combo->GetItemIndex();
    if (row < 0) return true;
    // ItemRect is relative to the list's client area and moves with scrolling: a row above the
    // view has a negative top, and a row cut off below has a bottom beyond the client height. Both
    // bounds are needed for the row to be wholly visible.
    const vcl::TRect r = combo->FListBox->ItemRect(row);
    return r.top >= 0 && r.bottom <= combo->FListBox->GetClientHeight();
  }

  std::string events;
};

// ---------------------------------------------------------------------------
// The table

struct KeyCase {
  const char* name;
  // The fields are set by designated initialisers, which must follow the order of declaration. A
  // new field therefore belongs where the cases can name it in order, and should have a default
  // that leaves the existing cases unchanged.
  vcl::TComboBoxStyle style = vcl::csDropDownList;
  bool multi = false;
  bool pinned = false;
  TZLVButtons buttons = zelvo::kAllZLVButtons;
  const char* startText = "";
  // Strokes in the notation of Press(), sent in this order with no check in between.
  std::vector<std::string> keys;
  // Expected afterwards.
  const char* text = "";
  // Ascending row numbers, as Selected() collects them. Left out, it still expects something: no
  // row selected. The same goes for the fields after it, so a case without `events` asserts that
  // no recorded event fired, and one without `open` that the popup is closed.
  std::vector<int> selected;
  // The current row, which in multiple selection is apart from the selected ones: after Home,
  // Down, Down with Banana selected, `selected` is {1} and `current` is 2.
  int current = -1;
  bool open = false;
  const char* events = "";
  const char* items = "";  // "" when unchanged
  // Checked on its own and not derived from `pinned`, so a case that starts pinned and stays so
  // has to set both.
  bool pinnedAfter = false;
  bool editing = false;
  // An input although it stands among the expectations: the event letters that Make() lets the
  // handlers refuse.
  const char* veto = "";
};

// Each case starts from a fresh control, so their order does not matter. An example is the Shift
// case: Home and Down put the current row on 1, two Shift+Down extend the selection to rows 1 to
// 3, and Shift+Up shrinks it to 1 and 2. Fig (5), selected before, is kept, which gives {1, 2, 5},
// and the text names the rows in list order.
const std::vector<KeyCase>& Cases() {
  using vcl::csDropDown;
  using vcl::csOwnerDrawFixed;
  using vcl::csOwnerDrawVariable;
  // Built on the first call and shared by the runs for both controls. In the multiple-selection
  // Ctrl+Down case, Home makes Apple (0) current and the command swaps it with Banana. Banana
  // keeps its selection and is now row 0, while the current row follows Apple to 1. In the Insert
  // case, "DNE" shows that New goes on into an edit, and the missing 'X' that Delete then acted in
  // the editor.
  static const std::vector<KeyCase> cases = {
      // Closed control with the focus.
      {.name = "Alt+Down opens",
       .startText = "Cherry",
       .keys = {"Alt+Down"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .open = true,
       .events = "D"},
      {.name = "F4 opens a free-text control",
       .style = csDropDown,
       .startText = "Cherry",
       .keys = {"F4"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .open = true,
       .events = "D"},
      {.name = "a vetoed opening leaves it closed",
       .startText = "Cherry",
       .keys = {"F4", "Alt+Down"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .events = "DD",
       .veto = "D"},
      {.name = "Down chooses the next row without opening",
       .startText = "Cherry",
       .keys = {"Down"},
       .text = "Date",
       .selected = {3},
       .current = 3},
      {.name = "Up then Page Up closed",
       .startText = "Elder",
       .keys = {"Up", "PageUp"},
       .text = "Apple",
       .selected = {0},
       .current = 0},
      {.name = "End closed",
       .startText = "Cherry",
       .keys = {"End"},
       .text = "Lemon",
       .selected = {9},
       .current = 9},
      {.name = "Page Down closed moves a page of the rows the popup shows",
       .startText = "Cherry",
       .keys = {"PageDown", "Home", "PageDown"},
       .text = "Date",
       .selected = {3},
       .current = 3},
      {.name = "Down with no current row takes the first",
       .keys = {"Down"},
       .text = "Apple",
       .selected = {0},
       .current = 0},
      {.name = "owner-draw rows move closed",
       .style = csOwnerDrawFixed,
       .startText = "Cherry",
       .keys = {"Down", "Down"},
       .text = "Elder",
       .selected = {4},
       .current = 4},
      {.name = "a free-text control does not move rows closed",
       .style = csDropDown,
       .startText = "Cherry",
       .keys = {"Down", "End"},
       .text = "Cherry",
       .selected = {},
       .current = -1},
      {.name = "typing and the edit's keys leave a closed list's text",
       .startText = "Cherry",
       .keys = {"Ctrl+V", "Shift+Insert", "Ctrl+X", "Shift+Delete", "Delete", "type:x", "type:\b",
                "Ctrl+Z"},
       .text = "Cherry",
       .selected = {2},
       .current = 2},
      {.name = "typing leaves a closed owner-draw control's text",
       .style = csOwnerDrawFixed,
       .startText = "Cherry",
       .keys = {"Left", "Delete", "type:\b", "type:x"},
       .text = "Cherry",
       .selected = {2},
       .current = 2},
      {.name = "typing leaves a closed multiple selection's text",
       .multi = true,
       .startText = "Banana,Date",
       .keys = {"type:x", "Delete"},
       .text = "Banana,Date",
       .selected = {1, 3},
       .current = -1},
      {.name = "multiple selection does nothing closed",
       .multi = true,
       .startText = "Banana,Date",
       .keys = {"Down", "End"},
       .text = "Banana,Date",
       .selected = {1, 3},
       .current = -1},

      // Open, single selection.
      {.name = "arrows move the selection, the text waits",
       .startText = "Cherry",
       .keys = {"Alt+Down", "Down", "Down"},
       .text = "Cherry",
       .selected = {4},
       .current = 4,
       .open = true,
       .events = "D"},
      {.name = "Enter chooses the row the keys moved to",
       .startText = "Cherry",
       .keys = {"Alt+Down", "Down", "Down", "Enter"},
       .text = "Elder",
       .selected = {4},
       .current = 4,
       .events = "DU"},
      {.name = "Escape forgets the rows the keys passed",
       .startText = "Cherry",
       .keys = {"Alt+Down", "Down", "Escape"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .events = "DU"},
      {.name = "Alt+Up closes",
       .startText = "Cherry",
       .keys = {"Alt+Down", "Up", "Alt+Up"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .events = "DU"},
      {.name = "F4 closes",
       .startText = "Cherry",
       .keys = {"F4", "Up", "F4"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .events = "DU"},
      {.name = "Page Down scrolls the row into view",
       .startText = "Cherry",
       .keys = {"Alt+Down", "PageDown", "PageDown"},
       .text = "Cherry",
       .selected = {8},
       .current = 8,
       .open = true,
       .events = "D"},
      {.name = "End and Page Up open",
       .startText = "Cherry",
       .keys = {"Alt+Down", "End", "PageUp", "Enter"},
       .text = "Grape",
       .selected = {6},
       .current = 6,
       .events = "DU"},
      {.name = "pinned: Enter chooses and stays open, a second Enter closes",
       .pinned = true,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Up", "Enter"},
       .text = "Banana",
       .selected = {1},
       .current = 1,
       .open = true,
       .events = "D",
       .pinnedAfter = true},
      {.name = "pinned: a second Enter closes",
       .pinned = true,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Up", "Enter", "Enter"},
       .text = "Banana",
       .selected = {1},
       .current = 1,
       .events = "DU",
       .pinnedAfter = true},
      {.name = "owner-draw: Enter chooses",
       .style = csOwnerDrawVariable,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Home", "Down", "Enter"},
       .text = "Banana",
       .selected = {1},
       .current = 1,
       .events = "DU"},

      // Open, free text.
      {.name = "free text: Home acts on the text",
       .style = csDropDown,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Home", "type:x"},
       .text = "xCherry",
       .selected = {},
       .current = -1,
       .open = true,
       .events = "D"},
      {.name = "free text: Left acts on the text",
       .style = csDropDown,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Left", "type:x"},
       .text = "Cherrxy",
       .selected = {},
       .current = -1,
       .open = true,
       .events = "D"},
      {.name = "free text: Down then Enter chooses",
       .style = csDropDown,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Down", "Enter"},
       .text = "Date",
       .selected = {3},
       .current = 3,
       .events = "DU"},
      {.name = "free text: typed text stays on Enter",
       .style = csDropDown,
       .keys = {"Alt+Down", "type:Ch", "Enter"},
       .text = "Ch",
       .selected = {2},
       .current = 2,
       .events = "DU"},
      {.name = "free text: a key after typing moves on from the typed match",
       .style = csDropDown,
       .keys = {"Alt+Down", "type:Ch", "Down", "Enter"},
       .text = "Date",
       .selected = {3},
       .current = 3,
       .events = "DU"},

      // Open, multiple selection.
      {.name = "multi: arrows move the focus only",
       .multi = true,
       .startText = "Banana",
       .keys = {"Alt+Down", "Home", "Down", "Down"},
       .text = "Banana",
       .selected = {1},
       .current = 2,
       .open = true,
       .events = "D"},
      {.name = "multi: Space toggles the current row",
       .multi = true,
       .startText = "Banana",
       .keys = {"Alt+Down", "Home", "Down", "Down", "Space", "Up", "Space"},
       .text = "Cherry",
       .selected = {2},
       .current = 1,
       .open = true,
       .events = "D"},
      {.name = "multi: Shift extends from the anchor and shrinks back, other rows kept",
       .multi = true,
       .startText = "Fig",
       .keys = {"Alt+Down", "Home", "Down", "Shift+Down", "Shift+Down", "Shift+Up"},
       .text = "Banana,Cherry,Fig",
       .selected = {1, 2, 5},
       .current = 2,
       .open = true,
       .events = "D"},
      {.name = "multi: Enter closes with the selection",
       .multi = true,
       .startText = "Banana",
       .keys = {"Alt+Down", "End", "Space", "Enter"},
       .text = "Banana,Lemon",
       .selected = {1, 9},
       .current = 9,
       .events = "DU"},
      {.name = "multi free text: Space is typed, Ctrl+Space toggles",
       .style = csDropDown,
       .multi = true,
       .startText = "Banana",
       .keys = {"Alt+Down", "Space", "PageUp", "Ctrl+Space"},
       .text = "Apple,Banana",
       .selected = {0, 1},
       .current = 0,
       .open = true,
       .events = "D"},
      {.name = "multi owner-draw: Space toggles",
       .style = csOwnerDrawFixed,
       .multi = true,
       .startText = "Banana",
       .keys = {"Alt+Down", "End", "Space"},
       .text = "Banana,Lemon",
       .selected = {1, 9},
       .current = 9,
       .open = true,
       .events = "D"},

      // The bar's commands.
      {.name = "Ctrl+Down runs Down",
       .pinned = true,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Ctrl+Down"},
       .text = "Cherry",
       .selected = {3},
       .current = 3,
       .open = true,
       .events = "Dv",
       .items = "Apple,Banana,Date,Cherry,Elder,Fig,Grape,Honeydew,Kiwi,Lemon",
       .pinnedAfter = true},
      {.name = "Ctrl+Up runs Up",
       .pinned = true,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Ctrl+Up"},
       .text = "Cherry",
       .selected = {1},
       .current = 1,
       .open = true,
       .events = "D^",
       .items = "Apple,Cherry,Banana,Date,Elder,Fig,Grape,Honeydew,Kiwi,Lemon",
       .pinnedAfter = true},
      {.name = "multi: Ctrl+Down moves the current row, each item keeps its selection",
       .multi = true,
       .pinned = true,
       .startText = "Banana",
       .keys = {"Alt+Down", "Home", "Ctrl+Down"},
       .text = "Banana",
       .selected = {0},
       .current = 1,
       .open = true,
       .events = "Dv",
       .items = "Banana,Apple,Cherry,Date,Elder,Fig,Grape,Honeydew,Kiwi,Lemon",
       .pinnedAfter = true},
      {.name = "Ctrl+Up on the first row: Up is disabled",
       .pinned = true,
       .startText = "Apple",
       .keys = {"Alt+Down", "Ctrl+Up"},
       .text = "Apple",
       .selected = {0},
       .current = 0,
       .open = true,
       .events = "D",
       .pinnedAfter = true},
      {.name = "Delete runs Delete",
       .pinned = true,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Delete"},
       .text = "",
       .selected = {},
       .current = -1,
       .open = true,
       .events = "DX",
       .items = "Apple,Banana,Date,Elder,Fig,Grape,Honeydew,Kiwi,Lemon",
       .pinnedAfter = true},
      {.name = "Delete vetoed",
       .pinned = true,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Delete"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .open = true,
       .events = "DX",
       .pinnedAfter = true,
       .veto = "X"},
      {.name = "Delete not in Buttons",
       .pinned = true,
       .buttons = {zlvbEdit, zlvbNew, zlvbUp, zlvbDown, zlvbPin},
       .startText = "Cherry",
       .keys = {"Alt+Down", "Delete"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .open = true,
       .events = "D",
       .pinnedAfter = true},
      {.name = "unpinned, the hidden commands are not offered",
       .startText = "Cherry",
       .keys = {"Alt+Down", "Delete", "Ctrl+Down", "F2", "Insert"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .open = true,
       .events = "D"},
      {.name = "Insert runs New; keys then belong to the editor",
       .pinned = true,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Insert", "Delete", "type:Zed", "Enter"},
       .text = "Zed",
       .selected = {10},
       .current = 10,
       .open = true,
       .events = "DNE",
       .items = "Apple,Banana,Cherry,Date,Elder,Fig,Grape,Honeydew,Kiwi,Lemon,Zed",
       .pinnedAfter = true},
      {.name = "F2 runs Edit; Escape cancels the edit and keeps the popup",
       .pinned = true,
       .startText = "Cherry",
       .keys = {"Alt+Down", "F2", "Down", "Escape"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .open = true,
       .events = "DE",
       .pinnedAfter = true},
      {.name = "F2 leaves the editor open",
       .pinned = true,
       .startText = "Cherry",
       .keys = {"Alt+Down", "F2", "Alt+Up"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .open = true,
       .events = "DE",
       .pinnedAfter = true,
       .editing = true},
      {.name = "Ctrl+P pins without typing a character",
       .startText = "Cherry",
       .keys = {"Alt+Down", "Down", "Ctrl+P"},
       .text = "Cherry",
       .selected = {3},
       .current = 3,
       .open = true,
       .events = "D",
       .pinnedAfter = true},
      {.name = "Ctrl+P unpins",
       .pinned = true,
       .startText = "Cherry",
       .keys = {"Alt+Down", "Ctrl+P"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .open = true,
       .events = "D"},
      {.name = "Ctrl+P without Pin in Buttons",
       .buttons = {zlvbEdit},
       .startText = "Cherry",
       .keys = {"Alt+Down", "Ctrl+P"},
       .text = "Cherry",
       .selected = {2},
       .current = 2,
       .open = true,
       .events = "D"},
  };
  return cases;
}

TEST_F(ZelvoKeyboardTest, KeysDriveTheControl) {
  // Shown once, before any control is made, so that each control Make() creates sits on a visible
  // form and can take the focus.
  Show();
  for (bool flat : {false, true}) {
    for (const KeyCase& c : Cases()) {
      SCOPED_TRACE(std::string(flat ? "flat: " : "") + c.name);
      // This must come first: it deletes the control of the previous case, and all the setters
      // below act on the new one.
      Make(flat, c.veto);
      combo->SetStyle(c.style);
      if (c.style == vcl::csOwnerDrawFixed || c.style == vcl::csOwnerDrawVariable)
        combo->SetItemHeight(13);
      combo->SetMultiSelect(c.multi);
      combo->SetPinDown(c.pinned);
      combo->SetButtons(c.buttons);
      // The text is set once the items, the style and the selection mode are in place, since it is
      // what picks the rows: with `multi` on, "Banana,Date" is expected to select rows 1 and 3.
      combo->SetText(c.startText);
      combo->SetFocus();
      win::SetClipboardText("Zed");  // so that a paste would show
      session.RunUntilIdle();
      // Only the state after the last stroke is compared. What happened on the way shows in
      // `events` alone, as in "DU" for a popup that opened and closed again.
      for (const std::string& k : c.keys) Press(k);
      session.RunUntilIdle();

      EXPECT_EQ(combo->GetText(), c.text);
      EXPECT_EQ(Selected(), c.selected);
      EXPECT_EQ(combo->GetItemIndex(), c.current);
      EXPECT_EQ(combo->GetDroppedDown(), c.open);
      EXPECT_EQ(events, c.events);
      // When the case names no items, the expected list is kFruit joined in the same way as
      // Items() does it, which asserts that no row was added, removed or moved.
      EXPECT_EQ(
          Items(), *c.items ? std::string(c.items) : [] {
            std::string all;
            for (const std::string& s : kFruit) all += (all.empty() ? "" : ",") + s;
            return all;
          }());
      EXPECT_EQ(combo->GetPinDown(), c.pinnedAfter);
      EXPECT_EQ(combo->FEditing, c.editing);
      // The row's position is read from the popup's list, so it is checked only while that list is
      // open.
      if (c.open) {
        EXPECT_TRUE(CurrentRowInView());
      }
      // Closes whatever the case left open before the next Make() deletes the control. A 'U'
      // recorded by this comes after the comparison of `events` and is cleared there.
      combo->CloseUp();
      session.RunUntilIdle();
    }
  }
}

// Tab moves the focus from the popup's bar into its list. The keys that follow must do
// what they do with the focus on the bar: the list's own type-ahead and keys would move its
// rows behind the control's text.
TEST_F(ZelvoKeyboardTest, TheOpenPopupsKeysDoTheSameWithTheFocusInItsList) {
  Show();
  // Each entry is one sequence for one fresh control. Ten sequences, three styles and two
  // selection modes make sixty comparisons, each of two runs.
  const std::vector<std::vector<std::string>> strokes = {
      {"type:b"},      {"type:a", "type:a"}, {"type:c", "Enter"}, {"Ctrl+Home"},
      {"Ctrl+End"},    {"Alt+Down"},         {"Ctrl+Space"},      {"Down", "Space"},
      {"Shift+End"},   {"Ctrl+Down"},
  };
  struct State {
    std::string text;
    std::vector<int> selected;
    int current;
    bool open;
    bool operator==(const State&) const = default;
  };
  for (vcl::TComboBoxStyle style : {vcl::csDropDown, vcl::csDropDownList, vcl::csOwnerDrawFixed})
    for (bool multi : {false, true})
      for (const std::vector<std::string>& keys : strokes) {
        std::string name = keys[0];
        for (std::size_t k = 1; k < keys.size(); ++k) name += " " + keys[k];
        SCOPED_TRACE(testing::Message() << "style " << style << (multi ? " multiple " : " single ")
                                        << name);
        // Indexed by `tab`: element 0 is the run with the focus left on the bar, element 1 the run
        // with it moved into the list.
        State after[2];
        for (bool tab : {false, true}) {
          // Up and Down are not offered, so Ctrl+Down is left to whoever has the focus.
          Make(false);
          combo->SetStyle(style);
          if (style == vcl::csOwnerDrawFixed) combo->SetItemHeight(13);
          combo->SetMultiSelect(multi);
          combo->SetButtons(TZLVButtons{zlvbNew, zlvbPin});
          // Banana is row 1, with rows on both sides, so a move in either direction changes the
          // state.
          combo->SetText("Banana");
          combo->SetFocus();
          session.RunUntilIdle();
          Press("Alt+Down");
          if (tab) {
            Press("Tab");
            session.RunUntilIdle();
            // An ASSERT, because if Tab had not moved the focus, both runs would be the same and
            // the comparisons below would pass without testing anything. The session has to be
            // idle first, or the focus could be read before Tab is handled.
            ASSERT_EQ(win::GetFocus(), combo->FListBox->GetHandle());
          }
          for (const std::string& k : keys) Press(k);
          session.RunUntilIdle();
          after[tab] = State{combo->GetText(), Selected(), combo->GetItemIndex(),
                             combo->GetDroppedDown()};
          combo->CloseUp();
          session.RunUntilIdle();
        }
        // The runs are compared only with each other; what a key should do is settled by the table
        // above. Comparing field by field lets a failure tell which part differs.
        EXPECT_EQ(after[1].text, after[0].text);
        EXPECT_EQ(after[1].selected, after[0].selected);
        EXPECT_EQ(after[1].current, after[0].current);
        EXPECT_EQ(after[1].open, after[0].open);
      }
}

// ---------------------------------------------------------------------------
// The focus rectangle

// How many pixels of column x of the list, over the rows' height, differ from `color`.
int Differing(win::HeadlessSession& session, vcl::TListBox* list, int row, int x,
              win::COLORREF color) {
  // The rectangle and `x` are in the list's client coordinates, while Pixel reads the screen,
  // hence the conversion for each point. The row must be in view, or the pixels read would not be
  // its own. Callers only ask whether the result is zero, so the pattern in which the rectangle's
  // edge is drawn does not matter.
  const vcl::TRect r = list->ItemRect(row);
  int n = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    const vcl::TPoint p = list->ClientToScreen(vcl::TPoint{x, y});
    if (session.Pixel(p.x, p.y) != color) ++n;
  }
  return n;
}

TEST_F(ZelvoKeyboardTest, TheCurrentRowShowsAFocusRectangle) {
  Show();
  for (bool multi : {false, true}) {
    SCOPED_TRACE(multi ? "multiple selection" : "single selection");
    Make(false);
    combo->SetMultiSelect(multi);
    combo->SetText("Banana");
    combo->SetFocus();
    // From Banana (1), two Downs lead to row 3, the last of the four rows shown, so the rows
    // passed can still be read on the screen.
    Press("Alt+Down");
    Press("Down");
    Press("Down");
    session.RunUntilIdle();
    ASSERT_EQ(combo->GetItemIndex(), 3);
    vcl::TListBox* list = combo->FListBox;
    const int x = list->ItemRect(3).left;
    // Single selection highlights the current row; multiple selection leaves it plain.
    const win::COLORREF fill = win::GetSysColor(multi ? win::COLOR_WINDOW : win::COLOR_HIGHLIGHT);
    // Measured against the row's own background: in single selection the highlight itself would
    // differ from the window colour and count as a rectangle.
    EXPECT_GT(Differing(session, list, 3, x, fill), 0);
    // The rows passed keep no trace of it.
    EXPECT_EQ(Differing(session, list, 2, x, win::GetSysColor(win::COLOR_WINDOW)), 0);
    // In multiple selection the arrows leave Banana selected, so row 1 is still highlighted and
    // cannot be compared with the window colour.
    if (!multi) {
      EXPECT_EQ(Differing(session, list, 1, x, win::GetSysColor(win::COLOR_WINDOW)), 0);
    }
    combo->CloseUp();
    session.RunUntilIdle();
  }
}

// A multiple-selection list without a current row reports its first row as current,
// and the rectangle drawn there goes when the current row moves: clicks on two rows
// leave the focus rectangle on the second only (it stayed on the first row too).
TEST_F(ZelvoKeyboardTest, ClickedRowsLeaveNoFocusRectangleBehind) {
  Show();
  Make(false);
  combo->SetMultiSelect(true);
  // No text is set, so the list opens with no row chosen, which is the state this test needs.
  combo->DropDown();
  session.RunUntilIdle();
  vcl::TListBox* list = combo->FListBox;
  const int x = list->ItemRect(0).left;  // the rectangle's left edge; text starts further in
  const win::COLORREF window = win::GetSysColor(win::COLOR_WINDOW);
  EXPECT_GT(Differing(session, list, 0, x, window), 0);  // the first row is current
  // The session runs until idle after each click, so row 2 is really drawn as the current row
  // before the second click takes that away from it.
  for (int row : {2, 3}) {
    const win::POINT p = RowPoint(row);
    session.GetRobot().Click(p.x, p.y);
    session.RunUntilIdle();
  }
  ASSERT_EQ(list->GetItemIndex(), 3);
  EXPECT_GT(Differing(session, list, 3, x, window), 0);
  for (int row : {0, 1, 2}) {
    if (list->GetSelected(row)) continue;  // highlighted: no plain column to read
    EXPECT_EQ(Differing(session, list, row, x, window), 0) << "row " << row;
  }
  combo->CloseUp();
  session.RunUntilIdle();
}

TEST_F(ZelvoKeyboardTest, OwnerDrawRowsReceiveTheFocusedState) {
  Show();
  Make(false);
  combo->SetStyle(vcl::csOwnerDrawFixed);
  combo->SetItemHeight(13);
  combo->SetText("Banana");
  std::vector<int> focusedRows;
  // Set before the popup opens, so that the very first drawing of the rows is recorded.
  combo->OnDrawItem = [&](vcl::TWinControl*, int index, vcl::TRect rect,
                          vcl::TOwnerDrawState state) {
    // This state marks the drawing of the control's own closed part, not of a list row. Without
    // the return, its index could be recorded as a focused row.
    if (state.Contains(vcl::odComboBoxEdit)) return;
    combo->GetCanvas()->FillRect(rect);
    if (state.Contains(vcl::odFocused)) focusedRows.push_back(index);
  };
  combo->SetFocus();
  Press("Alt+Down");
  session.RunUntilIdle();
  // Compares the whole sequence, so it also demands that row 1 was drawn with the focus exactly
  // once; a second such drawing would give {1, 1}.
  EXPECT_EQ(focusedRows, std::vector<int>{1});
  // Emptied so that the next comparison sees only the drawing that Down causes.
  focusedRows.clear();
  Press("Down");
  session.RunUntilIdle();
  EXPECT_EQ(focusedRows, std::vector<int>{2});  // row 1 drawn again without it
  // The handler refers to the local `focusedRows`, so the popup is closed and the remaining work
  // done while that still exists.
  combo->CloseUp();
  session.RunUntilIdle();
}

}  // namespace
}  // namespace zelvotest
