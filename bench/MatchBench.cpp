// Matching at a million items, measured against the floor of unindexed work: a bare
// linear scan that case-folds the same strings. Prints each time, the floor and the
// ratio. Run: build-bench/bench/zelvo_match_bench [items] [--baseline PROBE]
// [--against MATCH_BENCH] (default 1,000,000 items). Loading time and peak memory come
// from the load probe, run as a child process (its peak RSS is its own; the median of
// three runs, as for the GTK peer's figures); with
// --baseline, the same probe built from another tree runs too and the figures are
// compared with it. With --against, this benchmark built from another tree runs first,
// and every row the two print alike is compared with its figure there. With --gtk, the
// GTK 4 peer (GtkPeer.cpp, built when GTK 4 is found; it needs a display, so run the
// whole under Xvfb) measures the first paths on GTK's drop-down in the same run.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBox.h"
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
  // Whether the popup's list has a window (it gets one when the popup first opens).
  bool ListWindowed() {
    auto* rows = dynamic_cast<vcl::TListBoxStrings*>(combo->GetItems());
    return rows && rows->GetListBox()->HandleAllocated();
  }
  win::HeadlessSession session;
  vcl::TForm* form = nullptr;
  zelvo::TZelvo* combo = nullptr;
  double loadMs = 0;
};

// Runs a load probe for `n` items three times: the median of its load times in ms and of
// its peak RSS in kB. Each run is a process of its own, which pays for its memory anew.
bool Probe(const std::string& program, int n, double& ms, long& peakKb, const char* options = "") {
  const std::string command = "'" + program + "' " + std::to_string(n) + options;
  std::vector<double> times;
  std::vector<long> peaks;
  for (int run = 0; run < 3; ++run) {
    FILE* out = popen(command.c_str(), "r");
    if (!out) return false;
    double t = 0;
    long peak = 0, before = 0;
    const bool ok = std::fscanf(out, "%lf %ld %ld", &t, &peak, &before) == 3;
    if (pclose(out) != 0 || !ok) return false;
    times.push_back(t);
    peaks.push_back(peak);
  }
  std::sort(times.begin(), times.end());
  std::sort(peaks.begin(), peaks.end());
  ms = times[1];
  peakKb = peaks[1];
  return true;
}

// Runs the benchmark built from another tree at `n` items; its rows' figures by name.
bool Against(const std::string& program, int n, std::vector<std::pair<std::string, double>>& rows) {
  const std::string command = "'" + program + "' " + std::to_string(n);
  FILE* out = popen(command.c_str(), "r");
  if (!out) return false;
  char line[512];
  while (std::fgets(line, sizeof line, out)) {
    const std::string text(line);
    // "<name padded to 58> <figure> ms ..."
    if (text.size() < 70 || text.compare(0, 6, "items ") == 0) continue;
    std::string name = text.substr(0, 58);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    char* end = nullptr;
    const double ms = std::strtod(text.c_str() + 58, &end);
    if (end && std::string(end).compare(0, 3, " ms") == 0) rows.emplace_back(name, ms);
  }
  return pclose(out) == 0;
}

std::string SelfDirectory() {
  char path[4096];
  const ssize_t len = readlink("/proc/self/exe", path, sizeof path - 1);
  if (len <= 0) return ".";
  std::string self(path, static_cast<std::size_t>(len));
  return self.substr(0, self.rfind('/'));
}

std::string CommaEntries(int entries, int n) {
  std::string text;
  for (int e = 0; e < entries; ++e) {
    if (e) text += ',';
    text += "\"item " + std::to_string(static_cast<long long>(e) * n / entries) + "\"";
  }
  return text;
}

// The floor of the multiple selection: a hash of the entries plus one pass over the rows.
double HashFloor(const std::vector<std::string>& items, const std::string& text) {
  return Millis([&] {
    std::unordered_map<std::string, int> entries;
    vcl::TStringList list;
    list.SetCommaText(text);
    for (int i = 0; i < list.GetCount(); ++i) ++entries[win::FoldForMatching(list.Get(i))];
    int hits = 0;
    for (const std::string& s : items) hits += entries.count(win::FoldForMatching(s)) ? 1 : 0;
    if (hits < 0) std::abort();
  });
}

// Writing the comma text into a multiple-selection csDropDownList control and clearing
// it again, each written back from the selection; `opened`: after the popup opened once.
double MultiSelectMs(const std::vector<std::string>& items, const std::string& text,
                     bool opened = true) {
  Control m(items, vcl::csDropDownList, true);
  if (opened) {
    m.Open();
    m.Close();
  }
  if (m.ListWindowed() != opened) std::abort();
  return Millis(
      [&] {
        m.combo->SetText(text);
        if (m.combo->GetText().empty()) std::abort();
        m.combo->SetText("");
      },
      5);
}

// The median of `runs` first runs of `work`, each on a fresh control made by `make`
// (not timed): what a freshly loaded list costs the first time.
double FirstMs(const std::function<std::unique_ptr<Control>()>& make,
               const std::function<void(Control&)>& work, int runs = 3) {
  std::vector<double> t;
  for (int r = 0; r < runs; ++r) {
    std::unique_ptr<Control> c = make();
    t.push_back(Millis([&] { work(*c); }, 1));
  }
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

// Every figure printed, by its row's name, for the comparison with another tree.
std::vector<std::pair<std::string, double>> gFigures;

void Row(const char* what, double ms, double floor, double bound) {
  gFigures.emplace_back(what, ms);
  std::printf("%-58s %10.3f ms  floor %9.3f ms  ratio %8.4f  bound %5.2f  %s\n", what, ms, floor,
              ms / floor, bound, ms / floor <= bound ? "ok" : "OVER");
}

// A figure shown for what it is, with no bound.
void InfoRow(const char* what, double ms, double floor) {
  gFigures.emplace_back(what, ms);
  std::printf("%-58s %10.3f ms  floor %9.3f ms  ratio %8.4f  (no bound)\n", what, ms, floor,
              ms / floor);
}

// Typed characters: the text then matches an item exactly, is a prefix of items, or
// matches nothing.
struct Typed {
  const char* what;
  std::string before;
  char key;
};
const Typed kTyped[] = {
    {"exact match (\"item 99999\" + 9)", "item 99999", '9'},
    {"prefix of items (\"ite\" + m)", "ite", 'm'},
    {"matching nothing (\"zz\" + z)", "zz", 'z'},
    {"non-ASCII text (\"\xC3\xA9t\xC3\xA9\" + x)", "\xC3\xA9t\xC3\xA9", 'x'},
};

// Typing "zzz" (a text that matches nothing), timed once.
double TypeZzz(Control& c) {
  return Millis(
      [&] {
        c.combo->SetText("zz");
        c.combo->SetSelStart(2);
        c.Press('z');
      },
      1);
}

struct Edit {
  const char* what;
  std::function<void()> edit;
};

// One edit, then the next typed character, five times over (the median); `bound` 0: a
// figure without a bound.
void EditRows(Control& c, const std::vector<Edit>& edits, double floor, double bound) {
  for (const Edit& e : edits) {
    std::vector<double> t;
    for (int r = 0; r < 5; ++r) {
      e.edit();
      t.push_back(TypeZzz(c));
    }
    std::sort(t.begin(), t.end());
    const double ms = t[t.size() / 2];
    if (bound > 0)
      Row(e.what, ms, floor, bound);
    else
      InfoRow(e.what, ms, floor);
  }
}

void TypedRows(Control& c, const char* prefix, double floor) {
  for (const Typed& t : kTyped) {
    const double ms = Millis([&] {
      c.combo->SetText(t.before);
      c.combo->SetSelStart(static_cast<int>(t.before.size()));
      c.Press(t.key);
    });
    if (c.combo->GetText() != t.before + t.key)
      std::printf("(typed text is \"%s\")\n", c.combo->GetText().c_str());
    Row((std::string(prefix) + t.what).c_str(), ms, floor, 0.1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int n = 1000000;
  std::string baseline;
  std::string against;
  std::string gtk;
  bool all = true;  // --comma: only the comma text rows, to profile them alone
  for (int a = 1; a < argc; ++a) {
    if (std::string(argv[a]) == "--baseline" && a + 1 < argc)
      baseline = argv[++a];
    else if (std::string(argv[a]) == "--against" && a + 1 < argc)
      against = argv[++a];
    else if (std::string(argv[a]) == "--gtk" && a + 1 < argc)
      gtk = argv[++a];
    else if (std::string(argv[a]) == "--comma")
      all = false;
    else
      n = std::atoi(argv[a]);
  }
  // The other tree's run comes first, so that the two never share the machine.
  std::vector<std::pair<std::string, double>> before;
  if (!against.empty() && !Against(against, n, before)) {
    std::printf("the benchmark to compare with did not run\n");
    return 1;
  }
  // GTK's load, first open, open again, first search, comma text: each the median of three
  // runs of the peer, as the load probe's figures are.
  double peer[5] = {};
  if (!gtk.empty()) {
    const std::string command = "'" + gtk + "' " + std::to_string(n);
    std::vector<double> runs[5];
    for (int run = 0; run < 3; ++run) {
      double f[5] = {};
      FILE* out = popen(command.c_str(), "r");
      const bool read =
          out && std::fscanf(out, "%lf %lf %lf %lf %lf", &f[0], &f[1], &f[2], &f[3], &f[4]) == 5;
      if (!out || pclose(out) != 0 || !read) {
        std::printf("the GTK 4 peer did not run (it needs a display)\n");
        return 1;
      }
      for (int k = 0; k < 5; ++k) runs[k].push_back(f[k]);
    }
    for (int k = 0; k < 5; ++k) {
      std::sort(runs[k].begin(), runs[k].end());
      peer[k] = runs[k][1];
    }
  }
  const std::vector<std::string> items = Items(n);
  const std::string last = "item " + std::to_string(n - 1);
  const double floor = Millis([&] { PlainScan(items, last); });
  std::printf("items %d; floor (bare case-folded scan to the last row) %.3f ms\n\n", n, floor);

  if (all) {
    const std::vector<std::string> small = Items(100);
    Control a(small, vcl::csDropDown, false);
    const double open100 = Millis([&] {
      a.Open();
      a.Close();
    });
    Control b(items, vcl::csDropDown, false);
    b.Open();
    b.Close();  // the first opening makes the list's window
    const double open1m = Millis([&] {
      b.Open();
      b.Close();
    });
    gFigures.emplace_back("open the popup (csDropDown, empty text)", open1m);
    std::printf("%-58s %10.3f ms  at 100 items %7.3f ms  ratio %8.3f  bound  2.00  %s\n",
                "open the popup (csDropDown, empty text)", open1m, open100, open1m / open100,
                open1m <= 2 * open100 ? "ok" : "OVER");

    // Typed characters with the popup open.
    b.Open();
    TypedRows(b, "typed character, ", floor);
    // One edit of the list as the bar's commands and a drag make it, then the next
    // typed character.
    vcl::TStrings* list = b.combo->GetItems();
    EditRows(b,
             {
        {"typed character after New (a row appended)", [&] { list->Add("NewItem"); }},
        {"typed character after Delete (a row in the middle)", [&] { list->Delete(n / 2); }},
        {"typed character after Up (two rows exchanged)",
         [&] { list->Exchange(n / 2, n / 2 - 1); }},
        {"typed character after Down (two rows exchanged)",
         [&] { list->Exchange(n / 4, n / 4 + 1); }},
        {"typed character after a drag (a row moved)", [&] { list->Move(n / 3, 2 * n / 3); }},
        {"typed character after inserting a row", [&] { list->Insert(n / 2, "inserted"); }},
             },
             floor, 3);
    b.Close();
  }
  if (all) {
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
  if (all) {
    // The same on controls whose popup never opened: the list has no window, and its
    // rows answer by walks until the index pays.
    Control k(items, vcl::csDropDown, false);
    InfoRow("no window: first typed character", TypeZzz(k), floor);
    TypedRows(k, "no window: typed character, ", floor);
    vcl::TStrings* kept = k.combo->GetItems();
    EditRows(k,
             {
        {"no window: typed character after two rows exchanged",
         [&] { kept->Exchange(n / 2, n / 2 - 1); }},
        {"no window: typed character after a row appended", [&] { kept->Add("NewItem"); }},
        {"no window: typed character after a middle row deleted",
         [&] { kept->Delete(n / 2); }},
             },
             floor, 0);
    Control c(items, vcl::csDropDownList, false);
    const std::string target = "ITEM " + std::to_string(n - 2);
    const double ms = Millis([&] {
      c.combo->SetText(target);
      c.combo->SetText("");
    });
    Row("no window: SetText of csDropDownList (and clearing)", ms, floor, 0.1);
    if (k.ListWindowed() || c.ListWindowed()) std::abort();
  }
  {
    const std::string text = CommaEntries(10000, n);
    const double ms = MultiSelectMs(items, text);
    const double hashFloor = HashFloor(items, text);
    Row("10,000 comma entries -> multiple selection (and back)", ms, hashFloor, 1);
    Row("no window: 10,000 comma entries (and back)", MultiSelectMs(items, text, false), hashFloor,
        1);
    const int tenth = n / 10;
    const std::vector<std::string> fewer = Items(tenth);
    const double msTenth = MultiSelectMs(fewer, CommaEntries(10000, tenth));
    std::printf("%-58s %10.3f ms  at %d items %7.3f ms  ratio %8.3f  bound  3.00  %s\n",
                "the same at n items against n / 10", ms, tenth, msTenth, ms / msTenth,
                ms <= 3 * msTenth ? "ok" : "OVER");
  }
  if (all) {
    // First paths: each on a freshly loaded control whose popup never opened.
    const std::vector<std::string> small = Items(100);
    auto open = [](Control& c) { c.Open(); };
    const double first100 =
        FirstMs([&] { return std::make_unique<Control>(small, vcl::csDropDown, false); }, open, 7);
    const double first1m =
        FirstMs([&] { return std::make_unique<Control>(items, vcl::csDropDown, false); }, open);
    gFigures.emplace_back("open the popup, first time (csDropDown, empty text)", first1m);
    std::printf("%-58s %10.3f ms  at 100 items %7.3f ms  ratio %8.3f  bound  3.00  %s\n",
                "open the popup, first time (csDropDown, empty text)", first1m, first100,
                first1m / first100, first1m <= 3 * first100 ? "ok" : "OVER");
    const std::string target = "ITEM " + std::to_string(n - 2);
    Row("first search of a fresh list (SetText in csDropDownList)",
        FirstMs([&] { return std::make_unique<Control>(items, vcl::csDropDownList, false); },
                [&](Control& c) { c.combo->SetText(target); }),
        floor, 3);
    const std::string text = CommaEntries(10000, n);
    const double hashFloor = HashFloor(items, text);
    Row("10,000 comma entries on a fresh list",
        FirstMs([&] { return std::make_unique<Control>(items, vcl::csDropDownList, true); },
                [&](Control& c) { c.combo->SetText(text); }),
        hashFloor, 1);
    // The first walks the rows; the second makes the index, which the later ones use.
    InfoRow("the same the second time (the index made)",
            FirstMs(
                [&] {
                  auto c = std::make_unique<Control>(items, vcl::csDropDownList, true);
                  c->combo->SetText(text);
                  c->combo->SetText("");
                  return c;
                },
                [&](Control& c) { c.combo->SetText(text); }),
            hashFloor);
  }
  if (all) {
    // Loading and peak memory, each in a child process of its own.
    double loadMs = 0;
    long peakKb = 0;
    if (!Probe(SelfDirectory() + "/zelvo_load_probe", n, loadMs, peakKb)) {
      std::printf("\nthe load probe did not run\n");
      return 1;
    }
    std::printf("\nloading %d items %.1f ms; peak memory (child's peak RSS) %ld kB\n", n, loadMs,
                peakKb);
    gFigures.emplace_back("loading", loadMs);
    // GTK's peer makes its texts before it times its list: the same loading without the
    // making of the texts, for the comparison with it.
    double madeMs = 0;
    long madeKb = 0;
    if (!Probe(SelfDirectory() + "/zelvo_load_probe", n, madeMs, madeKb, " --made")) {
      std::printf("the load probe did not run\n");
      return 1;
    }
    std::printf("loading %d items made beforehand %.1f ms\n", n, madeMs);
    gFigures.emplace_back("loading, the texts made beforehand", madeMs);
    if (!baseline.empty()) {
      double baseMs = 0;
      long baseKb = 0;
      if (!Probe(baseline, n, baseMs, baseKb)) {
        std::printf("the baseline probe did not run\n");
        return 1;
      }
      std::printf("%-58s %10.1f ms  before %9.1f ms  ratio %8.3f  bound  1.20  %s\n",
                  "loading, against the baseline", loadMs, baseMs, loadMs / baseMs,
                  loadMs <= 1.2 * baseMs ? "ok" : "OVER");
      std::printf("%-58s %10ld kB  before %9ld kB  ratio %8.3f  bound  1.00  %s\n",
                  "peak memory, against the baseline", peakKb, baseKb,
                  static_cast<double>(peakKb) / static_cast<double>(baseKb),
                  peakKb <= baseKb ? "ok" : "OVER");
    }
  }
  if (!gtk.empty()) {
    // Each first path at least twice as fast as GTK's; open again shown for what it is.
    std::printf("\nagainst GTK 4 (GtkDropDown over a GtkStringList), same run:\n");
    const struct {
      const char* name;
      double gtk;
      bool bounded;
    } rows[] = {
        {"loading, the texts made beforehand", peer[0], true},
        {"open the popup, first time (csDropDown, empty text)", peer[1], true},
        {"open the popup (csDropDown, empty text)", peer[2], false},
        {"first search of a fresh list (SetText in csDropDownList)", peer[3], true},
        {"10,000 comma entries on a fresh list", peer[4], true},
    };
    for (const auto& row : rows) {
      double ms = -1;
      for (const auto& [name, figure] : gFigures)
        if (name == row.name) ms = figure;
      if (ms < 0) continue;
      std::printf("%-58s %10.3f ms  GTK %11.3f ms  ratio %8.4f  %s\n", row.name, ms, row.gtk,
                  ms / row.gtk,
                  !row.bounded          ? "(no bound)"
                  : ms <= 0.5 * row.gtk ? "bound  0.50  ok"
                                        : "bound  0.50  OVER");
    }
  }
  if (!before.empty()) {
    // The same rows in the other tree. Figures of a few microseconds move by more than
    // the bound from one run to the next, so below 0.02 ms both ways none is judged.
    std::printf("\nagainst the other tree's run:\n");
    for (const auto& [name, ms] : gFigures) {
      for (const auto& [oldName, oldMs] : before) {
        if (oldName != name) continue;
        const char* verdict = ms < 0.02 && oldMs < 0.02 ? "(below resolution)"
                              : ms <= 1.2 * oldMs       ? "ok"
                                                        : "OVER";
        std::printf("%-58s %10.3f ms  before %9.3f ms  ratio %8.3f  bound  1.20  %s\n",
                    name.c_str(), ms, oldMs, ms / oldMs, verdict);
        break;
      }
    }
  }
  return 0;
}
