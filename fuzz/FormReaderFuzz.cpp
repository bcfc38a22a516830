// Feeds arbitrary bytes to the form reader: once with the program's real classes (forms,
// the standard controls, TZelvo and TFlatZelvo) on a headless window system, once with a
// small class that publishes one property of each kind, and to the comma-text parser.
// A crash, a sanitizer report, an exception that is not the platform's own, or a written
// description that does not read back is a finding.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "flat/FlatZelvo.h"
#include "platform/vcl/Button.h"
#include "platform/vcl/Buttons.h"
#include "platform/vcl/Colors.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Mask.h"
#include "platform/vcl/Streaming.h"
#include "platform/vcl/Strings.h"
#include "platform/vcl/Timer.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace {

using namespace vcl;

enum TFuzzStyle { fsOne, fsTwo };

class TFuzzFont : public TPersistent {
  VCL_CLASS(TFuzzFont)
 public:
  std::string Name;
  int Height = 0;
};

const TClassInfo* TFuzzFont::StaticClassInfo() {
  static const TClassInfo info = TClassBuilder<TFuzzFont, TPersistent>("TFuzzFont")
                                     .String("Name", &TFuzzFont::Name, &TFuzzFont::Name)
                                     .Integer("Height", &TFuzzFont::Height, &TFuzzFont::Height)
                                     .Build();
  return &info;
}

class TFuzzWidget : public TComponent {
  VCL_CLASS(TFuzzWidget)
 public:
  explicit TFuzzWidget(TComponent* owner) : TComponent(owner) {
    RegisterMethod("Click", TNotifyEvent([](TObject*) {}));
  }
  TComponent* GetParentComponent() const override { return FParent; }
  bool HasParent() const override { return true; }
  void SetParentComponent(TComponent* p) override { FParent = p; }
  TFuzzFont* GetFont() { return &FFont; }
  TStringList* GetItems() { return &FItems; }

  int FNumber = 0;
  bool FFlag = false;
  std::string FCaption;
  TFuzzStyle FStyle = fsOne;
  std::uint8_t FSet = 0;
  TColor FColor = clWindow;
  TFuzzFont FFont;
  TStringList FItems;
  TNotifyEvent FOnClick;
  TComponent* FParent = nullptr;
};

const TClassInfo* TFuzzWidget::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TFuzzWidget, TComponent>("TFuzzWidget")
          .Integer("Number", &TFuzzWidget::FNumber, &TFuzzWidget::FNumber)
          .Boolean("Flag", &TFuzzWidget::FFlag, &TFuzzWidget::FFlag)
          .String("Caption", &TFuzzWidget::FCaption, &TFuzzWidget::FCaption)
          .Enum("Style", &TFuzzWidget::FStyle, &TFuzzWidget::FStyle, {"fsOne", "fsTwo"})
          .Set("Set", &TFuzzWidget::FSet, &TFuzzWidget::FSet, {"a", "b", "c"})
          .Color("Color", &TFuzzWidget::FColor, &TFuzzWidget::FColor)
          .Object("Font", &TFuzzWidget::GetFont)
          .Object("Items", &TFuzzWidget::GetItems)
          .Event("OnClick", &TFuzzWidget::FOnClick)
          .Build();
  return &info;
}

// The real classes: the description creates its own root. Whatever was read is shown
// and painted once, then written; the written text must read again.
void ReadRealClasses(win::HeadlessSession& session, std::string_view text) {
  std::string written;
  try {
    std::unique_ptr<TComponent> root(CreateComponentText(text, nullptr));
    session.RunUntilIdle();
    written = WriteComponentText(root.get());
  } catch (const Exception& e) {
    // ZELVO_FUZZ_VERBOSE=1 tells why an input was refused (to check that seeds read).
    static const bool verbose = std::getenv("ZELVO_FUZZ_VERBOSE") != nullptr;
    if (verbose) std::fprintf(stderr, "refused: %s\n", e.what());
    return;
  }
  try {
    std::unique_ptr<TComponent> again(CreateComponentText(written, nullptr));
  } catch (const Exception&) {
    __builtin_trap();
  }
  session.RunUntilIdle();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // One window system for the whole run, made once; never torn down.
  static win::HeadlessSession& session = [&]() -> win::HeadlessSession& {
    auto* s = new win::HeadlessSession();
    // Static libraries drop unreferenced registrars: name every class here.
    RegisterClass<TFuzzWidget>();
    RegisterClass<TForm>();
    RegisterClass<TButton>();
    RegisterClass<TEdit>();
    RegisterClass<TLabel>();
    RegisterClass<TListBox>();
    RegisterClass<TMaskEdit>();
    RegisterClass<TPanel>();
    RegisterClass<TSpeedButton>();
    RegisterClass<TTimer>();
    RegisterClass<TOpenDialog>();
    RegisterClass<zelvo::TZelvo>();
    RegisterClass<zelvo::TFlatZelvo>();
    return *s;
  }();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  ReadRealClasses(session, text);
  try {
    TFuzzWidget root(nullptr);
    ReadComponentText(text, &root);
    // What was read must write and read back.
    std::string written = WriteComponentText(&root);
    TFuzzWidget again(nullptr);
    ReadComponentText(written, &again);
    if (WriteComponentText(&again) != written) __builtin_trap();
  } catch (const EReadError&) {
  }
  try {
    TStringList list;
    list.SetCommaText(text);
    std::string comma = list.GetCommaText();
    TStringList back;
    back.SetCommaText(comma);
    // Lists without empty entries survive a round trip exactly.
    bool hasEmpty = false;
    for (int i = 0; i < list.GetCount(); ++i) hasEmpty |= list.Get(i).empty();
    if (!hasEmpty && !back.Equals(&list)) __builtin_trap();
  } catch (const Exception&) {
    __builtin_trap();
  }
  return 0;
}
