// The control's edit area: the non-client layout per style, the frame, drop button and gap
// pixels, the drop button's tracking loop driven through the robot, minimum height and
// font rules, disabling, the csDropDownList looks, owner-draw states and WM_PAINT with a DC.
#include <gtest/gtest.h>

#include <cstdlib>

#include <array>
#include <string>
#include <vector>

#include "platform/vcl/Edit.h"
#include "platform/vcl/SysUtils.h"
#include "platform/vcl/Timer.h"
#include "tests/ZelvoFixture.h"

namespace {

using vcl::TColor;
using win::COLORREF;
using win::HWND;
using win::RECT;

COLORREF Rgb(TColor c) { return vcl::ColorToCOLORREF(c); }
std::array<int, 4> Box(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

constexpr win::UINT kNormal = win::DFCS_SCROLLCOMBOBOX;
constexpr win::UINT kPushed = win::DFCS_SCROLLCOMBOBOX | win::DFCS_PUSHED | win::DFCS_FLAT;
constexpr win::UINT kInactive = win::DFCS_SCROLLCOMBOBOX | win::DFCS_INACTIVE;

// Counts the drop button's repaints; can fail its text area paint; can lose its handle.
class TProbeZelvo : public zelvo::TZelvo {
 public:
  using TZelvo::TZelvo;
  void PaintButton() override {
    ++buttonPaints;
    TZelvo::PaintButton();
  }
  void PaintContent() override {
    if (failContent) throw vcl::Exception("content paint failed");
    TZelvo::PaintContent();
  }
  void SwapRawHandle(HWND& h) { std::swap(FHandle, h); }
  int buttonPaints = 0;
  bool failContent = false;
};

class ZelvoEditAreaTest : public zelvotest::ZelvoTest {
 protected:
  void SetUp() override {
    ZelvoTest::SetUp();
    other = new vcl::TEdit(form);
    other->SetParent(form);
    other->SetBounds(10, 200, 100, 21);
    delete combo;
    probe = new TProbeZelvo(form);
    combo = probe;
    combo->SetParent(form);
    combo->SetBounds(10, 10, 145, 21);
    combo->OnMouseDown = [this](vcl::TObject*, vcl::TMouseButton, vcl::TShiftState, int, int) {
      ++mouseDowns;
    };
    combo->OnDropUp = [this](vcl::TObject*) { ++dropUps; };
  }
  void ShowUnfocused() {
    Show();
    other->SetFocus();
    session.RunUntilIdle();
  }
  int W() { return ScreenRect().right - ScreenRect().left; }
  int H() { return ScreenRect().bottom - ScreenRect().top; }
  int S() { return win::GetSystemMetrics(win::SM_CXVSCROLL); }
  // A screen pixel in the control's window coordinates.
  COLORREF At(int x, int y) { return session.Pixel(ScreenRect().left + x, ScreenRect().top + y); }
  HWND Handle() { return combo->GetHandle(); }

  // True when the drop button on the screen is exactly DrawFrameControl's picture for State.
  // In csDropDown the gap line starts on the button's top-left pixel, which is left out.
  bool ButtonLooks(win::UINT State) {
    const RECT b = combo->FButtonRect;
    const int w = b.right - b.left, h = b.bottom - b.top;
    win::HDC screen = win::GetDC(nullptr);
    win::HDC mem = win::CreateCompatibleDC(screen);
    win::HBITMAP bmp = win::CreateCompatibleBitmap(screen, w, h);
    win::HGDIOBJ old = win::SelectObject(mem, bmp);
    RECT r{0, 0, w, h};
    win::DrawFrameControl(mem, &r, win::DFC_SCROLL, State);
    bool same = true;
    for (int y = 0; y < h && same; ++y)
      for (int x = 0; x < w && same; ++x)
        same = (x == 0 && y == 0 && combo->GetStyle() == vcl::csDropDown) ||
               win::GetPixel(mem, x, y) == At(b.left + x, b.top + y);
    win::SelectObject(mem, old);
    win::DeleteObject(bmp);
    win::DeleteDC(mem);
    win::ReleaseDC(nullptr, screen);
    return same;
  }
  // Pixels of one colour inside a rectangle of the control's window.
  int Count(const RECT& r, COLORREF c) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += At(x, y) == c;
    return n;
  }
  // Text pixels in colour `ink` on `fill`: at least three quarters of the way from the fill
  // to the ink in every channel (thin faces leave few fully covered pixels).
  int Inked(const RECT& r, COLORREF ink, COLORREF fill) {
    auto near = [](int v, int to, int from) { return std::abs(v - to) * 4 <= std::abs(from - to); };
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) {
        const COLORREF c = At(x, y);
        n += c != fill && near(win::GetRValue(c), win::GetRValue(ink), win::GetRValue(fill)) &&
             near(win::GetGValue(c), win::GetGValue(ink), win::GetGValue(fill)) &&
             near(win::GetBValue(c), win::GetBValue(ink), win::GetBValue(fill));
      }
    return n;
  }

  vcl::TEdit* other = nullptr;
  TProbeZelvo* probe = nullptr;
  int mouseDowns = 0;
  int dropUps = 0;
};

// ---------------------------------------------------------------------------
// Layout and frame

TEST_F(ZelvoEditAreaTest, NonClientLayoutPerStyle) {
  Show();
  for (vcl::TComboBoxStyle style :
       {vcl::csDropDown, vcl::csDropDownList, vcl::csOwnerDrawFixed, vcl::csOwnerDrawVariable}) {
    SCOPED_TRACE(testing::Message() << "style " << style);
    combo->SetStyle(style);
    combo->SetBounds(10, 10, 145 + style, 24);
    session.RunUntilIdle();
    const int w = W(), h = H(), s = S();
    ASSERT_EQ(w, 145 + style);
    ASSERT_EQ(h, 24);
    EXPECT_EQ(Box(combo->FButtonRect), (std::array<int, 4>{w - s - 2, 2, w - 2, h - 2}));
    EXPECT_EQ(Box(combo->GetEditRect()), (std::array<int, 4>{2, 2, w - s - 2, h - 2}));
    RECT client{};
    win::GetClientRect(Handle(), &client);
    if (style == vcl::csDropDown) {
      EXPECT_EQ(Box(client), (std::array<int, 4>{0, 0, w - s - 5, h - 5}));
      win::POINT origin{0, 0};
      win::ClientToScreen(Handle(), &origin);
      EXPECT_EQ(origin.x - ScreenRect().left, 3);
      EXPECT_EQ(origin.y - ScreenRect().top, 3);
      EXPECT_EQ(Box(combo->GetClientRect()), Box(client));
    } else {
      EXPECT_TRUE(win::IsRectEmpty(&client));
      EXPECT_EQ(Box(combo->GetClientRect()), Box(combo->GetEditRect()));
      EXPECT_EQ(combo->GetClientWidth(), w - s - 2);  // the right edge of the text area
    }
    // No point of the window is nowhere: the frame answers as border.
    const win::LRESULT hit =
        win::SendMessage(Handle(), win::WM_NCHITTEST, 0,
                         win::MAKELPARAM(ScreenRect().left + 1, ScreenRect().top + 1));
    EXPECT_EQ(hit, win::HTBORDER);
  }
}

TEST_F(ZelvoEditAreaTest, FrameButtonAndGapPixels) {
  combo->SetColor(vcl::clYellow);
  ShowUnfocused();
  const int w = W(), h = H();
  const RECT b = combo->FButtonRect;
  // Sunken edge: shadow over dark shadow at the top left, highlight over light at the bottom right.
  EXPECT_EQ(At(w / 2, 0), Rgb(vcl::clBtnShadow));
  EXPECT_EQ(At(0, h / 2), Rgb(vcl::clBtnShadow));
  EXPECT_EQ(At(w / 2, 1), Rgb(vcl::cl3DDkShadow));
  EXPECT_EQ(At(1, h / 2), Rgb(vcl::cl3DDkShadow));
  EXPECT_EQ(At(w / 2, h - 1), Rgb(vcl::clBtnHighlight));
  EXPECT_EQ(At(w - 1, h / 2), Rgb(vcl::clBtnHighlight));
  EXPECT_EQ(At(w / 2, h - 2), Rgb(vcl::cl3DLight));
  EXPECT_EQ(At(w - 2, h / 2), Rgb(vcl::cl3DLight));
  EXPECT_TRUE(ButtonLooks(kNormal));
  // The gap row and column around the edit's client area take Color, and follow it.
  for (TColor c : {vcl::clYellow, vcl::clAqua}) {
    combo->SetColor(c);
    session.RunUntilIdle();
    for (win::POINT p : {win::POINT{2, 2}, win::POINT{3, 2}, win::POINT{b.left - 1, 2},
                         win::POINT{b.left, 2},  // the line's start point, on the button
                         win::POINT{2, h / 2}, win::POINT{2, b.bottom - 1}})
      EXPECT_EQ(At(p.x, p.y), Rgb(c)) << p.x << "," << p.y;
    EXPECT_TRUE(ButtonLooks(kNormal));
  }
  session.SavePng("/tmp/zelvo-editarea-dropdown.png");
}

// ---------------------------------------------------------------------------
// The drop button's tracking loop

TEST_F(ZelvoEditAreaTest, PressOpensAtOnceAndPushedLookFollowsThePointer) {
  SetItems({"Apple", "Banana", "Cherry"});
  ShowUnfocused();
  win::Robot& robot = session.GetRobot();
  const win::POINT c = ButtonCentre();
  int base = 0;
  auto paintsSince = [&] { return probe->buttonPaints - base; };
  robot.MoveTo(c.x, c.y);
  robot.Press();
  robot.Then([&] {
    EXPECT_TRUE(combo->GetDroppedDown());
    EXPECT_TRUE(combo->FButtonDown);
    EXPECT_TRUE(combo->FButtonHot);
    EXPECT_EQ(win::GetCapture(), Handle());
    EXPECT_TRUE(ButtonLooks(kPushed));
    session.SavePng("/tmp/zelvo-button-pushed.png");
    base = probe->buttonPaints;
  });
  robot.MoveTo(c.x + 2, c.y + 2);  // within the button
  robot.Then([&] { EXPECT_EQ(paintsSince(), 0); });
  robot.MoveTo(c.x - 40, c.y);  // off
  robot.Then([&] {
    EXPECT_EQ(paintsSince(), 1);
    EXPECT_TRUE(combo->FButtonDown);
    EXPECT_FALSE(combo->FButtonHot);
    EXPECT_TRUE(ButtonLooks(kNormal));
  });
  robot.MoveTo(c.x - 60, c.y + 30);  // still off
  robot.Then([&] { EXPECT_EQ(paintsSince(), 1); });
  robot.MoveTo(c.x, c.y);  // back on
  robot.Then([&] {
    EXPECT_EQ(paintsSince(), 2);
    EXPECT_TRUE(combo->FButtonHot);
    EXPECT_TRUE(ButtonLooks(kPushed));
  });
  robot.MoveTo(c.x - 80, c.y + 150);  // off again, and released there
  robot.Then([&] { EXPECT_EQ(paintsSince(), 3); });
  robot.Release();
  session.RunUntilIdle();
  EXPECT_TRUE(combo->GetDroppedDown());
  EXPECT_FALSE(combo->FButtonDown);
  EXPECT_FALSE(combo->FButtonHot);
  EXPECT_NE(win::GetCapture(), Handle());
  EXPECT_TRUE(ButtonLooks(kNormal));
  EXPECT_EQ(mouseDowns, 0);
}

TEST_F(ZelvoEditAreaTest, OtherButtonsAndKeysAreSwallowedWhileHeld) {
  SetItems({"Apple", "Banana"});
  ShowUnfocused();
  win::Robot& robot = session.GetRobot();
  const win::POINT c = ButtonCentre();
  robot.MoveTo(c.x, c.y);
  robot.Press();
  robot.Press(win::mbRight);
  robot.Release(win::mbRight);
  robot.Press(win::mbMiddle);
  robot.Release(win::mbMiddle);
  robot.Key(win::VK_ESCAPE);  // would close the popup
  robot.Type("x");            // would be typed into the control
  robot.Then([&] {
    EXPECT_TRUE(combo->FButtonDown);
    EXPECT_EQ(win::GetCapture(), Handle());
  });
  robot.Release();
  session.RunUntilIdle();
  EXPECT_TRUE(combo->GetDroppedDown());
  EXPECT_EQ(combo->GetText(), "");
  EXPECT_EQ(mouseDowns, 0);
}

TEST_F(ZelvoEditAreaTest, SecondLeftPressOrDoubleClickEndsTrackingUndelivered) {
  ShowUnfocused();
  for (win::UINT msg : {win::WM_LBUTTONDOWN, win::WM_LBUTTONDBLCLK}) {
    SCOPED_TRACE(msg);
    win::Robot& robot = session.GetRobot();
    const win::POINT c = ButtonCentre();
    robot.Wait(1000);  // no double click with the previous round
    robot.MoveTo(c.x, c.y);
    robot.Press();
    robot.Then([&] { win::PostMessage(Handle(), msg, 0, win::MAKELPARAM(5, 5)); });
    robot.Then([&] {
      EXPECT_FALSE(combo->FButtonDown);
      EXPECT_FALSE(combo->FButtonHot);
      EXPECT_NE(win::GetCapture(), Handle());
    });
    robot.MoveTo(c.x - 200, c.y + 200);
    robot.Release();
    session.RunUntilIdle();
    EXPECT_EQ(mouseDowns, 0);
    EXPECT_TRUE(ButtonLooks(kNormal));
    combo->CloseUp();
  }
}

TEST_F(ZelvoEditAreaTest, QuitDuringTrackingEndsItAndKeepsTheExitCode) {
  ShowUnfocused();
  win::Robot& robot = session.GetRobot();
  const win::POINT c = ButtonCentre();
  robot.MoveTo(c.x, c.y);
  robot.Press();
  robot.Then([] { win::PostQuitMessage(7); });
  robot.Wait(50);
  robot.Release();
  session.RunUntilIdle();
  ASSERT_TRUE(session.QuitCode().has_value());
  EXPECT_EQ(*session.QuitCode(), 7);
  EXPECT_FALSE(combo->FButtonDown);
  EXPECT_FALSE(combo->FButtonHot);
  EXPECT_NE(win::GetCapture(), Handle());
  EXPECT_TRUE(ButtonLooks(kNormal));
  session.RunUntilIdle();  // the rest of the script
}

TEST_F(ZelvoEditAreaTest, ExceptionDuringPressRestoresStateAndPropagates) {
  ShowUnfocused();
  auto* timer = new vcl::TTimer(form);
  timer->SetEnabled(false);
  timer->SetInterval(50);
  bool armed = false;
  timer->OnTimer = [&](vcl::TObject*) {
    if (armed) throw vcl::Exception("tick failed");
  };
  struct Case {
    const char* name;
    bool fromDropDown;
  };
  for (const Case& k : {Case{"timer while held", false}, Case{"OnDropDown", true}}) {
    SCOPED_TRACE(k.name);
    combo->OnDropDown = [&](vcl::TObject*, bool&) {
      if (k.fromDropDown) throw vcl::Exception("drop down failed");
    };
    win::Robot& robot = session.GetRobot();
    const win::POINT c = ButtonCentre();
    robot.Wait(1000);  // no double click with the previous round
    robot.MoveTo(c.x, c.y);
    robot.Press();
    robot.Then([&] {
      armed = !k.fromDropDown;
      timer->SetEnabled(true);
    });
    robot.Wait(200);
    robot.Release();
    EXPECT_THROW(session.RunUntilIdle(), vcl::Exception);
    armed = false;
    timer->SetEnabled(false);
    EXPECT_FALSE(combo->FButtonDown);
    EXPECT_FALSE(combo->FButtonHot);
    EXPECT_NE(win::GetCapture(), Handle());
    EXPECT_TRUE(ButtonLooks(kNormal));
    EXPECT_EQ(combo->GetDroppedDown(), !k.fromDropDown);
    session.RunUntilIdle();
    combo->CloseUp();
    session.RunUntilIdle();
  }
}

TEST_F(ZelvoEditAreaTest, NoDeviceContextRaisesOutOfResources) {
  ShowUnfocused();
  auto* gone = new vcl::TEdit(form);
  gone->SetParent(form);
  HWND stale = gone->GetHandle();
  delete gone;
  combo->FCanvas->FreeHandle();
  probe->SwapRawHandle(stale);
  try {
    combo->PaintFrame();
    ADD_FAILURE() << "no exception";
  } catch (const vcl::EOutOfResources& e) {
    EXPECT_EQ(e.Message(), "TCustomZelvo.GetDeviceContext: Out of resource");
  }
  probe->SwapRawHandle(stale);
  EXPECT_FALSE(combo->FCanvas->HandleAllocated());
  combo->PaintFrame();  // recovers with its own window back
  EXPECT_TRUE(combo->FCanvas->HandleAllocated());
}

TEST_F(ZelvoEditAreaTest, PressInTextAreaOpensForEveryStyleButDropDown) {
  struct Case {
    vcl::TComboBoxStyle style;
    int x, y;  // window coordinates; y < 0 means the middle row
    bool opens;
  };
  const Case cases[] = {
      {vcl::csDropDown, 20, -1, false},         {vcl::csDropDown, 1, -1, false},
      {vcl::csDropDownList, 20, -1, true},      {vcl::csDropDownList, 2, 2, true},
      {vcl::csDropDownList, 1, -1, false},      {vcl::csOwnerDrawFixed, 20, -1, true},
      {vcl::csOwnerDrawVariable, 20, -1, true},
  };
  SetItems({"Apple", "Banana"});
  ShowUnfocused();
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "style " << k.style << " at " << k.x << "," << k.y);
    combo->SetStyle(k.style);
    session.RunUntilIdle();
    win::Robot& robot = session.GetRobot();
    const RECT r = ScreenRect();
    robot.Wait(1000);  // no double click with the previous case
    robot.MoveTo(r.left + k.x, r.top + (k.y < 0 ? H() / 2 : k.y));
    robot.Press();
    robot.Then([&] {
      EXPECT_EQ(combo->GetDroppedDown(), k.opens);
      EXPECT_FALSE(combo->FButtonDown);
    });
    robot.Release();
    session.RunUntilIdle();
    EXPECT_EQ(combo->GetDroppedDown(), k.opens);
    if (combo->GetDroppedDown()) combo->CloseUp();
    other->SetFocus();
    session.RunUntilIdle();
  }
}

// ---------------------------------------------------------------------------
// Height and font

TEST_F(ZelvoEditAreaTest, SizeNeverBelowMinHeight) {
  Show();
  for (vcl::TComboBoxStyle style :
       {vcl::csDropDown, vcl::csDropDownList, vcl::csOwnerDrawFixed, vcl::csOwnerDrawVariable}) {
    SCOPED_TRACE(testing::Message() << "style " << style);
    combo->SetStyle(style);
    combo->SetHeight(4);
    EXPECT_EQ(combo->GetHeight(), combo->GetMinHeight());
    EXPECT_EQ(H(), combo->GetMinHeight());
    combo->SetHeight(40);
    EXPECT_EQ(combo->GetHeight(), 40);
  }
}

TEST_F(ZelvoEditAreaTest, FontChangeRaisesHeightAndSetsListRows) {
  SetItems({"Apple", "Banana"});
  combo->SetStyle(vcl::csDropDownList);
  Show();
  // Raised when too small...
  combo->SetHeight(21);
  combo->GetFont()->SetSize(18);
  const int big = combo->GetMinHeight();
  ASSERT_GT(big, 21);
  EXPECT_EQ(combo->GetHeight(), big);
  EXPECT_EQ(combo->FListBox->GetItemHeight(), big - 6);
  // ...never lowered, while the list's rows follow the font.
  combo->GetFont()->SetSize(8);
  const int small = combo->GetMinHeight();
  ASSERT_LT(small, big);
  EXPECT_EQ(combo->GetHeight(), big);
  EXPECT_EQ(combo->FListBox->GetItemHeight(), small - 6);
  // An open popup's list takes the font at once.
  combo->DropDown();
  session.RunUntilIdle();
  combo->GetFont()->SetSize(12);
  const int m = combo->GetMinHeight();
  EXPECT_EQ(combo->FListBox->GetFont()->GetSize(), 12);
  EXPECT_GT(m, small);
  combo->CloseUp();
  // The owner-draw styles keep the item height the application set.
  combo->SetStyle(vcl::csOwnerDrawFixed);
  combo->SetItemHeight(20);
  combo->GetFont()->SetSize(16);
  EXPECT_EQ(combo->FListBox->GetItemHeight(), 20);
}

// ---------------------------------------------------------------------------
// Enabled state

TEST_F(ZelvoEditAreaTest, DisablingAlwaysClosesUpAndDrawsTheButtonInactive) {
  SetItems({"Apple"});
  ShowUnfocused();
  combo->SetEnabled(false);  // closed: CloseUp runs all the same
  session.RunUntilIdle();
  EXPECT_EQ(dropUps, 1);
  EXPECT_TRUE(ButtonLooks(kInactive));
  session.SavePng("/tmp/zelvo-editarea-disabled.png");
  combo->SetEnabled(true);
  session.RunUntilIdle();
  EXPECT_EQ(dropUps, 1);
  EXPECT_TRUE(ButtonLooks(kNormal));
  combo->DropDown();
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  combo->SetEnabled(false);
  session.RunUntilIdle();
  EXPECT_FALSE(combo->GetDroppedDown());
  EXPECT_FALSE(combo->FPopup->GetVisible());
  EXPECT_GE(dropUps, 2);
}

// ---------------------------------------------------------------------------
// The text area of the styles without a client area

TEST_F(ZelvoEditAreaTest, DropDownListLooks) {
  SetItems({"WWW"});
  ShowUnfocused();
  combo->SetStyle(vcl::csDropDownList);
  combo->SetColor(vcl::clYellow);
  combo->GetFont()->SetColor(vcl::clRed);
  combo->SetItemIndex(0);
  session.RunUntilIdle();
  const int w = W(), h = H(), s = S();
  const RECT inner{3, 3, w - s - 3, h - 3};
  struct Look {
    const char* name;
    TColor fill, text;
    std::vector<TColor> absent;
  };
  const Look looks[] = {
      {"focused", vcl::clHighlight, vcl::clHighlightText, {vcl::clRed, vcl::clYellow}},
      {"unfocused", vcl::clYellow, vcl::clRed, {vcl::clHighlight, vcl::clGrayText}},
      {"disabled", vcl::clYellow, vcl::clGrayText, {vcl::clHighlight, vcl::clRed}},
  };
  for (const Look& look : looks) {
    SCOPED_TRACE(look.name);
    const std::string name = look.name;
    if (name == "focused") combo->SetFocus();
    if (name == "unfocused") other->SetFocus();
    if (name == "disabled") combo->SetEnabled(false);
    session.RunUntilIdle();
    session.SavePng("/tmp/zelvo-list-" + name + ".png");
    // The text area's outline is Color in every look.
    EXPECT_EQ(At(2, 2), Rgb(vcl::clYellow));
    EXPECT_EQ(At(w - s - 3, h - 3), Rgb(vcl::clYellow));
    EXPECT_EQ(At(2, h / 2), Rgb(vcl::clYellow));
    EXPECT_EQ(At(w - s - 8, h / 2), Rgb(look.fill));
    EXPECT_GT(Inked(inner, Rgb(look.text), Rgb(look.fill)), 0);  // glyph edges are smoothed
    for (TColor c : look.absent) EXPECT_EQ(Count(inner, Rgb(c)), 0) << c;
    if (name == "focused") {
      // A dotted focus rectangle along the inner edge: its right column is not all fill.
      int dots = 0;
      for (int y = 3; y < h - 3; ++y) dots += At(w - s - 4, y) != Rgb(vcl::clHighlight);
      EXPECT_GT(dots, 2);
      EXPECT_LT(dots, h - 6);
    }
  }
}

TEST_F(ZelvoEditAreaTest, OwnerDrawStates) {
  struct Call {
    int index;
    RECT rect;
    vcl::TOwnerDrawState state;
  };
  std::vector<Call> calls;
  combo->OnDrawItem = [&](vcl::TWinControl* control, int index, RECT rect,
                          vcl::TOwnerDrawState state) {
    if (control == combo && !combo->FDrawingList) calls.push_back({index, rect, state});
  };
  SetItems({"Apple", "Banana"});
  combo->SetStyle(vcl::csOwnerDrawFixed);
  ShowUnfocused();
  const vcl::TOwnerDrawState plain{vcl::odComboBoxEdit};
  const vcl::TOwnerDrawState focused{vcl::odFocused, vcl::odComboBoxEdit};

  calls.clear();
  combo->PaintContent();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].index, -1);
  EXPECT_TRUE(calls[0].state == plain);
  EXPECT_EQ(Box(calls[0].rect), Box(combo->GetClientRect()));

  combo->SetItemIndex(1);
  combo->SetFocus();
  session.RunUntilIdle();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back().index, 1);
  EXPECT_TRUE(calls.back().state == focused);

  // Open: never odFocused.
  combo->DropDown();
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  calls.clear();
  combo->PaintContent();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_TRUE(calls[0].state == plain);
  combo->CloseUp();
  session.RunUntilIdle();

  other->SetFocus();
  session.RunUntilIdle();
  EXPECT_TRUE(calls.back().state == plain);
  for (const Call& c : calls) EXPECT_FALSE(c.state.Contains(vcl::odSelected));
}

TEST_F(ZelvoEditAreaTest, PaintWithDcDrawsThereAndKeepsTheCanvasDc) {
  SetItems({"Apple"});
  combo->SetStyle(vcl::csDropDownList);
  combo->SetColor(vcl::clYellow);
  ShowUnfocused();
  const int w = W(), h = H();
  // A mark on the window that a paint on the screen would cover.
  win::HDC wdc = win::GetWindowDC(Handle());
  win::SetPixel(wdc, 40, h / 2, Rgb(vcl::clRed));
  win::ReleaseDC(Handle(), wdc);

  win::HDC screen = win::GetDC(nullptr);
  win::HDC mem = win::CreateCompatibleDC(screen);
  win::HBITMAP bmp = win::CreateCompatibleBitmap(screen, w, h);
  win::HGDIOBJ old = win::SelectObject(mem, bmp);
  RECT all{0, 0, w, h};
  win::HBRUSH black = win::CreateSolidBrush(Rgb(vcl::clBlack));
  win::FillRect(mem, &all, black);
  win::SendMessage(Handle(), win::WM_PAINT, reinterpret_cast<win::WPARAM>(mem), 0);
  EXPECT_EQ(win::GetPixel(mem, 40, h / 2),
            Rgb(vcl::clYellow));                           // the text area, in window coordinates
  EXPECT_EQ(win::GetPixel(mem, 0, 0), Rgb(vcl::clBlack));  // no frame
  EXPECT_EQ(At(40, h / 2), Rgb(vcl::clRed));
  // Back on a device context of its own window, not on the one it was given.
  EXPECT_NE(combo->FCanvas->GetHandle(), mem);
  EXPECT_EQ(win::WindowFromDC(combo->FCanvas->GetHandle()), Handle());

  // A failing paint still hands the canvas its own device context back.
  probe->failContent = true;
  EXPECT_THROW(win::SendMessage(Handle(), win::WM_PAINT, reinterpret_cast<win::WPARAM>(mem), 0),
               vcl::Exception);
  probe->failContent = false;
  EXPECT_NE(combo->FCanvas->GetHandle(), mem);
  EXPECT_EQ(win::WindowFromDC(combo->FCanvas->GetHandle()), Handle());

  win::SelectObject(mem, old);
  win::DeleteObject(black);
  win::DeleteObject(bmp);
  win::DeleteDC(mem);
  win::ReleaseDC(nullptr, screen);
}

}  // namespace
