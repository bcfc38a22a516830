// The display scale. What must hold, as a ratio measured in one run: painting the open
// popup at scale 2 costs at most 4.5 times painting it at scale 1 (it has 4 times the
// pixels; glyphs at the device size are rendered once and cached like the others).
// A benchmark over its bound reports an error instead of a time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Strings.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

using Clock = std::chrono::steady_clock;

// The milliseconds `paints` repaints of an open popup of 20 rows take at `scale`, after
// a few untimed ones that fill the glyph caches. One session at a time is current, so
// the two scales are measured one after the other in the same process.
double PopupPaintMs(double scale, int paints) {
  win::HeadlessSession session(1024, 768, scale);
  auto* form = new vcl::TForm(nullptr);
  form->SetBounds(100, 100, 400, 400);
  auto* combo = new zelvo::TZelvo(form);
  combo->SetParent(form);
  combo->SetBounds(10, 10, 200, 21);
  combo->SetDropDownCount(20);
  combo->SetButtons(zelvo::kAllZLVButtons);  // the bar's glyphs are blitted too
  form->Show();
  for (int i = 0; i < 20; ++i) combo->GetItems()->Add("Popup row number " + std::to_string(i));
  combo->DropDown();
  session.RunUntilIdle();
  const win::HWND popup = combo->FPopup->GetHandle();
  auto paint = [&] {
    win::RedrawWindow(popup, nullptr, nullptr,
                      win::RDW_INVALIDATE | win::RDW_ERASE | win::RDW_FRAME | win::RDW_ALLCHILDREN);
    win::UpdateWindow(popup);
  };
  for (int i = 0; i < 3; ++i) paint();
  const auto start = Clock::now();
  for (int i = 0; i < paints; ++i) paint();
  const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  delete form;
  return ms;
}

void BM_PopupPaintAtTwoOverOne(benchmark::State& state) {
  constexpr int kPaints = 20;
  double oneMs = 0, twoMs = 0;
  for (auto _ : state) {
    oneMs += PopupPaintMs(1, kPaints);
    twoMs += PopupPaintMs(2, kPaints);
  }
  const double paints = static_cast<double>(state.iterations()) * kPaints;
  const double ratio = twoMs / oneMs;
  state.counters["scale1_ms"] = oneMs / paints;
  state.counters["scale2_ms"] = twoMs / paints;
  state.counters["ratio"] = ratio;
  state.counters["bound"] = 4.5;
  if (ratio > 4.5) state.SkipWithError("painting the popup at 2 is over 4.5x painting it at 1");
}
BENCHMARK(BM_PopupPaintAtTwoOverOne)->Unit(benchmark::kMillisecond);

}  // namespace
