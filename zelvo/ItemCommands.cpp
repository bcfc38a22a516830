// The bar's commands: New, Delete, Up, Down and Pin. Each of the first four asks the
// application first; a handler that clears Enabled cancels the whole command. A command
// whose row no longer exists (a button left enabled by an older selection) does nothing.
#include <algorithm>
#include <string>
#include <vector>

#include "zelvo/Zelvo.h"
#include "zelvo/ZelvoInternal.h"

namespace zelvo {

using namespace vcl;

void TCustomZelvo::NewClick(TObject* /*Sender*/) {
  TStrings* items = FListBox->GetItems();
  std::string text = "NewItem";
  for (int n = 2; items->IndexOf(text) >= 0; ++n) text = "NewItem" + std::to_string(n);
  TObject* textObject = nullptr;
  bool enabled = true;
  if (FOnNewItem && !IsDestroying()) FOnNewItem(this, text, textObject, enabled);
  if (!enabled) return;
  EndEdit();
  ClearSelection();
  // The row just added is the one selected and edited, also when an earlier row
  // holds the same text.
  const int row = items->AddObject(text, textObject);
  FListBox->SetTopIndex(row);
  if (GetMultiSelect())
    FListBox->SetSelected(row, true);
  else
    FListBox->SetItemIndex(row);
  UpdateButtons();
  LayoutPopup();
  SyncTextFromList(false);
  // The text may have re-selected an earlier row of the same text; the new one is the
  // row to edit.
  if (!GetMultiSelect() && FListBox->GetItemIndex() != row) FListBox->SetItemIndex(row);
  EditClick(this);
}

void TCustomZelvo::DeleteClick(TObject* /*Sender*/) {
  bool enabled = true;
  if (FOnDeleteItem && !IsDestroying()) FOnDeleteItem(this, enabled);
  if (!enabled) return;
  EndEdit();
  TStrings* items = FListBox->GetItems();
  const std::vector<int> rows = FListBox->GetSelectedRows();
  for (auto r = rows.rbegin(); r != rows.rend(); ++r) items->Delete(*r);
  UpdateButtons();
  LayoutPopup();
  SyncTextFromList(false);
  // No empty room below the last row.
  const int count = items->GetCount();
  if (count > 0 && count < FListBox->GetTopIndex() + FVisibleRows)
    FListBox->SetTopIndex(std::max(0, count - FVisibleRows));
}

namespace {

void MoveCurrent(TCustomZelvo& z, int step, const TZLVItemEvent& event) {
  TListBox* list = z.FListBox;
  const int row = list->GetItemIndex();
  TStrings* items = list->GetItems();
  // Up on the first row, Down on the last, or no current row: nothing to move.
  if (row < 0 || row + step < 0 || row + step >= items->GetCount()) return;
  bool enabled = true;
  if (event && !z.IsDestroying()) event(&z, enabled);
  if (!enabled) return;
  z.EndEdit();
  if (z.GetMultiSelect()) {
    // The two items keep their selection (the current row need not be a selected one), the
    // current row follows its item, and the text lists the selected items in their new order.
    const bool moved = list->GetSelected(row);
    const bool other = list->GetSelected(row + step);
    items->Exchange(row, row + step);
    list->SetSelected(row, other);
    list->SetSelected(row + step, moved);
    win::SendMessage(list->GetHandle(), win::LB_SETCARETINDEX, static_cast<win::WPARAM>(row + step),
                     0);
    z.SyncTextFromList(false);
  } else {
    items->Exchange(row, row + step);
    list->SetItemIndex(row + step);
  }
  z.UpdateButtons();
}

}  // namespace

void TCustomZelvo::UpClick(TObject* /*Sender*/) { MoveCurrent(*this, -1, FOnMoveUpItem); }

void TCustomZelvo::DownClick(TObject* /*Sender*/) { MoveCurrent(*this, +1, FOnMoveDownItem); }

void TCustomZelvo::PinClick(TObject* /*Sender*/) {
  FPinDown = FItemButtons[zlvbPin]->GetDown();
  FHotTrack = FPinDown ? false : !GetMultiSelect();
  LayoutButtons();
}

}  // namespace zelvo
