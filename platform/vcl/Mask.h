// TCustomMaskEdit and TMaskEdit: an edit whose input can follow an edit mask. With an
// empty EditMask it is exactly a TCustomEdit. A mask has up to three fields separated
// by ';': the mask characters, whether literals are kept in Text ('0' no, else yes), and
// the character shown in blank positions (default '_').
//
// Mask characters: 0 digit required, 9 digit optional, # digit or sign optional,
// L letter required, l letter optional, A letter or digit required, a optional,
// C any character required, c optional, > following letters upper case, < lower case,
// <> no case change, \ the next character is a literal; anything else is a literal.
#pragma once

#include <string>
#include <vector>

#include "platform/vcl/Edit.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class EDBEditError : public Exception {
 public:
  using Exception::Exception;
};

// The parsed form of an edit mask.
class TEditMaskModel {
 public:
  enum TCaseRule { crNone, crUpper, crLower };
  struct TSlot {
    bool Literal = false;
    char32_t Ch = 0;  // the literal, or the mask character
    bool Required = false;
    TCaseRule Case = crNone;
  };

  explicit TEditMaskModel(const std::string& Mask = {});
  bool Empty() const { return FSlots.empty(); }
  const std::vector<TSlot>& Slots() const { return FSlots; }
  bool SaveLiterals() const { return FSaveLiterals; }
  char32_t BlankChar() const { return FBlank; }

  // Whether Ch may go into slot Index, and how it is stored there (case applied).
  bool Accepts(int Index, char32_t& Ch) const;
  // The edit text with every character slot blank.
  std::u32string BlankText() const;
  // Merges a value (with or without literals) into edit text.
  std::u32string Apply(const std::u32string& Value) const;
  // The value of an edit text: blanks become spaces, literals stay only when saved.
  std::u32string Strip(const std::u32string& EditText) const;
  // The first slot that must hold a character and is blank, or -1.
  int FirstMissing(const std::u32string& EditText) const;

 private:
  std::vector<TSlot> FSlots;
  bool FSaveLiterals = true;
  char32_t FBlank = U'_';
};

class TCustomMaskEdit : public TCustomEdit {
  VCL_CLASS(TCustomMaskEdit)
 public:
  explicit TCustomMaskEdit(TComponent* AOwner);

  void Dispatch(TMessage& Message) override;

  const std::string& GetEditMask() const { return FEditMask; }
  void SetEditMask(const std::string& Value);
  bool IsMasked() const { return !FMask.Empty(); }
  // What the window shows: literals and blanks included.
  std::string GetEditText();
  void SetEditText(const std::string& Value);
  // Without a mask the window's text; with one, the stripped value.
  std::string GetText() override;
  void SetText(const std::string& Value) override;
  // Raises EDBEditError when a required position is blank.
  virtual void ValidateEdit();

 protected:
  void KeyDown(win::WORD& Key, TShiftState Shift) override;
  void KeyPress(TChar& Key) override;
  void CreateWnd() override;
  void WMPaste(TMessage& Message);
  void WMCut(TMessage& Message);
  void WMClear(TMessage& Message);

 private:
  // Masked editing on the window text.
  std::u32string MaskedText();
  void SetMaskedText(const std::u32string& Text, int Caret);
  // The selection as character indexes of the edit text.
  void GetSelection(const std::u32string& Text, int& Start, int& End);
  // The first character slot at or after Pos (Forward), or the last one before Pos; -1.
  int NextSlot(int Pos, bool Forward) const;
  void ClearRange(std::u32string& Text, int Start, int End) const;
  // Types Text into the slots from the caret on, as keystrokes would.
  void InsertText(const std::u32string& Text);
  void CutSelection(bool Copy);

  std::string FEditMask;
  TEditMaskModel FMask;
};

class TMaskEdit : public TCustomMaskEdit {
  VCL_CLASS(TMaskEdit)
 public:
  using TCustomMaskEdit::TCustomMaskEdit;
};

}  // namespace vcl

#pragma GCC visibility pop
