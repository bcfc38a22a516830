// Text in every script. What must hold, each as a ratio measured in one run:
// - painting the open popup with 20 rows of mixed scripts costs at most 3 times the same
//   popup with Latin rows (shaped lines are cached, so a repaint shapes nothing);
// - laying out a row is linear in its length: per character, a row of 100,000 costs at
//   most twice what a row of 1,000 costs; the same for one base carrying 100,000
//   combining marks against one carrying 1,000.
// A benchmark over its bound reports an error instead of a time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Strings.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

using Clock = std::chrono::steady_clock;

const char* const kMixed[] = {
    "\xD8\xA7\xD9\x84\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A\xD8\xA9 Arabic",           // العربية
    "\xD7\xA2\xD7\x91\xD7\xA8\xD7\x99\xD7\xAA Hebrew",                           // עברית
    "\xE0\xA4\xB9\xE0\xA4\xBF\xE0\xA4\xA8\xE0\xA5\x8D\xE0\xA4\xA6\xE0\xA5\x80",  // हिन्दी
    "\xE0\xB8\xA0\xE0\xB8\xB2\xE0\xB8\xA9\xE0\xB8\xB2\xE0\xB9\x84\xE0\xB8\x97\xE0\xB8\xA2",
    "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E",                              // 日本語
    "\xED\x95\x9C\xEA\xB5\xAD\xEC\x96\xB4",                              // 한국어
    "\xE4\xB8\xAD\xE6\x96\x87 ok",                                       // 中文
    "\xCE\x95\xCE\xBB\xCE\xBB\xCE\xB7\xCE\xBD\xCE\xB9\xCE\xBA\xCE\xAC",  // Ελληνικά
    "\xD0\xA0\xD1\x83\xD1\x81\xD1\x81\xD0\xBA\xD0\xB8\xD0\xB9",          // Русский
    "ab \xD7\x90\xD7\x91 cd \xF0\x9F\x98\x80",
};

// A shown form whose control has 20 items and shows them all when open.
struct Popup {
  explicit Popup(bool mixed) {
    form = new vcl::TForm(nullptr);
    form->SetBounds(100, 100, 400, 400);
    combo = new zelvo::TZelvo(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 200, 21);
    combo->SetDropDownCount(20);
    form->Show();
    for (int i = 0; i < 20; ++i)
      combo->GetItems()->Add(mixed ? std::string(kMixed[i % std::size(kMixed)]) + " " +
                                         std::to_string(i)
                                   : "Latin item number " + std::to_string(i));
    combo->DropDown();
    session.RunUntilIdle();
  }
  ~Popup() { delete form; }

  double PaintMs() {
    const win::HWND list = combo->FListBox->GetHandle();
    const auto start = Clock::now();
    win::RedrawWindow(list, nullptr, nullptr, win::RDW_INVALIDATE | win::RDW_ERASE);
    win::UpdateWindow(list);
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }

  win::HeadlessSession session;
  vcl::TForm* form = nullptr;
  zelvo::TZelvo* combo = nullptr;
};

void BM_PopupPaintMixedOverLatin(benchmark::State& state) {
  Popup latin(false);
  Popup mixed(true);
  double latinMs = 0, mixedMs = 0;
  for (auto _ : state) {
    latinMs += latin.PaintMs();
    mixedMs += mixed.PaintMs();
  }
  const double ratio = mixedMs / latinMs;
  state.counters["latin_ms"] = latinMs / static_cast<double>(state.iterations());
  state.counters["mixed_ms"] = mixedMs / static_cast<double>(state.iterations());
  state.counters["ratio"] = ratio;
  state.counters["bound"] = 3;
  if (ratio > 3) state.SkipWithError("painting mixed rows is over 3x painting Latin rows");
}
BENCHMARK(BM_PopupPaintMixedOverLatin)->Unit(benchmark::kMillisecond);

// The time per character of measuring `text` with a first character that is new each
// time, so that the cache of shaped lines saves nothing.
double NsPerChar(win::HDC dc, const std::string& text, std::size_t length, int rounds) {
  static int fresh = 0;
  std::vector<std::string> texts;
  for (int r = 0; r < rounds; ++r)
    texts.push_back(win::EncodeUtf8(static_cast<char32_t>(0x4E00 + fresh++ % 20000)) + text);
  const auto start = Clock::now();
  for (const std::string& t : texts) {
    win::SIZE size;
    win::GetTextExtentPoint32(dc, t, &size);
    benchmark::DoNotOptimize(size);
  }
  const double ns = std::chrono::duration<double, std::nano>(Clock::now() - start).count();
  return ns / rounds / static_cast<double>(length);
}

// A row of mixed scripts, and one base with combining marks, of `length` characters.
std::string MixedRow(std::size_t length) {
  const std::string unit = "row \xD7\x90\xD7\x91 \xD8\xA8\xD8\xA8 \xE6\x97\xA5 ";  // 14 characters
  std::string row;
  for (std::size_t chars = 1; chars < length; chars += 14) row += unit;
  return row;
}
std::string MarksRow(std::size_t length) {
  std::string row = "a";
  for (std::size_t i = 1; i < length; ++i) row += (i % 2) ? "\xCC\x81" : "\xCC\x96";
  return row;
}

void LinearRows(benchmark::State& state, std::string (*make)(std::size_t)) {
  win::HeadlessSession session;
  win::HDC dc = win::GetDC(nullptr);
  win::LOGFONT lf;
  lf.lfFaceName = "MS Sans Serif";
  lf.lfHeight = -11;
  win::HFONT font = win::CreateFontIndirect(&lf);
  win::HGDIOBJ old = win::SelectObject(dc, font);
  const std::string shortRow = make(1000), longRow = make(100000);
  double shortNs = 0, longNs = 0;
  for (auto _ : state) {
    shortNs += NsPerChar(dc, shortRow, 1000, 100);
    longNs += NsPerChar(dc, longRow, 100000, 1);
  }
  win::SelectObject(dc, old);
  win::DeleteObject(font);
  win::ReleaseDC(nullptr, dc);
  const double ratio = longNs / shortNs;
  state.counters["ns_per_char_1000"] = shortNs / static_cast<double>(state.iterations());
  state.counters["ns_per_char_100000"] = longNs / static_cast<double>(state.iterations());
  state.counters["ratio"] = ratio;
  state.counters["bound"] = 2;
  if (ratio > 2) state.SkipWithError("a long row costs more than linear time");
}

void BM_LongRowIsLinear(benchmark::State& state) { LinearRows(state, MixedRow); }
BENCHMARK(BM_LongRowIsLinear)->Unit(benchmark::kMillisecond);

void BM_CombiningMarksAreLinear(benchmark::State& state) { LinearRows(state, MarksRow); }
BENCHMARK(BM_CombiningMarksAreLinear)->Unit(benchmark::kMillisecond);

}  // namespace
