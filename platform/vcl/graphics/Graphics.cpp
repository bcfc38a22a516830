/*
 * Wraps GDI fonts, pens and brushes as objects that make their handle on first use, and gives
 * TCanvas the drawing calls that use them. Changing an attribute drops the cached handle and calls
 * OnChange; the canvas listens, marks that tool as invalid in FState and selects a stock object
 * instead. The next drawing call passes through RequiredState, which selects again just what is
 * missing. Handles carry the session in which they were made and count for nothing in another one.
 */
#include "platform/vcl/Graphics.h"

#include <cmath>
#include <memory>
#include <utility>

#include "platform/vcl/SysUtils.h"
#include "platform/win/System.h"

namespace vcl {

using namespace win;

// Resolves system colours first, then clears the top byte, since a COLORREF holds its colour in
// the low 24 bits.
COLORREF ColorToCOLORREF(TColor Color) { return ColorToRGB(Color) & 0x00FFFFFFu; }

namespace detail {

// The system's own number: it outlives every attachment, so objects freed while the
// upper layers' state goes away still recognise their handles.
std::uint64_t CurrentSessionId() {
  System* s = System::Current();
  // Zero means that no system exists, and the HandleAllocated checks treat it as no live handle.
  return s ? s->Id() : 0;
}

}  // namespace detail

// ---------------------------------------------------------------------------
// TGraphicsObject

TGraphicsObject::~TGraphicsObject() {
  // A handle from another session is dropped without DeleteObject, because its number means
  // nothing in the current one.
  if (HandleAllocated()) DeleteObject(FHandle);
}

bool TGraphicsObject::HandleAllocated() const {
  return FHandle && FSession != 0 && FSession == detail::CurrentSessionId();
}

HGDIOBJ TGraphicsObject::CachedHandle() const { return HandleAllocated() ? FHandle : nullptr; }

// Overwrites the old handle without deleting it, so call it only after CachedHandle has returned
// null. A failed creation stores null, and the next GetHandle tries again.
void TGraphicsObject::StoreHandle(HGDIOBJ h) {
  FHandle = h;
  FSession = detail::CurrentSessionId();
}

// The order matters. The handle is forgotten first, so a listener that asks for it gets one built
// from the new attributes. The canvas, as listener, then selects a stock object, and only after
// that is the old handle deleted, since GDI does not delete a pen or brush that is selected into a
// DC.
void TGraphicsObject::Changed() {
  HGDIOBJ old = CachedHandle();
  FHandle = nullptr;
  FSession = 0;
  if (OnChange) OnChange(this);
  if (old) DeleteObject(old);
}

// ---------------------------------------------------------------------------
// TFont

namespace {

// Form descriptions name the usual character sets; others stay numbers.
const std::pair<std::int64_t, const char*> kCharsetIdents[] = {
    {0, "ANSI_CHARSET"},      {1, "DEFAULT_CHARSET"},   {2, "SYMBOL_CHARSET"},
    {77, "MAC_CHARSET"},      {128, "SHIFTJIS_CHARSET"}, {161, "GREEK_CHARSET"},
    {162, "TURKISH_CHARSET"}, {186, "BALTIC_CHARSET"},   {204, "RUSSIAN_CHARSET"},
    {238, "EASTEUROPE_CHARSET"}, {255, "OEM_CHARSET"}};

bool CharsetToIdent(std::int64_t Charset, std::string& Ident) {
  for (const auto& [value, name] : kCharsetIdents)
    if (value == Charset) {
      Ident = name;
      return true;
    }
  return false;
}

bool IdentToCharset(std::string_view Ident, std::int64_t& Charset) {
  for (const auto& [value, name] : kCharsetIdents)
    if (SameText(Ident, name)) {
      Charset = value;
      return true;
    }
  return false;
}

}  // namespace

const TClassInfo* TFont::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TFont, TPersistent>("TFont")
          .IntegerIdents("Charset", &TFont::GetCharset, &TFont::SetCharset, &CharsetToIdent,
                         &IdentToCharset)
          .Color("Color", &TFont::GetColor, &TFont::SetColor)
          .Integer("Height", &TFont::GetHeight, &TFont::SetHeight)
          .String("Name", &TFont::GetName, &TFont::SetName)
          .Set("Style", &TFont::GetStyle, &TFont::SetStyle,
               {"fsBold", "fsItalic", "fsUnderline", "fsStrikeOut"})
          // Size is read from descriptions that carry it; Height is what is written.
          .Integer("Size", &TFont::GetSize, &TFont::SetSize, StoredNever())
          .Build();
  return &info;
}

TFont::TFont() = default;

void TFont::Assign(TPersistent* Source) {
  if (auto* f = dynamic_cast<TFont*>(Source)) {
    if (f == this) return;
    // An assignment that changes nothing notifies nobody (as each attribute's writer).
    if (FName == f->FName && FHeight == f->FHeight && FStyle == f->FStyle &&
        FColor == f->FColor && FCharset == f->FCharset && FPitch == f->FPitch &&
        FPixelsPerInch == f->FPixelsPerInch)
      return;
    // Fields are copied directly, not through the setters, so listeners hear one change instead of
    // one per attribute.
    FName = f->FName;
    FHeight = f->FHeight;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FPixelsPerInch = f->FPixelsPerInch;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TFont::SetName(const std::string& Value) {
  if (Value.empty() || Value == FName) return;
  FName = Value;
  Changed();
}

void TFont::SetHeight(int Value) {
  // Equal values stop here, because Changed would throw away a usable handle and call the listener
  // for nothing.
  if (Value == FHeight) return;
  FHeight = Value;
  Changed();
}

namespace {
// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c) {
  if (c == 0) return -1;
  // The double keeps a * b from overflowing an int. For -13 * 72 / 96 = -9.75, ceil(-10.25) gives
  // -10.
  double v = static_cast<double>(a) * b / c;
  return static_cast<int>(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}
}  // namespace

// A negative height stands for a positive point size: -13 at 96 pixels per inch is size 10.
// SetSize goes back the same way, 13.33 being stored as -13.
int TFont::GetSize() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int Value) { SetHeight(-MulDiv(Value, FPixelsPerInch, 72)); }

void TFont::SetStyle(TFontStyles Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

// The colour is not part of the LOGFONT, yet Changed is needed so that the canvas sets its text
// colour again.
void TFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TFont::SetCharset(TFontCharset Value) {
  if (Value == FCharset) return;
  FCharset = Value;
  Changed();
}

void TFont::SetPitch(TFontPitch Value) {
  if (Value == FPitch) return;
  FPitch = Value;
  Changed();
}

LOGFONT TFont::GetLogFont() const {
  LOGFONT lf;
  lf.lfHeight = FHeight;
  lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = FStyle.Contains(fsItalic) ? 1 : 0;
  lf.lfUnderline = FStyle.Contains(fsUnderline) ? 1 : 0;
  lf.lfStrikeOut = FStyle.Contains(fsStrikeOut) ? 1 : 0;
  lf.lfCharSet = FCharset;
  lf.lfPitchAndFamily = static_cast<BYTE>(FPitch);  // DEFAULT_PITCH 0, VARIABLE 2, FIXED 1
  if (FPitch == fpVariable) lf.lfPitchAndFamily = 2;
  if (FPitch == fpFixed) lf.lfPitchAndFamily = 1;
  lf.lfFaceName = FName;
  return lf;
}

// The font keeps ownership. The handle stays valid until the next attribute change, so callers
// should ask again rather than store it; pens and brushes work the same way.
HFONT TFont::GetHandle() {
  if (HGDIOBJ h = CachedHandle()) return static_cast<HFONT>(h);
  LOGFONT lf = GetLogFont();
  HFONT h = CreateFontIndirect(&lf);
  StoreHandle(h);
  return h;
}

// ---------------------------------------------------------------------------
// TPen

const TClassInfo* TPen::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TPen, TPersistent>("TPen")
          .Color("Color", &TPen::GetColor, &TPen::SetColor, StoredDefault(std::int64_t{clBlack}))
          .Enum("Mode", &TPen::GetMode, &TPen::SetMode,
                {"pmBlack", "pmWhite", "pmNop", "pmNot", "pmCopy", "pmNotCopy", "pmMergePenNot",
                 "pmMaskPenNot", "pmMergeNotPen", "pmMaskNotPen", "pmMerge", "pmNotMerge", "pmMask",
                 "pmNotMask", "pmXor", "pmNotXor"},
                StoredDefault(pmCopy))
          .Enum("Style", &TPen::GetStyle, &TPen::SetStyle,
                {"psSolid", "psDash", "psDot", "psDashDot", "psDashDotDot", "psClear",
                 "psInsideFrame"},
                StoredDefault(psSolid))
          .Integer("Width", &TPen::GetWidth, &TPen::SetWidth, StoredDefault(std::int64_t{1}))
          .Build();
  return &info;
}

int PenModeToROP2(TPenMode Mode) {
  // Indexed by the numeric mode, so the order must follow TPenMode. A value outside 0 to 15 falls
  // back to R2_COPYPEN.
  static const int modes[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                              R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                              R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                              R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  int i = static_cast<int>(Mode);
  return i >= 0 && i < 16 ? modes[i] : R2_COPYPEN;
}

void TPen::Assign(TPersistent* Source) {
  if (auto* p = dynamic_cast<TPen*>(Source)) {
    if (p == this) return;
    FColor = p->FColor;
    FWidth = p->FWidth;
    FStyle = p->FStyle;
    FMode = p->FMode;
    // Unlike TFont::Assign, this and the brush's version announce a change even when the fields
    // were equal already.
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TPen::SetColor(TColor Value) {
  if (Value == FColor) return;
  FColor = Value;
  Changed();
}

void TPen::SetWidth(int Value) {
  // Negative widths are ignored. Zero is kept, and GDI draws it one pixel wide.
  if (Value < 0 || Value == FWidth) return;
  FWidth = Value;
  Changed();
}

void TPen::SetStyle(TPenStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

// The mode is no part of the GDI pen; Changed gets it to the DC by making RequiredState call
// SetROP2 again.
void TPen::SetMode(TPenMode Value) {
  if (Value == FMode) return;
  FMode = Value;
  Changed();
}

HPEN TPen::GetHandle() {
  if (HGDIOBJ h = CachedHandle()) return static_cast<HPEN>(h);
  // The style goes to GDI as a plain number, so TPenStyle must keep the order of the PS_
  // constants.
  HPEN h = CreatePen(static_cast<int>(FStyle), FWidth, ColorToCOLORREF(FColor));
  StoreHandle(h);
  return h;
}

// ---------------------------------------------------------------------------
// TBrush

const TClassInfo* TBrush::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TBrush, TPersistent>("TBrush")
                                     .Color("Color", &TBrush::GetColor, &TBrush::SetColor,
                                            StoredDefault(std::int64_t{clWhite}))
                                     .Enum("Style", &TBrush::GetStyle, &TBrush::SetStyle,
                                           {"bsSolid", "bsClear", "bsHorizontal", "bsVertical",
                                            "bsFDiagonal", "bsBDiagonal", "bsCross", "bsDiagCross"},
                                           StoredDefault(bsSolid))
                                     .Build();
  return &info;
}

void TBrush::Assign(TPersistent* Source) {
  if (auto* b = dynamic_cast<TBrush*>(Source)) {
    if (b == this) return;
    FColor = b->FColor;
    FStyle = b->FStyle;
    Changed();
    return;
  }
  TPersistent::Assign(Source);
}

void TBrush::SetColor(TColor Value) {
  // Setting a colour on a clear brush makes it solid, even when the colour is the same.
  if (Value == FColor && FStyle != bsClear) return;
  FColor = Value;
  if (FStyle == bsClear) FStyle = bsSolid;
  Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
  if (Value == FStyle) return;
  FStyle = Value;
  Changed();
}

HBRUSH TBrush::GetHandle() {
  if (HGDIOBJ h = CachedHandle()) return static_cast<HBRUSH>(h);
  LOGBRUSH lb;
  lb.lbColor = ColorToCOLORREF(FColor);
  switch (FStyle) {
    case bsSolid:
      lb.lbStyle = BS_SOLID;
      break;
    case bsClear:
      lb.lbStyle = BS_HOLLOW;
      break;
    default:
      lb.lbStyle = BS_HATCHED;
      // Hatch styles become GDI's numbers counted from 0, so bsHorizontal gives 0 and the style
      // after it 1.
      lb.lbHatch = static_cast<int>(FStyle) - static_cast<int>(bsHorizontal);
      break;
  }
  HBRUSH h = CreateBrushIndirect(&lb);
  StoreHandle(h);
  return h;
}

// ---------------------------------------------------------------------------
// TGraphic

void TGraphic::SetTransparent(bool Value) {
  if (Value == FTransparent) return;
  FTransparent = Value;
  Changed();
}

void TGraphic::Changed() {
  if (OnChange) OnChange(this);
}

// ---------------------------------------------------------------------------
// TCanvas

TCanvas::TCanvas() : FFont(new TFont), FPen(new TPen), FBrush(new TBrush) {
  // These handlers keep FState in step with the tools. Replacing one on the canvas's own font, pen
  // or brush would leave FState claiming that an outdated tool is valid.
  FFont->OnChange = [this](TObject*) { FontChanged(); };
  FPen->OnChange = [this](TObject*) { PenChanged(); };
  FBrush->OnChange = [this](TObject*) { BrushChanged(); };
}

TCanvas::~TCanvas() {
  // Must come before the deletes, so that no tool is still selected when its destructor deletes
  // the handle. It does not free the DC, which is up to the derived class.
  SetHandle(nullptr);
  delete FFont;
  delete FPen;
  delete FBrush;
}

HDC TCanvas::GetHandle() {
  // The caller may draw with the DC, so OnChanging fires here; this method does not call Changed
  // afterwards.
  Changing();
  RequiredState({csHandleValid, csFontValid, csPenValid, csBrushValid});
  return FHandle;
}

void TCanvas::SetHandle(HDC Value) {
  if (FHandle == Value) return;
  if (FHandle) {
    // Needs FHandle still set, and so does reading the pen position, which FPenPos carries over to
    // the next DC.
    DeselectHandles();
    POINT p;
    if (GetCurrentPositionEx(FHandle, &p)) FPenPos = p;
    FHandle = nullptr;
    FState.Exclude(csHandleValid);
  }
  if (Value) {
    FState.Include(csHandleValid);
    FHandle = Value;
    MoveToEx(FHandle, FPenPos.x, FPenPos.y, nullptr);
  }
}

void TCanvas::DeselectHandles() {
  // Stock objects replace the tools, so that the tools' handles can be deleted. Clearing all three
  // bits keeps the rule that no tool counts as valid without a DC.
  if (FHandle && !(FState * TCanvasState{csPenValid, csBrushValid, csFontValid}).Empty()) {
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  }
  FState = FState - TCanvasState{csPenValid, csBrushValid, csFontValid};
}

// Brings the DC up to the requested state. With handle and pen valid, a request for handle, pen
// and brush selects only the brush.
void TCanvas::RequiredState(TCanvasState ReqState) {
  TCanvasState needed = ReqState - FState;
  if (needed.Empty()) return;
  if (needed.Contains(csHandleValid)) {
    // The handle comes first because all later steps select into it. CreateHandle must call
    // SetHandle, or the check below raises.
    CreateHandle();
    if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    FState.Include(csHandleValid);
  }
  if (needed.Contains(csFontValid)) {
    SelectObject(FHandle, FFont->GetHandle());
    SetTextColor(FHandle, ColorToCOLORREF(FFont->GetColor()));
  }
  if (needed.Contains(csPenValid)) {
    SelectObject(FHandle, FPen->GetHandle());
    SetROP2(FHandle, PenModeToROP2(FPen->GetMode()));
  }
  if (needed.Contains(csBrushValid)) {
    SelectObject(FHandle, FBrush->GetHandle());
    // The brush also decides how text and line gaps are backed: opaque in its colour when solid,
    // otherwise transparent. The complement of red, 0x0000FF, is 0xFFFF00.
    if (FBrush->GetStyle() == bsSolid) {
      SetBkColor(FHandle, ColorToCOLORREF(FBrush->GetColor()));
      SetBkMode(FHandle, OPAQUE);
    } else {
      SetBkColor(FHandle, ~ColorToCOLORREF(FBrush->GetColor()) & 0x00FFFFFFu);
      SetBkMode(FHandle, TRANSPARENT);
    }
  }
  FState = FState + needed;
}

void TCanvas::FontChanged() {
  // Runs inside TGraphicsObject::Changed, before the old font is deleted. A clear bit means the
  // font is not selected and nothing has to be undone.
  if (FState.Contains(csFontValid)) {
    FState.Exclude(csFontValid);
    SelectObject(FHandle, GetStockObject(SYSTEM_FONT));
  }
}

void TCanvas::PenChanged() {
  if (FState.Contains(csPenValid)) {
    FState.Exclude(csPenValid);
    SelectObject(FHandle, GetStockObject(BLACK_PEN));
  }
}

void TCanvas::BrushChanged() {
  if (FState.Contains(csBrushValid)) {
    FState.Exclude(csBrushValid);
    SelectObject(FHandle, GetStockObject(HOLLOW_BRUSH));
  }
}

void TCanvas::Changed() {
  if (OnChange) OnChange(this);
}

void TCanvas::Changing() {
  if (OnChanging) OnChanging(this);
}

TPoint TCanvas::GetPenPos() {
  RequiredState({csHandleValid});
  POINT p;
  GetCurrentPositionEx(FHandle, &p);
  return p;
}

COLORREF TCanvas::GetPixel(int X, int Y) {
  RequiredState({csHandleValid});
  return win::GetPixel(FHandle, X, Y);
}

void TCanvas::SetPixel(int X, int Y, TColor Color) {
  Changing();
  RequiredState({csHandleValid, csPenValid});
  win::SetPixel(FHandle, X, Y, ColorToCOLORREF(Color));
  Changed();
}

void TCanvas::MoveTo(int X, int Y) {
  // Fires neither OnChanging nor OnChange, as moving paints nothing.
  RequiredState({csHandleValid});
  MoveToEx(FHandle, X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
  Changing();
  // The brush is required too, because its branch in RequiredState sets the background that fills
  // the gaps of dashed lines.
  RequiredState({csHandleValid, csPenValid, csBrushValid});
  win::LineTo(FHandle, X, Y);
  Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  // The brush fills and the pen outlines. GDI leaves out the right and bottom edges, so 0, 0, 10,
  // 10 ends at pixel 9.
  win::Rectangle(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  win::Ellipse(FHandle, X1, Y1, X2, Y2);
  Changed();
}

void TCanvas::Polygon(const TPoint* Points, int Count) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  win::Polygon(FHandle, Points, Count);
  Changed();
}

void TCanvas::Polyline(const TPoint* Points, int Count) {
  Changing();
  RequiredState({csHandleValid, csBrushValid, csPenValid});
  win::Polyline(FHandle, Points, Count);
  Changed();
}

void TCanvas::FillRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  win::FillRect(FHandle, &R, FBrush->GetHandle());
  Changed();
}

void TCanvas::FrameRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  win::FrameRect(FHandle, &R, FBrush->GetHandle());
  Changed();
}

void TCanvas::DrawFocusRect(const TRect& R) {
  Changing();
  RequiredState({csHandleValid, csBrushValid});
  // Drawn by XOR, so a second call with the same rectangle removes it.
  win::DrawFocusRect(FHandle, &R);
  Changed();
}

void TCanvas::TextOut(int X, int Y, std::string_view Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  ExtTextOut(FHandle, X, Y, static_cast<UINT>(FTextFlags), nullptr, Text, nullptr);
  SIZE s;
  GetTextExtentPoint32(FHandle, Text, &s);
  // Leaves the pen at the end of the text: X = 10 and a width of 50 give 60. TextRect does not
  // move it.
  MoveToEx(FHandle, X + s.cx, Y, nullptr);
  Changed();
}

void TCanvas::TextRect(const TRect& R, int X, int Y, std::string_view Text) {
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  UINT options = ETO_CLIPPED | static_cast<UINT>(FTextFlags);
  // Without ETO_OPAQUE, a clear brush leaves what lies under R visible around the text.
  if (FBrush->GetStyle() != bsClear) options |= ETO_OPAQUE;
  ExtTextOut(FHandle, X, Y, options, &R, Text, nullptr);
  Changed();
}

TSize TCanvas::TextExtent(std::string_view Text) {
  RequiredState({csHandleValid, csFontValid});
  SIZE s;
  GetTextExtentPoint32(FHandle, Text, &s);
  return s;
}

void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  SetBkColor(FHandle, ColorToCOLORREF(FBrush->GetColor()));
  SetTextColor(FHandle, ColorToCOLORREF(FFont->GetColor()));
  // The graphic draws through this canvas again. TBitmap::Draw calls GetHandle, so OnChanging can
  // fire twice for one drawing.
  Graphic->Draw(this, Bounds(X, Y, Graphic->GetWidth(), Graphic->GetHeight()));
  Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
  if (!Graphic || Graphic->Empty()) return;
  Changing();
  RequiredState({csHandleValid});
  Graphic->Draw(this, R);
  Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
  if (!Canvas) return;
  Changing();
  RequiredState({csHandleValid, csFontValid, csBrushValid});
  // The source needs a valid DC before its FHandle is used. It is only read from, so its own
  // events do not fire.
  Canvas->RequiredState({csHandleValid, csBrushValid});
  StretchBlt(FHandle, Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top,
             Canvas->FHandle, Source.left, Source.top, Source.right - Source.left,
             Source.bottom - Source.top, FCopyMode);
  Changed();
}

}  // namespace vcl
