// The wrapper type: an AtkObject over a vcl::TAccessible (name, description, parent and
// children, role, states, attributes), one type per set of interfaces an object offers,
// and the table of wrappers.
#include "platform/a11y/Wrapper.h"

namespace atspi::detail {

namespace {

// ClassInit stores this again for each wrapper type, and the value is the same each time because
// all of them derive directly from AtkObject. Finalize chains up through it.
GObjectClass* gParentClass = nullptr;

// The getters return strings the caller does not free, so the wrapper owns them. A returned
// pointer stays valid until the same getter runs again on that wrapper or the wrapper is
// finalized.
const gchar* Keep(gchar*& slot, const std::string& value) {
  g_free(slot);
  slot = g_strdup(value.c_str());
  return slot;
}

// --- AtkObject

const gchar* GetName(AtkObject* atk) {
  auto* self = reinterpret_cast<ZelvoAtk*>(atk);
  if (!self->object) return "";
  std::string name = self->object->GetName();
  // An application object without a name of its own goes by the program name kept in the bridge
  // state.
  if (name.empty() && self->object->GetRole() == vcl::arApplication) name = State().programName;
  return Keep(self->name, name);
}

const gchar* GetDescription(AtkObject* atk) {
  auto* self = reinterpret_cast<ZelvoAtk*>(atk);
  return self->object ? Keep(self->description, self->object->GetDescription()) : "";
}

// The result is borrowed: no reference is added, unlike RefChild, whose caller must release what
// it gets.
AtkObject* GetParent(AtkObject* atk) {
  TAccessible* object = Object(atk);
  TAccessible* parent = object ? object->GetParent() : nullptr;
  return parent ? Wrap(parent) : nullptr;
}

gint GetNChildren(AtkObject* atk) {
  TAccessible* object = Object(atk);
  return object ? object->GetChildCount() : 0;
}

AtkObject* RefChild(AtkObject* atk, gint index) {
  TAccessible* object = Object(atk);
  TAccessible* child = object ? object->GetChild(index) : nullptr;
  // ref_child hands ownership to the caller, so a reference is added to the one the wrapper table
  // relies on.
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

// The caller owns the new set. A wrapper whose object is gone reports DEFUNCT and nothing else.
AtkStateSet* RefStateSet(AtkObject* atk) {
  AtkStateSet* set = atk_state_set_new();
  TAccessible* object = Object(atk);
  if (!object) {
    atk_state_set_add_state(set, ATK_STATE_DEFUNCT);
    return set;
  }
  const vcl::TAccessibleStates states = object->GetStates();
  // The loop counts through the enum, so asEnabled must stay its first value and asDefunct its
  // last, without gaps; a state added after asDefunct would not be reported.
  for (int s = vcl::asEnabled; s <= vcl::asDefunct; ++s)
    if (states.Contains(static_cast<vcl::TAccessibleState>(s)))
      atk_state_set_add_state(set, StateOf(static_cast<vcl::TAccessibleState>(s)));
  // ATK splits in two what the component layer holds as one state, so an enabled object is both
  // ENABLED and SENSITIVE.
  if (states.Contains(vcl::asEnabled)) atk_state_set_add_state(set, ATK_STATE_SENSITIVE);
  if (object->GetRole() == vcl::arText || object->GetRole() == vcl::arComboBox)
    atk_state_set_add_state(set, ATK_STATE_SINGLE_LINE);
  return set;
}

// The list, the struct and both strings come from GLib's allocator because the caller frees them
// all with atk_attribute_set_free.
AtkAttributeSet* GetAttributes(AtkObject*) {
  auto* attribute = static_cast<AtkAttribute*>(g_malloc(sizeof(AtkAttribute)));
  attribute->name = g_strdup("toolkit");
  attribute->value = g_strdup("Zelvo");
  return g_slist_append(nullptr, attribute);
}

// Labelled-by and label-for, from the labels that name controls.
AtkRelationSet* RefRelationSet(AtkObject* atk) {
  AtkRelationSet* set = atk_relation_set_new();
  TAccessible* object = Object(atk);
  if (!object) return set;
  const std::pair<TAccessible*, AtkRelationType> relations[] = {
      {object->GetLabelledBy(), ATK_RELATION_LABELLED_BY},
      {object->GetLabelFor(), ATK_RELATION_LABEL_FOR}};
  // Wrap makes the target's wrapper if nothing has asked for it yet. An object without a label and
  // labelling nothing gives an empty set, not nullptr.
  for (const auto& [target, type] : relations)
    if (target) atk_relation_set_add_relation_by_type(set, type, Wrap(target));
  return set;
}

// The strings must go before the parent's finalize, which ends the instance. The TAccessible is
// not freed here, as the wrapper only points to it.
void Finalize(GObject* gobject) {
  auto* self = reinterpret_cast<ZelvoAtk*>(gobject);
  g_free(self->name);
  g_free(self->description);
  gParentClass->finalize(gobject);
}

// GLib runs this once for each registered type, when its class is first needed. Slots not set here
// keep what AtkObject put in them.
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
  atk->ref_relation_set = RefRelationSet;
}

}  // namespace

// The state is built on the first call and shared by the wrappers, the type cache, the listeners
// and the deferred work.
BridgeState& State() {
  static BridgeState state;
  return state;
}

// The cast holds because AtkObject is the first member of ZelvoAtk, and an interface pointer such
// as AtkText* is the same instance address. Callers must test the result for nullptr.
TAccessible* Object(gpointer instance) { return reinterpret_cast<ZelvoAtk*>(instance)->object; }

// TRUE says the work was queued, not that it succeeded: whatever the object's method later returns
// is dropped.
gboolean Defer(TAccessible* object, std::function<void(TAccessible*)> work) {
  if (!object) return FALSE;
  State().pending.push_back([object, work = std::move(work)] {
    // The pointer is looked up as a key before it is used, so work for an object that has left the
    // wrapper table is skipped.
    if (State().wrappers.count(object)) work(object);
  });
  return TRUE;
}

// There is no default label, so a compiler's switch warning can point at a role added to the enum
// but not mapped here. A value outside the enum ends as UNKNOWN.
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
    case vcl::asManagesDescendants:
      return ATK_STATE_MANAGES_DESCENDANTS;
    case vcl::asDefunct:
      return ATK_STATE_DEFUNCT;
  }
  return ATK_STATE_INVALID;
}

// GLib registers a type name once per process, so each mask's type is cached. A text object that
// can be edited has kText | kEditableText = 4 + 16 = 20 and gets "ZelvoAccessible20".
GType TypeFor(unsigned mask) {
  auto& types = State().types;
  if (auto it = types.find(mask); it != types.end()) return it->second;
  GTypeInfo typeInfo{};
  typeInfo.class_size = sizeof(ZelvoAtkClass);
  typeInfo.class_init = ClassInit;
  typeInfo.instance_size = sizeof(ZelvoAtk);
  const std::string name = "ZelvoAccessible" + std::to_string(mask);
  // GLib copies the name and the type info, so both may be locals.
  GType type = g_type_register_static(ATK_TYPE_OBJECT, name.c_str(), &typeInfo, GTypeFlags(0));
  // The interfaces an object of this mask has (AtkWindow has no methods: frames
  // implement it for its signals, window:activate …).
  const struct {
    unsigned bit;  // 0: every object
    GType (*type)();
    GInterfaceInitFunc init;
  } interfaces[] = {
      {0, atk_component_get_type, ComponentInit},
      {kAction, atk_action_get_type, ActionInit},
      {kSelection, atk_selection_get_type, SelectionInit},
      {kText, atk_text_get_type, TextInit},
      {kEditableText, atk_editable_text_get_type, EditableTextInit},
      {kWindow, atk_window_get_type, nullptr},
  };
  for (const auto& i : interfaces) {
    // Bit 0 marks AtkComponent, which must not be tested against the mask: mask & 0 is 0 and would
    // leave it out. Interfaces have to be added before the type's class is first set up, hence all
    // of them here.
    if (i.bit && !(mask & i.bit)) continue;
    const GInterfaceInfo info{i.init, nullptr, nullptr};
    g_type_add_interface_static(type, i.type(), &info);
  }
  types[mask] = type;
  return type;
}

// The object must not be nullptr. The mask is taken once: an object that gains an action or
// becomes editable later keeps the interfaces it was first wrapped with.
AtkObject* Wrap(TAccessible* object) {
  auto& wrappers = State().wrappers;
  if (auto it = wrappers.find(object); it != wrappers.end()) return it->second;
  unsigned mask = 0;
  if (object->GetActionCount() > 0) mask |= kAction;
  if (object->HasSelection()) mask |= kSelection;
  if (object->HasText()) mask |= kText;
  if (object->HasText() && object->IsTextEditable()) mask |= kEditableText;
  if (object->GetRole() == vcl::arFrame) mask |= kWindow;
  auto* atk = ATK_OBJECT(g_object_new(TypeFor(mask), nullptr));
  // GObject zeroes a new instance, so name and description start as nullptr, which the first
  // g_free in Keep accepts.
  reinterpret_cast<ZelvoAtk*>(atk)->object = object;
  atk->role = RoleOf(object->GetRole());
  // The table keeps the reference g_object_new made, and the caller gets a borrowed pointer.
  wrappers[object] = atk;
  return atk;
}

AtkObject* Find(TAccessible* object) {
  auto& wrappers = State().wrappers;
  auto it = wrappers.find(object);
  return it == wrappers.end() ? nullptr : it->second;
}

}  // namespace atspi::detail
