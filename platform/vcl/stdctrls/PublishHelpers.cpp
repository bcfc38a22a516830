// Helpers shared by the standard controls.
#include "platform/vcl/StdCtrls.h"

#include <algorithm>

#include "platform/vcl/SysUtils.h"

namespace vcl {

// Moves the properties named in Order to the end, in that order, and leaves the others in front as
// they were: A, B, C with Order {C, A} gives B, C, A.
TClassInfo PublishOrdered(TClassInfo Info, std::initializer_list<std::string_view> Order) {
  for (std::string_view name : Order)
    if (!Info.FindProp(name)) Info = PublishInherited(std::move(Info), {name});
  std::vector<TPropInfo> ordered;
  // Sized only now, because the loop above can replace Info and its property list. A used entry
  // has been moved from, so its name must not be compared again.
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

}  // namespace vcl
