// The demonstration form: what its description sets up and what its handlers do, driven
// through the screen as a user would.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "demo/Unit1.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"
#include "tests/ZelvoFixture.h"

namespace {

using namespace vcl;
using namespace zelvo;
using win::COLORREF;
using win::GetBValue;
using win::GetGValue;
using win::GetRValue;
using win::LPARAM;
using win::RGB;
using zelvotest::CentreOf;
using zelvotest::ClickBarButton;
using zelvotest::OpenWithButton;

// Drives the form in a headless session, new for each test: SetUp creates and shows the form and
// lets its start-up messages run out before the test body begins. Robot calls only queue input,
// and RunUntilIdle plays it, so a test must pump between an action and the checks on its result.
// Screen positions come from the controls themselves, and pixel checks read what was really
// painted.
class ZelvoDemo : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->CreateForm(form);
    form->Show();
    session.RunUntilIdle();
  }

  // Every control of the form that the description creates, in declaration order.
  std::vector<TCustomZelvo*> Controls() {
    return {form->Zelvo1, form->Zelvo2, form->Zelvo3, form->Zelvo4,
            form->Zelvo5, form->Zelvo6, form->Zelvo7, form->FlatZelvo1};
  }
  // Queues the click without pumping, so the caller can add further steps to the script, or must
  // call RunUntilIdle before it looks at the result.
  void Click(TControl* control) {
    const win::POINT p = CentreOf(control);
    robot().Click(p.x, p.y);
  }
  void Open(TCustomZelvo* combo) { OpenWithButton(session, combo); }
  void ClickBar(TCustomZelvo* combo, TZLVButton button) { ClickBarButton(session, combo, button); }
  // The popup has to be open, since the row's rectangle is taken from the list and turned into
  // screen coordinates. The click lands in the middle of the row's width and 3 pixels below its
  // top, which is inside even a 13-pixel row. Unlike Click, this pumps, so the selection has
  // settled on return.
  void ClickRow(TCustomZelvo* combo, int row) {
    const TRect r = combo->FListBox->ItemRect(row);
    const TPoint p = combo->FListBox->ClientToScreen(TPoint{(r.left + r.right) / 2, r.top + 3});
    robot().Click(p.x, p.y);
    session.RunUntilIdle();
  }
  // A pixel of a control's client area.
  COLORREF ClientPixel(TWinControl* control, int x, int y) {
    // The colour is read from the screen, so a window lying over the control would be seen instead
    // of it.
    const TPoint p = control->ClientToScreen(TPoint{x, y});
    return session.Pixel(p.x, p.y);
  }
  // The inside of a control's frame left of its drop button, on the screen.
  TRect TextArea(TCustomZelvo* combo) {
    // FButtonRect is in window coordinates with the frame included, so it is added to the window's
    // left edge, not to the client origin. The 3-pixel inset steps over the frame and the gap
    // inside it. With FButtonRect.left at 95 the area covers window columns 3 to 93, as the right
    // edge, 94, is exclusive.
    win::RECT w{};
    win::GetWindowRect(combo->GetHandle(), &w);
    return TRect{w.left + 3, w.top + 3, w.left + combo->FButtonRect.left - 1, w.bottom - 3};
  }
  win::Robot& robot() { return session.GetRobot(); }

  win::HeadlessSession session;
  // Filled in by CreateForm. The fixture does not delete it; a test that deletes the form itself
  // also sets this back to null.
  TForm1* form = nullptr;
};

TEST_F(ZelvoDemo, FormDescriptionSetsTheForm) {
  EXPECT_EQ(form->GetCaption(), "Zelvo test");
  EXPECT_EQ(form->GetLeft(), 179);
  EXPECT_EQ(form->GetTop(), 117);
  EXPECT_EQ(form->GetWidth(), 549);
  EXPECT_EQ(form->GetHeight(), 304);
  EXPECT_EQ(form->GetBorderIcons(), TBorderIcons{biSystemMenu});
  EXPECT_EQ(form->GetColor(), clBtnFace);
  EXPECT_EQ(form->GetFont()->GetName(), "MS Sans Serif");
  // A negative height counts the characters without their internal leading. At 96 pixels per inch,
  // 8 points are 8 * 96 / 72 = 10.67, rounded to 11.
  EXPECT_EQ(form->GetFont()->GetHeight(), -11);
  EXPECT_EQ(form->GetFont()->GetColor(), clWindowText);
  EXPECT_EQ(form->GetFont()->GetStyle(), TFontStyles{});
  EXPECT_EQ(form->GetTextHeight(), 13);
  EXPECT_EQ(form->GetPixelsPerInch(), 96);
  ASSERT_NE(form->GetDirEditor(), nullptr);  // FormCreate ran
  EXPECT_EQ(form->GetDirEditor()->GetOwner(), form);

  // The rectangles serve only as points: left and top are compared below, and the two zeros are
  // filler, not an expected size.
  const std::vector<std::pair<TLabel*, TRect>> labels{
      {form->Label1, {8, 40, 0, 0}},    {form->Label2, {128, 40, 0, 0}},
      {form->Label3, {248, 40, 0, 0}},  {form->Label4, {368, 40, 0, 0}},
      {form->Label5, {8, 168, 0, 0}},   {form->Label6, {128, 168, 0, 0}},
      {form->Label7, {248, 168, 0, 0}}, {form->Label8, {408, 160, 0, 0}}};
  for (const auto& [label, at] : labels) {
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->GetWordWrap()) << label->GetName();
    EXPECT_EQ(label->GetLeft(), at.left) << label->GetName();
    EXPECT_EQ(label->GetTop(), at.top) << label->GetName();
  }
  EXPECT_EQ(form->Label4->GetCaption(), "DropDownList ItemDrag Buttons Button's Hint PinDown");
  EXPECT_EQ(form->Label8->GetCaption(), "Flat look DropDown PinDown");
  ASSERT_NE(form->Button1, nullptr);
  EXPECT_EQ(form->Button1->GetCaption(), "Button1");
  // Right and bottom are exclusive edges, so the button is 75 by 25 pixels. Its tab order of 8
  // follows the eight combos, which hold 0 to 7.
  EXPECT_EQ(form->Button1->GetBoundsRect(), (TRect{456, 248, 531, 273}));
  EXPECT_EQ(form->Button1->GetTabOrder(), 8);
}

// The labels were laid out for the classic 8-point dialog face: a word that does not fit its
// label's width is cut off mid-word, and the next label or control covers the lines below.
TEST_F(ZelvoDemo, EveryWordOfEveryLabelFitsItsLabel) {
  for (TLabel* label : {form->Label1, form->Label2, form->Label3, form->Label4, form->Label5,
                        form->Label6, form->Label7, form->Label8}) {
    SCOPED_TRACE(label->GetName());
    TCanvas* canvas = label->GetCanvas();
    // TextWidth and the DrawText call below measure with the canvas's font, so the label's own
    // font has to be put there first.
    canvas->GetFont()->Assign(label->GetFont());
    std::istringstream words(label->GetCaption());
    std::string word;
    // Counts words, not lines. It is there so that a label with an empty caption fails instead of
    // passing with nothing measured.
    int lines = 0;
    while (words >> word) {
      EXPECT_LE(canvas->TextWidth(word), label->GetWidth()) << word;
      ++lines;
    }
    ASSERT_GT(lines, 0);
    // Wrapped, the caption ends above whatever lies below it on the form.
    TRect r{0, 0, label->GetWidth(), 0};
    // DT_CALCRECT draws nothing: it wraps the caption at the label's width and sets r.bottom to
    // the height needed.
    win::DrawText(canvas->GetHandle(), label->GetCaption(), &r,
                  win::DT_CALCRECT | win::DT_WORDBREAK);
    const int bottom = label->GetTop() + r.bottom;
    for (int i = 0; i < form->GetControlCount(); ++i) {
      TControl* other = form->GetControl(i);
      // The loop also meets the label itself, which drops out here because its top is not greater
      // than its own.
      const bool below = other->GetTop() > label->GetTop();
      // True when the two horizontal spans overlap; spans that only touch do not count. Label1,
      // for example, starts at (8, 40) and Zelvo5 lies under it with its top at 136, so Label1's
      // wrapped caption may be at most 96 pixels high.
      const bool beside = other->GetLeft() < label->GetLeft() + label->GetWidth() &&
                          label->GetLeft() < other->GetLeft() + other->GetWidth();
      if (below && beside) EXPECT_LE(bottom, other->GetTop()) << other->GetName();
    }
  }
}

TEST_F(ZelvoDemo, EachControlIsConfiguredAsDescribed) {
  const TZLVButtons upDownPin{zlvbUp, zlvbDown, zlvbPin};
  const TZLVButtons allButPin = kAllZLVButtons - TZLVButtons{zlvbPin};
  // A field a row leaves out has the value given here.
  struct Case {
    TCustomZelvo* combo;
    TRect bounds;
    TComboBoxStyle style;
    int count;
    // Checked together with count: the right number of items with the right final one shows that
    // the list was read to its end.
    const char* last;
    int itemHeight = 13;
    int dropDownCount = 7;
    // Differs from the control's own width where it is set: Zelvo3 is 65 pixels wide but has a
    // list width of 113.
    int popupWidth = 0;
    bool multi = false;
    bool drag = false;
    bool pin = false;
    bool showHint = false;
    TZLVButtons buttons{};
    const char* text = "";
    // Has no default, because the value differs in every row.
    int tabOrder;
  };
  // Designated initialisers must keep the order in which the fields are declared, so a new field
  // needs the same place in both. The control pointers are copied when the table is built, which
  // is why the loop tests each for null before using it.
  const Case cases[] = {
      {.combo = form->Zelvo1,
       .bounds = {8, 8, 121, 29},
       .style = csDropDown,
       .count = 12,
       .last = "12",
       .multi = true,
       .tabOrder = 0},
      {.combo = form->Zelvo2,
       .bounds = {128, 8, 241, 29},
       .style = csDropDownList,
       .count = 12,
       .last = "12",
       .drag = true,
       .tabOrder = 1},
      {.combo = form->Zelvo3,
       .bounds = {248, 8, 313, 29},
       .style = csDropDownList,
       .count = 12,
       .last = "12",
       .popupWidth = 113,
       .drag = true,
       .tabOrder = 2},
      {.combo = form->Zelvo4,
       .bounds = {368, 8, 481, 29},
       .style = csDropDownList,
       .count = 20,
       .last = "item20",
       .drag = true,
       .pin = true,
       .showHint = true,
       .buttons = kAllZLVButtons,
       .tabOrder = 3},
      {.combo = form->Zelvo5,
       .bounds = {8, 136, 121, 157},
       .style = csOwnerDrawFixed,
       .count = 12,
       .last = "12",
       .itemHeight = 17,
       .drag = true,
       .buttons = kAllZLVButtons,
       .text = "1",
       .tabOrder = 4},
      {.combo = form->Zelvo6,
       .bounds = {128, 136, 241, 157},
       .style = csOwnerDrawVariable,
       .count = 11,
       .last = "11",
       .itemHeight = 17,
       .drag = true,
       .buttons = upDownPin,
       .tabOrder = 5},
      {.combo = form->Zelvo7,
       .bounds = {248, 136, 401, 157},
       .style = csDropDownList,
       .count = 3,
       .last = "C:\\My Documents\\Readme.txt",
       .popupWidth = 200,
       .drag = true,
       .pin = true,
       .buttons = allButPin,
       .text = "C:\\Autoexec.bat",
       .tabOrder = 6},
      {.combo = form->FlatZelvo1,
       .bounds = {408, 136, 537, 157},
       .style = csDropDown,
       .count = 6,
       .last = "Flat 600",
       .dropDownCount = 5,
       .drag = true,
       .pin = true,
       .showHint = true,
       .buttons = kAllZLVButtons,
       .text = "Flat 100",
       .tabOrder = 7},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.combo, nullptr);
    SCOPED_TRACE(c.combo->GetName());
    EXPECT_EQ(c.combo->GetBoundsRect(), c.bounds);
    EXPECT_EQ(c.combo->GetStyle(), c.style);
    // Stops the test on a wrong count, since the next line indexes the last item and could
    // otherwise run past the end of a shorter list.
    ASSERT_EQ(c.combo->GetItems()->GetCount(), c.count);
    EXPECT_EQ(c.combo->GetItems()->Get(c.count - 1), c.last);
    EXPECT_EQ(c.combo->GetItemHeight(), c.itemHeight);
    EXPECT_EQ(c.combo->GetDropDownCount(), c.dropDownCount);
    EXPECT_EQ(c.combo->GetPopupListWidth(), c.popupWidth);
    EXPECT_EQ(c.combo->GetMultiSelect(), c.multi);
    EXPECT_EQ(c.combo->GetItemDrag(), c.drag);
    EXPECT_EQ(c.combo->GetPinDown(), c.pin);
    EXPECT_EQ(c.combo->GetShowHint(), c.showHint);
    EXPECT_EQ(c.combo->GetButtons(), c.buttons);
    // The same hint list is expected of all eight, including those whose button set is empty.
    EXPECT_EQ(c.combo->GetButtonHint(), "Edit,New,Delete,Up,Down,Pin");
    EXPECT_EQ(c.combo->GetText(), c.text);
    EXPECT_EQ(c.combo->GetTabOrder(), c.tabOrder);
    EXPECT_TRUE(c.combo->GetEnabled());
  }
  EXPECT_EQ(form->Zelvo4->GetItems()->Get(0), "item1");
  EXPECT_EQ(form->Zelvo7->GetItems()->Get(1), "C:\\Windows\\Win.ini");
  EXPECT_EQ(form->FlatZelvo1->GetColor(), clWindow);
  // With ParentShowHint false, these two use their own ShowHint value and do not follow the
  // form's.
  EXPECT_FALSE(form->Zelvo4->GetParentShowHint());
  EXPECT_FALSE(form->FlatZelvo1->GetParentShowHint());

  // The handlers are bound where the description names them, and nowhere else.
  EXPECT_TRUE(form->Zelvo5->OnDrawItem && form->Zelvo6->OnDrawItem);
  EXPECT_TRUE(form->Zelvo5->OnEditItem && form->Zelvo7->OnEditItem);
  EXPECT_TRUE(form->Zelvo6->OnMeasureItem && form->Zelvo7->OnNewItem);
  EXPECT_TRUE(form->Button1->OnClick);
  EXPECT_FALSE(form->Zelvo4->OnEditItem || form->Zelvo5->OnNewItem || form->Zelvo7->OnDrawItem);
  // Zelvo6 shares Zelvo5's drawing handler. Testing the event for being set would not show which
  // handler it is, so the name is compared.
  EXPECT_EQ(form->Zelvo6->GetEventHandlerName("OnDrawItem"), "Zelvo5DrawItem");
}

TEST_F(ZelvoDemo, AtStartFlatShowsFirstItemAndZelvo5DrawsItsTextInRed) {
  EXPECT_EQ(form->FlatZelvo1->GetText(), "Flat 100");
  EXPECT_EQ(form->FlatZelvo1->GetItemIndex(), 0);
  EXPECT_EQ(form->Zelvo5->GetText(), "1");
  EXPECT_EQ(form->Zelvo5->GetItemIndex(), 0);

  // The text area of Zelvo5 is drawn by Zelvo5DrawItem: row 0 on yellow, in a red font.
  const TRect r = TextArea(form->Zelvo5);
  // The fill is matched exactly, while red gets a tolerance because glyph edges are blended with
  // the yellow behind them. A pixel covered 70 percent by red ink has a green value of about 76
  // and counts; one covered by half has about 128 and does not. No near-black pixel may appear,
  // which rules out text drawn in the default colour.
  int yellow = 0, red = 0, black = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const COLORREF c = session.Pixel(x, y);
      const int R = GetRValue(c), G = GetGValue(c), B = GetBValue(c);
      if (c == RGB(255, 255, 0)) ++yellow;
      if (R > 200 && G < 100 && B < 60) ++red;
      if (R < 60 && G < 60 && B < 60) ++black;
    }
  EXPECT_GT(yellow, (r.right - r.left) * (r.bottom - r.top) / 2);
  EXPECT_GT(red, 3);
  EXPECT_EQ(black, 0);
}

// Typed at once after the form appears, text reaches the first control of the tab order.
TEST_F(ZelvoDemo, AtStartTheFirstControlTakesTyping) {
  EXPECT_TRUE(form->Zelvo1->Focused());
  EXPECT_EQ(form->GetActiveControl(), form->Zelvo1);
  robot().Type("7");
  session.RunUntilIdle();
  EXPECT_EQ(form->Zelvo1->GetText(), "7");
}

// Every control shows its text area in the window colour at start (the owner-drawn two in
// their own colours): none is left unpainted.
TEST_F(ZelvoDemo, AtStartEveryPlainControlPaintsItsTextArea) {
  for (TCustomZelvo* c : Controls()) {
    if (c == form->Zelvo5 || c == form->Zelvo6) continue;
    const TRect r = TextArea(c);
    // The sample lies 3 pixels from the right end at mid-height, away from text that starts at the
    // left.
    EXPECT_EQ(session.Pixel(r.right - 3, (r.top + r.bottom) / 2), RGB(255, 255, 255))
        << c->GetName();
  }
}

TEST_F(ZelvoDemo, Zelvo6RowsOfEvenNumbersAreTwiceAsHigh) {
  Open(form->Zelvo6);
  TListBox* list = form->Zelvo6->FListBox;
  for (int row = 0; row < 11; ++row) {
    const TRect r = list->ItemRect(row);
    const int number = row + 1;
    // The base height is 17, so row index 1, item number 2, must measure 34, and row index 2, item
    // number 3, must measure 17.
    EXPECT_EQ(r.bottom - r.top, number % 2 == 0 ? 34 : 17) << "item " << number;
  }
  // Rows are drawn lime (odd index) and yellow (even index) by the shared handler.
  const TRect row1 = list->ItemRect(1);
  // An offset of 20 is past the first 17 pixels of this 34-pixel row, so the check also shows that
  // the fill reaches the added lower half.
  EXPECT_EQ(ClientPixel(list, row1.right - 4, row1.top + 20), RGB(0, 255, 0));
}

TEST_F(ZelvoDemo, Zelvo5EditorIsFuchsiaOnEvenAndAquaOnOddRows) {
  TCustomZelvo* z = form->Zelvo5;
  Open(z);
  ClickBar(z, zlvbPin);  // the commands show once the popup is pinned
  ASSERT_TRUE(z->FItemButtons[zlvbEdit]->GetVisible());
  struct Case {
    int row;
    TColor colour;
  };
  // Even and odd refer to the zero-based row index, not to the item's text: row 4 is even and gets
  // fuchsia.
  for (const Case c : {Case{0, clFuchsia}, Case{1, clAqua}, Case{4, clFuchsia}}) {
    SCOPED_TRACE(c.row);
    // The row is selected first because the edit command works on the selected item.
    ClickRow(z, c.row);
    ASSERT_EQ(z->GetItemIndex(), c.row);
    ClickBar(z, zlvbEdit);
    ASSERT_TRUE(z->FEditing);
    // This control edits with its own built-in editor, in contrast to Zelvo7, which is given the
    // form's browse editor.
    ASSERT_EQ(z->FActiveEditor, z->FInplaceEdit);
    EXPECT_EQ(z->FInplaceEdit->GetColor(), c.colour);
    // GetColor only tells what was set; this pixel near the top right corner, clear of the text,
    // tells that it was painted.
    EXPECT_EQ(ClientPixel(z->FInplaceEdit, z->FInplaceEdit->GetWidth() - 3, 3),
              static_cast<COLORREF>(c.colour));
    // Ends the edit but leaves the pinned popup open, so the next round can click a row without
    // opening it again.
    robot().Key(win::VK_ESCAPE);
    session.RunUntilIdle();
    EXPECT_FALSE(z->FEditing);
  }
}

TEST_F(ZelvoDemo, Zelvo7EditsWithTheBrowseEditor) {
  TCustomZelvo* z = form->Zelvo7;
  TDirInplaceEdit* dir = form->GetDirEditor();
  Open(z);
  EXPECT_TRUE(z->FItemButtons[zlvbEdit]->GetVisible());  // pinned: the bar shows at once
  EXPECT_FALSE(z->FItemButtons[zlvbPin]->GetVisible());
  ClickBar(z, zlvbEdit);
  ASSERT_TRUE(z->FEditing);
  EXPECT_EQ(z->FActiveEditor, dir);
  EXPECT_TRUE(dir->GetVisible());
  EXPECT_EQ(dir->GetText(), "C:\\Autoexec.bat");
  // A TColor holds blue in the high byte and red in the low one, so this is red DD with green and
  // blue FF, a pale cyan.
  EXPECT_EQ(dir->GetColor(), static_cast<TColor>(0x00FFFFDD));
  // The editor becomes a child of the list, so its bounds are in the list's client coordinates and
  // can be compared directly with ItemRect.
  EXPECT_EQ(dir->GetParent(), z->FListBox);
  EXPECT_EQ(dir->GetBoundsRect(), z->FListBox->ItemRect(0));
  EXPECT_TRUE(dir->Focused());
  // Typing replaces the selected text; Enter commits it into the item.
  robot().Type("D:\\x.txt");
  robot().Key(win::VK_RETURN);
  session.RunUntilIdle();
  EXPECT_FALSE(z->FEditing);
  EXPECT_FALSE(dir->GetVisible());
  EXPECT_EQ(z->GetItems()->Get(0), "D:\\x.txt");
  // The edited item is also the selected one, so the commit has to reach the control's own text as
  // well as the list.
  EXPECT_EQ(z->GetText(), "D:\\x.txt");
}

TEST_F(ZelvoDemo, Zelvo7NewAppendsTheFixedNameAndEditsTheNewRowEachTime) {
  TCustomZelvo* z = form->Zelvo7;
  TDirInplaceEdit* dir = form->GetDirEditor();
  Open(z);
  for (int n = 1; n <= 2; ++n) {
    SCOPED_TRACE(n);
    // In the second round this click comes while the row added in the first is still being edited.
    // That edit has to end and the editor move on to the new row.
    ClickBar(z, zlvbNew);
    // The list starts with three items, so the new rows are 3 and then 4.
    const int row = 2 + n;
    ASSERT_EQ(z->GetItems()->GetCount(), 3 + n);
    EXPECT_EQ(z->GetItems()->Get(row), "C:\\My Documents\\Unit1");
    EXPECT_EQ(z->GetItemIndex(), row);
    ASSERT_TRUE(z->FEditing);
    EXPECT_EQ(z->FActiveEditor, dir);
    EXPECT_EQ(dir->GetText(), "C:\\My Documents\\Unit1");
    EXPECT_EQ(dir->GetBoundsRect(), z->FListBox->ItemRect(row));
  }
  EXPECT_EQ(z->GetItems()->Get(3), "C:\\My Documents\\Unit1");
  robot().Key(win::VK_ESCAPE);
  session.RunUntilIdle();
  EXPECT_FALSE(z->FEditing);
  // Escape gives up the edit, not the row: both added items stay, 3 + 2 = 5.
  EXPECT_EQ(z->GetItems()->GetCount(), 5);
}

TEST_F(ZelvoDemo, Button1TogglesAllEightTogether) {
  // One popup is open beforehand, so the test also covers a control that is dropped down when it
  // gets disabled.
  Open(form->Zelvo4);
  Click(form->Button1);
  session.RunUntilIdle();
  for (TCustomZelvo* c : Controls()) EXPECT_FALSE(c->GetEnabled()) << c->GetName();
  EXPECT_FALSE(form->Zelvo4->GetDroppedDown());
  Click(form->Button1);
  session.RunUntilIdle();
  for (TCustomZelvo* c : Controls()) EXPECT_TRUE(c->GetEnabled()) << c->GetName();
  // Out of step on purpose: all follow Zelvo1's negated state.
  form->Zelvo3->SetEnabled(false);
  // Zelvo1 is enabled here, so all eight must become disabled. If each control flipped its own
  // state, Zelvo3 would come back enabled.
  Click(form->Button1);
  session.RunUntilIdle();
  for (TCustomZelvo* c : Controls()) EXPECT_FALSE(c->GetEnabled()) << c->GetName();
}

TEST_F(ZelvoDemo, BrowseButtonSitsAtTheRightEdgeAndTextStaysLeftOfIt) {
  TCustomZelvo* z = form->Zelvo7;
  TDirInplaceEdit* dir = form->GetDirEditor();
  Open(z);
  ClickBar(z, zlvbEdit);
  ASSERT_TRUE(z->FEditing);
  // The browse panel is one pixel wider than the editor is high and sits at the right end. At 150
  // by 30 it spans 119 to 150, and the button inside it, in the panel's own coordinates, is 31 by
  // 30. The edit control's formatting rectangle must end h + 2 pixels before the client's right
  // edge, 32 here, so that text does not run under the panel.
  auto check = [&] {
    const int w = dir->GetWidth(), h = dir->GetHeight();
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    EXPECT_EQ(dir->GetBrowsePanel()->GetBoundsRect(), (TRect{w - h - 1, 0, w, h}));
    EXPECT_EQ(dir->GetBrowseButton()->GetBoundsRect(), (TRect{0, 0, h + 1, h}));
    win::RECT fr{};
    win::SendMessage(dir->GetHandle(), win::EM_GETRECT, 0, reinterpret_cast<LPARAM>(&fr));
    EXPECT_EQ(fr.right, dir->GetClientWidth() - (h + 2));
  };
  // A size unlike that of a list row shows that the layout follows the editor's bounds and is not
  // fixed when the edit begins.
  dir->SetBounds(dir->GetLeft(), dir->GetTop(), 150, 30);
  check();
  robot().Type("abc");
  session.RunUntilIdle();
  // Checked again after typing, because a change of text must not put the formatting rectangle
  // back to the full width.
  check();
  EXPECT_EQ(dir->GetBrowseButton()->GetCaption(), "...");
  EXPECT_EQ(dir->GetBrowseButton()->GetFont()->GetName(), "Arial");
  EXPECT_TRUE(dir->GetBrowseButton()->GetFlat());
  robot().Key(win::VK_ESCAPE);
  session.RunUntilIdle();
}

TEST_F(ZelvoDemo, BrowseDialogCancelledKeepsTheTextAndChosenFileCommits) {
  TCustomZelvo* z = form->Zelvo7;
  TDirInplaceEdit* dir = form->GetDirEditor();
  Open(z);
  ClickBar(z, zlvbEdit);
  ASSERT_TRUE(z->FEditing);

  // Cancelled: back in the editor with the text as it was; the popup closes on clicks
  // outside again.
  bool dialogSeen = false;
  Click(dir->GetBrowseButton());
  robot().Wait(50);
  // These checks have to be part of the script: the dialog is modal, and by the time RunUntilIdle
  // returns the Escape queued below has closed it.
  robot().Then([&] {
    TCustomForm* active = Screen->GetActiveForm();
    dialogSeen = active && active != form && active->IsModal();
    // Shown over the control's popup, it belongs to the control's form.
    if (active) EXPECT_EQ(win::GetWindow(active->GetHandle(), win::GW_OWNER), form->GetHandle());
    // The dialog takes the activation away from the popup, so closing on deactivation has to be
    // off meanwhile for the popup and its editor to stay.
    EXPECT_FALSE(z->FCloseOnDeactivate);
    EXPECT_TRUE(z->GetDroppedDown());
  });
  robot().Key(win::VK_ESCAPE);
  session.RunUntilIdle();
  // Confirms that the step ran while a modal form other than this one was active; without it, a
  // dialog that did not open could go unnoticed.
  EXPECT_TRUE(dialogSeen);
  EXPECT_TRUE(z->FEditing);
  EXPECT_TRUE(z->GetDroppedDown());
  EXPECT_TRUE(z->FCloseOnDeactivate);
  EXPECT_EQ(dir->GetText(), "C:\\Autoexec.bat");
  EXPECT_EQ(z->GetItems()->Get(0), "C:\\Autoexec.bat");

  // Chosen: the item takes the full path and the edit ends at once.
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / "zelvo-demo-test-pick.txt";
  // The temporary stream closes at the end of this statement, so the file is complete on disk
  // before its path is typed into the dialog.
  std::ofstream(file) << "x";
  Click(dir->GetBrowseButton());
  robot().Wait(50);
  robot().Type(file.string());
  robot().Key(win::VK_RETURN);
  session.RunUntilIdle();
  // Removed before the checks, so that a failing assertion cannot leave the file behind.
  std::filesystem::remove(file);
  EXPECT_FALSE(z->FEditing);
  EXPECT_FALSE(dir->GetVisible());
  EXPECT_EQ(z->GetItems()->Get(0), file.string());
  EXPECT_TRUE(z->FCloseOnDeactivate);
  // Once the edit has ended, the shared editor must no longer point at the combo it was serving.
  EXPECT_EQ(dir->FOwnerCombo, nullptr);

  // Still pinned open; a click outside the popup closes it again.
  ASSERT_TRUE(z->GetDroppedDown());
  // This point is left of Zelvo7, which starts at x = 248, and so clear of its popup.
  const TPoint outside = form->ClientToScreen(TPoint{20, 250});
  robot().Click(outside.x, outside.y);
  session.RunUntilIdle();
  EXPECT_FALSE(z->GetDroppedDown());
}

// Watches a component go away.
class TWatcher : public TComponent {
 public:
  // It has no owner because it lives on the stack; an owner would try to delete it too.
  TWatcher() : TComponent(nullptr) {}
  // Null until a removal is reported, then the latest component removed. The object is being
  // destroyed at that moment, so the pointer is good only for comparing addresses.
  TComponent* Gone = nullptr;

 protected:
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Gone = AComponent;
  }
};

TEST_F(ZelvoDemo, OnDestroyFreesTheBrowseEditor) {
  TDirInplaceEdit* dir = form->GetDirEditor();
  ASSERT_NE(dir, nullptr);
  TWatcher watcher;
  // Registers the watcher with the editor, which then reports its own destruction although the two
  // share no owner.
  dir->FreeNotification(&watcher);
  ASSERT_TRUE(form->OnDestroy);
  // The count taken before the call shows that exactly one component leaves the form, the editor
  // itself.
  const int owned = form->GetComponentCount();
  // The handler is called directly while the form is still alive, so the cleared pointer and the
  // component count can be examined afterwards.
  form->OnDestroy(form);
  EXPECT_EQ(watcher.Gone, dir);
  EXPECT_EQ(form->GetDirEditor(), nullptr);
  EXPECT_EQ(form->GetComponentCount(), owned - 1);
  delete form;  // its own OnDestroy again: nothing left to free twice
  form = nullptr;
}

}  // namespace
