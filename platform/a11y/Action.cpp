// AtkAction: the object's actions, run from the message loop.
#include <string>

#include "platform/a11y/Wrapper.h"

namespace atspi::detail {

namespace {

gint GetNActions(AtkAction* action) {
  TAccessible* object = Object(action);
  return object ? object->GetActionCount() : 0;
}

const gchar* GetActionName(AtkAction* action, gint index) {
  TAccessible* object = Object(action);
  if (!object || index < 0 || index >= object->GetActionCount()) return nullptr;
  // Interned: ATK hands the string out without a copy.
  return g_intern_string(object->GetActionName(index).c_str());
}

const gchar* GetActionDescription(AtkAction* action, gint index) {
  TAccessible* object = Object(action);
  if (!object || index < 0 || index >= object->GetActionCount()) return nullptr;
  return g_intern_string(object->GetActionDescription(index).c_str());
}

// "mnemonic;sequence;shortcut": the control's own keys are shortcuts.
const gchar* GetKeybinding(AtkAction* action, gint index) {
  TAccessible* object = Object(action);
  if (!object || index < 0 || index >= object->GetActionCount()) return nullptr;
  const std::string key = object->GetActionKey(index);
  return key.empty() ? nullptr : g_intern_string((";;" + key).c_str());
}

gboolean DoAction(AtkAction* action, gint index) {
  TAccessible* object = Object(action);
  if (!object || index < 0 || index >= object->GetActionCount()) return FALSE;
  // What cannot run now is refused now (a disabled control, a button of a closed
  // popup); the bus's bridge answers the reader before the action runs, whatever this
  // says, so the refusal is that nothing happens.
  const vcl::TAccessibleStates states = object->GetStates();
  if (!states.Contains(vcl::asEnabled) || !states.Contains(vcl::asShowing)) return FALSE;
  return Defer(object, [index](TAccessible* o) { o->DoAction(index); });
}

}  // namespace

void ActionInit(gpointer iface, gpointer) {
  auto* a = static_cast<AtkActionIface*>(iface);
  a->get_n_actions = GetNActions;
  a->get_name = GetActionName;
  a->do_action = DoAction;
  a->get_description = GetActionDescription;
  a->get_keybinding = GetKeybinding;
}

}  // namespace atspi::detail
