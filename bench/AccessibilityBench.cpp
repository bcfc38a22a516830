// The control with a screen reader attached, on big lists. What must hold: opening the
// popup and moving the current row to the end cost about the same with a reader as
// without one (compare the two rows of each size in one run), on 10,000 and 1,000,000
// items alike; the reader's list makes only the row objects it tells of ("rows").
#include <benchmark/benchmark.h>

#include <string>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Forms.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

// A reader that hears everything and keeps nothing.
class NullSink : public vcl::TAccessibleSink {
 public:
  void AccessibleEvent(const vcl::TAccessibleEventInfo&) override {}
};

void BM_OpenAndGoToTheEnd(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const bool reader = state.range(1) != 0;
  NullSink sink;
  if (reader) vcl::SetAccessibleSink(&sink);
  {
    win::HeadlessSession session;
    auto* form = new vcl::TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    auto* combo = new zelvo::TZelvo(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 145, 21);
    combo->SetStyle(vcl::csDropDownList);
    form->Show();
    vcl::TStrings* items = combo->GetItems();
    items->BeginUpdate();
    for (int i = 0; i < count; ++i) items->Add("Item " + std::to_string(i));
    items->EndUpdate();
    combo->SetItemIndex(0);
    if (reader) combo->GetAccessible();  // the reader has seen the control
    session.RunUntilIdle();
    for (auto _ : state) {
      combo->DropDown();
      combo->MoveCurrentRow(count - 1, false);
      session.RunUntilIdle();
      state.PauseTiming();
      combo->CloseUp();
      combo->SetItemIndex(0);
      session.RunUntilIdle();
      state.ResumeTiming();
    }
    if (auto* list = dynamic_cast<vcl::TListBoxAccessible*>(combo->FListBox->FindAccessible()))
      state.counters["rows"] = list->GetRowObjectCount();
    delete form;
  }
  vcl::SetAccessibleSink(nullptr);
}
BENCHMARK(BM_OpenAndGoToTheEnd)
    ->ArgsProduct({{10000, 1000000}, {0, 1}})
    ->ArgNames({"items", "reader"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

}  // namespace
