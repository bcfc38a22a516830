// The sink: the component layer's events as ATK signals.
#include "platform/a11y/Wrapper.h"

namespace atspi::detail {

namespace {

class Sink : public vcl::TAccessibleSink {
 public:
  void AccessibleEvent(const vcl::TAccessibleEventInfo& info) override {
    if (info.Event == vcl::aeDestroyed) {
      Forget(info.Source);
      return;
    }
    // Events of objects nobody asked about yet still matter for focus, the expanded
    // popup and a window coming to the front; the rest concern only objects a reader
    // has seen.
    const bool announce = info.Event == vcl::aeFocus || info.Event == vcl::aeStateChanged ||
                          info.Event == vcl::aeWindowCreated ||
                          info.Event == vcl::aeWindowActivated;
    AtkObject* atk = announce ? Wrap(info.Source) : Find(info.Source);
    if (!atk) return;
    switch (info.Event) {
      case vcl::aeFocus:
        atk_object_notify_state_change(atk, ATK_STATE_FOCUSED, TRUE);
        break;
      case vcl::aeStateChanged:
        atk_object_notify_state_change(atk, StateOf(info.State), info.Value);
        // Readers look at either: the two always go together.
        if (info.State == vcl::asEnabled)
          atk_object_notify_state_change(atk, ATK_STATE_SENSITIVE, info.Value);
        break;
      case vcl::aeNameChanged:
        g_object_notify(G_OBJECT(atk), "accessible-name");
        break;
      case vcl::aeValueChanged:
        g_object_notify(G_OBJECT(atk), "accessible-value");
        break;
      // The text that went and came, with the text itself: the removed text is gone
      // from the object by now.
      case vcl::aeTextDeleted:
      case vcl::aeTextInserted:
        if (ATK_IS_TEXT(atk))
          g_signal_emit_by_name(atk,
                                info.Event == vcl::aeTextInserted ? "text-insert" : "text-remove",
                                info.Index, info.Length, info.Text.c_str());
        break;
      case vcl::aeCaretMoved:
        if (ATK_IS_TEXT(atk)) g_signal_emit_by_name(atk, "text-caret-moved", info.Index);
        break;
      case vcl::aeTextSelectionChanged:
        if (ATK_IS_TEXT(atk)) g_signal_emit_by_name(atk, "text-selection-changed");
        break;
      case vcl::aeSelectionChanged:
        if (ATK_IS_SELECTION(atk)) g_signal_emit_by_name(atk, "selection-changed");
        break;
      case vcl::aeActiveDescendantChanged:
        if (info.Child) g_signal_emit_by_name(atk, "active-descendant-changed", Wrap(info.Child));
        break;
      case vcl::aeChildAdded: {
        // A child told without its object is asked for: it is in its place by now.
        TAccessible* child = info.Child ? info.Child : info.Source->GetChild(info.Index);
        if (child) g_signal_emit_by_name(atk, "children-changed::add", info.Index, Wrap(child));
        break;
      }
      case vcl::aeChildRemoved:
        if (info.Child) {
          g_signal_emit_by_name(atk, "children-changed::remove", info.Index, Wrap(info.Child));
        } else {
          // A row nobody asked about went: the signal carries a stand-in that is defunct
          // from the start.
          auto* gone = ATK_OBJECT(g_object_new(TypeFor(0), nullptr));
          gone->role = ATK_ROLE_LIST_ITEM;
          g_signal_emit_by_name(atk, "children-changed::remove", info.Index, gone);
          g_object_unref(gone);
        }
        break;
      case vcl::aeWindowActivated:
      case vcl::aeWindowDeactivated: {
        const bool active = info.Event == vcl::aeWindowActivated;
        atk_object_notify_state_change(atk, ATK_STATE_ACTIVE, active);
        if (ATK_IS_WINDOW(atk)) g_signal_emit_by_name(atk, active ? "activate" : "deactivate");
        break;
      }
      case vcl::aeWindowCreated:
      case vcl::aeWindowDestroyed:
        if (ATK_IS_WINDOW(atk))
          g_signal_emit_by_name(atk, info.Event == vcl::aeWindowCreated ? "create" : "destroy");
        break;
      case vcl::aeDestroyed:
        break;
    }
  }

 private:
  static void Forget(TAccessible* object) {
    auto& wrappers = State().wrappers;
    auto it = wrappers.find(object);
    if (it == wrappers.end()) return;
    AtkObject* atk = it->second;
    wrappers.erase(it);
    reinterpret_cast<ZelvoAtk*>(atk)->object = nullptr;
    atk_object_notify_state_change(atk, ATK_STATE_DEFUNCT, TRUE);
    g_object_unref(atk);
  }
};

Sink gSink;

}  // namespace

vcl::TAccessibleSink& EventSink() { return gSink; }

}  // namespace atspi::detail
