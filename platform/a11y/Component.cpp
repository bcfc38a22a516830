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

}  // namespace

vcl::TPoint WindowOrigin(TAccessible* object) {
  TAccessible* top = object;
  while (top->GetParent() && top->GetParent()->GetRole() != vcl::arApplication)
    top = top->GetParent();
  const vcl::TRect window = top->GetScreenBounds();
  return vcl::TPoint{window.left, window.top};
}

void ComponentInit(gpointer iface, gpointer) {
  static_cast<AtkComponentIface*>(iface)->get_extents = GetExtents;
}

}  // namespace atspi::detail
