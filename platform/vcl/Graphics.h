// Drawing objects of the component layer: TFont, TPen and TBrush (attribute sets that
// create their GDI object lazily and announce every change through OnChange), TCanvas
// (a device context with a pen, a brush and a font selected into it on demand), and the
// abstract TGraphic that TBitmap (Bitmap.h) implements. TControlCanvas, a canvas bound to
// a control's window, lives in Controls.h.
//
// GDI objects belong to one window system; a TFont, TPen, TBrush or TBitmap that outlives
// a session (a process-wide glyph) notices a new session and creates its objects afresh.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/Win.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

using TRect = win::RECT;
using TPoint = win::POINT;
using TSize = win::SIZE;

inline TRect Rect(int Left, int Top, int Right, int Bottom) {
  return TRect{Left, Top, Right, Bottom};
}
inline TRect Bounds(int Left, int Top, int Width, int Height) {
  return TRect{Left, Top, Left + Width, Top + Height};
}
inline TPoint Point(int X, int Y) { return TPoint{X, Y}; }

// ColorToRGB without the flag bits of clNone/clDefault: what GDI draws with.
win::COLORREF ColorToCOLORREF(TColor Color);

namespace detail {
// A number that names the current window system; 0 when there is none. GDI handles
// are only valid in the session that created them.
std::uint64_t CurrentSessionId();
}  // namespace detail

// ---------------------------------------------------------------------------
// Base of TFont, TPen and TBrush: change notification and the lazily created handle.
class TGraphicsObject : public TPersistent {
 public:
  ~TGraphicsObject() override;
  TNotifyEvent OnChange;
  TNotifyEvent GetOnChange() const { return OnChange; }
  void SetOnChange(TNotifyEvent e) { OnChange = std::move(e); }
  // True while a GDI object exists for the current attributes in this session.
  bool HandleAllocated() const;

 protected:
  // Called after every attribute change: forgets the handle, tells OnChange (so that a
  // canvas deselects the old object first), then deletes the old object.
  virtual void Changed();
  win::HGDIOBJ CachedHandle() const;
  void StoreHandle(win::HGDIOBJ h);

 private:
  win::HGDIOBJ FHandle = nullptr;
  std::uint64_t FSession = 0;
};

// ---------------------------------------------------------------------------
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
using TFontCharset = std::uint8_t;

class TFont : public TGraphicsObject {
  VCL_CLASS(TFont)
 public:
  TFont();

  // Copies every attribute from another TFont (one OnChange, none when nothing
  // differs); anything else goes to the inherited Assign.
  void Assign(TPersistent* Source) override;

  const std::string& GetName() const { return FName; }
  void SetName(const std::string& Value);
  // Character height in pixels, negative as stored (-11 for 8 points at 96 dpi).
  int GetHeight() const { return FHeight; }
  void SetHeight(int Value);
  // Points: -Height * 72 / PixelsPerInch, rounded half away from zero.
  int GetSize() const;
  void SetSize(int Value);
  TFontStyles GetStyle() const { return FStyle; }
  void SetStyle(TFontStyles Value);
  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  TFontCharset GetCharset() const { return FCharset; }
  void SetCharset(TFontCharset Value);
  TFontPitch GetPitch() const { return FPitch; }
  void SetPitch(TFontPitch Value);
  int GetPixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(int Value) { FPixelsPerInch = Value > 0 ? Value : 96; }

  // The HFONT of the current attributes, created on first use.
  win::HFONT GetHandle();
  win::LOGFONT GetLogFont() const;

 private:
  std::string FName = "MS Sans Serif";
  int FHeight = -11;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = 1;  // DEFAULT_CHARSET
  TFontPitch FPitch = fpDefault;
  int FPixelsPerInch = 96;
};

// ---------------------------------------------------------------------------
enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
  pmBlack,
  pmWhite,
  pmNop,
  pmNot,
  pmCopy,
  pmNotCopy,
  pmMergePenNot,
  pmMaskPenNot,
  pmMergeNotPen,
  pmMaskNotPen,
  pmMerge,
  pmNotMerge,
  pmMask,
  pmNotMask,
  pmXor,
  pmNotXor
};
// The raster operation (R2_*) of a pen mode.
int PenModeToROP2(TPenMode Mode);

class TPen : public TGraphicsObject {
  VCL_CLASS(TPen)
 public:
  void Assign(TPersistent* Source) override;

  TColor GetColor() const { return FColor; }
  void SetColor(TColor Value);
  int GetWidth() const { return FWidth; }
  void SetWidth(int Value);
  TPenStyle GetStyle() const { return FStyle; }
  void SetStyle(TPenStyle Value);
  // Not part of the GDI pen: the canvas applies it with SetROP2 when it selects the pen.
  TPenMode GetMode() const { return FMode; }
  void SetMode(TPenMode Value);
  win::HPEN GetHandle();

 private:
  TColor FColor = clBlack;
  int FWidth = 1;
  TPenStyle FStyle = psSolid;
  TPenMode FMode = pmCopy;
};

// ---------------------------------------------------------------------------
enum TBrushStyle {
  bsSolid,
  bsClear,
  bsHorizontal,
  bsVertical,
  bsFDiagonal,
  bsBDiagonal,
  bsCross,
  bsDiagCross
};

class TBrush : public TGraphicsObject {
  VCL_CLASS(TBrush)
 public:
  void Assign(TPersistent* Source) override;

  TColor GetColor() const { return FColor; }
  // Setting a colour makes a clear brush solid, as users of the library expect.
  void SetColor(TColor Value);
  TBrushStyle GetStyle() const { return FStyle; }
  void SetStyle(TBrushStyle Value);
  win::HBRUSH GetHandle();

 private:
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

// ---------------------------------------------------------------------------
class TCanvas;

// An image that can draw itself on a canvas (TBitmap in Bitmap.h).
class TGraphic : public TPersistent {
 public:
  TNotifyEvent OnChange;

  virtual bool GetEmpty() const = 0;
  bool Empty() const { return GetEmpty(); }
  virtual int GetWidth() const = 0;
  virtual int GetHeight() const = 0;
  virtual void SetWidth(int Value) = 0;
  virtual void SetHeight(int Value) = 0;
  virtual bool GetTransparent() const { return FTransparent; }
  virtual void SetTransparent(bool Value);
  virtual void LoadFromFile(const std::string& FileName) = 0;
  virtual void SaveToFile(const std::string& FileName) = 0;
  // Draws the whole image into Rect (scaled when the sizes differ).
  virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;

 protected:
  virtual void Changed();

 private:
  bool FTransparent = false;
};

// ---------------------------------------------------------------------------
enum TCanvasStateItem { csHandleValid, csFontValid, csPenValid, csBrushValid };
using TCanvasState = TSet<TCanvasStateItem>;
constexpr win::DWORD cmSrcCopy = 0x00CC0020;

// A device context with drawing objects. The handle is either given (SetHandle) or made
// by the virtual CreateHandle on first use (TControlCanvas, the bitmap canvas). Pen,
// brush and font are selected only when a drawing call needs them (RequiredState), and
// deselected when they change or when the handle is taken away.
class TCanvas : public TPersistent {
 public:
  TCanvas();
  ~TCanvas() override;

  // The device context, created if needed, with pen, brush and font selected.
  win::HDC GetHandle();
  // Setting another DC (or nullptr) first puts the stock objects back into the old one
  // and forgets it; the pen position carries over to the new DC.
  void SetHandle(win::HDC Value);
  bool HandleAllocated() const { return FHandle != nullptr; }

  TFont* GetFont() const { return FFont; }
  void SetFont(TFont* Value) { FFont->Assign(Value); }
  TPen* GetPen() const { return FPen; }
  void SetPen(TPen* Value) { FPen->Assign(Value); }
  TBrush* GetBrush() const { return FBrush; }
  void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
  TPoint GetPenPos();
  void SetPenPos(TPoint Value) { MoveTo(Value.x, Value.y); }
  win::DWORD GetCopyMode() const { return FCopyMode; }
  void SetCopyMode(win::DWORD Value) { FCopyMode = Value; }
  int GetTextFlags() const { return FTextFlags; }
  void SetTextFlags(int Value) { FTextFlags = Value; }
  win::COLORREF GetPixel(int X, int Y);
  void SetPixel(int X, int Y, TColor Color);
  TColor GetPixels(int X, int Y) { return static_cast<TColor>(GetPixel(X, Y)); }
  void SetPixels(int X, int Y, TColor Color) { SetPixel(X, Y, Color); }

  void MoveTo(int X, int Y);
  void LineTo(int X, int Y);
  void Rectangle(int X1, int Y1, int X2, int Y2);
  void Rectangle(const TRect& R) { Rectangle(R.left, R.top, R.right, R.bottom); }
  void Ellipse(int X1, int Y1, int X2, int Y2);
  void Ellipse(const TRect& R) { Ellipse(R.left, R.top, R.right, R.bottom); }
  void Polygon(const TPoint* Points, int Count);
  void Polygon(std::initializer_list<TPoint> Points) {
    Polygon(Points.begin(), static_cast<int>(Points.size()));
  }
  void Polyline(const TPoint* Points, int Count);
  void Polyline(std::initializer_list<TPoint> Points) {
    Polyline(Points.begin(), static_cast<int>(Points.size()));
  }
  void FillRect(const TRect& R);
  void FrameRect(const TRect& R);
  void DrawFocusRect(const TRect& R);
  // Draws at (X, Y) and moves the pen position to the end of the text.
  void TextOut(int X, int Y, std::string_view Text);
  // Text clipped to R, on the brush colour unless the brush is clear.
  void TextRect(const TRect& R, int X, int Y, std::string_view Text);
  TSize TextExtent(std::string_view Text);
  int TextWidth(std::string_view Text) { return TextExtent(Text).cx; }
  int TextHeight(std::string_view Text) { return TextExtent(Text).cy; }
  void Draw(int X, int Y, TGraphic* Graphic);
  void StretchDraw(const TRect& R, TGraphic* Graphic);
  void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);

  // Single-threaded: kept for code written against the locking interface.
  void Lock() {}
  void Unlock() {}
  bool TryLock() { return true; }

  TNotifyEvent OnChange;
  TNotifyEvent OnChanging;

  // Makes sure the handle and the named objects are selected; raises EInvalidOperation
  // "Canvas does not allow drawing" when no handle can be had.
  void RequiredState(TCanvasState ReqState);

 protected:
  virtual void CreateHandle() {}
  virtual void Changed();
  virtual void Changing();
  TCanvasState GetState() const { return FState; }

 private:
  void DeselectHandles();
  void FontChanged();
  void PenChanged();
  void BrushChanged();

  win::HDC FHandle = nullptr;
  TCanvasState FState;
  TFont* FFont;
  TPen* FPen;
  TBrush* FBrush;
  TPoint FPenPos;
  win::DWORD FCopyMode = cmSrcCopy;
  int FTextFlags = 0;
};

}  // namespace vcl

#pragma GCC visibility pop
