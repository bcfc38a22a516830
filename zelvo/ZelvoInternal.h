// Small helpers the control's files and its flat variant share; not part of the interface.
#pragma once

#include <vector>

#include "platform/vcl/StdCtrls.h"
#include "platform/win/Win.h"

namespace vcl {
class TListBox;
}

namespace zelvo::detail {

// The styles in which the application draws the items (and the text area).
inline bool IsOwnerDraw(vcl::TComboBoxStyle Style) {
  return Style == vcl::csOwnerDrawFixed || Style == vcl::csOwnerDrawVariable;
}

// The width S of a vertical scroll bar, which the drop button takes from the control.
inline int ScrollBarWidth() { return win::GetSystemMetrics(win::SM_CXVSCROLL); }

}  // namespace zelvo::detail
