// The demonstration form's handlers and the browse editor.
#include "demo/Unit1.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Scope.h"
#include "platform/win/Win.h"

using namespace vcl;
using namespace zelvo;

// Runs a demonstration form with eight combo controls and supplies an in-place editor that has a
// browse button. The TForm1 constructor registers fields and handlers by name, then loads the form
// from its resource. FormCreate makes one TDirInplaceEdit, Zelvo7EditItem hands it to the control
// whenever an edit starts, and FormDestroy deletes it. The remaining handlers draw and measure
// rows, tint an editor, supply the text of a new row and switch the controls on or off.
TForm1* Form1 = nullptr;

// ---------------------------------------------------------------------------
// TDirInplaceEdit

TDirInplaceEdit::TDirInplaceEdit(TComponent* AOwner) : TZLVInplaceEdit(AOwner) {
  // A speed button has no window of its own, so it sits on a panel, which does.
  FBrowsePanel = new TPanel(this);
  FBrowsePanel->SetParent(this);
  FBrowseButton = new TSpeedButton(this);
  FBrowseButton->SetLayout(blGlyphBottom);
  FBrowseButton->SetCaption("...");
  FBrowseButton->GetFont()->SetName("Arial");
  FBrowseButton->GetFont()->SetStyle(TFontStyles{fsBold});
  FBrowseButton->GetFont()->SetColor(clBtnText);
  FBrowseButton->SetParent(FBrowsePanel);
  FBrowseButton->SetFlat(true);
  FBrowseButton->OnClick = [this](TObject* Sender) { BrowseClick(Sender); };
  // The bytes of a TColor run blue, green, red: FF, FF, DD is a pale cyan.
  SetColor(static_cast<TColor>(0x00FFFFDD));
  // Hidden until an edit shows it: showing is what selects the text and takes the focus.
  SetVisible(false);
}

TDirInplaceEdit::~TDirInplaceEdit() {
  // The button goes before the panel that is its parent.
  delete FBrowseButton;
  FBrowseButton = nullptr;
  delete FBrowsePanel;
  FBrowsePanel = nullptr;
}

// WMSize and WMChar pass the message on to the base class themselves, so it must not be dispatched
// a second time here.
void TDirInplaceEdit::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case win::WM_SIZE:
      WMSize(Message);
      break;
    case win::WM_CHAR:
      WMChar(Message);
      break;
    default:
      TZLVInplaceEdit::Dispatch(Message);
      break;
  }
}

void TDirInplaceEdit::WMSize(TMessage& Message) {
  TZLVInplaceEdit::Dispatch(Message);
  const int w = GetWidth();
  const int h = GetHeight();
  // Keeps the panel flush with the right edge: at 145 by 21 it starts at 123 and is 22 wide.
  FBrowsePanel->SetBounds(w - h - 1, 0, h + 1, h);
  FBrowseButton->SetBounds(0, 0, FBrowsePanel->GetWidth(), FBrowsePanel->GetHeight());
  UpdateButtonRect();
}

// Typing may make the edit reset its formatting rectangle; narrow it again.
void TDirInplaceEdit::WMChar(TMessage& Message) {
  TZLVInplaceEdit::Dispatch(Message);
  UpdateButtonRect();
}

// Narrows the area the edit formats text in, so that text does not run under the button. With a
// client width of 145 and a height of 21 the area ends at 122, one pixel before the panel.
void TDirInplaceEdit::UpdateButtonRect() {
  // Asking for the handle would otherwise create the window as a side effect.
  if (!HandleAllocated()) return;
  TRect r = GetClientRect();
  r.right -= GetHeight() + 2;
  win::RECT rect{r.left, r.top, r.right, r.bottom};
  // The NP form of the message sets the rectangle without redrawing the edit.
  win::SendMessage(GetHandle(), win::EM_SETRECTNP, 0, reinterpret_cast<LPARAM>(&rect));
  win::SendMessage(GetHandle(), win::EM_GETRECT, 0, reinterpret_cast<LPARAM>(&rect));
}

void TDirInplaceEdit::BrowseClick(TObject* /*Sender*/) {
  TOpenDialog* dialog = new TOpenDialog(this);
  // Neither the popup nor this editor may close while the dialog holds the focus.
  SetCloseOnDeactivate(false);
  // Runs on every way out, including cancelling and an exception from Execute, so the flag is
  // restored and the dialog freed.
  win::ScopeExit done([this, dialog] {
    SetCloseOnDeactivate(true);
    delete dialog;
  });
  if (dialog->Execute()) {
    SetText(dialog->GetFileName());
    // Set the control's flag back while still attached; Finish detaches.
    SetCloseOnDeactivate(true);
    // The scope guard still calls into this editor after Finish returns, so finishing must not
    // destroy it.
    Finish(kFinishCommit);
  }
}

// ---------------------------------------------------------------------------
// TForm1

TForm1::TForm1(TComponent* AOwner) : TForm(AOwner) {
  // Registration takes the address of each pointer, as nothing here assigns them; FormCreate
  // already relies on FlatZelvo1 being set.
  RegisterField("Zelvo1", &Zelvo1);
  RegisterField("Zelvo2", &Zelvo2);
  RegisterField("Zelvo3", &Zelvo3);
  RegisterField("Zelvo4", &Zelvo4);
  RegisterField("Zelvo5", &Zelvo5);
  RegisterField("Zelvo6", &Zelvo6);
  RegisterField("Zelvo7", &Zelvo7);
  RegisterField("Label1", &Label1);
  RegisterField("Label2", &Label2);
  RegisterField("Label3", &Label3);
  RegisterField("Label4", &Label4);
  RegisterField("Label5", &Label5);
  RegisterField("Label6", &Label6);
  RegisterField("Label7", &Label7);
  RegisterField("Button1", &Button1);
  RegisterField("FlatZelvo1", &FlatZelvo1);
  RegisterField("Label8", &Label8);

  RegisterMethod("FormCreate", TNotifyEvent([this](TObject* Sender) { FormCreate(Sender); }));
  RegisterMethod("FormDestroy", TNotifyEvent([this](TObject* Sender) { FormDestroy(Sender); }));
  RegisterMethod("Zelvo5DrawItem", TDrawItemEvent([this](TWinControl* Control, int Index,
                                                         TRect Rect, TOwnerDrawState State) {
                   Zelvo5DrawItem(Control, Index, Rect, State);
                 }));
  RegisterMethod("Zelvo6MeasureItem",
                 TMeasureItemEvent([this](TWinControl* Control, int Index, int& Height) {
                   Zelvo6MeasureItem(Control, Index, Height);
                 }));
  RegisterMethod("Zelvo5EditItem",
                 TZLVEditEvent([this](TObject* Sender, std::string& Text, TObject*& TextObject,
                                      TZLVInplaceEdit*& InplaceEditor, bool& Enabled) {
                   Zelvo5EditItem(Sender, Text, TextObject, InplaceEditor, Enabled);
                 }));
  RegisterMethod("Zelvo7EditItem",
                 TZLVEditEvent([this](TObject* Sender, std::string& Text, TObject*& TextObject,
                                      TZLVInplaceEdit*& InplaceEditor, bool& Enabled) {
                   Zelvo7EditItem(Sender, Text, TextObject, InplaceEditor, Enabled);
                 }));
  RegisterMethod("Zelvo7NewItem", TZLVItemObjectEvent([this](TObject* Sender, std::string& Text,
                                                             TObject*& TextObject, bool& Enabled) {
                   Zelvo7NewItem(Sender, Text, TextObject, Enabled);
                 }));
  RegisterMethod("Button1Click", TNotifyEvent([this](TObject* Sender) { Button1Click(Sender); }));

  // Comes last, so that every name the resource may refer to is already registered.
  InitFromResource("TFORM1");
}

void TForm1::FormCreate(TObject* /*Sender*/) {
  FDirEditor = new TDirInplaceEdit(this);
  FlatZelvo1->SetItemIndex(0);
}

void TForm1::FormDestroy(TObject* /*Sender*/) {
  // The pointer is cleared as well, so Zelvo7EditItem cannot hand out a deleted editor.
  delete FDirEditor;
  FDirEditor = nullptr;
}

void TForm1::Zelvo5DrawItem(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State) {
  TCustomZelvo* combo = static_cast<TCustomZelvo*>(Control);
  // The list's canvas while a row is drawn, the control's own for its text area.
  TCanvas* canvas = combo->GetCanvas();
  canvas->GetFont()->SetColor(State.Contains(odComboBoxEdit) ? clRed : clBlack);
  // Selection takes precedence over the stripes; otherwise row 3 is lime and row 4 yellow.
  if (State.Contains(odSelected))
    canvas->GetBrush()->SetColor(clRed);
  else if (Index % 2 != 0)  // -1, the empty text area, counts as odd
    canvas->GetBrush()->SetColor(clLime);
  else
    canvas->GetBrush()->SetColor(clYellow);
  // The background goes first, since it would cover the text.
  canvas->FillRect(Rect);
  // Index -1 has no item to fetch, so the empty text area gets its background only.
  if (Index >= 0)
    canvas->TextRect(Rect, Rect.left + 1, Rect.top + 1, combo->GetItems()->Get(Index));
  if (State.Contains(odFocused)) {
    // With a clear brush Rectangle draws just the outline and leaves the text visible. The solid
    // style is put back because the canvas is used again for later drawing.
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->GetPen()->SetColor(clRed);
    canvas->Rectangle(Rect);
    canvas->GetBrush()->SetStyle(bsSolid);
  }
}

// Rows holding an even number become twice the item height, others keep the height passed in: with
// an item height of 16, "4" gives 32 and "7" changes nothing.
void TForm1::Zelvo6MeasureItem(TWinControl* Control, int Index, int& Height) {
  if (Index < 0) return;
  TCustomZelvo* combo = static_cast<TCustomZelvo*>(Control);
  // Every item is a number; anything else raises the conversion error.
  if (StrToInt(combo->GetItems()->Get(Index)) % 2 == 0) Height = combo->GetItemHeight() * 2;
}

void TForm1::Zelvo5EditItem(TObject* Sender, std::string& /*Text*/, TObject*& /*TextObject*/,
                            TZLVInplaceEdit*& InplaceEditor, bool& /*Enabled*/) {
  const int row = static_cast<TCustomZelvo*>(Sender)->GetItemIndex();
  // Odd rows get aqua and even rows fuchsia. With no selection the row is -1, and -1 % 2 is -1 in
  // C++, so that counts as odd.
  InplaceEditor->SetColor(row % 2 != 0 ? clAqua : clFuchsia);
}

void TForm1::Zelvo7EditItem(TObject* /*Sender*/, std::string& /*Text*/, TObject*& /*TextObject*/,
                            TZLVInplaceEdit*& InplaceEditor, bool& /*Enabled*/) {
  // Replaces the editor the control offered with the form's own, which FormCreate must have made
  // by then.
  InplaceEditor = FDirEditor;
}

void TForm1::Zelvo7NewItem(TObject* /*Sender*/, std::string& Text, TObject*& /*TextObject*/,
                           bool& /*Enabled*/) {
  Text = "C:\\My Documents\\Unit1";
}

// All eight follow Zelvo1's state, so they stay in step.
void TForm1::Button1Click(TObject* /*Sender*/) {
  // Read once before anything changes; reading it again after the first SetEnabled would give the
  // opposite value.
  const bool enabled = !Zelvo1->GetEnabled();
  Zelvo1->SetEnabled(enabled);
  Zelvo2->SetEnabled(enabled);
  Zelvo3->SetEnabled(enabled);
  Zelvo4->SetEnabled(enabled);
  Zelvo5->SetEnabled(enabled);
  Zelvo6->SetEnabled(enabled);
  Zelvo7->SetEnabled(enabled);
  FlatZelvo1->SetEnabled(enabled);
}
