// AtkUtil: the root, the toolkit's name, and the global event listeners the bridge
// installs as emission hooks ("Gtk:AtkObject:state-change", "window:activate").
#include "platform/a11y/Wrapper.h"

namespace atspi::detail {

namespace {

// The root is borrowed like any result of Wrap, and nullptr if there is no application object.
AtkObject* UtilGetRoot() {
  TAccessible* root = vcl::GetApplicationAccessible();
  return root ? Wrap(root) : nullptr;
}

const gchar* UtilGetToolkitName() { return "Zelvo"; }
const gchar* UtilGetToolkitVersion() { return ZELVO_TOOLKIT_VERSION; }

// "Gtk:AtkObject:state-change" gives the type AtkObject and the signal state-change;
// "window:activate" gives AtkWindow and activate. An unknown type or signal returns 0, which is no
// valid id.
guint UtilAddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
  gchar** parts = g_strsplit(eventType, ":", 3);
  guint id = 0;
  GType type = 0;
  const gchar* signal = nullptr;
  if (parts[0] && parts[1] && parts[2]) {
    type = g_type_from_name(parts[1]);
    signal = parts[2];
  } else if (parts[0] && parts[1] && g_str_equal(parts[0], "window")) {
    type = ATK_TYPE_WINDOW;
    signal = parts[1];
  }
  if (type) {
    // An interface's signals are registered when its default table is first set up, so this must
    // come before the lookup.
    if (G_TYPE_IS_INTERFACE(type))
      g_type_default_interface_unref(g_type_default_interface_ref(type));
    const guint signalId = g_signal_lookup(signal, type);
    if (signalId) {
      // Detail 0 lets the hook hear the signal whatever detail it is emitted with.
      const gulong hook = g_signal_add_emission_hook(signalId, 0, listener, nullptr, nullptr);
      // Key listeners draw from the same counter, so an id belongs to one of the two tables only.
      id = State().nextListener++;
      State().listeners[id] = {signalId, hook};
    }
  }
  g_strfreev(parts);
  return id;
}

void UtilRemoveGlobalEventListener(guint id) {
  auto& listeners = State().listeners;
  auto it = listeners.find(id);
  if (it == listeners.end()) return;
  g_signal_remove_emission_hook(it->second.first, it->second.second);
  listeners.erase(it);
}

}  // namespace

void InstallUtil() {
  // The reference is held, so the class stays loaded with the functions set below.
  auto* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = UtilGetRoot;
  util->get_toolkit_name = UtilGetToolkitName;
  util->get_toolkit_version = UtilGetToolkitVersion;
  util->add_global_event_listener = UtilAddGlobalEventListener;
  util->remove_global_event_listener = UtilRemoveGlobalEventListener;
  util->add_key_event_listener = AddKeyListener;
  util->remove_key_event_listener = RemoveKeyListener;
  // The interfaces' signals exist once their types are set up.
  for (GType type : {ATK_TYPE_TEXT, ATK_TYPE_SELECTION, ATK_TYPE_ACTION, ATK_TYPE_COMPONENT,
                     ATK_TYPE_WINDOW, ATK_TYPE_EDITABLE_TEXT})
    g_type_default_interface_unref(g_type_default_interface_ref(type));
  // AtkObject's own signals likewise need its class set up before a listener can look them up.
  g_type_class_unref(g_type_class_ref(ATK_TYPE_OBJECT));
}

}  // namespace atspi::detail
