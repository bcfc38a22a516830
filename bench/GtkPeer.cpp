// The same first paths as the matching benchmark's, on GTK 4's drop-down over a string
// list, so that the two are measured in one run on one machine: loading N items "item 0"
// …, the first and a second opening of the popup, the first search of a freshly loaded
// list (a case-folded walk to the item, then selecting it) and 10,000 comma entries on a
// freshly loaded list (a hash of the entries and one pass, into a multiple selection).
// Needs a display (run it under Xvfb). Prints "<load> <first open> <open again>
// <first search> <comma entries>" in milliseconds.
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void Pump() {
  while (g_main_context_pending(nullptr)) g_main_context_iteration(nullptr, FALSE);
}

bool gPainted = false;
void AfterPaint(GdkFrameClock*, gpointer) { gPainted = true; }

// Runs the loop until `popover` is shown and a frame of it has been painted.
void WaitShown(GtkWidget* popover) {
  while (!gtk_widget_get_mapped(popover)) g_main_context_iteration(nullptr, TRUE);
  GdkFrameClock* clock = gtk_widget_get_frame_clock(popover);
  gPainted = false;
  const gulong id = g_signal_connect(clock, "after-paint", G_CALLBACK(AfterPaint), nullptr);
  gtk_widget_queue_draw(popover);
  while (!gPainted) g_main_context_iteration(nullptr, TRUE);
  g_signal_handler_disconnect(clock, id);
}

struct Peer {
  GtkWidget* window = nullptr;
  GtkWidget* dropdown = nullptr;
  GtkStringList* list = nullptr;
  double loadMs = 0;

  explicit Peer(const std::vector<const char*>& strings) {
    window = gtk_window_new();
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
    dropdown = gtk_drop_down_new(nullptr, nullptr);
    gtk_window_set_child(GTK_WINDOW(window), dropdown);
    gtk_window_present(GTK_WINDOW(window));
    while (!gtk_widget_get_mapped(dropdown)) g_main_context_iteration(nullptr, TRUE);
    Pump();
    const auto start = Clock::now();
    list = gtk_string_list_new(strings.data());
    gtk_drop_down_set_model(GTK_DROP_DOWN(dropdown), G_LIST_MODEL(list));
    Pump();
    loadMs = Since(start);
  }
  ~Peer() {
    gtk_window_destroy(GTK_WINDOW(window));
    Pump();
    g_object_unref(list);
  }
  // The drop-down's button opens its popover, its other child.
  GtkWidget* Button() const { return gtk_widget_get_first_child(dropdown); }
  GtkWidget* Popover() const {
    for (GtkWidget* w = gtk_widget_get_first_child(dropdown); w; w = gtk_widget_get_next_sibling(w))
      if (GTK_IS_POPOVER(w)) return w;
    return nullptr;
  }
  double Open() {
    const auto start = Clock::now();
    g_signal_emit_by_name(Button(), "clicked");
    WaitShown(Popover());
    return Since(start);
  }
  void Close() {
    gtk_popover_popdown(GTK_POPOVER(Popover()));
    while (gtk_widget_get_mapped(Popover())) g_main_context_iteration(nullptr, TRUE);
    Pump();
  }
};

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
  gtk_init();
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) texts.push_back("item " + std::to_string(i));
  std::vector<const char*> strings;
  for (const std::string& s : texts) strings.push_back(s.c_str());
  strings.push_back(nullptr);

  double load = 0, firstOpen = 0, openAgain = 0, search = 0, comma = 0;
  {
    Peer p(strings);
    load = p.loadMs;
    firstOpen = p.Open();
    p.Close();
    openAgain = p.Open();
    p.Close();
  }
  {
    // The text "ITEM n-2" looked up ignoring case, and its row selected.
    Peer p(strings);
    const auto start = Clock::now();
    gchar* key = g_utf8_casefold(("ITEM " + std::to_string(n - 2)).c_str(), -1);
    const guint count = g_list_model_get_n_items(G_LIST_MODEL(p.list));
    guint found = GTK_INVALID_LIST_POSITION;
    for (guint i = 0; i < count && found == GTK_INVALID_LIST_POSITION; ++i) {
      gchar* folded = g_utf8_casefold(gtk_string_list_get_string(p.list, i), -1);
      if (std::strcmp(folded, key) == 0) found = i;
      g_free(folded);
    }
    gtk_drop_down_set_selected(GTK_DROP_DOWN(p.dropdown), found);
    Pump();
    search = Since(start);
    g_free(key);
  }
  {
    // 10,000 entries, each an item, selected in a multiple selection over the list.
    Peer p(strings);
    GtkMultiSelection* selection = gtk_multi_selection_new(G_LIST_MODEL(g_object_ref(p.list)));
    const auto start = Clock::now();
    GHashTable* entries = g_hash_table_new_full(g_str_hash, g_str_equal, g_free, nullptr);
    for (int e = 0; e < 10000; ++e)
      g_hash_table_add(
          entries,
          g_utf8_casefold(("item " + std::to_string(static_cast<long long>(e) * n / 10000)).c_str(),
                          -1));
    GtkBitset* chosen = gtk_bitset_new_empty();
    const guint count = g_list_model_get_n_items(G_LIST_MODEL(p.list));
    for (guint i = 0; i < count; ++i) {
      gchar* folded = g_utf8_casefold(gtk_string_list_get_string(p.list, i), -1);
      if (g_hash_table_contains(entries, folded)) gtk_bitset_add(chosen, i);
      g_free(folded);
    }
    GtkBitset* all = gtk_bitset_new_range(0, count);
    gtk_selection_model_set_selection(GTK_SELECTION_MODEL(selection), chosen, all);
    Pump();
    comma = Since(start);
    if (gtk_bitset_is_empty(chosen)) std::abort();
    gtk_bitset_unref(all);
    gtk_bitset_unref(chosen);
    g_hash_table_unref(entries);
    g_object_unref(selection);
  }
  std::printf("%.3f %.3f %.3f %.3f %.3f\n", load, firstOpen, openAgain, search, comma);
  return 0;
}
