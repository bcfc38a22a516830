// Loading a list box and painting it: the time per row must not grow with the
// number of rows (adding is amortised O(1), O(log n) for variable heights, and
// painting costs the visible rows only). Compare the per-item figures of the
// 10,000 and 1,000,000 row runs.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/win/StdClasses.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"

namespace {

using namespace win;

// Parent of the list box. An owner-drawn list asks its parent for row heights and drawing, so the
// variable-height run depends on these two answers; the standard run needs neither.
LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_MEASUREITEM) {
    auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
    // Heights run from 14 to 20 and repeat every seven rows: item 6 gets 20, item 7 gets 14 again.
    // A row's position therefore can't be had by multiplying its index.
    mis->itemHeight = 14 + mis->itemID % 7;
    return TRUE;
  }
  if (msg == WM_DRAWITEM) {
    auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
    FillRect(dis->hDC, &dis->rcItem, GetSysColorBrush(COLOR_WINDOW));
    return TRUE;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void LoadAndPaint(benchmark::State& state, DWORD listStyle) {
  const int count = static_cast<int>(state.range(0));
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) texts.push_back("Item number " + std::to_string(i));
  for (auto _ : state) {
    // Each iteration starts from a new session and an empty list, built off the clock.
    state.PauseTiming();
    auto session = std::make_unique<HeadlessSession>();
    RegisterStandardClasses();
    WNDCLASSEX wc;
    wc.lpfnWndProc = &FrameProc;
    wc.lpszClassName = "BenchFrame";
    RegisterClassEx(&wc);
    HWND frame = CreateWindowEx(0, "BenchFrame", "", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr,
                                nullptr, nullptr, nullptr);
    HWND lb = CreateWindowEx(0, "LISTBOX", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | listStyle, 10,
                             10, 200, 300, frame, nullptr, nullptr, nullptr);
    // Handles what creating the windows left pending, so it isn't charged to the loading.
    session->RunUntilIdle();
    state.ResumeTiming();

    for (const std::string& t : texts)
      SendMessage(lb, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t.c_str()));
    // Selecting the middle row, 5,000 of 10,000, brings it into view, so the paint needs row
    // positions far from the top.
    SendMessage(lb, LB_SETCURSEL, static_cast<WPARAM>(count / 2), 0);
    // Paints now, inside the timed part, instead of when the queue next runs idle.
    UpdateWindow(lb);
    benchmark::DoNotOptimize(SendMessage(lb, LB_GETTOPINDEX, 0, 0));

    state.PauseTiming();
    session.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * count);
  // Total rows over total time, inverted: 10,000 rows in 5 ms give 500 ns a row.
  state.counters["ns_per_item"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

void BM_ListBoxStandard(benchmark::State& state) { LoadAndPaint(state, 0); }
// This style brings FrameProc's measuring and drawing into the timed part.
void BM_ListBoxVariableRows(benchmark::State& state) { LoadAndPaint(state, LBS_OWNERDRAWVARIABLE); }

BENCHMARK(BM_ListBoxStandard)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ListBoxVariableRows)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

}  // namespace
