// The demonstration form going away in the middle of things: with the focus in one of its
// controls, a popup open, an edit running, the file dialog shown; deleted, closed through
// its close box, or ended with the application. None of its handlers may run once its
// destruction has begun (the sanitizer pass catches a call through a half-destroyed form;
// the recorded events catch it in the plain build), and nothing may leak.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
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

enum class Route { Delete, CloseBox, Terminate };

class DemoDestroy;

struct Case {
  std::string name;
  // Brings the form into the state; runs the script it queued.
  std::function<void(DemoDestroy&)> setUp;
  bool dialog = false;  // the end comes from inside the file dialog's loop
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DemoDestroy : public ::testing::TestWithParam<std::tuple<Case, Route>> {
 public:
  // Declared before the session: the wrapped handlers record into them until the very
  // end, when the session frees what is left.
  std::vector<std::string> late;
  bool destroying = false;

  win::HeadlessSession session;
  TForm1* form = nullptr;

  void SetUp() override {
    Application->CreateForm(form);
    form->Show();
    session.RunUntilIdle();
    Watch();
  }

  std::vector<TCustomZelvo*> Controls() {
    return {form->Zelvo1, form->Zelvo2, form->Zelvo3, form->Zelvo4,
            form->Zelvo5, form->Zelvo6, form->Zelvo7, form->FlatZelvo1};
  }
  win::Robot& robot() { return session.GetRobot(); }

  void Click(TControl* control) {
    const win::POINT p = zelvotest::CentreOf(control);
    robot().Click(p.x, p.y);
  }
  void Open(TCustomZelvo* combo) { zelvotest::OpenWithButton(session, combo); }
  void ClickBar(TCustomZelvo* combo, TZLVButton button) {
    zelvotest::ClickBarButton(session, combo, button);
  }
  // The close box, found the way the window system finds it under the mouse.
  win::POINT CloseBox() {
    win::RECT r{};
    win::GetWindowRect(form->GetHandle(), &r);
    const int y = r.top + 10;
    for (int x = r.right - 1; x > r.left; --x)
      if (win::SendMessage(form->GetHandle(), win::WM_NCHITTEST, 0, win::MAKELPARAM(x, y)) ==
          static_cast<win::LRESULT>(win::HTCLOSE))
        return win::POINT{x - 4, y};
    ADD_FAILURE() << "no close box";
    return win::POINT{r.right - 10, y};
  }

  // Every application event of the form and its controls, wrapped: the handler still
  // runs, and a call after OnDestroy (the start of the destruction) is recorded.
  void Watch() {
    auto wrap = [this](auto& event, std::string name) {
      if (!event) return;
      event = [this, inner = event, name](auto&&... args) {
        if (destroying) late.push_back(name);
        inner(std::forward<decltype(args)>(args)...);
      };
    };
    TNotifyEvent onDestroy = form->OnDestroy;
    form->OnDestroy = [this, onDestroy](TObject* Sender) {
      destroying = true;
      if (onDestroy) onDestroy(Sender);
    };
    for (TCustomZelvo* z : Controls()) {
      const std::string n = z->GetName() + ".";
      wrap(z->FOnDrawItem, n + "OnDrawItem");
      wrap(z->FOnMeasureItem, n + "OnMeasureItem");
      wrap(z->FOnEditItem, n + "OnEditItem");
      wrap(z->FOnNewItem, n + "OnNewItem");
      // Recorders where the description sets nothing: they touch no form.
      z->OnEnter = [this, n](TObject*) {
        if (destroying) late.push_back(n + "OnEnter");
      };
      z->OnExit = [this, n](TObject*) {
        if (destroying) late.push_back(n + "OnExit");
      };
      z->OnChange = [this, n](TObject*) {
        if (destroying) late.push_back(n + "OnChange");
      };
      z->FOnDropUp = [this, n](TObject*) {
        if (destroying) late.push_back(n + "OnDropUp");
      };
    }
    form->OnDeactivate = [this](TObject*) {
      if (destroying) late.push_back("Form1.OnDeactivate");
    };
    form->OnHide = [this](TObject*) {
      if (destroying) late.push_back("Form1.OnHide");
    };
    form->OnPaint = [this](TObject*) {
      if (destroying) late.push_back("Form1.OnPaint");
    };
  }

  void End(Route route, bool dialog) {
    switch (route) {
      case Route::Delete:
        robot().Then([this] {
          delete form;
          form = nullptr;
        });
        break;
      case Route::CloseBox: {
        const win::POINT box = CloseBox();
        robot().Click(box.x, box.y);
        if (dialog) {
          // The form takes no input while the dialog is up: cancel it, then close.
          robot().Then([this] { EXPECT_TRUE(form->GetVisible()); });
          robot().Key(win::VK_ESCAPE);
          robot().Click(box.x, box.y);
        }
        break;
      }
      case Route::Terminate:
        robot().Then([] { Application->Terminate(); });
        break;
    }
  }
};

TEST_P(DemoDestroy, NoHandlerRunsOnTheGoingForm) {
  const auto& [c, route] = GetParam();
  if (HasFatalFailure()) return;
  c.setUp(*this);
  if (HasFatalFailure()) return;
  if (!c.dialog) End(route, false);
  if (route == Route::Delete) {
    session.RunUntilIdle();
    EXPECT_EQ(form, nullptr);
  } else {
    // The program's loop once it runs (Run would first bring the main form forward,
    // which closes an open popup); closing the main form ends it, as Terminate does.
    while (!Application->GetTerminated()) Application->HandleMessage();
    EXPECT_TRUE(Application->GetTerminated());
  }
  // What the program does after its loop ends: the form goes with the application.
  delete form;
  form = nullptr;
  EXPECT_TRUE(destroying);
  EXPECT_EQ(late, std::vector<std::string>{});
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  const char* const names[] = {"Zelvo1", "Zelvo2", "Zelvo3", "Zelvo4",
                               "Zelvo5", "Zelvo6", "Zelvo7", "FlatZelvo1"};
  for (int i = 0; i < 8; ++i) {
    cases.push_back({std::string("FocusIn") + names[i], [i](DemoDestroy& t) {
                       t.Controls()[static_cast<std::size_t>(i)]->SetFocus();
                       t.session.RunUntilIdle();
                       ASSERT_TRUE(t.Controls()[static_cast<std::size_t>(i)]->Focused());
                     }});
    cases.push_back({std::string("PopupOf") + names[i],
                     [i](DemoDestroy& t) { t.Open(t.Controls()[static_cast<std::size_t>(i)]); }});
  }
  cases.push_back({"EditInZelvo5", [](DemoDestroy& t) {
                     TCustomZelvo* z = t.form->Zelvo5;
                     t.Open(z);
                     t.ClickBar(z, zlvbPin);  // the commands show once pinned
                     const TRect r = z->FListBox->ItemRect(1);
                     const TPoint p = z->FListBox->ClientToScreen(TPoint{r.left + 5, r.top + 3});
                     t.robot().Click(p.x, p.y);
                     t.session.RunUntilIdle();
                     t.ClickBar(z, zlvbEdit);
                     ASSERT_TRUE(z->FEditing);
                     ASSERT_TRUE(z->FInplaceEdit->Focused());
                   }});
  cases.push_back({"EditInZelvo7", [](DemoDestroy& t) {
                     TCustomZelvo* z = t.form->Zelvo7;
                     t.Open(z);
                     t.ClickBar(z, zlvbEdit);
                     ASSERT_TRUE(z->FEditing);
                     ASSERT_EQ(z->FActiveEditor, t.form->GetDirEditor());
                     ASSERT_TRUE(t.form->GetDirEditor()->Focused());
                   }});
  cases.push_back({"FileDialogShown",
                   [](DemoDestroy& t) {
                     TCustomZelvo* z = t.form->Zelvo7;
                     t.Open(z);
                     t.ClickBar(z, zlvbEdit);
                     ASSERT_TRUE(z->FEditing);
                     t.Click(t.form->GetDirEditor()->GetBrowseButton());
                     t.robot().Wait(50);
                     t.robot().Then([&t] {
                       TCustomForm* active = Screen->GetActiveForm();
                       ASSERT_TRUE(active && active != t.form && active->IsModal());
                     });
                     t.End(std::get<1>(t.GetParam()), true);
                   },
                   true});
  return cases;
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<Case, Route>>& info) {
  static const char* const routes[] = {"Deleted", "ClosedByCloseBox", "Terminated"};
  return std::get<0>(info.param).name + "_" + routes[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(States, DemoDestroy,
                         ::testing::Combine(::testing::ValuesIn(Cases()),
                                            ::testing::Values(Route::Delete, Route::CloseBox,
                                                              Route::Terminate)),
                         CaseName);

}  // namespace
