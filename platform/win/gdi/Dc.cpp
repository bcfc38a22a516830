// Device contexts: creation, saved states, coordinates, clipping and the simple
// attributes (colours, modes, alignment).
#include <climits>

#include "platform/win/gdi/GdiRaster.h"
#include "platform/win/System.h"

namespace win {

namespace {

// The area of a device without a user clip: far larger than any surface.
constexpr RECT kWholeDevice{-(1 << 28), -(1 << 28), 1 << 28, 1 << 28};

// Takes ownership of `d`, gives it the stock pen, brush and font, and files it under a fresh
// handle. RefState runs once the objects are chosen, so that the counts it takes match what FreeDc
// later gives back. Without a GDI state the DC is dropped and null returned.
HDC NewDc(std::unique_ptr<gdi::Dc> d) {
  GdiState::Impl* s = gdi::State();
  if (!s) return nullptr;
  d->state.pen = static_cast<HPEN>(s->stock[BLACK_PEN]);
  d->state.brush = static_cast<HBRUSH>(s->stock[WHITE_BRUSH]);
  d->state.font = static_cast<HFONT>(s->stock[SYSTEM_FONT]);
  if (d->memory) d->state.bitmap = s->defaultBitmap;
  gdi::RefState(d->state);
  const std::uintptr_t h = gdi::NextHandle();
  s->dcs.emplace(h, std::move(d));
  return reinterpret_cast<HDC>(h);
}

// Every saved state holds references of its own besides the current one, so all of them are
// released before the entry, and the Dc with it, is erased.
void FreeDc(HDC dc) {
  GdiState::Impl* s = gdi::State();
  gdi::Dc* d = gdi::FindDc(dc);
  if (!s || !d) return;
  gdi::UnrefState(d->state);
  for (const auto& saved : d->saved) gdi::UnrefState(saved);
  s->dcs.erase(gdi::Key(dc));
}

// The complexity of what the DC may draw on now.
int ClipComplexity(gdi::Dc& d) { return gdi::Complexity(gdi::CanvasOf(d).clip); }

// The shared body of the attribute setters: `member` returns a reference to the field, so one
// function can both read the old value and store the new one. An unknown DC yields `fail`, and
// nothing is stored.
template <class T, class F>
T Swap(HDC dc, T fail, F&& member, T value) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return fail;
  T& field = member(d->state);
  T old = field;
  field = value;
  return old;
}

template <class T, class F>
T Read(HDC dc, T fail, F&& member) {
  gdi::Dc* d = gdi::FindDc(dc);
  return d ? member(d->state) : fail;
}

}  // namespace

namespace gdi {

// A target DC takes the scale of its surface, or 1 without one. A memory DC takes that of its
// selected bitmap; while that is a stock one, the scale inherited in CreateCompatibleDC counts.
double ScaleOf(Dc& dc) {
  if (!dc.memory) return dc.target.surface ? dc.target.surface->Scale() : 1;
  Object* bmp = Find(dc.state.bitmap, Kind::Bitmap, true);
  if (bmp && !bmp->stock) return bmp->bitmap.Scale();
  return dc.scale;
}

}  // namespace gdi

namespace detail {

HDC CreateTargetDC(const DcTarget& target) {
  auto d = std::make_unique<gdi::Dc>();
  d->target = target;
  return NewDc(std::move(d));
}

void DestroyTargetDC(HDC dc) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (d && !d->memory) FreeDc(dc);
}

// The pointer leads into the DC itself, so it must not be kept beyond the DC's destruction.
DcTarget* GetDcTarget(HDC dc) {
  gdi::Dc* d = gdi::FindDc(dc);
  return d && !d->memory ? &d->target : nullptr;
}

}  // namespace detail

// Null is allowed and leaves the scale at its default, but a handle that is not null must name a
// living DC. Only the scale is taken over, not the selected objects or the clip.
HDC CreateCompatibleDC(HDC dc) {
  gdi::Dc* from = dc ? gdi::FindDc(dc) : nullptr;
  if (dc && !from) return nullptr;
  auto d = std::make_unique<gdi::Dc>();
  d->memory = true;
  if (from) d->scale = gdi::ScaleOf(*from);
  return NewDc(std::move(d));
}

BOOL DeleteDC(HDC dc) {
  if (!gdi::FindDc(dc)) return FALSE;
  FreeDc(dc);
  return TRUE;
}

// Pushes a copy of the state and counts its objects once more, since the copy and the current
// state both refer to them. The result is the new depth, starting at 1, which RestoreDC accepts; 0
// means failure.
int SaveDC(HDC dc) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return 0;
  d->saved.push_back(d->state);
  gdi::RefState(d->state);
  return static_cast<int>(d->saved.size());
}

// A positive `saved` is a depth from SaveDC, a negative one counts back from the newest. With
// three saved states, -1 gives index 2 and 1 gives index 0, which also discards the two later
// ones.
BOOL RestoreDC(HDC dc, int saved) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  const int count = static_cast<int>(d->saved.size());
  const int index = saved > 0 ? saved - 1 : count + saved;  // -1: the latest
  if (saved == 0 || index < 0 || index >= count) return FALSE;
  gdi::UnrefState(d->state);
  // The moved state brings its references along, so they are not counted again; the loop starts
  // after it, as releasing that slot too would drop them twice.
  d->state = std::move(d->saved[index]);
  for (int i = index + 1; i < count; ++i) gdi::UnrefState(d->saved[i]);
  d->saved.resize(index);
  return TRUE;
}

int GetDeviceCaps(HDC dc, int index) {
  if (!gdi::FindDc(dc)) return 0;
  System* sys = System::Current();
  switch (index) {
    case LOGPIXELSX:
    case LOGPIXELSY:
      return 96;
    case BITSPIXEL:
      return 32;
    case PLANES:
      return 1;
    case HORZRES:
      return sys->ScreenWidth();
    case VERTRES:
      return sys->ScreenHeight();
    case NUMCOLORS:
      return -1;
    case TECHNOLOGY:
      return DT_RASDISPLAY;
    case RASTERCAPS:
      return 0x0001 | 0x0008 | 0x0800;  // BITBLT, BITMAP64, STRETCHBLT
    default:
      return 0;
  }
}

// A clip already set stays where it is, because it is stored with the viewport of its own time
// added in.
BOOL SetViewportOrgEx(HDC dc, int x, int y, POINT* old) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.viewport;
  d->state.viewport = POINT{x, y};
  return TRUE;
}

BOOL GetViewportOrgEx(HDC dc, POINT* p) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !p) return FALSE;
  *p = d->state.viewport;
  return TRUE;
}

BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, POINT* old) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.viewport;
  d->state.viewport.x += dx;
  d->state.viewport.y += dy;
  return TRUE;
}

BOOL SetBrushOrgEx(HDC dc, int x, int y, POINT* old) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  if (old) *old = d->state.brushOrg;
  d->state.brushOrg = POINT{x, y};
  return TRUE;
}

// The region is taken as it is, without adding the viewport as IntersectClipRect does. Null
// removes the user clip.
int SelectClipRgn(HDC dc, HRGN rgn) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return ERROR_REGION;
  if (!rgn) {
    d->state.clip.reset();
  } else {
    Region* r = detail::RegionOf(rgn);
    if (!r) return ERROR_REGION;
    d->state.clip = *r;  // a copy: the caller keeps and may delete its region
  }
  return ClipComplexity(*d);
}

int IntersectClipRect(HDC dc, int left, int top, int right, int bottom) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return ERROR_REGION;
  const POINT v = d->state.viewport;
  // No clip means no limit, so there must be a region to cut before the rectangle is applied. With
  // the viewport at (10, 20), the rectangle (0, 0, 5, 5) cuts to (10, 20, 15, 25).
  if (!d->state.clip) d->state.clip = Region(kWholeDevice);
  d->state.clip->Intersect(RECT{left + v.x, top + v.y, right + v.x, bottom + v.y});
  return ClipComplexity(*d);
}

int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return ERROR_REGION;
  const POINT v = d->state.viewport;
  if (!d->state.clip) d->state.clip = Region(kWholeDevice);
  d->state.clip->Subtract(RECT{left + v.x, top + v.y, right + v.x, bottom + v.y});
  return ClipComplexity(*d);
}

int GetClipBox(HDC dc, RECT* r) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d || !r) return ERROR_REGION;
  gdi::Canvas c = gdi::CanvasOf(*d);
  RECT b = c.clip.Bounds();
  // Takes the canvas offset off again to give logical coordinates; an empty box is passed on
  // unshifted.
  if (!c.clip.IsEmpty()) b = RECT{b.left - c.dx, b.top - c.dy, b.right - c.dx, b.bottom - c.dy};
  *r = b;
  return gdi::Complexity(c.clip);
}

BOOL PtVisible(HDC dc, int x, int y) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return FALSE;
  gdi::Canvas c = gdi::CanvasOf(*d);
  return c.At(x, y) ? TRUE : FALSE;
}

// Masking the top byte keeps CLR_INVALID from ever being stored here, so that as a result it still
// means failure.
COLORREF SetTextColor(HDC dc, COLORREF color) {
  return Swap<COLORREF>(
      dc, CLR_INVALID, [](gdi::DcState& s) -> COLORREF& { return s.textColor; },
      color & 0x00FFFFFF);
}

COLORREF GetTextColor(HDC dc) {
  return Read<COLORREF>(dc, CLR_INVALID, [](gdi::DcState& s) { return s.textColor; });
}

COLORREF SetBkColor(HDC dc, COLORREF color) {
  return Swap<COLORREF>(
      dc, CLR_INVALID, [](gdi::DcState& s) -> COLORREF& { return s.bkColor; }, color & 0x00FFFFFF);
}

COLORREF GetBkColor(HDC dc) {
  return Read<COLORREF>(dc, CLR_INVALID, [](gdi::DcState& s) { return s.bkColor; });
}

int SetBkMode(HDC dc, int mode) {
  if (mode != static_cast<int>(OPAQUE) && mode != static_cast<int>(TRANSPARENT)) return 0;
  return Swap<int>(
      dc, 0, [](gdi::DcState& s) -> int& { return s.bkMode; }, mode);
}

int GetBkMode(HDC dc) {
  return Read<int>(dc, 0, [](gdi::DcState& s) { return s.bkMode; });
}

// A mode out of range returns 0 like an unknown DC, and the current mode stays.
int SetROP2(HDC dc, int mode) {
  if (mode < static_cast<int>(R2_BLACK) || mode > static_cast<int>(R2_WHITE)) return 0;
  return Swap<int>(
      dc, 0, [](gdi::DcState& s) -> int& { return s.rop2; }, mode);
}

int GetROP2(HDC dc) {
  return Read<int>(dc, 0, [](gdi::DcState& s) { return s.rop2; });
}

UINT SetTextAlign(HDC dc, UINT align) {
  constexpr UINT kGdiError = 0xFFFFFFFF;
  return Swap<UINT>(
      dc, kGdiError, [](gdi::DcState& s) -> UINT& { return s.textAlign; }, align);
}

UINT GetTextAlign(HDC dc) {
  return Read<UINT>(dc, 0xFFFFFFFF, [](gdi::DcState& s) { return s.textAlign; });
}

}  // namespace win
