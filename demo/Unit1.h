// Unit Unit1: the demonstration program's main form and its browse editor.
//
// TForm1 reads its description (resource TFORM1) with seven TZelvo, one TFlatZelvo, eight
// labels and a button, each control in another configuration. TDirInplaceEdit is the
// editor the form hands to Zelvo7 for every edit: the default in-place editor with a
// small "..." button at its right end that picks a file name through a file-open dialog.
#pragma once

#include "flat/FlatZelvo.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "zelvo/Zelvo.h"

// ---------------------------------------------------------------------------
// An in-place editor with a browse button: choosing a file puts its full name into the
// item and commits the edit.
class TDirInplaceEdit : public zelvo::TZLVInplaceEdit {
 public:
  explicit TDirInplaceEdit(vcl::TComponent* AOwner);
  ~TDirInplaceEdit() override;

  void Dispatch(vcl::TMessage& Message) override;

  // Narrows the formatting rectangle so that typed text never runs under the button.
  void UpdateButtonRect();
  void BrowseClick(vcl::TObject* Sender);

  vcl::TPanel* GetBrowsePanel() const { return FBrowsePanel; }
  vcl::TSpeedButton* GetBrowseButton() const { return FBrowseButton; }

 protected:
  void WMSize(vcl::TMessage& Message);
  void WMChar(vcl::TMessage& Message);

 private:
  vcl::TPanel* FBrowsePanel = nullptr;
  vcl::TSpeedButton* FBrowseButton = nullptr;
};

// ---------------------------------------------------------------------------
class TForm1 : public vcl::TForm {
 public:
  explicit TForm1(vcl::TComponent* AOwner);

  // --- components read from the description, in declaration order
  zelvo::TZelvo* Zelvo1 = nullptr;
  zelvo::TZelvo* Zelvo2 = nullptr;
  zelvo::TZelvo* Zelvo3 = nullptr;
  zelvo::TZelvo* Zelvo4 = nullptr;
  zelvo::TZelvo* Zelvo5 = nullptr;
  zelvo::TZelvo* Zelvo6 = nullptr;
  zelvo::TZelvo* Zelvo7 = nullptr;
  vcl::TLabel* Label1 = nullptr;
  vcl::TLabel* Label2 = nullptr;
  vcl::TLabel* Label3 = nullptr;
  vcl::TLabel* Label4 = nullptr;
  vcl::TLabel* Label5 = nullptr;
  vcl::TLabel* Label6 = nullptr;
  vcl::TLabel* Label7 = nullptr;
  vcl::TButton* Button1 = nullptr;
  zelvo::TFlatZelvo* FlatZelvo1 = nullptr;
  vcl::TLabel* Label8 = nullptr;

  // --- handlers named by the description
  void FormCreate(vcl::TObject* Sender);
  void FormDestroy(vcl::TObject* Sender);
  void Zelvo5DrawItem(vcl::TWinControl* Control, int Index, vcl::TRect Rect,
                      vcl::TOwnerDrawState State);
  void Zelvo6MeasureItem(vcl::TWinControl* Control, int Index, int& Height);
  void Zelvo5EditItem(vcl::TObject* Sender, std::string& Text, vcl::TObject*& TextObject,
                      zelvo::TZLVInplaceEdit*& InplaceEditor, bool& Enabled);
  void Zelvo7EditItem(vcl::TObject* Sender, std::string& Text, vcl::TObject*& TextObject,
                      zelvo::TZLVInplaceEdit*& InplaceEditor, bool& Enabled);
  void Zelvo7NewItem(vcl::TObject* Sender, std::string& Text, vcl::TObject*& TextObject,
                     bool& Enabled);
  void Button1Click(vcl::TObject* Sender);

  TDirInplaceEdit* GetDirEditor() const { return FDirEditor; }

 private:
  TDirInplaceEdit* FDirEditor = nullptr;
};

// The main form, set by Application->CreateForm(Form1).
extern TForm1* Form1;
