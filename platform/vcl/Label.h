// TCustomLabel and TLabel: windowless text painted by the parent. With AutoSize the
// bounds follow the text (the height only, when it wraps within Width); a '&' marks an
// accelerator that focuses FocusControl.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/StdCtrls.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class TCustomLabel : public TGraphicControl {
  VCL_CLASS(TCustomLabel)
 public:
  explicit TCustomLabel(TComponent* AOwner);

  void Dispatch(TMessage& Message) override;

  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TWinControl* GetFocusControl() const { return FFocusControl; }
  void SetFocusControl(TWinControl* Value);
  TTextLayout GetLayout() const { return FLayout; }
  void SetLayout(TTextLayout Value);
  bool GetShowAccelChar() const { return FShowAccelChar; }
  void SetShowAccelChar(bool Value);
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);
  bool GetWordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);

 protected:
  void Paint() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void Loaded() override;
  // Draws (or with DT_CALCRECT measures) the caption into Rect.
  virtual void DoDrawText(TRect& Rect, win::UINT Flags);
  // AutoSize: fits the bounds to the text, keeping the edge Alignment anchors.
  virtual void AdjustBounds();

  void CMTextChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMDialogChar(TMessage& Message);

  TAlignment FAlignment = taLeftJustify;
  bool FAutoSize = true;
  TWinControl* FFocusControl = nullptr;
  TTextLayout FLayout = tlTop;
  bool FShowAccelChar = true;
  bool FTransparent = false;
  bool FWordWrap = false;
};

class TLabel : public TCustomLabel {
  VCL_CLASS(TLabel)
 public:
  using TCustomLabel::TCustomLabel;
};

}  // namespace vcl

#pragma GCC visibility pop
