// TFlatZelvo: the flat look in each state, read back as screen pixels, its Color rules,
// the non-client layout, the popup's raised edge, and creation from a form description.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "flat/FlatZelvo.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Streaming.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"

namespace {

using vcl::TColor;
using win::COLORREF;

// Turns a system colour such as clBtnFace into the COLORREF a screen pixel holds, so the two can
// be compared with ==.
COLORREF Rgb(TColor c) { return vcl::ColorToCOLORREF(c); }

// The pixel helpers measure from W and H, which stay 0 until Show has run, so a test must call
// Show before At, BorderShown, BoxLines or the margin mark. Settings that change the control's
// size go before Show, since W and H are measured just once.
class ZelvoFlatTest : public ::testing::Test {
 protected:
  // The edit lies well below the control and is there to hold the focus, so that the control can
  // start, and be put back, unfocused.
  void SetUp() override {
    form = new vcl::TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    other = new vcl::TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 200, 100, 21);
    combo = new zelvo::TFlatZelvo(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 145, 21);
  }
  // The form owns its controls and deletes them with itself. This runs before the fixture's
  // members are destroyed, so the session still exists while the windows go.
  void TearDown() override { delete form; }

  // The focus moves to the edit before the messages run, so every test starts from a painted,
  // unfocused control.
  void Show() {
    form->Show();
    other->SetFocus();
    session.RunUntilIdle();
    const win::RECT r = WindowRect();
    W = r.right - r.left;
    H = r.bottom - r.top;
  }
  win::RECT WindowRect() {
    win::RECT r{};
    win::GetWindowRect(combo->GetHandle(), &r);
    return r;
  }
  // A screen pixel in the control's window coordinates.
  COLORREF At(int x, int y) {
    // Coordinates count from the window's outer corner, not from the client area, so margin pixels
    // such as (2, 10) can be read too.
    const win::RECT r = WindowRect();
    return session.Pixel(r.left + x, r.top + y);
  }
  // A screen pixel in the popup's client coordinates.
  COLORREF PopupAt(int x, int y) {
    const vcl::TPoint p = combo->FPopup->ClientToScreen(vcl::TPoint{x, y});
    return session.Pixel(p.x, p.y);
  }
  // The first point is 20 pixels inside the control at mid height. The second, 200 right and 120
  // down from its corner, is outside a 145 by 21 control and also misses the edit. The control
  // sees the move once the messages have run.
  void MouseOver(bool over) {
    const win::RECT r = WindowRect();
    if (over)
      session.GetRobot().MoveTo(r.left + 20, r.top + H / 2);
    else
      session.GetRobot().MoveTo(r.left + 200, r.top + 120);
    session.RunUntilIdle();
  }
  // Writes a red dot into the left margin; a repaint of the margins removes it.
  void MarkMargin() {
    // A window DC is needed because column 1 is outside the client area, which starts at column 3.
    // The border checks read column 0, so the mark does not disturb them.
    win::HDC dc = win::GetWindowDC(combo->GetHandle());
    win::SetPixel(dc, 1, H / 2, Rgb(vcl::clRed));
    win::ReleaseDC(combo->GetHandle(), dc);
  }
  // True as long as nothing has painted over the margin since MarkMargin.
  bool MarkPresent() { return At(1, H / 2) == Rgb(vcl::clRed); }

  // The hot border: shadow on the top row and left column, highlight on the others.
  bool BorderShown() {
    // One pixel is sampled in the middle of each side. The horizontal lines are one row in from
    // the window's edge, at 1 and H - 2, while the vertical ones are at the edge itself, at 0 and
    // W - 1.
    return At(W / 2, 1) == Rgb(vcl::clBtnShadow) && At(0, H / 2) == Rgb(vcl::clBtnShadow) &&
           At(W / 2, H - 2) == Rgb(vcl::clBtnHighlight) &&
           At(W - 1, H / 2) == Rgb(vcl::clBtnHighlight);
  }
  // Not the negation of BorderShown: all four samples must be button face, so a half-drawn border
  // fails both checks.
  bool BorderAbsent() {
    return At(W / 2, 1) == Rgb(vcl::clBtnFace) && At(0, H / 2) == Rgb(vcl::clBtnFace) &&
           At(W / 2, H - 2) == Rgb(vcl::clBtnFace) && At(W - 1, H / 2) == Rgb(vcl::clBtnFace);
  }
  enum Box { kFlat, kRaised, kSunken };
  // The button box's left, top, right and bottom lines, S = 16.
  std::vector<COLORREF> BoxLines() {
    // For a 145 by 21 window the samples are (129, 10), (136, 3), (142, 10) and (136, 17). The
    // order must match the lists in Expected.
    return {At(W - 16, H / 2), At(W - 9, 3), At(W - 3, H / 2), At(W - 9, H - 4)};
  }
  // Lines in the order left, top, right, bottom. A flat box still has an outline, in highlight on
  // all four sides; sunken is raised with the two colours swapped.
  static std::vector<COLORREF> Expected(Box box) {
    const COLORREF hi = Rgb(vcl::clBtnHighlight), sh = Rgb(vcl::clBtnShadow);
    switch (box) {
      case kRaised:
        return {hi, hi, sh, sh};
      case kSunken:
        return {sh, sh, hi, hi};
      default:
        return {hi, hi, hi, hi};
    }
  }

  win::HeadlessSession session;
  vcl::TForm* form = nullptr;
  vcl::TEdit* other = nullptr;
  zelvo::TFlatZelvo* combo = nullptr;
  int W = 0, H = 0;
};

// Forces the state fields and paints directly, so all eight combinations are reached without real
// mouse or focus messages.
TEST_F(ZelvoFlatTest, LookFollowsOpenHotAndFocusedState) {
  Show();
  ASSERT_EQ(win::GetSystemMetrics(win::SM_CXVSCROLL), 16);
  struct Case {
    bool open, over, focused;
    bool border;
    Box box;
  };
  // The border shows when the mouse is over or the focus is in, whether open or not. The box is
  // sunken whenever the list is open; closed, it is raised with the border and flat without it.
  const Case cases[] = {
      {false, false, false, false, kFlat},  {false, true, false, true, kRaised},
      {false, false, true, true, kRaised},  {false, true, true, true, kRaised},
      {true, false, false, false, kSunken}, {true, true, false, true, kSunken},
      {true, false, true, true, kSunken},   {true, true, true, true, kSunken},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "open " << c.open << " over " << c.over << " focused " << c.focused);
    if (c.open) combo->DropDown();
    ASSERT_EQ(combo->GetDroppedDown(), c.open);
    // Set after DropDown, so whatever opening did to these two fields is overwritten before
    // painting.
    combo->FMouseInControl = c.over;
    combo->FFocused = c.focused;
    combo->PaintFlat(combo->FCanvas->GetHandle());
    const std::string name = std::string("/tmp/flat-look-") + (c.open ? "open" : "closed") +
                             (c.over ? "-over" : "") + (c.focused ? "-focused" : "") + ".png";
    // Saved before the checks, so a failing case leaves its picture behind, for instance
    // flat-look-open-over.png.
    session.SavePng(name);
    EXPECT_TRUE(c.border ? BorderShown() : BorderAbsent());
    EXPECT_EQ(BoxLines(), Expected(c.box));
    if (c.open) combo->CloseUp();
  }
}

TEST_F(ZelvoFlatTest, MouseAndFocusShowAndHideTheBorder) {
  Show();
  EXPECT_TRUE(BorderAbsent());
  EXPECT_EQ(BoxLines(), Expected(kFlat));

  MouseOver(true);
  EXPECT_TRUE(combo->FMouseInControl);
  EXPECT_TRUE(BorderShown());
  EXPECT_EQ(BoxLines(), Expected(kRaised));
  MouseOver(false);
  EXPECT_FALSE(combo->FMouseInControl);
  EXPECT_TRUE(BorderAbsent());
  EXPECT_EQ(BoxLines(), Expected(kFlat));

  combo->SetFocus();
  session.RunUntilIdle();
  EXPECT_TRUE(combo->FFocused);
  EXPECT_TRUE(BorderShown());
  other->SetFocus();
  session.RunUntilIdle();
  EXPECT_FALSE(combo->FFocused);
  EXPECT_TRUE(BorderAbsent());
}

// With the focus in, the border is already shown, so hovering has nothing to change. The mark goes
// in after the focus has been painted, so only a repaint caused by the mouse could remove it.
TEST_F(ZelvoFlatTest, WhileFocusedMouseEnterAndLeavePaintNothing) {
  Show();
  combo->SetFocus();
  session.RunUntilIdle();
  MarkMargin();
  ASSERT_TRUE(MarkPresent());
  MouseOver(true);
  EXPECT_TRUE(combo->FMouseInControl);
  MouseOver(false);
  EXPECT_FALSE(combo->FMouseInControl);
  EXPECT_TRUE(MarkPresent());
  EXPECT_TRUE(BorderShown());
  EXPECT_EQ(BoxLines(), Expected(kRaised));
}

TEST_F(ZelvoFlatTest, ArrowPixels) {
  Show();
  // The arrow's expected place is written in fixed numbers that hold just for this height and
  // button width.
  ASSERT_EQ(H, 21);
  ASSERT_EQ(win::GetSystemMetrics(win::SM_CXVSCROLL), 16);
  const COLORREF text = Rgb(vcl::clBtnText);
  // Closed the triangle is (W-11,9) (W-7,9) (W-9,11); open one pixel right and down.
  for (const int shift : {0, 1}) {
    SCOPED_TRACE(shift ? "open" : "closed");
    if (shift) {
      const win::RECT r = WindowRect();
      // A click inside the button box, through the robot, opens the list the way a user does.
      session.GetRobot().Click(r.left + W - 10, r.top + H / 2);
    }
    session.RunUntilIdle();
    ASSERT_EQ(combo->GetDroppedDown(), shift == 1);
    for (int y = 7; y <= 13; ++y) {
      for (int x = W - 13; x <= W - 4; ++x) {
        // dx and dy are measured from the middle of the triangle's top row. Row dy = 0 spans dx -2
        // to 2, row 1 spans -1 to 1, and row 2 is the single tip. Open, shift moves the tip from
        // (W-9, 11) to (W-8, 12). The scan covers a wider area, so stray text-coloured pixels fail
        // as well.
        const int dx = x - shift - (W - 9), dy = y - shift - 9;
        const bool inside = dy >= 0 && dy <= 2 && dx >= -(2 - dy) && dx <= 2 - dy;
        EXPECT_EQ(At(x, y) == text, inside) << "at W" << x - W << ", " << y;
      }
    }
    if (shift) combo->CloseUp();
  }
}

TEST_F(ZelvoFlatTest, DropDownClientAreaAndInnerRectangle) {
  Show();
  win::RECT client{};
  win::GetClientRect(combo->GetHandle(), &client);
  win::POINT origin{0, 0};
  win::ClientToScreen(combo->GetHandle(), &origin);
  const win::RECT r = WindowRect();
  // The client origin minus the window corner gives the left and top margins.
  EXPECT_EQ(origin.x - r.left, 3);
  EXPECT_EQ(origin.y - r.top, 4);
  // At width 145 this is 124: the button's 16, 2 beside it and 3 on the left are taken off.
  EXPECT_EQ(client.right, W - 16 - 2 - 3);
  EXPECT_EQ(client.bottom, H - 4 - 4);
  // The inner rectangle (2, 3, W-S-1, H-3) in the control's colour, the margins around it.
  const COLORREF window = Rgb(vcl::clWindow), face = Rgb(vcl::clBtnFace);
  // Right and bottom are exclusive. For 145 by 21 the rectangle is (2, 3, 128, 18), so column 127
  // and row 17 are the last inside, and column 128 and row 18 already show button face.
  EXPECT_EQ(At(2, 10), window);
  EXPECT_EQ(At(W - 16 - 2, 10), window);
  EXPECT_EQ(At(20, 3), window);
  EXPECT_EQ(At(20, H - 4), window);
  EXPECT_EQ(At(20, 2), face);
  EXPECT_EQ(At(20, H - 3), face);
  EXPECT_EQ(At(W - 16 - 1, 10), face);
  session.SavePng("/tmp/flat-dropdown.png");
}

TEST_F(ZelvoFlatTest, DisablingUsesButtonFaceAndEnablingRestoresTheLastColor) {
  combo->SetColor(vcl::clYellow);
  Show();
  // The qualified call reads the colour the window really uses, while the control's own GetColor
  // gives the published one. The two differ while the control is disabled.
  EXPECT_EQ(combo->vcl::TControl::GetColor(), vcl::clYellow);
  EXPECT_EQ(At(2, 10), Rgb(vcl::clYellow));

  combo->SetEnabled(false);
  session.RunUntilIdle();
  session.SavePng("/tmp/flat-disabled.png");
  EXPECT_EQ(combo->vcl::TControl::GetColor(), vcl::clBtnFace);
  EXPECT_EQ(combo->GetColor(), vcl::clYellow);
  // The inner rectangle is painted in highlight here, not in the button face the window colour has
  // become.
  EXPECT_EQ(At(2, 10), Rgb(vcl::clBtnHighlight));
  EXPECT_EQ(At(20, H - 4), Rgb(vcl::clBtnHighlight));

  // While disabled only the published colour changes.
  combo->SetColor(vcl::clAqua);
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetColor(), vcl::clAqua);
  EXPECT_EQ(combo->vcl::TControl::GetColor(), vcl::clBtnFace);
  EXPECT_EQ(At(2, 10), Rgb(vcl::clBtnHighlight));

  combo->SetEnabled(true);
  session.RunUntilIdle();
  // The colour set while disabled takes effect now, not the yellow from before.
  EXPECT_EQ(combo->vcl::TControl::GetColor(), vcl::clAqua);
  EXPECT_EQ(At(2, 10), Rgb(vcl::clAqua));
  EXPECT_EQ(At(8, 10), Rgb(vcl::clAqua));  // the edit's own background
}

TEST_F(ZelvoFlatTest, SettingTheSameColorChangesNothing) {
  Show();
  // The window colour can differ from Color (it follows the parent, say); an unchanged
  // Color must not pull it back, nor repaint.
  combo->vcl::TControl::SetColor(vcl::clYellow);
  session.RunUntilIdle();
  MarkMargin();
  // The published Color is still clWindow at this point, so this sets the value it already has,
  // though the window itself is yellow.
  combo->SetColor(vcl::clWindow);
  session.RunUntilIdle();
  EXPECT_EQ(combo->vcl::TControl::GetColor(), vcl::clYellow);
  EXPECT_TRUE(MarkPresent());

  // A real change does repaint, which also proves that the mark can disappear and the check above
  // means something.
  combo->SetColor(vcl::clLime);
  session.RunUntilIdle();
  EXPECT_EQ(combo->vcl::TControl::GetColor(), vcl::clLime);
  EXPECT_FALSE(MarkPresent());
}

TEST_F(ZelvoFlatTest, FocusedDropDownListShowsHighlightWithoutFocusRectangle) {
  combo->SetStyle(vcl::csDropDownList);
  Show();
  win::RECT client{};
  win::GetClientRect(combo->GetHandle(), &client);
  // In this style no client area is left, so all the pixels read below are painted by the control
  // in its margins.
  EXPECT_EQ(client.right - client.left, 0);

  combo->SetFocus();
  session.RunUntilIdle();
  session.SavePng("/tmp/flat-list-focused.png");
  const COLORREF hl = Rgb(vcl::clHighlight);
  // At width 145 this is 128, so the columns checked run from 3 to 125. A dotted rectangle would
  // break the solid highlight along them.
  const int right = W - 16 - 1;  // the inner rectangle's right edge, exclusive
  // Every pixel between the inner rectangle's edges, where the dotted rectangle would be.
  for (int y = 4; y <= H - 5; ++y) {
    EXPECT_EQ(At(3, y), hl) << y;
    EXPECT_EQ(At(right - 3, y), hl) << y;
  }
  for (int x = 3; x <= right - 3; ++x) EXPECT_EQ(At(x, 4), hl) << x;
  // The highlight stops short of the inner rectangle's edge, leaving column 2 in the window
  // colour.
  EXPECT_EQ(At(2, 10), Rgb(vcl::clWindow));

  other->SetFocus();
  session.RunUntilIdle();
  EXPECT_EQ(At(3, 10), Rgb(vcl::clWindow));
}

TEST_F(ZelvoFlatTest, PopupHasRaisedEdgeAndNoShadowAtTheBarsEnd) {
  combo->GetItems()->Add("Apple");
  combo->GetItems()->Add("Pear");
  Show();
  combo->DropDown();
  session.RunUntilIdle();
  session.SavePng("/tmp/flat-popup.png");
  ASSERT_TRUE(combo->GetDroppedDown());
  // Without a visible bar the loop at the end would have nothing to look at.
  ASSERT_GT(combo->FButtonPanel->GetHeight(), 0);
  const int cw = combo->FPopup->GetClientWidth(), ch = combo->FPopup->GetClientHeight();
  const int my = combo->FListBox->GetTop() + combo->FListBox->GetHeight() / 2;
  EXPECT_EQ(combo->FListBox->GetLeft(), 2);
  EXPECT_EQ(combo->FListBox->GetTop(), 2);
  // Outer ring light / dark shadow, inner ring highlight / shadow.
  EXPECT_EQ(PopupAt(0, my), win::GetSysColor(win::COLOR_3DLIGHT));
  EXPECT_EQ(PopupAt(1, my), win::GetSysColor(win::COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(PopupAt(cw - 1, my), win::GetSysColor(win::COLOR_3DDKSHADOW));
  EXPECT_EQ(PopupAt(cw - 2, my), win::GetSysColor(win::COLOR_BTNSHADOW));
  EXPECT_EQ(PopupAt(cw / 2, 0), win::GetSysColor(win::COLOR_3DLIGHT));
  EXPECT_EQ(PopupAt(cw / 2, ch - 1), win::GetSysColor(win::COLOR_3DDKSHADOW));
  // The last column inside the two-pixel edge. The loop goes from just below the list to the last
  // row above the bottom edge.
  const int x = cw - 2 - 1;
  for (int y = combo->FListBox->GetTop() + combo->FListBox->GetHeight(); y < ch - 2; ++y)
    EXPECT_EQ(PopupAt(x, y), Rgb(vcl::clBtnFace)) << y;
}

TEST_F(ZelvoFlatTest, NarrowPopupKeepsAllSixButtonsOnANinetyPixelBar) {
  combo->GetItems()->Add("Apple");
  combo->SetWidth(60);
  Show();
  combo->DropDown();
  session.RunUntilIdle();
  // The bar keeps its 90 pixels though the control is 60 wide: 2 on its left, 90 for the bar and 3
  // on its right make 95.
  EXPECT_EQ(combo->FPopup->GetWidth(), 95);
  EXPECT_EQ(combo->FButtonPanel->GetWidth(), 90);
  EXPECT_EQ(combo->FButtonPanel->GetLeft(), 2);
}

TEST_F(ZelvoFlatTest, FormDescriptionCreatesItAndStoresColorAlways) {
  // Removes the fixture's control first, so the one read from the text is the form's only
  // TFlatZelvo.
  delete combo;
  combo = nullptr;
  vcl::ReadComponentText(
      "object Form1: TForm\n"
      "  object FlatZelvo1: TFlatZelvo\n"
      "    Left = 10\n"
      "    Top = 10\n"
      "    Color = clYellow\n"
      "  end\n"
      "end\n",
      form);
  // The cast gives null both when no component has that name and when it is of another class, so
  // one assertion covers both. The form owns the new control and TearDown frees it.
  auto* flat = dynamic_cast<zelvo::TFlatZelvo*>(form->FindComponent("FlatZelvo1"));
  ASSERT_NE(flat, nullptr);
  EXPECT_EQ(flat->GetColor(), vcl::clYellow);
  EXPECT_EQ(flat->vcl::TControl::GetColor(), vcl::clYellow);
  EXPECT_EQ(flat->FPopupBorder, 2);

  // A new control already starts with clWindow, yet the colour must still be written out.
  flat->SetColor(vcl::clWindow);
  const std::string text = vcl::WriteComponentText(form);
  EXPECT_NE(text.find("Color = clWindow"), std::string::npos) << text;
}

}  // namespace
