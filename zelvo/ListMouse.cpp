// What the mouse does in the popup's list: a press copies the selection into the text
// and may start an item drag; without a held button the selection follows the mouse
// (hot tracking); a held button drags the item, shown by an XOR drop mark; the release
// moves the item or closes the popup; and a timer scrolls the list one line at a time
// while the mouse rests at its top or bottom edge, faster by 50 ms per line down to
// 100 ms. Every mouse button acts alike.
#include <algorithm>

#include "platform/win/Win.h"
#include "zelvo/Zelvo.h"

namespace zelvo {

using namespace vcl;

namespace {

constexpr unsigned kRestInterval = 500;
constexpr unsigned kFastestInterval = 100;
constexpr unsigned kSpeedUp = 50;
constexpr int kTopBand = 4;     // rows 0..3 and everything above the list
constexpr int kBottomBand = 4;  // the last 3 rows and everything below

}  // namespace

// ---------------------------------------------------------------------------
// Helpers shared by the handlers

namespace {

struct ListGeometry {
  TListBox* list;
  bool InColumns(int x) const { return x >= 0 && x <= list->GetClientWidth(); }
  bool InTopZone(int y) const { return y < kTopBand; }
  bool InBottomZone(int y) const { return y > list->GetHeight() - kBottomBand; }
  int RowAt(int x, int y) const { return list->ItemAtPos(TPoint{x, y}, true); }
};

void StopTimer(TTimer* timer) {
  timer->SetEnabled(false);
  timer->SetInterval(kRestInterval);
}

}  // namespace

// The row the drop mark stands on when the mouse is off the rows: the first visible
// row when scrolling up, the last visible one when scrolling down. A DropDownCount
// below 1 still shows one row, so the edge is counted from that row, not above it.
static int EdgeRow(TListBox* list, bool scrollUp, int dropDownCount) {
  if (scrollUp) return list->GetTopIndex();
  return std::min(list->GetItems()->GetCount(), list->GetTopIndex() + std::max(dropDownCount, 1)) -
         1;
}

// The zone step: edge bands start the timer in their direction, the middle stops it;
// beside the list nothing changes.
static void ZoneStep(TCustomZelvo& z, int x, int y) {
  const ListGeometry g{z.FListBox};
  if (!g.InColumns(x)) return;
  if (g.InTopZone(y)) {
    z.FScrollUp = true;
    z.FScrollTimer->SetEnabled(true);
  } else if (g.InBottomZone(y)) {
    z.FScrollUp = false;
    z.FScrollTimer->SetEnabled(true);
  } else {
    StopTimer(z.FScrollTimer);
  }
}

// ---------------------------------------------------------------------------
// Handlers

void TCustomZelvo::ListMouseDown(TObject* /*Sender*/, TMouseButton /*Button*/,
                                 TShiftState /*Shift*/, int X, int Y) {
  if (!FPopup->GetVisible()) return;
  FButtonPanel->SetFocus();
  FListMouseDown = true;
  win::SetCapture(FListBox->GetHandle());
  FDragIndex = ListGeometry{FListBox}.RowAt(X, Y);
  if (FItemDrag) ZoneStep(*this, X, Y);
  SyncTextFromList(false);  // the list box's own handling of the press chose the rows
  UpdateButtons();
}

void TCustomZelvo::ListMouseMove(TObject* /*Sender*/, TShiftState /*Shift*/, int X, int Y) {
  const ListGeometry g{FListBox};
  int row = g.RowAt(X, Y);
  if (!FListMouseDown && FHotTrack && row >= 0) FListBox->SetItemIndex(row);
  if (FItemDrag && FListMouseDown) {
    if (row == FDragIndex) {
      SetDragOver(false);
      DrawDropMark(-1);
    } else {
      // Off the rows the mark stands at the edge the list scrolls towards (the
      // direction of the previous step: this move's zone step comes below).
      if (row < 0 && g.InColumns(X)) row = EdgeRow(FListBox, FScrollUp, FDropDownCount);
      SetDragOver(true);
      DrawDropMark(row);
    }
  }
  if (!FListMouseDown && FHotTrack) UpdateButtons();
  const bool hoverScrolling = FAutoScroll && FMouseInList && !FListMouseDown;
  const bool dragScrolling = FListMouseDown && FItemDrag;
  if (hoverScrolling || dragScrolling) ZoneStep(*this, X, Y);
}

void TCustomZelvo::ListMouseUp(TObject* /*Sender*/, TMouseButton /*Button*/, TShiftState /*Shift*/,
                               int X, int Y) {
  // Only a button pressed on a row of the list drags that row: a release after a press
  // elsewhere finds the row of an earlier press, which may since be another item or gone.
  const bool pressedHere = FListMouseDown;
  const int dragged = FDragIndex;
  FListMouseDown = false;
  if (FListBox->HandleAllocated() && win::GetCapture() == FListBox->GetHandle())
    win::ReleaseCapture();
  EndEdit();
  if (FScrollTimer->GetEnabled()) StopTimer(FScrollTimer);
  if (FItemDrag && FDropMarkShown) {
    SetDragOver(false);
    DrawDropMark(-1);  // at the edge that the pressed row chose
  }
  FDragIndex = -1;
  if (FItemDrag && pressedHere && dragged >= 0 && dragged < GetItems()->GetCount()) {
    const int target = ListGeometry{FListBox}.RowAt(X, Y);
    if (target >= 0 && target != dragged) {
      // The item moves without the list jumping; the popup stays open.
      const int top = FListBox->GetTopIndex();
      const bool selected = GetMultiSelect() && FListBox->GetSelected(dragged);
      FListBox->GetItems()->Move(dragged, target);
      FListBox->SetTopIndex(top);
      if (GetMultiSelect()) {
        // The list forgets a moved row's selection; the item keeps it, and the text lists
        // the selected items in their new order.
        if (selected) FListBox->SetSelected(target, true);
        SyncTextFromList(false);
      }
      if (!FHotTrack) FListBox->SetItemIndex(target);
      SelectionChanged();  // the current row may now be the first or the last
      return;
    }
  }
  if (!GetMultiSelect() && !FPinDown) CloseUp();
}

void TCustomZelvo::ScrollTimerTick(TObject* /*Sender*/) {
  const ListGeometry g{FListBox};
  win::POINT cursor{};
  win::GetCursorPos(&cursor);
  const TPoint p = FListBox->ScreenToClient(cursor);
  if (!g.InColumns(p.x)) {
    // Paused, not reset: the scrolling resumes at the pace it had reached.
    FScrollTimer->SetEnabled(false);
    return;
  }
  FDropMarkShown = false;
  DrawDropMark(-1);  // the mark goes before the list moves
  const unsigned interval = FScrollTimer->GetInterval();
  if (interval > kFastestInterval) FScrollTimer->SetInterval(interval - kSpeedUp);

  win::HWND list = FListBox->GetHandle();
  const int before = win::GetScrollPos(list, win::SB_VERT);
  win::SendMessage(list, win::WM_VSCROLL, FScrollUp ? win::SB_LINEUP : win::SB_LINEDOWN, 0);
  win::SendMessage(list, win::WM_VSCROLL, win::SB_ENDSCROLL, 0);
  int row = g.RowAt(p.x, p.y);
  if (win::GetScrollPos(list, win::SB_VERT) == before)
    StopTimer(FScrollTimer);  // the list is at its end in that direction
  else if (!FListMouseDown && FHotTrack && row >= 0)
    FListBox->SetItemIndex(row);
  if (FDragOver) {
    FDropMarkShown = true;
    if (row < 0) row = EdgeRow(FListBox, FScrollUp, FDropDownCount);
    DrawDropMark(row);
  }
}

void TCustomZelvo::SetDragOver(bool Value) {
  FDropMarkShown = Value;
  FDragOver = Value;
}

void TCustomZelvo::DrawDropMark(int Index) {
  if (Index == FDropMarkIndex) return;
  TCanvas* canvas = FListBox->GetCanvas();
  canvas->GetPen()->SetMode(pmXor);
  canvas->GetPen()->SetColor(clGray);
  canvas->GetPen()->SetWidth(2);
  // Above the source the line sits inside the row's top edge (the item lands before
  // it); below it, or on it, inside the bottom edge (the item lands after it). XOR
  // drawing the same line again removes it.
  auto line = [&](int row) {
    const TRect r = FListBox->ItemRect(row);
    const int y = row < FDragIndex ? r.top + 1 : r.bottom - 1;
    canvas->MoveTo(0, y);
    canvas->LineTo(FListBox->GetClientWidth(), y);
  };
  if (FDropMarkIndex >= 0) line(FDropMarkIndex);
  FDropMarkIndex = Index;
  if (Index >= 0) line(Index);
}

}  // namespace zelvo
