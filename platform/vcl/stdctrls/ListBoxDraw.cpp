// Owner-drawn list boxes: the reflected WM_DRAWITEM paints a row through OnDrawItem (or
// the plain drawing) on Canvas set up for that row, and WM_MEASUREITEM asks
// OnMeasureItem for a row's height.
#include "platform/vcl/ListBox.h"
#include "platform/win/Scope.h"

namespace vcl {

using namespace win;

void TCustomListBox::CNDrawItem(TMessage& Message) {
  auto* dis = TWMDrawItem(Message).DrawItemStruct();
  if (!dis) return;
  const TOwnerDrawState state = OwnerDrawStateFromItemState(dis->itemState);
  // The canvas draws on the row's DC for this call only; its own DC (if any) goes first.
  FCanvas->FreeHandle();
  FCanvas->SetHandle(dis->hDC);
  win::ScopeExit release([this] { FCanvas->SetHandle(nullptr); });
  FCanvas->SetFont(FFont);
  FCanvas->GetBrush()->Assign(FBrush);
  // An owner-draw handler inherits the list's reading order.
  int textFlags = FCanvas->GetTextFlags() & ~static_cast<int>(ETO_RTLREADING);
  if (UseRightToLeftReading()) textFlags |= ETO_RTLREADING;
  FCanvas->SetTextFlags(textFlags);
  if (state.Contains(odSelected)) {
    FCanvas->GetBrush()->SetColor(clHighlight);
    FCanvas->GetFont()->SetColor(clHighlightText);
  }
  const TRect rect = dis->rcItem;
  const int index = static_cast<int>(dis->itemID);
  if (index >= 0)
    DrawItem(index, rect, state);
  else
    FCanvas->FillRect(rect);
  if (state.Contains(odFocused)) FCanvas->DrawFocusRect(rect);
  Message.Result = 1;
}

void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
  if (OnDrawItem && !IsDestroying()) {
    OnDrawItem(this, Index, Rect, State);
    return;
  }
  FCanvas->FillRect(Rect);
  if (Index >= FItems->GetCount()) return;
  // Right-to-left alignment draws the row from the right, with the same room.
  const std::string text = FItems->Get(Index);
  const int x =
      UseRightToLeftAlignment() ? Rect.right - 2 - FCanvas->TextWidth(text) : Rect.left + 2;
  FCanvas->TextOut(x, Rect.top, text);
}

void TCustomListBox::CNMeasureItem(TMessage& Message) {
  auto* mis = TWMMeasureItem(Message).MeasureItemStruct();
  if (!mis) return;
  // Fixed rows all take ItemHeight; variable ones ask.
  int height = FItemHeight;
  if (FStyle == lbOwnerDrawVariable) MeasureItem(static_cast<int>(mis->itemID), height);
  mis->itemHeight = static_cast<UINT>(height);
  Message.Result = 1;
}

void TCustomListBox::MeasureItem(int Index, int& Height) {
  if (OnMeasureItem && !IsDestroying()) OnMeasureItem(this, Index, Height);
}

}  // namespace vcl
