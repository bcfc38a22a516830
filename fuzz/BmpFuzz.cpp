// Feeds arbitrary bytes to the BMP reader by every way a program reaches it: the decoder
// itself, TBitmap::LoadFromStream, TBitmap::LoadFromFile and, registered as an embedded
// resource, TBitmap::LoadFromResourceName. A bitmap that loads is drawn on a canvas and
// saved; the saved file must load again with the same pixels.
//
// Findings: a crash or sanitizer report; an exception other than the invalid-graphic
// error; the four ways disagreeing; a saved bitmap that does not read back.
#include <unistd.h>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/graphics/BmpImage.h"
#include "platform/vcl/Resources.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/headless/HeadlessSession.h"

namespace {

using namespace vcl;

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

// The pixels a load gave, or nothing when the data was refused as invalid.
template <typename Load>
std::optional<std::vector<std::uint32_t>> Pixels(Load load) {
  TBitmap bitmap;
  try {
    load(bitmap);
  } catch (const EInvalidGraphic&) {
    Check(bitmap.GetEmpty());  // a refused file leaves the bitmap as it was
    return std::nullopt;
  }
  return bitmap.GetPixels();
}

std::string TempFileName() {
  return "/tmp/zelvo-bmpfuzz-" + std::to_string(static_cast<long>(getpid())) + ".bmp";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSession& session = *new win::HeadlessSession();
  (void)session;
  static const std::string file = TempFileName();
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  std::optional<TBmpImage> decoded;
  try {
    decoded = DecodeBmp(bytes);
    Check(decoded->Width > 0 && decoded->Height > 0);
    Check(decoded->Pixels.size() ==
          static_cast<std::size_t>(decoded->Width) * static_cast<std::size_t>(decoded->Height));
  } catch (const EInvalidGraphic&) {
  }

  const auto fromStream = Pixels([&](TBitmap& b) {
    std::istringstream in(bytes);
    b.LoadFromStream(in);
  });
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  const auto fromFile = Pixels([&](TBitmap& b) { b.LoadFromFile(file); });
  // A later table wins over an earlier one: each input replaces the last.
  static const unsigned char* resourceData = nullptr;
  static TResourceEntry entry{"ZELVO_FUZZ_BMP", nullptr, 0};
  delete[] resourceData;
  auto* copy = new unsigned char[size + 1];
  std::copy(data, data + size, copy);
  resourceData = copy;
  entry.Data = resourceData;
  entry.Size = size;
  RegisterResources(&entry, 1);
  const auto fromResource =
      Pixels([&](TBitmap& b) { b.LoadFromResourceName(nullptr, "ZELVO_FUZZ_BMP"); });

  Check(decoded.has_value() == fromStream.has_value());
  Check(fromStream == fromFile);
  Check(fromStream == fromResource);
  if (!decoded) return 0;
  Check(decoded->Pixels == *fromStream);

  // Drawn and saved: the saved file reads back with the same pixels.
  TBitmap bitmap;
  bitmap.LoadFromMemory(bytes);
  TBitmap target;
  target.SetSize(8, 8);
  target.GetCanvas()->Draw(0, 0, &bitmap);
  std::ostringstream saved;
  bitmap.SaveToStream(saved);
  const TBmpImage again = DecodeBmp(saved.str());
  Check(again.Width == decoded->Width && again.Height == decoded->Height);
  for (std::size_t i = 0; i < again.Pixels.size(); ++i)
    Check((again.Pixels[i] & 0xFFFFFF) == (decoded->Pixels[i] & 0xFFFFFF));
  return 0;
}
