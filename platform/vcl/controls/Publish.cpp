// Choosing and ordering the published properties of a class (see Publish.h).
#include "platform/vcl/Publish.h"

#include <span>

#include "platform/vcl/Controls.h"
#include "platform/vcl/SysUtils.h"

namespace vcl {

// Copies property entries from the shared pools into a class description and puts them in a chosen
// order. PublishInherited adds the named entries, overwriting one of the same name where it
// stands, and throws EPropertyError for Name, Tag or a name the pool lacks. Both PublishOrdered
// overloads lead to Ordered, which first publishes what is missing and then sorts.
TClassInfo PublishInherited(TClassInfo Info, std::initializer_list<std::string_view> Names) {
  const TClassInfo& pool = Info.InheritsFrom(TWinControl::StaticClassInfo())
                               ? WinControlPropertyPool()
                               : ControlPropertyPool();
  for (std::string_view name : Names) {
    const TPropInfo* p = pool.FindProp(name);
    if (!p || SameText(name, "Name") || SameText(name, "Tag"))
      throw EPropertyError(Format("%s cannot publish the inherited property %s", Info.Name, name));
    bool replaced = false;
    for (TPropInfo& existing : Info.Props)
      if (SameText(existing.Name, p->Name)) {
        existing = *p;
        replaced = true;
        break;
      }
    if (!replaced) Info.Props.push_back(*p);
  }
  return Info;
}

namespace {

// Properties not named in Order come first in their present sequence, then the named ones as Order
// lists them: A, B, C with the order C, A becomes B, C, A.
TClassInfo Ordered(TClassInfo Info, std::span<const std::string_view> Order) {
  for (std::string_view name : Order)
    if (!Info.FindProp(name)) Info = PublishInherited(std::move(Info), {name});
  std::vector<TPropInfo> ordered;
  // Sized only after the loop above, which can lengthen Props. A used entry has been moved from,
  // so its name must not be compared again.
  std::vector<bool> used(Info.Props.size(), false);
  auto take = [&](std::string_view name) {
    for (std::size_t i = 0; i < Info.Props.size(); ++i)
      if (!used[i] && SameText(Info.Props[i].Name, name)) {
        used[i] = true;
        ordered.push_back(std::move(Info.Props[i]));
        return;
      }
  };
  for (std::size_t i = 0; i < Info.Props.size(); ++i) {
    bool named = false;
    for (std::string_view name : Order) named = named || SameText(Info.Props[i].Name, name);
    if (!named) {
      used[i] = true;
      ordered.push_back(std::move(Info.Props[i]));
    }
  }
  for (std::string_view name : Order) take(name);
  Info.Props = std::move(ordered);
  return Info;
}

}  // namespace

TClassInfo PublishOrdered(TClassInfo Info, std::initializer_list<std::string_view> Order) {
  return Ordered(std::move(Info), std::span<const std::string_view>(Order.begin(), Order.size()));
}

TClassInfo PublishOrdered(TClassInfo Info, const std::vector<std::string_view>& Order) {
  return Ordered(std::move(Info), Order);
}

}  // namespace vcl
