// Unit FlatZelvo: the control with a flat look.
//
// TFlatZelvo behaves exactly like TZelvo (layout, hit testing, tracking, the popup); only
// the painting differs. Around the text area lies a margin in clBtnFace with a thin
// rectangle in the control's colour; the drop button is flat with a small drawn triangle;
// a 3-D border shows only while the mouse is over the control or it has the focus. The
// popup gets a raised edge two pixels wide.
//
// Geometry, in window coordinates with W x H the window and S a scroll bar's width:
// margins (0,0,2,H), (W-S-1,0,W,H), (2,0,W-S,3), (2,H-3,W-S,H); the inner rectangle
// (2, 3, W-S-1, H-3); the flat button box (W-S, 3, W-2, H-3); the hot border on row 1,
// row H-2, column 0 and column W-1. The csDropDown edit's client area is (3, 4, W-S-2, H-4).
//
// Color is the published colour. The window colour follows it while the control is
// enabled and turns clBtnFace while it is disabled, so the two can differ.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/Win.h"
#include "zelvo/Zelvo.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace zelvo {

class TFlatZelvo : public TZelvo {
  VCL_CLASS(TFlatZelvo)
 public:
  explicit TFlatZelvo(vcl::TComponent* AOwner);

  void Dispatch(vcl::TMessage& Message) override;

  // The published Color. They hide TControl's, which stays the window colour.
  vcl::TColor GetColor() const { return FFlatColor; }
  void SetColor(vcl::TColor Value);

  void DropDown() override;
  void CloseUp() override;
  void PaintFrame() override;
  void PaintButton() override;
  void PaintContent() override;
  void PaintPopupFrame() override;

  // Each draws on the given device context through a canvas of its own; the DC stays the
  // caller's and keeps the objects that were selected into it.
  void PaintFlatMargins(win::HDC DC);
  void PaintFlatButton(win::HDC DC);
  void PaintFlatBorder(win::HDC DC);
  void PaintInnerFrame(win::HDC DC);
  // Margins, inner rectangle, button and border, in this order.
  void PaintFlat(win::HDC DC);

  // --- fields, in declaration order
  bool FMouseInControl = false;
  bool FFocused = false;
  vcl::TColor FFlatColor = vcl::clWindow;

 protected:
  void WMNCCalcSize(vcl::TMessage& Message);
  void WMNCPaint(vcl::TMessage& Message);
  void WMPaint(vcl::TMessage& Message);
  void CMEnabledChanged(vcl::TMessage& Message);
  void CMMouseEnter(vcl::TMessage& Message);
  void CMMouseLeave(vcl::TMessage& Message);
  void CMEnter(vcl::TMessage& Message);
  void CMExit(vcl::TMessage& Message);

 private:
  // PaintFlat on FCanvas's device context, while there is a window.
  void PaintFlatOwn();
};

}  // namespace zelvo

#pragma GCC visibility pop
