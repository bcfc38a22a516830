// Matching at a million items, measured against the floor of unindexed work: a bare
// linear scan that case-folds the same strings. Prints each time, the floor and the
// ratio. Run: build-bench/bench/zelvo_match_bench [items] (default 1,000,000).
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Strings.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

using Clock = std::chrono::steady_clock;

// The median of `runs` timings of `work`, in milliseconds.
double Millis(const std::function<void()>& work, int runs = 5) {
  std::vector<double> t;
  for (int r = 0; r < runs; ++r) {
    const auto start = Clock::now();
    work();
    t.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

std::vector<std::string> Items(int count) {
  std::vector<std::string> items;
  items.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) items.push_back("item " + std::to_string(i));
  return items;
}

// The floor: fold every string and compare it with the folded text.
int PlainScan(const std::vector<std::string>& items, const std::string& text) {
  const std::string key = win::FoldForMatching(text);
  for (std::size_t i = 0; i < items.size(); ++i)
    if (win::FoldForMatching(items[i]) == key) return static_cast<int>(i);
  return -1;
}

struct Control {
  Control(const std::vector<std::string>& items, vcl::TComboBoxStyle style, bool multi) {
    form = new vcl::TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    combo = new zelvo::TZelvo(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 145, 21);
    combo->SetStyle(style);
    combo->SetMultiSelect(multi);
    form->Show();
    loadMs = Millis(
        [&] {
          vcl::TStrings* list = combo->GetItems();
          list->BeginUpdate();
          list->Clear();
          for (const std::string& s : items) list->Add(s);
          list->EndUpdate();
        },
        1);
    session.RunUntilIdle();
  }
  ~Control() { delete form; }
  void Open() {
    combo->DropDown();
    session.RunUntilIdle();
  }
  void Close() {
    combo->CloseUp();
    session.RunUntilIdle();
  }
  void Press(char c) {
    vcl::TChar key = static_cast<vcl::TChar>(c);
    combo->PopupKeyPress(combo, key);
  }
  win::HeadlessSession session;
  vcl::TForm* form = nullptr;
  zelvo::TZelvo* combo = nullptr;
  double loadMs = 0;
};

long PeakKb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return u.ru_maxrss;
}

void Row(const char* what, double ms, double floor, double bound) {
  std::printf("%-58s %10.3f ms  floor %9.3f ms  ratio %8.4f  bound %5.2f  %s\n", what, ms, floor,
              ms / floor, bound, ms / floor <= bound ? "ok" : "OVER");
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const std::vector<std::string> items = Items(n);
  const std::string last = "item " + std::to_string(n - 1);
  const double floor = Millis([&] { PlainScan(items, last); });
  std::printf("items %d; floor (bare case-folded scan to the last row) %.3f ms\n\n", n, floor);

  {
    const std::vector<std::string> small = Items(100);
    Control a(small, vcl::csDropDown, false);
    const double open100 = Millis([&] {
      a.Open();
      a.Close();
    });
    Control b(items, vcl::csDropDown, false);
    std::printf("loading %d items: %.1f ms; peak memory so far %ld kB\n", n, b.loadMs, PeakKb());
    b.Open();
    b.Close();  // the first opening makes the list's window
    const double open1m = Millis([&] {
      b.Open();
      b.Close();
    });
    std::printf("%-58s %10.3f ms  at 100 items %7.3f ms  ratio %8.3f  bound  2.00  %s\n",
                "open the popup (csDropDown, empty text)", open1m, open100, open1m / open100,
                open1m <= 2 * open100 ? "ok" : "OVER");

    // Typed characters with the popup open: the text then matches an item exactly, is a
    // prefix of items, or matches nothing.
    b.Open();
    struct Typed {
      const char* what;
      std::string before;
      char key;
    } typed[] = {
        {"typed character, exact match (\"item 99999\" + 9)", "item 99999", '9'},
        {"typed character, prefix of items (\"ite\" + m)", "ite", 'm'},
        {"typed character, matching nothing (\"zz\" + z)", "zz", 'z'},
    };
    for (const Typed& t : typed) {
      const double ms = Millis([&] {
        b.combo->SetText(t.before);
        b.combo->SetSelStart(static_cast<int>(t.before.size()));
        b.Press(t.key);
      });
      Row(t.what, ms, floor, 0.1);
    }
    // One edit of the list, then the next typed character.
    b.combo->GetItems()->Delete(n / 2);
    double ms = Millis(
        [&] {
          b.combo->SetText("zz");
          b.combo->SetSelStart(2);
          b.Press('z');
        },
        1);
    Row("typed character after deleting a row", ms, floor, 3);
    b.combo->GetItems()->Insert(n / 2, "inserted");
    ms = Millis(
        [&] {
          b.combo->SetText("zz");
          b.combo->SetSelStart(2);
          b.Press('z');
        },
        1);
    Row("typed character after inserting a row", ms, floor, 3);
    b.combo->GetItems()->Move(n / 3, 2 * n / 3);
    ms = Millis(
        [&] {
          b.combo->SetText("zz");
          b.combo->SetSelStart(2);
          b.Press('z');
        },
        1);
    Row("typed character after moving a row", ms, floor, 3);
    b.Close();
  }
  {
    Control c(items, vcl::csDropDownList, false);
    c.Open();
    c.Close();
    const std::string target = "ITEM " + std::to_string(n - 2);
    const double ms = Millis([&] {
      c.combo->SetText(target);
      c.combo->SetText("");
    });
    Row("SetText of csDropDownList finding its item (and clearing)", ms, floor, 0.1);
  }
  {
    Control m(items, vcl::csDropDownList, true);
    m.Open();
    m.Close();
    std::string text;
    for (int e = 0; e < 10000; ++e) {
      if (e) text += ',';
      text += "\"item " + std::to_string(static_cast<long long>(e) * n / 10000) + "\"";
    }
    // The floor here: a hash of the entries plus one pass over the rows.
    const double hashFloor = Millis([&] {
      std::unordered_map<std::string, int> entries;
      vcl::TStringList list;
      list.SetCommaText(text);
      for (int i = 0; i < list.GetCount(); ++i) ++entries[win::FoldForMatching(list.Get(i))];
      int hits = 0;
      for (const std::string& s : items) hits += entries.count(win::FoldForMatching(s)) ? 1 : 0;
      if (hits < 0) std::abort();
    });
    const double ms = Millis(
        [&] {
          m.combo->SetText(text);
          m.combo->SetText("");
        },
        3);
    Row("10,000 comma entries -> multiple selection (and back)", ms, hashFloor, 1);
  }
  std::printf("\npeak memory %ld kB\n", PeakKb());
  return 0;
}
