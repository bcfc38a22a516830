// How the control describes itself to assistive technology: a combo box whose children
// are its popup's list (every item a list item) and its button bar. A reader
// presses the combo box to open or close the popup, clicks a row to choose it and
// clicks a bar button to run its command, with the command's veto.
#pragma once

#include "platform/vcl/Accessibility.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace zelvo {

class TCustomZelvo;

class TZelvoAccessible : public vcl::TControlAccessible {
 public:
  // Gives the control's list and bar their descriptions.
  explicit TZelvoAccessible(TCustomZelvo* Combo);

  vcl::TAccessibleRole GetRole() override { return vcl::arComboBox; }
  std::string GetName() override;
  vcl::TAccessibleStates GetStates() override;
  std::string GetValue() override;
  int GetChildCount() override;
  vcl::TAccessible* GetChild(int Index) override;
  int GetActionCount() override { return 1; }
  std::string GetActionName(int Index) override { return Index == 0 ? "press" : ""; }
  std::string GetActionDescription(int Index) override {
    return Index == 0 ? "Opens or closes the list" : "";
  }
  std::string GetActionKey(int Index) override { return Index == 0 ? "<Alt>Down" : ""; }
  bool DoAction(int Index) override;
  bool HasText() override { return true; }
  std::string GetText() override { return GetValue(); }
  bool IsTextEditable() override;
  // Edited as typed: with the popup open the list follows the new text, as it follows
  // the keys typed there.
  bool SetText(const std::string& Value) override;
  bool InsertText(int Offset, const std::string& Value) override;
  bool DeleteText(int Start, int End) override;
  bool CutText(int Start, int End) override;
  bool PasteText(int Offset) override;

  TCustomZelvo* GetCombo() const { return FCombo; }

 private:
  template <typename Edit>
  bool Typed(Edit edit);

  TCustomZelvo* FCombo;
};

// The popup opened (Value true) or closed: the expanded state told to the sink.
void NotifyDroppedDown(TCustomZelvo* Combo, bool Value);
// The popup's rows may have been renamed, the selection or the current row changed, or
// the in-place editor came or went.
void NotifyRowsChanged(TCustomZelvo* Combo);
// The popup's list may have scrolled: the rows that came on view or left it are told.
void NotifyListScrolled(TCustomZelvo* Combo);

}  // namespace zelvo

#pragma GCC visibility pop
