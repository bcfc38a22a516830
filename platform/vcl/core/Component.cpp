/*
 * Implements the base objects and the ownership tree of components, with their names, free
 * notifications, methods and event handler names. An owner lists its components in FComponents and
 * each points back through FOwner, so both sides change together. A delete first offers the object
 * to DeferDeletion, then runs BeforeDestruction while the object is whole, and only then the
 * destructor, which tells subscribers, destroys what is owned and leaves the owner. SetReference
 * keeps the owner's field slots in step with names and ownership, which is why it is called before
 * a name or owner goes and after a new one is set.
 */
#include "platform/vcl/Classes.h"

#include <algorithm>

#include "platform/vcl/TypInfo.h"
#include "platform/vcl/core/ClassesInternal.h"
#include "platform/win/Scope.h"

namespace vcl {

// ---------------------------------------------------------------------------
// TObject

const TClassInfo* TObject::StaticClassInfo() {
  static const TClassInfo info{"TObject", nullptr, nullptr, {}};
  return &info;
}

const TClassInfo* TObject::ClassInfo() const { return StaticClassInfo(); }

std::string TObject::ClassName() const { return ClassInfo()->Name; }

bool TObject::InheritsFrom(const TClassInfo* info) const { return ClassInfo()->InheritsFrom(info); }

namespace detail {
// While this is null, each delete goes on at once.
TDeferDeletion DeferDeletion = nullptr;
}

// A destroying delete: the language leaves the destructor to this function, so BeforeDestruction
// can run on an object that is still whole. Once the hook has taken the object, nothing here may
// touch it.
void TObject::operator delete(TObject* Object, std::destroying_delete_t) {
  if (detail::DeferDeletion && detail::DeferDeletion(Object)) return;
  // The start of the allocation, found while the object is still whole.
  void* memory = dynamic_cast<void*>(Object);
  Object->BeforeDestruction();
  Object->~TObject();
  ::operator delete(memory);
}

// ---------------------------------------------------------------------------
// TPersistent

VCL_CLASS_INFO(TPersistent, TObject)

void TPersistent::Assign(TPersistent* Source) {
  // The source is asked first, since it knows what it can copy itself to. The AssignTo below knows
  // no target and ends in the target's AssignError, which throws, so a class that supports copying
  // must override one of the two.
  if (Source) {
    Source->AssignTo(this);
    return;
  }
  AssignError(nullptr);
}

void TPersistent::AssignTo(TPersistent* Dest) { Dest->AssignError(this); }

void TPersistent::AssignError(TPersistent* Source) {
  std::string source = Source ? Source->ClassName() : "nil";
  throw EConvertError(Format("Cannot assign a %s to a %s", source, ClassName()));
}

// ---------------------------------------------------------------------------
// TComponent

const TClassInfo* TComponent::StaticClassInfo() {
  // Name is written in the object header, so it is read but never stored.
  static const TClassInfo info =
      TClassBuilder<TComponent, TPersistent>("TComponent")
          .String("Name", &TComponent::GetName, &TComponent::SetName, StoredNever())
          .Integer("Tag", &TComponent::GetTag, &TComponent::SetTag, StoredDefault(std::int64_t{0}))
          .Build();
  return &info;
}

TComponent::TComponent(TComponent* AOwner) {
  // The name is still empty here, so inserting neither checks for a duplicate nor fills a field
  // slot; SetName does both later.
  if (AOwner) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Does nothing after a delete, where BeforeDestruction has already set the state; it matters for
  // an object destroyed without delete.
  Destroying();
  // Subscribers hear of the destruction; unlink first so that a subscriber that does
  // not call the inherited Notification cannot make this loop forever.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    // The link goes both ways, so the other side's half is dropped too; otherwise it would later
    // notify a destroyed object.
    auto& theirs = other->FFreeNotifies;
    theirs.erase(std::remove(theirs.begin(), theirs.end(), this), theirs.end());
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  if (FOwner) FOwner->RemoveComponent(this);
}

// Marks the whole owned tree. The early return keeps a second call from walking it again.
void TComponent::Destroying() {
  if (IsDestroying()) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

// Can run more than once for an owned component: from its owner's walk here, and again when
// DestroyComponents deletes it. Overrides must bear a repeated call.
void TComponent::BeforeDestruction() {
  Destroying();
  // What it owns gets its turn too, while everything is still whole (its windows go,
  // a dialog it runs ends).
  const std::vector<TComponent*> owned = FComponents;
  // Walks a copy, last created first. A component may free its siblings on its turn, so each
  // pointer is looked up in the live list before it is used.
  for (auto it = owned.rbegin(); it != owned.rend(); ++it)
    if (std::find(FComponents.begin(), FComponents.end(), *it) != FComponents.end())
      (*it)->BeforeDestruction();
}

void TComponent::SetComponentStateItem(TComponentStateItem item, bool on) {
  if (on)
    FComponentState.Include(item);
  else
    FComponentState.Exclude(item);
}

void TComponent::SetDesigning(bool on, bool includeSubComponents) {
  SetComponentStateItem(csDesigning, on);
  if (includeSubComponents)
    for (TComponent* c : FComponents) c->SetDesigning(on, true);
}

TComponent* TComponent::GetComponent(int index) const {
  if (index < 0 || index >= GetComponentCount())
    throw EListError(Format("List index out of bounds (%d)", index));
  return FComponents[static_cast<std::size_t>(index)];
}

int TComponent::GetComponentIndex() const {
  if (!FOwner) return -1;
  const auto& list = FOwner->FComponents;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

TComponent* TComponent::FindComponent(std::string_view name) const {
  // Unnamed components have an empty name, so an empty search would otherwise return the first of
  // them.
  if (name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, name)) return c;
  return nullptr;
}

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  auto it = std::find(FComponents.begin(), FComponents.end(), AComponent);
  if (it != FComponents.end()) FComponents.erase(it);
  AComponent->FOwner = nullptr;
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner == this) return;
  // Checked before the old owner lets go, so a duplicate name throws with the ownership unchanged.
  // The empty current name makes the component's own name count as new to this owner.
  ValidateRename(AComponent, "", AComponent->FName);
  if (AComponent->FOwner) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  AComponent->SetReference(true);
  // The component is already in the list, so it hears of its own insertion as well.
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (!AComponent || AComponent->FOwner != this) return;
  Notification(AComponent, opRemove);
  // The form's field slots must not outlive the form's own part of the object.
  if (!IsDestroying()) AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::DestroyComponents() {
  // The last created goes first; they leave silently, as the owner is going away.
  while (!FComponents.empty()) {
    TComponent* c = FComponents.back();
    // SetReference finds the slot through FOwner, so it has to come before FOwner is cleared.
    if (!IsDestroying()) c->SetReference(false);
    FComponents.pop_back();
    // Without an owner, the destructor skips RemoveComponent, and the remaining components get no
    // opRemove from it.
    c->FOwner = nullptr;
    delete c;
  }
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opRemove && AComponent) RemoveFreeNotification(AComponent);
  // Owned components may go away while they are told; walk from the end and re-clamp.
  int i = static_cast<int>(FComponents.size()) - 1;
  while (i >= 0) {
    FComponents[static_cast<std::size_t>(i)]->Notification(AComponent, Operation);
    --i;
    // With five components and i at 4, a call that frees three leaves two; i drops to 3 and is
    // then clamped to 1, the new last index.
    if (i >= static_cast<int>(FComponents.size())) i = static_cast<int>(FComponents.size()) - 1;
  }
}

// Links both components to each other, so whichever is destroyed first tells the other. Asking
// twice adds no second link.
void TComponent::FreeNotification(TComponent* AComponent) {
  if (!AComponent || AComponent == this) return;
  auto link = [](TComponent* a, TComponent* b) {
    if (std::find(a->FFreeNotifies.begin(), a->FFreeNotifies.end(), b) == a->FFreeNotifies.end())
      a->FFreeNotifies.push_back(b);
  };
  link(this, AComponent);
  link(AComponent, this);
  AComponent->FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  FFreeNotifies.erase(std::remove(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent),
                      FFreeNotifies.end());
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (!AComponent) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName) {
  // Names compare without case. Renaming Button1 to BUTTON1 skips the search, which would
  // otherwise find the component itself and refuse.
  if (AComponent && !NewName.empty() && !SameText(CurName, NewName) && FindComponent(NewName))
    throw EComponentError(Format("A component named %s already exists", NewName));
}

void TComponent::SetName(const std::string& NewName) {
  // An exact comparison, so a change of case alone still goes through.
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError(Format("'%s' is not a valid component name", NewName));
  if (FOwner)
    FOwner->ValidateRename(this, FName, NewName);
  else
    ValidateRename(nullptr, FName, NewName);
  std::string old = FName;
  // The slot is found by the current name, so it must be emptied before the name changes.
  SetReference(false);
  ChangeName(NewName);
  // An owner's field that refuses the new name keeps the old one.
  win::ScopeFail undo([this, &old] {
    ChangeName(old);
    SetReference(true);
  });
  SetReference(true);
}

void TComponent::SetReference(bool Enable) {
  if (!FOwner || FName.empty()) return;
  auto it = FOwner->FFields.find(LowerCase(FName));
  if (it == FOwner->FFields.end()) return;
  // The slot reports false when the component is not of the field's type. Names without a slot
  // have already returned quietly.
  if (!it->second(Enable ? this : nullptr))
    throw EComponentError(
        Format("Field %s.%s does not match the type %s", FOwner->ClassName(), FName, ClassName()));
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::GetChildren(const std::function<void(TComponent*)>& proc, TComponent* Root) {
  if (!Root) return;
  // Copy: a callback may create components (the writer does not, but be safe).
  std::vector<TComponent*> owned = Root->FComponents;
  for (TComponent* c : owned) {
    TComponent* parent = c->GetParentComponent();
    // The root takes the components without a parent as well as those placed on it; any other
    // component takes only those placed on it. The candidates are in both cases what Root owns.
    bool mine = this == Root ? (parent == nullptr || parent == Root) : parent == this;
    if (mine) proc(c);
  }
}

const std::any* TComponent::FindMethod(std::string_view name) const {
  auto it = FMethods.find(LowerCase(name));
  return it == FMethods.end() ? nullptr : &it->second;
}

void TComponent::SetEventHandlerName(const std::string& eventName, const std::string& handler) {
  // An empty handler removes the entry, so the getter returns an empty name again.
  if (handler.empty())
    FEventHandlers.erase(LowerCase(eventName));
  else
    FEventHandlers[LowerCase(eventName)] = handler;
}

std::string TComponent::GetEventHandlerName(const std::string& eventName) const {
  auto it = FEventHandlers.find(LowerCase(eventName));
  return it == FEventHandlers.end() ? std::string() : it->second;
}

}  // namespace vcl
