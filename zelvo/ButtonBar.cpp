// The popup's bar of command buttons: its width, the pinned and unpinned layouts, and
// the enabled states that follow the selection. A button takes part when its Tag is 1.
//
// Pinned, the included buttons stand right-aligned (Pin at PW-15, one free pixel, then
// Down, Up, Delete, New touching each other) with Edit at the left; unpinned, only Pin
// shows, so the commands are at hand only while the popup is pinned.
#include "zelvo/Zelvo.h"
#include "zelvo/ZelvoAccessible.h"

namespace zelvo {

using namespace vcl;

namespace {

bool Included(TSpeedButton* button) { return button->GetTag() == 1; }

}  // namespace

int TCustomZelvo::GetButtonsWidth() {
  int width = 0;
  for (TSpeedButton* button : FItemButtons)
    if (Included(button)) width += 15;
  if (Included(FItemButtons[zlvbEdit])) width += 1;  // Edit stands at Left 1
  if (Included(FItemButtons[zlvbPin])) width += 1;   // the gap in front of Pin
  return width;
}

void TCustomZelvo::LayoutButtons() {
  const int panelWidth = FButtonPanel->GetClientWidth();
  if (FPinDown) {
    int x = panelWidth - 15;
    for (TZLVButton b : {zlvbPin, zlvbDown, zlvbUp, zlvbDelete, zlvbNew}) {
      TSpeedButton* button = FItemButtons[b];
      if (Included(button)) {
        button->SetVisible(true);
        button->SetLeft(x);
        x -= 15;
        if (b == zlvbPin) x -= 1;
      } else {
        button->SetVisible(false);
      }
    }
    TSpeedButton* edit = FItemButtons[zlvbEdit];
    edit->SetVisible(Included(edit));
    edit->SetLeft(1);
    return;
  }
  for (TSpeedButton* button : FItemButtons) button->SetVisible(false);
  TSpeedButton* pin = FItemButtons[zlvbPin];
  if (Included(pin)) pin->SetVisible(true);
  pin->SetLeft(panelWidth - 15);
}

void TCustomZelvo::UpdateButtons() {
  // Called after every change of the rows and the selection: a reader hears of the rows.
  NotifyRowsChanged(this);
  const int current = FListBox->GetItemIndex();
  const int count = GetMultiSelect() ? FListBox->GetSelCount() : (current >= 0 ? 1 : 0);
  FItemButtons[zlvbEdit]->SetEnabled(count == 1);
  SetNewEnabled(true);
  SetDeleteEnabled(count >= 1);
  FItemButtons[zlvbUp]->SetEnabled(count == 1);
  FItemButtons[zlvbDown]->SetEnabled(count == 1);
  if (FItemButtons[zlvbUp]->GetEnabled() && current == 0) FItemButtons[zlvbUp]->SetEnabled(false);
  if (FItemButtons[zlvbDown]->GetEnabled() && current == FListBox->GetItems()->GetCount() - 1)
    FItemButtons[zlvbDown]->SetEnabled(false);
}

void TCustomZelvo::SetNewEnabled(bool Value) {
  TSpeedButton* button = FItemButtons[zlvbNew];
  if (button->GetEnabled() == Value) return;
  button->SetEnabled(Value);
  button->SetGlyph(ZelvoGlyph(Value ? zlvgNew : zlvgNewDisabled));
}

void TCustomZelvo::SetDeleteEnabled(bool Value) {
  TSpeedButton* button = FItemButtons[zlvbDelete];
  if (button->GetEnabled() == Value) return;
  button->SetEnabled(Value);
  button->SetGlyph(ZelvoGlyph(Value ? zlvgDelete : zlvgDeleteDisabled));
}

}  // namespace zelvo
