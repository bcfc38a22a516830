// Painting a screen full of windows: a top-level window with 400 children that
// fill and frame their client area.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "platform/win/Backend.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/kernel/Kernel.h"

namespace {

using namespace win;

// Times two things apart from each other: invalidating and repainting windows, and composing the
// screen from their surfaces. Each benchmark builds its own Grid, whose constructor creates the
// windows, paints them and composes once, so the timed loops start from a settled screen. The
// backend's clock is a counter and its wait returns at once.
class BenchBackend : public Backend {
 public:
  DWORD Now() override { return ++now_; }
  void WaitForWork(std::optional<DWORD>, bool) override {}

 private:
  DWORD now_ = 0;
};

LRESULT CellProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m != WM_PAINT) return DefWindowProc(h, m, w, l);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(h, &ps);
  RECT r;
  GetClientRect(h, &r);
  FillRect(dc, &r, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWTEXT));
  EndPaint(h, &ps);
  return 0;
}

struct Grid {
  // Declared first, so it exists before the constructor body calls window functions and is
  // destroyed after the other members.
  System system{std::make_unique<BenchBackend>(), 1024, 768};
  HWND top = nullptr;
  Surface screen;

  Grid() {
    WNDCLASSEX wc;
    wc.lpfnWndProc = CellProc;
    // A class brush may be a system colour index plus one; the offset keeps index 0 distinct from
    // a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_3DFACE + 1);
    wc.lpszClassName = "Cell";
    RegisterClassEx(&wc);
    top = CreateWindowEx(0, "Cell", "", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 1024, 768,
                         nullptr, nullptr, nullptr, nullptr);
    // 20 columns by 20 rows, one pixel apart: child 399 starts at (969, 722) and ends at (1019,
    // 759), inside the parent.
    for (int i = 0; i < 400; ++i)
      CreateWindowEx(0, "Cell", "", WS_CHILD | WS_VISIBLE | WS_BORDER, (i % 20) * 51, (i / 20) * 38,
                     50, 37, top, nullptr, nullptr, nullptr);
    UpdateWindow(top);
    detail::ComposeScreen(screen);
  }
};

void InvalidateAllAndPaint(benchmark::State& state) {
  Grid g;
  for (auto _ : state) {
    RedrawWindow(g.top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    UpdateWindow(g.top);
  }
}
BENCHMARK(InvalidateAllAndPaint);

void InvalidateSmallRectAndPaint(benchmark::State& state) {
  Grid g;
  // Straddles a corner where four cells meet: columns 5 and 6 (from x 255 and 306), rows 7 and 8
  // (from y 266 and 304).
  RECT r{300, 300, 310, 310};
  for (auto _ : state) {
    RedrawWindow(g.top, &r, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
    UpdateWindow(g.top);
  }
}
BENCHMARK(InvalidateSmallRectAndPaint);

void ComposeAfterSmallPaint(benchmark::State& state) {
  Grid g;
  RECT r{300, 300, 310, 310};
  for (auto _ : state) {
    state.PauseTiming();
    // RDW_UPDATENOW paints before the call returns, so painting stays in the untimed part.
    RedrawWindow(g.top, &r, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    state.ResumeTiming();
    benchmark::DoNotOptimize(detail::ComposeScreen(g.screen));
  }
}
BENCHMARK(ComposeAfterSmallPaint);

void ComposeWholeScreen(benchmark::State& state) {
  Grid g;
  for (auto _ : state) {
    // Marks the surface without repainting a window, so only composition work follows.
    detail::MarkSurfaceDirty(detail::FromHandle(g.top)->surface.get(), RECT{0, 0, 1024, 768});
    benchmark::DoNotOptimize(detail::ComposeScreen(g.screen));
  }
}
BENCHMARK(ComposeWholeScreen);

}  // namespace
