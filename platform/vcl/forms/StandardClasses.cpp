// The component classes a form description may name without the program registering them.
#include "platform/vcl/Button.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/TypInfo.h"

namespace vcl::detail {

std::vector<const TClassInfo*> StandardClasses() {
  return {TForm::StaticClassInfo(),    TButton::StaticClassInfo(),
          TEdit::StaticClassInfo(),    TLabel::StaticClassInfo(),
          TListBox::StaticClassInfo(), TMaskEdit::StaticClassInfo(),
          TPanel::StaticClassInfo(),   TSpeedButton::StaticClassInfo(),
          TTimer::StaticClassInfo(),   TOpenDialog::StaticClassInfo()};
}

}  // namespace vcl::detail
