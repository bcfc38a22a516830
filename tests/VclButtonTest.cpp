// TButton: clicks by mouse (pushed look while the pointer is on it), Space and Enter on a
// focused button, the Default and Cancel buttons through the form's dialog keys, and
// ModalResult handed to the form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Button.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"

using namespace vcl;

namespace {

class VclButtonTest : public ::testing::Test {
 protected:
  VclButtonTest() {
    form = new TForm(nullptr);
    form->SetBounds(100, 100, 320, 200);
    edit = new TEdit(form);
    edit->SetParent(form);
    edit->SetBounds(10, 10, 120, 21);
    ok = Make("OK", 10, 60);
    cancel = Make("Cancel", 100, 60);
  }
  ~VclButtonTest() override { delete form; }

  TButton* Make(const char* caption, int x, int y) {
    auto* b = new TButton(form);
    b->SetParent(form);
    b->SetBounds(x, y, 75, 25);
    b->SetCaption(caption);
    b->OnClick = [this, caption](TObject*) { clicks.push_back(caption); };
    return b;
  }
  void ShowForm() {
    form->Show();
    session.RunUntilIdle();
  }
  TPoint Centre(TControl* c) {
    return c->ClientToScreen(TPoint{c->GetWidth() / 2, c->GetHeight() / 2});
  }

  win::HeadlessSession session;
  win::Robot& robot = session.GetRobot();
  TForm* form;
  TEdit* edit;
  TButton* ok;
  TButton* cancel;
  std::vector<std::string> clicks;
};

TEST_F(VclButtonTest, MouseClickLooksPushedWhileThePointerIsOnIt) {
  ShowForm();
  const TPoint c = Centre(ok);
  robot.MoveTo(c.x, c.y);
  robot.Press();
  robot.Then([&] {
    EXPECT_TRUE(ok->GetDown());
    EXPECT_TRUE(ok->Focused());
    session.SavePng("/tmp/lists/button-pressed.png");
  });
  robot.MoveTo(c.x + 100, c.y);  // off the button: up again, no click on release
  robot.Then([&] { EXPECT_FALSE(ok->GetDown()); });
  robot.Release();
  session.RunUntilIdle();
  EXPECT_TRUE(clicks.empty());
  robot.Click(c.x, c.y);
  session.RunUntilIdle();
  EXPECT_EQ(clicks, (std::vector<std::string>{"OK"}));
  EXPECT_FALSE(ok->GetDown());

  // Disabled in its own click handler with the pointer resting on it: no stream of
  // mouse-leave messages, and no more clicks.
  ok->OnClick = [&](TObject*) {
    clicks.push_back("OK");
    ok->SetEnabled(false);
  };
  robot.Wait(1000);
  robot.Click(c.x, c.y);
  robot.Wait(1000);
  robot.Click(c.x, c.y);
  session.RunUntilIdle();
  EXPECT_EQ(clicks.size(), 2u);
  EXPECT_FALSE(ok->GetEnabled());
  ok->SetEnabled(true);

  // A quick second press is a second click, not a double click.
  robot.Wait(1000);
  ok->OnClick = [&](TObject*) { clicks.push_back("OK"); };
  robot.DoubleClick(c.x, c.y);
  session.RunUntilIdle();
  EXPECT_EQ(clicks.size(), 4u);
}

TEST_F(VclButtonTest, KeyboardActivation) {
  ok->SetDefault(true);
  cancel->SetCancel(true);
  ShowForm();
  struct Case {
    TWinControl* focus;
    win::WORD key;
    const char* clicked;  // nullptr: none
  };
  const Case cases[] = {
      {edit, win::VK_RETURN, "OK"},        // the default button answers Enter elsewhere
      {edit, win::VK_ESCAPE, "Cancel"},    // the cancel button answers Escape
      {cancel, win::VK_RETURN, "Cancel"},  // a focused button takes Enter for itself
      {cancel, win::VK_SPACE, "Cancel"},  {ok, win::VK_SPACE, "OK"}, {edit, win::VK_SPACE, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.focus->GetName() << " key " << k.key);
    clicks.clear();
    k.focus->SetFocus();
    session.RunUntilIdle();
    robot.Key(k.key);
    session.RunUntilIdle();
    if (k.clicked)
      EXPECT_EQ(clicks, (std::vector<std::string>{k.clicked}));
    else
      EXPECT_TRUE(clicks.empty());
  }
  // Space clicks on release, looking pushed while held.
  ok->SetFocus();
  clicks.clear();
  robot.KeyDown(win::VK_SPACE);
  robot.Then([&] {
    EXPECT_TRUE(ok->GetDown());
    EXPECT_TRUE(clicks.empty());
  });
  robot.KeyUp(win::VK_SPACE);
  session.RunUntilIdle();
  EXPECT_EQ(clicks, (std::vector<std::string>{"OK"}));
  EXPECT_FALSE(ok->GetDown());
}

TEST_F(VclButtonTest, ClickHandsModalResultToTheForm) {
  ok->SetModalResult(mrOk);
  ShowForm();
  cancel->Click();
  EXPECT_EQ(form->GetModalResult(), mrNone);
  ok->Click();
  EXPECT_EQ(form->GetModalResult(), mrOk);
  EXPECT_EQ(clicks, (std::vector<std::string>{"Cancel", "OK"}));
}

TEST_F(VclButtonTest, LookOfDefaultFocusedAndDisabledButtons) {
  ok->SetDefault(true);
  cancel->SetEnabled(false);
  ShowForm();
  edit->SetFocus();
  session.RunUntilIdle();
  session.SavePng("/tmp/lists/buttons.png");
  auto at = [&](TControl* c, int x, int y) {
    const TPoint p = c->ClientToScreen(TPoint{x, y});
    return session.Pixel(p.x, p.y);
  };
  // The default button wears a black frame around its raised face; a plain one does not.
  EXPECT_EQ(at(ok, 0, 0), ColorToRGB(clWindowFrame));
  EXPECT_EQ(at(ok, ok->GetWidth() - 2, ok->GetHeight() - 2), ColorToRGB(cl3DDkShadow));
  EXPECT_EQ(at(ok, 2, 2), ColorToRGB(clBtnHighlight));
  EXPECT_NE(at(cancel, 0, 0), ColorToRGB(clWindowFrame));
  EXPECT_EQ(at(cancel, cancel->GetWidth() - 1, cancel->GetHeight() - 1), ColorToRGB(cl3DDkShadow));
}

}  // namespace
