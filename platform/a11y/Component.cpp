// AtkComponent: screen coordinates; window coordinates from the form's corner.
#include "platform/a11y/Wrapper.h"

namespace atspi::detail {

namespace {

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coords) {
  *x = *y = *width = *height = 0;
  TAccessible* object = Object(component);
  if (!object) return;
  const vcl::TRect r = object->GetScreenBounds();
  *x = r.left;
  *y = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  if (coords == ATK_XY_WINDOW) {
    const vcl::TPoint origin = WindowOrigin(object);
    *x -= origin.x;
    *y -= origin.y;
  }
}

// The focus moves from the message loop, as a click would move it.
gboolean GrabFocus(AtkComponent* component) {
  TAccessible* object = Object(component);
  if (!object || !object->HasState(vcl::asFocusable) || !object->HasState(vcl::asEnabled))
    return FALSE;
  return Defer(object, [](TAccessible* o) { o->GrabFocus(); });
}

}  // namespace

vcl::TPoint WindowOrigin(TAccessible* object) {
  TAccessible* top = object;
  while (top->GetParent() && top->GetParent()->GetRole() != vcl::arApplication)
    top = top->GetParent();
  const vcl::TRect window = top->GetScreenBounds();
  return vcl::TPoint{window.left, window.top};
}

void ComponentInit(gpointer iface, gpointer) {
  auto* c = static_cast<AtkComponentIface*>(iface);
  c->get_extents = GetExtents;
  c->grab_focus = GrabFocus;
}

}  // namespace atspi::detail
