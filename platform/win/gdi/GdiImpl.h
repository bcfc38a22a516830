// The GDI object and device-context tables of one System (GdiState::Impl), and
// the lookups every GDI function starts with. Private to the GDI code.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/win/gdi/GdiInternal.h"
#include "platform/win/gdi/Region.h"
#include "platform/win/gdi/Surface.h"
#include "platform/win/Win.h"

namespace win {

class FontEngine;
struct FontInstance;

namespace gdi {

enum class Kind { Pen, Brush, Font, Bitmap, Region };

struct Object {
  Kind kind = Kind::Pen;
  bool stock = false;    // stock objects and system-colour brushes live as long as the System
  bool deleted = false;  // DeleteObject came while selected: freed when the last DC lets go
  int refs = 0;          // DC states (current and saved) that hold it

  LOGPEN pen;
  LOGBRUSH brush;
  int sysColor = -1;  // system-colour brushes follow SetSysColors
  LOGFONT font;
  std::shared_ptr<FontInstance> resolved;  // matched lazily, on first use
  Surface bitmap;
  Region region;
};

struct DcState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;  // memory DCs only
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF bkColor = RGB(255, 255, 255);
  int bkMode = OPAQUE;
  int rop2 = R2_COPYPEN;
  UINT textAlign = TA_TOP | TA_LEFT;
  POINT viewport;
  POINT brushOrg;
  POINT pos;
  std::optional<Region> clip;  // device coordinates; none: the whole device
};

struct Dc {
  bool memory = false;
  // A memory DC's scale when it holds no bitmap of its own: that of the DC it was made
  // compatible with, so that bitmaps made compatible with it match the window.
  double scale = 1;
  DcTarget target;  // window and screen DCs
  DcState state;
  std::vector<DcState> saved;
};

}  // namespace gdi

struct GdiState::Impl {
  Impl();
  ~Impl();

  std::unordered_map<std::uintptr_t, std::unique_ptr<gdi::Object>> objects;
  std::unordered_map<std::uintptr_t, std::unique_ptr<gdi::Dc>> dcs;
  std::vector<HGDIOBJ> stock;  // by GetStockObject index; nullptr for unused indexes
  std::vector<COLORREF> sysColors;
  std::vector<HBRUSH> sysBrushes;
  HBITMAP defaultBitmap = nullptr;  // the 1x1 bitmap of a new memory DC
  std::unique_ptr<FontEngine> fonts;
};

namespace gdi {

constexpr int kSysColorCount = 31;

// The current System's tables; nullptr when no System exists.
GdiState::Impl* State();

// A fresh handle value; never reused in this process.
std::uintptr_t NextHandle();
HGDIOBJ AddObject(std::unique_ptr<Object> obj);
HGDIOBJ AddObject(GdiState::Impl& state, std::unique_ptr<Object> obj);

// The object behind a handle, or nullptr when the handle is invalid, deleted or of
// another kind. `evenDeleted` lets a DC keep using an object deleted while selected.
Object* Find(HGDIOBJ h, bool evenDeleted = false);
Object* Find(HGDIOBJ h, Kind kind, bool evenDeleted = false);
Dc* FindDc(HDC dc);
// The scale of a DC's pixels: its window's, its selected bitmap's, or for a memory DC
// holding only the default bitmap the scale of the DC it was made compatible with.
double ScaleOf(Dc& dc);

// Reference counting by DC states; frees an object whose deletion was deferred.
void Ref(HGDIOBJ h);
void Unref(HGDIOBJ h);
void RefState(const DcState& s);
void UnrefState(const DcState& s);

// A brush handle as FillRect takes it: a real brush or (HBRUSH)(COLOR_x + 1).
Object* FindBrush(HBRUSH brush, bool evenDeleted = false);

// Region complexity as the region functions report it.
int Complexity(const Region& r);

inline std::uintptr_t Key(const void* h) { return reinterpret_cast<std::uintptr_t>(h); }

}  // namespace gdi
}  // namespace win
