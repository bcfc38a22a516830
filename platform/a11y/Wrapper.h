// The bridge's own pieces: the ATK wrapper type over vcl::TAccessible and the state
// every interface shares. One wrapper per accessible object, made when the bus first
// asks for it and dropped (marked defunct) when the object goes. Each ATK interface
// lives in a file of its own; calls that change the program are deferred to the
// message loop (Defer), the way a click would arrive.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/vcl/Accessibility.h"

// GLib's TRUE and FALSE are macros: its headers come after the window system's, whose
// TRUE and FALSE are constants.
// clang-format off
#include <atk-bridge.h>
#include <atk/atk.h>
#include <glib-object.h>
// clang-format on

namespace atspi::detail {

using vcl::TAccessible;

struct ZelvoAtk {
  AtkObject parent;
  TAccessible* object;  // nullptr once the object is gone
  gchar* name;          // the last strings handed out, owned here
  gchar* description;
};

struct ZelvoAtkClass {
  AtkObjectClass parent_class;
};

// Interfaces beyond AtkComponent, by what the object offers when it is first wrapped.
// EditableText only where the text can be edited: a reader's edits of a list-only combo
// box would be refused silently.
enum : unsigned { kAction = 1, kSelection = 2, kText = 4, kWindow = 8, kEditableText = 16 };

struct BridgeState {
  std::string programName;
  std::unordered_map<TAccessible*, AtkObject*> wrappers;
  std::deque<std::function<void()>> pending;
  std::map<unsigned, GType> types;
  // listener id -> (signal, hook)
  std::map<guint, std::pair<guint, gulong>> listeners;
  // listener id -> the reader's key snooper and its data
  std::map<guint, std::pair<AtkKeySnoopFunc, gpointer>> keyListeners;
  guint nextListener = 1;
  bool running = false;
};

BridgeState& State();

// The object a wrapper stands for; nullptr once it is gone.
TAccessible* Object(gpointer instance);
// The wrapper of an object, made on first use; Find makes none.
AtkObject* Wrap(TAccessible* object);
AtkObject* Find(TAccessible* object);
// The wrapper type for a set of interfaces (kAction …); 0 for AtkComponent alone.
GType TypeFor(unsigned mask);
// Runs `work` on the object from the message loop, if it still exists then.
gboolean Defer(TAccessible* object, std::function<void(TAccessible*)> work);

AtkRole RoleOf(vcl::TAccessibleRole role);
AtkStateType StateOf(vcl::TAccessibleState state);
// The corner of the window an object is in, for window coordinates.
vcl::TPoint WindowOrigin(TAccessible* object);
// Assistive technologies work in the host's pixels, which on a scaled desktop are the
// device pixels: the extents of a logical screen rectangle (window coordinates when
// `window`), and the logical screen point of a host point.
void HostExtents(TAccessible* object, const vcl::TRect& r, bool window, gint* x, gint* y,
                 gint* width, gint* height);
vcl::TPoint LogicalPoint(TAccessible* object, gint x, gint y, bool window);

// The interfaces' set-up, for the wrapper types (Component.cpp, Action.cpp,
// Selection.cpp, Text.cpp).
void ComponentInit(gpointer iface, gpointer);
void ActionInit(gpointer iface, gpointer);
void SelectionInit(gpointer iface, gpointer);
void TextInit(gpointer iface, gpointer);
void EditableTextInit(gpointer iface, gpointer);

// The component layer's events as ATK signals (Events.cpp).
vcl::TAccessibleSink& EventSink();
// AtkUtil: the root and the global event listeners (Util.cpp).
void InstallUtil();
// The key listeners: every key of the program's windows goes to them first (Keys.cpp).
guint AddKeyListener(AtkKeySnoopFunc listener, gpointer data);
void RemoveKeyListener(guint id);

}  // namespace atspi::detail
