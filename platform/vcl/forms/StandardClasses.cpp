// Registers the component classes a form description may name without the program
// registering them. The library's link options make every program that links it reference
// vcl_register_classes, which keeps this file in the program even when it comes from a
// static library and nothing else here is used.
#include <vector>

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

namespace {

std::vector<const vcl::TClassInfo*> StandardClasses() {
  using namespace vcl;
  return {TForm::StaticClassInfo(),    TButton::StaticClassInfo(),
          TEdit::StaticClassInfo(),    TLabel::StaticClassInfo(),
          TListBox::StaticClassInfo(), TMaskEdit::StaticClassInfo(),
          TPanel::StaticClassInfo(),   TSpeedButton::StaticClassInfo(),
          TTimer::StaticClassInfo(),   TOpenDialog::StaticClassInfo()};
}

}  // namespace

extern "C" __attribute__((visibility("default"))) void vcl_register_classes() {
  vcl::RegisterClassList(&StandardClasses);
}

namespace {
// At program start; the class information itself is built at the first lookup.
const bool registered = (vcl_register_classes(), true);
}  // namespace
