// The types the control classes share: mouse buttons and shift states, alignment,
// anchors, bidi modes, drag kinds, cursors, control style and state sets, the event
// signatures, creation parameters and size constraints.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Messages.h"
#include "platform/vcl/TypInfo.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

// Gives the control classes one vocabulary: plain enumerations, TSet bit sets over them, integer
// cursors and std::function event signatures. Input state travels as a TShiftState, built by the
// two converters and passed to handlers by value, while keys, Accept and Handled go by reference
// so that a handler's change reaches the caller. TSizeConstraints sends its setters through one
// private Set and adjusts a proposed size in place in Apply.
class TDragObject;
// A declaration is enough here, because the start events only pass a reference to a pointer, which
// the handler can set.
class TDragDockObject;

enum TMouseButton { mbLeft, mbRight, mbMiddle };
// Each ordinal is a bit position in TShiftState: {ssShift, ssCtrl} is bits 0 and 2, value 5, while
// MK_SHIFT | MK_CONTROL is 12. Message flags therefore need KeysToShiftState, not FromBits.
enum TShiftStateItem { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftStateItem>;
// MK_* flags of a mouse message (and the Alt key's state) as a shift state.
TShiftState KeysToShiftState(WPARAM Keys);
// The modifier keys held now, for key messages.
TShiftState KeyDataToShiftState(LPARAM KeyData);

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient, alCustom };
enum TAnchorKind { akLeft, akTop, akRight, akBottom };
using TAnchors = TSet<TAnchorKind>;
enum TBiDiMode { bdLeftToRight, bdRightToLeft, bdRightToLeftNoAlign, bdRightToLeftReadingOnly };

// What a windowed control asks of the input method while it has the focus.
enum TImeMode {
  imDisable,
  imClose,
  imOpen,
  imDontCare,
  imSAlpha,
  imAlpha,
  imHira,
  imSKata,
  imKata,
  imChinese,
  imSHanguel,
  imHanguel
};
inline constexpr const char* kImeModeNames[] = {
    "imDisable", "imClose", "imOpen", "imDontCare", "imSAlpha",   "imAlpha",
    "imHira",    "imSKata", "imKata", "imChinese",  "imSHanguel", "imHanguel"};
enum TDragMode { dmManual, dmAutomatic };
enum TDragKind { dkDrag, dkDock };
enum TDragState { dsDragEnter, dsDragLeave, dsDragMove };

using TCursor = int;
// Cursor numbers run from 0 down to -22 and skip -5, so they are not a gapless range.
constexpr TCursor crDefault = 0;
constexpr TCursor crNone = -1;
constexpr TCursor crArrow = -2;
constexpr TCursor crCross = -3;
constexpr TCursor crIBeam = -4;
constexpr TCursor crSizeNESW = -6;
constexpr TCursor crSizeNS = -7;
constexpr TCursor crSizeNWSE = -8;
constexpr TCursor crSizeWE = -9;
constexpr TCursor crUpArrow = -10;
constexpr TCursor crHourGlass = -11;
constexpr TCursor crDrag = -12;
constexpr TCursor crNoDrop = -13;
constexpr TCursor crHSplit = -14;
constexpr TCursor crVSplit = -15;
constexpr TCursor crMultiDrag = -16;
constexpr TCursor crSQLWait = -17;
constexpr TCursor crNo = -18;
constexpr TCursor crAppStart = -19;
constexpr TCursor crHelp = -20;
constexpr TCursor crHandPoint = -21;
constexpr TCursor crSizeAll = -22;
bool CursorToIdent(std::int64_t Cursor, std::string& Ident);
// The result needs a std::int64_t variable; a TCursor is an int and cannot bind to this reference.
bool IdentToCursor(std::string_view Ident, std::int64_t& Cursor);

// TSet masks ordinals with 63, so a set has room for 64 items; an item numbered 64 would share the
// bit of item 0.
enum TControlStyleItem {
  csAcceptsControls,
  csCaptureMouse,
  csDesignInteractive,
  csClickEvents,
  csFramed,
  csSetCaption,
  csOpaque,
  csDoubleClicks,
  csFixedWidth,
  csFixedHeight,
  csNoDesignVisible,
  csReplicatable,
  csNoStdEvents,
  csDisplayDragImage,
  csReflector,
  csActionClient,
  csMenuEvents
};
using TControlStyle = TSet<TControlStyleItem>;

// Unscoped enumerators share the namespace, so csReadingState must differ from csReading in
// TComponentStateItem.
enum TControlStateItem {
  csLButtonDown,
  csClicked,
  csPalette,
  csReadingState,
  csAlignmentNeeded,
  csFocusing,
  csCreating,
  csPaintCopy,
  csCustomPaint,
  csDestroyingHandle,
  csDocking
};
using TControlState = TSet<TControlStateItem>;

using TChar = char32_t;
using TMouseEvent =
    std::function<void(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int X, int Y)>;
using TKeyEvent = std::function<void(TObject* Sender, win::WORD& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, TChar& Key)>;
// Drag and dock events are stored and published, not acted on: nothing here drags.
using TDragDropEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y)>;
using TDragOverEvent = std::function<void(TObject* Sender, TObject* Source, int X, int Y,
                                          TDragState State, bool& Accept)>;
using TEndDragEvent = std::function<void(TObject* Sender, TObject* Target, int X, int Y)>;
using TStartDragEvent = std::function<void(TObject* Sender, TDragObject*& DragObject)>;
using TStartDockEvent = std::function<void(TObject* Sender, TDragDockObject*& DragObject)>;
using TContextPopupEvent = std::function<void(TObject* Sender, TPoint MousePos, bool& Handled)>;

struct TCreateParams {
  std::string Caption;
  win::DWORD Style = 0;
  win::DWORD ExStyle = 0;
  int X = 0;
  int Y = 0;
  int Width = 0;
  int Height = 0;
  win::HWND WndParent = nullptr;
  // An untyped pointer that this structure does not free; whoever sets it keeps ownership.
  void* Param = nullptr;
  win::WNDCLASSEX WindowClass;
  // Holds its own characters, so a pointer taken from c_str() is good only while this structure
  // lives and the string is unchanged.
  std::string WinClassName;
};

// Minimum and maximum sizes a control accepts (0: no limit); SetBounds applies them.
class TSizeConstraints : public TPersistent {
  VCL_CLASS(TSizeConstraints)
 public:
  // Empty until assigned, and calling an empty std::function throws, so test it first.
  TNotifyEvent OnChange;
  int GetMaxHeight() const { return FMaxHeight; }
  void SetMaxHeight(int Value) { Set(FMaxHeight, Value); }
  int GetMaxWidth() const { return FMaxWidth; }
  void SetMaxWidth(int Value) { Set(FMaxWidth, Value); }
  int GetMinHeight() const { return FMinHeight; }
  void SetMinHeight(int Value) { Set(FMinHeight, Value); }
  int GetMinWidth() const { return FMinWidth; }
  void SetMinWidth(int Value) { Set(FMinWidth, Value); }
  void Assign(TPersistent* Source) override;
  // Clamps a proposed size.
  void Apply(int& Width, int& Height) const;

 private:
  // Takes the field by reference, so one routine serves all four limits.
  void Set(int& field, int value);
  int FMaxHeight = 0;
  int FMaxWidth = 0;
  int FMinHeight = 0;
  int FMinWidth = 0;
};

}  // namespace vcl

#pragma GCC visibility pop
