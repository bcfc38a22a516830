// Loads N items "item 0" … into a shown control, opens its popup once and types one
// character, then prints "<load ms> <peak RSS kB> <RSS kB before loading>". Each text
// is made as it is added, and the time counts the making; with --made, the texts are
// all made beforehand and only their adding is timed, as the GTK peer times its list. A program
// of its own so that the peak is this work's alone; the matching benchmark runs it, and
// the same source built from an older tree gives that tree's figures.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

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
  int n = 1000000;
  bool made = false;
  for (int a = 1; a < argc; ++a) {
    if (std::string(argv[a]) == "--made")
      made = true;
    else
      n = std::atoi(argv[a]);
  }
  std::vector<std::string> texts;
  if (made)
    for (int i = 0; i < n; ++i) texts.push_back("item " + std::to_string(i));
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
  if (made) {
    for (const std::string& t : texts) list->Add(t);
  } else {
    for (int i = 0; i < n; ++i) {
      text = "item ";
      text += std::to_string(i);
      list->Add(text);
    }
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
