// TCustomEdit and TEdit: a control on the standard "EDIT" window class. The text lives in
// the window once there is one; the settings below are kept in fields as well so that a
// recreated window gets them back.
#pragma once

#include <string>

#include "platform/vcl/StdCtrls.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class TCustomEdit : public TWinControl {
  VCL_CLASS(TCustomEdit)
 public:
  explicit TCustomEdit(TComponent* AOwner);

  void Dispatch(TMessage& Message) override;
  // A reader hears of the caret and the selection after the message that moved them.
  void WndProc(TMessage& Message) override;

  bool GetAutoSelect() const { return FAutoSelect; }
  void SetAutoSelect(bool Value) { FAutoSelect = Value; }
  // With a single border the height follows the font.
  bool GetAutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  TBorderStyle GetBorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  TEditCharCase GetCharCase() const { return FCharCase; }
  void SetCharCase(TEditCharCase Value);
  bool GetHideSelection() const { return FHideSelection; }
  void SetHideSelection(bool Value);
  // 0: no limit.
  int GetMaxLength() const { return FMaxLength; }
  void SetMaxLength(int Value);
  bool GetModified();
  void SetModified(bool Value);
  bool GetOEMConvert() const { return FOEMConvert; }
  void SetOEMConvert(bool Value) { FOEMConvert = Value; }
  char32_t GetPasswordChar() const { return FPasswordChar; }
  void SetPasswordChar(char32_t Value);
  bool GetReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool Value);

  // Selection in bytes of the UTF-8 text (the window's unit).
  int GetSelStart();
  void SetSelStart(int Value);
  int GetSelLength();
  void SetSelLength(int Value);
  std::string GetSelText();
  void SetSelText(const std::string& Value);
  void SelectAll();
  void ClearSelection();
  void Clear();
  void CopyToClipboard();
  void CutToClipboard();
  void PasteFromClipboard();
  bool CanUndo();
  void Undo();
  void ClearUndo();

  TNotifyEvent OnChange;

 protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void DestroyWnd() override;
  win::DWORD BiDiModeStyleBits() const override;
  virtual void Change();
  void UpdateHeight();
  void AdjustHeight();

  void CNCommand(TMessage& Message);
  void CMEnter(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMCtl3DChanged(TMessage& Message);

  bool FAutoSelect = true;
  bool FAutoSize = true;
  TBorderStyle FBorderStyle = bsSingle;
  TEditCharCase FCharCase = ecNormal;
  bool FHideSelection = true;
  int FMaxLength = 0;
  bool FModified = false;
  bool FOEMConvert = false;
  char32_t FPasswordChar = 0;
  bool FReadOnly = false;
  bool FCreating = false;
};

class TEdit : public TCustomEdit {
  VCL_CLASS(TEdit)
 public:
  using TCustomEdit::TCustomEdit;
};

}  // namespace vcl

#pragma GCC visibility pop
