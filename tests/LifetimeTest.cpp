// Who frees what when the window system ends, which form is the main one, and which thread
// may call in: a program that keeps its form in a smart pointer declared before the
// session, one that makes its form with new and closes it, and a worker thread that
// reaches for a window.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"
#include "tests/LeakCheck.h"
#include "zelvo/Zelvo.h"

namespace zelvotest {
namespace {

std::vector<std::string> g_reported;

// The kept form's fonts and brushes are still its own when the session ends: only the
// objects are looked at (the system frees those GDI objects, the form forgets them).
void RecordLeak(const win::LeakReport& report) {
  g_reported.insert(g_reported.end(), report.objects.begin(), report.objects.end());
}

TEST(Lifetime, AFormWithoutOwnerOutlivingTheSessionIsReportedAndLeftToItsHolder) {
  g_reported.clear();
  win::HeadlessSession::SetLeakHandler(&RecordLeak);
  std::unique_ptr<vcl::TForm> kept;  // declared before the session, freed after it
  bool keptDestroyed = false;
  bool ownedDestroyed = false;
  {
    win::HeadlessSession session;
    kept.reset(new vcl::TForm(nullptr));
    kept->SetName("Kept");
    kept->SetBounds(100, 100, 300, 200);
    kept->OnDestroy = [&](vcl::TObject*) { keptDestroyed = true; };
    auto* combo = new zelvo::TZelvo(kept.get());
    combo->SetParent(kept.get());
    combo->GetItems()->Add("Apple");
    vcl::TForm* owned = nullptr;
    vcl::Application->CreateForm(owned);
    owned->OnDestroy = [&](vcl::TObject*) { ownedDestroyed = true; };
    kept->Show();
    combo->DropDown();  // its popup is a form of its own, owned by the control
    session.RunUntilIdle();
  }
  win::HeadlessSession::SetLeakHandler(&FailOnLeak);
  EXPECT_EQ(g_reported, std::vector<std::string>{"TForm Kept"});
  EXPECT_TRUE(ownedDestroyed);  // the application's own form went with it
  EXPECT_TRUE(keptDestroyed);   // taken apart with the system: its windows are gone
  // The holder frees it with no system left (a second free or a stale window would crash
  // here, and the sanitizer build reports any touch of freed memory).
  kept.reset();

  // Freed while a later session runs, it touches nothing of that one.
  std::unique_ptr<vcl::TForm> early;
  {
    win::HeadlessSession::SetLeakHandler(&RecordLeak);
    g_reported.clear();
    {
      win::HeadlessSession first;
      early.reset(new vcl::TForm(nullptr));
      early->Show();
      first.RunUntilIdle();
    }
    win::HeadlessSession::SetLeakHandler(&FailOnLeak);
    EXPECT_EQ(g_reported, std::vector<std::string>{"TForm (unnamed)"});
    win::HeadlessSession second;
    auto* other = new vcl::TForm(nullptr);
    other->Show();
    second.RunUntilIdle();
    early.reset();
    EXPECT_EQ(vcl::Screen->GetFormCount(), 1);
    EXPECT_EQ(vcl::Application->GetMainForm(), other);
    delete other;
  }
}

// A form made with new becomes the main form when it is the first shown; closing it ends
// Run. A form of the application made by CreateForm stays main whatever shows first, and a
// control's popup or a modal box never becomes main.
TEST(Lifetime, ClosingTheMainFormEndsRun) {
  for (bool created : {false, true}) {
    SCOPED_TRACE(created ? "CreateForm" : "new TForm(nullptr)");
    win::HeadlessSession session;
    vcl::TForm* main = nullptr;
    if (created) vcl::Application->CreateForm(main);
    auto* other = new vcl::TForm(nullptr);
    other->SetBounds(400, 100, 300, 200);
    auto* combo = new zelvo::TZelvo(other);
    combo->SetParent(other);
    other->Show();
    combo->DropDown();
    session.RunUntilIdle();
    vcl::TCustomForm* expected = created ? main : other;
    EXPECT_EQ(vcl::Application->GetMainForm(), expected);
    if (created) main->Show();
    win::Robot& robot = session.GetRobot();
    robot.Wait(100);
    // What the desktop sends when the user clicks the window's close box.
    robot.Then([&] { win::PostMessage(expected->GetHandle(), win::WM_CLOSE, 0, 0); });
    robot.Wait(1000);
    robot.Then([&] {
      if (vcl::Application->GetTerminated()) return;
      ADD_FAILURE() << "closing the main form did not end Run";
      vcl::Application->Terminate();
    });
    vcl::Application->Run();
    EXPECT_TRUE(vcl::Application->GetTerminated());
    delete other;
  }
}

TEST(Lifetime, CallsFromAnotherThreadRaiseAClearError) {
  win::HeadlessSession session;
  auto* form = new vcl::TForm(nullptr);
  form->Show();
  session.RunUntilIdle();
  std::vector<std::string> errors;
  std::thread worker([&] {
    auto attempt = [&](auto call) {
      try {
        call();
        errors.push_back("ran");
      } catch (const win::WrongThreadError& e) {
        errors.push_back(e.what());
      }
    };
    attempt([&] { win::PostMessage(form->GetHandle(), win::WM_CLOSE, 0, 0); });
    attempt([&] { form->SetCaption("from a worker"); });
  });
  worker.join();
  ASSERT_EQ(errors.size(), 2u);
  for (const std::string& e : errors)
    EXPECT_NE(e.find("thread other than the one that made it"), std::string::npos) << e;
  EXPECT_EQ(form->GetCaption(), "");
  delete form;
}

}  // namespace
}  // namespace zelvotest
