// Publishing the properties of a component class: the helpers a class's
// StaticClassInfo uses to choose and order what it publishes, beside the type
// information (TypInfo.h) they build on.
//
// TControl and TWinControl publish nothing themselves (beyond Name and Tag): each
// descendant picks the inherited properties it publishes, in its own order, from the
// pools below, after its own ones or before them as it likes:
//
//   static const TClassInfo info = vcl::PublishInherited(
//       TClassBuilder<TMyEdit, TCustomEdit>("TMyEdit").Integer(...).Build(),
//       {"Anchors", "BiDiMode", "Color", "Font", ..., "OnClick"});
//
// Names of the TControl pool: Left, Top, Width, Height, Align, Anchors, BiDiMode,
// Caption, Color, Constraints, Cursor, DragCursor, DragKind, DragMode, Enabled, Font,
// HelpContext, Hint, ParentBiDiMode, ParentColor, ParentFont, ParentShowHint, ShowHint,
// Text, Visible, OnClick, OnContextPopup, OnDblClick, OnDragDrop, OnDragOver, OnEndDock,
// OnEndDrag, OnMouseDown, OnMouseEnter, OnMouseLeave, OnMouseMove, OnMouseUp, OnResize,
// OnStartDock, OnStartDrag. TWinControl adds Ctl3D, ParentCtl3D, TabOrder, TabStop,
// OnEnter, OnExit, OnKeyDown, OnKeyPress, OnKeyUp.
#pragma once

#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/vcl/TypInfo.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

// Adds the named properties of the control pools to Info. An unknown name raises
// EPropertyError; a name already in Info is replaced in place.
TClassInfo PublishInherited(TClassInfo Info, std::initializer_list<std::string_view> Names);
// Publishes properties in the given order: names the class registered itself are moved
// into place, the others are taken from the control pools (see PublishInherited).
// Properties not named (Name, Tag) stay first.
TClassInfo PublishOrdered(TClassInfo Info, std::initializer_list<std::string_view> Order);
TClassInfo PublishOrdered(TClassInfo Info, const std::vector<std::string_view>& Order);

// The pools: every property TControl (and TWinControl) can publish.
const TClassInfo& ControlPropertyPool();
const TClassInfo& WinControlPropertyPool();

}  // namespace vcl

#pragma GCC visibility pop
