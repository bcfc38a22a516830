// What assistive technology (a screen reader, a test tool) is told about the program:
// one accessible object per control with its role, name, states, bounds on the screen,
// children, actions, selection and text. A control makes its own through the virtual
// TControl::CreateAccessible on first use. A bridge to the desktop's accessibility bus
// only reads these objects and hears their events through the sink it installs; without
// a sink nothing is made and every notification returns at once.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class TControl;
class TCustomForm;
class TAccessible;

enum TAccessibleRole {
  arUnknown,
  arApplication,
  arFrame,
  arPanel,
  arLabel,
  arPushButton,
  arToggleButton,
  arText,
  arComboBox,
  arList,
  arListItem,
  arToolBar
};

enum TAccessibleState {
  asEnabled,
  asVisible,
  asShowing,
  asFocusable,
  asFocused,
  asActive,
  asExpandable,
  asExpanded,
  asEditable,
  asMultiSelectable,
  asSelectable,
  asSelected,
  asCheckable,
  asChecked,
  asManagesDescendants,  // children are made as they are asked for: readers do not walk them
  asDefunct
};
using TAccessibleStates = TSet<TAccessibleState>;

enum TAccessibleEvent {
  aeFocus,         // Source got the keyboard focus
  aeStateChanged,  // State turned Value
  aeNameChanged,
  aeValueChanged,             // the value (a combo box's text) changed
  aeSelectionChanged,         // the selection among Source's children changed
  aeActiveDescendantChanged,  // Child is now Source's current (focused) child
  aeChildAdded,               // Child came at Index
  aeChildRemoved,             // Child at Index went
  aeTextInserted,             // Text (Length characters) came at character Index
  aeTextDeleted,              // Text (Length characters) at character Index went
  aeCaretMoved,               // the caret is now at character Index
  aeTextSelectionChanged,
  // A form of the application (a frame): on screen the first time, activated (it came
  // to the front with the keyboard), deactivated, and going away.
  aeWindowCreated,
  aeWindowActivated,
  aeWindowDeactivated,
  aeWindowDestroyed,
  aeDestroyed  // Source is going away: forget it
};

// Where a piece of text around an offset starts and ends, as readers ask for it: a
// character, the words, sentences or lines from one start (or end) to the next.
enum TTextBoundary {
  tbChar,
  tbWordStart,
  tbWordEnd,
  tbSentenceStart,
  tbSentenceEnd,
  tbLineStart,
  tbLineEnd
};

struct TAccessibleEventInfo {
  TAccessibleEvent Event;
  TAccessible* Source;
  TAccessibleState State = asEnabled;
  bool Value = false;
  int Index = -1;
  TAccessible* Child = nullptr;
  int Length = 0;         // characters, for the text events
  std::string Text = {};  // the text inserted or deleted
};

// The bridge (or a test's recorder).
class TAccessibleSink {
 public:
  virtual ~TAccessibleSink() = default;
  virtual void AccessibleEvent(const TAccessibleEventInfo& Info) = 0;
};

// One process talks to one bus: the sink is the process's. nullptr removes it.
void SetAccessibleSink(TAccessibleSink* Sink);
TAccessibleSink* GetAccessibleSink();
bool AccessibilityActive();

class TAccessible {
 public:
  TAccessible() = default;
  TAccessible(const TAccessible&) = delete;
  TAccessible& operator=(const TAccessible&) = delete;
  // Tells the sink, which must forget the object.
  virtual ~TAccessible();

  virtual TAccessibleRole GetRole() = 0;
  virtual std::string GetName() { return ""; }
  virtual std::string GetDescription() { return ""; }
  virtual TAccessibleStates GetStates() { return {}; }
  // The combo box's text; empty for objects without a value.
  virtual std::string GetValue() { return ""; }

  virtual TAccessible* GetParent() = 0;
  virtual int GetChildCount() { return 0; }
  virtual TAccessible* GetChild(int /*Index*/) { return nullptr; }
  // -1 when the parent does not list it.
  int GetIndexInParent();
  // Where a child is among the children (-1: not there); a container of many children
  // answers without walking them.
  virtual int IndexOfChild(TAccessible* Child);

  // In screen coordinates (the host desktop's, where windows are host windows).
  virtual TRect GetScreenBounds() { return TRect{0, 0, 0, 0}; }

  // Actions run at once; a bridge calls them from the message loop, never from inside
  // a handler.
  virtual int GetActionCount() { return 0; }
  virtual std::string GetActionName(int /*Index*/) { return ""; }
  // What the action does, and the key that does the same ("<Control>Up", "F2"; empty
  // for none), so that a reader can tell the user.
  virtual std::string GetActionDescription(int /*Index*/) { return ""; }
  virtual std::string GetActionKey(int /*Index*/) { return ""; }
  virtual bool DoAction(int /*Index*/) { return false; }

  // Gives the object the keyboard focus, as a click would (false where it cannot take it).
  virtual bool GrabFocus() { return false; }

  // The label that names the object, and the object a label names (nullptr for none).
  virtual TAccessible* GetLabelledBy() { return nullptr; }
  virtual TAccessible* GetLabelFor() { return nullptr; }

  // Selection among the children, for containers that have one.
  virtual bool HasSelection() { return false; }
  virtual bool IsChildSelected(int /*Index*/) { return false; }
  virtual bool SelectChild(int /*Index*/) { return false; }
  virtual bool DeselectChild(int /*Index*/) { return false; }
  virtual int GetSelectedCount();
  virtual TAccessible* GetSelectedChild(int Nth);

  // Text, for the objects that edit or show one.
  virtual bool HasText() { return false; }
  virtual std::string GetText() { return ""; }
  virtual bool IsTextEditable() { return false; }
  virtual bool SetText(const std::string& /*Value*/) { return false; }
  // Offsets below count characters (code points) of the UTF-8 text, never bytes. An
  // object without a caret answers -1 and has no selection.
  virtual int GetCaretOffset() { return -1; }
  virtual bool SetCaretOffset(int /*Offset*/) { return false; }
  // Edits have one selection at most (Nth 0), from Start to End.
  virtual int GetTextSelectionCount() { return 0; }
  virtual bool GetTextSelection(int /*Nth*/, int& /*Start*/, int& /*End*/) { return false; }
  virtual bool SetTextSelection(int /*Nth*/, int /*Start*/, int /*End*/) { return false; }
  virtual bool AddTextSelection(int /*Start*/, int /*End*/) { return false; }
  virtual bool RemoveTextSelection(int /*Nth*/) { return false; }
  // Screen coordinates of a character; empty when it is not shown.
  virtual TRect GetCharacterBounds(int /*Offset*/) { return TRect{0, 0, 0, 0}; }
  // The character at a screen point, or -1.
  virtual int GetOffsetAtPoint(TPoint /*Screen*/) { return -1; }
  // Editing as the user does it (the limit, read-only, undo and the control's change
  // events apply): each returns false where the object does not edit.
  virtual bool InsertText(int /*Offset*/, const std::string& /*Value*/) { return false; }
  virtual bool DeleteText(int /*Start*/, int /*End*/) { return false; }
  virtual bool CopyText(int /*Start*/, int /*End*/) { return false; }
  virtual bool CutText(int /*Start*/, int /*End*/) { return false; }
  virtual bool PasteText(int /*Offset*/) { return false; }

  // The object that takes an event meant for this one (a container of the popup hands
  // the focus to the row it shows as current).
  virtual TAccessible* GetFocusTarget() { return this; }

  bool HasState(TAccessibleState State) { return GetStates().Contains(State); }
  // The path of names from the application down, for messages and tests.
  std::string GetPath();

  // Tells the sink how the text changed since it was last told: the characters that
  // went and those that came, at their offsets (not the whole text anew).
  void AnnounceTextChange();
  // Tells the sink of a caret move or selection change since it was last told. The
  // first look only learns where they are.
  void AnnounceCaret();

 private:
  std::string FAnnouncedText;
  bool FTextKnown = false;
  int FAnnouncedCaret = -1;
  int FAnnouncedSelStart = -1, FAnnouncedSelEnd = -1;
  bool FAnnouncing = false;
};

// Characters (code points) of UTF-8 text, and the byte offset of a character offset
// (clamped to the text).
int Utf8Length(const std::string& Text);
int Utf8ByteOffset(const std::string& Text, int Offset);
int Utf8CharOffset(const std::string& Text, int ByteOffset);
// The piece of Text at, before or after a character offset by a boundary, in characters
// [Start, End). Offsets out of the text are clamped.
void TextRangeAt(const std::string& Text, int Offset, TTextBoundary Boundary, int& Start, int& End);
void TextRangeBefore(const std::string& Text, int Offset, TTextBoundary Boundary, int& Start,
                     int& End);
void TextRangeAfter(const std::string& Text, int Offset, TTextBoundary Boundary, int& Start,
                    int& End);

// Tells the sink, if any. For a control's event the control's accessible is made on
// demand; a control being destroyed sends nothing.
void NotifyAccessibleEvent(const TAccessibleEventInfo& Info);
void NotifyAccessibleEvent(TAccessible* Source, TAccessibleEvent Event);
void NotifyAccessibleState(TAccessible* Source, TAccessibleState State, bool Value);
// A control's focus that lands on the object the sink heard focused last (the popup's
// form and then its bar both hand it to the current row) is not told twice.
void NotifyControlEvent(TControl* Control, TAccessibleEvent Event);
// The object the sink last heard focused, until a window lost the activation.
TAccessible* FocusTold();
void NotifyControlState(TControl* Control, TAccessibleState State, bool Value);
// A window event (aeWindow...) of a form the desktop sees, that is not a control's part
// (a popup); a form that is already going away sends it only if it was described.
void NotifyWindowEvent(TCustomForm* Form, TAccessibleEvent Event);

// The control's accessible, made after those of the controls that own it (an owner
// may describe its parts itself).
TAccessible* AccessibleOfPart(TControl* Control);

// The application: its children are the forms that are not parts of a control.
TAccessible* GetApplicationAccessible();

// The default description of a control, used by the classes that don't make their own.
class TControlAccessible : public TAccessible {
 public:
  // An edit's text is learnt at once: its changes are told from then on.
  explicit TControlAccessible(TControl* Control);
  TControl* GetControl() const { return FControl; }

  TAccessibleRole GetRole() override;
  std::string GetName() override;
  std::string GetDescription() override;
  TAccessibleStates GetStates() override;
  TAccessible* GetParent() override;
  int GetChildCount() override;
  TAccessible* GetChild(int Index) override;
  TRect GetScreenBounds() override;
  int GetActionCount() override;
  std::string GetActionName(int Index) override;
  bool DoAction(int Index) override;
  bool GrabFocus() override;
  TAccessible* GetLabelledBy() override;
  TAccessible* GetLabelFor() override;
  bool HasText() override;
  std::string GetText() override;
  bool IsTextEditable() override;
  bool SetText(const std::string& Value) override;
  // An edit's caret, selection, character places and editing.
  int GetCaretOffset() override;
  bool SetCaretOffset(int Offset) override;
  int GetTextSelectionCount() override;
  bool GetTextSelection(int Nth, int& Start, int& End) override;
  bool SetTextSelection(int Nth, int Start, int End) override;
  bool AddTextSelection(int Start, int End) override;
  bool RemoveTextSelection(int Nth) override;
  TRect GetCharacterBounds(int Offset) override;
  int GetOffsetAtPoint(TPoint Screen) override;
  bool InsertText(int Offset, const std::string& Value) override;
  bool DeleteText(int Start, int End) override;
  bool CopyText(int Start, int End) override;
  bool CutText(int Start, int End) override;
  bool PasteText(int Offset) override;

 protected:
  // The edit window's handle when the control is an edit that has one, else nullptr.
  win::HWND EditHandle();
  // The edit's own text, in which the window's byte offsets count (GetText shows a
  // password as its marks).
  std::string EditText();
  // Selects [Start, End) (characters) in the edit window.
  bool SelectChars(int Start, int End);

  TControl* FControl;
};

// A control's name as a reader says it: the caption of a label whose FocusControl is
// the control, else its Hint, else its component name.
std::string AccessibleControlName(TControl* Control);
// The caption without its accelerator marks ("&Open" -> "Open", "&&" -> "&").
std::string StripAccelerator(const std::string& Caption);
// The states every control shares: enabled, visible, showing, focusable, focused.
TAccessibleStates ControlStates(TControl* Control);
TRect ControlScreenBounds(TControl* Control);

class TCustomListBox;
class TListItemAccessible;

// A list box with its rows as children: every item is a child, in the list's order,
// whether the list is on the screen or not. Row objects are made on demand (a long list
// manages its descendants: a reader asks for the rows it reads, and a million-item list
// has only those). A row's object belongs to its item: it follows the item when rows are
// inserted, deleted or moved above it, moves with the item, and goes (defunct) when the
// item is deleted.
class TListBoxAccessible : public TControlAccessible {
 public:
  explicit TListBoxAccessible(TCustomListBox* ListBox);
  ~TListBoxAccessible() override;

  TAccessibleRole GetRole() override { return arList; }
  TAccessibleStates GetStates() override;
  int GetChildCount() override;
  TAccessible* GetChild(int Index) override;
  int IndexOfChild(TAccessible* Child) override;
  bool HasSelection() override { return true; }
  bool IsChildSelected(int Index) override;
  bool SelectChild(int Index) override;
  bool DeselectChild(int Index) override;
  int GetSelectedCount() override;
  TAccessible* GetSelectedChild(int Nth) override;

  TCustomListBox* GetListBox() const { return FListBox; }
  int GetRowCount();
  // Up to this many rows a reader may walk them all.
  static constexpr int kWalkedRows = 1000;
  // The object of a row (made on demand), or nullptr for no row.
  TListItemAccessible* GetRowAccessible(int Row);
  // Whether a row is on view in the list's window.
  bool IsRowShown(int Row);
  // How many row objects exist (those asked for, and of the selection's changes).
  int GetRowObjectCount() const { return static_cast<int>(FRows.size()); }

  // The items changed (told by the list's strings as it happens, before any window
  // message about it): the row objects follow their items, and the sink hears each
  // change at once as the children that went and came (a moved item's object is removed
  // and added again; a deleted item's goes, defunct, once told). An added child is told
  // without its object (nullptr: the sink asks for it if it cares), so that filling a
  // list makes no objects. A list that manages its descendants tells no children.
  void ItemInserted(int Index);
  void ItemDeleted(int Index);
  void ItemMoved(int From, int To);
  void ItemsExchanged(int Index1, int Index2);
  void ItemsCleared();
  // After rows came or went: a list grown past the rows a reader walks tells that it
  // manages its descendants now, one shrunk back that it does not.
  void RowCountChanged();

  // Tells the sink of the rows renamed since it was last told, and of the showing
  // states that changed.
  virtual void RowsChanged();
  // Tells the sink which rows (of those with objects) and whether the list itself came
  // on the screen or left it since it was last told: the popup opened or closed, the
  // list scrolled. A reader keeps the states it was told.
  void ShowingChanged();
  // The rows went off the screen (the popup closed): the selection is learnt afresh
  // when they come back.
  void RowsHidden();

  // Tells the sink how the selection and the current row changed since it was last
  // told: the rows that lost or gained the selected state, selection-changed, and the
  // new current row focused while the list has the keyboard. The first look after the
  // rows came on the screen (RowsHidden forgets) only learns them.
  void SelectionChanged();

  // What a row's states and actions mean; a control that uses the list as its popup
  // gives them its own meaning.
  virtual bool IsRowFocused(int Row);
  virtual bool ClickRow(int Row);
  virtual bool SelectRow(int Row, bool Value);

 protected:
  void TellChild(TAccessibleEvent Event, int Index, TAccessible* Child);
  // Selects or deselects a row of the list's own (SelectRow's work before it tells of
  // it); false for a row outside the list.
  bool SetRowSelected(int Row, bool Value);

  TCustomListBox* FListBox;
  std::map<int, std::unique_ptr<TListItemAccessible>> FRows;
  bool FShowingTold = false;  // the list's showing state as the sink last heard of it
  // The selected rows and the current row as the sink last heard of them; they follow
  // their items as the rows' objects do.
  std::set<int> FAnnouncedSelected;
  int FAnnouncedCurrent = -1;
  int FAnnouncedCurrentAt = -1;  // its row then, not followed
  bool FSelectionKnown = false;
  bool FManagesTold = false;  // the manages-descendants state as the sink last heard of it
};

class TListItemAccessible : public TAccessible {
 public:
  TListItemAccessible(TListBoxAccessible* List, int Row)
      : FList(List), FRow(Row), FAnnouncedName(GetName()) {}

  TAccessibleRole GetRole() override { return arListItem; }
  // A deleted item's object keeps the name it had.
  std::string GetName() override;
  TAccessibleStates GetStates() override;
  TAccessible* GetParent() override { return FList; }
  TRect GetScreenBounds() override;
  int GetActionCount() override { return FRow >= 0 ? 1 : 0; }
  std::string GetActionName(int Index) override { return Index == 0 ? "click" : ""; }
  std::string GetActionDescription(int Index) override {
    return Index == 0 ? "Chooses the item" : "";
  }
  bool DoAction(int Index) override { return Index == 0 && FRow >= 0 && FList->ClickRow(FRow); }
  // The item's row now; -1 once the item was deleted.
  int GetRow() const { return FRow; }

 private:
  friend class TListBoxAccessible;
  TListBoxAccessible* FList;
  int FRow;
  std::string FAnnouncedName;  // the name the sink last heard of
  bool FShowingTold = false;   // the showing state the sink last heard of (or first read)
};

}  // namespace vcl

#pragma GCC visibility pop
