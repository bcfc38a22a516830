// Unit Zelvo: a drop-down selection control.
//
// TCustomZelvo is an edit window without a border of its own: it paints a sunken frame
// and a combo-box drop button into its non-client area, and shows everything else in a
// popup form that it owns: a list box with the items and, below it, a bar of six small
// command buttons (Edit, New, Delete, Up, Down, Pin). It keeps its text and the list's
// selection in step (single selection, or several items shown as comma text), lets the
// user drag items to a new place with timed scrolling at the list's edges, edit an item
// in place, add, delete and move items, and pin the popup open. Each command asks the
// application first through an event that can veto it.
//
// TZelvo publishes the properties; TZLVInplaceEdit is the in-place editor and the base
// class of editors an application hands out through OnEditItem.
//
// Where the behaviour lives:
//   Zelvo.cpp         construction, destruction, the shared glyphs, publishing
//   TextSync.cpp      property writers and the text/selection synchronisation
//   EditArea.cpp      non-client frame, drop button and its tracking, the text area
//   Popup.cpp         opening, closing and laying out the popup, its hooks and typing
//   ListMouse.cpp     presses, hot tracking, item drag and timed scrolling in the list
//   ButtonBar.cpp     the command buttons' layout and enabled states
//   InplaceEdit.cpp   TZLVInplaceEdit and the editing protocol
//   ItemCommands.cpp  New, Delete, Up, Down and Pin
//   Keyboard.cpp      the keys of the closed control and of the open popup
//
// The state below is public: tests and descendants read it under the names it has.
#pragma once

#include <array>
#include <functional>
#include <string>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/vcl/Timer.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace zelvo {

using vcl::TObject;

// The popup's command buttons, in creation order.
enum TZLVButton { zlvbEdit, zlvbNew, zlvbDelete, zlvbUp, zlvbDown, zlvbPin };
constexpr int kZLVButtonCount = 6;
using TZLVButtons = vcl::TSet<TZLVButton>;
inline const TZLVButtons kAllZLVButtons{zlvbEdit, zlvbNew, zlvbDelete, zlvbUp, zlvbDown, zlvbPin};

class TCustomZelvo;
class TZLVInplaceEdit;

// Events. Enabled is true when the event fires; a handler clears it to veto.
using TZLVDropDownEvent = std::function<void(TObject* Sender, bool& Enabled)>;
using TZLVItemEvent = std::function<void(TObject* Sender, bool& Enabled)>;
using TZLVEditEvent = std::function<void(TObject* Sender, std::string& Text, TObject*& TextObject,
                                         TZLVInplaceEdit*& InplaceEditor, bool& Enabled)>;
using TZLVItemObjectEvent =
    std::function<void(TObject* Sender, std::string& Text, TObject*& TextObject, bool& Enabled)>;

// Finish modes of an in-place edit.
constexpr unsigned char kFinishCommit = 0;
constexpr unsigned char kFinishCancel = 1;
using TZLVFinishEvent = std::function<void(TZLVInplaceEdit* Sender, unsigned char Mode)>;

// ---------------------------------------------------------------------------
// The in-place item editor: a borderless multi-line edit laid over a list row.
class TZLVInplaceEdit : public vcl::TMaskEdit {
  VCL_CLASS(TZLVInplaceEdit)
 public:
  explicit TZLVInplaceEdit(vcl::TComponent* AOwner);

  void Dispatch(vcl::TMessage& Message) override;

  // Sets the formatting rectangle: text 3 pixels from the left, at the top edge.
  virtual void UpdateEditRect();
  // Reports the end of the edit to the attached control (mode 0 commit, 1 cancel).
  virtual void Finish(unsigned char Mode);
  virtual bool CanCommit();
  // Escape and loss of focus cancel only while the attached control's popup closes on
  // deactivation; an editor that shows a window of its own clears that for a while.
  virtual bool CanCancel();
  virtual void Attach(TCustomZelvo* Combo);
  virtual void Detach();
  void SetCloseOnDeactivate(bool Value);

  TObject* GetTextObject() const { return FTextObject; }

  TCustomZelvo* FOwnerCombo = nullptr;
  TZLVFinishEvent FOnFinish;
  TObject* FTextObject = nullptr;

 protected:
  void CreateParams(vcl::TCreateParams& Params) override;
  // A text named as the control it edits for (Accessible.cpp).
  vcl::TAccessible* CreateAccessible() override;
  void KeyPress(vcl::TChar& Key) override;
  void WMSize(vcl::TMessage& Message);
  void WMKillFocus(vcl::TMessage& Message);
  void CMVisibleChanged(vcl::TMessage& Message);
};

// ---------------------------------------------------------------------------
class TCustomZelvo : public vcl::TCustomEdit {
  VCL_CLASS(TCustomZelvo)
 public:
  explicit TCustomZelvo(vcl::TComponent* AOwner);
  ~TCustomZelvo() override;

  void Dispatch(vcl::TMessage& Message) override;

  // --- properties (TZelvo publishes them)
  vcl::TComboBoxStyle GetStyle() const { return FStyle; }
  void SetStyle(vcl::TComboBoxStyle Value);
  vcl::TStrings* GetItems() const;
  void SetItems(vcl::TStrings* Value);
  bool GetPinDown() const { return FPinDown; }
  void SetPinDown(bool Value) { FPinDown = Value; }
  bool GetItemDrag() const { return FItemDrag; }
  void SetItemDrag(bool Value) { FItemDrag = Value; }
  bool GetAutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value) { FAutoScroll = Value; }
  int GetItemHeight() const;
  void SetItemHeight(int Value);
  int GetDropDownCount() const { return FDropDownCount; }
  void SetDropDownCount(int Value) { FDropDownCount = Value; }
  bool GetMultiSelect() const;
  void SetMultiSelect(bool Value);
  int GetPopupListWidth() const { return FPopupListWidth; }
  void SetPopupListWidth(int Value) { FPopupListWidth = Value; }
  TZLVButtons GetButtons() const { return FButtons; }
  void SetButtons(TZLVButtons Value);
  std::string GetButtonHint() const;
  void SetButtonHint(const std::string& Value);
  bool GetShowHint() const;
  void SetShowHint(bool Value);
  std::string GetText() override;
  void SetText(const std::string& Value) override;
  void SetBiDiMode(vcl::TBiDiMode Value) override;
  // The popup's list and bar take it too: while the popup is open they have the
  // keyboard, and what is typed there goes into the control.
  void SetImeMode(vcl::TImeMode Value);

  const vcl::TNotifyEvent& GetOnDropUp() const { return FOnDropUp; }
  void SetOnDropUp(vcl::TNotifyEvent Value) { FOnDropUp = std::move(Value); }
  const TZLVDropDownEvent& GetOnDropDown() const { return FOnDropDown; }
  void SetOnDropDown(TZLVDropDownEvent Value) { FOnDropDown = std::move(Value); }
  const vcl::TDrawItemEvent& GetOnDrawItem() const { return FOnDrawItem; }
  void SetOnDrawItem(vcl::TDrawItemEvent Value) { FOnDrawItem = std::move(Value); }
  const vcl::TMeasureItemEvent& GetOnMeasureItem() const { return FOnMeasureItem; }
  void SetOnMeasureItem(vcl::TMeasureItemEvent Value) { FOnMeasureItem = std::move(Value); }
  const TZLVEditEvent& GetOnEditItem() const { return FOnEditItem; }
  void SetOnEditItem(TZLVEditEvent Value) { FOnEditItem = std::move(Value); }
  const TZLVItemObjectEvent& GetOnNewItem() const { return FOnNewItem; }
  void SetOnNewItem(TZLVItemObjectEvent Value) { FOnNewItem = std::move(Value); }
  const TZLVItemObjectEvent& GetOnModifiedItem() const { return FOnModifiedItem; }
  void SetOnModifiedItem(TZLVItemObjectEvent Value) { FOnModifiedItem = std::move(Value); }
  const TZLVItemEvent& GetOnDeleteItem() const { return FOnDeleteItem; }
  void SetOnDeleteItem(TZLVItemEvent Value) { FOnDeleteItem = std::move(Value); }
  const TZLVItemEvent& GetOnMoveUpItem() const { return FOnMoveUpItem; }
  void SetOnMoveUpItem(TZLVItemEvent Value) { FOnMoveUpItem = std::move(Value); }
  const TZLVItemEvent& GetOnMoveDownItem() const { return FOnMoveDownItem; }
  void SetOnMoveDownItem(TZLVItemEvent Value) { FOnMoveDownItem = std::move(Value); }

  // --- public, not published
  int GetItemIndex() const;
  void SetItemIndex(int Value);
  bool GetDroppedDown() const;
  vcl::TCanvas* GetCanvas();
  virtual void DropDown();
  virtual void CloseUp();
  void ClearSelection();
  // SelCount and Selected[Index]: which rows are selected, read from the list with or
  // without its window. In single selection Selected[Index] is ItemIndex == Index. Writing
  // a row's selection rewrites the text from the selection, and the rows stay as written
  // even for items that appear twice. A row outside the items raises the list's EListError.
  int GetSelCount();
  bool GetSelected(int Index);
  void SetSelected(int Index, bool Value);

  // --- text and selection
  void SyncListFromText();
  void SyncTextFromList(bool KeepTypedText);
  int GetMinHeight();

  // --- edit area
  vcl::TRect GetClientRect() override;
  win::HDC GetDeviceContext(win::HWND& WindowHandle) override;
  vcl::TRect GetEditRect();
  // The drop button in window coordinates (W − S − 2, 2, W − 2, H − 2).
  vcl::TRect GetButtonRect() const { return FButtonRect; }
  virtual void PaintFrame();
  virtual void PaintButton();
  virtual void PaintContent();

  // --- popup
  virtual void PaintPopupFrame();
  void LayoutPopup();
  void PopupWindowProc(vcl::TMessage& Message);
  void ListWindowProc(vcl::TMessage& Message);
  void PopupKeyPress(TObject* Sender, vcl::TChar& Key);
  void PopupKeyDown(TObject* Sender, win::WORD& Key, vcl::TShiftState Shift);
  void ListDblClick(TObject* Sender);
  void ListDrawItem(vcl::TWinControl* Control, int Index, vcl::TRect Rect,
                    vcl::TOwnerDrawState State);
  void ListMeasureItem(vcl::TWinControl* Control, int Index, int& Height);

  // --- keyboard
  // The bar's command of a button, when the bar offers it: included in Buttons, shown
  // and enabled. Returns whether it ran (a veto still counts as run).
  bool RunOfferedCommand(TZLVButton Button);
  // Moves the current row to Row as a key does: with the popup open the selection
  // follows (single) or the focus rectangle moves (multiple, Extend selecting from the
  // anchor); closed, the row is chosen and the text follows.
  void MoveCurrentRow(int Row, bool Extend);
  // Space in multiple selection: the current row's selection flips, as a click does.
  void ToggleCurrentRow();
  // Enter after the keys moved the current row: the row is chosen as a click chooses it.
  void ChooseCurrentRow();
  // The text was typed (by a key in the open popup, or edited by a reader) and was Before
  // until then: when it changed while the popup is open, the typed text chooses the rows
  // from now on, not the keys that moved the current row.
  void TextTyped(const std::string& Before);
  // The popup holds the keyboard (and no in-place edit runs): the current row shows
  // a focus rectangle.
  bool PopupHasKeyboard();
  // Draws the focus rectangle of a list without owner-draw after the list painted Area.
  void PaintListFocus(const vcl::TRect& Area);

  // --- list mouse, drag and scrolling
  void ListMouseDown(TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X,
                     int Y);
  void ListMouseMove(TObject* Sender, vcl::TShiftState Shift, int X, int Y);
  void ListMouseUp(TObject* Sender, vcl::TMouseButton Button, vcl::TShiftState Shift, int X, int Y);
  void ScrollTimerTick(TObject* Sender);
  void SetDragOver(bool Value);
  void DrawDropMark(int Index);

  // --- button bar
  int GetButtonsWidth();
  void LayoutButtons();
  void UpdateButtons();
  void SetNewEnabled(bool Value);
  void SetDeleteEnabled(bool Value);

  // --- in-place editing
  void EditClick(TObject* Sender);
  void EndEdit();
  void InplaceEditDone(TZLVInplaceEdit* Sender, unsigned char Mode);

  // --- item commands
  void NewClick(TObject* Sender);
  void DeleteClick(TObject* Sender);
  void UpClick(TObject* Sender);
  void DownClick(TObject* Sender);
  void PinClick(TObject* Sender);

  // --- fields, in declaration order
  vcl::TRect FButtonRect{0, 0, 0, 0};
  bool FButtonDown = false;
  bool FButtonHot = false;
  bool FDrawingList = false;
  vcl::TComboBoxStyle FStyle = vcl::csDropDown;
  bool FCloseOnDeactivate = true;
  TZLVButtons FButtons = kAllZLVButtons;
  int FDropDownCount = 7;
  int FPopupListWidth = 0;
  int FVisibleRows = -1;
  bool FPinDown = false;
  bool FItemDrag = true;
  bool FAutoScroll = true;
  bool FHotTrack = false;
  bool FScrollUp = false;
  bool FDragOver = false;
  bool FDropMarkShown = false;
  int FDropMarkIndex = -1;
  int FDragIndex = -1;
  bool FListMouseDown = false;
  bool FMouseInList = false;
  vcl::TTimer* FScrollTimer = nullptr;
  std::array<vcl::TSpeedButton*, kZLVButtonCount> FItemButtons{};
  vcl::TWndMethod FOldPopupWndProc;
  vcl::TWndMethod FOldListWndProc;
  TZLVInplaceEdit* FActiveEditor = nullptr;
  TZLVInplaceEdit* FInplaceEdit = nullptr;
  bool FEditing = false;
  // The keys moved the current row since the popup opened or text was last typed; Enter
  // then chooses that row instead of only closing.
  bool FKeyMovedRow = false;
  // The character of a key the popup has already acted on; it is not typed as well.
  vcl::TChar FHandledChar = 0;
  TZLVDropDownEvent FOnDropDown;
  vcl::TNotifyEvent FOnDropUp;
  TZLVEditEvent FOnEditItem;
  TZLVItemObjectEvent FOnNewItem;
  TZLVItemObjectEvent FOnModifiedItem;
  TZLVItemEvent FOnDeleteItem;
  TZLVItemEvent FOnMoveUpItem;
  TZLVItemEvent FOnMoveDownItem;
  vcl::TDrawItemEvent FOnDrawItem;
  vcl::TMeasureItemEvent FOnMeasureItem;
  vcl::TControlCanvas* FCanvas = nullptr;
  vcl::TListBox* FListBox = nullptr;
  vcl::TPanel* FButtonPanel = nullptr;
  vcl::TForm* FPopup = nullptr;
  int FPopupBorder = 1;

  // The events by their property names, for `combo->OnDropDown = ...`.
  TZLVDropDownEvent& OnDropDown = FOnDropDown;
  vcl::TNotifyEvent& OnDropUp = FOnDropUp;
  TZLVEditEvent& OnEditItem = FOnEditItem;
  TZLVItemObjectEvent& OnNewItem = FOnNewItem;
  TZLVItemObjectEvent& OnModifiedItem = FOnModifiedItem;
  TZLVItemEvent& OnDeleteItem = FOnDeleteItem;
  TZLVItemEvent& OnMoveUpItem = FOnMoveUpItem;
  TZLVItemEvent& OnMoveDownItem = FOnMoveDownItem;
  vcl::TDrawItemEvent& OnDrawItem = FOnDrawItem;
  vcl::TMeasureItemEvent& OnMeasureItem = FOnMeasureItem;

 protected:
  void Notification(vcl::TComponent* AComponent, vcl::TOperation Operation) override;
  // The combo box assistive technology sees (Accessible.cpp).
  vcl::TAccessible* CreateAccessible() override;

  // Message handlers (EditArea.cpp).
  void WMNCCalcSize(vcl::TMessage& Message);
  void WMNCHitTest(vcl::TMessage& Message);
  void WMNCLButtonDown(vcl::TMessage& Message);
  void WMSize(vcl::TMessage& Message);
  void WMNCPaint(vcl::TMessage& Message);
  void WMPaint(vcl::TMessage& Message);
  void WMSetFocus(vcl::TMessage& Message);
  void WMKillFocus(vcl::TMessage& Message);
  void CMColorChanged(vcl::TMessage& Message);
  void CMEnabledChanged(vcl::TMessage& Message);
  void CMFontChanged(vcl::TMessage& Message);
  // The keys of the closed control (Keyboard.cpp).
  void KeyDown(win::WORD& Key, vcl::TShiftState Shift) override;
  void KeyPress(vcl::TChar& Key) override;

 private:
  // Runs the drop button's tracking loop until the mouse button is released or the
  // capture is lost (EditArea.cpp).
  void TrackButton(const vcl::TRect& WindowRect);
  // Writes the window text without synchronising (the inherited writer).
  void SetWindowText(const std::string& Value);
  // The text the selection shows: the selected items as comma text, or the current one.
  std::string SelectionText();
  // Refreshes the bar's enabled states while the popup is open.
  void SelectionChanged();
  // Prefix rules, answered by the list's searches by key, with or without its window
  // (TextSync.cpp).
  int FirstItemTextBeginsWith(const std::string& Text);
  int FirstItemBeginningWith(const std::string& Text);
};

// ---------------------------------------------------------------------------
// The published control.
class TZelvo : public TCustomZelvo {
  VCL_CLASS(TZelvo)
 public:
  using TCustomZelvo::TCustomZelvo;
};

// ---------------------------------------------------------------------------
// The unit's shared glyph bitmaps, one per button resource. The start-up loads them
// (only the first of balanced calls does), the shut-down that balances it frees them.
enum TZLVGlyph {
  zlvgEdit,
  zlvgNew,
  zlvgNewDisabled,
  zlvgDelete,
  zlvgDeleteDisabled,
  zlvgUp,
  zlvgDown,
  zlvgPins
};
constexpr int kZLVGlyphCount = 8;
// Raises the resource error when a bitmap is missing; nothing stays loaded then.
void ZelvoUnitStartup();
void ZelvoUnitShutdown();
// The shared bitmap, or nullptr while the unit is not started.
vcl::TBitmap* ZelvoGlyph(TZLVGlyph Glyph);
// The resource name of a glyph.
const char* ZelvoGlyphResource(TZLVGlyph Glyph);

}  // namespace zelvo

#pragma GCC visibility pop
