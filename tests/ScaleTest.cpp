// The display scale: surfaces of scale × the device pixels, GDI drawing on whole device
// pixels, text rasterised at the device size, and everything a program sees (layout,
// metrics, input, the cursor) in logical pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/win/Scale.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

using win::COLORREF;
using win::RECT;
using win::ToDevice;

constexpr COLORREF kWhite = win::RGB(255, 255, 255);
constexpr COLORREF kBlack = win::RGB(0, 0, 0);

TEST(ScaleRule, ParsesTheSettingAndKeepsItInRange) {
  struct Case {
    const char* text;
    double scale;
  } cases[] = {
      {.text = "2", .scale = 2},   {.text = "1.5", .scale = 1.5}, {.text = "150%", .scale = 1.5},
      {.text = "0.5", .scale = 1}, {.text = "9", .scale = 4},     {.text = "", .scale = 0},
      {.text = "big", .scale = 0}, {.text = "2x", .scale = 0},    {.text = "-2", .scale = 0},
  };
  for (const Case& c : cases) EXPECT_EQ(win::ParseScale(c.text), c.scale) << c.text;
}

TEST(ScaleRule, ReadsXftDpiFromTheXResources) {
  struct Case {
    const char* resources;
    double scale;
  } cases[] = {
      {.resources = "Xft.dpi:\t192\n", .scale = 2},
      {.resources = "Xft.antialias:\t1\nXft.dpi:\t144\nXft.hinting:\t1\n", .scale = 1.5},
      {.resources = "Xft.dpi: 120", .scale = 1.25},
      {.resources = "Xft.dpi:\t100\n", .scale = 1},                   // rounded to a quarter
      {.resources = "Xft.dpi:\t96\nXft.dpi:\t168\n", .scale = 1.75},  // the last one counts
      {.resources = "Xft.dpi:\t72\n", .scale = 1},
      {.resources = "*.dpi:\t192\nXcursor.size: 48\n", .scale = 0},
      {.resources = "", .scale = 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(win::ScaleFromXResources(c.resources), c.scale) << c.resources;
}

// Rectangles that touch in logical pixels touch in device pixels, every logical pixel
// has at least one device pixel, and each device pixel belongs to exactly one.
TEST(ScaleRule, LogicalPixelsTileTheDevicePixels) {
  for (double s : {1.25, 1.5, 1.75, 2.0, 3.0}) {
    for (int x = -20; x < 60; ++x) {
      const int d0 = ToDevice(x, s), d1 = ToDevice(x + 1, s);
      EXPECT_GE(d1 - d0, static_cast<int>(s)) << s << " at " << x;
      EXPECT_LE(d1 - d0, static_cast<int>(s) + 1) << s << " at " << x;
      for (int d = d0; d < d1; ++d) EXPECT_EQ(win::ToLogical(d, s), x) << s << " device " << d;
    }
  }
}

// A form at a logical position whose device position is whole at every scale tested,
// with helpers that read its client area in device pixels.
class ScaledForm {
 public:
  explicit ScaledForm(double scale) : session(1024, 768, scale), scale_(scale) {
    form = new vcl::TForm(nullptr);
    form->SetBounds(100, 100, 300, 200);
    form->Show();
    session.RunUntilIdle();
    RECT wr{};
    win::GetWindowRect(form->GetHandle(), &wr);
    const vcl::TPoint client = form->ClientToScreen(vcl::TPoint{0, 0});
    originX_ = ToDevice(wr.left, scale);
    originY_ = ToDevice(wr.top, scale);
    clientX_ = client.x - wr.left;
    clientY_ = client.y - wr.top;
  }
  ~ScaledForm() { delete form; }

  // The first device pixel of a logical client point, on the composed screen.
  int DevX(int x) const { return originX_ + ToDevice(clientX_ + x, scale_); }
  int DevY(int y) const { return originY_ + ToDevice(clientY_ + y, scale_); }
  COLORREF Device(int dx, int dy) { return session.DevicePixel(dx, dy); }

  // Draws with a client DC of the form, then composes.
  template <class F>
  void Draw(F&& f) {
    win::HDC dc = win::GetDC(form->GetHandle());
    f(dc);
    win::ReleaseDC(form->GetHandle(), dc);
    session.RunUntilIdle();
  }
  void Clear(int w, int h) {
    Draw([&](win::HDC dc) {
      win::HBRUSH white = win::CreateSolidBrush(kWhite);
      RECT r{0, 0, w, h};
      win::FillRect(dc, &r, white);
      win::DeleteObject(white);
    });
  }

  win::HeadlessSession session;
  vcl::TForm* form = nullptr;

 private:
  double scale_;
  int originX_ = 0, originY_ = 0, clientX_ = 0, clientY_ = 0;
};

class ScaleTest : public ::testing::TestWithParam<double> {};

TEST_P(ScaleTest, ScreenHasTheDevicePixels) {
  win::HeadlessSession session(1024, 768, GetParam());
  const int w = ToDevice(1024, GetParam()), h = ToDevice(768, GetParam());
  EXPECT_NE(session.DevicePixel(w - 1, h - 1), win::CLR_INVALID);
  EXPECT_EQ(session.DevicePixel(w, h - 1), win::CLR_INVALID);
  EXPECT_EQ(session.DevicePixel(w - 1, h), win::CLR_INVALID);
  // Programs still see the logical screen.
  EXPECT_EQ(win::GetSystemMetrics(win::SM_CXSCREEN), 1024);
  EXPECT_EQ(win::GetSystemMetrics(win::SM_CYSCREEN), 768);
}

// A one-pixel line, a sunken edge and a fill: every device pixel across them is one of
// the colours drawn (nothing blended), and the line covers exactly its device pixels.
TEST_P(ScaleTest, LinesAndEdgesAreWholeDevicePixels) {
  const double s = GetParam();
  ScaledForm f(s);
  f.Clear(100, 60);
  f.Draw([&](win::HDC dc) {
    win::HBRUSH black = win::CreateSolidBrush(kBlack);
    RECT line{7, 0, 8, 40};
    win::FillRect(dc, &line, black);
    win::DeleteObject(black);
    RECT edge{20, 5, 60, 30};
    win::DrawEdge(dc, &edge, win::EDGE_SUNKEN, win::BF_RECT);
  });
  const std::set<COLORREF> drawn{kWhite,
                                 kBlack,
                                 win::GetSysColor(win::COLOR_BTNSHADOW),
                                 win::GetSysColor(win::COLOR_BTNHIGHLIGHT),
                                 win::GetSysColor(win::COLOR_3DDKSHADOW),
                                 win::GetSysColor(win::COLOR_3DLIGHT),
                                 win::GetSysColor(win::COLOR_BTNFACE)};
  for (int dy = f.DevY(0); dy < f.DevY(40); ++dy)
    for (int dx = f.DevX(0); dx < f.DevX(70); ++dx)
      ASSERT_TRUE(drawn.count(f.Device(dx, dy))) << "device " << dx << "," << dy;
  const int y = f.DevY(20);
  for (int dx = f.DevX(5); dx < f.DevX(10); ++dx) {
    const bool inLine = dx >= f.DevX(7) && dx < f.DevX(8);
    EXPECT_EQ(f.Device(dx, y), inLine ? kBlack : kWhite) << "device column " << dx;
  }
  // The sunken edge's outer shadow line is a whole device line too.
  EXPECT_EQ(f.Device(f.DevX(30), f.DevY(5)), win::GetSysColor(win::COLOR_BTNSHADOW));
  EXPECT_EQ(f.Device(f.DevX(30), f.DevY(6) - 1), win::GetSysColor(win::COLOR_BTNSHADOW));
}

// A 13 × 11 bitmap blitted onto a scaled window covers the device pixels of its logical
// rectangle, each device pixel taken from the bitmap pixel it lies in (doubled at 2).
TEST_P(ScaleTest, BitmapsAreStretchedToTheDevicePixels) {
  const double s = GetParam();
  ScaledForm f(s);
  f.Clear(100, 60);
  constexpr int kW = 13, kH = 11;
  auto source = [](int i, int j) { return (i + j) % 3 == 0 ? kBlack : win::RGB(255, 0, 0); };
  f.Draw([&](win::HDC dc) {
    win::HDC mem = win::CreateCompatibleDC(dc);
    win::HBITMAP bmp = win::CreateCompatibleBitmap(dc, kW, kH);
    win::HGDIOBJ old = win::SelectObject(mem, bmp);
    for (int j = 0; j < kH; ++j)
      for (int i = 0; i < kW; ++i) win::SetPixel(mem, i, j, source(i, j));
    win::BitBlt(dc, 10, 10, kW, kH, mem, 0, 0, win::SRCCOPY);
    win::SelectObject(mem, old);
    win::DeleteObject(bmp);
    win::DeleteDC(mem);
  });
  const int left = f.DevX(10), top = f.DevY(10);
  const int dw = f.DevX(10 + kW) - left, dh = f.DevY(10 + kH) - top;
  for (int y = 0; y < dh; ++y)
    for (int x = 0; x < dw; ++x)
      ASSERT_EQ(f.Device(left + x, top + y), source(x * kW / dw, y * kH / dh)) << x << "," << y;
  EXPECT_EQ(f.Device(left + dw, top), kWhite);
  EXPECT_EQ(f.Device(left, top + dh), kWhite);
}

// A focus frame on a scaled surface is dotted in device pixels (neighbours along its top
// differ), stays inside its logical frame, and a second call takes it away again.
TEST_P(ScaleTest, FocusFramesAreDottedInDevicePixels) {
  const double s = GetParam();
  ScaledForm f(s);
  f.Clear(100, 60);
  const RECT r{10, 10, 41, 22};
  auto frame = [&] { f.Draw([&](win::HDC dc) { win::DrawFocusRect(dc, &r); }); };
  frame();
  const int y = f.DevY(r.top);
  for (int x = f.DevX(r.left); x + 1 < f.DevX(r.right); ++x)
    ASSERT_NE(f.Device(x, y), f.Device(x + 1, y)) << "device column " << x;
  // Inside the one-pixel frame nothing changed.
  for (int dy = f.DevY(r.top + 1); dy < f.DevY(r.bottom - 1); ++dy)
    for (int dx = f.DevX(r.left + 1); dx < f.DevX(r.right - 1); ++dx)
      ASSERT_EQ(f.Device(dx, dy), kWhite) << "device " << dx << "," << dy;
  frame();
  for (int dy = f.DevY(r.top); dy < f.DevY(r.bottom); ++dy)
    for (int dx = f.DevX(r.left); dx < f.DevX(r.right); ++dx)
      ASSERT_EQ(f.Device(dx, dy), kWhite) << "device " << dx << "," << dy;
}

// The caption's close cross steps one device pixel per device row: a smooth diagonal,
// not a staircase of logical blocks.
TEST_P(ScaleTest, TheCloseCrossStepsByOneDevicePixel) {
  const double s = GetParam();
  ScaledForm f(s);
  f.Clear(100, 60);
  RECT r{10, 10, 26, 24};
  f.Draw([&](win::HDC dc) {
    win::DrawFrameControl(dc, &r, win::DFC_CAPTION, win::DFCS_CAPTIONCLOSE);
  });
  const COLORREF ink = win::GetSysColor(win::COLOR_BTNTEXT);
  std::vector<int> lefts;  // the first inked device column of each inked device row
  for (int dy = f.DevY(r.top); dy < f.DevY(r.bottom); ++dy)
    for (int dx = f.DevX(r.left); dx < f.DevX(r.right); ++dx)
      if (f.Device(dx, dy) == ink) {
        lefts.push_back(dx);
        break;
      }
  ASSERT_GE(lefts.size(), 6u);
  for (size_t i = 1; i < lefts.size() / 2; ++i)
    EXPECT_EQ(lefts[i], lefts[i - 1] + 1) << "device row " << i << " of the cross";
}

// The drop arrow keeps its logical size (4 deep in a 16-pixel button) but is laid out in
// device pixels: each row one device pixel narrower on each side than the one above it.
TEST_P(ScaleTest, ArrowsStepByOneDevicePixel) {
  const double s = GetParam();
  ScaledForm f(s);
  f.Clear(100, 60);
  f.Draw([&](win::HDC dc) {
    RECT button{20, 10, 36, 26};
    win::DrawFrameControl(dc, &button, win::DFC_SCROLL, win::DFCS_SCROLLCOMBOBOX);
  });
  const COLORREF ink = win::GetSysColor(win::COLOR_BTNTEXT);
  std::vector<int> widths;
  for (int dy = f.DevY(10); dy < f.DevY(26); ++dy) {
    int n = 0;
    for (int dx = f.DevX(20); dx < f.DevX(36); ++dx) n += f.Device(dx, dy) == ink;
    if (n) widths.push_back(n);
  }
  const int depth = static_cast<int>(std::lround(4 * s));
  ASSERT_EQ(static_cast<int>(widths.size()), depth);
  for (int k = 0; k < depth; ++k) EXPECT_EQ(widths[k], 2 * (depth - k) - 1) << "row " << k;
}

struct Ink {
  RECT box{1 << 20, 1 << 20, -1, -1};  // device pixels from the text's origin
  int blocks = 0;                      // logical pixels of more than one device pixel with some ink
  int mixed = 0;                       // those whose device pixels are not all one colour
};

// Where text drawn at logical (10, 10) of a client area leaves ink, and how many of the
// logical pixels it touches show more than one colour. A 1x picture scaled up shows one
// colour per logical pixel; text rasterised at the device size does not.
Ink TextInk(double s, const char* text, win::TEXTMETRIC* tm, win::SIZE* extent) {
  ScaledForm f(s);
  f.Clear(200, 60);
  f.Draw([&](win::HDC dc) {
    win::SetBkMode(dc, win::TRANSPARENT);
    win::SetTextColor(dc, kBlack);
    win::TextOut(dc, 10, 10, text);
    win::GetTextMetrics(dc, tm);
    win::GetTextExtentPoint32(dc, text, extent);
  });
  Ink ink;
  const int x0 = f.DevX(10), y0 = f.DevY(10);
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 150; ++x) {
      std::set<COLORREF> colours;
      bool inked = false;
      for (int dy = f.DevY(y); dy < f.DevY(y + 1); ++dy)
        for (int dx = f.DevX(x); dx < f.DevX(x + 1); ++dx) {
          const COLORREF c = f.Device(dx, dy);
          colours.insert(c);
          if (c == kWhite) continue;
          inked = true;
          ink.box = RECT{std::min<int>(ink.box.left, dx - x0), std::min<int>(ink.box.top, dy - y0),
                         std::max<int>(ink.box.right, dx - x0 + 1),
                         std::max<int>(ink.box.bottom, dy - y0 + 1)};
        }
      const bool several = f.DevX(x + 1) - f.DevX(x) > 1 || f.DevY(y + 1) - f.DevY(y) > 1;
      if (!inked || !several) continue;
      ++ink.blocks;
      ink.mixed += colours.size() > 1;
    }
  return ink;
}

// Text on a scaled surface is rasterised at the device size: its ink lies where the 1x
// text's does, scaled, yet it is not the 1x picture scaled up (many of the logical pixels
// it touches are mixed). Metrics reach the program in logical pixels.
TEST(ScaleText, TextIsDrawnAtTheDeviceSizeAndMeasuredLogically) {
  const char* text = "Agile Quartz";
  win::TEXTMETRIC tm1{};
  win::SIZE e1{};
  const Ink one = TextInk(1, text, &tm1, &e1);
  ASSERT_GT(one.box.right, 0);
  for (double s : {2.0, 1.5}) {
    SCOPED_TRACE(s);
    win::TEXTMETRIC tm{};
    win::SIZE e{};
    const Ink ink = TextInk(s, text, &tm, &e);
    EXPECT_EQ(tm.tmHeight, tm1.tmHeight);
    EXPECT_EQ(tm.tmAscent, tm1.tmAscent);
    EXPECT_EQ(tm.tmAveCharWidth, tm1.tmAveCharWidth);
    EXPECT_EQ(e.cx, e1.cx);
    EXPECT_EQ(e.cy, e1.cy);
    ASSERT_GT(ink.box.right, 0);
    EXPECT_NEAR(ink.box.left, s * one.box.left, s + 1);
    EXPECT_NEAR(ink.box.right, s * one.box.right, s + 1);
    EXPECT_NEAR(ink.box.top, s * one.box.top, s + 1);
    EXPECT_NEAR(ink.box.bottom, s * one.box.bottom, s + 1);
    EXPECT_GT(ink.mixed * 4, ink.blocks)
        << ink.mixed << " of " << ink.blocks << " inked logical pixels are mixed";
  }
}

// Text drawn into a bitmap made compatible with a window at a whole scale and blitted back
// has the same device pixels as the text drawn on the window directly: the bitmap holds
// the window's device pixels, which the blit copies one to one. The bitmap still reports its
// logical size, and its bits are its logical pixels.
TEST(ScaleText, TextThroughACompatibleBitmapIsAsFineAsDirect) {
  constexpr int kW = 150, kH = 30;
  const char* text = "Agile Quartz";
  for (double s : {2.0, 3.0}) {
    SCOPED_TRACE(s);
    ScaledForm f(s);
    auto capture = [&] {
      std::vector<COLORREF> px;
      for (int dy = f.DevY(10); dy < f.DevY(10 + kH); ++dy)
        for (int dx = f.DevX(10); dx < f.DevX(10 + kW); ++dx) px.push_back(f.Device(dx, dy));
      return px;
    };
    auto write = [&](win::HDC dc, int x, int y) {
      win::SetBkMode(dc, win::TRANSPARENT);
      win::SetTextColor(dc, kBlack);
      win::TextOut(dc, x, y, text);
    };
    f.Clear(200, 60);
    f.Draw([&](win::HDC dc) { write(dc, 10, 10); });
    const std::vector<COLORREF> direct = capture();
    ASSERT_NE(std::count(direct.begin(), direct.end(), kBlack), 0);

    f.Clear(200, 60);
    f.Draw([&](win::HDC dc) {
      win::HDC mem = win::CreateCompatibleDC(dc);
      win::HBITMAP bmp = win::CreateCompatibleBitmap(dc, kW, kH);
      win::BITMAP bm{};
      ASSERT_EQ(win::GetObject(bmp, sizeof bm, &bm), static_cast<int>(sizeof bm));
      EXPECT_EQ(bm.bmWidth, kW);
      EXPECT_EQ(bm.bmHeight, kH);
      EXPECT_EQ(win::GetBitmapBits(bmp, 0, nullptr), kW * kH * 4);
      win::HGDIOBJ old = win::SelectObject(mem, bmp);
      win::HBRUSH white = win::CreateSolidBrush(kWhite);
      RECT all{0, 0, kW, kH};
      win::FillRect(mem, &all, white);
      win::DeleteObject(white);
      write(mem, 0, 0);
      win::BitBlt(dc, 10, 10, kW, kH, mem, 0, 0, win::SRCCOPY);
      win::SelectObject(mem, old);
      // The bits go to and come back from the logical pixels, each a whole device block.
      std::vector<COLORREF> bits(kW * kH), back(kW * kH);
      for (size_t i = 0; i < bits.size(); ++i) bits[i] = win::RGB(i % 251, i % 13, i / kW);
      win::SetBitmapBits(bmp, static_cast<win::DWORD>(bits.size() * 4), bits.data());
      EXPECT_EQ(win::GetBitmapBits(bmp, static_cast<win::LONG>(back.size() * 4), back.data()),
                static_cast<win::LONG>(back.size() * 4));
      EXPECT_EQ(back, bits);
      win::SelectObject(mem, bmp);
      EXPECT_EQ(win::GetPixel(mem, kW - 1, kH - 1), bits.back());
      win::SelectObject(mem, old);
      win::DeleteObject(bmp);
      win::DeleteDC(mem);
    });
    const std::vector<COLORREF> blitted = capture();
    ASSERT_EQ(blitted.size(), direct.size());
    size_t differ = 0;
    for (size_t i = 0; i < direct.size(); ++i) differ += direct[i] != blitted[i];
    EXPECT_EQ(differ, 0u) << "of " << direct.size() << " device pixels";
  }
}

// The control lays out, opens and takes clicks in logical pixels whatever the scale: the
// same rectangles as at 1, a click at the logical button opens it, and the cursor is logical.
TEST_P(ScaleTest, TheControlIsLaidOutAndDrivenInLogicalPixels) {
  struct Layout {
    RECT button, popup, row;
    win::POINT cursor;
    bool opened = false;
  };
  auto run = [](double s) {
    Layout out;
    win::HeadlessSession session(1024, 768, s);
    auto* form = new vcl::TForm(nullptr);
    form->SetBounds(100, 100, 400, 300);
    auto* combo = new zelvo::TZelvo(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 145, 21);
    for (const char* item : {"Apple", "Banana", "Cherry"}) combo->GetItems()->Add(item);
    form->Show();
    session.RunUntilIdle();
    RECT wr{};
    win::GetWindowRect(combo->GetHandle(), &wr);
    const int bx = wr.left + (combo->FButtonRect.left + combo->FButtonRect.right) / 2;
    const int by = wr.top + (combo->FButtonRect.top + combo->FButtonRect.bottom) / 2;
    session.GetRobot().Click(bx, by);
    session.RunUntilIdle();
    out.button = RECT{combo->FButtonRect.left, combo->FButtonRect.top, combo->FButtonRect.right,
                      combo->FButtonRect.bottom};
    out.opened = combo->GetDroppedDown();
    if (out.opened) {
      win::GetWindowRect(combo->FPopup->GetHandle(), &out.popup);
      const vcl::TRect r = combo->FListBox->ItemRect(1);
      out.row = RECT{r.left, r.top, r.right, r.bottom};
    }
    win::GetCursorPos(&out.cursor);
    delete form;
    return out;
  };
  const Layout base = run(1);
  const Layout scaled = run(GetParam());
  ASSERT_TRUE(base.opened);
  EXPECT_TRUE(scaled.opened);
  auto same = [](const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
  };
  EXPECT_TRUE(same(scaled.button, base.button));
  EXPECT_TRUE(same(scaled.popup, base.popup));
  EXPECT_TRUE(same(scaled.row, base.row));
  EXPECT_EQ(scaled.cursor.x, base.cursor.x);
  EXPECT_EQ(scaled.cursor.y, base.cursor.y);
}

// A window at a position whose device pixel is not whole at this scale: what it covered
// on the screen comes back exactly when it goes, its edge columns included.
TEST_P(ScaleTest, AClosedPopupLeavesNoPixelsBehind) {
  const double s = GetParam();
  win::HeadlessSession session(1024, 768, s);
  auto* form = new vcl::TForm(nullptr);
  form->SetBounds(101, 103, 400, 300);
  auto* combo = new zelvo::TZelvo(form);
  combo->SetParent(form);
  combo->SetBounds(11, 9, 145, 21);
  for (const char* item : {"Apple", "Banana", "Cherry"}) combo->GetItems()->Add(item);
  form->Show();
  session.RunUntilIdle();
  RECT cr{};
  win::GetWindowRect(combo->GetHandle(), &cr);
  // The popup opens below the control, as wide as it; a margin of device pixels around.
  const RECT area = ToDevice(RECT{cr.left - 2, cr.bottom - 2, cr.right + 2, cr.bottom + 80}, s);
  std::vector<COLORREF> before;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) before.push_back(session.DevicePixel(x, y));
  combo->DropDown();
  session.RunUntilIdle();
  ASSERT_TRUE(combo->GetDroppedDown());
  combo->CloseUp();
  session.RunUntilIdle();
  size_t i = 0;
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x, ++i)
      ASSERT_EQ(session.DevicePixel(x, y), before[i]) << "device " << x << "," << y;
  delete form;
}

INSTANTIATE_TEST_SUITE_P(Scales, ScaleTest, ::testing::Values(1.5, 2.0, 1.25),
                         [](const auto& info) {
                           return "x" + std::to_string(static_cast<int>(info.param * 100));
                         });

}  // namespace
