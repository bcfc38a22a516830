// Types shared by the standard controls (edits, list boxes, buttons, labels, panels) and
// by the controls built on them: border styles, text alignment, owner-draw state and the
// owner-draw events.
#pragma once

#include <functional>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Publish.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

// A form's border styles; controls take the first two (no border, a single border).
#ifndef VCL_FORM_BORDER_STYLE_DEFINED
#define VCL_FORM_BORDER_STYLE_DEFINED
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
inline constexpr const char* kFormBorderStyleNames[] = {
    "bsNone", "bsSingle", "bsSizeable", "bsDialog", "bsToolWindow", "bsSizeToolWin"};
#endif
using TBorderStyle = TFormBorderStyle;
// The border styles a control publishes: the first two names of kFormBorderStyleNames.
inline std::vector<std::string> BorderStyleNames() { return EnumNames(kFormBorderStyleNames, 2); }

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };
enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };
inline constexpr const char* kEditCharCaseNames[] = {"ecNormal", "ecUpperCase", "ecLowerCase"};
// The styles of a combo box, in their usual order.
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList, csOwnerDrawFixed, csOwnerDrawVariable };

// Ordinal n stands for the window system's ODS_ bit n, so an item state converts as is.
enum TOwnerDrawStateItem {
  odSelected,
  odGrayed,
  odDisabled,
  odChecked,
  odFocused,
  odDefault,
  odHotLight,
  odInactive,
  odNoAccel,
  odNoFocusRect,
  odReserved1,
  odReserved2,
  odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;
// The state of a DRAWITEMSTRUCT's itemState.
inline TOwnerDrawState OwnerDrawStateFromItemState(win::UINT ItemState) {
  return TOwnerDrawState::FromBits(ItemState & 0x1FFFu);
}

using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;
using TMeasureItemEvent = std::function<void(TWinControl* Control, int Index, int& Height)>;

}  // namespace vcl

#pragma GCC visibility pop
