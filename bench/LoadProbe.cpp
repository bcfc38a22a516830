// Loads N items "item 0" … into a shown control, opens its popup once and types one
// character, then prints "<load ms> <peak RSS kB> <RSS kB before loading>". A program
// of its own so that the peak is this work's alone; the matching benchmark runs it, and
// the same source built from an older tree gives that tree's figures.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Strings.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

long CurrentRssKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * 4;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  win::HeadlessSession session;
  auto* form = new vcl::TForm(nullptr);
  form->SetBounds(100, 100, 400, 300);
  auto* combo = new zelvo::TZelvo(form);
  combo->SetParent(form);
  combo->SetBounds(10, 10, 145, 21);
  form->Show();
  session.RunUntilIdle();
  std::string text;
  const long before = CurrentRssKb();
  const auto start = std::chrono::steady_clock::now();
  vcl::TStrings* list = combo->GetItems();
  list->BeginUpdate();
  for (int i = 0; i < n; ++i) {
    text = "item ";
    text += std::to_string(i);
    list->Add(text);
  }
  list->EndUpdate();
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  session.RunUntilIdle();
  combo->DropDown();
  session.RunUntilIdle();
  combo->SetText("item 12");
  vcl::TChar key = '3';
  combo->PopupKeyPress(combo, key);
  combo->CloseUp();
  session.RunUntilIdle();
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("%.1f %ld %ld\n", ms, u.ru_maxrss, before);
  delete form;
  return 0;
}
