// String list costs at a million entries: Add is amortised O(1), comma text is linear
// in its length, IndexOf folds the search string once.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/vcl/Strings.h"

namespace {

// Times adding, writing and reading comma text, searching and moving on a string list of kCount
// entries. Fill gives each benchmark the same contents, and only BM_AddMillion counts that filling
// as timed work.
constexpr int kCount = 1'000'000;

void Fill(vcl::TStringList& list) {
  // Every tenth entry contains a blank ("item 20" but "item21"), so comma text has to quote those
  // and leaves the rest bare.
  for (int i = 0; i < kCount; ++i)
    list.Add(i % 10 == 0 ? "item " + std::to_string(i) : "item" + std::to_string(i));
}

void BM_AddMillion(benchmark::State& state) {
  for (auto _ : state) {
    vcl::TStringList list;
    Fill(list);
    benchmark::DoNotOptimize(list.GetCount());
  }
}
BENCHMARK(BM_AddMillion)->Unit(benchmark::kMillisecond);

void BM_CommaTextWriteMillion(benchmark::State& state) {
  vcl::TStringList list;
  Fill(list);
  for (auto _ : state) benchmark::DoNotOptimize(list.GetCommaText());
}
BENCHMARK(BM_CommaTextWriteMillion)->Unit(benchmark::kMillisecond);

void BM_CommaTextReadMillion(benchmark::State& state) {
  vcl::TStringList source;
  Fill(source);
  std::string text = source.GetCommaText();
  for (auto _ : state) {
    vcl::TStringList list;
    list.SetCommaText(text);
    benchmark::DoNotOptimize(list.GetCount());
  }
}
BENCHMARK(BM_CommaTextReadMillion)->Unit(benchmark::kMillisecond);

void BM_IndexOfLastOfMillion(benchmark::State& state) {
  vcl::TStringList list;
  Fill(list);
  // Taking the last entry makes the search pass over all the others.
  std::string last = list.Get(kCount - 1);
  for (auto _ : state) benchmark::DoNotOptimize(list.IndexOf(last));
}
BENCHMARK(BM_IndexOfLastOfMillion)->Unit(benchmark::kMillisecond);

void BM_MoveFirstToLastOfMillion(benchmark::State& state) {
  vcl::TStringList list;
  Fill(list);
  // The order is not restored: each round moves whichever entry is now first, at the same
  // distance.
  for (auto _ : state) list.Move(0, kCount - 1);
}
BENCHMARK(BM_MoveFirstToLastOfMillion)->Unit(benchmark::kMillisecond);

}  // namespace
