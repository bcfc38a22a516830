// The default handling of window messages.
#include <algorithm>
#include <cstring>

#include <string>

#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/window/ScrollBar.h"
#include "platform/win/window/WindowManagerImpl.h"

namespace win {

namespace {

// Answers the messages a window procedure passes on, often by sending the next message in a chain.
// A press on the close button is remembered in the manager's closePressed, and its release there
// leads through WM_SYSCOMMAND and WM_CLOSE to DestroyWindow. WM_WINDOWPOSCHANGED yields WM_MOVE
// and WM_SIZE, and committed input method text becomes WM_IME_CHAR and then WM_CHAR. Frame work is
// left to the wm functions, which read the state set here, such as ncActive.
bool HasCaption(const Window* w) { return (w->style & WS_CAPTION) == WS_CAPTION; }

// An input method's committed text, one WM_IME_CHAR per character.
void TypeCompositionResult(HWND hwnd) {
  HIMC himc = ImmGetContext(hwnd);
  // A null buffer asks for the length in bytes. An "é" gives 2 bytes here but a single WM_IME_CHAR
  // after decoding.
  const LONG n = ImmGetCompositionString(himc, GCS_RESULTSTR, nullptr, 0);
  if (n <= 0) return;
  std::string result(static_cast<std::size_t>(n), '\0');
  ImmGetCompositionString(himc, GCS_RESULTSTR, result.data(), static_cast<DWORD>(n));
  ImmReleaseContext(hwnd, himc);
  for (char32_t c : DecodeUtf8(result)) {
    // The handler of the previous character may have destroyed the window.
    if (!IsWindow(hwnd)) return;
    SendMessage(hwnd, WM_IME_CHAR, c, 1);
  }
}

// `size` counts the terminator, the result does not. For "aé" (3 bytes) and size 3, n starts at 2,
// where text[2] is a continuation byte; it drops to 1 and only "a" is copied.
LRESULT CopyText(const Window* w, WPARAM size, LPARAM buffer) {
  char* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  size_t n = std::min(static_cast<size_t>(size) - 1, w->text.size());
  // Never cut a UTF-8 sequence in half.
  while (n > 0 && n < w->text.size() && (static_cast<unsigned char>(w->text[n]) & 0xC0) == 0x80)
    --n;
  std::memcpy(out, w->text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT EraseBackground(Window* w, HDC dc) {
  HBRUSH brush = w->cls ? w->cls->background : nullptr;
  if (!brush || !dc) return 0;
  // A class background may name a system colour as COLOR_x + 1.
  const auto value = reinterpret_cast<std::uintptr_t>(brush);
  // A real brush handle is a pointer far above this limit, so small values can only be colour
  // numbers.
  if (value <= COLOR_GRADIENTINACTIVECAPTION + 1)
    brush = GetSysColorBrush(static_cast<int>(value) - 1);
  if (!brush) return 0;
  RECT r = wm::ClientArea(w);
  FillRect(dc, &r, brush);
  return 1;
}

// Paints directly instead of sending WM_NCPAINT, so the window's own handler for that message is
// not asked.
void RepaintFrameNow(Window* w) {
  if (detail::IsReallyVisible(w)) wm::DefaultNcPaint(w);
}

// A parent that also ends up here asks its own parent first, so the outermost ancestor has the
// first say.
LRESULT SetCursorDefault(Window* w, WPARAM wParam, LPARAM lParam) {
  // A parent may set the cursor for its children.
  if (w->parent && detail::SendToWindow(w->parent, WM_SETCURSOR, wParam, lParam)) return TRUE;
  // The hit code is the low word and is signed, since codes such as HTTRANSPARENT are negative.
  const int hit = static_cast<short>(LOWORD(static_cast<std::uintptr_t>(lParam)));
  if (hit == static_cast<int>(HTCLIENT)) {
    if (!w->cls || !w->cls->cursor) return FALSE;
    SetCursor(w->cls->cursor);
    return TRUE;
  }
  int id = IDC_ARROW;
  if (hit == HTLEFT || hit == HTRIGHT) id = IDC_SIZEWE;
  if (hit == HTTOP || hit == HTBOTTOM) id = IDC_SIZENS;
  SetCursor(LoadCursor(nullptr, id));
  return TRUE;
}

// The control paints its background with the returned brush; the text background gets the same
// colour so that the text blends in.
LRESULT CtlColor(HDC dc, bool window) {
  const int face = window ? COLOR_WINDOW : COLOR_3DFACE;
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(face));
  return reinterpret_cast<LRESULT>(GetSysColorBrush(face));
}

}  // namespace

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return 0;
  WindowManager::Impl* m = wm::Mgr();
  switch (msg) {
    case WM_NCCREATE: {
      auto* cs = reinterpret_cast<const CREATESTRUCT*>(lParam);
      if (cs) w->text = cs->lpszName;
      return TRUE;
    }
    case WM_NCCALCSIZE:
      // With wParam set, rgrc[0] holds the window rectangle on entry and the client rectangle on
      // return. Otherwise lParam is a single RECT used the same way, which is the form
      // RecalcClient sends.
      if (wParam) {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        if (p) p->rgrc[0] = wm::DefaultClientRect(w, p->rgrc[0]);
      } else if (auto* r = reinterpret_cast<RECT*>(lParam)) {
        *r = wm::DefaultClientRect(w, *r);
      }
      return 0;
    case WM_NCHITTEST:
      return wm::DefaultHitTest(w, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_NCPAINT:
      wm::DefaultNcPaint(w);
      return 0;
    case WM_NCACTIVATE:
      // PaintCaption picks its colours from ncActive, so it is set before the repaint.
      w->ncActive = wParam != 0;
      if (HasCaption(w)) RepaintFrameNow(w);
      return TRUE;
    case WM_SETTEXT:
      w->text = lParam ? reinterpret_cast<const char*>(lParam) : "";
      // Only marks the frame for a later paint, unlike WM_NCACTIVATE, which repaints at once.
      if (HasCaption(w) && detail::IsReallyVisible(w)) w->ncPaintPending = true;
      return TRUE;
    case WM_GETTEXT:
      return CopyText(w, wParam, lParam);
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(w->text.size());
    case WM_ERASEBKGND:
      return EraseBackground(w, reinterpret_cast<HDC>(wParam));
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // The empty pair validates the update region; without it the window would keep being asked
      // to paint.
      BeginPaint(hwnd, &ps);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_WINDOWPOSCHANGED: {
      auto* wp = reinterpret_cast<const WINDOWPOS*>(lParam);
      if (!wp) return 0;
      // The WM_MOVE handler may destroy the window, so `destroyed` is checked before WM_SIZE goes
      // out; the pin spans both sends.
      WindowPin pin(w);
      if (!(wp->flags & wm::kSwpNoClientMove))
        detail::SendToWindow(
            w, WM_MOVE, 0,
            MAKELPARAM(w->rect.left + w->clientRect.left, w->rect.top + w->clientRect.top));
      if (!(wp->flags & wm::kSwpNoClientSize) && !w->destroyed) {
        RECT c = wm::ClientArea(w);
        detail::SendToWindow(w, WM_SIZE, SIZE_RESTORED, MAKELPARAM(c.right, c.bottom));
      }
      return 0;
    }
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are reserved for the system and are masked off
      // before comparing.
      if ((wParam & 0xFFF0) == SC_CLOSE) detail::SendToWindow(w, WM_CLOSE, 0, 0);
      return 0;
    case WM_NCLBUTTONDOWN:
      // The close button acts on release over it, like any push button.
      if (wParam == HTCLOSE) {
        // Set before the repaint, which draws the button pushed when closePressed is this window.
        m->closePressed = hwnd;
        RepaintFrameNow(w);
      } else if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
        detail::ScrollBarMouseDown(w, static_cast<int>(wParam),
                                   POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      }
      return 0;
    case WM_NCLBUTTONUP:
    case WM_LBUTTONUP: {
      // A release over the client area arrives as WM_LBUTTONUP and must end the press too.
      // Pressing the button, dragging into the client area and letting go redraws it raised and
      // closes nothing.
      if (m->closePressed != hwnd) return 0;
      m->closePressed = nullptr;
      RepaintFrameNow(w);
      if (msg == WM_NCLBUTTONUP && wParam == HTCLOSE)
        detail::SendToWindow(w, WM_SYSCOMMAND, SC_CLOSE, lParam);
      return 0;
    }
    case WM_MOUSEACTIVATE:
      // A child asks its parent first; a non-zero answer decides.
      if (w->parent) {
        LRESULT r = detail::SendToWindow(w->parent, WM_MOUSEACTIVATE, wParam, lParam);
        if (r) return r;
      }
      return MA_ACTIVATE;
    case WM_ACTIVATE:
      // A non-zero high word means the window is minimized, and then it does not take the focus.
      if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) SetFocus(hwnd);
      return 0;
    case WM_SETCURSOR:
      return SetCursorDefault(w, wParam, lParam);
    case WM_MOUSEWHEEL:
    case WM_CONTEXTMENU:
      // Unhandled, these travel up to the parent.
      return w->parent ? detail::SendToWindow(w->parent, msg, wParam, lParam) : 0;
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return CtlColor(reinterpret_cast<HDC>(wParam), true);
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORSTATIC:
      return CtlColor(reinterpret_cast<HDC>(wParam), false);
    case WM_CANCELMODE:
      if (GetCapture() == hwnd) ReleaseCapture();
      return 0;
    case WM_IME_COMPOSITION:
      // A window that does not read the result itself gets it as characters.
      if (lParam & GCS_RESULTSTR) TypeCompositionResult(hwnd);
      return 0;
    case WM_IME_CHAR:
      // Posted, not sent, so the character goes through the message queue.
      PostMessage(hwnd, WM_CHAR, wParam, lParam);
      return 0;
    default:
      return 0;
  }
}

}  // namespace win
