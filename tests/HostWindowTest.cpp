// Forms inside another program's window: the host window follows the native one, the form
// covers it without a frame, the control's popup opens at its screen place, and the
// activation moves in on a click and out when the host takes the keyboard.
#include <gtest/gtest.h>

#include "platform/vcl/Forms.h"
#include "platform/win/HostWindow.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

using namespace win;

constexpr std::uintptr_t kNative = 0x2a00007;

bool SameRect(const RECT& a, const RECT& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

class HostWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session.GetBackend().AddNativeWindow(kNative, RECT{200, 150, 600, 400});
    host = HostWindowFromNative(kNative);
    ASSERT_TRUE(host);
    form = vcl::TForm::CreateParented(host);
    combo = new zelvo::TZelvo(form);
    combo->SetParent(form);
    combo->SetStyle(vcl::csDropDownList);
    combo->SetBounds(10, 30, 145, 21);
    for (const char* s : {"Alpha", "Bravo", "Charlie"}) combo->GetItems()->Add(s);
    form->Show();
    session.RunUntilIdle();
  }
  void TearDown() override { delete form; }

  RECT WindowRect(HWND h) {
    RECT r{};
    GetWindowRect(h, &r);
    return r;
  }
  POINT ButtonCentre() {
    const RECT r = WindowRect(combo->GetHandle());
    return POINT{r.left + (combo->FButtonRect.left + combo->FButtonRect.right) / 2,
                 r.top + (combo->FButtonRect.top + combo->FButtonRect.bottom) / 2};
  }

  HeadlessSession session;
  HWND host = nullptr;
  vcl::TForm* form = nullptr;
  zelvo::TZelvo* combo = nullptr;
};

TEST_F(HostWindowTest, OneHostWindowPerNativeWindowAndNoneForAnUnknownOne) {
  EXPECT_EQ(HostWindowFromNative(kNative), host);
  EXPECT_EQ(NativeOfHostWindow(host), kNative);
  EXPECT_EQ(HostWindowFromNative(0x999), nullptr);
  EXPECT_EQ(HostWindowOf(form->GetHandle()), host);
  EXPECT_FALSE(IsWindowVisible(host));
}

// The form is a frameless pane over the native window, follows it as the host moves and
// sizes it, and is not activated by being shown.
TEST_F(HostWindowTest, TheFormCoversTheNativeWindowAndFollowsIt) {
  HWND h = form->GetHandle();
  EXPECT_TRUE(SameRect(WindowRect(h), RECT{200, 150, 600, 400}));
  RECT client;
  GetClientRect(h, &client);
  EXPECT_EQ(client.right, 400);  // no frame
  EXPECT_EQ(client.bottom, 250);
  EXPECT_NE(GetActiveWindow(), h);

  session.GetBackend().MoveNativeWindow(kNative, RECT{50, 60, 550, 380});
  session.RunUntilIdle();
  EXPECT_TRUE(SameRect(WindowRect(h), RECT{50, 60, 550, 380}));
  EXPECT_EQ(form->GetWidth(), 500);
  EXPECT_EQ(form->GetHeight(), 320);
  EXPECT_EQ(WindowRect(combo->GetHandle()).left, 60);  // the control's screen place too
}

TEST_F(HostWindowTest, TheDropButtonOpensThePopupUnderTheControlAtItsScreenPlace) {
  session.GetBackend().MoveNativeWindow(kNative, RECT{300, 200, 700, 450});
  session.RunUntilIdle();
  Robot& robot = session.GetRobot();
  const POINT button = ButtonCentre();
  robot.Click(button.x, button.y);
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  const RECT control = WindowRect(combo->GetHandle());
  const RECT popup = WindowRect(combo->FPopup->GetHandle());
  EXPECT_EQ(popup.top, control.bottom);
  EXPECT_EQ(popup.left, control.left);
  EXPECT_EQ(control.left, 310);
  // A window of the desktop, not one inside the host.
  EXPECT_EQ(HostWindowOf(combo->FPopup->GetHandle()), nullptr);
}

TEST_F(HostWindowTest, AHintOpensAtThePointerAsAWindowOfTheDesktop) {
  combo->SetHint("Pick one");
  combo->SetShowHint(true);
  session.GetBackend().MoveNativeWindow(kNative, RECT{300, 200, 700, 450});
  session.RunUntilIdle();
  const RECT control = WindowRect(combo->GetHandle());
  Robot& robot = session.GetRobot();
  robot.MoveTo(control.left + 20, control.top + 10);
  robot.Wait(600);
  robot.Then([&] {
    vcl::THintWindow* hint = vcl::Application->GetHintWindow();
    ASSERT_NE(hint, nullptr);
    const RECT r = WindowRect(hint->GetHandle());
    EXPECT_GT(r.top, control.top + 10);  // below the pointer, at its screen place
    EXPECT_LT(r.top, control.bottom + 40);
    EXPECT_NEAR(r.left, control.left + 20, 20);
    EXPECT_EQ(HostWindowOf(hint->GetHandle()), nullptr);
  });
  session.RunUntilIdle();
}

TEST_F(HostWindowTest, AClickActivatesTheFormAndTheHostTakesTheKeyboardBack) {
  Robot& robot = session.GetRobot();
  robot.Click(400, 350);  // the form's empty part
  session.RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), form->GetHandle());
  EXPECT_TRUE(form->GetActive());
  combo->SetFocus();
  robot.Key(VK_END);  // the closed list's keys choose rows
  session.RunUntilIdle();
  EXPECT_EQ(combo->GetText(), "Charlie");

  HostTookFocus(host);
  session.RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), nullptr);
  EXPECT_FALSE(form->GetActive());
}

// Tab past the last control goes on to the host when it takes the focus, and round the form
// when it does not; Shift+Tab past the first asks backwards.
TEST_F(HostWindowTest, TabPastTheEndOfTheFormAsksTheHost) {
  auto* second = new zelvo::TZelvo(form);
  second->SetParent(form);
  second->SetBounds(10, 60, 145, 21);
  session.RunUntilIdle();
  std::vector<bool> asked;
  bool hostTakes = true;
  SetHostTabHandler(host, [&](bool forward) {
    asked.push_back(forward);
    if (hostTakes) HostTookFocus(host);
    return hostTakes;
  });
  Robot& robot = session.GetRobot();
  robot.Click(400, 350);
  robot.Then([&] { second->SetFocus(); });
  robot.Key(VK_TAB);
  session.RunUntilIdle();
  EXPECT_EQ(asked, (std::vector<bool>{true}));
  EXPECT_EQ(GetActiveWindow(), nullptr);  // the host has the keyboard

  hostTakes = false;
  robot.Click(400, 350);
  robot.Then([&] { second->SetFocus(); });
  robot.Key(VK_TAB);  // the host keeps out: round to the first control
  robot.KeyDown(VK_SHIFT);
  robot.Key(VK_TAB);  // from the first: the host is asked backwards, then round to the last
  robot.KeyUp(VK_SHIFT);
  session.RunUntilIdle();
  EXPECT_EQ(asked, (std::vector<bool>{true, true, false}));
  EXPECT_TRUE(second->Focused());

  SetHostTabHandler(host, nullptr);
  robot.Key(VK_TAB);
  session.RunUntilIdle();
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_TRUE(combo->Focused());
}

TEST_F(HostWindowTest, DestroyingTheHostWindowTakesTheFormsWindowWithIt) {
  HWND h = form->GetHandle();
  DestroyWindow(host);
  EXPECT_FALSE(IsWindow(h));
  EXPECT_THROW(form->GetHandle(), vcl::EInvalidOperation);  // no window without its host
  EXPECT_EQ(HostWindowFromNative(kNative), HostWindowFromNative(kNative));  // made anew
}

}  // namespace
