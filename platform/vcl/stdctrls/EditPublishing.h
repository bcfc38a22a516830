// What TEdit and TMaskEdit publish alike: the edit properties registered on
// either class's builder, and the order they are published in.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/vcl/Edit.h"
#include "platform/vcl/Publish.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl::detail {

template <class C>
int EditPasswordCharGet(C& e) {
  return static_cast<int>(e.GetPasswordChar());
}
template <class C>
void EditPasswordCharSet(C& e, int v) {
  e.SetPasswordChar(static_cast<char32_t>(v));
}

// Registers the edit properties (AutoSelect … ReadOnly, OnChange) on the builder of an
// edit class C.
template <class C, class B>
TClassBuilder<C, B>& AddEditProperties(TClassBuilder<C, B>& b) {
  return b.Boolean("AutoSelect", &C::GetAutoSelect, &C::SetAutoSelect, StoredDefault(true))
      .Boolean("AutoSize", &C::GetAutoSize, &C::SetAutoSize, StoredDefault(true))
      .Enum("BorderStyle", &C::GetBorderStyle, &C::SetBorderStyle, BorderStyleNames(),
            StoredDefault(bsSingle))
      .Enum("CharCase", &C::GetCharCase, &C::SetCharCase, EnumNames(kEditCharCaseNames),
            StoredDefault(ecNormal))
      .Boolean("HideSelection", &C::GetHideSelection, &C::SetHideSelection, StoredDefault(true))
      .Enum("ImeMode", &C::GetImeMode, &C::SetImeMode, EnumNames(kImeModeNames),
            StoredDefault(imDontCare))
      .String("ImeName", &C::GetImeName, &C::SetImeName)
      .Integer("MaxLength", &C::GetMaxLength, &C::SetMaxLength, StoredDefault(0))
      .Boolean("OEMConvert", &C::GetOEMConvert, &C::SetOEMConvert, StoredDefault(false))
      .Integer("PasswordChar", &EditPasswordCharGet<C>, &EditPasswordCharSet<C>, StoredDefault(0))
      .Boolean("ReadOnly", &C::GetReadOnly, &C::SetReadOnly, StoredDefault(false))
      .Event("OnChange", &C::OnChange);
}

// The published order of an edit: bounds first, then the properties and then the
// events by name; a class's own extra properties (EditMask) join in their place.
std::vector<std::string_view> EditPublishedOrder(std::initializer_list<std::string_view> Extra);

}  // namespace vcl::detail

#pragma GCC visibility pop
