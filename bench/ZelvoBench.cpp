// The control on big lists. What must hold:
// - multiple-selection sync of the text against the items grows with items + entries
//   (compare 100,000 with 1,000,000 items: at most about ten times the time);
// - opening the popup is linear in the items (it matches the text once);
// - one drag step and one scroll tick cost the same on 10,000 and 1,000,000 items.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Strings.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

// A shown form with one control holding `count` items "Item 0" ….
struct Bench {
  explicit Bench(int count, vcl::TComboBoxStyle style = vcl::csDropDown, bool multi = false) {
    form = new vcl::TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    combo = new zelvo::TZelvo(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 145, 21);
    combo->SetStyle(style);
    if (style == vcl::csOwnerDrawVariable) {
      combo->OnMeasureItem = [](vcl::TWinControl*, int index, int& height) {
        height = 13 + index % 5;
      };
      combo->OnDrawItem = [this](vcl::TWinControl*, int, vcl::TRect rect,
                                 vcl::TOwnerDrawState) { combo->GetCanvas()->FillRect(rect); };
    }
    combo->SetMultiSelect(multi);
    form->Show();
    vcl::TStrings* items = combo->GetItems();
    items->BeginUpdate();
    for (int i = 0; i < count; ++i) items->Add("Item " + std::to_string(i));
    items->EndUpdate();
    session.RunUntilIdle();
  }
  ~Bench() { delete form; }

  win::HeadlessSession session;
  vcl::TForm* form = nullptr;
  zelvo::TZelvo* combo = nullptr;
};

// Comma text of `entries` items spread over the list.
std::string Entries(int entries, int count) {
  std::string text;
  for (int e = 0; e < entries; ++e) {
    if (e) text += ',';
    text += "\"Item " + std::to_string(static_cast<long long>(e) * count / entries) + "\"";
  }
  return text;
}

void BM_MultiSelectSync(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  Bench b(count, vcl::csDropDown, true);
  b.combo->SetText(Entries(entries, count));
  for (auto _ : state) b.combo->SyncListFromText();
  state.counters["selected"] = b.combo->FListBox->GetSelCount();
  state.SetComplexityN(count);
}
BENCHMARK(BM_MultiSelectSync)
    ->ArgsProduct({{1, 100, 10000}, {10000, 100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The same after the popup was open once: the list then has its window.
void BM_MultiSelectSyncWindowed(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const int count = static_cast<int>(state.range(1));
  Bench b(count, vcl::csDropDown, true);
  b.combo->DropDown();
  b.combo->CloseUp();
  b.session.RunUntilIdle();
  b.combo->SetText(Entries(entries, count));
  for (auto _ : state) b.combo->SyncListFromText();
  state.counters["selected"] = b.combo->FListBox->GetSelCount();
}
BENCHMARK(BM_MultiSelectSyncWindowed)
    ->ArgsProduct({{1, 10000}, {100000, 1000000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Open (with the first paint of the popup) and close again.
void BM_OpenPopup(benchmark::State& state, vcl::TComboBoxStyle style) {
  const int count = static_cast<int>(state.range(0));
  Bench b(count, style);
  b.combo->SetText("Item " + std::to_string(count / 2));
  for (auto _ : state) {
    b.combo->DropDown();
    b.session.RunUntilIdle();
    state.PauseTiming();
    b.combo->CloseUp();
    b.session.RunUntilIdle();
    state.ResumeTiming();
  }
  state.SetComplexityN(count);
}
BENCHMARK_CAPTURE(BM_OpenPopup, standard, vcl::csDropDown)
    ->Arg(10000)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
BENCHMARK_CAPTURE(BM_OpenPopup, ownerDrawVariable, vcl::csOwnerDrawVariable)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// One mouse move of a held drag, alternating between two rows so the mark moves each time.
void BM_DragStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Bench b(count);
  b.combo->SetPinDown(true);
  b.combo->DropDown();
  b.combo->FListBox->SetTopIndex(count / 2);
  b.session.RunUntilIdle();
  vcl::TListBox* list = b.combo->FListBox;
  const int h = list->GetItemHeight();
  b.combo->ListMouseDown(list, vcl::mbLeft, {}, 20, h / 2);
  int row = 2;
  for (auto _ : state) {
    b.combo->ListMouseMove(list, {}, 20, row * h + h / 2);
    row = row == 2 ? 4 : 2;
  }
  b.combo->ListMouseUp(list, vcl::mbLeft, {}, 20, h / 2);
  state.SetComplexityN(count);
}
BENCHMARK(BM_DragStep)->Arg(10000)->Arg(1000000)->Iterations(20000);

// One tick of the scroll timer with the mouse in the bottom band: one line down.
void BM_ScrollTick(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  Bench b(count);
  b.combo->DropDown();
  b.combo->FListBox->SetTopIndex(count / 4);
  b.session.RunUntilIdle();
  vcl::TListBox* list = b.combo->FListBox;
  const vcl::TPoint p = list->ClientToScreen(vcl::TPoint{20, list->GetHeight() - 2});
  b.session.GetRobot().MoveTo(p.x, p.y);
  b.session.RunUntilIdle();
  b.combo->FScrollUp = false;
  for (auto _ : state) b.combo->ScrollTimerTick(b.combo->FScrollTimer);
  state.SetComplexityN(count);
}
BENCHMARK(BM_ScrollTick)->Arg(10000)->Arg(1000000)->Iterations(2000);

}  // namespace
