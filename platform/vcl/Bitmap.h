// TBitmap: a picture held in memory (32-bit pixels, top row first) that gets an HBITMAP
// and a canvas on a memory DC when asked for them. Once the handle or the canvas has
// been handed out, the handle holds the current pixels and every read (Assign, saving,
// TransparentColor) takes them from it. Loads 1, 4, 8, 24 and 32-bit BMP files and saves
// 24-bit ones.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "platform/vcl/Graphics.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class EFOpenError : public Exception {
 public:
  using Exception::Exception;
};

enum TTransparentMode { tmAuto, tmFixed };

class TBitmap : public TGraphic {
  VCL_CLASS(TBitmap)
 public:
  TBitmap();
  ~TBitmap() override;

  // An independent copy of another TBitmap (pixels and transparency settings); nullptr
  // empties this one.
  void Assign(TPersistent* Source) override;

  bool GetEmpty() const override { return FWidth == 0 || FHeight == 0; }
  int GetWidth() const override { return FWidth; }
  int GetHeight() const override { return FHeight; }
  // Resizing keeps the pixels of the common area; new pixels are white.
  void SetWidth(int Value) override { SetSize(Value, FHeight); }
  void SetHeight(int Value) override { SetSize(FWidth, Value); }
  void SetSize(int AWidth, int AHeight);

  // Raises EFOpenError "Cannot open file \"%s\"" and EInvalidGraphic for bad data.
  void LoadFromFile(const std::string& FileName) override;
  void LoadFromStream(std::istream& Stream);
  void LoadFromMemory(std::string_view Data);
  // From the embedded resources (Resources.h); the instance is not used. Raises
  // EResNotFound "Resource %s not found".
  void LoadFromResourceName(win::HINSTANCE Instance, std::string_view ResName);
  // A 24-bit BMP file.
  void SaveToFile(const std::string& FileName) override;
  void SaveToStream(std::ostream& Stream);

  void Draw(TCanvas* ACanvas, const TRect& Rect) override;

  // A canvas on a memory DC with this bitmap selected; owned by the bitmap.
  TCanvas* GetCanvas();
  win::HBITMAP GetHandle();
  bool HandleAllocated() const;

  // The colour not drawn when Transparent: the bottom-left pixel (tmAuto) unless one
  // was set (tmFixed). A plain RGB value.
  TColor GetTransparentColor();
  void SetTransparentColor(TColor Value);
  TTransparentMode GetTransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode Value);

  // Direct pixel access (0x00BBGGRR), reading the handle when it is the current one.
  win::COLORREF GetPixel(int X, int Y);
  // The pixels, top row first (synchronised from the handle first).
  const std::vector<std::uint32_t>& GetPixels();

 protected:
  void Changed() override;

 private:
  class TBitmapCanvas;
  friend class TBitmapCanvas;

  void SyncFromHandle();
  void ReleaseHandle();  // frees canvas DC and handle, keeping the pixels
  void SetPixelsFrom(int AWidth, int AHeight, std::vector<std::uint32_t> Pixels);

  int FWidth = 0;
  int FHeight = 0;
  std::vector<std::uint32_t> FPixels;
  win::HBITMAP FHandle = nullptr;
  std::uint64_t FSession = 0;
  bool FHandleOut = false;  // the handle or canvas was handed out: the handle is current
  TBitmapCanvas* FCanvas = nullptr;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
};

}  // namespace vcl

#pragma GCC visibility pop
