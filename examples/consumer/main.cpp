// A program of one's own that uses the installed Zelvo: it reads its window from a form
// description, shows it headless and lists what it made. Its code names none of the
// component classes the description uses; the libraries find them by name.
//
//   zelvo-consumer [PNG]    prints "Name: Class" per component and the fruit chosen,
//                           saves the screen to PNG if given; exits 1 if a class is missing
//
// Built with the accessibility bridge (ZELVO_HAVE_ATSPI) it also says so; a headless run
// never joins the bus.
#include <cstdio>
#include <exception>
#include <memory>
#include <set>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Streaming.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/headless/HeadlessSession.h"
#ifdef ZELVO_HAVE_ATSPI
#include "platform/a11y/AtspiBridge.h"
#endif

namespace {

const char* const kForm = R"(object FruitForm: TForm
  Left = 100
  Top = 100
  Width = 420
  Height = 260
  Caption = 'Fruit'
  object FruitLabel: TLabel
    Left = 16
    Top = 16
    Caption = 'Choose fruit:'
  end
  object Fruit: TZelvo
    Left = 16
    Top = 36
    Width = 180
    Height = 21
    Style = csDropDownList
    MultiSelect = True
    Items.Strings = (
      'Apple'
      'Banana'
      'Cherry'
      'Damson')
    Text = 'Banana,Damson'
  end
  object FlatFruit: TFlatZelvo
    Left = 216
    Top = 36
    Width = 180
    Height = 21
    Items.Strings = (
      'Elder'
      'Fig')
    Text = 'Fig'
  end
  object Tools: TPanel
    Left = 16
    Top = 72
    Width = 380
    Height = 40
    object Browse: TSpeedButton
      Left = 8
      Top = 8
      Width = 24
      Height = 24
    end
  end
  object Basket: TListBox
    Left = 16
    Top = 120
    Width = 180
    Height = 80
  end
  object Ok: TButton
    Left = 216
    Top = 176
    Width = 75
    Height = 25
    Caption = 'OK'
  end
  object Tick: TTimer
    Enabled = False
    Interval = 500
  end
  object OpenFruit: TOpenDialog
    Title = 'Open a basket'
  end
end
)";

}  // namespace

int main(int argc, char** argv) {
  try {
    win::HeadlessSession session;
    std::unique_ptr<vcl::TComponent> root(vcl::CreateComponentText(kForm, nullptr));
    auto* form = dynamic_cast<vcl::TForm*>(root.get());
    if (!form) throw std::runtime_error("the description's root is not a form");
    form->Show();
    session.RunUntilIdle();

    std::set<std::string> made;
    for (int i = 0; i < form->GetComponentCount(); ++i) {
      vcl::TComponent* c = form->GetComponent(i);
      std::printf("%s: %s\n", c->GetName().c_str(), c->ClassName().c_str());
      made.insert(c->ClassName());
    }
    const vcl::TValue chosen = vcl::GetPropValue(form->FindComponent("Fruit"), "Text");
    std::printf("chosen: %s\n", chosen.Str.c_str());
#ifdef ZELVO_HAVE_ATSPI
    std::printf("accessibility bridge: %s\n", atspi::BridgeRunning() ? "running" : "linked");
#endif
    if (argc > 1 && !session.SavePng(argv[1])) throw std::runtime_error("cannot write PNG");

    int missing = 0;
    for (const char* cls : {"TLabel", "TZelvo", "TFlatZelvo", "TPanel", "TSpeedButton", "TListBox",
                            "TButton", "TTimer", "TOpenDialog"})
      if (!made.count(cls)) {
        std::fprintf(stderr, "zelvo-consumer: no %s was made\n", cls);
        ++missing;
      }
    return missing ? 1 : 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvo-consumer: %s\n", e.what());
    return 1;
  }
}
