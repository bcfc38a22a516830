#include "platform/vcl/TypInfo.h"

#include <limits>
#include <map>

#include "platform/vcl/Colors.h"

namespace vcl {

// ---------------------------------------------------------------------------
// Values and stored rules

TValue TValue::FromInt(std::int64_t v) {
  TValue r;
  r.Kind = vaInt;
  r.Int = v;
  return r;
}

TValue TValue::FromBool(bool v) {
  TValue r;
  r.Kind = vaBool;
  r.Bool = v;
  return r;
}

TValue TValue::FromString(std::string v) {
  TValue r;
  r.Kind = vaString;
  r.Str = std::move(v);
  return r;
}

TValue TValue::FromIdent(std::string v) {
  TValue r;
  r.Kind = vaIdent;
  r.Str = std::move(v);
  return r;
}

TValue TValue::FromSet(std::vector<std::string> members) {
  TValue r;
  r.Kind = vaSet;
  r.List = std::move(members);
  return r;
}

TValue TValue::FromList(std::vector<std::string> strings) {
  TValue r;
  r.Kind = vaList;
  r.List = std::move(strings);
  return r;
}

TStoredRule StoredAlways() { return TStoredRule{}; }

TStoredRule StoredNever() {
  TStoredRule r;
  r.Kind = TStoredRule::srNever;
  return r;
}

TStoredRule StoredDefaultInt(std::int64_t value) {
  TStoredRule r;
  r.Kind = TStoredRule::srDefault;
  // Defaults are kept in native form because IsStored compares them directly with what Get
  // returns.
  r.Default = TValue::FromInt(value);
  return r;
}

TStoredRule StoredDefault(bool value) {
  TStoredRule r;
  r.Kind = TStoredRule::srDefault;
  r.Default = TValue::FromBool(value);
  return r;
}

TStoredRule StoredDefault(const char* value) {
  TStoredRule r;
  r.Kind = TStoredRule::srDefault;
  // A null pointer stands for empty text, since a std::string must not be built from null.
  r.Default = TValue::FromString(value ? value : "");
  return r;
}

// Works in two stages: the rule can only veto, and a property that passes must still hold
// something. An empty string is therefore not stored even under srAlways, while a Boolean with
// default true and value false passes both stages. String and list properties must have a Get, as
// the second stage calls it unchecked.
bool TPropInfo::IsStored(TObject* instance) const {
  switch (Stored.Kind) {
    case TStoredRule::srNever:
      return false;
    case TStoredRule::srPredicate:
      if (Stored.Predicate && !Stored.Predicate(instance)) return false;
      break;
    case TStoredRule::srDefault:
      if (Get && Get(instance) == Stored.Default) return false;
      break;
    case TStoredRule::srAlways:
      break;
  }
  switch (Kind) {
    case tkString:
      return !Get(instance).Str.empty();
    case tkStrings:
      return !Get(instance).List.empty();
    case tkMethod:
      return IsAssigned && IsAssigned(instance);
    case tkClass:
      return GetObject && GetObject(instance) != nullptr;
    case tkComponent:
      return GetComponent && GetComponent(instance) != nullptr;
    default:
      return true;
  }
}

// ---------------------------------------------------------------------------
// Class descriptions and the registry

const TPropInfo* TClassInfo::FindProp(std::string_view name) const {
  // Looks only in this class's own Props and does not climb to Parent, so an inherited property is
  // found only if Props lists it too. Case is ignored and the first match wins.
  for (const TPropInfo& p : Props)
    if (SameText(p.Name, name)) return &p;
  return nullptr;
}

// A class counts as inheriting from itself; a null argument gives false.
bool TClassInfo::InheritsFrom(const TClassInfo* other) const {
  for (const TClassInfo* c = this; c; c = c->Parent)
    if (c == other) return true;
  return false;
}

namespace {

struct TRegistry {
  std::map<std::string, const TClassInfo*> classes;
  // Lists registered from static initializers, the libraries' own among them.
  std::vector<TClassListFunc> pending;
};

TRegistry& RegistryState() {
  // Built on first use, so registrations made from static initializers work in whatever order
  // those run.
  static TRegistry registry;
  return registry;
}

// The registered classes, with every pending list added.
std::map<std::string, const TClassInfo*>& Registry() {
  TRegistry& r = RegistryState();
  while (!r.pending.empty()) {
    std::vector<TClassListFunc> lists;
    // Taking the lists out first lets a list function register further lists while it runs: they
    // land in the emptied vector and the outer loop picks them up, without disturbing the
    // iteration below.
    lists.swap(r.pending);
    // try_emplace leaves an existing entry alone, so a class registered by name beats a listed one
    // of the same name, and among lists the earlier wins.
    for (TClassListFunc list : lists)
      for (const TClassInfo* info : list())
        if (info) r.classes.try_emplace(LowerCase(info->Name), info);
  }
  return r.classes;
}

}  // namespace

void RegisterClassList(TClassListFunc list) {
  if (list) RegistryState().pending.push_back(list);
}

// Registering by name adds no pending list's classes, so it is safe in static initializers.
void RegisterClass(const TClassInfo* info) {
  // Assignment replaces an earlier entry of the same name, unlike the merge of pending lists.
  if (info) RegistryState().classes[LowerCase(info->Name)] = info;
}

void UnRegisterClass(const TClassInfo* info) {
  if (!info) return;
  // Going through Registry() merges the pending lists first; otherwise a class still waiting in
  // one would reappear at the next lookup. The entry is erased only if it still points to this
  // class, not to another that took over the name.
  auto it = Registry().find(LowerCase(info->Name));
  if (it != Registry().end() && it->second == info) Registry().erase(it);
}

const TClassInfo* GetClass(std::string_view name) {
  auto it = Registry().find(LowerCase(name));
  return it == Registry().end() ? nullptr : it->second;
}

std::vector<const TClassInfo*> RegisteredClasses() {
  std::vector<const TClassInfo*> classes;
  for (const auto& [name, info] : Registry()) classes.push_back(info);
  return classes;
}

const TClassInfo* FindClass(std::string_view name) {
  const TClassInfo* info = GetClass(name);
  if (!info) throw EClassNotFound(Format("Class %s not found", name));
  return info;
}

// ---------------------------------------------------------------------------
// Property access

const TPropInfo* GetPropInfo(const TObject* instance, std::string_view name) {
  return instance ? instance->ClassInfo()->FindProp(name) : nullptr;
}

// Returns the object that holds the last property, not that property's value. For "Font.Color" the
// first pass finds Font, steps into its object and shortens the path to "Color"; the second finds
// no dot, sets *prop and returns the font object. When the result is null, *prop is null too.
TObject* ResolvePropPath(TObject* instance, std::string_view path, const TPropInfo** prop) {
  *prop = nullptr;
  while (instance) {
    std::size_t dot = path.find('.');
    const TPropInfo* p = GetPropInfo(instance, path.substr(0, dot));
    if (!p) return nullptr;
    if (dot == std::string_view::npos) {
      *prop = p;
      return instance;
    }
    if (p->Kind != tkClass) return nullptr;
    // An unset sub-object ends the loop, and the path counts as unresolved.
    instance = p->GetObject(instance);
    path = path.substr(dot + 1);
  }
  return nullptr;
}

namespace {

std::string NameList(const std::vector<std::string>& names) {
  std::string s;
  for (const std::string& n : names) {
    if (!s.empty()) s += ", ";
    s += n;
  }
  return s;
}

int OrdinalOf(const TPropInfo& prop, std::string_view ident) {
  for (std::size_t i = 0; i < prop.Names.size(); ++i)
    if (SameText(prop.Names[i], ident)) return static_cast<int>(i);
  return -1;
}

bool Fits32(std::int64_t v) {
  // Accepts the signed and the unsigned 32-bit ranges together, so a colour may be written either
  // way.
  return v >= std::numeric_limits<std::int32_t>::min() &&
         v <= std::numeric_limits<std::uint32_t>::max();
}

std::int64_t As32(std::int64_t v) {
  // Wraps the upper half to negative: 4278190085 (0xFF000005) becomes -16777211.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
}

// Being noreturn, it lets the cases of TextToNative end without a break.
[[noreturn]] void Expected(const std::string& what) { throw EPropertyError("expected " + what); }

}  // namespace

TValue TextToNative(const TPropInfo& prop, const TValue& text) {
  switch (prop.Kind) {
    case tkInteger:
      if (text.Kind == TValue::vaInt) {
        if (text.Int < std::numeric_limits<std::int32_t>::min() ||
            text.Int > std::numeric_limits<std::int32_t>::max())
          Expected("an integer in 32 bits");
        return text;
      }
      if (text.Kind == TValue::vaIdent && prop.IdentToInt) {
        std::int64_t v;
        if (prop.IdentToInt(text.Str, v)) return TValue::FromInt(v);
      }
      Expected("an integer");
    case tkBoolean:
      if (text.Kind == TValue::vaBool) return text;
      if (text.Kind == TValue::vaIdent) {
        if (SameText(text.Str, "True")) return TValue::FromBool(true);
        if (SameText(text.Str, "False")) return TValue::FromBool(false);
      }
      Expected("True or False");
    case tkString:
      if (text.Kind == TValue::vaString) return text;
      Expected("a string");
    case tkEnumeration:
      if (text.Kind == TValue::vaIdent) {
        int ord = OrdinalOf(prop, text.Str);
        if (ord >= 0) return TValue::FromInt(ord);
      }
      Expected("one of " + NameList(prop.Names));
    case tkSet:
      if (text.Kind == TValue::vaSet) {
        std::uint64_t bits = 0;
        for (const std::string& m : text.List) {
          int ord = OrdinalOf(prop, m);
          // Bit 63 is the last one that fits; a larger shift would be undefined.
          if (ord < 0 || ord > 63) Expected("a set of " + NameList(prop.Names));
          // An ordinal is the position in Names, so the first and third members give 1 | 4 = 5.
          // Repeated members change nothing.
          bits |= std::uint64_t{1} << ord;
        }
        return TValue::FromInt(static_cast<std::int64_t>(bits));
      }
      Expected("a set [...] of " + NameList(prop.Names));
    case tkColor:
      if (text.Kind == TValue::vaInt && Fits32(text.Int)) return TValue::FromInt(As32(text.Int));
      if (text.Kind == TValue::vaIdent) {
        TColor c;
        if (IdentToColor(text.Str, c)) return TValue::FromInt(c);
      }
      Expected("a colour");
    case tkStrings:
      if (text.Kind == TValue::vaList) return text;
      Expected("a list of strings ( ... )");
    case tkClass:
      Expected("a property of the sub-object " + prop.Name);
    case tkMethod:
      Expected("a method name");
    // SetPropValue handles component references itself, because finding the target needs the
    // holder's owner.
    case tkComponent:
      Expected("a component name");
    case tkUnknown:
      break;
  }
  Expected("a known property type");
}

TValue NativeToText(const TPropInfo& prop, const TValue& native) {
  switch (prop.Kind) {
    case tkInteger: {
      std::string ident;
      if (prop.IntToIdent && prop.IntToIdent(native.Int, ident)) return TValue::FromIdent(ident);
      return native;
    }
    case tkBoolean:
      return TValue::FromIdent(native.Bool ? "True" : "False");
    case tkEnumeration:
      if (native.Int >= 0 && native.Int < static_cast<std::int64_t>(prop.Names.size()))
        return TValue::FromIdent(prop.Names[static_cast<std::size_t>(native.Int)]);
      // An ordinal without a name is returned as its number.
      return native;
    case tkSet: {
      std::vector<std::string> members;
      auto bits = static_cast<std::uint64_t>(native.Int);
      // Bits beyond the named members are dropped from the text.
      for (std::size_t i = 0; i < prop.Names.size() && i < 64; ++i)
        if ((bits >> i) & 1u) members.push_back(prop.Names[i]);
      return TValue::FromSet(std::move(members));
    }
    case tkColor: {
      std::string ident;
      if (ColorToIdent(static_cast<TColor>(native.Int), ident)) return TValue::FromIdent(ident);
      return native;
    }
    default:
      return native;
  }
}

TComponent* FindComponentReference(TComponent* Root, std::string_view Name) {
  if (!Root || Name.empty()) return nullptr;
  // FindComponent searches what Root owns, so Root's own name is compared first.
  if (SameText(Root->GetName(), Name)) return Root;
  return Root->FindComponent(Name);
}

TValue GetPropValue(TObject* instance, std::string_view path) {
  const TPropInfo* prop;
  TObject* holder = ResolvePropPath(instance, path, &prop);
  // prop may be read only when holder is not null.
  if (holder && prop->Kind == tkComponent) {
    TComponent* c = prop->GetComponent(holder);
    return c ? TValue::FromIdent(c->GetName()) : TValue{};
  }
  if (!holder || !prop->Get) throw EPropertyError(Format("Property %s does not exist", path));
  return prop->Get(holder);
}

void SetPropValue(TObject* instance, std::string_view path, const TValue& value) {
  const TPropInfo* prop;
  TObject* holder = ResolvePropPath(instance, path, &prop);
  if (holder && prop->Kind == tkComponent) {
    if (value.Kind != TValue::vaIdent && value.Kind != TValue::vaNull)
      throw EPropertyError("expected a component name");
    // A null value or an empty identifier leaves target null, which clears the reference.
    TComponent* target = nullptr;
    if (value.Kind == TValue::vaIdent && !value.Str.empty()) {
      auto* self = dynamic_cast<TComponent*>(holder);
      // The name is sought in the owner of the holder; a holder that is no component, or has no
      // owner, finds nothing and the call throws.
      target = FindComponentReference(self ? self->GetOwner() : nullptr, value.Str);
      if (!target) throw EPropertyError(Format("Component %s does not exist", value.Str));
    }
    if (!prop->SetComponent(holder, target))
      throw EPropertyError(Format("%s is not of the class %s holds", value.Str, path));
    return;
  }
  if (!holder || !prop->Set) throw EPropertyError(Format("Property %s does not exist", path));
  // Conversion runs before the setter, so a value of the wrong kind throws and leaves the property
  // unchanged.
  prop->Set(holder, TextToNative(*prop, value));
}

}  // namespace vcl
