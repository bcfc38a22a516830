// What assistive technology (a screen reader, a test tool) is told about the program:
// one accessible object per control with its role, name, states, bounds on the screen,
// children, actions, selection and text. A control makes its own through the virtual
// TControl::CreateAccessible on first use. A bridge to the desktop's accessibility bus
// only reads these objects and hears their events through the sink it installs; without
// a sink nothing is made and every notification returns at once.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"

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
  asDefunct
};
using TAccessibleStates = TSet<TAccessibleState>;

enum TAccessibleEvent {
  aeFocus,         // Source got the keyboard focus
  aeStateChanged,  // State turned Value
  aeNameChanged,
  aeValueChanged,      // the value (a combo box's text) changed
  aeSelectionChanged,  // the selection among Source's children changed
  aeChildAdded,        // Child came at Index
  aeChildRemoved,      // Child at Index went
  // A form of the application (a frame): on screen the first time, activated (it came
  // to the front with the keyboard), deactivated, and going away.
  aeWindowCreated,
  aeWindowActivated,
  aeWindowDeactivated,
  aeWindowDestroyed,
  aeDestroyed  // Source is going away: forget it
};

struct TAccessibleEventInfo {
  TAccessibleEvent Event;
  TAccessible* Source;
  TAccessibleState State = asEnabled;
  bool Value = false;
  int Index = -1;
  TAccessible* Child = nullptr;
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
  virtual TAccessible* GetChild(int Index) { return nullptr; }
  // -1 when the parent does not list it.
  int GetIndexInParent();

  // In screen coordinates (the host desktop's, where windows are host windows).
  virtual TRect GetScreenBounds() { return TRect{0, 0, 0, 0}; }

  // Actions run at once; a bridge calls them from the message loop, never from inside
  // a handler.
  virtual int GetActionCount() { return 0; }
  virtual std::string GetActionName(int Index) { return ""; }
  virtual bool DoAction(int Index) { return false; }

  // Selection among the children, for containers that have one.
  virtual bool HasSelection() { return false; }
  virtual bool IsChildSelected(int Index) { return false; }
  virtual bool SelectChild(int Index) { return false; }
  virtual bool DeselectChild(int Index) { return false; }
  virtual int GetSelectedCount();
  virtual TAccessible* GetSelectedChild(int Nth);

  // Text, for the objects that edit or show one.
  virtual bool HasText() { return false; }
  virtual std::string GetText() { return ""; }
  virtual bool IsTextEditable() { return false; }
  virtual bool SetText(const std::string& Value) { return false; }

  // The object that takes an event meant for this one (a container of the popup hands
  // the focus to the row it shows as current).
  virtual TAccessible* GetFocusTarget() { return this; }

  bool HasState(TAccessibleState State) { return GetStates().Contains(State); }
  // The path of names from the application down, for messages and tests.
  std::string GetPath();
};

// Tells the sink, if any. For a control's event the control's accessible is made on
// demand; a control being destroyed sends nothing.
void NotifyAccessibleEvent(const TAccessibleEventInfo& Info);
void NotifyAccessibleEvent(TAccessible* Source, TAccessibleEvent Event);
void NotifyAccessibleState(TAccessible* Source, TAccessibleState State, bool Value);
void NotifyControlEvent(TControl* Control, TAccessibleEvent Event);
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
  explicit TControlAccessible(TControl* Control) : FControl(Control) {}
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
  bool HasText() override;
  std::string GetText() override;
  bool IsTextEditable() override;
  bool SetText(const std::string& Value) override;

 protected:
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

// A list box with its rows as children. Only the rows on view are live objects (a long
// list is not walked): child 0 is the top row shown. A list that is not on the screen
// has no rows to show.
class TListBoxAccessible : public TControlAccessible {
 public:
  explicit TListBoxAccessible(TCustomListBox* ListBox);
  ~TListBoxAccessible() override;

  TAccessibleRole GetRole() override { return arList; }
  TAccessibleStates GetStates() override;
  int GetChildCount() override;
  TAccessible* GetChild(int Index) override;
  bool HasSelection() override { return true; }
  bool IsChildSelected(int Index) override;
  bool SelectChild(int Index) override;
  bool DeselectChild(int Index) override;

  TCustomListBox* GetListBox() const { return FListBox; }
  // The rows on view: from GetFirstRow, GetRowsShown of them.
  int GetFirstRow();
  int GetRowsShown();
  // The object of a row on view (made on demand), or nullptr.
  TListItemAccessible* GetRowAccessible(int Row);
  // Forgets the row objects that are no longer on view.
  void Prune();
  // Tells the sink what changed among the rows on view since it was last told: rows
  // that came or went at the end of the view, and rows whose text changed (an item
  // deleted, moved or edited). A list whose rows go out of view altogether is told by
  // RowsHidden.
  void RowsChanged();
  void RowsHidden();

  // What a row's states and actions mean; a control that uses the list as its popup
  // gives them its own meaning.
  virtual bool IsRowFocused(int Row);
  virtual bool ClickRow(int Row);
  virtual bool SelectRow(int Row, bool Value);

 protected:
  TCustomListBox* FListBox;
  std::map<int, std::unique_ptr<TListItemAccessible>> FRows;
  int FRowsAnnounced = 0;
};

class TListItemAccessible : public TAccessible {
 public:
  TListItemAccessible(TListBoxAccessible* List, int Row)
      : FList(List), FRow(Row), FAnnouncedName(GetName()) {}

  TAccessibleRole GetRole() override { return arListItem; }
  std::string GetName() override;
  TAccessibleStates GetStates() override;
  TAccessible* GetParent() override { return FList; }
  TRect GetScreenBounds() override;
  int GetActionCount() override { return 1; }
  std::string GetActionName(int Index) override { return Index == 0 ? "click" : ""; }
  bool DoAction(int Index) override { return Index == 0 && FList->ClickRow(FRow); }
  int GetRow() const { return FRow; }

 private:
  friend class TListBoxAccessible;
  TListBoxAccessible* FList;
  int FRow;
  std::string FAnnouncedName;  // the name the sink last heard of
};

}  // namespace vcl
