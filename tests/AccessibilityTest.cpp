// What assistive technology is told: the tree of the demo form, roles, names, states,
// bounds, actions and selection, and the events a bridge hears, recorded by a sink
// installed in its place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "demo/Unit1.h"
#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

using namespace vcl;
using namespace zelvo;

struct Recorded {
  TAccessibleEvent event = aeFocus;
  TAccessible* source = nullptr;
  std::string name = {};  // the source's, when the event came (none for aeDestroyed)
  TAccessibleRole role = arUnknown;
  TAccessibleState state = asEnabled;
  bool value = false;
  int index = -1;
};

// Installed for the whole test, removed after the session (and with it every control)
// is gone; remembers the objects destroyed (until the address is used again).
class RecordingSink : public TAccessibleSink {
 public:
  RecordingSink() { SetAccessibleSink(this); }
  ~RecordingSink() override { SetAccessibleSink(nullptr); }
  void AccessibleEvent(const TAccessibleEventInfo& Info) override {
    Recorded r{Info.Event, Info.Source};
    if (Info.Event == aeDestroyed) {
      destroyed.insert(Info.Source);
    } else {
      destroyed.erase(Info.Source);
      r.name = Info.Source->GetName();
      r.role = Info.Source->GetRole();
    }
    r.state = Info.State;
    r.value = Info.Value;
    r.index = Info.Index;
    events.push_back(r);
  }
  std::vector<Recorded> Take() { return std::exchange(events, {}); }

  std::vector<Recorded> events;
  std::set<TAccessible*> destroyed;
};

// The first child of that name (and role, unless arUnknown).
TAccessible* ChildNamed(TAccessible* parent, const std::string& name,
                        TAccessibleRole role = arUnknown) {
  for (int i = 0; i < parent->GetChildCount(); ++i) {
    TAccessible* child = parent->GetChild(i);
    if (child->GetName() == name && (role == arUnknown || child->GetRole() == role)) return child;
  }
  return nullptr;
}

class Accessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->CreateForm(form);
    form->Show();
    session.RunUntilIdle();
    sink.Take();
  }
  TAccessible* Frame() { return ChildNamed(GetApplicationAccessible(), "Zelvo test"); }
  TAccessible* Of(TControl* control) { return control->GetAccessible(); }
  TAccessible* ListOf(TCustomZelvo* combo) { return Of(combo)->GetChild(0); }
  bool Has(const std::vector<Recorded>& events, TAccessibleEvent event, TAccessible* source) {
    return std::any_of(events.begin(), events.end(),
                       [&](const Recorded& r) { return r.event == event && r.source == source; });
  }

  RecordingSink sink;  // outlives the session
  win::HeadlessSession session;
  TForm1* form = nullptr;
};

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
  EXPECT_EQ(list->GetParent(), acc);
  EXPECT_EQ(list->GetChildCount(), 0) << "a closed popup shows no rows";

  combo->SetItemIndex(1);
  ASSERT_TRUE(acc->DoAction(0));
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  EXPECT_TRUE(acc->HasState(asExpanded));
  // Only the rows on view are children: seven of twenty.
  ASSERT_EQ(list->GetChildCount(), 7);
  for (int i = 0; i < 7; ++i) {
    TAccessible* row = list->GetChild(i);
    EXPECT_EQ(row->GetRole(), arListItem);
    EXPECT_EQ(row->GetName(), "item" + std::to_string(i + 1));
    EXPECT_EQ(row->GetParent(), list);
    EXPECT_TRUE(row->HasState(asSelectable) && row->HasState(asShowing));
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
  EXPECT_EQ(added, 7);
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
  EXPECT_EQ(list->GetChildCount(), 0);
  // The rows' objects went with the view; nothing was told about them after that.
  EXPECT_EQ(sink.destroyed.size(), 7u);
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
  EXPECT_FALSE(list->SelectChild(7)) << "row 8 is not on view";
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
  sink.Take();
  ASSERT_TRUE(del->DoAction(0));
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetItems()->GetCount(), 19);
  EXPECT_EQ(combo->GetItems()->Get(0), "item2");
  // The rows on view now show the next items: a reader hears the first row renamed.
  EXPECT_EQ(first->GetName(), "item2");
  const auto events = sink.Take();
  EXPECT_TRUE(std::any_of(events.begin(), events.end(), [&](const Recorded& e) {
    return e.event == aeNameChanged && e.source == first && e.name == "item2";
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

}  // namespace
