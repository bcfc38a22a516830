// TButtonControl, TCustomButton and TButton: a windowed push button that paints itself
// (raised face, centred caption, pushed while pressed with the pointer on it, focus
// rectangle). Space or Enter clicks the focused button; Enter anywhere on the form clicks
// the Default button and Escape the Cancel one (CM_DIALOGKEY). A click hands ModalResult
// to the form it sits on.
#pragma once

#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class TButtonControl : public TCustomControl {
  VCL_CLASS(TButtonControl)
 public:
  explicit TButtonControl(TComponent* AOwner);
};

class TCustomButton : public TButtonControl {
  VCL_CLASS(TCustomButton)
 public:
  explicit TCustomButton(TComponent* AOwner);

  void Dispatch(TMessage& Message) override;

  bool GetDefault() const { return FDefault; }
  void SetDefault(bool Value);
  bool GetCancel() const { return FCancel; }
  void SetCancel(bool Value) { FCancel = Value; }
  TModalResult GetModalResult() const { return FModalResult; }
  void SetModalResult(TModalResult Value) { FModalResult = Value; }
  // Pushed look: pressed with the pointer on it, or Space held.
  bool GetDown() const { return FDown; }
  // Default and no other button focused, or this one focused: Enter clicks it.
  bool GetActive();

  // Sets the parent form's ModalResult (when non-zero), then OnClick.
  void Click() override;

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void KeyDown(win::WORD& Key, TShiftState Shift) override;
  void KeyUp(win::WORD& Key, TShiftState Shift) override;
  void SetDown(bool Value);

  void CMDialogKey(TMessage& Message);
  void CMTextChanged(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void WMSetFocus(TMessage& Message);
  void WMKillFocus(TMessage& Message);
  void WMCancelMode(TMessage& Message);
  void WMLButtonUp(TMessage& Message);

  bool FDefault = false;
  bool FCancel = false;
  bool FDown = false;
  bool FTracking = false;
  bool FSpaceDown = false;
  TModalResult FModalResult = mrNone;
};

class TButton : public TCustomButton {
  VCL_CLASS(TButton)
 public:
  using TCustomButton::TCustomButton;
};

}  // namespace vcl

#pragma GCC visibility pop
