// The display scale: programs, form descriptions and every layout number work in
// logical pixels; each top-level window's backing surface holds scale × as many
// device pixels and GDI draws at that resolution.
//
// Rounding rule: a logical coordinate x of a surface lands on the device
// coordinate floor(x × scale + 1/2), and a logical rectangle covers the device
// pixels from its left edge's coordinate up to (not including) its right edge's.
// Every edge therefore falls on a whole device pixel, rectangles that touch in
// logical pixels touch in device pixels (no gaps, no overlaps), and nothing is
// blended across a pixel boundary. At a fractional scale a one-pixel line is
// one or two device pixels wide depending on where it falls (at 1.5: 2, 1, 2, 1 …),
// always solid.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <cmath>
#include <string>

#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

inline int ToDevice(int logical, double scale) {
  if (scale == 1) return logical;
  return static_cast<int>(std::floor(logical * scale + 0.5));
}

inline RECT ToDevice(const RECT& r, double scale) {
  return RECT{ToDevice(r.left, scale), ToDevice(r.top, scale), ToDevice(r.right, scale),
              ToDevice(r.bottom, scale)};
}

// The logical pixel a device pixel belongs to (the inverse of ToDevice's rule).
inline int ToLogical(int device, double scale) {
  if (scale == 1) return device;
  // The largest x with floor(x × scale + 1/2) <= device.
  int x = static_cast<int>(std::floor((device + 0.5) / scale));
  while (ToDevice(x, scale) > device) --x;
  while (ToDevice(x + 1, scale) <= device) ++x;
  return x;
}

// The scale a value of ZELVO_SCALE asks for ("2", "1.5", "150%"), or 0 when the
// text is no scale. Values are kept between 1 and 4.
double ParseScale(const char* text);

// The scale the X resources' Xft.dpi asks for (Xft.dpi ÷ 96 rounded to a quarter, kept
// between 1 and 4), or 0 when they do not set it. `resources`: the resource string.
double ScaleFromXResources(const std::string& resources);

// The session's scale: ZELVO_SCALE when set, else with an X display the X
// resources' Xft.dpi ÷ 96 rounded to a quarter, else 1.
double ScaleFromEnvironment();

}  // namespace win

#pragma GCC visibility pop
