// Construction and destruction of the control, the unit's shared glyph bitmaps, and the
// published interface of TZelvo.
#include "zelvo/Zelvo.h"

#include <cstdlib>
#include <memory>

#include "platform/vcl/Publish.h"
#include "platform/vcl/Units.h"

namespace zelvo {

using namespace vcl;

// ---------------------------------------------------------------------------
// Shared glyphs

namespace {

// Indexed by TZLVGlyph, so the order here must follow that enum: index 4 is zlvgDeleteDisabled and
// must name ZLV_BMP_DEL_D. A glyph added to the enum needs its name at the same position and a
// larger kZLVGlyphCount.
const char* const kGlyphResources[kZLVGlyphCount] = {
    "ZLV_BMP_EDIT",  "ZLV_BMP_NEW", "ZLV_BMP_NEW_D", "ZLV_BMP_DEL",
    "ZLV_BMP_DEL_D", "ZLV_BMP_UP",  "ZLV_BMP_DOWN",  "ZLV_BMP_PINS"};

// Owning pointers, null from static initialisation until LoadGlyphs fills them and null again
// after FreeGlyphs.
TBitmap* gGlyphs[kZLVGlyphCount] = {};

void LoadGlyphs() {
  // Load into a local set first, so that a missing resource leaves nothing half loaded.
  std::unique_ptr<TBitmap> loaded[kZLVGlyphCount];
  for (int i = 0; i < kZLVGlyphCount; ++i) loaded[i] = std::make_unique<TBitmap>();
  for (int i = 0; i < kZLVGlyphCount; ++i)
    loaded[i]->LoadFromResourceName(nullptr, kGlyphResources[i]);
  // The hand-over starts only after every load has succeeded, and release() cannot throw, so the
  // shared set is replaced as a whole or not at all.
  for (int i = 0; i < kZLVGlyphCount; ++i) gGlyphs[i] = loaded[i].release();
}

void FreeGlyphs() {
  // Taken by reference so that the array slot itself is cleared; ZelvoGlyph then returns nullptr
  // after a shut-down instead of a dangling pointer.
  for (TBitmap*& glyph : gGlyphs) {
    delete glyph;
    glyph = nullptr;
  }
}

TUnitInit& Unit() {
  // A local static is built on the first call, so the unit can be started from another file's
  // static initialisation, whatever order the files are initialised in.
  static TUnitInit unit(&LoadGlyphs, &FreeGlyphs);
  return unit;
}

// A control created before anybody started the unit starts it itself; the balancing
// shut-down then runs when the process ends.
void EnsureUnitStarted() {
  // A unit that is already running is left alone: controls do not add to the count, so destroying
  // one needs no matching shut-down.
  if (Unit().Count() > 0) return;
  ZelvoUnitStartup();
  // The initialiser of a local static runs once, so however often this path starts the unit, one
  // exit handler is registered. Unit() was first called above, before the registration, so the
  // handler runs while that object still exists.
  static const bool registered = (std::atexit(&ZelvoUnitShutdown), true);
  (void)registered;
}

// In TZLVButton order, because the constructor indexes it with the button number. SetButtonHint
// clears these texts before it applies its own, so a shorter list leaves the remaining buttons
// without a hint.
const char* const kDefaultHints[kZLVButtonCount] = {"Edit", "New", "Delete", "Up", "Down", "Pin"};
// Maps a button to its starting glyph. The two enums do not share numbering, since the glyphs
// include disabled variants: zlvbDelete is 2 but zlvgDelete is 3, so a cast would pick the wrong
// bitmap.
const TZLVGlyph kButtonGlyphs[kZLVButtonCount] = {zlvgEdit, zlvgNew,  zlvgDelete,
                                                  zlvgUp,   zlvgDown, zlvgPins};

}  // namespace

void ZelvoUnitStartup() { Unit().Startup(); }
void ZelvoUnitShutdown() { Unit().Shutdown(); }
TBitmap* ZelvoGlyph(TZLVGlyph Glyph) { return gGlyphs[Glyph]; }
const char* ZelvoGlyphResource(TZLVGlyph Glyph) { return kGlyphResources[Glyph]; }

// ---------------------------------------------------------------------------
// Construction

TCustomZelvo::TCustomZelvo(TComponent* AOwner) : TCustomEdit(AOwner) {
  // Has to precede the SetGlyph loop below, which reads the shared bitmaps. A missing resource
  // raises here, before any of the child components is created.
  EnsureUnitStarted();
  FButtonDown = false;
  FButtonHot = false;
  // Created without an owner, so the destructor has to delete it itself.
  FCanvas = new TControlCanvas();
  FCanvas->SetControl(this);

  FCloseOnDeactivate = true;
  FStyle = csDropDown;
  FPopupListWidth = 0;
  FDrawingList = false;
  FVisibleRows = -1;
  FButtons = kAllZLVButtons;
  FDropDownCount = 7;
  FPinDown = false;
  FAutoScroll = true;
  FItemDrag = true;
  FDragOver = false;
  FDropMarkShown = false;
  FDropMarkIndex = -1;
  FDragIndex = -1;
  FMouseInList = false;
  FListMouseDown = false;
  FPopupBorder = 1;
  FHotTrack = false;
  FScrollUp = false;

  // The popup: a plain borderless form whose window procedure is hooked before anything
  // else is set on it.
  FPopup = new TForm(this);
  // Kept for two uses: the hook can pass messages on to it, and the destructor puts it back before
  // the form is deleted.
  FOldPopupWndProc = FPopup->GetWindowProc();
  FPopup->SetWindowProc([this](TMessage& Message) { PopupWindowProc(Message); });
  FPopup->OnKeyPress = [this](TObject* Sender, TChar& Key) { PopupKeyPress(Sender, Key); };
  FPopup->OnKeyDown = [this](TObject* Sender, win::WORD& Key, TShiftState Shift) {
    PopupKeyDown(Sender, Key, Shift);
  };
  // With key preview the form sees keys before its focused child does, so PopupKeyDown and
  // PopupKeyPress get what is typed while the list box has the focus.
  FPopup->SetKeyPreview(true);
  FPopup->SetBorderStyle(bsNone);
  FPopup->SetAutoScroll(false);
  FPopup->SetColor(GetColor());

  // The list box is owned by this control but parented to the popup. It is the parent that matters
  // at destruction: deleting the popup frees it.
  FListBox = new TListBox(this);
  FListBox->SetColor(GetColor());
  FListBox->SetParent(FPopup);
  FListBox->SetStyle(lbStandard);
  FListBox->SetBiDiMode(GetBiDiMode());
  FListBox->SetBorderStyle(bsNone);
  FListBox->SetMultiSelect(false);
  FListBox->SetItemHeight(13);
  FListBox->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                                 int Y) { ListMouseDown(Sender, Button, Shift, X, Y); };
  FListBox->OnMouseMove = [this](TObject* Sender, TShiftState Shift, int X, int Y) {
    ListMouseMove(Sender, Shift, X, Y);
  };
  FListBox->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, int X,
                               int Y) { ListMouseUp(Sender, Button, Shift, X, Y); };
  FListBox->OnDblClick = [this](TObject* Sender) { ListDblClick(Sender); };
  FListBox->OnDrawItem = [this](TWinControl* Control, int Index, TRect Rect,
                                TOwnerDrawState State) {
    ListDrawItem(Control, Index, Rect, State);
  };
  // Set here whatever the style is. SetStyle clears it on every real change and installs it again
  // only for csOwnerDrawVariable.
  FListBox->OnMeasureItem = [this](TWinControl* Control, int Index, int& Height) {
    ListMeasureItem(Control, Index, Height);
  };

  FButtonPanel = new TPanel(this);
  FButtonPanel->SetCaption("");
  FButtonPanel->SetHeight(14);
  FButtonPanel->SetBevelOuter(bvNone);
  FButtonPanel->SetParent(FPopup);

  // The loop index is the TZLVButton value, so FItemButtons can be indexed by the enum from here
  // on.
  for (int b = 0; b < kZLVButtonCount; ++b) {
    TSpeedButton* button = new TSpeedButton(this);
    FItemButtons[b] = button;
    button->SetShowHint(false);
    button->SetHint(kDefaultHints[b]);
    button->SetAllowAllUp(true);
    button->SetFlat(true);
    // The tag records whether the button is included in the Buttons property: 1 for included, 0
    // for not. It starts at 1 to agree with FButtons, and SetButtons rewrites both together.
    button->SetTag(1);
    button->SetWidth(15);
    button->SetHeight(13);
    button->SetTop(0);
    button->SetParent(FButtonPanel);
  }
  for (int b = 0; b < kZLVButtonCount; ++b) FItemButtons[b]->SetGlyph(ZelvoGlyph(kButtonGlyphs[b]));
  TSpeedButton* pin = FItemButtons[zlvbPin];
  // The pin's bitmap holds four images side by side, one for each state of a speed button.
  pin->SetNumGlyphs(4);
  pin->SetAllowAllUp(true);
  // A non-zero group makes the button stay down after a click. It is meant to be alone in its
  // group, and AllowAllUp is what lets a second click release it.
  pin->SetGroupIndex(1000);

  FItemButtons[zlvbEdit]->OnClick = [this](TObject* Sender) { EditClick(Sender); };
  FItemButtons[zlvbNew]->OnClick = [this](TObject* Sender) { NewClick(Sender); };
  FItemButtons[zlvbDelete]->OnClick = [this](TObject* Sender) { DeleteClick(Sender); };
  FItemButtons[zlvbUp]->OnClick = [this](TObject* Sender) { UpClick(Sender); };
  FItemButtons[zlvbDown]->OnClick = [this](TObject* Sender) { DownClick(Sender); };
  FItemButtons[zlvbPin]->OnClick = [this](TObject* Sender) { PinClick(Sender); };

  // This hook goes in after the list's own settings, so messages caused by those settings still go
  // to the original procedure. As with the popup, the old procedure is kept for the destructor to
  // restore.
  FOldListWndProc = FListBox->GetWindowProc();
  FListBox->SetWindowProc([this](TMessage& Message) { ListWindowProc(Message); });

  FScrollTimer = new TTimer(this);
  // Idle until enabled elsewhere; the interval is in milliseconds, so an unchanged timer first
  // ticks half a second after it is enabled.
  FScrollTimer->SetEnabled(false);
  FScrollTimer->SetInterval(500);
  FScrollTimer->OnTimer = [this](TObject* Sender) { ScrollTimerTick(Sender); };

  FActiveEditor = nullptr;
  FEditing = false;
  // The built-in editor lives as long as the control. FActiveEditor is a separate pointer because
  // OnEditItem can hand out another editor, and it stays null while no edit runs.
  FInplaceEdit = new TZLVInplaceEdit(this);
  FInplaceEdit->SetVisible(false);
  // As a child of the list box it is positioned in the list's client coordinates, which suits an
  // editor laid over a row.
  FInplaceEdit->SetParent(FListBox);

  SetBorderStyle(bsNone);
  SetWidth(145);
  SetHeight(21);
}

TCustomZelvo::~TCustomZelvo() {
  // From here on the hooks pass everything straight on: hiding and destroying the
  // popup must not run CloseUp on parts already freed.
  Destroying();
  delete FCanvas;
  FCanvas = nullptr;
  // The buttons go before their panel. A parent frees its child controls, so deleting the panel
  // first would leave this array pointing at freed buttons.
  for (TSpeedButton*& button : FItemButtons) {
    delete button;
    button = nullptr;
  }
  delete FButtonPanel;
  FButtonPanel = nullptr;
  delete FInplaceEdit;
  FInplaceEdit = nullptr;
  // Both hooks capture this control, so the original procedures are put back before the windows
  // are destroyed.
  FListBox->SetWindowProc(FOldListWndProc);
  FPopup->SetWindowProc(FOldPopupWndProc);
  delete FPopup;  // takes the list box, its child, with it
  FPopup = nullptr;
  // Already freed with the popup, so only the pointer is cleared. SetBiDiMode and SetImeMode test
  // it before use; the simple readers below do not, so they must not be called from here on.
  FListBox = nullptr;
  delete FScrollTimer;
  FScrollTimer = nullptr;
}

void TCustomZelvo::Notification(TComponent* AComponent, TOperation Operation) {
  TCustomEdit::Notification(AComponent, Operation);
  // An editor freed while an edit runs must not stay referenced, so the pointer and the editing
  // flag are dropped together. The null test matters because FActiveEditor is itself null between
  // edits and would equal a null component.
  if (Operation == opRemove && AComponent && AComponent == FActiveEditor) {
    FActiveEditor = nullptr;
    FEditing = false;
  }
}

// ---------------------------------------------------------------------------
// Simple readers

TStrings* TCustomZelvo::GetItems() const { return FListBox->GetItems(); }
int TCustomZelvo::GetItemIndex() const { return FListBox->GetItemIndex(); }
// The open state is not stored separately: the popup's visibility is the state, so the two cannot
// disagree.
bool TCustomZelvo::GetDroppedDown() const { return FPopup->GetVisible(); }
bool TCustomZelvo::GetMultiSelect() const { return FListBox->GetMultiSelect(); }
int TCustomZelvo::GetItemHeight() const { return FListBox->GetItemHeight(); }

TCanvas* TCustomZelvo::GetCanvas() {
  // While the list is being drawn, callers get the list's canvas, so a drawing handler that uses
  // the control's canvas paints into the row and not into the edit area.
  if (FDrawingList) return FListBox->GetCanvas();
  FCanvas->UpdateTextFlags();
  // Font and brush colour are reset from the control on each call, so changes a caller made to
  // them do not survive the next GetCanvas.
  FCanvas->GetFont()->Assign(GetFont());
  FCanvas->GetBrush()->SetColor(GetColor());
  return FCanvas;
}

// ---------------------------------------------------------------------------
// Publishing

namespace {

// Plain arrays, ready before any code runs: a descendant registered from another file
// (TFlatZelvo) builds TZelvo's property list during static initialisation, possibly
// before this file's namespace-scope objects are constructed.
const char* const kComboStyles[] = {"csDropDown", "csSimple", "csDropDownList", "csOwnerDrawFixed",
                                    "csOwnerDrawVariable"};
// A name's position is its enum value, so the order must match TZLVButton.
const char* const kButtonNames[] = {"zlvbEdit", "zlvbNew",  "zlvbDelete",
                                    "zlvbUp",   "zlvbDown", "zlvbPin"};

// The predicates tell whether a property differs from its constructor default and so needs
// storing: PinDown starts false, while ItemDrag and AutoScroll start true, hence the negation in
// those two. The casts are unchecked, so each may be given only a TZelvo.
bool PinDownStored(TObject* o) { return static_cast<TZelvo*>(o)->FPinDown; }
bool ItemDragStored(TObject* o) { return !static_cast<TZelvo*>(o)->FItemDrag; }
bool AutoScrollStored(TObject* o) { return !static_cast<TZelvo*>(o)->FAutoScroll; }
bool TextStored(TObject* o) { return !static_cast<TZelvo*>(o)->GetText().empty(); }

TStoredRule When(bool (*predicate)(TObject*)) {
  TStoredRule r;
  r.Kind = TStoredRule::srPredicate;
  r.Predicate = predicate;
  return r;
}

}  // namespace

VCL_CLASS_INFO(TCustomZelvo, TCustomEdit)

const TClassInfo* TZelvo::StaticClassInfo() {
  // Built once, on the first request. Properties bound to a field, such as PinDown, are written
  // without side effects; those bound to a setter, such as Style or MultiSelect, run its
  // synchronisation. The name list sets the order, with Style, Items and MultiSelect ahead of
  // Text: when properties are written in that order, SetText finds the rows it matches against
  // already there.
  static const TClassInfo info = PublishOrdered(
      TClassBuilder<TZelvo, TCustomZelvo>("TZelvo")
          .Enum("Style", &TZelvo::GetStyle, &TZelvo::SetStyle, EnumNames(kComboStyles),
                StoredAlways())
          .Object("Items", &TZelvo::GetItems)
          .Boolean("PinDown", &TZelvo::FPinDown, &TZelvo::FPinDown, When(&PinDownStored))
          .Boolean("ItemDrag", &TZelvo::FItemDrag, &TZelvo::FItemDrag, When(&ItemDragStored))
          .Boolean("AutoScroll", &TZelvo::FAutoScroll, &TZelvo::FAutoScroll,
                   When(&AutoScrollStored))
          .Integer("ItemHeight", &TZelvo::GetItemHeight, &TZelvo::SetItemHeight)
          .Integer("DropDownCount", &TZelvo::FDropDownCount, &TZelvo::FDropDownCount)
          .Boolean("MultiSelect", &TZelvo::GetMultiSelect, &TZelvo::SetMultiSelect)
          .Integer("PopupListWidth", &TZelvo::FPopupListWidth, &TZelvo::FPopupListWidth)
          .Set("Buttons", &TZelvo::GetButtons, &TZelvo::SetButtons, EnumNames(kButtonNames))
          .String("ButtonHint", &TZelvo::GetButtonHint, &TZelvo::SetButtonHint)
          .Boolean("ShowHint", &TZelvo::GetShowHint, &TZelvo::SetShowHint)
          .String("Text", &TZelvo::GetText, &TZelvo::SetText, When(&TextStored))
          .Event("OnDropUp", &TZelvo::FOnDropUp)
          .Event("OnDropDown", &TZelvo::FOnDropDown)
          .Event("OnDrawItem", &TZelvo::FOnDrawItem)
          .Event("OnMeasureItem", &TZelvo::FOnMeasureItem)
          .Event("OnEditItem", &TZelvo::FOnEditItem)
          .Event("OnNewItem", &TZelvo::FOnNewItem)
          .Event("OnModifiedItem", &TZelvo::FOnModifiedItem)
          .Event("OnDeleteItem", &TZelvo::FOnDeleteItem)
          .Event("OnMoveUpItem", &TZelvo::FOnMoveUpItem)
          .Event("OnMoveDownItem", &TZelvo::FOnMoveDownItem)
          .Enum("ImeMode", &TZelvo::GetImeMode, &TZelvo::SetImeMode, EnumNames(kImeModeNames),
                StoredDefault(imDontCare))
          .String("ImeName", &TZelvo::GetImeName, &TZelvo::SetImeName)
          .Integer("MaxLength", &TZelvo::GetMaxLength, &TZelvo::SetMaxLength, StoredDefault(0))
          .Event("OnChange", &TZelvo::OnChange)
          .Build(),
      {"Left",           "Top",
       "Width",          "Height",
       "Cursor",         "Hint",
       "HelpContext",    "Style",
       "Items",          "PinDown",
       "ItemDrag",       "AutoScroll",
       "ItemHeight",     "DropDownCount",
       "MultiSelect",    "PopupListWidth",
       "Buttons",        "ButtonHint",
       "ShowHint",       "Text",
       "OnDropUp",       "OnDropDown",
       "OnDrawItem",     "OnMeasureItem",
       "OnEditItem",     "OnNewItem",
       "OnModifiedItem", "OnDeleteItem",
       "OnMoveUpItem",   "OnMoveDownItem",
       "Anchors",        "BiDiMode",
       "Color",          "Constraints",
       "DragCursor",     "DragKind",
       "DragMode",       "Enabled",
       "Font",           "ImeMode",
       "ImeName",        "MaxLength",
       "ParentBiDiMode", "ParentColor",
       "ParentCtl3D",    "ParentFont",
       "ParentShowHint", "TabOrder",
       "TabStop",        "Visible",
       "OnChange",       "OnClick",
       "OnContextPopup", "OnDblClick",
       "OnDragDrop",     "OnDragOver",
       "OnEndDock",      "OnEndDrag",
       "OnEnter",        "OnExit",
       "OnKeyDown",      "OnKeyPress",
       "OnKeyUp",        "OnStartDock",
       "OnStartDrag"});
  return &info;
}

}  // namespace zelvo
