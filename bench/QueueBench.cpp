// Message throughput of the queue on the headless backend.
#include <benchmark/benchmark.h>

#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"

namespace {

using namespace win;

// Measures posting messages to a window and taking them out again, in bursts of 100,000 and one at
// a time. Both benchmarks share MakeWindow and CountingProc, which counts each WM_APP it receives.
// The burst run resets this counter before posting and compares it after pumping.
long g_handled = 0;

LRESULT CountingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_APP) {
    ++g_handled;
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

HWND MakeWindow() {
  WNDCLASSEX wc;
  wc.lpfnWndProc = CountingProc;
  wc.lpszClassName = "QueueBench";
  RegisterClassEx(&wc);
  return CreateWindowEx(0, "QueueBench", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                        nullptr, nullptr, nullptr);
}

// Posts 100,000 messages, then pumps them with PeekMessage/DispatchMessage.
void BM_PostAndPeek100k(benchmark::State& state) {
  HeadlessSession session;
  HWND w = MakeWindow();
  // Clears the messages left by creating the window, so the loop meets its own.
  session.RunUntilIdle();
  for (auto _ : state) {
    g_handled = 0;
    for (int i = 0; i < 100'000; ++i) PostMessage(w, WM_APP, i, 0);
    MSG m;
    // PeekMessage returns false on an empty queue instead of waiting, which ends the loop.
    while (PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
    if (g_handled != 100'000) state.SkipWithError("messages were lost");
  }
  state.SetItemsProcessed(state.iterations() * 100'000);
}
BENCHMARK(BM_PostAndPeek100k)->Unit(benchmark::kMillisecond);

// One message posted and taken through GetMessage, as a main loop does.
void BM_PostAndGetOne(benchmark::State& state) {
  HeadlessSession session;
  HWND w = MakeWindow();
  session.RunUntilIdle();
  MSG m;
  for (auto _ : state) {
    PostMessage(w, WM_APP, 0, 0);
    // GetMessage waits while the queue is empty, so the post must come first; 0 means WM_QUIT and
    // -1 an error.
    if (GetMessage(&m, nullptr, 0, 0) <= 0) state.SkipWithError("no message");
    DispatchMessage(&m);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostAndGetOne);

}  // namespace
