// Private state of an EDIT window, shared by its window procedure (Edit.cpp),
// its geometry, scrolling, caret and painting (EditView.cpp) and its keyboard,
// mouse and clipboard handling (EditInput.cpp).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/win/EditModel.h"
#include "platform/win/WinTypes.h"

namespace win::edit {

inline constexpr int kDefaultMargin = 1;
inline constexpr std::size_t kNoLimit = 0x7FFFFFFE;

struct State {
  HWND hwnd = nullptr;
  EditModel model;
  HFONT font = nullptr;  // nullptr: the stock system font
  bool formatSet = false;
  RECT format;  // client coordinates, when set explicitly
  int marginLeft = kDefaultMargin;
  int marginRight = kDefaultMargin;
  int xOffset = 0;    // pixels scrolled to the left
  int firstLine = 0;  // multi-line: the top visible line
  bool modified = false;
  bool mouseDown = false;
  UINT swallowChar = 0;  // the control character of a Ctrl+key already handled
  char32_t passwordChar = U'*';
  // An input method's composition, shown in place of the selection (or at the
  // caret) until it is committed; the text itself does not change meanwhile.
  bool composing = false;
  std::string preedit;
  std::size_t preeditCursor = 0;  // bytes into the preedit
  // One level of undo: the text and selection before the last change.
  bool canUndo = false;
  std::string undoText;
  std::size_t undoAnchor = 0, undoCaret = 0;

  explicit State(bool multiline) : model(multiline) {}
};

// The state, or nullptr once WM_NCDESTROY took it (a handler may destroy the
// window in the middle of a message, so callers look again after notifying).
State* StateOf(HWND hwnd);
DWORD Style(HWND hwnd);
bool HasStyle(HWND hwnd, UINT bit);
HFONT FontOf(const State& s);

// A memory DC with the edit's font, for measuring text.
class Measure {
 public:
  explicit Measure(const State& s);
  ~Measure();
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  int Width(std::string_view text) const;
  int LineHeight() const;
  HDC Dc() const { return dc_; }

 private:
  HDC dc_;
  HGDIOBJ old_ = nullptr;
};

// Geometry, scrolling and painting (EditView.cpp).
RECT ClientRect(HWND hwnd);
RECT FormatRect(const State& s);
POINT PosToClient(const State& s, const Measure& m, std::size_t pos);
// The character boundary nearest to a client point.
std::size_t PosFromClient(const State& s, const Measure& m, POINT p);
void UpdateCaret(State& s);
void ScrollToCaret(State& s);
// Scroll to the caret, place it (and the input method's candidate window), repaint.
void SelectionChanged(State& s);
void SetFormat(HWND hwnd, const RECT* r, bool redraw);
void ResetLayout(State& s);
void Paint(HWND hwnd, HDC dc, const RECT& area);

// Editing and input (EditInput.cpp).
void Notify(HWND hwnd, UINT code);
// After the text changed: EN_UPDATE, EN_CHANGE. False when a handler destroyed the window.
bool TextChanged(HWND hwnd, bool byUser);
void Insert(HWND hwnd, std::string_view text);
bool Remove(HWND hwnd, bool (EditModel::*op)());
void Copy(const State& s);
void Cut(HWND hwnd);
void Paste(HWND hwnd);
// The user's selection, offered as the primary selection; a middle click pastes it.
void OfferSelection(const State& s);
void PasteSelectionAt(HWND hwnd, LPARAM lParam);
void Undo(HWND hwnd);
void TypeChar(HWND hwnd, char32_t ch);
LRESULT KeyDownMsg(HWND hwnd, UINT vk);
void MouseDown(HWND hwnd, LPARAM lParam, WPARAM keys);
void MouseMove(HWND hwnd, LPARAM lParam);
void MouseUp(HWND hwnd);
void DoubleClick(HWND hwnd, LPARAM lParam);

}  // namespace win::edit
