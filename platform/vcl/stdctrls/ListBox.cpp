// TCustomListBox: construction, the settings mirrored into the "LISTBOX" window, the
// selection, hit testing, notifications and publishing. Items: ListBoxStrings.cpp; owner
// drawing and measuring: ListBoxDraw.cpp.
#include "platform/vcl/ListBox.h"
#include "platform/vcl/Publish.h"

#include <algorithm>

#include "platform/vcl/Accessibility.h"
#include "platform/win/ListBox.h"
#include "platform/win/ListBoxSearch.h"

namespace vcl {

using namespace win;

namespace {
[[noreturn]] void RowOutOfBounds(int Index) {
  throw EListError("List index out of bounds (" + std::to_string(Index) + ")");
}

SelectionMode ModeFor(bool multiSelect, bool extendedSelect) {
  if (!multiSelect) return SelectionMode::kSingle;
  return extendedSelect ? SelectionMode::kExtended : SelectionMode::kMultiple;
}

// The row of a single selection, which also takes the caret as the window's would.
void SelectOne(ListModel& model, int index) {
  model.SetCurSel(index);
  if (model.Valid(index)) model.SetCaret(index);
}
}  // namespace

TCustomListBox::TCustomListBox(TComponent* AOwner)
    : TWinControl(AOwner), FItems(std::make_unique<TListBoxStrings>(this)) {
  // Clicks come from the window's notifications (LBN_SELCHANGE, LBN_DBLCLK), not from
  // the generic press-and-release rule.
  FControlStyle = {csSetCaption, csDoubleClicks, csOpaque};
  if (FCtl3D) FControlStyle.Include(csFramed);
  SetBounds(0, 0, 121, 97);
  SetTabStop(true);
  SetParentColor(false);
  SetColor(clWindow);
  FCanvas = new TControlCanvas();
  FCanvas->SetControl(this);
}

TCustomListBox::~TCustomListBox() {
  // The window goes before the canvas and the items it still refers to.
  if (HandleAllocated()) DestroyHandle();
  delete FCanvas;
}

void TCustomListBox::CreateParams(TCreateParams& Params) {
  TWinControl::CreateParams(Params);
  CreateSubClass(Params, kListBoxClassName);
  // LBS_NOTIFY makes the window send the LBN_ codes that CNCommand turns into clicks;
  // LBS_HASSTRINGS makes it keep the texts even when the rows are owner-drawn.
  Params.Style |= WS_VSCROLL | LBS_HASSTRINGS | LBS_NOTIFY;
  if (FSorted) Params.Style |= LBS_SORT;
  if (FMultiSelect) Params.Style |= FExtendedSelect ? LBS_EXTENDEDSEL : LBS_MULTIPLESEL;
  if (!FIntegralHeight) Params.Style |= LBS_NOINTEGRALHEIGHT;
  if (FStyle == lbOwnerDrawFixed) Params.Style |= LBS_OWNERDRAWFIXED;
  if (FStyle == lbOwnerDrawVariable) Params.Style |= LBS_OWNERDRAWVARIABLE;
  if (FBorderStyle == bsSingle) {
    if (FCtl3D)
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
}

void TCustomListBox::CreateWnd() {
  TWinControl::CreateWnd();
  // A fixed owner-drawn list asked its parent for the row height while it was being
  // made; the stored height is what that answer starts from.
  if (FStyle == lbOwnerDrawFixed)
    SendMessage(FHandle, LB_SETITEMHEIGHT, 0, MAKELPARAM(FItemHeight, 0));
  // The window works on the items' rows themselves, and on their selection: it is in
  // the mode the window's style gives, so the window keeps it.
  ListModel& model = FItems->GetModel();
  SendMessage(FHandle, LB_SETMODEL, 0, reinterpret_cast<LPARAM>(&model));
  // Rows selected without a window moved no caret; the window puts the anchor, and the
  // caret when there is none, on the last selected row, as though they had been selected
  // in it from the first row down.
  if (FMultiSelect && model.SelectedCount() > 0) {
    const int last = model.LastSelected();
    model.SetAnchor(last);
    if (model.Caret() < 0) model.SetCaret(last);
  }
  SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(FSaveTopIndex), 0);
  FSaveTopIndex = 0;
}

void TCustomListBox::DestroyWnd() {
  FSaveTopIndex = GetTopIndex();
  // The selection stays with the rows. The row that showed the focus rectangle keeps the
  // caret, as the first row of a list without a caret shows it.
  if (const int shown = GetItemIndex(); FMultiSelect && shown >= 0)
    FItems->GetModel().SetCaret(shown);
  FCanvas->FreeHandle();
  TWinControl::DestroyWnd();
}

void TCustomListBox::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CN_COMMAND:
      CNCommand(Message);
      return;
    case CN_DRAWITEM:
      CNDrawItem(Message);
      return;
    case CN_MEASUREITEM:
      CNMeasureItem(Message);
      return;
    case CM_CTL3DCHANGED:
      CMCtl3DChanged(Message);
      return;
    default:
      TWinControl::Dispatch(Message);
  }
}

void TCustomListBox::CNCommand(TMessage& Message) {
  switch (TWMCommand(Message).NotifyCode()) {
    case LBN_SELCHANGE:
      // The keys or the mouse changed the selection: a screen reader hears of the rows
      // selected and the row now current before the program's handler runs.
      if (auto* rows = dynamic_cast<TListBoxAccessible*>(FindAccessible()))
        rows->SelectionChanged();
      Click();
      break;
    case LBN_DBLCLK:
      DblClick();
      break;
  }
}

void TCustomListBox::CMCtl3DChanged(TMessage& Message) {
  if (FCtl3D)
    FControlStyle.Include(csFramed);
  else
    FControlStyle.Exclude(csFramed);
  RecreateWnd();
  TWinControl::Dispatch(Message);
}

// ---------------------------------------------------------------------------
// Selection

// The selection is the rows' own: read from them with or without the window, and set
// through the window while there is one, so that it repaints and tells of the change.

int TCustomListBox::GetItemIndex() {
  if (!HandleAllocated()) {
    const ListModel& model = FItems->GetModel();
    return FMultiSelect ? model.Caret() : model.CurSel();
  }
  if (FMultiSelect) return static_cast<int>(SendMessage(FHandle, LB_GETCARETINDEX, 0, 0));
  return static_cast<int>(SendMessage(FHandle, LB_GETCURSEL, 0, 0));
}

void TCustomListBox::SetItemIndex(int Value) {
  if (!HandleAllocated()) {
    ListModel& model = FItems->GetModel();
    if (FMultiSelect)
      model.SetCaret(Value);
    else
      SelectOne(model, model.Valid(Value) ? Value : -1);
    return;
  }
  if (GetItemIndex() == Value) return;
  if (FMultiSelect)
    SendMessage(FHandle, LB_SETCARETINDEX, static_cast<WPARAM>(Value), 0);
  else
    SendMessage(FHandle, LB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

bool TCustomListBox::GetSelected(int Index) {
  if (Index < 0 || Index >= FItems->GetCount()) RowOutOfBounds(Index);
  return FItems->GetModel().IsSelected(Index);
}

void TCustomListBox::SetSelected(int Index, bool Value) {
  // A multiple-selection window refuses a row it does not have itself, which saves
  // asking it for its count on every row of a long selection.
  const bool windowChecks = HandleAllocated() && FMultiSelect;
  if (Index < 0 || (!windowChecks && Index >= FItems->GetCount())) RowOutOfBounds(Index);
  if (!HandleAllocated()) {
    ListModel& model = FItems->GetModel();
    if (FMultiSelect)
      model.SetSelected(Index, Value);  // no focus rectangle shows, so no caret moves
    else if (Value)
      SelectOne(model, Index);
    else if (model.CurSel() == Index)
      model.SetCurSel(-1);
    return;
  }
  if (FMultiSelect) {
    if (SendMessage(FHandle, LB_SETSEL, Value ? TRUE : FALSE, Index) == LB_ERR)
      RowOutOfBounds(Index);
  } else if (Value) {
    SetItemIndex(Index);
  } else if (GetItemIndex() == Index) {
    SetItemIndex(-1);
  }
}

// Checks all rows before changing any, so a bad one throws with the selection untouched. In a
// single-selection list each selected row replaces the one before, so {2, 5} ends with 5.
void TCustomListBox::SelectRows(const std::vector<int>& Rows, bool Value) {
  const int count = FItems->GetCount();
  for (int r : Rows)
    if (r < 0 || r >= count) RowOutOfBounds(r);
  if (HandleAllocated() && FMultiSelect) {
    const LBROWS given{Rows.data(), static_cast<int>(Rows.size())};
    SendMessage(FHandle, LB_SETSELROWS, Value ? TRUE : FALSE, reinterpret_cast<LPARAM>(&given));
    return;
  }
  for (int r : Rows) SetSelected(r, Value);
}

int TCustomListBox::GetSelCount() { return FItems->GetModel().SelectedCount(); }

std::vector<int> TCustomListBox::GetSelectedRows() {
  const ListModel& model = FItems->GetModel();
  if (!FMultiSelect)
    return model.CurSel() >= 0 ? std::vector<int>{model.CurSel()} : std::vector<int>{};
  return model.SelectedIndexes(static_cast<std::size_t>(model.SelectedCount()));
}

int TCustomListBox::GetTopIndex() {
  if (!HandleAllocated()) return FSaveTopIndex;
  return static_cast<int>(SendMessage(FHandle, LB_GETTOPINDEX, 0, 0));
}

void TCustomListBox::SetTopIndex(int Value) {
  if (!HandleAllocated()) {
    FSaveTopIndex = std::max(0, Value);
    return;
  }
  if (GetTopIndex() != Value) SendMessage(FHandle, LB_SETTOPINDEX, static_cast<WPARAM>(Value), 0);
}

void TCustomListBox::Clear() { FItems->Clear(); }

// ---------------------------------------------------------------------------
// Settings that the window takes at creation

// A new selection mode keeps the row with the caret (multiple selection) or the
// selected row (single), each becoming the other. Shown in a window, the selected row
// of a single selection stays selected in the multiple one.
void TCustomListBox::SetMultiSelect(bool Value) {
  if (FMultiSelect == Value) return;
  ListModel& model = FItems->GetModel();
  const int selected = model.CurSel();
  // A window tells the row with its focus rectangle (multiple) or its caret (single).
  int index = GetItemIndex();
  if (HandleAllocated())
    index = Value ? static_cast<int>(SendMessage(FHandle, LB_GETCARETINDEX, 0, 0)) : model.Caret();
  FMultiSelect = Value;
  model.SetMode(ModeFor(FMultiSelect, FExtendedSelect));
  if (FMultiSelect) {
    model.SetCaret(index);
    if (HandleAllocated() && selected >= 0) model.SetSelected(selected, true);
  } else {
    SelectOne(model, index);
  }
  RecreateWnd();
}

// Multiple and extended selection keep the rows, the caret and the anchor.
void TCustomListBox::SetExtendedSelect(bool Value) {
  if (FExtendedSelect == Value) return;
  FExtendedSelect = Value;
  if (FMultiSelect) FItems->GetModel().Selection().ChangeMode(ModeFor(true, FExtendedSelect));
  RecreateWnd();
}

void TCustomListBox::SetIntegralHeight(bool Value) {
  if (FIntegralHeight == Value) return;
  FIntegralHeight = Value;
  RecreateWnd();
}

void TCustomListBox::SetSorted(bool Value) {
  if (FSorted == Value) return;
  FSorted = Value;
  FItems->SortRows();
  RecreateWnd();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
  if (FStyle == Value) return;
  FStyle = Value;
  RecreateWnd();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  RecreateWnd();
}

int TCustomListBox::GetItemHeight() {
  // A standard window takes its row height from its font, so it is asked; the owner-drawn styles,
  // and a list without a window, give the stored value.
  if (HandleAllocated() && FStyle == lbStandard)
    return static_cast<int>(SendMessage(FHandle, LB_GETITEMHEIGHT, 0, 0));
  return FItemHeight;
}

// Values below 1 are ignored. A standard list just stores the height, for use once the style
// becomes owner-drawn.
void TCustomListBox::SetItemHeight(int Value) {
  if (Value < 1 || FItemHeight == Value) return;
  FItemHeight = Value;
  // A variable list measures every row again, as a new window does.
  if (FStyle != lbStandard) RecreateWnd();
}

// ---------------------------------------------------------------------------
// Geometry

int TCustomListBox::ItemAtPos(TPoint Pos, bool Existing) {
  const int count = FItems->GetCount();
  if (!HandleAllocated()) return Existing ? -1 : count;
  const auto r =
      static_cast<DWORD>(SendMessage(FHandle, LB_ITEMFROMPOINT, 0, MAKELPARAM(Pos.x, Pos.y)));
  // The low word is the nearest row and the high word is nonzero when the point lies outside, so a
  // row number alone does not prove a hit.
  const int row = LOWORD(r);
  if (HIWORD(r) == 0 && row < count) return row;
  if (Existing) return -1;
  // Outside: below the last row is the place after it; elsewhere the nearest row.
  TRect client = GetClientRect();
  if (count == 0) return 0;
  const TRect last = ItemRect(count - 1);
  // With three rows of height 16 the last ends at 48, so an outside point at y 60 gives 3, the
  // place for a new row.
  if (Pos.y >= last.bottom && Pos.x >= client.left && Pos.x < client.right) return count;
  return row < count ? row : count;
}

TRect TCustomListBox::ItemRect(int Index) {
  TRect r{0, 0, 0, 0};
  const int count = FItems->GetCount();
  // Index may equal count, meaning the place after the last row; any other index outside the rows,
  // or no window, gives an empty rectangle.
  if (!HandleAllocated() || Index < 0 || Index > count) return r;
  if (Index < count || count == 0) {
    SendMessage(FHandle, LB_GETITEMRECT, static_cast<WPARAM>(Index), reinterpret_cast<LPARAM>(&r));
    return r;
  }
  // One past the last row: where a new row would go.
  SendMessage(FHandle, LB_GETITEMRECT, static_cast<WPARAM>(count - 1),
              reinterpret_cast<LPARAM>(&r));
  // A last row from 32 to 48 gives 48 to 64; with variable heights the last row's height is used
  // for the new place too.
  const int h = r.bottom - r.top;
  r.top += h;
  r.bottom += h;
  return r;
}

// ---------------------------------------------------------------------------
// Publishing

namespace {
const std::vector<std::string> kListBoxStyles{"lbStandard", "lbOwnerDrawFixed",
                                              "lbOwnerDrawVariable"};

// The stored height, not the measured one, so that a description reads back the same.
struct StoredHeight : TCustomListBox {
  // Naming the field through the derived class gives access to it, yet the pointer's type is that
  // of the base, so it works on any TCustomListBox and no StoredHeight object is needed.
  static constexpr int TCustomListBox::*Field = &StoredHeight::FItemHeight;
};
int ItemHeightGet(TCustomListBox& l) { return l.*StoredHeight::Field; }
}  // namespace

VCL_CLASS_INFO(TCustomListBox, TWinControl)

const TClassInfo* TListBox::StaticClassInfo() {
  // Built on the first call and shared after that. The list at the end sets the published order
  // and includes inherited names such as Left and OnClick.
  static const TClassInfo info = PublishOrdered(
      TClassBuilder<TListBox, TCustomListBox>("TListBox")
          .Enum("BorderStyle", &TListBox::GetBorderStyle, &TListBox::SetBorderStyle,
                BorderStyleNames(), StoredDefault(bsSingle))
          .Integer("Columns", &TListBox::GetColumns, &TListBox::SetColumns, StoredDefault(0))
          .Boolean("ExtendedSelect", &TListBox::GetExtendedSelect, &TListBox::SetExtendedSelect,
                   StoredDefault(true))
          .Enum("ImeMode", &TListBox::GetImeMode, &TListBox::SetImeMode, EnumNames(kImeModeNames),
                StoredDefault(imDontCare))
          .String("ImeName", &TListBox::GetImeName, &TListBox::SetImeName)
          .Boolean("IntegralHeight", &TListBox::GetIntegralHeight, &TListBox::SetIntegralHeight,
                   StoredDefault(false))
          .Integer("ItemHeight", &ItemHeightGet, &TListBox::SetItemHeight, StoredDefault(16))
          .Object("Items", &TListBox::GetItems)
          .Boolean("MultiSelect", &TListBox::GetMultiSelect, &TListBox::SetMultiSelect,
                   StoredDefault(false))
          .Boolean("Sorted", &TListBox::GetSorted, &TListBox::SetSorted, StoredDefault(false))
          .Enum("Style", &TListBox::GetStyle, &TListBox::SetStyle, kListBoxStyles,
                StoredDefault(lbStandard))
          .Integer("TabWidth", &TListBox::GetTabWidth, &TListBox::SetTabWidth, StoredDefault(0))
          .Event("OnDrawItem", &TListBox::OnDrawItem)
          .Event("OnMeasureItem", &TListBox::OnMeasureItem)
          .Build(),
      {"Left",           "Top",         "Width",       "Height",
       "Align",          "Anchors",     "BiDiMode",    "BorderStyle",
       "Color",          "Columns",     "Constraints", "Ctl3D",
       "DragCursor",     "DragKind",    "DragMode",    "Enabled",
       "ExtendedSelect", "Font",        "ImeMode",     "ImeName",
       "IntegralHeight", "ItemHeight",  "Items",       "MultiSelect",
       "ParentBiDiMode", "ParentColor", "ParentCtl3D", "ParentFont",
       "ParentShowHint", "ShowHint",    "Sorted",      "Style",
       "TabOrder",       "TabStop",     "TabWidth",    "Visible",
       "OnClick",        "OnDblClick",  "OnDrawItem",  "OnEnter",
       "OnExit",         "OnKeyDown",   "OnKeyPress",  "OnKeyUp",
       "OnMeasureItem",  "OnMouseDown", "OnMouseMove", "OnMouseUp"});
  return &info;
}

}  // namespace vcl
