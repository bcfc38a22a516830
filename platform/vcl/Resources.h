// Embedded resources: the files of resources/ are compiled into the program at build
// time (cmake/EmbedResources.cmake) and found by name at run time. A resource's name is
// its file name without the extension, upper-cased: resources/ZLV_BMP_EDIT.bmp is
// "ZLV_BMP_EDIT". Names are looked up ignoring case.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cstddef>
#include <string_view>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

struct TResourceEntry {
  const char* Name;
  const unsigned char* Data;
  std::size_t Size;
};

// The bytes of the resource, or nullptr when there is none of that name.
const std::string_view* FindResource(std::string_view name);
// The bytes of the resource; raises EResNotFound "Resource %s not found".
std::string_view LoadResource(std::string_view name);

// Called by the generated tables (a table compiled into an executable registers itself
// when the program starts). Later tables win over earlier ones for the same name.
void RegisterResources(const TResourceEntry* entries, std::size_t count);

struct TResourceRegistrar {
  TResourceRegistrar(const TResourceEntry* entries, std::size_t count) {
    RegisterResources(entries, count);
  }
};

}  // namespace vcl

#pragma GCC visibility pop
