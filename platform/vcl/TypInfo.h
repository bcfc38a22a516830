// The published-property registry. Every class that publishes properties describes
// itself with a TClassInfo: its name, its parent's TClassInfo, a factory for the form
// reader, and its published properties in declared order, the inherited ones first.
// The form reader and writer (Streaming.h) work only through these descriptions.
//
// A class declares VCL_CLASS(TMyClass) first in its body and defines, in its .cpp:
//
//   const vcl::TClassInfo* TMyClass::StaticClassInfo() {
//     static const vcl::TClassInfo info =
//         vcl::TClassBuilder<TMyClass, TBase>("TMyClass")
//             .Enum("Style", &TMyClass::GetStyle, &TMyClass::SetStyle,
//                   {"csDropDown", "csSimple"}, vcl::StoredAlways())
//             .Object("Items", &TMyClass::GetItems)
//             .Integer("ItemHeight", &TMyClass::GetItemHeight, &TMyClass::SetItemHeight)
//             .Event("OnDropDown", &TMyClass::FOnDropDown)
//             .Build();
//     return &info;
//   }
//
// Getters and setters are member functions or fields (a field pointer serves as both).
// Registering a name that an ancestor already publishes replaces the inherited entry
// in place (a redeclared property keeps its position).
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/vcl/Classes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

enum TTypeKind {
  tkUnknown,
  tkInteger,
  tkBoolean,
  tkString,
  tkEnumeration,
  tkSet,
  tkColor,
  tkClass,      // a TPersistent sub-object whose own properties are published (Font, Items)
  tkMethod,     // an event
  tkStrings,    // a list of strings (TStrings' "Strings")
  tkComponent,  // another component of the same form, written by its name (FocusControl)
};

// A property value on its way between text and object.
struct TValue {
  enum TValueKind { vaNull, vaInt, vaBool, vaString, vaIdent, vaSet, vaList };
  TValueKind Kind = vaNull;
  std::int64_t Int = 0;
  bool Bool = false;
  std::string Str;                // vaString, vaIdent
  std::vector<std::string> List;  // vaSet (member names), vaList (strings)

  static TValue FromInt(std::int64_t v);
  static TValue FromBool(bool v);
  static TValue FromString(std::string v);
  static TValue FromIdent(std::string v);
  static TValue FromSet(std::vector<std::string> members);
  static TValue FromList(std::vector<std::string> strings);
  bool operator==(const TValue&) const = default;
};

// When the writer stores a property. Strings and string lists stored "always" are
// still skipped when empty, as an empty value needs no line.
struct TStoredRule {
  enum TKind { srAlways, srNever, srDefault, srPredicate };
  TKind Kind = srAlways;
  TValue Default;  // srDefault: in the property's native form (see TPropInfo::Get)
  std::function<bool(TObject*)> Predicate;
};

TStoredRule StoredAlways();
TStoredRule StoredNever();
TStoredRule StoredDefaultInt(std::int64_t value);  // integers, colours, enum ordinals
template <class I>
requires(std::is_integral_v<I> && !std::is_same_v<I, bool>) TStoredRule StoredDefault(I value) {
  return StoredDefaultInt(static_cast<std::int64_t>(value));
}
TStoredRule StoredDefault(bool value);
TStoredRule StoredDefault(const char* value);
template <class E>
requires std::is_enum_v<E> TStoredRule StoredDefault(E value) {
  return StoredDefaultInt(static_cast<std::int64_t>(value));
}
template <class E>
TStoredRule StoredDefault(TSet<E> value) {
  return StoredDefaultInt(static_cast<std::int64_t>(value.Bits()));
}
template <class T>
TStoredRule StoredIf(bool (T::*predicate)() const) {
  TStoredRule r;
  r.Kind = TStoredRule::srPredicate;
  r.Predicate = [predicate](TObject* o) { return (static_cast<T*>(o)->*predicate)(); };
  return r;
}

struct TPropInfo {
  std::string Name;
  TTypeKind Kind = tkUnknown;
  std::vector<std::string> Names;  // member names by ordinal (tkEnumeration, tkSet)
  // Native form: vaInt for integers, colours, enum ordinals and set bits; vaBool;
  // vaString; vaList for tkStrings. Unused for tkClass and tkMethod.
  std::function<TValue(TObject*)> Get;
  std::function<void(TObject*, const TValue&)> Set;
  TStoredRule Stored;
  // Optional identifiers for integer values (e.g. DEFAULT_CHARSET); colours always
  // use the colour identifiers.
  bool (*IntToIdent)(std::int64_t, std::string&) = nullptr;
  bool (*IdentToInt)(std::string_view, std::int64_t&) = nullptr;
  std::function<TPersistent*(TObject*)> GetObject;            // tkClass
  std::function<bool(TObject*, const std::any&)> BindMethod;  // tkMethod; false: wrong type
  std::function<bool(TObject*)> IsAssigned;                   // tkMethod
  // tkComponent: the referenced component, and storing one; false when it is not of the
  // class the property holds (nothing is stored then).
  std::function<TComponent*(TObject*)> GetComponent;
  std::function<bool(TObject*, TComponent*)> SetComponent;

  bool IsStored(TObject* instance) const;
};

using TComponentFactory = TComponent* (*)(TComponent* Owner);

struct TClassInfo {
  std::string Name;
  const TClassInfo* Parent = nullptr;
  TComponentFactory Factory = nullptr;  // null for abstract and non-component classes
  std::vector<TPropInfo> Props;         // inherited first, in declared order

  const TPropInfo* FindProp(std::string_view name) const;  // ignoring case
  bool InheritsFrom(const TClassInfo* other) const;
};

// ---------------------------------------------------------------------------
// The global class registry used by the form reader to create objects by class name.
void RegisterClass(const TClassInfo* info);  // registering twice is harmless
template <class T>
void RegisterClass() {
  RegisterClass(T::StaticClassInfo());
}
void UnRegisterClass(const TClassInfo* info);
const TClassInfo* GetClass(std::string_view name);   // ignoring case; nullptr if unknown
const TClassInfo* FindClass(std::string_view name);  // raises EClassNotFound "Class %s not found"
// Every registered class, by name (what a form description may create).
std::vector<const TClassInfo*> RegisteredClasses();

// For a program's own classes. The libraries' classes never rely on it: a static
// library's object file that nothing references is left out of the program together
// with its registrar, so each library registers its classes from a function that its
// link options make every program reference, and which registers a list of them.
template <class T>
struct TClassRegistrar {
  TClassRegistrar() { RegisterClass<T>(); }
};

// A function that returns classes to register. Their class information is built only at
// the registry's first lookup, not when the list is registered: a static initializer runs
// before other files' static objects exist, and class information made from those would
// be incomplete for good.
using TClassListFunc = std::vector<const TClassInfo*> (*)();

// Adds the list's classes to the registry before its next lookup; safe in a static
// initializer. A class registered by name with RegisterClass keeps its place against a
// listed class of the same name.
void RegisterClassList(TClassListFunc list);

// ---------------------------------------------------------------------------
// Property access by name or dotted path ("Font.Name").
const TPropInfo* GetPropInfo(const TObject* instance, std::string_view name);
// Resolves a dotted path to the object holding the last property; nullptr if any part
// is unknown or an intermediate part is not a sub-object.
TObject* ResolvePropPath(TObject* instance, std::string_view path, const TPropInfo** prop);

// Converts a value as written in a form description (idents, set members, numbers,
// strings) into the property's native form. Raises EPropertyError with a message that
// says what was expected.
TValue TextToNative(const TPropInfo& prop, const TValue& text);
// The inverse, as the writer emits it.
TValue NativeToText(const TPropInfo& prop, const TValue& native);

// Component references (tkComponent) read as the referenced component's name (an
// identifier, vaNull when there is none) and are set by name, looked up among the
// components of the owner of the component that holds the property (its form).
TValue GetPropValue(TObject* instance, std::string_view path);                     // native form
void SetPropValue(TObject* instance, std::string_view path, const TValue& value);  // text form

// The component a form description's reference names: Root itself or one it owns
// (ignoring case); nullptr if none.
TComponent* FindComponentReference(TComponent* Root, std::string_view Name);

// ---------------------------------------------------------------------------
namespace detail {

template <class T, class G>
using GetterResult = std::remove_cvref_t<std::invoke_result_t<G, T&>>;

template <class T, class S, class V>
void Assign(S setter, T& obj, V&& value) {
  if constexpr (std::is_member_object_pointer_v<S>)
    obj.*setter = std::forward<V>(value);
  else
    std::invoke(setter, obj, std::forward<V>(value));
}

template <class T>
TComponent* Construct(TComponent* owner) {
  return new T(owner);
}

template <class X>
struct IsTSet : std::false_type {};
template <class E>
struct IsTSet<TSet<E>> : std::true_type {};

}  // namespace detail

// The names of an enumeration as the type information takes them: an array of names
// declared once beside the enumeration, or its first Count names.
template <std::size_t N>
std::vector<std::string> EnumNames(const char* const (&Names)[N], std::size_t Count = N) {
  return std::vector<std::string>(Names, Names + (Count < N ? Count : N));
}

template <class T, class Base>
class TClassBuilder {
 public:
  explicit TClassBuilder(std::string name) {
    const TClassInfo* parent = Base::StaticClassInfo();
    FInfo.Name = std::move(name);
    FInfo.Parent = parent;
    if (parent) FInfo.Props = parent->Props;
    if constexpr (std::is_base_of_v<TComponent, T> && !std::is_abstract_v<T> &&
                  std::is_constructible_v<T, TComponent*>)
      FInfo.Factory = &detail::Construct<T>;
  }

  // No factory: the reader refuses to create this class by name.
  TClassBuilder& Abstract() {
    FInfo.Factory = nullptr;
    return *this;
  }

  template <class G, class S>
  TClassBuilder& Integer(const std::string& name, G get, S set, TStoredRule st = StoredAlways()) {
    return Ordinal(name, tkInteger, get, set, std::move(st), {});
  }
  template <class G, class S>
  TClassBuilder& IntegerIdents(const std::string& name, G get, S set,
                               bool (*toIdent)(std::int64_t, std::string&),
                               bool (*fromIdent)(std::string_view, std::int64_t&),
                               TStoredRule st = StoredAlways()) {
    Ordinal(name, tkInteger, get, set, std::move(st), {});
    FLast->IntToIdent = toIdent;
    FLast->IdentToInt = fromIdent;
    return *this;
  }
  template <class G, class S>
  TClassBuilder& Color(const std::string& name, G get, S set, TStoredRule st = StoredAlways()) {
    return Ordinal(name, tkColor, get, set, std::move(st), {});
  }
  template <class G, class S>
  TClassBuilder& Enum(const std::string& name, G get, S set, std::vector<std::string> names,
                      TStoredRule st = StoredAlways()) {
    return Ordinal(name, tkEnumeration, get, set, std::move(st), std::move(names));
  }
  // Set properties: the value is a TSet<E>, or an integral bit mask (bit n = ordinal n).
  template <class G, class S>
  TClassBuilder& Set(const std::string& name, G get, S set, std::vector<std::string> names,
                     TStoredRule st = StoredAlways()) {
    return Ordinal(name, tkSet, get, set, std::move(st), std::move(names));
  }

  template <class G, class S>
  TClassBuilder& Boolean(const std::string& name, G get, S set, TStoredRule st = StoredAlways()) {
    TPropInfo p = Named(name, tkBoolean, std::move(st));
    p.Get = [get](TObject* o) {
      return TValue::FromBool(std::invoke(get, Self(o)) ? true : false);
    };
    p.Set = [set](TObject* o, const TValue& v) { detail::Assign(set, Self(o), v.Bool); };
    return Add(std::move(p));
  }

  template <class G, class S>
  TClassBuilder& String(const std::string& name, G get, S set, TStoredRule st = StoredAlways()) {
    TPropInfo p = Named(name, tkString, std::move(st));
    p.Get = [get](TObject* o) {
      return TValue::FromString(std::string(std::invoke(get, Self(o))));
    };
    p.Set = [set](TObject* o, const TValue& v) { detail::Assign(set, Self(o), v.Str); };
    return Add(std::move(p));
  }

  // A list of strings held as std::vector<std::string> (TStrings publishes "Strings").
  template <class G, class S>
  TClassBuilder& StringList(const std::string& name, G get, S set,
                            TStoredRule st = StoredAlways()) {
    TPropInfo p = Named(name, tkStrings, std::move(st));
    p.Get = [get](TObject* o) { return TValue::FromList(std::invoke(get, Self(o))); };
    p.Set = [set](TObject* o, const TValue& v) { detail::Assign(set, Self(o), v.List); };
    return Add(std::move(p));
  }

  // A sub-object (Font, Items, Constraints); its own published properties are read and
  // written as "Name.Property".
  template <class G>
  TClassBuilder& Object(const std::string& name, G get, TStoredRule st = StoredAlways()) {
    TPropInfo p = Named(name, tkClass, std::move(st));
    p.GetObject = [get](TObject* o) -> TPersistent* { return std::invoke(get, Self(o)); };
    return Add(std::move(p));
  }

  // A reference to another component: the getter answers a pointer to a component
  // class, the setter takes one. The class must free-notify itself of the referenced
  // component and clear the reference when it goes.
  template <class G, class S>
  TClassBuilder& Component(const std::string& name, G get, S set, TStoredRule st = StoredAlways()) {
    using P = detail::GetterResult<T, G>;
    static_assert(std::is_pointer_v<P> && std::is_base_of_v<TComponent, std::remove_pointer_t<P>>,
                  "a component reference is a pointer to a component class");
    TPropInfo p = Named(name, tkComponent, std::move(st));
    p.GetComponent = [get](TObject* o) -> TComponent* { return std::invoke(get, Self(o)); };
    p.SetComponent = [set](TObject* o, TComponent* c) {
      P typed = dynamic_cast<P>(c);
      if (c && !typed) return false;
      detail::Assign(set, Self(o), typed);
      return true;
    };
    return Add(std::move(p));
  }

  // An event held in a std::function of any signature; the reader binds it to a
  // method the root registered with exactly that type.
  template <class G, class S>
  TClassBuilder& Event(const std::string& name, G get, S set) {
    using F = detail::GetterResult<T, G>;
    TPropInfo p = Named(name, tkMethod, StoredAlways());
    p.BindMethod = [set](TObject* o, const std::any& method) {
      const F* f = std::any_cast<F>(&method);
      if (!f) return false;
      detail::Assign(set, Self(o), *f);
      return true;
    };
    p.IsAssigned = [get](TObject* o) { return static_cast<bool>(std::invoke(get, Self(o))); };
    return Add(std::move(p));
  }
  template <class F, class C>
  requires std::is_base_of_v<C, T> TClassBuilder& Event(const std::string& name, F C::*field) {
    return Event(name, field, field);
  }

  TClassInfo Build() { return std::move(FInfo); }

 private:
  static T& Self(TObject* o) { return *static_cast<T*>(o); }

  static TPropInfo Named(const std::string& name, TTypeKind kind, TStoredRule st) {
    TPropInfo p;
    p.Name = name;
    p.Kind = kind;
    p.Stored = std::move(st);
    return p;
  }

  TClassBuilder& Add(TPropInfo p) {
    for (TPropInfo& existing : FInfo.Props) {
      if (SameText(existing.Name, p.Name)) {
        existing = std::move(p);
        FLast = &existing;
        return *this;
      }
    }
    FInfo.Props.push_back(std::move(p));
    FLast = &FInfo.Props.back();
    return *this;
  }

  template <class G, class S>
  TClassBuilder& Ordinal(const std::string& name, TTypeKind kind, G get, S set, TStoredRule st,
                         std::vector<std::string> names) {
    using V = detail::GetterResult<T, G>;
    TPropInfo p = Named(name, kind, std::move(st));
    p.Names = std::move(names);
    p.Get = [get](TObject* o) {
      V v = std::invoke(get, Self(o));
      if constexpr (detail::IsTSet<V>::value)
        return TValue::FromInt(static_cast<std::int64_t>(v.Bits()));
      else
        return TValue::FromInt(static_cast<std::int64_t>(v));
    };
    p.Set = [set](TObject* o, const TValue& v) {
      if constexpr (detail::IsTSet<V>::value)
        detail::Assign(set, Self(o), V::FromBits(static_cast<std::uint64_t>(v.Int)));
      else
        detail::Assign(set, Self(o), static_cast<V>(v.Int));
    };
    return Add(std::move(p));
  }

  TClassInfo FInfo;
  TPropInfo* FLast = nullptr;
};

}  // namespace vcl

// Declares the class's registry hooks; place it first in the class body.
#define VCL_CLASS(Class)                                                            \
 public:                                                                            \
  static const ::vcl::TClassInfo* StaticClassInfo();                                \
  const ::vcl::TClassInfo* ClassInfo() const override { return StaticClassInfo(); } \
                                                                                    \
 private:

// Defines StaticClassInfo for a class that publishes nothing of its own.
#define VCL_CLASS_INFO(Class, Base)                                                          \
  const ::vcl::TClassInfo* Class::StaticClassInfo() {                                        \
    static const ::vcl::TClassInfo info = ::vcl::TClassBuilder<Class, Base>(#Class).Build(); \
    return &info;                                                                            \
  }

// Registers a class with the global registry when the program starts.
#define VCL_REGISTER_CLASS(Class) \
  static const ::vcl::TClassRegistrar<Class> vclRegistrar_##Class {}

#pragma GCC visibility pop
