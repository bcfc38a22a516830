// AtkAction: the object's actions, run from the message loop.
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

gboolean DoAction(AtkAction* action, gint index) {
  TAccessible* object = Object(action);
  if (!object || index < 0 || index >= object->GetActionCount()) return FALSE;
  // The answer comes before the action runs: what cannot run now is refused now (a
  // disabled control, a button of a closed popup).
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
}

}  // namespace atspi::detail
