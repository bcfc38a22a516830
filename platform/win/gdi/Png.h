// PNG files of surfaces: screenshots of the virtual screen and test canvases.
#pragma once

#include <string>

#include "platform/win/gdi/Surface.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

// Writes the surface as an 8-bit RGB PNG; false when the file cannot be written.
bool SavePng(const Surface& s, const std::string& path);
// Reads an 8-bit or 16-bit PNG of any colour type into `out` (alpha dropped).
bool LoadPng(const std::string& path, Surface* out);

}  // namespace win

#pragma GCC visibility pop
