// A form with one control on it, in a fresh headless session, for the control's tests.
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
  win::POINT ButtonCentre() {
    const win::RECT r = ScreenRect();
    return win::POINT{r.left + (combo->FButtonRect.left + combo->FButtonRect.right) / 2,
                      r.top + (combo->FButtonRect.top + combo->FButtonRect.bottom) / 2};
  }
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
