// Arbitrary bytes as one line of text, drawn and measured by every text function. The
// first byte chooses the font's height and the paragraph direction; the rest is the text,
// malformed or not.
//
// Findings: a crash or sanitizer report; the functions disagreeing on the line's width;
// a caret, a selection piece or a hit outside the line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/win/LineLayout.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"

namespace {

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static win::HeadlessSession& session = *new win::HeadlessSession(320, 200);
  (void)session;
  static win::HDC dc = [] {
    win::HDC d = win::CreateCompatibleDC(nullptr);
    win::SelectObject(d, win::CreateCompatibleBitmap(d, 300, 40));
    return d;
  }();
  if (size == 0) return 0;
  const bool rtl = (data[0] & 1) != 0;
  const win::LONG heights[] = {-11, -13, -28, 20};
  win::LOGFONT lf;
  lf.lfFaceName = (data[0] & 8) ? "Courier New" : "MS Sans Serif";
  lf.lfHeight = heights[(data[0] >> 1) & 3];
  lf.lfWeight = (data[0] & 16) ? 700 : 400;
  win::HFONT font = win::CreateFontIndirect(&lf);
  win::HGDIOBJ old = win::SelectObject(dc, font);
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);

  win::ExtTextOut(dc, 2, 2, rtl ? win::ETO_RTLREADING : 0, nullptr, text, nullptr);
  win::RECT box{0, 0, 120, 40};
  win::DrawText(dc, text, &box, win::DT_WORDBREAK | win::DT_END_ELLIPSIS);

  const win::LineLayout layout(dc, text, rtl);
  const int width = layout.Width();
  win::SIZE extent{};
  int fit = -1;
  Check(win::GetTextExtentExPoint(dc, text, width, &fit, nullptr, &extent));
  if (!rtl) {
    win::SIZE plain{};
    win::GetTextExtentPoint32(dc, text, &plain);
    Check(plain.cx == width);
    win::RECT calc{0, 0, 1000, 0};
    win::DrawText(dc, text, &calc, win::DT_SINGLELINE | win::DT_NOPREFIX | win::DT_CALCRECT);
    Check(calc.right == width);
    Check(extent.cx == width);
  }
  for (std::size_t pos = 0; pos <= text.size(); pos += 1 + text.size() / 64) {
    const int x = layout.CaretX(pos);
    Check(x >= 0 && x <= width);
  }
  for (const win::LineLayout::Piece& p : layout.SelectionPieces(0, text.size()))
    Check(p.left >= 0 && p.left < p.right && p.right <= width);
  Check(layout.PositionFromX(width / 2) <= text.size());

  win::SelectObject(dc, old);
  win::DeleteObject(font);
  return 0;
}
