// TSpeedButton: clicks, groups, the image shown per state, the greyed glyph and the flat
// border, checked through the robot and screen pixels.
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

constexpr win::COLORREF kCyan = 0x00FFFF00;
constexpr win::COLORREF kRed = 0x000000FF;
constexpr win::COLORREF kGreen = 0x0000FF00;
constexpr win::COLORREF kBlue = 0x00FF0000;
constexpr win::COLORREF kYellow = 0x0000FFFF;

win::COLORREF Face() { return ColorToCOLORREF(clBtnFace); }
win::COLORREF Light() { return ColorToCOLORREF(clBtnHighlight); }
win::COLORREF Shadow() { return ColorToCOLORREF(clBtnShadow); }

// A strip of 8x8 images on cyan, each with a 4x4 square of its colour at (2,2).
void MakeStrip(TBitmap* b, const std::vector<win::COLORREF>& colors) {
  b->SetSize(8 * static_cast<int>(colors.size()), 8);
  TCanvas* c = b->GetCanvas();
  for (int x = 0; x < b->GetWidth(); ++x)
    for (int y = 0; y < 8; ++y) c->SetPixel(x, y, static_cast<TColor>(kCyan));
  for (std::size_t i = 0; i < colors.size(); ++i)
    for (int x = 2; x < 6; ++x)
      for (int y = 2; y < 6; ++y)
        c->SetPixel(static_cast<int>(i) * 8 + x, y, static_cast<TColor>(colors[i]));
}

class VclSpeedButtonTest : public vcltest::THostTest {
 protected:
  TSpeedButton* Add(int left, int top, int width = 24, int height = 22) {
    auto* b = new TSpeedButton(host.get());
    b->SetBounds(left, top, width, height);
    b->SetParent(host.get());
    return b;
  }
  win::POINT At(TControl* c, int x, int y) { return c->ClientToScreen(Point(x, y)); }
  // After the queue has run dry.
  win::COLORREF PixelOf(TControl* c, int x, int y) {
    session.RunUntilIdle();
    return Now(c, x, y);
  }
  // As painted so far (inside a script step).
  win::COLORREF Now(TControl* c, int x, int y) {
    win::POINT p = At(c, x, y);
    return session.Pixel(p.x, p.y);
  }
  void ClickOn(TControl* c) {
    win::POINT p = At(c, c->GetWidth() / 2, c->GetHeight() / 2);
    robot.Click(p.x, p.y);
    session.RunUntilIdle();
  }
};

TEST_F(VclSpeedButtonTest, ReleaseInsideClicksAndReleaseOutsideCancels) {
  auto* b = Add(10, 10);
  int clicks = 0;
  b->OnClick = [&](TObject*) { ++clicks; };
  ShowHost(300, 200);

  win::POINT in = At(b, 12, 11);
  robot.MoveTo(in.x, in.y);
  robot.Press();
  robot.Then([&] { EXPECT_EQ(b->GetState(), bsDown); });
  robot.Release();
  session.RunUntilIdle();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->GetState(), bsUp);

  // Dragged off while held: the face comes up, and the release is no click.
  robot.MoveTo(in.x, in.y);
  robot.Press();
  robot.MoveTo(in.x + 60, in.y);
  robot.Then([&] { EXPECT_EQ(b->GetState(), bsUp); });
  robot.MoveTo(in.x, in.y);
  robot.Then([&] { EXPECT_EQ(b->GetState(), bsDown); });
  robot.MoveTo(in.x + 60, in.y);
  robot.Release();
  session.RunUntilIdle();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->GetDown());  // a plain push button never stays down

  // A disabled button ignores the mouse.
  b->SetEnabled(false);
  ClickOn(b);
  EXPECT_EQ(clicks, 1);
}

TEST_F(VclSpeedButtonTest, GroupedButtonsActAsRadioGroupAndSettleDownBeforeOnClick) {
  auto* a = Add(10, 10);
  auto* b = Add(40, 10);
  auto* other = Add(70, 10);  // another group: untouched
  for (auto* x : {a, b}) x->SetGroupIndex(1);
  other->SetGroupIndex(2);
  other->SetDown(true);
  std::vector<std::pair<TObject*, bool>> seen;
  for (auto* x : {a, b})
    x->OnClick = [&seen](TObject* s) {
      seen.emplace_back(s, static_cast<TSpeedButton*>(s)->GetDown());
    };
  ShowHost(300, 200);

  ClickOn(a);
  EXPECT_TRUE(a->GetDown());
  ClickOn(b);
  EXPECT_TRUE(b->GetDown());
  EXPECT_FALSE(a->GetDown());
  ClickOn(b);  // without AllowAllUp the down button stays down
  EXPECT_TRUE(b->GetDown());
  EXPECT_EQ(seen, (std::vector<std::pair<TObject*, bool>>{{a, true}, {b, true}, {b, true}}));
  EXPECT_TRUE(other->GetDown());

  // Down set in code raises the rest of the group; without a group it cannot be set.
  a->SetDown(true);
  EXPECT_FALSE(b->GetDown());
  auto* plain = Add(100, 10);
  plain->SetDown(true);
  EXPECT_FALSE(plain->GetDown());

  // AllowAllUp is shared by the group and lets the down button come up.
  a->SetAllowAllUp(true);
  EXPECT_TRUE(b->GetAllowAllUp());
  ClickOn(a);
  EXPECT_FALSE(a->GetDown());
  EXPECT_FALSE(b->GetDown());
}

TEST_F(VclSpeedButtonTest, AloneInItsGroupWithAllowAllUpTogglesOnEveryClick) {
  auto* pin = Add(10, 10);
  pin->SetGroupIndex(1000);
  pin->SetAllowAllUp(true);
  std::vector<bool> seen;
  pin->OnClick = [&](TObject*) { seen.push_back(pin->GetDown()); };
  ShowHost(300, 200);
  for (int i = 0; i < 3; ++i) ClickOn(pin);
  EXPECT_EQ(seen, (std::vector<bool>{true, false, true}));
}

TEST_F(VclSpeedButtonTest, FourImageStripShowsTheImageOfEachState) {
  auto* b = Add(10, 10, 24, 22);
  TBitmap strip;
  MakeStrip(&strip, {kRed, kGreen, kBlue, kYellow});
  b->SetGlyph(&strip);
  b->SetNumGlyphs(4);
  b->SetGroupIndex(5);
  b->SetAllowAllUp(true);
  ShowHost(300, 200);
  // Centred: (24 - 8 + 1) / 2 = 8, (22 - 8 + 1) / 2 = 7; the square is at +2..+5.
  const int gx = 8 + 3, gy = 7 + 3;
  EXPECT_EQ(PixelOf(b, gx, gy), kRed);
  EXPECT_EQ(PixelOf(b, 8, 7), Face()) << "transparent corner shows the face";

  b->SetEnabled(false);
  EXPECT_EQ(PixelOf(b, gx, gy), kGreen);
  b->SetEnabled(true);

  win::POINT p = At(b, 3, 3);
  robot.MoveTo(p.x, p.y);
  robot.Press();
  robot.Then([&] {
    EXPECT_EQ(b->GetState(), bsDown);
    EXPECT_EQ(Now(b, gx, gy), kBlue);
  });
  robot.Release();
  session.RunUntilIdle();
  EXPECT_TRUE(b->GetDown());
  EXPECT_EQ(PixelOf(b, gx, gy), kYellow);
  EXPECT_EQ(PixelOf(b, gx - 1, gy - 1), kYellow) << "an image of its own is not shifted";
}

TEST_F(VclSpeedButtonTest, SingleImageIsEmbossedWhenDisabledAndShiftedWhenPressed) {
  auto* b = Add(10, 10, 24, 22);
  TBitmap glyph;
  MakeStrip(&glyph, {kRed});
  b->SetGlyph(&glyph);
  ShowHost(300, 200);
  const int sx = 8 + 2, sy = 7 + 2;  // the square's top-left on the button
  EXPECT_EQ(PixelOf(b, sx, sy), kRed);

  b->SetEnabled(false);
  for (int d = 0; d < 4; ++d) EXPECT_EQ(PixelOf(b, sx + d, sy + d), Shadow());
  // The highlight shows one pixel right and below the shape only.
  EXPECT_EQ(PixelOf(b, sx + 4, sy + 4), Light());
  EXPECT_EQ(PixelOf(b, sx + 4, sy + 1), Light());
  EXPECT_EQ(PixelOf(b, sx + 1, sy + 4), Light());
  EXPECT_EQ(PixelOf(b, sx + 4, sy), Face());
  EXPECT_EQ(PixelOf(b, sx - 1, sy - 1), Face());
  b->SetEnabled(true);

  win::POINT p = At(b, 3, 3);
  robot.MoveTo(p.x, p.y);
  robot.Press();
  robot.Then([&] {
    EXPECT_EQ(Now(b, sx, sy), Face());
    EXPECT_EQ(Now(b, sx + 1, sy + 1), kRed);
    EXPECT_EQ(Now(b, sx + 4, sy + 4), kRed);
  });
  robot.Release();
  session.RunUntilIdle();
  EXPECT_EQ(PixelOf(b, sx, sy), kRed);
}

TEST_F(VclSpeedButtonTest, FlatButtonShowsItsBorderOnlyWhileHovered) {
  auto* b = Add(10, 10);
  b->SetFlat(true);
  auto* raised = Add(40, 10);  // a normal button always has its raised edge
  ShowHost(300, 200);
  EXPECT_EQ(PixelOf(raised, 0, 0), Light());
  EXPECT_EQ(PixelOf(b, 0, 0), Face());
  EXPECT_EQ(PixelOf(b, 23, 21), Face());

  win::POINT in = At(b, 10, 10);
  robot.MoveTo(in.x, in.y);
  session.RunUntilIdle();
  EXPECT_TRUE(b->GetMouseInControl());
  EXPECT_EQ(PixelOf(b, 0, 0), Light());
  EXPECT_EQ(PixelOf(b, 23, 21), Shadow());

  robot.Press();  // pressed: thin sunken border
  robot.Then([&] {
    EXPECT_EQ(Now(b, 0, 0), Shadow());
    EXPECT_EQ(Now(b, 23, 21), Light());
  });
  robot.Release();
  robot.MoveTo(in.x + 150, in.y + 100);
  session.RunUntilIdle();
  EXPECT_FALSE(b->GetMouseInControl());
  EXPECT_EQ(PixelOf(b, 0, 0), Face());
  EXPECT_EQ(PixelOf(b, 23, 21), Face());
}

// The button bar of the drop-down control: 15x13 flat buttons with the program's
// 13x11 glyphs on a 13-pixel-high panel, and the four-image pin.
TEST_F(VclSpeedButtonTest, ResourceGlyphsFitSmallFlatButtons) {
  auto* bar = new TPanel(host.get());
  bar->SetBevelOuter(bvNone);
  bar->SetCaption("");
  bar->SetBounds(10, 10, 120, 13);
  bar->SetParent(host.get());
  const char* names[] = {"ZLV_BMP_EDIT", "ZLV_BMP_NEW", "ZLV_BMP_DEL", "ZLV_BMP_UP",
                         "ZLV_BMP_DOWN"};
  std::vector<TSpeedButton*> buttons;
  TBitmap glyph;
  for (int i = 0; i < 5; ++i) {
    auto* b = new TSpeedButton(host.get());
    b->SetFlat(true);
    b->SetBounds(i * 15, 0, 15, 13);
    glyph.LoadFromResourceName(nullptr, names[i]);
    b->SetGlyph(&glyph);
    b->SetParent(bar);
    buttons.push_back(b);
  }
  auto* pin = new TSpeedButton(host.get());
  pin->SetFlat(true);
  pin->SetBounds(100, 0, 15, 13);
  glyph.LoadFromResourceName(nullptr, "ZLV_BMP_PINS");
  pin->SetGlyph(&glyph);
  pin->SetNumGlyphs(4);
  pin->SetGroupIndex(1000);
  pin->SetAllowAllUp(true);
  pin->SetParent(bar);
  ShowHost(300, 200);

  // Glyph pixels appear at (1,1): centred in 15x13; transparent ones show the face.
  TBitmap* g = buttons[0]->GetGlyph();
  const win::COLORREF transparent = ColorToCOLORREF(g->GetTransparentColor());
  int checked = 0;
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 13; ++x) {
      const win::COLORREF want = g->GetPixel(x, y) == transparent ? Face() : g->GetPixel(x, y);
      EXPECT_EQ(PixelOf(buttons[0], x + 1, y + 1), want) << x << "," << y;
      ++checked;
    }
  EXPECT_EQ(checked, 13 * 11);

  // Hovered and pressed, the whole thin border is there, none cut off by the glyph.
  session.SavePng("/tmp/zelvo-speedbuttons-up.png");
  win::POINT p = At(buttons[1], 7, 6);
  robot.MoveTo(p.x, p.y);
  session.RunUntilIdle();
  EXPECT_EQ(PixelOf(buttons[1], 0, 0), Light());
  EXPECT_EQ(PixelOf(buttons[1], 14, 12), Shadow());
  robot.Press();
  robot.Then([&] {
    for (int x = 1; x < 15; ++x) EXPECT_EQ(Now(buttons[1], x, 12), Light()) << x;
    for (int y = 1; y < 13; ++y) EXPECT_EQ(Now(buttons[1], 14, y), Light()) << y;
  });
  robot.Release();
  ClickOn(pin);
  EXPECT_TRUE(pin->GetDown());
  session.SavePng("/tmp/zelvo-speedbuttons-pinned.png");
  EXPECT_EQ(PixelOf(pin, 0, 0), Shadow());
  EXPECT_EQ(PixelOf(pin, 14, 12), Light());
  ClickOn(pin);
  EXPECT_FALSE(pin->GetDown());
}

}  // namespace
