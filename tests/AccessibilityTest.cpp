// What assistive technology is told: the tree of the demo form, roles, names, states,
// bounds, actions and selection, and the events a bridge hears, recorded by a sink
// installed in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/win/Win.h"
#include "tests/AccessibilityFixture.h"


namespace {

using namespace a11ytest;

TEST_F(Accessibility, TreeFromApplicationToTheDemoControls) {
  TAccessible* app = GetApplicationAccessible();
  EXPECT_EQ(app->GetRole(), arApplication);
  // The popups belong to their controls: the only form the desktop sees is the demo's.
  ASSERT_EQ(app->GetChildCount(), 1);
  TAccessible* frame = Frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->GetRole(), arFrame);
  EXPECT_EQ(frame->GetParent(), app);
  EXPECT_EQ(frame->GetChildCount(), form->GetControlCount());

  // The form's description points each label at its control: the combo boxes are
  // named by their labels.
  struct Case {
    std::string name;
    TAccessibleRole role;
    TControl* control;
  } cases[] = {{"DropDown Multiselect", arComboBox, form->Zelvo1},
               {"DropDownList ItemDrag Buttons Button's Hint PinDown", arComboBox, form->Zelvo4},
               {"Flat look DropDown PinDown", arComboBox, form->FlatZelvo1},
               {"DropDown Multiselect", arLabel, form->Label1},
               {"Button1", arPushButton, form->Button1}};
  for (const Case& c : cases) {
    TAccessible* child = ChildNamed(frame, c.name, c.role);
    ASSERT_NE(child, nullptr) << c.name;
    EXPECT_EQ(child, Of(c.control)) << c.name;
    EXPECT_EQ(child->GetParent(), frame) << c.name;
    EXPECT_GE(child->GetIndexInParent(), 0) << c.name;
  }
  EXPECT_EQ(Of(form->Zelvo4)->GetPath(),
            app->GetName() + "/Zelvo test/DropDownList ItemDrag Buttons Button's Hint PinDown");
}

TEST_F(Accessibility, ControlNamedByItsLabelThenHintThenName) {
  TAccessible* combo = Of(form->Zelvo2);
  EXPECT_EQ(combo->GetName(), "DropDownList ItemDrag");
  form->Label2->SetFocusControl(nullptr);
  EXPECT_EQ(combo->GetName(), "Zelvo2");
  form->Zelvo2->SetHint("Fruit");
  EXPECT_EQ(combo->GetName(), "Fruit");
  form->Label2->SetCaption("&Colour && size");
  form->Label2->SetFocusControl(form->Zelvo2);
  EXPECT_EQ(combo->GetName(), "Colour & size");
  // The label keeps its own caption as its name.
  EXPECT_EQ(Of(form->Label2)->GetName(), "Colour & size");
}

TEST_F(Accessibility, StatesFollowStyleSelectionModeFocusAndEnabled) {
  struct Case {
    TCustomZelvo* combo;
    bool editable;
    bool multi;
  } cases[] = {
      {form->Zelvo1, true, true}, {form->Zelvo4, false, false}, {form->FlatZelvo1, true, false}};
  for (const Case& c : cases) {
    const TAccessibleStates s = Of(c.combo)->GetStates();
    SCOPED_TRACE(c.combo->GetName());
    EXPECT_TRUE(s.Contains(asEnabled) && s.Contains(asVisible) && s.Contains(asShowing));
    EXPECT_TRUE(s.Contains(asFocusable) && s.Contains(asExpandable));
    EXPECT_FALSE(s.Contains(asExpanded));
    EXPECT_EQ(s.Contains(asEditable), c.editable);
    EXPECT_EQ(s.Contains(asMultiSelectable), c.multi);
  }

  form->Zelvo4->SetFocus();
  session.RunUntilIdle();
  EXPECT_TRUE(Of(form->Zelvo4)->HasState(asFocused));
  EXPECT_FALSE(Of(form->Zelvo1)->HasState(asFocused));
  const auto events = sink.Take();
  EXPECT_TRUE(Has(events, aeFocus, Of(form->Zelvo4)));

  form->Zelvo4->SetEnabled(false);
  EXPECT_FALSE(Of(form->Zelvo4)->HasState(asEnabled));
  form->Hide();
  session.RunUntilIdle();
  EXPECT_FALSE(Of(form->Zelvo4)->HasState(asShowing));
  EXPECT_TRUE(Of(form->Zelvo4)->HasState(asVisible));
}

TEST_F(Accessibility, BoundsAreScreenCoordinates) {
  win::RECT w{};
  win::GetWindowRect(form->Zelvo4->GetHandle(), &w);
  const TRect combo = Of(form->Zelvo4)->GetScreenBounds();
  EXPECT_EQ(combo, (TRect{w.left, w.top, w.right, w.bottom}));
  // A windowless label: its place in the form's client area, on the screen.
  const TPoint origin = form->ClientToScreen(TPoint{8, 40});
  EXPECT_EQ(Of(form->Label1)->GetScreenBounds(), Bounds(origin.x, origin.y, 51, 26));
}

TEST_F(Accessibility, PressOpensThePopupWithItsRowsAndClosesIt) {
  TCustomZelvo* combo = form->Zelvo4;
  TAccessible* acc = Of(combo);
  ASSERT_EQ(acc->GetActionCount(), 1);
  EXPECT_EQ(acc->GetActionName(0), "press");
  TAccessible* list = ListOf(combo);
  EXPECT_EQ(list->GetRole(), arList);
  EXPECT_EQ(list->GetName(), "DropDownList ItemDrag Buttons Button's Hint PinDown")
      << "the list is named as its combo box, by the label";
  EXPECT_EQ(list->GetParent(), acc);
  // Every item is a row, also while the popup is closed; none shows then.
  ASSERT_EQ(list->GetChildCount(), 20);
  EXPECT_FALSE(list->GetChild(0)->HasState(asShowing));

  combo->SetItemIndex(1);
  ASSERT_TRUE(acc->DoAction(0));
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  EXPECT_TRUE(acc->HasState(asExpanded));
  // All twenty rows are children; the seven on view show.
  ASSERT_EQ(list->GetChildCount(), 20);
  EXPECT_FALSE(list->HasState(asManagesDescendants)) << "a short list may be walked";
  for (int i = 0; i < 20; ++i) {
    TAccessible* row = list->GetChild(i);
    EXPECT_EQ(row->GetRole(), arListItem);
    EXPECT_EQ(row->GetName(), "item" + std::to_string(i + 1));
    EXPECT_EQ(row->GetParent(), list);
    EXPECT_EQ(row->GetIndexInParent(), i);
    EXPECT_TRUE(row->HasState(asSelectable));
    EXPECT_EQ(row->HasState(asShowing), i < 7) << i;
    EXPECT_EQ(row->HasState(asSelected), i == 1) << i;
    EXPECT_EQ(row->HasState(asFocused), i == 1) << i;
  }
  const TRect r = combo->FListBox->ItemRect(2);
  const TPoint p = combo->FListBox->ClientToScreen(TPoint{r.left, r.top});
  EXPECT_EQ(list->GetChild(2)->GetScreenBounds(),
            Bounds(p.x, p.y, r.right - r.left, r.bottom - r.top));

  auto events = sink.Take();
  int added = 0;
  bool expanded = false;
  for (const Recorded& e : events) {
    if (e.event == aeChildAdded && e.source == list) ++added;
    if (e.event == aeStateChanged && e.source == acc && e.state == asExpanded) expanded = e.value;
  }
  EXPECT_EQ(added, 0) << "opening adds no rows: they were there";
  EXPECT_TRUE(expanded);
  // The popup's bar holds the keyboard; a reader hears the current row focused.
  EXPECT_TRUE(Has(events, aeFocus, list->GetChild(1)));

  ASSERT_TRUE(acc->DoAction(0));
  session.RunUntilIdle();
  EXPECT_FALSE(combo->GetDroppedDown());
  EXPECT_FALSE(acc->HasState(asExpanded));
  events = sink.Take();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Recorded& e) {
    return e.event == aeStateChanged && e.source == acc && e.state == asExpanded && !e.value;
  }));
  EXPECT_EQ(list->GetChildCount(), 20);
  EXPECT_FALSE(list->GetChild(1)->HasState(asShowing));
  EXPECT_TRUE(sink.destroyed.empty()) << "the rows stay with their items";
}

TEST_F(Accessibility, RowsAreChosenAndSelectedThroughTheList) {
  // Single selection, unpinned: a row's click chooses it and closes the popup.
  TCustomZelvo* combo = form->Zelvo2;
  ASSERT_TRUE(Of(combo)->DoAction(0));
  session.RunUntilIdle();
  TAccessible* list = ListOf(combo);
  ASSERT_EQ(list->GetChild(2)->GetActionName(0), "click");
  ASSERT_TRUE(list->GetChild(2)->DoAction(0));
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "3");
  EXPECT_FALSE(combo->GetDroppedDown());
  EXPECT_EQ(Of(combo)->GetValue(), "3");

  // The selection interface of a pinned multi-selecting popup: rows in and out.
  combo = form->Zelvo1;
  ASSERT_TRUE(Of(combo)->DoAction(0));
  session.RunUntilIdle();
  list = ListOf(combo);
  EXPECT_TRUE(list->HasState(asMultiSelectable));
  sink.Take();
  ASSERT_TRUE(list->SelectChild(2));
  ASSERT_TRUE(list->SelectChild(4));
  EXPECT_EQ(combo->GetText(), "3,5");
  EXPECT_EQ(list->GetSelectedCount(), 2);
  EXPECT_EQ(list->GetSelectedChild(1)->GetName(), "5");
  ASSERT_TRUE(list->DeselectChild(2));
  EXPECT_EQ(combo->GetText(), "5");
  EXPECT_FALSE(list->IsChildSelected(2));
  EXPECT_TRUE(list->GetChild(4)->HasState(asSelected));
  const auto events = sink.Take();
  EXPECT_TRUE(Has(events, aeSelectionChanged, list));
  EXPECT_TRUE(Has(events, aeValueChanged, Of(combo)));
  EXPECT_TRUE(list->SelectChild(9)) << "row 10 is off the view, still a row";
  EXPECT_EQ(combo->GetText(), "5,10");
  EXPECT_FALSE(list->SelectChild(12)) << "there is no row 13";
}

TEST_F(Accessibility, TypedTextChangesTheValue) {
  TCustomZelvo* combo = form->Zelvo1;  // csDropDown: the user types
  combo->SetFocus();
  session.RunUntilIdle();
  sink.Take();
  session.GetRobot().Type("4");
  session.RunUntilIdle();
  EXPECT_EQ(Of(combo)->GetValue(), "4");
  EXPECT_EQ(Of(combo)->GetText(), "4");
  const auto events = sink.Take();
  EXPECT_TRUE(Has(events, aeValueChanged, Of(combo)));
}

TEST_F(Accessibility, BarButtonsRunTheirCommandsWithTheVeto) {
  TCustomZelvo* combo = form->Zelvo4;  // pinned, all six buttons
  combo->SetItemIndex(0);
  ASSERT_TRUE(Of(combo)->DoAction(0));
  session.RunUntilIdle();
  TAccessible* bar = Of(combo)->GetChild(1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->GetRole(), arToolBar);
  TAccessible* del = ChildNamed(bar, "Delete");
  ASSERT_NE(del, nullptr);
  EXPECT_EQ(del->GetRole(), arPushButton);
  EXPECT_TRUE(del->HasState(asEnabled) && del->HasState(asShowing));
  TAccessible* pin = ChildNamed(bar, "Pin");
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->GetRole(), arToggleButton);
  EXPECT_TRUE(pin->HasState(asChecked));

  // Edit puts the in-place editor over the current row: a text among the list's children.
  TAccessible* list = ListOf(combo);
  const int rows = list->GetChildCount();
  ASSERT_TRUE(ChildNamed(bar, "Edit")->DoAction(0));
  session.RunUntilIdle();
  ASSERT_TRUE(combo->FEditing);
  ASSERT_EQ(list->GetChildCount(), rows + 1);
  TAccessible* editor = list->GetChild(rows);
  EXPECT_EQ(editor->GetRole(), arText);
  EXPECT_EQ(editor->GetParent(), list);
  EXPECT_EQ(editor->GetText(), "item1");
  EXPECT_TRUE(editor->HasState(asEditable));
  combo->EndEdit();
  session.RunUntilIdle();
  EXPECT_EQ(list->GetChildCount(), rows);

  bool allow = false;
  combo->SetOnDeleteItem([&](TObject*, bool& Enabled) { Enabled = allow; });
  ASSERT_TRUE(del->DoAction(0));
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetItems()->GetCount(), 20) << "the handler vetoed the delete";
  allow = true;
  TAccessible* first = list->GetChild(0);
  TAccessible* second = list->GetChild(1);
  sink.Take();
  ASSERT_TRUE(del->DoAction(0));
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetItems()->GetCount(), 19);
  EXPECT_EQ(combo->GetItems()->Get(0), "item2");
  // The deleted item's row went (defunct); the next item's row moved up with it.
  EXPECT_TRUE(sink.destroyed.count(first));
  EXPECT_EQ(list->GetChild(0), second);
  EXPECT_EQ(second->GetName(), "item2");
  const auto events = sink.Take();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Recorded& e) {
    return e.event == aeChildRemoved && e.source == list && e.child == first && e.index == 0;
  }));
}

TEST_F(Accessibility, DestroyedControlsAreForgottenAndNothingWithoutASink) {
  // Without a sink no control is given an accessible by the notifications.
  SetAccessibleSink(nullptr);
  ASSERT_EQ(form->Zelvo6->FindAccessible(), nullptr);
  form->Zelvo6->SetFocus();
  form->Zelvo6->DropDown();
  session.RunUntilIdle();
  form->Zelvo6->CloseUp();
  session.RunUntilIdle();
  EXPECT_EQ(form->Zelvo6->FindAccessible(), nullptr);
  EXPECT_EQ(form->Zelvo6->FListBox->FindAccessible(), nullptr);
  SetAccessibleSink(&sink);

  TAccessible* combo = Of(form->Zelvo3);
  const std::string name = combo->GetName();
  delete form->Zelvo3;
  form->Zelvo3 = nullptr;
  EXPECT_TRUE(sink.destroyed.count(combo));
  EXPECT_EQ(ChildNamed(Frame(), name, arComboBox), nullptr);
  // Its label forgot it, and is still there under its own name.
  EXPECT_EQ(form->Label3->GetFocusControl(), nullptr);
  EXPECT_NE(ChildNamed(Frame(), name, arLabel), nullptr);
}

// The window events of a frame, in order: other kinds of events are left out.
std::vector<std::pair<TAccessibleEvent, TAccessible*>> WindowEvents(
    const std::vector<Recorded>& events) {
  std::vector<std::pair<TAccessibleEvent, TAccessible*>> out;
  for (const Recorded& e : events)
    if (e.event >= aeWindowCreated && e.event <= aeWindowDestroyed)
      out.emplace_back(e.event, e.source);
  return out;
}

TEST_F(Accessibility, FramesTellWhenTheyComeToTheFrontAndGo) {
  using Events = std::vector<std::pair<TAccessibleEvent, TAccessible*>>;
  TAccessible* main = Frame();
  auto* second = new TForm(nullptr);
  second->SetCaption("Second");
  second->SetBounds(40, 40, 200, 120);
  second->Show();
  session.RunUntilIdle();
  TAccessible* other = ChildNamed(GetApplicationAccessible(), "Second");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->GetRole(), arFrame);
  EXPECT_TRUE(other->HasState(asActive));
  EXPECT_FALSE(main->HasState(asActive));
  EXPECT_EQ(
      WindowEvents(sink.Take()),
      (Events{{aeWindowCreated, other}, {aeWindowDeactivated, main}, {aeWindowActivated, other}}));

  // Hidden and shown again: no second creation.
  second->Hide();
  session.RunUntilIdle();
  second->Show();
  session.RunUntilIdle();
  for (const auto& e : WindowEvents(sink.Take())) EXPECT_NE(e.first, aeWindowCreated);

  delete second;
  session.RunUntilIdle();
  const auto events = WindowEvents(sink.Take());
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.front(), std::make_pair(aeWindowDestroyed, other));
  EXPECT_EQ(events.back(), std::make_pair(aeWindowActivated, main));
  EXPECT_TRUE(sink.destroyed.count(other));

  // A control's popup is no window of its own for a reader.
  ASSERT_TRUE(Of(form->Zelvo4)->DoAction(0));
  session.RunUntilIdle();
  ASSERT_TRUE(form->Zelvo4->GetDroppedDown());
  EXPECT_EQ(WindowEvents(sink.Take()), Events{});
}

TEST_F(Accessibility, FileDialogPartsHaveRolesAndNames) {
  namespace fs = std::filesystem;
  const fs::path folder = fs::temp_directory_path() / ("zelvo-a11y-" + std::to_string(::getpid()));
  fs::create_directories(folder / "sub");
  std::ofstream(folder / "notes.txt") << "x";
  TOpenDialog dialog(nullptr);
  dialog.SetInitialDir(folder.string());
  TAccessible* frame = nullptr;
  TAccessible* edit = nullptr;
  std::vector<Recorded> shown;
  session.GetRobot().Then([&] {
    shown = sink.Take();
    TCustomForm* form = Screen->GetActiveForm();
    ASSERT_NE(form, nullptr);
    frame = form->GetAccessible();
    EXPECT_EQ(frame->GetRole(), arFrame);
    EXPECT_EQ(frame->GetName(), "Open");
    EXPECT_EQ(frame->GetParent(), GetApplicationAccessible());
    struct Case {
      std::string name;
      TAccessibleRole role;
    } cases[] = {{"Look in:", arLabel},       {"Look in:", arList},     {"Up", arPushButton},
                 {"File name:", arLabel},     {"File name:", arText},   {"Open", arPushButton},
                 {"Files of type:", arLabel}, {"Cancel", arPushButton}, {folder.string(), arLabel}};
    for (const Case& c : cases) {
      TAccessible* part = ChildNamed(frame, c.name, c.role);
      ASSERT_NE(part, nullptr) << c.name << " " << c.role;
      EXPECT_TRUE(part->HasState(asShowing) && part->HasState(asEnabled)) << c.name;
    }
    // The list says which folder it shows, and its rows are the folder's entries.
    TAccessible* list = ChildNamed(frame, "Look in:", arList);
    EXPECT_EQ(list->GetDescription(), folder.string());
    ASSERT_GE(list->GetChildCount(), 3);
    EXPECT_EQ(list->GetChild(2)->GetName(), "notes.txt");
    edit = ChildNamed(frame, "File name:", arText);
    EXPECT_TRUE(edit->HasState(asFocused));
    EXPECT_TRUE(edit->IsTextEditable());
    // A reader presses Cancel.
    ASSERT_TRUE(ChildNamed(frame, "Cancel", arPushButton)->DoAction(0));
  });
  EXPECT_FALSE(dialog.Execute());
  fs::remove_all(folder);
  ASSERT_NE(frame, nullptr);
  // The dialog came to the front with the focus in its name field, and left again.
  const auto came = WindowEvents(shown);
  EXPECT_NE(std::find(came.begin(), came.end(), std::make_pair(aeWindowCreated, frame)),
            came.end());
  EXPECT_NE(std::find(came.begin(), came.end(), std::make_pair(aeWindowActivated, frame)),
            came.end());
  EXPECT_TRUE(Has(shown, aeFocus, edit));
  const auto went = WindowEvents(sink.Take());
  EXPECT_NE(std::find(went.begin(), went.end(), std::make_pair(aeWindowDestroyed, frame)),
            went.end());
  EXPECT_TRUE(sink.destroyed.count(frame));
}

// --- rows that belong to items

// The children a reader holds after hearing the events, one at a time, as its cache
// applies them: every removal names the child that is at that index then.
std::vector<TAccessible*> Replay(std::vector<TAccessible*> children, TAccessible* parent,
                                 const std::vector<Recorded>& events) {
  for (const Recorded& e : events) {
    if (e.source != parent) continue;
    if (e.event == aeChildRemoved) {
      if (e.index < 0 || e.index >= static_cast<int>(children.size()) ||
          children[static_cast<size_t>(e.index)] != e.child) {
        ADD_FAILURE() << "removal at " << e.index << " names another child";
        return {};
      }
      children.erase(children.begin() + e.index);
    } else if (e.event == aeChildAdded) {
      if (e.index < 0 || e.index > static_cast<int>(children.size())) {
        ADD_FAILURE() << "addition at " << e.index << " beyond the children";
        return {};
      }
      children.insert(children.begin() + e.index, e.child);
    }
  }
  return children;
}

TEST_F(Accessibility, RowsBelongToItemsThroughEveryEditOfTheList) {
  TCustomZelvo* combo = form->Zelvo4;  // pinned, all buttons, 7 rows on view
  auto click = [combo](TZLVButton b) { return [combo, b] { combo->FItemButtons[b]->Click(); }; };
  auto rowCenter = [combo](int row) {
    const TRect r = combo->FListBox->ItemRect(row);
    return TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  };
  auto drag = [combo, rowCenter](int from, int to) {
    return [combo, rowCenter, from, to] {
      const TPoint a = rowCenter(from), b = rowCenter(to);
      combo->ListMouseDown(combo->FListBox, mbLeft, {}, a.x, a.y);
      combo->ListMouseMove(combo->FListBox, {ssLeft}, b.x, b.y);
      combo->ListMouseUp(combo->FListBox, mbLeft, {}, b.x, b.y);
    };
  };
  struct Case {
    const char* name;
    std::function<void()> edit;
    std::vector<std::string> gone;   // items whose rows went
    std::vector<std::string> added;  // items whose rows came
    int moved;                       // rows kept but told as removed and added again
  } cases[] = {
      {"delete", click(zlvbDelete), {"item3"}, {}, 0},
      {"up", click(zlvbUp), {}, {}, 1},
      {"down", click(zlvbDown), {}, {}, 1},
      {"drag", drag(5, 1), {}, {}, 1},
      {"scroll",
       [combo] { win::SendMessage(combo->FListBox->GetHandle(), win::WM_VSCROLL, win::SB_LINEDOWN, 0); },
       {},
       {},
       0},
      {"clear",
       [combo] { combo->GetItems()->Clear(); },
       [] {
         std::vector<std::string> all;
         for (int i = 1; i <= 20; ++i) all.push_back("item" + std::to_string(i));
         return all;
       }(),
       {},
       0},
      {"wheel",
       [combo] {
         win::SendMessage(combo->FListBox->GetHandle(), win::WM_MOUSEWHEEL,
                          static_cast<win::WPARAM>(-120) << 16, 0);
       },
       {},
       {},
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (combo->GetDroppedDown()) combo->CloseUp();
    combo->GetItems()->Clear();
    for (int i = 1; i <= 20; ++i) combo->GetItems()->Add("item" + std::to_string(i));
    combo->SetItemIndex(2);
    combo->DropDown();
    session.RunUntilIdle();
    TAccessible* list = ListOf(combo);
    const std::vector<TAccessible*> before = Children(list);
    ASSERT_EQ(before.size(), 20u);
    std::map<std::string, TAccessible*> byName;
    std::map<TAccessible*, std::string> nameOf;  // a gone row may not be asked any more
    for (TAccessible* row : before) {
      byName[row->GetName()] = row;
      nameOf[row] = row->GetName();
    }
    sink.Take();

    c.edit();
    session.RunUntilIdle();
    const auto events = sink.Take();
    const std::vector<TAccessible*> after = Children(list);
    // A reader that applied the events holds the children the list has now.
    EXPECT_EQ(Replay(before, list, events), after);
    std::set<std::string> gone, added;
    for (TAccessible* row : before)
      if (std::find(after.begin(), after.end(), row) == after.end()) {
        gone.insert(nameOf[row]);
        EXPECT_TRUE(sink.destroyed.count(row)) << "a deleted item's row is no live object";
      }
    for (TAccessible* row : after) {
      auto known = byName.find(row->GetName());
      if (known == byName.end())
        added.insert(row->GetName());
      else
        EXPECT_EQ(known->second, row) << row->GetName() << " kept its object";
    }
    EXPECT_EQ(gone, std::set<std::string>(c.gone.begin(), c.gone.end()));
    EXPECT_EQ(added, std::set<std::string>(c.added.begin(), c.added.end()));
    int moved = 0;
    for (const Recorded& e : events)
      if (e.event == aeChildRemoved && std::find(after.begin(), after.end(), e.child) != after.end())
        ++moved;
    EXPECT_EQ(moved, c.moved);
    // Nothing is renamed: every row still shows the item it belonged to.
    for (const Recorded& e : events) EXPECT_NE(e.event, aeNameChanged) << e.name;
  }
}

TEST_F(Accessibility, NewItemAndTheEditorComeAndGoAsChildren) {
  TCustomZelvo* combo = form->Zelvo4;
  combo->SetItemIndex(2);
  combo->DropDown();
  session.RunUntilIdle();
  TAccessible* list = ListOf(combo);
  std::vector<TAccessible*> children = Children(list);
  TAccessible* third = children[2];
  sink.Take();

  // Edit: the editor comes after the rows; committing renames the item's row.
  combo->FItemButtons[zlvbEdit]->Click();
  session.RunUntilIdle();
  ASSERT_TRUE(combo->FEditing);
  auto events = sink.Take();
  children = Replay(children, list, events);
  EXPECT_EQ(children, Children(list));
  TAccessible* editor = combo->FInplaceEdit->GetAccessible();
  EXPECT_EQ(children.back(), editor);
  combo->FInplaceEdit->SetText("renamed");
  combo->FInplaceEdit->Finish(kFinishCommit);
  session.RunUntilIdle();
  EXPECT_FALSE(combo->FEditing);
  events = sink.Take();
  children = Replay(children, list, events);
  EXPECT_EQ(children, Children(list));
  EXPECT_EQ(list->GetChild(2), third);
  EXPECT_EQ(third->GetName(), "renamed");
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Recorded& e) {
    return e.event == aeNameChanged && e.source == third && e.name == "renamed";
  }));
  EXPECT_FALSE(sink.destroyed.count(editor)) << "the editor stays; only its row object went";

  // New: the new item is added at the end, scrolled into view and edited.
  combo->FItemButtons[zlvbNew]->Click();
  session.RunUntilIdle();
  events = sink.Take();
  children = Replay(children, list, events);
  EXPECT_EQ(children, Children(list));
  ASSERT_TRUE(combo->FEditing);
  EXPECT_EQ(children.back(), editor);
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Recorded& e) {
    return e.event == aeChildAdded && e.child && e.child->GetName() == "NewItem";
  }));
  EXPECT_FALSE(sink.destroyed.count(third)) << "scrolled out of view, still a row";
}

// --- text

// The characters [start, end) of a UTF-8 text.
std::string Piece(const std::string& text, int start, int end) {
  const int from = Utf8ByteOffset(text, start);
  return text.substr(static_cast<size_t>(from), static_cast<size_t>(Utf8ByteOffset(text, end) - from));
}

TEST(AccessibleText, PiecesAtBeforeAndAfterAnOffsetCountCharacters) {
  enum Where { at, before, after };
  struct Case {
    const char* text;
    int offset;
    TTextBoundary boundary;
    Where where;
    int start, end;
    const char* piece;
  } cases[] = {
      // "añb çd": ñ and ç are two bytes each, one character.
      {"añb çd", 1, tbChar, at, 1, 2, "ñ"},
      {"añb çd", 1, tbChar, before, 0, 1, "a"},
      {"añb çd", 1, tbChar, after, 2, 3, "b"},
      {"añb çd", 6, tbChar, at, 6, 6, ""},
      {"añb çd", 6, tbChar, before, 5, 6, "d"},
      {"añb çd", 99, tbChar, at, 6, 6, ""},
      {"añb çd", -3, tbChar, at, 0, 1, "a"},
      // Words from one start to the next, or from one end to the next.
      {"añb çd", 1, tbWordStart, at, 0, 4, "añb "},
      {"añb çd", 4, tbWordStart, at, 4, 6, "çd"},
      {"añb çd", 6, tbWordStart, at, 4, 6, "çd"},
      {"añb çd", 5, tbWordStart, before, 0, 4, "añb "},
      {"añb çd", 1, tbWordStart, after, 4, 6, "çd"},
      {"añb çd", 1, tbWordEnd, at, 0, 3, "añb"},
      {"añb çd", 3, tbWordEnd, at, 3, 6, " çd"},
      {"añb çd", 4, tbWordEnd, before, 0, 3, "añb"},
      {"  x", 0, tbWordStart, at, 0, 2, "  "},
      // Sentences.
      {"Één. Twee!  Drie", 7, tbSentenceStart, at, 5, 12, "Twee!  "},
      {"Één. Twee!  Drie", 7, tbSentenceStart, after, 12, 16, "Drie"},
      {"Één. Twee!  Drie", 7, tbSentenceEnd, at, 4, 10, " Twee!"},
      {"Één. Twee!  Drie", 2, tbSentenceEnd, at, 0, 4, "Één."},
      // Lines: a start takes the line with its break, an end the break before it.
      {"ab\ncd\n\nëf", 4, tbLineStart, at, 3, 6, "cd\n"},
      {"ab\ncd\n\nëf", 6, tbLineStart, at, 6, 7, "\n"},
      {"ab\ncd\n\nëf", 4, tbLineStart, before, 0, 3, "ab\n"},
      {"ab\ncd\n\nëf", 2, tbLineEnd, at, 0, 2, "ab"},
      {"ab\ncd\n\nëf", 4, tbLineEnd, at, 2, 5, "\ncd"},
      {"ab\ncd\n\nëf", 6, tbLineEnd, at, 5, 6, "\n"},
      {"ab\ncd\n\nëf", 9, tbLineEnd, before, 5, 6, "\n"},
      {"ab\ncd\n\nëf", 0, tbLineEnd, after, 2, 5, "\ncd"},
      {"", 0, tbWordStart, at, 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " @" + std::to_string(c.offset) + " boundary " +
                 std::to_string(c.boundary) + " where " + std::to_string(c.where));
    int start = -1, end = -1;
    if (c.where == at) TextRangeAt(c.text, c.offset, c.boundary, start, end);
    if (c.where == before) TextRangeBefore(c.text, c.offset, c.boundary, start, end);
    if (c.where == after) TextRangeAfter(c.text, c.offset, c.boundary, start, end);
    EXPECT_EQ(start, c.start);
    EXPECT_EQ(end, c.end);
    EXPECT_EQ(Piece(c.text, start, end), c.piece);
  }
}

// A plain list box, as the file dialog's folder list is: a row the keys select is told
// to a reader as selected, the list's selection as changed, and the row as focused.
TEST_F(Accessibility, APlainListTellsTheRowTheKeysSelect) {
  auto* list = new TListBox(form);
  list->SetParent(form);
  list->SetBounds(8, 8, 120, 80);
  list->GetItems()->SetCommaText("alpha,beta,gamma");
  list->SetItemIndex(0);
  list->SetFocus();
  session.RunUntilIdle();
  TAccessible* acc = Of(list);
  ASSERT_EQ(acc->GetChildCount(), 3);
  ASSERT_TRUE(acc->GetChild(0)->HasState(asSelected));  // the reader holds the current row
  sink.Take();
  session.GetRobot().Key(win::VK_DOWN);
  session.RunUntilIdle();
  ASSERT_EQ(list->GetItemIndex(), 1);
  const std::vector<Recorded> events = sink.Take();
  auto told = [&](TAccessibleEvent event, int row, bool value = true) {
    return std::any_of(events.begin(), events.end(), [&](const Recorded& r) {
      return r.event == event && r.source == acc->GetChild(row) &&
             (event != aeStateChanged || (r.state == asSelected && r.value == value));
    });
  };
  EXPECT_TRUE(told(aeStateChanged, 0, false));
  EXPECT_TRUE(told(aeStateChanged, 1, true));
  EXPECT_TRUE(Has(events, aeSelectionChanged, acc));
  EXPECT_TRUE(told(aeFocus, 1));
}

// A list past a thousand rows manages its descendants (a reader asks for the rows it
// reads rather than walk them all); crossing that line either way is told.
TEST_F(Accessibility, AListTellsWhenItStartsAndStopsManagingItsRows) {
  auto* list = new TListBox(form);
  list->SetParent(form);
  TStrings* items = list->GetItems();
  for (int i = 0; i < 1000; ++i) items->Add("row " + std::to_string(i));
  TAccessible* acc = Of(list);
  ASSERT_FALSE(acc->HasState(asManagesDescendants));
  auto told = [&](bool value) {
    const std::vector<Recorded> events = sink.Take();
    return std::count_if(events.begin(), events.end(), [&](const Recorded& r) {
      return r.event == aeStateChanged && r.source == acc && r.state == asManagesDescendants &&
             r.value == value;
    });
  };
  sink.Take();
  items->Add("row 1000");
  EXPECT_TRUE(acc->HasState(asManagesDescendants));
  EXPECT_EQ(told(true), 1);
  items->Add("row 1001");
  EXPECT_EQ(told(true), 0);
  items->Delete(0);
  items->Delete(0);
  EXPECT_FALSE(acc->HasState(asManagesDescendants));
  EXPECT_EQ(told(false), 1);
  items->Add("again");
  EXPECT_EQ(told(true), 1);
  items->Clear();
  EXPECT_EQ(told(false), 1);
}

class AccessibleEdit : public Accessibility {
 protected:
  void SetUp() override {
    Accessibility::SetUp();
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetText("Grüße Welt");
    edit->OnChange = [this](TObject*) { ++changes; };
    edit->SetFocus();
    session.RunUntilIdle();
    acc = Of(edit);
    sink.Take();
  }
  std::vector<Recorded> TextEvents() {
    std::vector<Recorded> out;
    for (const Recorded& e : sink.Take())
      if (e.source == acc && (e.event == aeTextInserted || e.event == aeTextDeleted ||
                              e.event == aeCaretMoved || e.event == aeTextSelectionChanged))
        out.push_back(e);
    return out;
  }

  TEdit* edit = nullptr;
  TAccessible* acc = nullptr;
  int changes = 0;
};

TEST_F(AccessibleEdit, CaretAndSelectionInCharacters) {
  ASSERT_TRUE(acc->SetCaretOffset(3));  // after "Grü": four bytes
  EXPECT_EQ(acc->GetCaretOffset(), 3);
  EXPECT_EQ(edit->GetSelStart(), 4);
  EXPECT_EQ(acc->GetTextSelectionCount(), 0);

  ASSERT_TRUE(acc->SetTextSelection(0, 2, 5));
  int start = -1, end = -1;
  ASSERT_TRUE(acc->GetTextSelection(0, start, end));
  EXPECT_EQ(start, 2);
  EXPECT_EQ(end, 5);
  EXPECT_EQ(edit->GetSelText(), "üße");
  EXPECT_EQ(acc->GetCaretOffset(), 5);
  // A selection made from right to left has its caret at the start.
  win::SendMessage(edit->GetHandle(), win::EM_SETSEL, 7, 1);
  EXPECT_EQ(acc->GetCaretOffset(), 1);
  ASSERT_TRUE(acc->RemoveTextSelection(0));
  EXPECT_EQ(acc->GetTextSelectionCount(), 0);
  EXPECT_EQ(acc->GetCaretOffset(), 1);
  EXPECT_FALSE(acc->SetCaretOffset(11)) << "past the end of ten characters";

  // Each move was heard once, where it went.
  std::vector<int> carets;
  int selections = 0;
  for (const Recorded& e : TextEvents()) {
    if (e.event == aeCaretMoved) carets.push_back(e.index);
    if (e.event == aeTextSelectionChanged) ++selections;
  }
  EXPECT_EQ(carets, (std::vector<int>{3, 5, 1}));
  // The whole text the focus selected given up, then a selection made, turned round and
  // removed.
  EXPECT_EQ(selections, 4);

  // Character places: the characters run left to right on one line; a point in one
  // finds it.
  const TRect c2 = acc->GetCharacterBounds(2), c3 = acc->GetCharacterBounds(3);
  EXPECT_GT(c2.right - c2.left, 0);
  EXPECT_EQ(c2.right, c3.left);
  EXPECT_EQ(c2.top, c3.top);
  EXPECT_EQ(acc->GetOffsetAtPoint(TPoint{c3.left + 1, (c3.top + c3.bottom) / 2}), 3);
  EXPECT_EQ(acc->GetCharacterBounds(10), (TRect{0, 0, 0, 0}));
}

TEST_F(AccessibleEdit, EditingGoesThroughTheEditAndIsToldAsWhatChanged) {
  struct Step {
    const char* name;
    std::function<bool()> edit;
    const char* text;  // afterwards
    std::vector<std::tuple<TAccessibleEvent, int, std::string>> told;
    int caret;  // where the last caret move told went, after the text changes
  } steps[] = {
      {"insert", [this] { return acc->InsertText(5, "n"); }, "Grüßen Welt",
       {{aeTextInserted, 5, "n"}}, 6},
      {"delete", [this] { return acc->DeleteText(2, 4); }, "Gren Welt",
       {{aeTextDeleted, 2, "üß"}}, 2},
      // One change in the middle: what went and what came, not the whole text.
      {"set", [this] { return acc->SetText("Gre Wält"); }, "Gre Wält",
       {{aeTextDeleted, 3, "n We"}, {aeTextInserted, 3, " Wä"}}, 8},
      {"cut", [this] { return acc->CutText(0, 4); }, "Wält", {{aeTextDeleted, 0, "Gre "}}, 0},
      {"paste", [this] { return acc->PasteText(4); }, "WältGre ", {{aeTextInserted, 4, "Gre "}}, 8},
  };
  int expectedChanges = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(step.edit());
    session.RunUntilIdle();
    EXPECT_EQ(edit->GetText(), step.text);
    EXPECT_EQ(changes, ++expectedChanges) << "OnChange runs once per edit";
    std::vector<std::tuple<TAccessibleEvent, int, std::string>> told;
    int caret = -1;
    // The caret moves to the place edited (the edit selects it), then where the edit
    // leaves it, which is told after the text changed.
    for (const Recorded& e : TextEvents()) {
      if (e.event == aeCaretMoved) {
        caret = e.index;
      } else if (e.event != aeTextSelectionChanged) {
        EXPECT_EQ(e.length, Utf8Length(e.text));
        told.emplace_back(e.event, e.index, e.text);
        caret = -1;
      }
    }
    EXPECT_EQ(told, step.told);
    EXPECT_EQ(caret, step.caret);
  }
}

TEST_F(AccessibleEdit, RulesOfTheEditHold) {
  edit->SetMaxLength(14);  // bytes: two more than the text has
  ASSERT_TRUE(acc->InsertText(0, "abcdef"));
  EXPECT_EQ(edit->GetText(), "abGrüße Welt") << "cut at the limit as typed text is";
  edit->SetReadOnly(true);
  EXPECT_FALSE(acc->IsTextEditable());
  EXPECT_FALSE(acc->DeleteText(0, 2));
  EXPECT_FALSE(acc->SetText("x"));
  EXPECT_EQ(edit->GetText(), "abGrüße Welt");
  EXPECT_TRUE(acc->CopyText(0, 2)) << "a read-only text can still be copied";

  // A password is read, and its changes told, as the marks the edit shows.
  edit->SetReadOnly(false);
  edit->SetMaxLength(0);
  edit->SetPasswordChar(U'•');
  EXPECT_EQ(acc->GetText(), "••••••••••••");
  sink.Take();
  ASSERT_TRUE(acc->InsertText(2, "x"));
  EXPECT_EQ(edit->GetText(), "abxGrüße Welt");
  for (const Recorded& e : TextEvents())
    if (e.event == aeTextInserted) EXPECT_EQ(e.text, "•");
}

TEST_F(Accessibility, TheControlsTextIsEditedAsTypedAndToldAsWhatChanged) {
  TCustomZelvo* combo = form->Zelvo1;  // csDropDown, multiple selection, items "1" ...
  combo->SetFocus();
  session.RunUntilIdle();
  TAccessible* acc = Of(combo);
  int changes = 0;
  combo->OnChange = [&](TObject*) { ++changes; };
  ASSERT_TRUE(acc->SetText("2,3"));
  session.RunUntilIdle();
  sink.Take();
  ASSERT_TRUE(acc->InsertText(3, ",5"));
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "2,3,5");
  EXPECT_EQ(changes, 2);
  const auto events = sink.Take();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Recorded& e) {
    return e.event == aeTextInserted && e.source == acc && e.index == 3 && e.text == ",5";
  }));
  EXPECT_FALSE(Has(events, aeTextDeleted, acc));
  EXPECT_TRUE(Has(events, aeValueChanged, acc));
  // Opened, the list shows the items the typed text names; with the popup open it
  // follows at once, as it follows keys typed there.
  combo->DropDown();
  session.RunUntilIdle();
  for (int row : {1, 2, 4}) EXPECT_TRUE(combo->FListBox->GetSelected(row)) << row;
  EXPECT_EQ(combo->FListBox->GetSelCount(), 3);
  ASSERT_TRUE(acc->DeleteText(0, 2));
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "3,5");
  EXPECT_FALSE(combo->FListBox->GetSelected(1));
  EXPECT_EQ(combo->FListBox->GetSelCount(), 2);
}

}  // namespace

