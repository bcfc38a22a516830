// Private state of a LISTBOX window, shared by its message procedure
// (ListBox.cpp), its geometry and painting (ListBoxView.cpp) and its mouse and
// keyboard handling (ListBoxInput.cpp).
#pragma once

#include <string>

#include "platform/win/WinTypes.h"
#include "platform/win/controls/ListModel.h"

namespace win::listbox {

// The window observes the model it works on, its own or one it adopted.
struct State final : ListObserver {
  HWND hwnd = nullptr;
  DWORD style = 0;  // the LBS_ bits given at creation
  ListModel own;    // the rows of a window that adopted none
  ListModel* model = &own;
  HFONT font = nullptr;     // nullptr: the stock system font
  int itemHeight = 16;      // every row's height, and a variable row's default
  int top = 0;              // the top index, also the scroll position
  bool redraw = true;       // WM_SETREDRAW
  bool hasVScroll = false;  // created with WS_VSCROLL: the bar comes and goes with need
  bool sizing = false;      // inside our own integral-height resize

  // A press being tracked: the button is down and the list follows the pointer.
  bool tracking = false;
  bool dragSelects = true;  // extended: what a drag does to the rows it covers
  bool dragCtrl = false;    // extended: the press held Ctrl, so other rows keep their state
  bool autoScrolling = false;

  // Type-ahead.
  std::string typed;
  DWORD typedAt = 0;
  int wheelRest = 0;  // wheel deltas below a notch, kept for the next message

  explicit State(SelectionMode mode) : own(mode) { own.SetObserver(this); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
  ~State();
  // Works on `adopted` (nullptr: its own rows again) from now on, with the window's
  // selection mode and nothing selected; a variable list measures every row.
  void Adopt(ListModel* adopted);

  void RowInserted(int index) override;
  void RowErased(int index) override;
  void RowChanged(int index) override;
  void RowsReset() override;
  void ModelTaken() override { Adopt(nullptr); }

  bool Variable() const;
  bool OwnerDraw() const;
  bool Notifies() const;
};

State* StateOf(HWND hwnd);

// Geometry (ListBoxView.cpp). Offsets are in pixels from the top of row 0.
long long RowOffset(const State& s, int index);
int RowHeight(const State& s, int index);
RECT RowRect(const State& s, int index);  // client coordinates
RECT ClientRect(const State& s);
// The row at a client y, or -1 below the last row (or for y < 0).
int RowAtY(const State& s, int y);
// Rows fully visible from the top index on (at least 1).
int FullRows(const State& s);
int MaxTop(const State& s);

// The row that has the focus rectangle, as LB_GETCARETINDEX reports it: the caret,
// or the first row of a non-empty list that has none yet. Moving the caret repaints
// this row, so a focus rectangle drawn at it (by the list or by whoever draws over
// the list at the reported caret) never stays behind.
inline int ShownCaret(const State& s) {
  return s.model->Caret() >= 0 ? s.model->Caret() : (s.model->Count() > 0 ? 0 : -1);
}
// Moves the caret to a row, repainting the row that showed it and the new one
// (ListBoxInput.cpp).
void SetCaret(State& s, int index);

// Changes (ListBoxView.cpp).
void SetTop(State& s, int top);  // clamps, scrolls, repaints
void EnsureVisible(State& s, int index);
void UpdateScrollBar(State& s);
void InvalidateRow(State& s, int index);
void InvalidateFrom(State& s, int index);  // the row and all below
void Refresh(State& s);                    // paint pending changes now
void Paint(State& s, HDC dc, const RECT& area);
void FitIntegralHeight(State& s);

// Selection helpers (ListBoxInput.cpp); `byUser` sends LBN_SELCHANGE.
void Notify(State& s, UINT code);
// Moves the caret to `index` as a key or a press would, applying the selection
// mode's rules with the Shift and Ctrl states given.
void MoveCaretBy(State& s, int index, bool shift, bool ctrl, bool byUser);

// Input messages (ListBoxInput.cpp).
void OnButtonDown(State& s, POINT p, WPARAM keys, bool doubleClick);
void OnMouseMove(State& s, POINT p);
void OnButtonUp(State& s);
void OnTrackTimer(State& s);
void EndTracking(State& s, bool releaseCapture);
void OnKeyDown(State& s, UINT vk);
void OnChar(State& s, char32_t ch);
void OnWheel(State& s, int delta);
void OnVScroll(State& s, UINT code, int thumb);

constexpr UINT_PTR kTrackTimer = 0xFFF9;  // auto-scroll while dragged outside

}  // namespace win::listbox
