// Feeds arbitrary bytes to the form reader, with classes that publish one property of
// each kind registered. Anything but a clean EReadError (or success) is a finding.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/vcl/Colors.h"
#include "platform/vcl/Streaming.h"
#include "platform/vcl/Strings.h"
#include "platform/vcl/TypInfo.h"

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool registered = [] {
    RegisterClass<TFuzzWidget>();
    return true;
  }();
  (void)registered;
  std::string_view text(reinterpret_cast<const char*>(data), size);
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
