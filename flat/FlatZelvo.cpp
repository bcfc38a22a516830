// TFlatZelvo: construction, the Color property, the message handlers that keep the flat
// look painted, the paint steps themselves, publishing and registering the class.
#include "flat/FlatZelvo.h"
#include "platform/vcl/Scopes.h"
#include "platform/vcl/TypInfo.h"
#include "zelvo/ZelvoInternal.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace zelvo {

using namespace vcl;
using detail::ScrollBarWidth;
using win::HDC;
using win::RECT;

namespace {

void SetPen(TCanvas* Canvas, TColor Color) {
  Canvas->GetPen()->SetStyle(psSolid);
  Canvas->GetPen()->SetMode(pmCopy);
  Canvas->GetPen()->SetWidth(1);
  Canvas->GetPen()->SetColor(Color);
}

void SetSolidBrush(TCanvas* Canvas, TColor Color) {
  Canvas->GetBrush()->SetStyle(bsSolid);
  Canvas->GetBrush()->SetColor(Color);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction and Color

TFlatZelvo::TFlatZelvo(TComponent* AOwner) : TZelvo(AOwner) {
  FPopupBorder = 2;
  SetAutoSize(false);
  SetCtl3D(false);
  TControlStyle style = GetControlStyle();
  style.Exclude(csFramed);
  SetControlStyle(style);
  FMouseInControl = false;
  FFocused = false;
  FFlatColor = clWindow;
}

void TFlatZelvo::SetColor(TColor Value) {
  if (Value == FFlatColor) return;
  FFlatColor = Value;
  // A disabled control keeps its clBtnFace window; enabling it applies the new colour.
  if (GetEnabled()) TControl::SetColor(Value);
}

// ---------------------------------------------------------------------------
// Opening and closing repaint the button in its new state.

void TFlatZelvo::DropDown() {
  PaintButton();
  TZelvo::DropDown();
}

void TFlatZelvo::CloseUp() {
  TZelvo::CloseUp();
  PaintButton();
}

// ---------------------------------------------------------------------------
// Message dispatch

void TFlatZelvo::Dispatch(TMessage& Message) {
  // While the parts go away, the inherited handling (which then only runs the edit's) is all.
  if (IsDestroying() || !FListBox || !FCanvas) {
    TZelvo::Dispatch(Message);
    return;
  }
  switch (Message.Msg) {
    case win::WM_NCCALCSIZE:
      WMNCCalcSize(Message);
      break;
    case win::WM_NCPAINT:
      WMNCPaint(Message);
      break;
    case win::WM_PAINT:
      WMPaint(Message);
      break;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(Message);
      break;
    case CM_MOUSEENTER:
      CMMouseEnter(Message);
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave(Message);
      break;
    case CM_ENTER:
      CMEnter(Message);
      break;
    case CM_EXIT:
      CMExit(Message);
      break;
    default:
      TZelvo::Dispatch(Message);
      break;
  }
}

void TFlatZelvo::WMNCCalcSize(TMessage& Message) {
  TZelvo::Dispatch(Message);
  // One more pixel above and two below the text leave room for the inner rectangle.
  RECT& r = TWMNCCalcSize(Message).Rect0();
  r.top += 1;
  r.bottom -= 2;
}

void TFlatZelvo::WMNCPaint(TMessage& Message) {
  TZelvo::Dispatch(Message);
  PaintFlatOwn();
}

void TFlatZelvo::WMPaint(TMessage& Message) {
  TZelvo::Dispatch(Message);
  HDC given = reinterpret_cast<HDC>(Message.WParam);
  if (given)
    PaintFlat(given);
  else
    PaintFlatOwn();
}

void TFlatZelvo::CMEnabledChanged(TMessage& Message) {
  TZelvo::Dispatch(Message);
  TControl::SetColor(GetEnabled() ? FFlatColor : clBtnFace);
}

void TFlatZelvo::CMMouseEnter(TMessage& Message) {
  TZelvo::Dispatch(Message);
  FMouseInControl = true;
  if (!FFocused) PaintFlatOwn();  // a focused control shows its border already
}

void TFlatZelvo::CMMouseLeave(TMessage& Message) {
  TZelvo::Dispatch(Message);
  FMouseInControl = false;
  if (!FFocused) PaintFlatOwn();
}

void TFlatZelvo::CMEnter(TMessage& Message) {
  TZelvo::Dispatch(Message);
  FFocused = true;
  PaintFlatOwn();
}

void TFlatZelvo::CMExit(TMessage& Message) {
  TZelvo::Dispatch(Message);
  FFocused = false;
  PaintFlatOwn();
}

// ---------------------------------------------------------------------------
// The inherited paint steps, redirected to the flat ones

void TFlatZelvo::PaintFrame() {
  if (!HandleAllocated()) return;
  PaintFlatBorder(FCanvas->GetHandle());
}

void TFlatZelvo::PaintButton() {
  if (!HandleAllocated()) return;
  HDC dc = FCanvas->GetHandle();
  PaintFlatButton(dc);
  PaintFlatBorder(dc);
}

void TFlatZelvo::PaintContent() {
  TZelvo::PaintContent();
  if (!HandleAllocated()) return;
  PaintFlat(FCanvas->GetHandle());
}

void TFlatZelvo::PaintPopupFrame() {
  TZelvo::PaintPopupFrame();
  if (!FPopup->HandleAllocated()) return;
  TCanvas* canvas = FPopup->GetCanvas();
  RECT r = FPopup->GetClientRect();
  win::DrawEdge(canvas->GetHandle(), &r, win::EDGE_RAISED, win::BF_RECT);
  // Covers the shadow column the inherited frame draws at the bar's right end.
  const int x = FPopup->GetClientWidth() - FPopupBorder - 1;
  SetPen(canvas, clBtnFace);
  canvas->MoveTo(x, FListBox->GetTop() + FListBox->GetHeight());
  canvas->LineTo(x, FPopup->GetClientHeight() - FPopupBorder);
}

void TFlatZelvo::PaintFlatOwn() {
  if (!HandleAllocated()) return;
  PaintFlat(FCanvas->GetHandle());
}

// ---------------------------------------------------------------------------
// The flat paint steps

namespace {

// The window's size, from the window itself once there is one.
void WindowSize(TFlatZelvo* Control, int& W, int& H) {
  RECT r{0, 0, Control->GetWidth(), Control->GetHeight()};
  if (Control->HandleAllocated()) win::GetWindowRect(Control->GetHandle(), &r);
  W = r.right - r.left;
  H = r.bottom - r.top;
}

}  // namespace

void TFlatZelvo::PaintFlat(HDC DC) {
  PaintFlatMargins(DC);
  PaintInnerFrame(DC);
  PaintFlatButton(DC);
  PaintFlatBorder(DC);
}

void TFlatZelvo::PaintFlatMargins(HDC DC) {
  int w, h;
  WindowSize(this, w, h);
  const int s = ScrollBarWidth();
  TLentCanvas canvas(DC);
  TCanvas* c = canvas.Get();
  SetSolidBrush(c, clBtnFace);
  c->FillRect(TRect{0, 0, 2, h});
  c->FillRect(TRect{w - s - 1, 0, w, h});
  c->FillRect(TRect{2, 0, w - s, 3});
  c->FillRect(TRect{2, h - 3, w - s, h});
}

void TFlatZelvo::PaintInnerFrame(HDC DC) {
  int w, h;
  WindowSize(this, w, h);
  const int s = ScrollBarWidth();
  const TRect r{2, 3, w - s - 1, h - 3};
  TLentCanvas canvas(DC);
  TCanvas* c = canvas.Get();
  c->GetBrush()->SetStyle(bsClear);
  SetPen(c, GetEnabled() ? FFlatColor : clBtnHighlight);
  c->Rectangle(r);
  // A focused list-only control marks its highlighted text area on both sides.
  if (Focused() && FStyle == csDropDownList) {
    c->GetPen()->SetColor(clHighlight);
    c->MoveTo(r.left + 1, r.top + 1);
    c->LineTo(r.left + 1, r.bottom - 1);
    c->MoveTo(r.right - 3, r.top + 1);
    c->LineTo(r.right - 3, r.bottom - 1);
  }
}

void TFlatZelvo::PaintFlatButton(HDC DC) {
  int w, h;
  WindowSize(this, w, h);
  const int s = ScrollBarWidth();
  int aw = std::min(s / 3, (h - 6) / 3 * 2 - 1);
  if (aw % 2 == 0) aw -= 1;  // an odd width gives the triangle a single-pixel tip
  const int ah = (aw + 1) / 2;

  TLentCanvas canvas(DC);
  TCanvas* c = canvas.Get();
  SetSolidBrush(c, clBtnFace);
  c->FillRect(TRect{w - s - 1, 0, w, h});

  int x0, y0;
  const bool open = GetDroppedDown();
  if (open || FMouseInControl || FFocused) {
    // Open: sunken; hot or focused: raised.
    SetPen(c, open ? clBtnHighlight : clBtnShadow);
    c->MoveTo(w - s, h - 4);
    c->LineTo(w - 3, h - 4);
    c->LineTo(w - 3, 3);
    SetPen(c, open ? clBtnShadow : clBtnHighlight);
    c->LineTo(w - s, 3);
    c->LineTo(w - s, h - 4);
  } else {
    SetPen(c, clBtnHighlight);
    c->Rectangle(w - s, 3, w - 2, h - 3);
  }
  if (open) {
    // The pressed arrow moves one pixel right and down.
    x0 = w - (s + aw) / 2;
    y0 = (h - ah) / 2 + 1;
  } else {
    x0 = w - (s + aw) / 2 - 1;
    y0 = (h - ah) / 2;
  }

  SetPen(c, clBtnText);
  SetSolidBrush(c, clBtnText);
  c->Polygon({TPoint{x0, y0}, TPoint{x0 + aw - 1, y0}, TPoint{x0 + aw / 2, y0 + ah - 1}});
}

void TFlatZelvo::PaintFlatBorder(HDC DC) {
  if (!FFocused && !FMouseInControl) return;
  int w, h;
  WindowSize(this, w, h);
  TLentCanvas canvas(DC);
  TCanvas* c = canvas.Get();
  SetPen(c, clBtnShadow);
  c->MoveTo(w - 1, 1);
  c->LineTo(0, 1);
  c->LineTo(0, h - 2);
  SetPen(c, clBtnHighlight);
  c->LineTo(w - 1, h - 2);
  c->LineTo(w - 1, 1);
}

// ---------------------------------------------------------------------------
// Publishing

const TClassInfo* TFlatZelvo::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TFlatZelvo, TZelvo>("TFlatZelvo")
          .Color("Color", &TFlatZelvo::GetColor, &TFlatZelvo::SetColor, StoredAlways())
          .Build();
  return &info;
}

}  // namespace zelvo

// Registers TFlatZelvo with the class registry, so that form descriptions can name it. The
// library's link options make every program that links it reference this function, which
// keeps the unit in the program even when nothing else of it is used.
namespace {

std::vector<const vcl::TClassInfo*> FlatZelvoClasses() {
  return {zelvo::TFlatZelvo::StaticClassInfo()};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void zelvo_register_flat_classes() {
  vcl::RegisterClassList(&FlatZelvoClasses);
}

namespace {
// At program start; the class information itself is built at the first lookup.
const bool registered = (zelvo_register_flat_classes(), true);
}  // namespace
