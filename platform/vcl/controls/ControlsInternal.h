// State the control classes share per window system: the control under the pointer,
// the windowless control holding the capture, the control whose window is being
// created, and the character a consumed dialog key would still type.
#pragma once

#include "platform/vcl/Controls.h"
#include "platform/win/System.h"

namespace vcl::detail {

// The window property that leads from a control window to its TWinControl.
inline constexpr const char* kControlProp = "VclControl";

struct ControlsState : win::Attachment {
  TControl* MouseControl = nullptr;
  TControl* CaptureControl = nullptr;
  TWinControl* CreationControl = nullptr;
  char32_t EatChar = 0;
};

// The state of the current system, made on first use.
ControlsState& Controls();
// The state if it exists (destructors use this: they must not create it while the
// system is shutting down).
ControlsState* FindControlsState();
// Forgets a control that goes away.
void ForgetControl(TControl* Control);
// Announces the control under the pointer: CM_MOUSELEAVE to the previous one, then
// CM_MOUSEENTER to the new one.
void SetMouseControl(TControl* Control);

}  // namespace vcl::detail
