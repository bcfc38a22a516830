// The "LISTBOX" window procedure: creation, the LB_ messages on the rows and
// the selection, and the dispatch of input and painting to ListBoxInput.cpp
// and ListBoxView.cpp.
#include "platform/win/ListBox.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/win/ListBoxSearch.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/controls/ListBoxImpl.h"

namespace win {

namespace listbox {

namespace {

// Ties a window to its State: set in WM_NCCREATE, removed in WM_NCDESTROY, and read back through
// StateOf.
constexpr const char* kStateProp = "zelvo.listbox";

SelectionMode ModeOf(DWORD style) {
  // Extended wins when both multiple-selection styles are set.
  if (style & LBS_EXTENDEDSEL) return SelectionMode::kExtended;
  if (style & LBS_MULTIPLESEL) return SelectionMode::kMultiple;
  return SelectionMode::kSingle;
}

int FontHeight(HFONT font) {
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) return 16;
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(SYSTEM_FONT));
  TEXTMETRIC tm;
  const int h = GetTextMetrics(dc, &tm) && tm.tmHeight > 0 ? tm.tmHeight : 16;
  // The old font goes back in before the DC is deleted, so that the caller's font is not left
  // selected in it.
  SelectObject(dc, old);
  DeleteDC(dc);
  return h;
}

// Asks the parent for a row's height (WM_MEASUREITEM); `fallback` if it does
// not answer with a usable one.
int Measure(State& s, int index, std::uintptr_t data, int fallback) {
  HWND parent = GetParent(s.hwnd);
  if (!parent) return fallback;
  MEASUREITEMSTRUCT mis;
  mis.CtlType = ODT_LISTBOX;
  mis.CtlID = static_cast<UINT>(GetDlgCtrlID(s.hwnd));
  mis.itemID = static_cast<UINT>(index);
  mis.itemWidth = static_cast<UINT>(ClientRect(s).right);
  // Filled in beforehand, so a parent that ignores the message leaves the fallback in place.
  mis.itemHeight = static_cast<UINT>(fallback);
  mis.itemData = data;
  // Runs the parent's code, which may change the rows or destroy this window. MeasureAll and
  // RowInserted therefore look the state up again before going on.
  SendMessage(parent, WM_MEASUREITEM, mis.CtlID, reinterpret_cast<LPARAM>(&mis));
  const int h = static_cast<int>(mis.itemHeight);
  // A height of 0 or one that turns negative as an int gives the fallback, and anything above
  // 32767 is held to 32767.
  return h >= 1 ? std::min(h, 0x7FFF) : fallback;
}

LRESULT InsertRow(State& s, int index, const char* text) {
  // Valid places are 0 to Count, the last meaning after all rows, and -1, which LB_ADDSTRING
  // passes for an unsorted list.
  if (index < -1 || index > s.model->Count()) return LB_ERR;
  // The window follows through RowInserted.
  const int at = s.model->Insert(index, text ? text : "");
  return at < 0 ? LB_ERR : at;
}

LRESULT DeleteRow(State& s, int index) {
  ListModel& model = *s.model;
  if (!model.Erase(index)) return LB_ERR;
  // Success answers with the number of rows left, so deleting the last one gives 0.
  return model.Count();
}

// Measures every row in order, as rows loaded one by one are; false when the window
// went meanwhile.
bool MeasureAll(State& s) {
  HWND hwnd = s.hwnd;
  ListModel& model = *s.model;
  RowHeights& heights = model.Heights();
  heights.Clear();
  heights.Reserve(static_cast<std::size_t>(model.Count()));
  // Count is read again on each turn, as the parent may add or remove rows while it is being
  // asked.
  for (int i = 0; i < model.Count(); ++i) {
    // The row gets the default height first, so that it has an entry if the parent asks about it
    // while measuring.
    heights.Append(s.itemHeight);
    const int h = Measure(s, i, model.Item(i).data, s.itemHeight);
    // The handle was copied before the loop because `s` may be gone by now; it is only compared by
    // address, not read.
    if (StateOf(hwnd) != &s) return false;
    if (model.Valid(i)) heights.Set(static_cast<std::size_t>(i), h);
  }
  return true;
}

// Row-height changes move every row below.
LRESULT SetItemHeight(State& s, int index, int height) {
  if (height < 1 || height > 255) return LB_ERR;
  // With variable heights the message sets one row; otherwise one height serves the whole list and
  // the index is not looked at.
  if (s.Variable()) {
    if (!s.model->Valid(index)) return LB_ERR;
    s.model->Heights().Set(static_cast<std::size_t>(index), height);
  } else {
    s.itemHeight = height;
    FitIntegralHeight(s);
  }
  // Other heights change how many rows fit, so the top row is brought back into range before the
  // scroll bar is set from it.
  s.top = std::min(s.top, MaxTop(s));
  UpdateScrollBar(s);
  if (s.redraw) InvalidateRect(s.hwnd, nullptr, TRUE);
  return LB_OKAY;
}

LRESULT ItemFromPoint(const State& s, int x, int y) {
  const RECT c = ClientRect(s);
  const int count = s.model->Count();
  // An empty list answers row 0 with the outside flag set, which is 0x10000.
  if (count == 0) return static_cast<LRESULT>(static_cast<DWORD>(MAKELPARAM(0, 1)));
  bool outside = x < c.left || x >= c.right || y < c.top || y >= c.bottom;
  int row;
  // A point above the window takes the first visible row and one below the last row takes the last
  // row, both flagged as outside.
  if (y < 0) {
    row = s.top;
  } else {
    row = RowAtY(s, y);
    if (row < 0) {
      row = count - 1;
      outside = true;
    }
  }
  // The row is in the low word and the outside flag in the high word: row 5 missed to the side
  // gives 0x10005.
  return static_cast<LRESULT>(static_cast<DWORD>(MAKELPARAM(row, outside ? 1 : 0)));
}

void SelectionTouched(State& s, int index) {
  EnsureVisible(s, index);
  Refresh(s);
}

// Index -1 clears the selection and answers LB_ERR although it worked, as callers of LB_SETCURSEL
// expect. The caret then stays where it was.
LRESULT SetCurSel(State& s, int index) {
  if (s.model->MultiSelect()) return LB_ERR;
  if (index != -1 && !s.model->Valid(index)) return LB_ERR;
  // Read before the change, because both the old and the new row have to be repainted.
  const int old = s.model->CurSel();
  s.model->SetCurSel(index);
  if (index >= 0) SetCaret(s, index);
  InvalidateRow(s, old);
  InvalidateRow(s, index);
  if (index >= 0) EnsureVisible(s, index);
  Refresh(s);
  return index < 0 ? LB_ERR : index;
}

LRESULT SetSel(State& s, bool select, int index) {
  if (!s.model->MultiSelect()) return LB_ERR;
  // Index -1 stands for the whole list; caret and anchor do not move.
  if (index == -1) {
    if (select)
      s.model->SetRange(0, s.model->Count() - 1, true);
    else
      s.model->ClearSelection();
    if (s.redraw) InvalidateRect(s.hwnd, nullptr, TRUE);
    Refresh(s);
    return LB_OKAY;
  }
  if (!s.model->Valid(index)) return LB_ERR;
  s.model->SetSelected(index, select);
  InvalidateRow(s, index);
  // Only selecting one row moves the caret and the anchor there; deselecting leaves
  // both where they are, so a program that rewrites the selection from the last row
  // up keeps the current row on the first selected one.
  if (select) {
    SetCaret(s, index);
    s.model->SetAnchor(index);
  }
  Refresh(s);
  return LB_OKAY;
}

LRESULT SetSelRows(State& s, bool select, const LBROWS* given) {
  if (!s.model->MultiSelect() || !given || given->count < 0 || (given->count > 0 && !given->rows))
    return LB_ERR;
  const int* rows = given->rows;
  const int count = given->count;
  // Every row is checked before the first is changed, so one bad index leaves the whole selection
  // as it was.
  for (int i = 0; i < count; ++i)
    if (!s.model->Valid(rows[i])) return LB_ERR;
  for (int i = 0; i < count; ++i) {
    s.model->SetSelected(rows[i], select);
    InvalidateRow(s, rows[i]);
  }
  // The last row given gets the caret and the anchor, the same result as selecting the rows one at
  // a time with LB_SETSEL.
  if (select && count > 0) {
    SetCaret(s, rows[count - 1]);
    s.model->SetAnchor(rows[count - 1]);
  }
  Refresh(s);
  return LB_OKAY;
}

LRESULT SelRange(State& s, int first, int last, bool select) {
  if (!s.model->MultiSelect()) return LB_ERR;
  if (s.model->Count() == 0) return LB_OKAY;
  s.model->SetRange(first, last, select);
  // Repainting starts at the lower end of the range or at the first visible row, whichever is
  // further down: rows 40 to 3 with top 10 repaint from 10.
  InvalidateFrom(s, std::max(std::min(first, last), s.top));
  Refresh(s);
  return LB_OKAY;
}

void FocusChanged(State& s, bool gained) {
  // A drag cannot go on without the focus, so it ends before the parent is told.
  if (!gained) EndTracking(s, false);
  InvalidateRow(s, ShownCaret(s));
  HWND hwnd = s.hwnd;
  Notify(s, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
  // The parent may destroy the list while handling the notification, so the state is looked up
  // again through the saved handle.
  if (State* live = StateOf(hwnd)) Refresh(*live);
}

// Runs at WM_CREATE, once the State is attached. A fixed owner-drawn list asks its parent for the
// height this one time, while a variable one asks again for each row as it comes.
void Create(State& s) {
  s.itemHeight = FontHeight(nullptr);
  if (s.style & LBS_OWNERDRAWFIXED) s.itemHeight = Measure(s, 0, 0, s.itemHeight);
  UpdateScrollBar(s);
}

LRESULT Find(const State& s, WPARAM start, LPARAM text, bool exact) {
  if (!text) return LB_ERR;
  const int found =
      s.model->Find(reinterpret_cast<const char*>(text), static_cast<int>(start), exact);
  return found < 0 ? LB_ERR : found;
}

LRESULT SelectString(State& s, WPARAM start, LPARAM text) {
  const LRESULT found = Find(s, start, text, false);
  if (found == LB_ERR) return LB_ERR;
  const int i = static_cast<int>(found);
  // With multiple selection the found row is added to those already selected; a single-selection
  // list replaces its row through SetCurSel.
  if (s.model->MultiSelect()) {
    s.model->SetSelected(i, true);
    SetCaret(s, i);
    InvalidateRow(s, i);
    SelectionTouched(s, i);
    return found;
  }
  SetCurSel(s, i);
  return found;
}

}  // namespace

// Null before WM_NCCREATE and after WM_NCDESTROY. Code that has called out to the parent uses this
// to learn whether its State still exists.
State* StateOf(HWND hwnd) { return static_cast<State*>(GetProp(hwnd, kStateProp)); }

// ---------------------------------------------------------------------------
// The rows the window works on, and what it does when they change

namespace {
// Adopted rows stay with their owner; what only this window kept of them goes, unless
// another window works on them now.
void GiveBack(ListModel& model, const State& s) {
  // A model that has since passed to another window must keep that window's observer and row
  // heights.
  if (model.Observer() != &s) return;
  model.SetObserver(nullptr);
  model.Heights().Clear();
}
}  // namespace

State::~State() {
  // The window's own rows are part of the State and go with it; only an adopted model outlives it
  // and has to be released.
  if (model != &own) GiveBack(*model, *this);
}

// Changes the rows the window shows; null brings back its own. The former model is released first,
// then the new one is taken from any other window, and only then does this window become its
// observer. Adopting the same model again is allowed: its heights are cleared and RowsReset builds
// them anew.
void State::Adopt(ListModel* adopted) {
  if (model != &own) GiveBack(*model, *this);
  // One window works on a model at a time: one that worked on it goes back to its own
  // rows rather than go on showing rows it is no longer told about.
  if (adopted && adopted->Observer() && adopted->Observer() != this)
    adopted->Observer()->ModelTaken();
  model = adopted ? adopted : &own;
  model->SetObserver(this);
  // A model in the window's mode keeps its selection; any other starts with none.
  if (model->Mode() != ModeOf(style)) model->SetMode(ModeOf(style));
  top = 0;
  RowsReset();
}

void State::RowInserted(int at) {
  // Kept because measuring may destroy the window, after which no member may be read.
  HWND h = hwnd;
  if (Variable()) {
    // The row is in place before the parent measures it, as it may ask for it.
    model->Heights().Insert(static_cast<std::size_t>(at), itemHeight);
    const int height = Measure(*this, at, model->Item(at).data, itemHeight);
    if (StateOf(h) != this) return;
    // The parent may have removed rows while it was asked, so the place is checked again before
    // the height is stored.
    if (model->Valid(at)) model->Heights().Set(static_cast<std::size_t>(at), height);
  }
  UpdateScrollBar(*this);
  if (State* s = StateOf(h)) InvalidateFrom(*s, at);
}

void State::RowErased(int index) {
  // The height goes before MaxTop is asked, so that heights and rows agree again.
  if (Variable()) model->Heights().Erase(static_cast<std::size_t>(index));
  top = std::min(top, MaxTop(*this));
  UpdateScrollBar(*this);
  // If the top row had to move up, everything visible shifts, not just what follows the erased
  // row: erasing 9 while top falls from 6 to 5 repaints from 5.
  InvalidateFrom(*this, std::min(index, top));
}

void State::RowChanged(int index) { InvalidateRow(*this, index); }

void State::RowsReset() {
  if (Variable()) {
    if (!MeasureAll(*this)) return;
  } else {
    // With one common height the per-row list stays empty, and itemHeight is used.
    model->Heights().Clear();
  }
  top = model->Count() == 0 ? 0 : std::min(top, MaxTop(*this));
  UpdateScrollBar(*this);
  if (redraw) InvalidateRect(hwnd, nullptr, TRUE);
}

LRESULT Dispatch(State& s, UINT msg, WPARAM wParam, LPARAM lParam) {
  HWND hwnd = s.hwnd;
  // Refers to the model in use when the message arrived. LB_SETMODEL replaces s.model, so nothing
  // may use this reference after Adopt.
  ListModel& model = *s.model;
  // The cast turns a wParam of -1 back into a negative index. Messages that carry their row in
  // lParam do not use it.
  const int index = static_cast<int>(wParam);
  switch (msg) {
    // Rows
    case LB_ADDSTRING: {
      const char* text = reinterpret_cast<const char*>(lParam);
      // LBS_SORT applies only here; LB_INSERTSTRING puts the row where it is told, even in a
      // sorted list.
      const int at = (s.style & LBS_SORT) ? model.SortedPosition(text ? text : "") : -1;
      return InsertRow(s, at, text);
    }
    case LB_INSERTSTRING:
      return InsertRow(s, index, reinterpret_cast<const char*>(lParam));
    case LB_DELETESTRING:
      return DeleteRow(s, index);
    case LB_RESETCONTENT:
      model.Clear();
      return LB_OKAY;
    case LB_SETMODEL:
      s.Adopt(reinterpret_cast<ListModel*>(lParam));
      return LB_OKAY;
    case LB_GETCOUNT:
      return model.Count();
    case LB_GETTEXT: {
      // The caller passes a std::string to be filled, not a character buffer, so it need not ask
      // for the length first.
      auto* out = reinterpret_cast<std::string*>(lParam);
      if (!model.Valid(index) || !out) return LB_ERR;
      *out = model.Item(index).text;
      return static_cast<LRESULT>(out->size());
    }
    case LB_GETTEXTLEN:
      return model.Valid(index) ? static_cast<LRESULT>(model.Item(index).text.size()) : LB_ERR;
    case LB_SETITEMDATA:
      return model.SetData(index, static_cast<std::uintptr_t>(lParam)) ? LB_OKAY : LB_ERR;
    case LB_GETITEMDATA:
      return model.Valid(index) ? static_cast<LRESULT>(model.Item(index).data) : LB_ERR;
    case LB_INITSTORAGE:
      // wParam is the number of rows to come on top of those present. The answer is the total: 10
      // rows and a wParam of 50 give 60.
      model.Reserve(static_cast<std::size_t>(model.Count()) + wParam);
      if (s.Variable())
        s.model->Heights().Reserve(static_cast<std::size_t>(model.Count()) + wParam);
      return static_cast<LRESULT>(model.Count() + static_cast<LRESULT>(wParam));
    case LB_FINDSTRING:
      return Find(s, wParam, lParam, false);
    case LB_FINDSTRINGEXACT:
      return Find(s, wParam, lParam, true);
    case LB_FINDSTRINGEXACTBEFORE: {
      if (!lParam) return LB_ERR;
      const int found =
          model.FindLast(reinterpret_cast<const char*>(lParam), static_cast<int>(wParam));
      return found < 0 ? LB_ERR : found;
    }
    case LB_FINDSTRINGSEXACTLAST: {
      auto* finds = reinterpret_cast<LBFINDLAST*>(lParam);
      if (!finds) return LB_ERR;
      const auto n = static_cast<std::size_t>(wParam);
      // Both arrays get their full size at once, so no key moves while queries are built from
      // them, and the keys outlive the search.
      std::vector<std::string> keys(n);
      std::vector<ListModel::LastQuery> queries(n);
      for (std::size_t i = 0; i < n; ++i) {
        // A bad entry ends the message before any `found` is written, so the caller's array is
        // either filled completely or left alone.
        if (!finds[i].text || (finds[i].count > 0 && !finds[i].rows)) return LB_ERR;
        keys[i] = FoldForMatching(finds[i].text);
        queries[i] = ListModel::LastQuery{keys[i], finds[i].count, finds[i].rows, 0};
      }
      model.FindLastOfEach(queries.data(), n);
      for (std::size_t i = 0; i < n; ++i) finds[i].found = queries[i].found;
      return LB_OKAY;
    }
    case LB_SELECTSTRING:
      return SelectString(s, wParam, lParam);
    case LB_SETCOUNT:
      return LB_ERR;  // no LBS_NODATA lists

    // Selection
    case LB_SETCURSEL:
      return SetCurSel(s, index);
    case LB_GETCURSEL:
      // With multiple selection this is the caret's row, whether or not that row is selected.
      if (model.MultiSelect()) return model.Caret() >= 0 ? model.Caret() : LB_ERR;
      return model.CurSel() >= 0 ? model.CurSel() : LB_ERR;
    case LB_SETSEL:
      // This message has its arguments the other way round: the flag in wParam and the row in
      // lParam.
      return SetSel(s, wParam != 0, static_cast<int>(lParam));
    case LB_SETSELROWS:
      return SetSelRows(s, wParam != 0, reinterpret_cast<const LBROWS*>(lParam));
    case LB_GETSEL:
      if (!model.Valid(index)) return LB_ERR;
      return model.IsSelected(index) ? 1 : 0;
    case LB_GETSELCOUNT:
      return model.MultiSelect() ? model.SelectedCount() : LB_ERR;
    case LB_GETSELITEMS: {
      if (!model.MultiSelect()) return LB_ERR;
      int* out = reinterpret_cast<int*>(lParam);
      if (!out) return LB_ERR;
      // wParam limits how many rows are copied, and the caller's array must have room for that
      // many.
      const std::vector<int> rows = model.SelectedIndexes(static_cast<std::size_t>(wParam));
      std::copy(rows.begin(), rows.end(), out);
      return static_cast<LRESULT>(rows.size());
    }
    case LB_SELITEMRANGE:
      // Both ends share one lParam at 16 bits each, so rows above 65535 need LB_SELITEMRANGEEX.
      return SelRange(s, LOWORD(static_cast<std::uintptr_t>(lParam)),
                      HIWORD(static_cast<std::uintptr_t>(lParam)), wParam != 0);
    case LB_SELITEMRANGEEX: {
      // first <= last selects; first > last deselects [last, first].
      const int first = index, last = static_cast<int>(lParam);
      return first <= last ? SelRange(s, first, last, true) : SelRange(s, last, first, false);
    }
    case LB_SETCARETINDEX: {
      if (!model.Valid(index)) return LB_ERR;
      SetCaret(s, index);
      SelectionTouched(s, index);
      return LB_OKAY;
    }
    case LB_GETCARETINDEX:
      return model.Count() > 0 ? ShownCaret(s) : LB_ERR;
    case LB_SETANCHORINDEX:
      if (!model.Valid(index)) return LB_ERR;
      model.SetAnchor(index);
      return LB_OKAY;
    case LB_GETANCHORINDEX:
      return model.Anchor() >= 0 ? model.Anchor() : LB_ERR;

    // Geometry
    case LB_SETTOPINDEX:
      if (!model.Valid(index)) return LB_ERR;
      SetTop(s, index);
      Refresh(s);
      return LB_OKAY;
    case LB_GETTOPINDEX:
      return s.top;
    case LB_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      // Row 0 is answered for an empty list too, so a caller can learn where the first row would
      // be.
      if (!r || !(model.Valid(index) || (index == 0 && model.Count() == 0))) return LB_ERR;
      *r = RowRect(s, index);
      return LB_OKAY;
    }
    case LB_ITEMFROMPOINT:
      return ItemFromPoint(s, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
    case LB_SETITEMHEIGHT:
      // The low word is read as signed: 0xFFFF becomes -1, which SetItemHeight refuses.
      return SetItemHeight(
          s, index,
          static_cast<int>(static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)))));
    case LB_GETITEMHEIGHT:
      if (s.Variable() && model.Count() > 0)
        return model.Valid(index) ? RowHeight(s, index) : LB_ERR;
      return s.itemHeight;

    // Window
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      // Owner-drawn rows keep the height they were given, since the font says nothing about what
      // the parent draws.
      if (!s.OwnerDraw()) s.itemHeight = FontHeight(s.font);
      FitIntegralHeight(s);
      s.top = std::min(s.top, MaxTop(s));
      UpdateScrollBar(s);
      if (lParam && s.redraw) InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(s.font);
    case WM_SETREDRAW:
      s.redraw = wParam != 0;
      // Repaints were held back while redraw was off, so the scroll bar and the whole window are
      // brought up to date at once.
      if (s.redraw) {
        UpdateScrollBar(s);
        InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_SIZE:
      FitIntegralHeight(s);
      // The state is looked up again after FitIntegralHeight, and `s` is not used past this point.
      if (State* live = StateOf(hwnd)) {
        live->top = std::min(live->top, MaxTop(*live));
        UpdateScrollBar(*live);
        if (live->redraw) InvalidateRect(hwnd, nullptr, TRUE);
      }
      return 0;
    case WM_ENABLE:
      InvalidateRect(hwnd, nullptr, TRUE);
      return 0;
    case WM_GETDLGCODE:
      // Inside a dialog this keeps arrow keys and typed characters for the list; otherwise the
      // dialog would use them to move between controls.
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
      FocusChanged(s, true);
      return 0;
    case WM_KILLFOCUS:
      FocusChanged(s, false);
      return 0;

    // Input
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      OnButtonDown(s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, wParam,
                   msg == WM_LBUTTONDBLCLK);
      return 0;
    case WM_MOUSEMOVE:
      OnMouseMove(s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONUP:
      OnButtonUp(s);
      return 0;
    case WM_CAPTURECHANGED:
      // Capture passing to this same window does not end a drag; losing it to another one does.
      if (reinterpret_cast<HWND>(lParam) != hwnd) EndTracking(s, false);
      return 0;
    case WM_TIMER:
      if (wParam == kTrackTimer) {
        OnTrackTimer(s);
        return 0;
      }
      return DefWindowProc(hwnd, msg, wParam, lParam);
    case WM_KEYDOWN:
      OnKeyDown(s, static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
      OnChar(s, static_cast<char32_t>(wParam));
      return 0;
    case WM_MOUSEWHEEL:
      OnWheel(s, GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_VSCROLL:
      OnVScroll(s, LOWORD(wParam), HIWORD(wParam));
      return 0;

    // Painting
    case WM_ERASEBKGND:
      return 1;  // WM_PAINT fills the background with the parent's brush
    case WM_PAINT: {
      // A DC in wParam means drawing into the caller's surface: the full client area is painted
      // and BeginPaint is left out, so the window's own update region stays pending.
      if (wParam) {
        Paint(s, reinterpret_cast<HDC>(wParam), ClientRect(s));
        return 0;
      }
      PAINTSTRUCT ps;
      // BeginPaint also clears the update region; without it WM_PAINT would keep coming back.
      HDC dc = BeginPaint(hwnd, &ps);
      if (dc) Paint(s, dc, ps.rcPaint);
      EndPaint(hwnd, &ps);
      return 0;
    }
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace listbox

LRESULT ListBoxWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  using listbox::State;
  // The State is made here, ahead of WM_CREATE, because everything sent from then on expects to
  // find it.
  if (msg == WM_NCCREATE) {
    auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
    const DWORD style = cs ? static_cast<DWORD>(cs->style) : 0;
    auto* s = new State(listbox::ModeOf(style));
    s->hwnd = hwnd;
    s->style = style;
    s->hasVScroll = (style & WS_VSCROLL) != 0;
    SetProp(hwnd, listbox::kStateProp, s);
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }
  State* s = listbox::StateOf(hwnd);
  // Some messages arrive before WM_NCCREATE, and they get the default handling.
  if (!s) return DefWindowProc(hwnd, msg, wParam, lParam);
  switch (msg) {
    case WM_CREATE:
      listbox::Create(*s);
      return 0;
    case WM_NCDESTROY:
      // The property goes before the State is deleted, so that StateOf cannot return a freed
      // pointer.
      RemoveProp(hwnd, listbox::kStateProp);
      delete s;
      return DefWindowProc(hwnd, msg, wParam, lParam);
    default:
      return listbox::Dispatch(*s, msg, wParam, lParam);
  }
}

}  // namespace win
