#include "platform/vcl/Resources.h"

#include <map>
#include <string>

#include "platform/vcl/SysUtils.h"

// Defined by the table generated from resources/ into this library. Referencing it here
// keeps the table linked, as nothing else names that object file.
extern const vcl::TResourceEntry zelvo_app_resources[];
extern const std::size_t zelvo_app_resources_count;

namespace vcl {

namespace {

std::map<std::string, std::string_view>& Table() {
  static std::map<std::string, std::string_view> table = [] {
    std::map<std::string, std::string_view> t;
    for (std::size_t i = 0; i < zelvo_app_resources_count; ++i)
      t[UpperCase(zelvo_app_resources[i].Name)] = std::string_view(
          reinterpret_cast<const char*>(zelvo_app_resources[i].Data), zelvo_app_resources[i].Size);
    return t;
  }();
  return table;
}

}  // namespace

void RegisterResources(const TResourceEntry* entries, std::size_t count) {
  auto& table = Table();
  for (std::size_t i = 0; i < count; ++i)
    table[UpperCase(entries[i].Name)] =
        std::string_view(reinterpret_cast<const char*>(entries[i].Data), entries[i].Size);
}

const std::string_view* FindResource(std::string_view name) {
  auto& table = Table();
  auto it = table.find(UpperCase(name));
  return it == table.end() ? nullptr : &it->second;
}

std::string_view LoadResource(std::string_view name) {
  const std::string_view* data = FindResource(name);
  if (!data) throw EResNotFound(Format("Resource %s not found", name));
  return *data;
}

}  // namespace vcl
