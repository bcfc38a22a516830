// AtkSelection: the selection among a container's children (remove_selection and
// ref_selection count among the selected).
#include "platform/a11y/Wrapper.h"

namespace atspi::detail {

namespace {

gboolean AddSelection(AtkSelection* selection, gint index) {
  // A child that is not there (a closed list has none) cannot be selected.
  TAccessible* object = Object(selection);
  if (!object || index < 0 || index >= object->GetChildCount()) return FALSE;
  // The range was checked against the children of now, while the selecting happens later from the
  // queue; TRUE means only that it was queued.
  return Defer(object, [index](TAccessible* o) { o->SelectChild(index); });
}

// The nth selected child is looked for when the work runs, so earlier queued changes count. With
// children 1 and 3 selected and nth 1, child 1 raises seen from 0 to 1 and child 3 then matches.
gboolean RemoveSelection(AtkSelection* selection, gint nth) {
  return Defer(Object(selection), [nth](TAccessible* o) {
    int seen = 0;
    for (int i = 0; i < o->GetChildCount(); ++i)
      if (o->IsChildSelected(i) && seen++ == nth) {
        // The walk stops here: one call deselects at most one child.
        o->DeselectChild(i);
        return;
      }
  });
}

gboolean ClearSelection(AtkSelection* selection) {
  return Defer(Object(selection), [](TAccessible* o) {
    for (int i = 0; i < o->GetChildCount(); ++i)
      if (o->IsChildSelected(i)) o->DeselectChild(i);
  });
}

// Here nth counts among the selected children, while IsChildSelected takes an index among all of
// them. The caller owns the reference.
AtkObject* RefSelection(AtkSelection* selection, gint nth) {
  TAccessible* object = Object(selection);
  TAccessible* child = object ? object->GetSelectedChild(nth) : nullptr;
  return child ? ATK_OBJECT(g_object_ref(Wrap(child))) : nullptr;
}

gint GetSelectionCount(AtkSelection* selection) {
  TAccessible* object = Object(selection);
  return object ? object->GetSelectedCount() : 0;
}

gboolean IsChildSelected(AtkSelection* selection, gint index) {
  TAccessible* object = Object(selection);
  return object && object->IsChildSelected(index);
}

}  // namespace

// GLib calls this for each wrapper type whose mask has kSelection.
void SelectionInit(gpointer iface, gpointer) {
  auto* s = static_cast<AtkSelectionIface*>(iface);
  s->add_selection = AddSelection;
  s->remove_selection = RemoveSelection;
  s->clear_selection = ClearSelection;
  s->ref_selection = RefSelection;
  s->get_selection_count = GetSelectionCount;
  s->is_child_selected = IsChildSelected;
}

}  // namespace atspi::detail
