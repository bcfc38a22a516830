// Using the control in a program of one's own: a form with one TZelvo that selects
// several fruits. It runs headless: it opens the popup once, saves zelvo-example.png in
// the current directory and exits.
#include <cstdio>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

int main() {
  zelvo::ZelvoUnitStartup();  // loads the bar's glyphs; balanced below
  {
    win::HeadlessSession session;

    auto* form = new vcl::TForm(nullptr);
    form->SetBounds(100, 100, 300, 200);
    form->SetCaption("Fruit");

    auto* fruit = new zelvo::TZelvo(form);
    fruit->SetParent(form);
    fruit->SetBounds(16, 16, 180, 21);
    fruit->SetStyle(vcl::csDropDownList);
    fruit->SetMultiSelect(true);  // the text shows the chosen items as comma text
    for (const char* name : {"Apple", "Banana", "Cherry", "Damson"}) fruit->GetItems()->Add(name);
    fruit->SetText("Banana,Damson");
    fruit->OnDeleteItem = [](vcl::TObject*, bool& Enabled) {
      Enabled = false;  // this program keeps its fruit
    };
    fruit->OnDropUp = [fruit](vcl::TObject*) {
      std::printf("chosen: %s\n", fruit->GetText().c_str());
    };

    form->Show();
    session.RunUntilIdle();
    // The selected rows one by one; setting one rewrites the text ("Apple,Banana,Damson").
    for (int i = 0; i < fruit->GetItems()->GetCount(); ++i)
      if (fruit->GetSelected(i)) std::printf("selected: %s\n", fruit->GetItems()->Get(i).c_str());
    fruit->SetSelected(0, true);
    std::printf("text: %s\n", fruit->GetText().c_str());
    fruit->DropDown();
    session.RunUntilIdle();
    session.SavePng("zelvo-example.png");
    fruit->CloseUp();
    delete form;
  }
  zelvo::ZelvoUnitShutdown();
  return 0;
}
