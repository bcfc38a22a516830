// Base classes of the component layer: TObject, TPersistent and TComponent (ownership,
// names, notifications, component state), the TSet bit set used for Pascal-style sets,
// and TNotifyEvent.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/SysUtils.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class TObject;
class TPersistent;
class TComponent;
struct TClassInfo;

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A set over the ordinals 0..63 of an unscoped enumeration, like a Pascal set.
template <class E>
class TSet {
 public:
  constexpr TSet() = default;
  constexpr TSet(std::initializer_list<E> members) {
    for (E m : members) Include(m);
  }
  static constexpr TSet FromBits(std::uint64_t bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }
  constexpr std::uint64_t Bits() const { return FBits; }
  constexpr bool Contains(E m) const { return (FBits >> Ord(m)) & 1u; }
  constexpr bool Empty() const { return FBits == 0; }
  constexpr TSet& Include(E m) {
    FBits |= std::uint64_t{1} << Ord(m);
    return *this;
  }
  constexpr TSet& Exclude(E m) {
    FBits &= ~(std::uint64_t{1} << Ord(m));
    return *this;
  }
  constexpr TSet operator+(TSet o) const { return FromBits(FBits | o.FBits); }
  constexpr TSet operator-(TSet o) const { return FromBits(FBits & ~o.FBits); }
  constexpr TSet operator*(TSet o) const { return FromBits(FBits & o.FBits); }
  constexpr bool operator==(const TSet&) const = default;

 private:
  static constexpr unsigned Ord(E m) { return static_cast<unsigned>(m) & 63u; }
  std::uint64_t FBits = 0;
};

// ---------------------------------------------------------------------------
class TObject {
 public:
  TObject() = default;
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  virtual ~TObject() = default;

  // Runs on the whole object before any destructor does: a derived class's parts (and
  // the handlers it gave its components) are still there. `delete` calls it through the
  // operator below, so every object gets it without its class having to ask; an object
  // that is not deleted (one on the stack) gets it from the base destructors that call
  // it, by which time only the base parts remain.
  virtual void BeforeDestruction() {}
  // `delete` on any object: BeforeDestruction first, then the destructors, then the memory.
  void operator delete(TObject* Object, std::destroying_delete_t);
  // Objects come from the global heap. Declared beside the operator above so that every
  // `new` of an object is seen to pair with it; the plain `delete` frees the memory of an
  // object whose constructor threw.
  static void* operator new(std::size_t Size) { return ::operator new(Size); }
  static void* operator new(std::size_t, void* Memory) noexcept { return Memory; }
  static void operator delete(void* Memory) noexcept { ::operator delete(Memory); }

  // The registered description of the object's class (see TypInfo.h). Classes that
  // publish properties or want their own ClassName declare VCL_CLASS in their body.
  virtual const TClassInfo* ClassInfo() const;
  static const TClassInfo* StaticClassInfo();
  std::string ClassName() const;
  bool InheritsFrom(const TClassInfo* info) const;
};

// ---------------------------------------------------------------------------
class TPersistent : public TObject {
 public:
  static const TClassInfo* StaticClassInfo();
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }

  // Copies Source into this object. Classes that know Source's class override it and
  // fall back to the inherited Assign, which asks Source's AssignTo and raises
  // EConvertError "Cannot assign a <source> to a <target>" when nobody knows how.
  virtual void Assign(TPersistent* Source);

 protected:
  virtual void AssignTo(TPersistent* Dest);
  [[noreturn]] void AssignError(TPersistent* Source);
};

// ---------------------------------------------------------------------------
enum TOperation { opInsert, opRemove };

enum TComponentStateItem {
  csLoading,
  csReading,
  csWriting,
  csDestroying,
  csDesigning,
  csAncestor,
  csUpdating,
  csFixups,
  csFreeNotification,
  csInline,
  csDesignInstance
};
using TComponentState = TSet<TComponentStateItem>;

class TComponent : public TPersistent {
 public:
  explicit TComponent(TComponent* AOwner);
  // Marks the component csDestroying, tells its free-notification subscribers, frees
  // the components it owns (the last created first) and leaves its owner.
  ~TComponent() override;

  static const TClassInfo* StaticClassInfo();
  const TClassInfo* ClassInfo() const override { return StaticClassInfo(); }

  TComponent* GetOwner() const { return FOwner; }
  int GetComponentCount() const { return static_cast<int>(FComponents.size()); }
  TComponent* GetComponent(int index) const;  // EListError on a bad index
  int ComponentCount() const { return GetComponentCount(); }
  TComponent* Components(int index) const { return GetComponent(index); }
  int GetComponentIndex() const;
  TComponent* FindComponent(std::string_view name) const;  // ignoring case; nullptr if none

  void InsertComponent(TComponent* AComponent);
  void RemoveComponent(TComponent* AComponent);
  void DestroyComponents();

  const std::string& GetName() const { return FName; }
  // Checks the identifier syntax and that no other component of the same owner has
  // the name (ignoring case); raises EComponentError otherwise. Controls override it to
  // carry a new name into a caption that still equals the old one.
  virtual void SetName(const std::string& NewName);

  std::intptr_t GetTag() const { return FTag; }
  void SetTag(std::intptr_t value) { FTag = value; }

  TComponentState GetComponentState() const { return FComponentState; }
  bool IsLoading() const { return FComponentState.Contains(csLoading); }
  bool IsDestroying() const { return FComponentState.Contains(csDestroying); }
  // Sets csDestroying on the component and on everything it owns, down the whole tree:
  // once an owner goes, nothing it owns fires its application's events any more.
  // Derived destructors may call it first so that what they free sees the component as
  // going away.
  void Destroying();
  // Marks the component and all it owns as destroying, then gives what it owns its own
  // BeforeDestruction, the last created first.
  void BeforeDestruction() override;
  // Used by the form reader and by designers to mark a component.
  void SetComponentStateItem(TComponentStateItem item, bool on);
  void SetDesigning(bool on, bool includeSubComponents = true);

  // Asks AComponent to notify this component (opRemove) when it is destroyed; the
  // link goes both ways, so whichever dies first tells the other.
  void FreeNotification(TComponent* AComponent);
  void RemoveFreeNotification(TComponent* AComponent);

  // Called after a form description has been read into the component; the default
  // ends csLoading.
  virtual void Loaded();

  // The component a form description nests this one in. Controls answer their
  // parent; the reader calls SetParentComponent for every nested object.
  virtual TComponent* GetParentComponent() const { return nullptr; }
  virtual bool HasParent() const { return false; }
  virtual void SetParentComponent(TComponent* /*Value*/) {}
  // Calls proc for each component written nested inside this one when Root is
  // written: by default, the components Root owns whose parent component is this one
  // (or, for Root itself, those without a parent).
  virtual void GetChildren(const std::function<void(TComponent*)>& proc, TComponent* Root);

  // Methods a root component (a form) offers to event properties of its description,
  // by name (ignoring case) with their exact function type.
  template <class F>
  void RegisterMethod(const std::string& name, F method) {
    FMethods[LowerCase(name)] = std::any(std::move(method));
  }
  const std::any* FindMethod(std::string_view name) const;
  // The handler name an event property was bound to by the reader (for the writer).
  void SetEventHandlerName(const std::string& eventName, const std::string& handler);
  std::string GetEventHandlerName(const std::string& eventName) const;

  // Field slots of a root component: an owned component of that name is stored into
  // the slot when it gets the name, and the slot is cleared when it leaves.
  template <class T>
  void RegisterField(const std::string& name, T** slot) {
    FFields[LowerCase(name)] = [slot](TComponent* c) {
      if (!c) {
        *slot = nullptr;
        return true;
      }
      T* typed = dynamic_cast<T*>(c);
      if (!typed) return false;
      *slot = typed;
      return true;
    };
  }

 protected:
  // Sent for every component inserted into or removed from this component's owner
  // list, to this component and (recursively) to all it owns, and opRemove to
  // free-notification subscribers. Overrides call the inherited one.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName,
                              const std::string& NewName);
  void SetReference(bool Enable);
  void ChangeName(const std::string& NewName) { FName = NewName; }

 private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void RemoveNotification(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::string FName;
  std::intptr_t FTag = 0;
  TComponentState FComponentState;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  std::map<std::string, std::any> FMethods;
  std::map<std::string, std::function<bool(TComponent*)>> FFields;
  std::map<std::string, std::string> FEventHandlers;
};

}  // namespace vcl

#pragma GCC visibility pop
