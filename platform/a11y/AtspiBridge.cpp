// ATK objects over vcl::TAccessible, and the AtkUtil that hands their root to the AT-SPI
// bridge. One wrapper per accessible object, made when the bus first asks for it and
// dropped (marked defunct) when the object goes. Calls that change the program (actions,
// selection, text) are queued and run from the message loop after the bus's callbacks
// return, the way a click would arrive.
#include "platform/a11y/AtspiBridge.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

#include "platform/vcl/Accessibility.h"
#include "platform/win/ExternalSource.h"
#include "platform/win/System.h"

// GLib's TRUE and FALSE are macros: its headers come after the window system's, whose
// TRUE and FALSE are constants.
// clang-format off
#include <atk-bridge.h>
#include <atk/atk.h>
#include <glib-object.h>
// clang-format on

namespace atspi {

namespace {

using vcl::TAccessible;

// --- the wrapper type

struct ZelvoAtk {
  // GObject instance layout. The parent has to stay the first member, since the code casts freely
  // between AtkObject pointers and this struct. GObject zero-fills a new instance, so all three
  // fields start as null until Wrap sets the object.
  AtkObject parent;
  // Not owned. The getters test it before use, because a reader on the bus may hold a reference to
  // the wrapper long after Forget or StopBridge has cleared this pointer.
  TAccessible* object;  // nullptr once the object is gone
  gchar* name;          // the last strings handed out, owned here
  gchar* description;
};

// Adds nothing to AtkObjectClass, but gives TypeFor a class size to register that matches the
// type's own class struct.
struct ZelvoAtkClass {
  AtkObjectClass parent_class;
};

// Interfaces beyond AtkComponent, by what the object offers when it is first wrapped.
enum : unsigned { kAction = 1, kSelection = 2, kText = 4, kWindow = 8 };

// Everything the bridge keeps between calls, reached through State(). Wrappers and pending are
// emptied by StopBridge; types is not, because a GType registered statically stays registered for
// the life of the process and its name cannot be registered again.
struct BridgeState {
  std::string programName;
  // Owns one reference to each wrapper, the one g_object_new returned. Being in this map is also
  // the test for "still alive" that queued work relies on, so an entry must leave it before its
  // object is destroyed.
  std::unordered_map<TAccessible*, AtkObject*> wrappers;
  // Work queued by Defer, oldest first, run by Pump on the message loop.
  std::deque<std::function<void()>> pending;
  // One GType for each combination of interface bits, since GObject attaches interfaces to a type
  // and not to a single instance.
  std::map<unsigned, GType> types;
  // listener id -> (signal, hook)
  std::map<guint, std::pair<guint, gulong>> listeners;
  // Starts at 1 because UtilAddGlobalEventListener returns 0 for a listener it could not install.
  guint nextListener = 1;
  bool running = false;
};

BridgeState& State() {
  static BridgeState state;
  return state;
}

// AtkObject's class, saved by ClassInit so that Finalize can chain up. Each type made by TypeFor
// derives directly from AtkObject, so every ClassInit stores the same value.
GObjectClass* gParentClass = nullptr;

// Takes any ATK interface pointer too: GObject interface pointers are the instance itself, so the
// cast needs no adjustment. The result is null once the wrapper is defunct, which callers must
// check.
TAccessible* Object(gpointer instance) { return reinterpret_cast<ZelvoAtk*>(instance)->object; }

AtkObject* Wrap(TAccessible* object);

// Runs `work` on the object from the message loop, if it still exists then.
gboolean Defer(TAccessible* object, std::function<void(TAccessible*)> work) {
  // TRUE means only that the work was queued. The caller on the bus gets its answer before
  // anything has run, so a later failure or a vanished object is not reported back.
  if (!object) return FALSE;
  // The raw pointer is kept only as a key: it is looked up among the wrappers before the work may
  // use it. Arguments for the work have to be captured by value, since the caller's stack is gone
  // by the time it runs.
  State().pending.push_back([object, work = std::move(work)] {
    if (State().wrappers.count(object)) work(object);
  });
  return TRUE;
}

// Has no default label, so a compiler that checks switches over enums can point out a role added
// without a mapping. Such a role would reach the reader as ATK_ROLE_UNKNOWN.
AtkRole RoleOf(vcl::TAccessibleRole role) {
  switch (role) {
    case vcl::arApplication:
      return ATK_ROLE_APPLICATION;
    case vcl::arFrame:
      return ATK_ROLE_FRAME;
    case vcl::arPanel:
      return ATK_ROLE_PANEL;
    case vcl::arLabel:
      return ATK_ROLE_LABEL;
    case vcl::arPushButton:
      return ATK_ROLE_PUSH_BUTTON;
    case vcl::arToggleButton:
      return ATK_ROLE_TOGGLE_BUTTON;
    case vcl::arText:
      return ATK_ROLE_TEXT;
    case vcl::arComboBox:
      return ATK_ROLE_COMBO_BOX;
    case vcl::arList:
      return ATK_ROLE_LIST;
    case vcl::arListItem:
      return ATK_ROLE_LIST_ITEM;
    case vcl::arToolBar:
      return ATK_ROLE_TOOL_BAR;
    case vcl::arUnknown:
      break;
  }
  return ATK_ROLE_UNKNOWN;
}

// Used both for whole state sets in RefStateSet and for single changes in the sink, so that a
// state carries the same ATK name in both.
AtkStateType StateOf(vcl::TAccessibleState state) {
  switch (state) {
    case vcl::asEnabled:
      return ATK_STATE_ENABLED;
    case vcl::asVisible:
      return ATK_STATE_VISIBLE;
    case vcl::asShowing:
      return ATK_STATE_SHOWING;
    case vcl::asFocusable:
      return ATK_STATE_FOCUSABLE;
    case vcl::asFocused:
      return ATK_STATE_FOCUSED;
    case vcl::asActive:
      return ATK_STATE_ACTIVE;
    case vcl::asExpandable:
      return ATK_STATE_EXPANDABLE;
    case vcl::asExpanded:
      return ATK_STATE_EXPANDED;
    case vcl::asEditable:
      return ATK_STATE_EDITABLE;
    case vcl::asMultiSelectable:
      return ATK_STATE_MULTISELECTABLE;
    case vcl::asSelectable:
      return ATK_STATE_SELECTABLE;
    case vcl::asSelected:
      return ATK_STATE_SELECTED;
    case vcl::asCheckable:
      return ATK_STATE_CHECKABLE;
    case vcl::asChecked:
      return ATK_STATE_CHECKED;
    case vcl::asDefunct:
      return ATK_STATE_DEFUNCT;
  }
  return ATK_STATE_INVALID;
}

// ATK's name and description getters return strings the caller does not free. The copy therefore
// lives in the wrapper and stays valid until the next call for the same slot, or until Finalize.
const gchar* Keep(gchar*& slot, const std::string& value) {
  g_free(slot);
  slot = g_strdup(value.c_str());
  return slot;
}

// --- AtkObject

const gchar* GetName(AtkObject* atk) {
  auto* self = reinterpret_cast<ZelvoAtk*>(atk);
  // A literal is returned here without touching the slot, so the string last handed out stays
  // valid after the object has gone.
  if (!self->object) return "";
  std::string name = self->object->GetName();
  // An application object with no name of its own is announced by the name given to StartBridge.
  if (name.empty() && self->object->GetRole() == vcl::arApplication) name = State().programName;
  return Keep(self->name, name);
}

const gchar* GetDescription(AtkObject* atk) {
  auto* self = reinterpret_cast<ZelvoAtk*>(atk);
  return self->object ? Keep(self->description, self->object->GetDescription()) : "";
}

// Returns a borrowed pointer, as ATK expects of get_parent; the reference stays with the wrapper
// map. RefChild differs in that its caller receives a reference of its own.
AtkObject* GetParent(AtkObject* atk) {
  TAccessible* object = Object(atk);
  TAccessible* parent = object ? object->GetParent() : nullptr;
  return parent ? Wrap(parent) : nullptr;
}

gint GetNChildren(AtkObject* atk) {
  TAccessible* object = Object(atk);
  return object ? object->GetChildCount() : 0;
}

// Wrappers come into being as the bus walks down the tree: asking for a child wraps it. The added
// reference belongs to the caller, and the map keeps its own, so the caller's unref does not end
// the wrapper.
AtkObject* RefChild(AtkObject* atk, gint index) {
  TAccessible* object = Object(atk);
  TAccessible* child = object ? object->GetChild(index) : nullptr;
  return child ? ATK_OBJECT(g_object_ref(Wrap(child))) : nullptr;
}

gint GetIndexInParent(AtkObject* atk) {
  TAccessible* object = Object(atk);
  return object ? object->GetIndexInParent() : -1;
}

AtkRole GetRole(AtkObject* atk) {
  TAccessible* object = Object(atk);
  return object ? RoleOf(object->GetRole()) : ATK_ROLE_INVALID;
}

// Builds a fresh set on each call, owned by the caller. For an object that has gone, the set holds
// DEFUNCT and nothing else.
AtkStateSet* RefStateSet(AtkObject* atk) {
  AtkStateSet* set = atk_state_set_new();
  TAccessible* object = Object(atk);
  if (!object) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  const vcl::TAccessibleStates states = object->GetStates();
  // Walks the enumeration by value, so it relies on asEnabled being the first state and asDefunct
  // the last, with no gaps. A state declared outside that range would not be reported.
  for (int s = vcl::asEnabled; s <= vcl::asDefunct; ++s)
    if (states.Contains(static_cast<vcl::TAccessibleState>(s)))
      atk_state_set_add_state(set, StateOf(static_cast<vcl::TAccessibleState>(s)));
  // ATK splits what the component layer treats as one state: ENABLED and SENSITIVE are reported
  // together.
  if (states.Contains(vcl::asEnabled)) atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  if (object->GetRole() == vcl::arText || object->GetRole() == vcl::arComboBox)
    atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
  return set;
}

// The caller frees the list with its names and values through GLib, so both strings must be heap
// copies and not literals.
AtkAttributeSet* GetAttributes(AtkObject*) {
  auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  attribute->name = g_strdup("toolkit");
  attribute->value = g_strdup("Zelvo");
  return g_slist_append(nullptr, attribute);
}

// Runs when the last reference goes, which can be well after Forget if the bus still held one. The
// parent's finalize must come last, as it releases the instance's base part.
void Finalize(GObject* gobject) {
  auto* self = reinterpret_cast<ZelvoAtk*>(gobject);
  g_free(self->name);
  g_free(self->description);
  gParentClass->finalize(gobject);
}

// GLib calls this once for each type TypeFor registers, when the first instance is made. It
// replaces AtkObject's default methods with the ones above.
void ClassInit(gpointer klass, gpointer) {
  gParentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
  G_OBJECT_CLASS(klass)->finalize = Finalize;
  auto* atk = ATK_OBJECT_CLASS(klass);
  atk->get_name = GetName;
  atk->get_description = GetDescription;
  atk->get_parent = GetParent;
  atk->get_n_children = GetNChildren;
  atk->ref_child = RefChild;
  atk->get_index_in_parent = GetIndexInParent;
  atk->get_role = GetRole;
  atk->ref_state_set = RefStateSet;
  atk->get_attributes = GetAttributes;
}

// --- AtkComponent: screen coordinates; window coordinates from the form's corner.

// The corner of the window an object is in, for window coordinates.
vcl::TPoint WindowOrigin(TAccessible* object) {
  // Climbs until the parent is the application or there is none. For a label on a panel on a form
  // it passes the panel and stops at the form, whose corner is the origin.
  TAccessible* top = object;
  while (top->GetParent() && top->GetParent()->GetRole() != vcl::arApplication)
    top = top->GetParent();
  const vcl::TRect window = top->GetScreenBounds();
  return vcl::TPoint{window.left, window.top};
}


void GetExtents(AtkComponent* component, gint* x, gint* y, gint* width, gint* height,
                AtkCoordType coords) {
  *x = *y = *width = *height = 0;
  // The outputs are zeroed before this test, so a defunct object reports an empty rectangle at 0,0
  // and not whatever the caller had in its variables.
  TAccessible* object = Object(component);
  if (!object) return;
  const vcl::TRect r = object->GetScreenBounds();
  *x = r.left;
  *y = r.top;
  *width = r.right - r.left;
  *height = r.bottom - r.top;
  // Bounds arrive in screen coordinates. With the window's corner at 100,100, an object at 120,130
  // is reported at 20,30; its size is unaffected.
  if (coords == ATK_XY_WINDOW) {
    const vcl::TPoint origin = WindowOrigin(object);
    *x -= origin.x;
    *y -= origin.y;
  }
}

void ComponentInit(gpointer iface, gpointer) {
  static_cast<AtkComponentIface*>(iface)->get_extents = GetExtents;
}

// --- AtkAction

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
  // The index is checked now so that a bad one can be refused with FALSE; once the action is
  // queued there is no way left to report it.
  if (!object || index < 0 || index >= object->GetActionCount()) return FALSE;
  return Defer(object, [index](TAccessible* o) { o->DoAction(index); });
}

void ActionInit(gpointer iface, gpointer) {
  auto* a = static_cast<AtkActionIface*>(iface);
  a->get_n_actions = GetNActions;
  a->get_name = GetActionName;
  a->do_action = DoAction;
}

// --- AtkSelection (remove_selection and ref_selection count among the selected)

gboolean AddSelection(AtkSelection* selection, gint index) {
  // The index counts all children here, unlike RemoveSelection, where it counts among the selected
  // ones.
  return Defer(Object(selection), [index](TAccessible* o) { o->SelectChild(index); });
}

gboolean RemoveSelection(AtkSelection* selection, gint nth) {
  // The search is done inside the queued work, so nth is counted against the selection as it
  // stands when the work runs, after any earlier requests in the queue.
  return Defer(Object(selection), [nth](TAccessible* o) {
    int seen = 0;
    // The counter advances only on selected children, because && skips seen++ for the others. With
    // children 1, 4 and 6 selected and nth 1, child 1 raises seen to 1, and child 4 then matches
    // and is deselected. An nth past the last selected child changes nothing.
    for (int i = 0; i < o->GetChildCount(); ++i)
      if (o->IsChildSelected(i) && seen++ == nth) {
        o->DeselectChild(i);
        return;
      }
  });
}

gboolean ClearSelection(AtkSelection* selection) {
  return Defer(Object(selection), [](TAccessible* o) {
    // Asks for the child count on each turn and tests each child before deselecting it, so
    // children that are not selected are left untouched.
    for (int i = 0; i < o->GetChildCount(); ++i)
      if (o->IsChildSelected(i)) o->DeselectChild(i);
  });
}

// Like RefChild, gives the caller its own reference, and wraps the child if the bus had not met it
// yet.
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

void SelectionInit(gpointer iface, gpointer) {
  auto* s = static_cast<AtkSelectionIface*>(iface);
  s->add_selection = AddSelection;
  s->remove_selection = RemoveSelection;
  s->clear_selection = ClearSelection;
  s->ref_selection = RefSelection;
  s->get_selection_count = GetSelectionCount;
  s->is_child_selected = IsChildSelected;
}

// --- AtkText and AtkEditableText: offsets count characters.

std::string TextOf(gpointer instance) {
  // A defunct object reads as empty text, so the text getters built on this need no null test of
  // their own.
  TAccessible* object = Object(instance);
  return object ? object->GetText() : std::string();
}

gchar* GetText(AtkText* text, gint start, gint end) {
  const std::string value = TextOf(text);
  // Character count, not bytes: "Café" is 4 characters in 5 bytes. All offsets below are compared
  // with this count and passed to GLib functions that also count characters.
  const glong length = g_utf8_strlen(value.c_str(), -1);
  // A negative end means "to the end of the text". For "Café", 0 to -1 becomes 0 to 4; an end of 9
  // is cut to 4 as well.
  if (end < 0 || end > length) end = static_cast<gint>(length);
  if (start < 0) start = 0;
  // The caller frees the result, so an empty range must still be an allocated string.
  if (start >= end) return g_strdup("");
  return g_utf8_substring(value.c_str(), start, end);
}

gint GetCharacterCount(AtkText* text) {
  return static_cast<gint>(g_utf8_strlen(TextOf(text).c_str(), -1));
}

gunichar GetCharacterAtOffset(AtkText* text, gint offset) {
  const std::string value = TextOf(text);
  // The offset just past the last character is a valid caret position but has no character, so it
  // gives 0 like any other offset out of range.
  if (offset < 0 || offset >= g_utf8_strlen(value.c_str(), -1)) return 0;
  return g_utf8_get_char(g_utf8_offset_to_pointer(value.c_str(), offset));
}

vcl::TTextBoundary BoundaryOf(AtkTextBoundary boundary) {
  switch (boundary) {
    case ATK_TEXT_BOUNDARY_CHAR:
      return vcl::tbChar;
    case ATK_TEXT_BOUNDARY_WORD_START:
      return vcl::tbWordStart;
    case ATK_TEXT_BOUNDARY_WORD_END:
      return vcl::tbWordEnd;
    case ATK_TEXT_BOUNDARY_SENTENCE_START:
      return vcl::tbSentenceStart;
    case ATK_TEXT_BOUNDARY_SENTENCE_END:
      return vcl::tbSentenceEnd;
    case ATK_TEXT_BOUNDARY_LINE_START:
      return vcl::tbLineStart;
    case ATK_TEXT_BOUNDARY_LINE_END:
      return vcl::tbLineEnd;
  }
  // Reached only if the bus passes a value outside the enumeration; single characters are the
  // fallback.
  return vcl::tbChar;
}

using RangeFunction = void (*)(const std::string&, int, vcl::TTextBoundary, int&, int&);

gchar* TextRange(AtkText* text, gint offset, vcl::TTextBoundary boundary, RangeFunction range,
                 gint* start, gint* end) {
  const std::string value = TextOf(text);
  int s = 0, e = 0;
  // The range function returns its bounds in characters, which is what g_utf8_substring expects.
  // The same bounds go back to the caller, so the string and the offsets always describe the same
  // piece. The at, before and after variants differ only in the function passed in.
  range(value, offset, boundary, s, e);
  *start = s;
  *end = e;
  return g_utf8_substring(value.c_str(), s, e);
}

gchar* GetTextAtOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                       gint* end) {
  return TextRange(text, offset, BoundaryOf(boundary), vcl::TextRangeAt, start, end);
}

gchar* GetTextBeforeOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                           gint* end) {
  return TextRange(text, offset, BoundaryOf(boundary), vcl::TextRangeBefore, start, end);
}

gchar* GetTextAfterOffset(AtkText* text, gint offset, AtkTextBoundary boundary, gint* start,
                          gint* end) {
  return TextRange(text, offset, BoundaryOf(boundary), vcl::TextRangeAfter, start, end);
}

// Words and sentences run from one start to the next; a paragraph is a line here.
gchar* GetStringAtOffset(AtkText* text, gint offset, AtkTextGranularity granularity, gint* start,
                         gint* end) {
  vcl::TTextBoundary boundary = vcl::tbChar;
  switch (granularity) {
    case ATK_TEXT_GRANULARITY_CHAR:
      boundary = vcl::tbChar;
      break;
    case ATK_TEXT_GRANULARITY_WORD:
      boundary = vcl::tbWordStart;
      break;
    case ATK_TEXT_GRANULARITY_SENTENCE:
      boundary = vcl::tbSentenceStart;
      break;
    case ATK_TEXT_GRANULARITY_LINE:
    case ATK_TEXT_GRANULARITY_PARAGRAPH:
      boundary = vcl::tbLineStart;
      break;
  }
  return TextRange(text, offset, boundary, vcl::TextRangeAt, start, end);
}

gint GetCaretOffset(AtkText* text) {
  TAccessible* object = Object(text);
  // A negative offset from the object is reported as 0, so the reader always gets a usable
  // position.
  return object ? std::max(object->GetCaretOffset(), 0) : 0;
}

gboolean SetCaretOffset(AtkText* text, gint offset) {
  return Defer(Object(text), [offset](TAccessible* o) { o->SetCaretOffset(offset); });
}

gint GetNSelections(AtkText* text) {
  TAccessible* object = Object(text);
  return object ? object->GetTextSelectionCount() : 0;
}

gchar* GetSelection(AtkText* text, gint nth, gint* start, gint* end) {
  *start = *end = 0;
  TAccessible* object = Object(text);
  // The outputs are already 0 at this point, so an nth that does not exist returns null together
  // with an empty range.
  int s = 0, e = 0;
  if (!object || !object->GetTextSelection(nth, s, e)) return nullptr;
  *start = s;
  *end = e;
  return g_utf8_substring(object->GetText().c_str(), s, e);
}

gboolean AddTextSelection(AtkText* text, gint start, gint end) {
  // Here and in the two setters below, the offsets are passed on unchecked; the object's own
  // method receives them when the queued work runs.
  return Defer(Object(text), [start, end](TAccessible* o) { o->AddTextSelection(start, end); });
}

gboolean RemoveTextSelection(AtkText* text, gint nth) {
  return Defer(Object(text), [nth](TAccessible* o) { o->RemoveTextSelection(nth); });
}

gboolean SetTextSelection(AtkText* text, gint nth, gint start, gint end) {
  return Defer(Object(text),
               [nth, start, end](TAccessible* o) { o->SetTextSelection(nth, start, end); });
}

void GetCharacterExtents(AtkText* text, gint offset, gint* x, gint* y, gint* width, gint* height,
                         AtkCoordType coords) {
  *x = *y = *width = *height = 0;
  TAccessible* object = Object(text);
  if (!object) return;
  const vcl::TRect r = object->GetCharacterBounds(offset);
  // A rectangle empty in both directions stands for "no bounds" and leaves the zeros in place.
  // Without this return, window coordinates would shift it: with the window at 100,100 it would
  // come out at -100,-100. A rectangle with no width but some height still passes.
  if (r.right == r.left && r.bottom == r.top) return;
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

gint GetOffsetAtPoint(AtkText* text, gint x, gint y, AtkCoordType coords) {
  TAccessible* object = Object(text);
  if (!object) return -1;
  // The reverse of GetExtents: the object expects screen coordinates, so the window's corner is
  // added. With the window at 100,100, the point 20,5 becomes 120,105.
  if (coords == ATK_XY_WINDOW) {
    const vcl::TPoint origin = WindowOrigin(object);
    x += origin.x;
    y += origin.y;
  }
  return object->GetOffsetAtPoint(vcl::TPoint{x, y});
}

void TextInit(gpointer iface, gpointer) {
  auto* t = static_cast<AtkTextIface*>(iface);
  t->get_text = GetText;
  t->get_character_count = GetCharacterCount;
  t->get_character_at_offset = GetCharacterAtOffset;
  t->get_text_at_offset = GetTextAtOffset;
  t->get_text_before_offset = GetTextBeforeOffset;
  t->get_text_after_offset = GetTextAfterOffset;
  t->get_string_at_offset = GetStringAtOffset;
  t->get_caret_offset = GetCaretOffset;
  t->set_caret_offset = SetCaretOffset;
  t->get_n_selections = GetNSelections;
  t->get_selection = GetSelection;
  // AtkText and AtkSelection both have an add_selection and a remove_selection. The text versions
  // carry "Text" in their names, so take care which one is assigned where.
  t->add_selection = AddTextSelection;
  t->remove_selection = RemoveTextSelection;
  t->set_selection = SetTextSelection;
  t->get_character_extents = GetCharacterExtents;
  t->get_offset_at_point = GetOffsetAtPoint;
}

// Editing from the bus runs from the message loop, as typing would.
void SetTextContents(AtkEditableText* text, const gchar* value) {
  // Copied because the caller's string need only last for this call, while the work runs later.
  std::string copy = value ? value : "";
  Defer(Object(text), [copy](TAccessible* o) { o->SetText(copy); });
}

void InsertText(AtkEditableText* text, const gchar* value, gint length, gint* position) {
  if (!value || !position) return;
  // The length counts bytes and a negative one means the string ends at its zero, whereas the
  // position counts characters.
  std::string copy = length < 0 ? std::string(value) : std::string(value, static_cast<size_t>(length));
  // Saved before the position moves on: the queued work must insert at the old place. Inserting a
  // two-byte "é" at 3 inserts at 3 and hands 4 back to the caller.
  const gint at = *position;
  // Where the caller's text ends once it is in (unless the edit's limit cuts it).
  *position += static_cast<gint>(g_utf8_strlen(copy.c_str(), -1));
  Defer(Object(text), [copy, at](TAccessible* o) { o->InsertText(at, copy); });
}

void DeleteText(AtkEditableText* text, gint start, gint end) {
  Defer(Object(text), [start, end](TAccessible* o) {
    // A negative end is resolved when the work runs, so it means the end of the text as earlier
    // queued edits have left it.
    o->DeleteText(start, end < 0 ? vcl::Utf8Length(o->GetText()) : end);
  });
}

void CopyText(AtkEditableText* text, gint start, gint end) {
  Defer(Object(text), [start, end](TAccessible* o) { o->CopyText(start, end); });
}

void CutText(AtkEditableText* text, gint start, gint end) {
  Defer(Object(text), [start, end](TAccessible* o) { o->CutText(start, end); });
}

void PasteText(AtkEditableText* text, gint position) {
  Defer(Object(text), [position](TAccessible* o) { o->PasteText(position); });
}

void EditableTextInit(gpointer iface, gpointer) {
  auto* e = static_cast<AtkEditableTextIface*>(iface);
  e->set_text_contents = SetTextContents;
  e->insert_text = InsertText;
  e->delete_text = DeleteText;
  e->copy_text = CopyText;
  e->cut_text = CutText;
  e->paste_text = PasteText;
}

// Registers a type on first need and reuses it afterwards. The mask makes the type name unique:
// actions and text give 1 + 4, hence "ZelvoAccessible5". Interfaces have to be added before the
// first instance is made, which holds because Wrap creates instances only from the type returned
// here.
GType TypeFor(unsigned mask) {
  auto& types = State().types;
  if (auto it = types.find(mask); it != types.end()) return it->second;
  GTypeInfo info{};
  // The sizes must cover the full structs. With AtkObject's sizes, the wrapper's own fields would
  // lie outside the memory GLib allocates.
  info.class_size = sizeof(ZelvoAtkClass);
  info.class_init = ClassInit;
  info.instance_size = sizeof(ZelvoAtk);
  const std::string name = "ZelvoAccessible" + std::to_string(mask);
  GType type = g_type_register_static(ATK_TYPE_OBJECT, name.c_str(), &info, GTypeFlags(0));
  const GInterfaceInfo component{ComponentInit, nullptr, nullptr};
  // Added whatever the mask says, so each wrapper can be asked for its place on the screen.
  g_type_add_interface_static(type, ATK_TYPE_COMPONENT, &component);
  if (mask & kAction) {
    const GInterfaceInfo action{ActionInit, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_ACTION, &action);
  }
  if (mask & kSelection) {
    const GInterfaceInfo selection{SelectionInit, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_SELECTION, &selection);
  }
  if (mask & kText) {
    const GInterfaceInfo text{TextInit, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_TEXT, &text);
    // Text always brings the editable interface with it. Whether the text may really be changed is
    // told by the EDITABLE state, not by the interface.
    const GInterfaceInfo editable{EditableTextInit, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_EDITABLE_TEXT, &editable);
  }
  if (mask & kWindow) {
    // AtkWindow has no methods: frames implement it for its signals (window:activate …).
    const GInterfaceInfo window{nullptr, nullptr, nullptr};
    g_type_add_interface_static(type, ATK_TYPE_WINDOW, &window);
  }
  types[mask] = type;
  return type;
}

// Returns the object's one wrapper, creating it if needed, as a borrowed pointer; callers that
// hand it to ATK as owned add a reference. The object must be alive, since its role and abilities
// are read here.
AtkObject* Wrap(TAccessible* object) {
  auto& wrappers = State().wrappers;
  if (auto it = wrappers.find(object); it != wrappers.end()) return it->second;
  // The mask is worked out once and fixes the interfaces for the wrapper's whole life. An object
  // that gains its first action later keeps a wrapper without AtkAction.
  unsigned mask = 0;
  if (object->GetActionCount() > 0) mask |= kAction;
  if (object->HasSelection()) mask |= kSelection;
  if (object->HasText()) mask |= kText;
  if (object->GetRole() == vcl::arFrame) mask |= kWindow;
  auto* atk = ATK_OBJECT(g_object_new(TypeFor(mask), nullptr));
  reinterpret_cast<ZelvoAtk*>(atk)->object = object;
  atk->role = RoleOf(object->GetRole());
  // The reference from g_object_new passes to the map here; Forget or StopBridge gives it up.
  wrappers[object] = atk;
  return atk;
}

// Looks up without creating, for events that matter only if the bus already knows the object.
AtkObject* Find(TAccessible* object) {
  auto& wrappers = State().wrappers;
  auto it = wrappers.find(object);
  return it == wrappers.end() ? nullptr : it->second;
}

// --- the sink: the component layer's events as ATK signals

class Sink : public vcl::TAccessibleSink {
 public:
  void AccessibleEvent(const vcl::TAccessibleEventInfo& info) override {
    // Handled before anything else so that an object on its way out is never wrapped anew.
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
        // The event's value carries whether the state was gained or lost.
        atk_object_notify_state_change(atk, StateOf(info.State), info.Value);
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
        // A wrapper has the text interface only if the object had text when it was wrapped. The
        // signals belong to that interface, and emitting one on a type without it would only
        // produce a GLib warning. The selection and window signals are guarded for the same
        // reason.
        if (ATK_IS_TEXT(atk))
          g_signal_emit_by_name(atk, info.Event == vcl::aeTextInserted ? "text-insert" : "text-remove",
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
      case vcl::aeChildAdded:
      case vcl::aeChildRemoved:
        // The signal carries the child's wrapper, so one is made even for a child the bus has not
        // seen. For a removal this means the event must be sent while the child still exists.
        if (info.Child)
          g_signal_emit_by_name(atk,
                                info.Event == vcl::aeChildAdded ? "children-changed::add"
                                                                : "children-changed::remove",
                                info.Index, Wrap(info.Child));
        break;
      case vcl::aeWindowActivated:
      case vcl::aeWindowDeactivated: {
        // A window turning active or inactive is told twice: as a state change on the object and
        // as a window signal, for listeners to either.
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
      // Already dealt with at the top; listed so that the switch covers this event without a
      // default label.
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
    // Removed from the map first, so that work still queued for the object finds nothing and is
    // skipped.
    wrappers.erase(it);
    // Cleared before the notification, because a listener may query the wrapper from inside the
    // signal; it then sees a defunct object instead of calling into one being destroyed.
    reinterpret_cast<ZelvoAtk*>(atk)->object = nullptr;
    atk_object_notify_state_change(atk, ATK_STATE_DEFUNCT, TRUE);
    // Gives up the map's reference. If the bus holds others, the wrapper lives on as an empty
    // shell whose getters return their defaults.
    g_object_unref(atk);
  }
};

// A single static sink is enough, as it has no fields of its own; the shared state is in State().
Sink gSink;

// --- AtkUtil: the root, and the global event listeners the bridge installs as
// emission hooks ("Gtk:AtkObject:state-change", "window:activate").

AtkObject* UtilGetRoot() {
  TAccessible* root = vcl::GetApplicationAccessible();
  return root ? Wrap(root) : nullptr;
}

const gchar* UtilGetToolkitName() { return "Zelvo"; }
const gchar* UtilGetToolkitVersion() { return ZELVO_TOOLKIT_VERSION; }

guint UtilAddGlobalEventListener(GSignalEmissionHook listener, const gchar* eventType) {
  // At most three parts: "Gtk:AtkObject:state-change" gives the type in the second and the signal
  // in the third, while "window:activate" gives only two and implies AtkWindow.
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
    // An interface's signals are registered when its default vtable is first set up, so it is
    // referenced once before the lookup; otherwise the signal might not be found.
    if (G_TYPE_IS_INTERFACE(type))
      g_type_default_interface_unref(g_type_default_interface_ref(type));
    const guint signalId = g_signal_lookup(signal, type);
    // An unknown type or signal leaves the id at 0, and nothing is recorded.
    if (signalId) {
      const gulong hook = g_signal_add_emission_hook(signalId, 0, listener, nullptr, nullptr);
      id = State().nextListener++;
      // GLib needs both the signal and the hook to remove an emission hook, so the pair is stored
      // under the single id the caller gets.
      State().listeners[id] = {signalId, hook};
    }
  }
  // The signal name points into this array, so it may be freed only after the lookup.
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

// Key events are not passed to listeners: 0 is returned as the id, and the matching remove has
// nothing to do.
guint UtilAddKeyEventListener(AtkKeySnoopFunc, gpointer) { return 0; }
void UtilRemoveKeyEventListener(guint) {}

void InstallUtil() {
  // This class reference is not released, which keeps the class and the functions set on it
  // loaded.
  auto* util = ATK_UTIL_CLASS(g_type_class_ref(ATK_TYPE_UTIL));
  util->get_root = UtilGetRoot;
  util->get_toolkit_name = UtilGetToolkitName;
  util->get_toolkit_version = UtilGetToolkitVersion;
  util->add_global_event_listener = UtilAddGlobalEventListener;
  util->remove_global_event_listener = UtilRemoveGlobalEventListener;
  util->add_key_event_listener = UtilAddKeyEventListener;
  util->remove_key_event_listener = UtilRemoveKeyEventListener;
  // The interfaces' signals exist once their types are set up.
  for (GType type : {ATK_TYPE_TEXT, ATK_TYPE_SELECTION, ATK_TYPE_ACTION, ATK_TYPE_COMPONENT,
                     ATK_TYPE_WINDOW, ATK_TYPE_EDITABLE_TEXT})
    g_type_default_interface_unref(g_type_default_interface_ref(type));
  // Creating the AtkObject class once registers its own signals, such as state-change, so that
  // listeners can find them before the first wrapper exists.
  g_type_class_unref(g_type_class_ref(ATK_TYPE_OBJECT));
}

// How long the loop may sleep while the bus is idle: requests from a reader wait at
// most this long.
constexpr win::DWORD kBusPollMs = 10;

win::DWORD Pump() {
  bool worked = false;
  // Serves GLib's default context without blocking. The limit of 64 rounds keeps a busy bus from
  // holding up the program's own messages; what remains is taken on the next call.
  for (int i = 0; i < 64 && g_main_context_iteration(nullptr, FALSE); ++i) worked = true;
  auto& pending = State().pending;
  // Runs after the bus's callbacks have returned. Work queued by other work is run in the same
  // pass, since the loop goes on until the queue is empty.
  while (!pending.empty()) {
    // Moved out and popped before it runs: the work may add to the queue or clear it, and must
    // neither be destroyed while running nor run a second time.
    auto work = std::move(pending.front());
    pending.pop_front();
    work();
    worked = true;
  }
  // After any work the loop is told not to sleep, as more may be waiting; when idle it may sleep
  // for 10 ms.
  return worked ? 0 : kBusPollMs;
}

}  // namespace

bool StartBridge(const std::string& programName) {
  BridgeState& state = State();
  // A second start changes nothing, not even the program name.
  if (state.running) return true;
  win::System* system = win::System::Current();
  if (!system) return false;
  state.programName = programName;
  if (!programName.empty()) g_set_prgname(programName.c_str());
  // Has to come before the adaptor starts, since the adaptor reaches the root and installs its
  // listeners through the AtkUtil functions set here.
  InstallUtil();
  vcl::SetAccessibleSink(&gSink);
  if (atk_bridge_adaptor_init(nullptr, nullptr) != 0) {
    // Undoes the sink so that a failed start leaves no events flowing. The pump is installed only
    // after success, so there is none to remove.
    vcl::SetAccessibleSink(nullptr);
    return false;
  }
  win::SetExternalSource(Pump);
  state.running = true;
  return true;
}

void StopBridge() {
  BridgeState& state = State();
  if (!state.running) return;
  // The pump goes first, so that no more bus requests or queued work run while the rest is taken
  // down. The adaptor is closed next, while the wrappers it may still refer to are intact.
  win::SetExternalSource(nullptr);
  atk_bridge_adaptor_cleanup();
  vcl::SetAccessibleSink(nullptr);
  for (auto& [object, atk] : state.wrappers) {
    // Detached before the unref, as in Forget, because a reference held elsewhere can keep the
    // wrapper alive. No defunct signal is sent here, since the adaptor has already been shut down.
    reinterpret_cast<ZelvoAtk*>(atk)->object = nullptr;
    g_object_unref(atk);
  }
  state.wrappers.clear();
  // Drops requests that have not run, so that none carries over into a later start.
  state.pending.clear();
  state.running = false;
}

bool BridgeRunning() { return State().running; }

}  // namespace atspi
