// Throughput of the drawing paths a repaint leans on: rectangle fills, text
// (cached glyphs) and DrawText layout.
#include <benchmark/benchmark.h>

#include <memory>
#include <optional>

#include "platform/win/Backend.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"

namespace {

// Each benchmark builds a Canvas, whose window system runs on a stub backend with a fixed clock
// and waits that return at once, and draws into a 400 by 300 memory bitmap. Setup stays outside
// the timed loop, so the figures cover the drawing calls alone.
class IdleBackend : public win::Backend {
 public:
  win::DWORD Now() override { return 0; }
  void WaitForWork(std::optional<win::DWORD>, bool) override {}
};

struct Canvas {
  // Members initialise in declaration order, so the system exists before the drawing objects below
  // are created and outlives them on destruction.
  win::System system{std::make_unique<IdleBackend>()};
  win::HDC dc = win::CreateCompatibleDC(nullptr);
  win::HBITMAP bmp = win::CreateCompatibleBitmap(dc, 400, 300);
  win::HFONT font = [] {
    win::LOGFONT lf;
    lf.lfHeight = -11;
    lf.lfFaceName = "MS Sans Serif";
    return win::CreateFontIndirect(&lf);
  }();
  Canvas() {
    win::SelectObject(dc, bmp);
    win::SelectObject(dc, font);
  }
};

void BM_FillRect(benchmark::State& state) {
  Canvas c;
  win::RECT r{0, 0, 400, 300};
  win::HBRUSH brush = win::GetSysColorBrush(win::COLOR_BTNFACE);
  for (auto _ : state) win::FillRect(c.dc, &r, brush);
  // An item is one pixel here: 120,000 per fill.
  state.SetItemsProcessed(state.iterations() * 400 * 300);
}
BENCHMARK(BM_FillRect);

void BM_TextOut(benchmark::State& state) {
  Canvas c;
  win::SetBkMode(c.dc, win::TRANSPARENT);
  const char* line = "The quick brown fox jumps over the lazy dog 0123456789";
  for (auto _ : state) win::TextOut(c.dc, 4, 4, line);
  // The line has 54 characters, so the rate is in characters; change both together.
  state.SetItemsProcessed(state.iterations() * 54);
}
BENCHMARK(BM_TextOut);

void BM_DrawTextWrapped(benchmark::State& state) {
  Canvas c;
  const char* text =
      "Items of a list are drawn one row at a time; each row's text is laid out, "
      "wrapped at blanks and clipped to its rectangle.";
  for (auto _ : state) {
    // Narrow enough that the text must wrap.
    win::RECT r{0, 0, 150, 300};
    benchmark::DoNotOptimize(win::DrawText(c.dc, text, &r, win::DT_WORDBREAK));
  }
}
BENCHMARK(BM_DrawTextWrapped);

}  // namespace
