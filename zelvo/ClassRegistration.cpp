// Registers TZelvo with the class registry, so that form descriptions can name it (the flat
// unit registers TFlatZelvo itself). The library's link options make every program that
// links it reference zelvo_register_classes, which keeps this file in the program even when
// it comes from a static library and nothing else here is used.
#include <vector>

#include "platform/vcl/TypInfo.h"
#include "zelvo/Zelvo.h"

namespace {

std::vector<const vcl::TClassInfo*> ZelvoClasses() { return {zelvo::TZelvo::StaticClassInfo()}; }

}  // namespace

// Exported from a shared build: the programs' link options name it.
extern "C" __attribute__((visibility("default"))) void zelvo_register_classes() {
  vcl::RegisterClassList(&ZelvoClasses);
}

namespace {
// At program start; the class information itself is built at the first lookup.
const bool registered = (zelvo_register_classes(), true);
}  // namespace
