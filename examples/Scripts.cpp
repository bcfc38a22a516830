// Items in many scripts: a right-to-left control with Arabic and Hebrew items, its popup
// open, beside a list of names in twelve scripts. It runs headless at the session's scale
// (ZELVO_SCALE), saves the screen to the file named on the command line (zelvo-scripts.png
// when none is) and exits.
#include <cstdio>
#include <string>

#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/ListBox.h"
#include "platform/win/Scale.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

int main(int argc, char** argv) {
  const std::string path = argc > 1 ? argv[1] : "zelvo-scripts.png";
  zelvo::ZelvoUnitStartup();
  int code = 0;
  {
    win::HeadlessSession session(456, 266, win::ScaleFromEnvironment());

    auto* form = new vcl::TForm(nullptr);
    form->SetBounds(8, 8, 440, 250);
    form->SetCaption("Scripts");

    auto* mixedLabel = new vcl::TLabel(form);
    mixedLabel->SetParent(form);
    mixedLabel->SetBounds(12, 10, 180, 13);
    mixedLabel->SetCaption("Mixed scripts");

    // "Hello" or a greeting in each script, as a list a user scrolls through.
    auto* mixed = new vcl::TListBox(form);
    mixed->SetParent(form);
    mixed->SetBounds(12, 28, 180, 180);
    for (const char* item : {"Hello (Latin)", "Γειά σου (Greek)", "Привет (Cyrillic)",
                             "مرحبا (Arabic)", "שלום (Hebrew)", "नमस्ते (Devanagari)", "สวัสดี (Thai)",
                             "你好 (Chinese)", "こんにちは (Japanese)", "안녕하세요 (Korean)",
                             "👋 🙂 🎉 (emoji)", "ab אב 12 مرحبا cd"})
      mixed->GetItems()->Add(item);
    mixed->SetItemIndex(11);

    auto* rtlLabel = new vcl::TLabel(form);
    rtlLabel->SetParent(form);
    rtlLabel->SetBounds(212, 10, 200, 13);
    rtlLabel->SetBiDiMode(vcl::bdRightToLeft);
    rtlLabel->SetCaption("مدن — ערים");

    // Cities: the text and rows at the right, the list's scroll bar on the left.
    auto* cities = new zelvo::TZelvo(form);
    cities->SetParent(form);
    cities->SetBounds(212, 28, 200, 21);
    cities->SetBiDiMode(vcl::bdRightToLeft);
    cities->SetDropDownCount(8);
    for (const char* item : {"القاهرة", "الرياض", "بيروت", "دمشق", "بغداد", "عمّان", "تونس",
                             "الدار البيضاء", "ירושלים", "תל אביב", "חיפה", "באר שבע", "אילת"})
      cities->GetItems()->Add(item);
    cities->SetText("بيروت");

    form->Show();
    session.RunUntilIdle();
    cities->DropDown();
    session.RunUntilIdle();
    if (!cities->GetDroppedDown()) {
      std::fprintf(stderr, "zelvo-scripts: the popup did not open\n");
      code = 1;
    } else if (!session.SavePng(path)) {
      std::fprintf(stderr, "zelvo-scripts: cannot write %s\n", path.c_str());
      code = 1;
    } else {
      std::printf("%s\n", path.c_str());
    }
    cities->CloseUp();
    delete form;
  }
  zelvo::ZelvoUnitShutdown();
  return code;
}
