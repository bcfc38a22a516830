// GDI internals shared with the window manager: how a device context is bound to
// pixels, and access to region objects. Owned by the GDI code (Dc.cpp & co).
#pragma once

#include "platform/win/gdi/Region.h"
#include "platform/win/gdi/Surface.h"
#include "platform/win/WinTypes.h"

namespace win {

// Where a device context draws. `origin` is where the DC's point (0,0) lies on
// the surface; `visible` (surface coordinates) is what the DC may touch: the
// window's visible region, further limited by an update region while painting.
struct DcTarget {
  Surface* surface = nullptr;
  POINT origin;
  Region visible;
  HWND hwnd = nullptr;  // the window the DC belongs to, if any
};

struct GdiState {
  GdiState();
  ~GdiState();
  // Filled in by the GDI implementation.
  struct Impl;
  Impl* impl = nullptr;
};

namespace detail {

// A DC that draws on `target`; freed with DestroyTargetDC (ReleaseDC calls it).
HDC CreateTargetDC(const DcTarget& target);
void DestroyTargetDC(HDC dc);
// nullptr for an invalid DC or a memory DC.
DcTarget* GetDcTarget(HDC dc);
// The pixel set of a region object, or nullptr for an invalid handle.
Region* RegionOf(HRGN rgn);

// GDI objects the program made and did not delete (stock objects and the system's
// own brushes aside), and device contexts not released or deleted.
struct GdiCensus {
  std::size_t objects = 0;
  std::size_t dcs = 0;
};
GdiCensus CountLiveGdi();

}  // namespace detail
}  // namespace win
