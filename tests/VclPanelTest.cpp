// TPanel: bevels and border width in pixels and in the client rectangle, painting of
// windowless children, and keyboard focus taken through SetFocus.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/win/headless/HeadlessSession.h"
#include "tests/VclControlTestHost.h"

namespace {

using namespace vcl;
using vcltest::THost;

class VclPanelTest : public vcltest::THostTest {
 protected:
  // Runs the queue dry first so that pending painting has reached the screen. Coordinates count
  // from the panel's outer corner, so (0, 0) is the outermost bevel pixel even when the client
  // rectangle starts further in.
  win::COLORREF PixelOf(TControl* c, int x, int y) {
    session.RunUntilIdle();
    win::POINT p = c->ClientToScreen(Point(x, y));
    return session.Pixel(p.x, p.y);
  }
};

TEST_F(VclPanelTest, BevelsAndBorderWidthFrameTheClientRectangle) {
  const win::COLORREF L = ColorToCOLORREF(clBtnHighlight);
  const win::COLORREF S = ColorToCOLORREF(clBtnShadow);
  const win::COLORREF F = ColorToCOLORREF(clBtnFace);
  struct Case {
    TPanelBevel Outer, Inner;
    int BevelWidth, BorderWidth;
    // Colours from the top-left corner inwards, and from the bottom-right one.
    std::vector<win::COLORREF> TopLeft, BottomRight;
  };
  // Each list holds one colour per frame pixel plus the first pixel inside. The frame is outer
  // bevel, border, inner bevel: raised and lowered at width 2 with border 1 give 2 + 1 + 2 = 5, so
  // six colours and a client rectangle from (5, 5) to (95, 55). bvSpace takes up room but paints
  // in the face colour.
  const Case cases[] = {
      {bvRaised, bvNone, 1, 0, {L, F}, {S, F}},
      {bvLowered, bvNone, 1, 0, {S, F}, {L, F}},
      {bvNone, bvNone, 1, 0, {F}, {F}},
      {bvSpace, bvNone, 2, 0, {F, F, F}, {F, F, F}},
      {bvRaised, bvLowered, 2, 1, {L, L, F, S, S, F}, {S, S, F, L, L, F}},
      {bvNone, bvRaised, 1, 3, {F, F, F, L, F}, {F, F, F, S, F}},
  };
  ShowHost();
  for (const Case& c : cases) {
    auto* panel = new TPanel(host.get());
    panel->SetCaption("");
    panel->SetBounds(10, 10, 100, 60);
    panel->SetBevelOuter(c.Outer);
    panel->SetBevelInner(c.Inner);
    panel->SetBevelWidth(c.BevelWidth);
    panel->SetBorderWidth(c.BorderWidth);
    auto* filler = new TSpeedButton(host.get());  // aligned: lies on the client rectangle
    filler->SetAlign(alClient);
    filler->SetParent(panel);
    // Hidden because it would cover the pixel just inside the frame. It is shown below only while
    // its aligned bounds are checked.
    filler->Hide();
    panel->SetParent(host.get());
    session.RunUntilIdle();
    const int inset = static_cast<int>(c.TopLeft.size()) - 1;
    EXPECT_EQ(panel->GetClientRect(), Rect(inset, inset, 100 - inset, 60 - inset))
        << c.Outer << "/" << c.Inner;
    filler->Show();
    EXPECT_EQ(filler->GetBoundsRect(), Rect(inset, inset, 100 - inset, 60 - inset));
    filler->Hide();
    // Runs up to and including inset, so the face pixel inside the frame is checked too. The
    // probes sit near the middle of each edge, away from the corners where light and shadow meet.
    for (int i = 0; i <= inset; ++i) {
      EXPECT_EQ(PixelOf(panel, i, 30), c.TopLeft[i]) << c.Outer << "/" << c.Inner << " " << i;
      EXPECT_EQ(PixelOf(panel, 50, i), c.TopLeft[i]) << c.Outer << "/" << c.Inner << " " << i;
      EXPECT_EQ(PixelOf(panel, 99 - i, 30), c.BottomRight[i]) << c.Outer << "/" << c.Inner;
      EXPECT_EQ(PixelOf(panel, 50, 59 - i), c.BottomRight[i]) << c.Outer << "/" << c.Inner;
    }
    // The panels all use the same bounds, so one left behind would overlap the next case's.
    delete panel;
  }
}

TEST_F(VclPanelTest, CaptionIsCentredAndWindowlessChildrenArePainted) {
  auto* panel = new TPanel(host.get());
  // Naming the panel also sets its caption, which the pixel counts below rely on for their text.
  panel->SetName("Panel1");
  EXPECT_EQ(panel->GetCaption(), "Panel1");
  EXPECT_EQ(panel->GetAlignment(), taCenter);
  EXPECT_FALSE(panel->GetTabStop());
  panel->SetBounds(10, 10, 185, 41);
  panel->SetParent(host.get());
  auto* button = new TSpeedButton(host.get());
  button->SetBounds(4, 4, 20, 20);
  button->SetParent(panel);
  ShowHost();
  session.SavePng("/tmp/zelvo-panel.png");
  // Text pixels lie around the middle, none near the left and right ends.
  auto darkIn = [&](int x0, int x1) {
    int n = 0;
    for (int x = x0; x < x1; ++x)
      for (int y = 12; y < 30; ++y)
        if (win::GetGValue(PixelOf(panel, x, y)) < 64) ++n;  // ink of the black caption
    return n;
  };
  // The panel is 185 wide, so its middle is near x = 92 and the range 60 to 124 surrounds it. The
  // left range starts at 30 to stay clear of the button, which ends at 23.
  EXPECT_GT(darkIn(60, 125), 10);
  EXPECT_EQ(darkIn(30, 55), 0);
  EXPECT_EQ(darkIn(130, 180), 0);
  // The speed button's raised edge.
  EXPECT_EQ(PixelOf(panel, 4, 4), ColorToCOLORREF(clBtnHighlight));
  EXPECT_EQ(PixelOf(panel, 23, 23), ColorToCOLORREF(cl3DDkShadow));
}

TEST_F(VclPanelTest, FocusedThroughSetFocusItPassesTypedKeysToAPreviewingRoot) {
  auto* panel = new TPanel(host.get());
  panel->SetBounds(10, 10, 100, 40);
  panel->SetParent(host.get());
  host->KeyPreview = true;
  std::u32string rootSaw, panelSaw;
  // The handler leaves the key unchanged, so it goes on to the panel, and both strings end up the
  // same.
  host->OnKeyPress = [&](TObject*, TChar& k) { rootSaw += k; };
  panel->OnKeyPress = [&](TObject*, TChar& k) { panelSaw += k; };
  ShowHost();
  ASSERT_TRUE(panel->CanFocus());
  // A panel is no tab stop by default, so the focus is given to it directly here.
  panel->SetFocus();
  EXPECT_TRUE(panel->Focused());
  robot.Type("ok");
  session.RunUntilIdle();
  EXPECT_EQ(rootSaw, U"ok");
  EXPECT_EQ(panelSaw, U"ok");

  panel->SetEnabled(false);
  EXPECT_FALSE(panel->CanFocus());
}

}  // namespace
