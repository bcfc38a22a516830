// A form with one control on it, in a fresh headless session, for the control's tests;
// and the gestures on any control's drop button and bar, for the tests of whole forms.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace zelvotest {

// The centre of a control on the screen.
inline win::POINT CentreOf(vcl::TControl* control) {
  const vcl::TPoint p =
      control->ClientToScreen(vcl::TPoint{control->GetWidth() / 2, control->GetHeight() / 2});
  return win::POINT{p.x, p.y};
}

// The centre of a control's drop button on the screen.
inline win::POINT ButtonCentreOf(zelvo::TCustomZelvo* combo) {
  win::RECT r{};
  win::GetWindowRect(combo->GetHandle(), &r);
  return win::POINT{r.left + (combo->FButtonRect.left + combo->FButtonRect.right) / 2,
                    r.top + (combo->FButtonRect.top + combo->FButtonRect.bottom) / 2};
}

// A click on the drop button, which must open the popup.
inline void OpenWithButton(win::HeadlessSession& session, zelvo::TCustomZelvo* combo) {
  const win::POINT p = ButtonCentreOf(combo);
  session.GetRobot().Click(p.x, p.y);
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown()) << combo->GetName();
}

// A click on a button of the open popup's bar, which must be shown.
inline void ClickBarButton(win::HeadlessSession& session, zelvo::TCustomZelvo* combo,
                           zelvo::TZLVButton button) {
  ASSERT_TRUE(combo->FItemButtons[button]->GetVisible()) << "button " << button;
  const win::POINT p = CentreOf(combo->FItemButtons[button]);
  session.GetRobot().Click(p.x, p.y);
  session.RunUntilIdle();
}

class ZelvoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    form = new vcl::TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    combo = new zelvo::TZelvo(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 145, 21);
  }
  void TearDown() override { delete form; }

  void Show() {
    form->Show();
    session.RunUntilIdle();
  }
  void SetItems(std::initializer_list<const char*> items) {
    combo->GetItems()->Clear();
    for (const char* s : items) combo->GetItems()->Add(s);
  }
  // The selected rows, ascending.
  std::vector<int> Selected() {
    std::vector<int> rows;
    for (int r = 0; r < combo->GetItems()->GetCount(); ++r)
      if (combo->FListBox->GetSelected(r)) rows.push_back(r);
    return rows;
  }
  // The control's window rectangle on the screen.
  win::RECT ScreenRect() {
    win::RECT r{};
    win::GetWindowRect(combo->GetHandle(), &r);
    return r;
  }
  // The centre of the drop button on the screen.
  win::POINT ButtonCentre() { return ButtonCentreOf(combo); }
  // A point on the screen inside the list's row.
  win::POINT RowPoint(int row) {
    const vcl::TRect r = combo->FListBox->ItemRect(row);
    return combo->FListBox->ClientToScreen(vcl::TPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }

  win::HeadlessSession session;
  vcl::TForm* form = nullptr;
  zelvo::TZelvo* combo = nullptr;
};

}  // namespace zelvotest
