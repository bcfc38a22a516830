// Registering a library's classes in bulk, from a static initializer.
#pragma once

#include <vector>

#include "platform/vcl/TypInfo.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

// A function that returns classes to register. Their class information is built only at
// the registry's first lookup, not when the list is registered: a static initializer runs
// before other files' static objects exist, and class information made from those would
// be incomplete for good.
using TClassListFunc = std::vector<const TClassInfo*> (*)();

// Adds the list's classes to the registry before its next lookup. A class registered by
// name with RegisterClass keeps its place against a listed class of the same name.
void RegisterClassList(TClassListFunc list);

}  // namespace vcl

#pragma GCC visibility pop
