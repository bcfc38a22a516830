// GDI object handles: the per-System table, stock objects, creation, selection
// into DCs and deletion.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/gdi/Font.h"
#include "platform/win/gdi/GdiImpl.h"
#include "platform/win/System.h"

namespace win {

namespace gdi {

namespace {

// Handle values start well above 31 so that (HBRUSH)(COLOR_x + 1) never names
// an object, and count up for the life of the process so none is ever reused.
std::uintptr_t g_nextHandle = 0x10000;

// Size of the stock table. GetStockObject accepts indexes 0 to 19.
constexpr int kStockCount = 20;
// Upper limit on a bitmap's device pixels, 67,108,864. An 8192 x 8192 bitmap just fits, since only
// counts above the limit are refused.
constexpr int kMaxBitmapPixels = 1 << 26;

// The classic colour scheme, by COLOR_* index.
constexpr COLORREF kClassicColors[kSysColorCount] = {
    RGB(212, 208, 200),  // SCROLLBAR
    RGB(58, 110, 165),   // BACKGROUND
    RGB(10, 36, 106),    // ACTIVECAPTION
    RGB(128, 128, 128),  // INACTIVECAPTION
    RGB(212, 208, 200),  // MENU
    RGB(255, 255, 255),  // WINDOW
    RGB(0, 0, 0),        // WINDOWFRAME
    RGB(0, 0, 0),        // MENUTEXT
    RGB(0, 0, 0),        // WINDOWTEXT
    RGB(255, 255, 255),  // CAPTIONTEXT
    RGB(212, 208, 200),  // ACTIVEBORDER
    RGB(212, 208, 200),  // INACTIVEBORDER
    RGB(128, 128, 128),  // APPWORKSPACE
    RGB(10, 36, 106),    // HIGHLIGHT
    RGB(255, 255, 255),  // HIGHLIGHTTEXT
    RGB(212, 208, 200),  // BTNFACE
    RGB(128, 128, 128),  // BTNSHADOW
    RGB(128, 128, 128),  // GRAYTEXT
    RGB(0, 0, 0),        // BTNTEXT
    RGB(212, 208, 200),  // INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // BTNHIGHLIGHT
    RGB(64, 64, 64),     // 3DDKSHADOW
    RGB(212, 208, 200),  // 3DLIGHT
    RGB(0, 0, 0),        // INFOTEXT
    RGB(255, 255, 225),  // INFOBK
    RGB(0, 0, 0),        // (unused)
    RGB(0, 0, 128),      // HOTLIGHT
    RGB(166, 202, 240),  // GRADIENTACTIVECAPTION
    RGB(192, 192, 192),  // GRADIENTINACTIVECAPTION
    RGB(10, 36, 106),    // MENUHILIGHT
    RGB(212, 208, 200),  // MENUBAR
};

// The style is kept in full and the width goes in the x member alone. The colour's top byte is
// cleared, leaving only red, green and blue.
std::unique_ptr<Object> MakePen(UINT style, int width, COLORREF color) {
  auto o = std::make_unique<Object>();
  o->kind = Kind::Pen;
  o->pen.lopnStyle = style;
  o->pen.lopnWidth = POINT{width, 0};
  o->pen.lopnColor = color & 0x00FFFFFF;
  return o;
}

std::unique_ptr<Object> MakeBrush(UINT style, COLORREF color) {
  auto o = std::make_unique<Object>();
  o->kind = Kind::Brush;
  o->brush.lbStyle = style;
  o->brush.lbColor = color & 0x00FFFFFF;
  return o;
}

std::unique_ptr<Object> MakeFont(const LOGFONT& lf) {
  auto o = std::make_unique<Object>();
  o->kind = Kind::Font;
  o->font = lf;
  if (o->font.lfFaceName.size() > 31) o->font.lfFaceName.resize(31);  // LF_FACESIZE - 1
  return o;
}

// Width and height are logical pixels. At scale 2 a 10 x 10 bitmap holds 20 x 20 device pixels,
// which is why CreateCompatibleBitmap multiplies by the scale twice in its limit check.
std::unique_ptr<Object> MakeBitmap(int width, int height, double scale = 1) {
  auto o = std::make_unique<Object>();
  o->kind = Kind::Bitmap;
  o->bitmap.SetScale(scale);
  o->bitmap.Resize(width, height, 0);
  return o;
}

// A positive height asks for a cell height and a negative one for a character height, so the -11
// of DEFAULT_GUI_FONT is not on the same footing as the 13 of ANSI_VAR_FONT.
LOGFONT StockFont(const char* face, LONG height, LONG weight) {
  LOGFONT lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfFaceName = face;
  return lf;
}

}  // namespace

// Null when no System is current. The lookups and AddObject turn that into a null result, so
// callers must be ready for one.
GdiState::Impl* State() {
  System* sys = System::Current();
  return sys ? sys->Gdi().impl : nullptr;
}

// Steps by 4, giving 0x10000, 0x10004, 0x10008. The counter is shared by all Systems, so an object
// handle made under one does not turn up in another's table.
std::uintptr_t NextHandle() {
  const std::uintptr_t h = g_nextHandle;
  g_nextHandle += 4;
  return h;
}

// Takes the state explicitly because the Impl constructor adds stock objects before GdiState::impl
// is assigned, when State() cannot supply it yet.
HGDIOBJ AddObject(GdiState::Impl& state, std::unique_ptr<Object> obj) {
  const std::uintptr_t h = NextHandle();
  state.objects.emplace(h, std::move(obj));
  return reinterpret_cast<HGDIOBJ>(h);
}

// Takes ownership either way: without a current System the object is destroyed on return and the
// caller gets null.
HGDIOBJ AddObject(std::unique_ptr<Object> obj) {
  GdiState::Impl* s = State();
  return s ? AddObject(*s, std::move(obj)) : nullptr;
}

// A deleted object that is still selected stays in the table but is hidden from ordinary lookups,
// so the program's handle is dead. Code acting for the DC passes evenDeleted to reach it. The
// pointer holds only until DeleteObject or Unref erases the object.
Object* Find(HGDIOBJ h, bool evenDeleted) {
  GdiState::Impl* s = State();
  if (!s || !h) return nullptr;
  auto it = s->objects.find(Key(h));
  if (it == s->objects.end()) return nullptr;
  if (it->second->deleted && !evenDeleted) return nullptr;
  return it->second.get();
}

Object* Find(HGDIOBJ h, Kind kind, bool evenDeleted) {
  Object* o = Find(h, evenDeleted);
  return o && o->kind == kind ? o : nullptr;
}

Dc* FindDc(HDC dc) {
  GdiState::Impl* s = State();
  if (!s || !dc) return nullptr;
  auto it = s->dcs.find(Key(dc));
  return it == s->dcs.end() ? nullptr : it->second.get();
}

// Accepts a real handle or a system colour index plus one. (HBRUSH)6 gives k = 6 and finds
// sysBrushes[5], the window colour. The two ranges cannot collide because real handles start at
// 0x10000.
Object* FindBrush(HBRUSH brush, bool evenDeleted) {
  const std::uintptr_t k = Key(brush);
  if (k >= 1 && k <= static_cast<std::uintptr_t>(kSysColorCount)) {
    GdiState::Impl* s = State();
    return s ? Find(s->sysBrushes[k - 1], Kind::Brush) : nullptr;
  }
  return Find(brush, Kind::Brush, evenDeleted);
}

// Looks up deleted objects too, so that a DcState still holding one can be counted like any other.
void Ref(HGDIOBJ h) {
  if (Object* o = Find(h, true)) ++o->refs;
}

// The second half of a deferred delete: the object goes when its last reference does, but only if
// DeleteObject marked it. An unmarked object stays in the table at zero references, ready to be
// selected again.
void Unref(HGDIOBJ h) {
  GdiState::Impl* s = State();
  Object* o = Find(h, true);
  if (!s || !o) return;
  if (--o->refs <= 0 && o->deleted) s->objects.erase(Key(h));
}

// Counts one reference for each of the four handles in a DcState. Each call needs an UnrefState on
// the same handles; a missing one keeps a deleted object alive, and an extra one can free an
// object still in use.
void RefState(const DcState& st) {
  Ref(st.pen);
  Ref(st.brush);
  Ref(st.font);
  Ref(st.bitmap);
}

void UnrefState(const DcState& st) {
  Unref(st.pen);
  Unref(st.brush);
  Unref(st.font);
  Unref(st.bitmap);
}

}  // namespace gdi

GdiState::Impl::Impl() : fonts(std::make_unique<FontEngine>()) {
  using namespace gdi;
  // The stock mark makes DeleteObject leave the object alone and keeps it out of the census.
  auto addStock = [&](std::unique_ptr<Object> o) {
    o->stock = true;
    return AddObject(*this, std::move(o));
  };
  // Indexes not filled in below stay null, and GetStockObject returns that null for them.
  stock.assign(kStockCount, nullptr);
  stock[WHITE_BRUSH] = addStock(MakeBrush(BS_SOLID, RGB(255, 255, 255)));
  stock[LTGRAY_BRUSH] = addStock(MakeBrush(BS_SOLID, RGB(192, 192, 192)));
  stock[GRAY_BRUSH] = addStock(MakeBrush(BS_SOLID, RGB(128, 128, 128)));
  stock[DKGRAY_BRUSH] = addStock(MakeBrush(BS_SOLID, RGB(64, 64, 64)));
  stock[BLACK_BRUSH] = addStock(MakeBrush(BS_SOLID, RGB(0, 0, 0)));
  stock[NULL_BRUSH] = addStock(MakeBrush(BS_NULL, 0));
  // Stock pens have width 0, which PenOf raises to one pixel when drawing.
  stock[WHITE_PEN] = addStock(MakePen(PS_SOLID, 0, RGB(255, 255, 255)));
  stock[BLACK_PEN] = addStock(MakePen(PS_SOLID, 0, RGB(0, 0, 0)));
  stock[NULL_PEN] = addStock(MakePen(PS_NULL, 0, 0));
  stock[OEM_FIXED_FONT] = addStock(MakeFont(StockFont("Terminal", 12, FW_NORMAL)));
  stock[ANSI_FIXED_FONT] = addStock(MakeFont(StockFont("Courier", 13, FW_NORMAL)));
  stock[ANSI_VAR_FONT] = addStock(MakeFont(StockFont("MS Sans Serif", 13, FW_NORMAL)));
  // The system font is a 16-pixel cell, bold, as on the classic desktop.
  stock[SYSTEM_FONT] = addStock(MakeFont(StockFont("System", 16, FW_BOLD)));
  stock[DEVICE_DEFAULT_FONT] = addStock(MakeFont(StockFont("System", 16, FW_BOLD)));
  stock[SYSTEM_FIXED_FONT] = addStock(MakeFont(StockFont("Fixedsys", 15, FW_NORMAL)));
  stock[DEFAULT_GUI_FONT] = addStock(MakeFont(StockFont("MS Shell Dlg", -11, FW_NORMAL)));

  sysColors.assign(std::begin(kClassicColors), std::end(kClassicColors));
  // Brushes are appended in COLOR_* order, so sysBrushes[i] matches sysColors[i]. FindBrush relies
  // on this when it indexes by colour number.
  for (int i = 0; i < kSysColorCount; ++i) {
    auto b = MakeBrush(BS_SOLID, sysColors[i]);
    b->sysColor = i;
    sysBrushes.push_back(static_cast<HBRUSH>(addStock(std::move(b))));
  }
  // Being stock, this bitmap may sit in several memory DCs at once, and SetBitmapBits refuses to
  // write to it.
  defaultBitmap = static_cast<HBITMAP>(addStock(MakeBitmap(1, 1)));
}

GdiState::Impl::~Impl() {
  // Fonts reference faces that the engine owns: drop them first.
  dcs.clear();
  objects.clear();
  fonts.reset();
}

namespace detail {

// Walks the whole object table, so an object that was deleted while selected still counts until
// the DC lets it go.
GdiCensus CountLiveGdi() {
  GdiCensus census;
  GdiState::Impl* s = gdi::State();
  if (!s) return census;
  for (const auto& [handle, object] : s->objects) {
    if (object->stock) continue;
    const auto h = reinterpret_cast<HGDIOBJ>(handle);
    if (h == s->defaultBitmap) continue;
    if (std::find(s->sysBrushes.begin(), s->sysBrushes.end(), h) != s->sysBrushes.end()) continue;
    ++census.objects;
    // With this environment variable set, each counted object is also printed. Deleted 1 with refs
    // above 0 means a DC state still holds it.
    if (std::getenv("ZELVO_LEAK_DETAIL"))
      std::fprintf(stderr, "  leaked GDI object kind %d deleted %d refs %d\n",
                   static_cast<int>(object->kind), object->deleted ? 1 : 0, object->refs);
  }
  census.dcs = s->dcs.size();
  return census;
}

}  // namespace detail

// GdiState owns its Impl through a raw pointer. Both ends live here because the header only
// declares Impl, and delete needs the complete type.
GdiState::GdiState() : impl(new Impl) {}
GdiState::~GdiState() { delete impl; }

// ---------------------------------------------------------------------------
// Creation

HPEN CreatePen(int style, int width, COLORREF color) {
  // Only the low four bits are checked as a line style, so 7 to 15 are refused. Higher bits pass
  // and are stored, and PenOf masks them off again.
  if (style < 0 || (style & 0x0F) > static_cast<int>(PS_INSIDEFRAME)) return nullptr;
  return static_cast<HPEN>(gdi::AddObject(gdi::MakePen(style, std::max(0, width), color)));
}

HPEN CreatePenIndirect(const LOGPEN* lp) {
  if (!lp) return nullptr;
  // Going through CreatePen applies the same style check and raises a negative width to 0.
  return CreatePen(static_cast<int>(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
  return static_cast<HBRUSH>(gdi::AddObject(gdi::MakeBrush(BS_SOLID, color)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
  if (!lb) return nullptr;
  // Hatched brushes paint solid in their colour; nothing here draws hatches.
  const UINT style = lb->lbStyle == BS_NULL ? BS_NULL : BS_SOLID;
  auto o = gdi::MakeBrush(style, lb->lbColor);
  o->brush.lbStyle = lb->lbStyle;
  o->brush.lbHatch = lb->lbHatch;
  // A hatched style stays recorded so that GetObject reports it, while BrushColor still yields its
  // colour. Any other style except BS_NULL is recorded as solid.
  if (lb->lbStyle != BS_NULL && lb->lbStyle != BS_HATCHED) o->brush.lbStyle = BS_SOLID;
  return static_cast<HBRUSH>(gdi::AddObject(std::move(o)));
}

HFONT CreateFontIndirect(const LOGFONT* lf) {
  if (!lf) return nullptr;
  return static_cast<HFONT>(gdi::AddObject(gdi::MakeFont(*lf)));
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
  if (width < 0 || height < 0 || planes != 1) return nullptr;
  if (bitsPerPixel != 1 && bitsPerPixel != 32) return nullptr;
  // If either dimension is zero the result is a 1 x 1 bitmap, so 0 x 50 does not give a 50-pixel
  // column.
  if (width == 0 || height == 0) width = height = 1;
  // The product is taken in 64 bits, since 65536 x 65536 would overflow an int before it could be
  // compared.
  if (static_cast<long long>(width) * height > gdi::kMaxBitmapPixels) return nullptr;
  auto o = gdi::MakeBitmap(width, height);
  if (bits) {
    if (bitsPerPixel == 32) {
      std::memcpy(o->bitmap.Data(), bits, static_cast<size_t>(width) * height * 4);
      // Drops whatever the caller had in the top byte: 0xFF0000FF is stored as 0x000000FF, the
      // form the raster operations write.
      for (int i = 0; i < width * height; ++i) o->bitmap.Data()[i] &= 0x00FFFFFF;
    } else {
      // Monochrome rows are padded to 16 bits; a set bit is white.
      const auto* b = static_cast<const unsigned char*>(bits);
      // A width of 17 gives (17 + 15) / 16 = 2 words, so each row takes 4 bytes.
      const int stride = ((width + 15) / 16) * 2;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          // The leftmost pixel is the highest bit. For x = 10 this reads byte 1 of the row and
          // shifts by 7 - 2 = 5.
          const bool on = (b[y * stride + x / 8] >> (7 - x % 8)) & 1;
          o->bitmap.At(x, y) = on ? RGB(255, 255, 255) : RGB(0, 0, 0);
        }
    }
  }
  return static_cast<HBITMAP>(gdi::AddObject(std::move(o)));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  gdi::Dc* d = dc ? gdi::FindDc(dc) : nullptr;
  // A null DC is accepted and means scale 1, but a handle that names no DC is an error.
  if (dc && !d) return nullptr;
  const double scale = d ? gdi::ScaleOf(*d) : 1;
  // A bitmap for a window at a whole scale holds the window's device pixels, so that what
  // is drawn into it (text above all) keeps the window's resolution when it is blitted
  // back, device pixel for device pixel. At a fractional scale a logical pixel is one or
  // two device pixels wide depending on where it falls, so a bitmap's device pixels would
  // not line up with those of wherever it is drawn: there it stays logical and is
  // stretched like any other bitmap.
  if (scale == 1 || scale != std::floor(scale)) return CreateBitmap(width, height, 1, 32, nullptr);
  if (width < 0 || height < 0) return nullptr;
  if (width == 0 || height == 0) width = height = 1;
  // The limit applies to device pixels: 5000 x 4000 at scale 2 makes 80 million and is refused,
  // though the logical size alone would fit.
  if (static_cast<double>(width) * height * scale * scale > gdi::kMaxBitmapPixels) return nullptr;
  return static_cast<HBITMAP>(gdi::AddObject(gdi::MakeBitmap(width, height, scale)));
}

HGDIOBJ GetStockObject(int index) {
  GdiState::Impl* s = gdi::State();
  if (!s || index < 0 || index >= static_cast<int>(s->stock.size())) return nullptr;
  return s->stock[index];
}

// ---------------------------------------------------------------------------
// Selection and deletion

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  gdi::Dc* d = gdi::FindDc(dc);
  // An ordinary lookup, so a handle already deleted cannot be selected again even while a DC still
  // holds the object.
  gdi::Object* o = gdi::Find(obj);
  if (!d || !o) return nullptr;
  HGDIOBJ* slot = nullptr;
  switch (o->kind) {
    case gdi::Kind::Pen:
      slot = reinterpret_cast<HGDIOBJ*>(&d->state.pen);
      break;
    case gdi::Kind::Brush:
      slot = reinterpret_cast<HGDIOBJ*>(&d->state.brush);
      break;
    case gdi::Kind::Font:
      slot = reinterpret_cast<HGDIOBJ*>(&d->state.font);
      break;
    case gdi::Kind::Bitmap: {
      // Only a memory DC draws into its selected bitmap; other DCs draw on their target's surface.
      if (!d->memory) return nullptr;
      // A bitmap is selected into one DC at a time (the shared 1x1 default aside).
      if (o->refs > 0 && !o->stock && d->state.bitmap != obj) {
        // The reference may come from this DC's own saved states, in which case selecting the
        // bitmap again is allowed. Otherwise another DC is taken to hold it and the call fails.
        bool ownSaved = false;
        for (const auto& s : d->saved) ownSaved |= s.bitmap == obj;
        if (!ownSaved) return nullptr;
      }
      slot = reinterpret_cast<HGDIOBJ*>(&d->state.bitmap);
      break;
    }
    case gdi::Kind::Region:
      // For a region the result is SelectClipRgn's return code cast to a handle, not a previous
      // object, so it must not be selected back.
      return reinterpret_cast<HGDIOBJ>(
          static_cast<std::intptr_t>(SelectClipRgn(dc, static_cast<HRGN>(obj))));
  }
  HGDIOBJ old = *slot;
  // Selecting what is already there leaves the reference count alone.
  if (old == obj) return old;
  gdi::Ref(obj);
  *slot = obj;
  // If the old object was deleted while selected, this may destroy it, and the returned handle
  // then names nothing.
  gdi::Unref(old);
  return old;
}

BOOL DeleteObject(HGDIOBJ obj) {
  GdiState::Impl* s = gdi::State();
  // A handle that was already deleted is not found, so a second delete returns FALSE even while a
  // DC keeps the object alive.
  gdi::Object* o = gdi::Find(obj);
  if (!s || !o) return FALSE;
  if (o->stock) return TRUE;  // harmless, and the object stays
  if (o->refs > 0) {
    // Still selected: the handle dies now, the object when the DC lets go.
    o->deleted = true;
    return TRUE;
  }
  s->objects.erase(gdi::Key(obj));
  return TRUE;
}

int GetObject(HGDIOBJ obj, int size, void* out) {
  gdi::Object* o = gdi::Find(obj);
  if (!o) return 0;
  // Shared protocol for each kind: a null buffer asks for the size needed, a buffer that is too
  // small gets nothing and returns 0, and otherwise the whole structure is assigned.
  auto give = [&](const auto& value) -> int {
    using T = std::decay_t<decltype(value)>;
    const int need = static_cast<int>(sizeof(T));
    if (!out) return need;
    if (size < need) return 0;
    *static_cast<T*>(out) = value;
    return need;
  };
  switch (o->kind) {
    case gdi::Kind::Pen:
      return give(o->pen);
    case gdi::Kind::Brush:
      return give(o->brush);
    case gdi::Kind::Font:
      return give(o->font);
    case gdi::Kind::Bitmap: {
      BITMAP bm;
      // Sizes are logical, so a bitmap made for a scaled window reports the size the program asked
      // for. Depth is reported as 32 even for a monochrome bitmap, because its pixels were
      // expanded on creation.
      bm.bmWidth = o->bitmap.LogicalWidth();
      bm.bmHeight = o->bitmap.LogicalHeight();
      bm.bmWidthBytes = bm.bmWidth * 4;
      bm.bmPlanes = 1;
      bm.bmBitsPixel = 32;
      return give(bm);
    }
    case gdi::Kind::Region:
      return 0;
  }
  return 0;
}

DWORD GetObjectType(HGDIOBJ obj) {
  // DCs are tried first because they live in their own table. System colour numbers are not
  // resolved here, so (HGDIOBJ)6 gives 0.
  if (gdi::Dc* d = gdi::FindDc(reinterpret_cast<HDC>(obj))) return d->memory ? OBJ_MEMDC : OBJ_DC;
  gdi::Object* o = gdi::Find(obj);
  if (!o) return 0;
  switch (o->kind) {
    case gdi::Kind::Pen:
      return OBJ_PEN;
    case gdi::Kind::Brush:
      return OBJ_BRUSH;
    case gdi::Kind::Font:
      return OBJ_FONT;
    case gdi::Kind::Bitmap:
      return OBJ_BITMAP;
    case gdi::Kind::Region:
      return OBJ_REGION;
  }
  return 0;
}

HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  gdi::Dc* d = gdi::FindDc(dc);
  if (!d) return nullptr;
  switch (type) {
    case OBJ_PEN:
      return d->state.pen;
    case OBJ_BRUSH:
      return d->state.brush;
    case OBJ_FONT:
      return d->state.font;
    case OBJ_BITMAP:
      // A window DC has no bitmap to report, so the query gives null there.
      return d->memory ? d->state.bitmap : nullptr;
    default:
      return nullptr;
  }
}

LONG GetBitmapBits(HBITMAP bmp, LONG bytes, void* out) {
  gdi::Object* o = gdi::Find(bmp, gdi::Kind::Bitmap);
  if (!o) return 0;
  Surface& b = o->bitmap;
  const LONG total = static_cast<LONG>(b.LogicalWidth() * b.LogicalHeight() * 4);
  if (!out) return total;
  // A negative count becomes 0 and a large one is cut to the bitmap's size.
  const LONG n = std::clamp<LONG>(bytes, 0, total);
  if (b.Scale() == 1) {
    std::memcpy(out, b.Data(), static_cast<size_t>(n));
    return n;
  }
  // The bits are the bitmap's logical pixels, as GetObject reports its size: each is
  // the first device pixel of its block.
  auto* px = static_cast<COLORREF*>(out);
  // With a width of 4, i = 5 is logical pixel (1, 1), which at scale 2 is read from device pixel
  // (2, 2).
  for (LONG i = 0; i < n / 4; ++i)
    px[i] =
        b.At(ToDevice(i % b.LogicalWidth(), b.Scale()), ToDevice(i / b.LogicalWidth(), b.Scale()));
  return n;
}

LONG SetBitmapBits(HBITMAP bmp, DWORD bytes, const void* bits) {
  gdi::Object* o = gdi::Find(bmp, gdi::Kind::Bitmap);
  // Stock bitmaps are refused because the default one is shared between DCs.
  if (!o || !bits || o->stock) return 0;
  Surface& b = o->bitmap;
  const DWORD total = static_cast<DWORD>(b.LogicalWidth() * b.LogicalHeight() * 4);
  const DWORD n = std::min(bytes, total);
  if (b.Scale() == 1) {
    std::memcpy(b.Data(), bits, n);
    for (DWORD i = 0; i < n / 4; ++i) b.Data()[i] &= 0x00FFFFFF;
    return static_cast<LONG>(n);
  }
  // Each logical pixel fills its block of device pixels.
  const auto* px = static_cast<const COLORREF*>(bits);
  const int w = b.LogicalWidth();
  for (DWORD i = 0; i < n / 4; ++i) {
    const int x = static_cast<int>(i) % w, y = static_cast<int>(i) / w;
    // At scale 2, logical pixel (1, 1) becomes the device rectangle from (2, 2) to (4, 4), and all
    // four pixels get the colour.
    const RECT d = ToDevice(RECT{x, y, x + 1, y + 1}, b.Scale());
    for (int dy = d.top; dy < d.bottom; ++dy)
      for (int dx = d.left; dx < d.right; ++dx) b.At(dx, dy) = px[i] & 0x00FFFFFF;
  }
  return static_cast<LONG>(n);
}

}  // namespace win
