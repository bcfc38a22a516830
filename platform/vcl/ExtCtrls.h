// TCustomPanel and TPanel: a self-painting container with beveled edges and a caption.
// The client rectangle lies inside the bevels and the border width, so aligned children
// and windowless buttons sit within the frame.
#pragma once

#include "platform/vcl/StdCtrls.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

enum TPanelBevel { bvNone, bvLowered, bvRaised, bvSpace };
using TBevelWidth = int;
using TBorderWidth = int;

class TCustomPanel : public TCustomControl {
  VCL_CLASS(TCustomPanel)
 public:
  explicit TCustomPanel(TComponent* AOwner);

  void Dispatch(TMessage& Message) override;
  TRect GetClientRect() override;

  TAlignment GetAlignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  TPanelBevel GetBevelInner() const { return FBevelInner; }
  void SetBevelInner(TPanelBevel Value);
  TPanelBevel GetBevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TPanelBevel Value);
  TBevelWidth GetBevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth Value);
  TBorderWidth GetBorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TBorderWidth Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  bool GetFullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }

 protected:
  void CreateParams(TCreateParams& Params) override;
  void Paint() override;
  void CMTextChanged(TMessage& Message);
  void CMCtl3DChanged(TMessage& Message);
  void WMSize(TMessage& Message);

 private:
  // A frame setting changed: children realign inside the new client rectangle.
  void FrameChanged();
  // Bevels plus border width: how far the client rectangle lies inside the window.
  int FrameWidth() const;

  TAlignment FAlignment = taCenter;
  TPanelBevel FBevelInner = bvNone;
  TPanelBevel FBevelOuter = bvRaised;
  TBevelWidth FBevelWidth = 1;
  TBorderWidth FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  bool FFullRepaint = true;
};

class TPanel : public TCustomPanel {
  VCL_CLASS(TPanel)
 public:
  using TCustomPanel::TCustomPanel;
};

}  // namespace vcl

#pragma GCC visibility pop
