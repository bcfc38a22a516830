// AtkComponent: screen coordinates; window coordinates from the form's corner.
#include "platform/a11y/Wrapper.h"
#include "platform/win/Scale.h"
#include "platform/win/System.h"

namespace atspi::detail {

namespace {

void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coords) {
  *x = *y = *width = *height = 0;
  TAccessible* object = Object(component);
  if (!object) return;
  HostExtents(object, object->GetScreenBounds(), coords == ATK_XY_WINDOW, x, y, width, height);
}

double HostScale() {
  win::System* sys = win::System::Current();
  return sys ? sys->Scale() : 1;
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

void HostExtents(TAccessible* object, const vcl::TRect& r, bool window, gint* x, gint* y,
                 gint* width, gint* height) {
  const double scale = HostScale();
  const vcl::TPoint origin = window ? WindowOrigin(object) : vcl::TPoint{0, 0};
  // Edges go to their device pixels first, so that the extents cover exactly the pixels
  // the object is painted on.
  const int left = win::ToDevice(r.left, scale), top = win::ToDevice(r.top, scale);
  *x = left - win::ToDevice(origin.x, scale);
  *y = top - win::ToDevice(origin.y, scale);
  *width = win::ToDevice(r.right, scale) - left;
  *height = win::ToDevice(r.bottom, scale) - top;
}

vcl::TPoint LogicalPoint(TAccessible* object, gint x, gint y, bool window) {
  const double scale = HostScale();
  if (window) {
    const vcl::TPoint origin = WindowOrigin(object);
    x += win::ToDevice(origin.x, scale);
    y += win::ToDevice(origin.y, scale);
  }
  return vcl::TPoint{win::ToLogical(x, scale), win::ToLogical(y, scale)};
}

void ComponentInit(gpointer iface, gpointer) {
  auto* c = static_cast<AtkComponentIface*>(iface);
  c->get_extents = GetExtents;
  c->grab_focus = GrabFocus;
}

}  // namespace atspi::detail
