// A seeded monkey over the demonstration form: random clicks, double clicks, drags with
// rests at a list's edges, keys and typed text, biased towards the drop buttons, the
// popups' rows and their bars. After every batch: no exception reached the application,
// a control whose bar offers no New, Delete or Edit still holds the same (text, object)
// pairs, and every item's object is one the form put there. At the end the session must
// close with nothing leaked.
//
// The short run is part of the suite. A long one is chosen from the environment:
//   ZELVO_MONKEY_EVENTS=1000000 ZELVO_MONKEY_SEED=7 build/tests/zelvo_tests
//   --gtest_filter='ZelvoMonkey.*'
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "demo/Unit1.h"
#include "platform/vcl/Forms.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"

namespace {

using namespace vcl;
using namespace zelvo;

using TPairs = std::vector<std::pair<std::string, TObject*>>;

std::uint64_t EnvNumber(const char* name, std::uint64_t fallback) {
  const char* value = std::getenv(name);
  return value && *value ? std::strtoull(value, nullptr, 10) : fallback;
}

TPairs SortedPairs(TCustomZelvo* combo) {
  TPairs pairs;
  TStrings* items = combo->GetItems();
  for (int i = 0; i < items->GetCount(); ++i)
    pairs.emplace_back(items->Get(i), items->GetObject(i));
  std::sort(pairs.begin(), pairs.end());
  return pairs;
}

bool ChangesItems(TCustomZelvo* combo) {
  const TZLVButtons b = combo->GetButtons();
  return b.Contains(zlvbNew) || b.Contains(zlvbDelete) || b.Contains(zlvbEdit);
}

class Monkey {
 public:
  Monkey(win::HeadlessSession& session, TForm1* form, std::uint32_t seed)
      : session_(session), form_(form), rng_(seed) {}

  std::uint64_t Events() const { return events_; }

  // Queues one gesture after another, each chosen when the one before has been played, so
  // that it aims at what is on the screen by then; this also feeds nested loops (a drag,
  // the file dialog) from inside. Stops after `gestures`, or later while a modal window
  // is up, so that nothing is left waiting for input.
  void Batch(int gestures) {
    left_ = gestures;
    Next();
    session_.RunUntilIdle();
  }

 private:
  win::Robot& robot() { return session_.GetRobot(); }
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<std::uint32_t>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  std::vector<TCustomZelvo*> Controls() {
    return {form_->Zelvo1, form_->Zelvo2, form_->Zelvo3, form_->Zelvo4,
            form_->Zelvo5, form_->Zelvo6, form_->Zelvo7, form_->FlatZelvo1};
  }
  TCustomZelvo* Dropped() {
    std::vector<TCustomZelvo*> open;
    for (TCustomZelvo* c : Controls())
      if (c->GetDroppedDown()) open.push_back(c);
    return open.empty() ? nullptr
                        : open[static_cast<std::size_t>(Pick(static_cast<int>(open.size())))];
  }
  bool ModalUp() {
    TCustomForm* active = Screen->GetActiveForm();
    return active && active->IsModal();
  }

  void Next() {
    if (left_ <= 0 && !ModalUp()) return;
    --left_;
    Gesture();
    robot().Then([this] { Next(); });
  }

  void Click(win::POINT p, win::MouseButton button = win::mbLeft) {
    robot().Click(p.x, p.y, button);
    events_ += 3;
  }
  win::POINT Inside(TControl* control, int x, int y) {
    const TPoint p = control->ClientToScreen(TPoint{x, y});
    return win::POINT{p.x, p.y};
  }
  win::POINT Anywhere(TControl* control) {
    return Inside(control, Pick(std::max(1, control->GetWidth())),
                  Pick(std::max(1, control->GetHeight())));
  }
  win::POINT DropButton(TCustomZelvo* c) {
    win::RECT r{};
    win::GetWindowRect(c->GetHandle(), &r);
    return win::POINT{r.left + (c->FButtonRect.left + c->FButtonRect.right) / 2,
                      r.top + (c->FButtonRect.top + c->FButtonRect.bottom) / 2};
  }
  // A point on a row that can be seen, anywhere along it.
  win::POINT ListPoint(TCustomZelvo* c) {
    const TRect r = c->FListBox->GetClientRect();
    return Inside(c->FListBox, Pick(std::max(1, r.right)), Pick(std::max(1, r.bottom)));
  }

  void Gesture() {
    if (ModalUp()) {
      // The file dialog: mostly leave it, sometimes look around in it.
      if (Chance(70)) {
        robot().Key(win::VK_ESCAPE);
        events_ += 1;
      } else {
        Click(Anywhere(Screen->GetActiveForm()));
      }
      return;
    }
    const std::vector<TCustomZelvo*> controls = Controls();
    TCustomZelvo* open = Dropped();
    const int roll = Pick(100);
    if (roll < 20) {
      Click(DropButton(controls[static_cast<std::size_t>(Pick(8))]));
    } else if (roll < 42) {
      if (!open) return Click(DropButton(controls[static_cast<std::size_t>(Pick(8))]));
      const win::UINT modifier = Chance(50) ? win::VK_SHIFT : win::VK_CONTROL;
      const bool held = Chance(15);
      if (held) robot().KeyDown(modifier);
      Click(ListPoint(open));
      if (held) robot().KeyUp(modifier);
    } else if (roll < 57) {
      if (!open) return Click(Anywhere(controls[static_cast<std::size_t>(Pick(8))]));
      std::vector<TSpeedButton*> shown;
      for (TSpeedButton* b : open->FItemButtons)
        if (b->GetVisible()) shown.push_back(b);
      if (shown.empty()) return Click(ListPoint(open));
      Click(Anywhere(shown[static_cast<std::size_t>(Pick(static_cast<int>(shown.size())))]));
    } else if (roll < 65) {
      if (!open) return Click(DropButton(controls[static_cast<std::size_t>(Pick(8))]));
      Drag(open);
    } else if (roll < 70) {
      const win::POINT p =
          open ? ListPoint(open) : Anywhere(controls[static_cast<std::size_t>(Pick(8))]);
      robot().DoubleClick(p.x, p.y);
      events_ += 5;
    } else if (roll < 80) {
      static const win::UINT keys[] = {win::VK_UP,     win::VK_DOWN,   win::VK_LEFT,  win::VK_RIGHT,
                                       win::VK_HOME,   win::VK_END,    win::VK_PRIOR, win::VK_NEXT,
                                       win::VK_RETURN, win::VK_ESCAPE, win::VK_F4,    win::VK_TAB,
                                       win::VK_BACK,   win::VK_DELETE, win::VK_SPACE};
      const bool alt = Chance(5);
      if (alt) robot().KeyDown(win::VK_MENU);
      robot().Key(keys[Pick(static_cast<int>(std::size(keys)))]);
      if (alt) robot().KeyUp(win::VK_MENU);
      events_ += alt ? 3 : 1;
    } else if (roll < 88) {
      static const char* const texts[] = {"1",     "12",      "7,9",         "item3",    "C:\\x",
                                          "Flat ", "\"a b\"", "caf\xC3\xA9", "\xC3\x9F", "x,"};
      const std::string text = texts[Pick(static_cast<int>(std::size(texts)))];
      robot().Type(text);
      events_ += text.size();
    } else if (roll < 93) {
      Click(Anywhere(form_), Chance(10) ? win::mbRight : win::mbLeft);
    } else if (roll < 97) {
      robot().Wheel(Chance(50) ? 120 : -120);
      events_ += 1;
    } else {
      robot().Wait(static_cast<win::DWORD>(50 + Pick(1500)));
    }
  }

  // Press on a row, move through the list to a point at or beyond one of its edges, rest
  // there while the list scrolls, maybe move on, then let go.
  void Drag(TCustomZelvo* c) {
    const win::POINT from = ListPoint(c);
    const TRect r = c->FListBox->GetClientRect();
    const int edges[] = {0, 1, r.bottom - 1, r.bottom - 2, -6, r.bottom + 6};
    const win::POINT to = Inside(c->FListBox, from.x - Inside(c->FListBox, 0, 0).x,
                                 edges[Pick(static_cast<int>(std::size(edges)))]);
    robot().MoveTo(from.x, from.y);
    robot().Press();
    robot().MoveTo(from.x, from.y + 3);
    robot().MoveTo(to.x, (from.y + to.y) / 2);
    robot().MoveTo(to.x, to.y);
    robot().Wait(static_cast<win::DWORD>(100 + Pick(1500)));
    events_ += 5;
    if (Chance(30)) {
      const win::POINT back = ListPoint(c);
      robot().MoveTo(back.x, back.y);
      events_ += 1;
    }
    robot().Release();
  }

  win::HeadlessSession& session_;
  TForm1* form_;
  std::mt19937 rng_;
  int left_ = 0;
  std::uint64_t events_ = 0;
};

TEST(ZelvoMonkey, DemoFormSurvivesSeededInput) {
  const std::uint64_t wanted = EnvNumber("ZELVO_MONKEY_EVENTS", 4000);
  const auto seed = static_cast<std::uint32_t>(EnvNumber("ZELVO_MONKEY_SEED", 20261216));
  std::optional<win::HeadlessSession> session(std::in_place);
  std::vector<std::string> exceptions;
  Application->OnException = [&](TObject*, Exception& E) { exceptions.push_back(E.Message()); };
  TForm1* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  session->RunUntilIdle();

  const std::vector<TCustomZelvo*> controls{form->Zelvo1, form->Zelvo2,    form->Zelvo3,
                                            form->Zelvo4, form->Zelvo5,    form->Zelvo6,
                                            form->Zelvo7, form->FlatZelvo1};
  std::set<TObject*> placed;
  std::vector<std::pair<TCustomZelvo*, TPairs>> fixed;
  for (TCustomZelvo* c : controls) {
    for (int i = 0; i < c->GetItems()->GetCount(); ++i) placed.insert(c->GetItems()->GetObject(i));
    if (!ChangesItems(c)) fixed.emplace_back(c, SortedPairs(c));
  }
  ASSERT_EQ(fixed.size(), 4u);  // Zelvo1, 2, 3 and 6

  Monkey monkey(*session, form, seed);
  const auto start = std::chrono::steady_clock::now();
  std::uint64_t batches = 0;
  while (monkey.Events() < wanted) {
    monkey.Batch(25);
    ++batches;
    ASSERT_TRUE(exceptions.empty())
        << "seed " << seed << ", batch " << batches << ": " << exceptions.front();
    for (const auto& [c, pairs] : fixed)
      ASSERT_EQ(SortedPairs(c), pairs)
          << c->GetName() << ", seed " << seed << ", batch " << batches;
    for (TCustomZelvo* c : controls)
      for (int i = 0; i < c->GetItems()->GetCount(); ++i)
        ASSERT_TRUE(placed.count(c->GetItems()->GetObject(i)))
            << c->GetName() << " row " << i << ", seed " << seed << ", batch " << batches;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  RecordProperty("events", std::to_string(monkey.Events()));
  std::printf("monkey: seed %u, %llu events in %llu batches, %.1f s (%u virtual ms)\n", seed,
              static_cast<unsigned long long>(monkey.Events()),
              static_cast<unsigned long long>(batches), seconds, session->Now());

  // The form goes while one of its controls has the focus (the first that can take it, as
  // the seed left them): none of its handlers may run on what is already destroyed, which
  // the sanitizer build checks.
  TWinControl* focus = form->Button1;
  for (TCustomZelvo* c : controls)
    if (c->CanFocus()) {
      focus = c;
      break;
    }
  focus->SetFocus();
  session->RunUntilIdle();
  ASSERT_TRUE(focus->Focused()) << focus->GetName();
  delete form;
  session->RunUntilIdle();
  ASSERT_TRUE(exceptions.empty()) << exceptions.front();

  // Closing the session destroys what is left; a leak fails the test here.
  Application->OnException = nullptr;
  session.reset();
}

}  // namespace
