// Registers the library's controls with the class registry, so that form descriptions can
// name them. The library's link options make every program that links it reference
// zelvo_register_classes, which keeps this file in the program even when it comes from a
// static library and nothing else here is used.
#include <vector>

#include "flat/FlatZelvo.h"
#include "platform/vcl/core/ClassLists.h"
#include "zelvo/Zelvo.h"

namespace {

std::vector<const vcl::TClassInfo*> ZelvoClasses() {
  return {zelvo::TZelvo::StaticClassInfo(), zelvo::TFlatZelvo::StaticClassInfo()};
}

}  // namespace

// Exported from a shared build: the programs' link options name it.
extern "C" __attribute__((visibility("default"))) void zelvo_register_classes() {
  vcl::RegisterClassList(&ZelvoClasses);
}

namespace {
// At program start; the class information itself is built at the first lookup.
const bool registered = (zelvo_register_classes(), true);
}  // namespace
