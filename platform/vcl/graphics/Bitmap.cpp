/*
 * Keeps a picture in two places, the FPixels array and a GDI bitmap handle, and moves pixels
 * between them as needed. GetHandle fills a new handle from FPixels and sets FHandleOut; from then
 * on the handle may have been drawn on, so readers such as GetPixel and SaveToStream call
 * SyncFromHandle first. Loading, resizing and assigning a bitmap go through SetPixelsFrom, which
 * drops the handle and announces the change. A handle counts as live only in the session that made
 * it; in another session a new one is built from FPixels.
 */
#include "platform/vcl/Bitmap.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/vcl/graphics/BmpImage.h"
#include "platform/vcl/Resources.h"

namespace vcl {

using namespace win;

// The bitmap's canvas: a memory DC, made on first use, with the bitmap selected.
class TBitmap::TBitmapCanvas : public TCanvas {
 public:
  explicit TBitmapCanvas(TBitmap* Owner) : FBitmap(Owner) {}
  ~TBitmapCanvas() override { FreeContext(); }

  // Forgets the DC; deletes it only when it belongs to the current session.
  void FreeContext() {
    if (!FDC) return;
    HDC dc = FDC;
    FDC = nullptr;
    if (FSession == detail::CurrentSessionId()) {
      // Deselects the canvas's pen, brush and font while the DC still exists. The old bitmap then
      // goes back in, because GDI will not delete a bitmap that is still selected into a DC.
      SetHandle(nullptr);
      SelectObject(dc, FOldBitmap);
      DeleteDC(dc);
    } else {
      SetHandle(nullptr);
    }
  }
  bool StaleSession() const { return FDC && FSession != detail::CurrentSessionId(); }

 protected:
  void CreateHandle() override {
    FreeContext();
    HBITMAP bmp = FBitmap->GetHandle();
    HDC dc = CreateCompatibleDC(nullptr);
    // SetHandle is not called on this path, so RequiredState finds no handle and raises
    // EInvalidOperation.
    if (!dc) return;
    FOldBitmap = SelectObject(dc, bmp);
    FDC = dc;
    FSession = detail::CurrentSessionId();
    SetHandle(dc);
  }

 private:
  TBitmap* FBitmap;
  HDC FDC = nullptr;
  HGDIOBJ FOldBitmap = nullptr;
  std::uint64_t FSession = 0;
};

VCL_CLASS_INFO(TBitmap, TPersistent)

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
  // The canvas goes first, as its DC has the bitmap selected and that would block DeleteObject.
  delete FCanvas;
  FCanvas = nullptr;
  if (HandleAllocated()) DeleteObject(FHandle);
}

bool TBitmap::HandleAllocated() const {
  return FHandle && FSession != 0 && FSession == detail::CurrentSessionId();
}

// Copies the handle back into FPixels at four bytes per pixel, so 10 x 5 pixels read 200 bytes.
// FHandleOut stays set, since the caller may still hold the handle and draw again.
void TBitmap::SyncFromHandle() {
  if (!FHandleOut || !HandleAllocated() || GetEmpty()) return;
  FPixels.resize(static_cast<size_t>(FWidth) * FHeight);
  GetBitmapBits(FHandle, static_cast<LONG>(FPixels.size() * 4), FPixels.data());
}

void TBitmap::ReleaseHandle() {
  SyncFromHandle();
  if (FCanvas) FCanvas->FreeContext();
  if (HandleAllocated()) DeleteObject(FHandle);
  FHandle = nullptr;
  FSession = 0;
  FHandleOut = false;
}

HBITMAP TBitmap::GetHandle() {
  if (!HandleAllocated()) {
    FHandle = nullptr;
    FHandleOut = false;
    if (FCanvas && FCanvas->StaleSession()) FCanvas->FreeContext();
    // An empty bitmap still gets a (1 x 1) handle, so that a canvas can be made on it.
    FHandle = CreateBitmap(std::max(FWidth, 1), std::max(FHeight, 1), 1, 32, nullptr);
    FSession = FHandle ? detail::CurrentSessionId() : 0;
    if (FHandle && !GetEmpty())
      SetBitmapBits(FHandle, static_cast<DWORD>(FPixels.size() * 4), FPixels.data());
  }
  FHandleOut = true;
  return FHandle;
}

TCanvas* TBitmap::GetCanvas() {
  if (!FCanvas) {
    FCanvas = new TBitmapCanvas(this);
    FCanvas->OnChange = [this](TObject*) { Changed(); };
  }
  // Dropping the DC makes the next drawing call go through CreateHandle, which selects the current
  // bitmap.
  if (FCanvas->StaleSession() || !HandleAllocated()) FCanvas->FreeContext();
  FHandleOut = true;
  return FCanvas;
}

void TBitmap::SetPixelsFrom(int AWidth, int AHeight, std::vector<std::uint32_t> Pixels) {
  // Comes before the new size is stored, because its sync reads the old handle with the old width
  // and height.
  ReleaseHandle();
  FWidth = std::max(AWidth, 0);
  FHeight = std::max(AHeight, 0);
  FPixels = std::move(Pixels);
  // Missing pixels become white and surplus ones are cut; the mask below keeps the top byte zero.
  FPixels.resize(static_cast<size_t>(FWidth) * FHeight, 0x00FFFFFFu);
  for (auto& p : FPixels) p &= 0x00FFFFFFu;
  Changed();
}

void TBitmap::SetSize(int AWidth, int AHeight) {
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  if (AWidth == FWidth && AHeight == FHeight) return;
  SyncFromHandle();
  std::vector<std::uint32_t> pixels(static_cast<size_t>(AWidth) * AHeight, 0x00FFFFFFu);
  const int w = std::min(AWidth, FWidth);
  const int h = std::min(AHeight, FHeight);
  // Rows are copied one by one because their offsets change: going from 2 to 3 wide, row 1 moves
  // from index 2 to index 3 and its third pixel stays white.
  for (int y = 0; y < h; ++y)
    std::copy_n(FPixels.begin() + static_cast<std::ptrdiff_t>(y) * FWidth, w,
                pixels.begin() + static_cast<std::ptrdiff_t>(y) * AWidth);
  SetPixelsFrom(AWidth, AHeight, std::move(pixels));
}

void TBitmap::Assign(TPersistent* Source) {
  if (!Source) {
    SetPixelsFrom(0, 0, {});
    return;
  }
  if (auto* b = dynamic_cast<TBitmap*>(Source)) {
    if (b == this) return;
    b->SyncFromHandle();
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    // Set before the pixels so that only one change is announced.
    bool transparent = b->GetTransparent();
    if (transparent != GetTransparent()) {
      TNotifyEvent saved = std::move(OnChange);
      SetTransparent(transparent);
      OnChange = std::move(saved);
    }
    SetPixelsFrom(b->FWidth, b->FHeight, b->FPixels);
    return;
  }
  TGraphic::Assign(Source);
}

void TBitmap::LoadFromMemory(std::string_view Data) {
  // Decoding precedes any change, so data that raises leaves the bitmap as it was.
  TBmpImage image = DecodeBmp(Data);
  SetPixelsFrom(image.Width, image.Height, std::move(image.Pixels));
}

void TBitmap::LoadFromStream(std::istream& Stream) {
  // Reads to the end of the stream, not just to the end of the image.
  std::string data((std::istreambuf_iterator<char>(Stream)), std::istreambuf_iterator<char>());
  LoadFromMemory(data);
}

void TBitmap::LoadFromFile(const std::string& FileName) {
  std::ifstream in(FileName, std::ios::binary);
  if (!in) throw EFOpenError(Format("Cannot open file \"%s\"", FileName));
  LoadFromStream(in);
}

void TBitmap::LoadFromResourceName(HINSTANCE, std::string_view ResName) {
  LoadFromMemory(LoadResource(ResName));
}

void TBitmap::SaveToStream(std::ostream& Stream) {
  SyncFromHandle();
  TBmpImage image;
  image.Width = FWidth;
  image.Height = FHeight;
  image.Pixels = FPixels;
  std::string data = EncodeBmp24(image);
  Stream.write(data.data(), static_cast<std::streamsize>(data.size()));
}

void TBitmap::SaveToFile(const std::string& FileName) {
  std::ofstream out(FileName, std::ios::binary);
  if (!out) throw EFOpenError(Format("Cannot create file \"%s\"", FileName));
  SaveToStream(out);
}

// Each call syncs the whole bitmap once a handle is out, so loops do better with one GetPixels
// call.
COLORREF TBitmap::GetPixel(int X, int Y) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return CLR_INVALID;
  SyncFromHandle();
  return FPixels[static_cast<size_t>(Y) * FWidth + X];
}

const std::vector<std::uint32_t>& TBitmap::GetPixels() {
  SyncFromHandle();
  return FPixels;
}

// In automatic mode the bottom left pixel gives the colour, (0, 15) in a 16 x 16 image.
TColor TBitmap::GetTransparentColor() {
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault)
    return static_cast<TColor>(ColorToCOLORREF(FTransparentColor));
  if (GetEmpty()) return clDefault;
  return static_cast<TColor>(GetPixel(0, FHeight - 1));
}

void TBitmap::SetTransparentColor(TColor Value) {
  if (Value == FTransparentColor) return;
  FTransparentColor = Value;
  FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
  Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode Value) {
  if (Value == FTransparentMode) return;
  // The mode follows from the colour, with clDefault meaning automatic. Fixing the mode pins the
  // present bottom left pixel; on an empty bitmap there is none, and the mode stays automatic.
  if (Value == tmAuto)
    SetTransparentColor(clDefault);
  else
    SetTransparentColor(GetTransparentColor());
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
  if (!ACanvas || GetEmpty()) return;
  HDC dst = ACanvas->GetHandle();
  HDC src = GetCanvas()->GetHandle();
  const int w = R.right - R.left;
  const int h = R.bottom - R.top;
  // TransparentBlt scales by itself, so the size comparison matters only for opaque bitmaps.
  if (GetTransparent())
    TransparentBlt(dst, R.left, R.top, w, h, src, 0, 0, FWidth, FHeight,
                   static_cast<UINT>(GetTransparentColor()));
  else if (w == FWidth && h == FHeight)
    BitBlt(dst, R.left, R.top, w, h, src, 0, 0, SRCCOPY);
  else
    StretchBlt(dst, R.left, R.top, w, h, src, 0, 0, FWidth, FHeight, SRCCOPY);
}

void TBitmap::Changed() { TGraphic::Changed(); }

}  // namespace vcl
