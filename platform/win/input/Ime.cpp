// Input methods: the one context every window shares, its open state, the
// composition the backend's input method reports, and the messages that bring
// it to the focused window.
//
// The composition and result strings live here and are read back with
// ImmGetCompositionString while the window handles WM_IME_COMPOSITION. A
// backend hands over new input only once the window system has taken the
// earlier input messages, so the strings a message is read with are the ones
// it was posted for.
#include <algorithm>

#include "platform/win/Backend.h"
#include "platform/win/System.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"
#include "platform/win/input/Input.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

namespace {

using Impl = QueueState::Impl;

HIMC TheContext(Impl& q) { return reinterpret_cast<HIMC>(&q.ime); }

bool IsContext(HIMC himc) { return himc && himc == TheContext(detail::Queue()); }

// The window compositions go to: the focus, when it takes an input method.
HWND Target(Impl& q) {
  const Window* w = detail::FromHandle(q.focus);
  if (!w || w->noInputContext || !q.ime.open) return nullptr;
  return q.focus;
}

// The backend turns its input method on or off with the focused window's wish.
void TellBackend(Impl& q) {
  const bool enabled = Target(q) != nullptr;
  if (enabled == q.ime.enabledForBackend) return;
  q.ime.enabledForBackend = enabled;
  if (System* system = System::Current()) system->GetBackend().EnableTextInput(enabled);
}

// A composition that cannot go on (its window lost the focus or the input
// method) ends without a result; the window hears it at once.
void Abandon(Impl& q) {
  if (!q.ime.composing) return;
  q.ime.composing = false;
  q.ime.composition.clear();
  q.ime.cursor = 0;
  const HWND target = q.ime.target;
  q.ime.target = nullptr;
  if (System* system = System::Current()) system->GetBackend().CancelComposition();
  if (detail::FromHandle(target)) SendMessage(target, WM_IME_ENDCOMPOSITION, 0, 0);
}

}  // namespace

HIMC ImmGetContext(HWND hwnd) {
  const Window* w = detail::FromHandle(hwnd);
  if (!w || w->noInputContext) return nullptr;
  return TheContext(detail::Queue());
}

BOOL ImmReleaseContext(HWND hwnd, HIMC himc) {
  return detail::FromHandle(hwnd) && IsContext(himc) ? TRUE : FALSE;
}

HIMC ImmAssociateContext(HWND hwnd, HIMC himc) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return nullptr;
  Impl& q = detail::Queue();
  const HIMC before = w->noInputContext ? nullptr : TheContext(q);
  w->noInputContext = !IsContext(himc);
  if (w->noInputContext && q.ime.target == hwnd) Abandon(q);
  TellBackend(q);
  return before;
}

BOOL ImmGetOpenStatus(HIMC himc) {
  return IsContext(himc) && detail::Queue().ime.open ? TRUE : FALSE;
}

BOOL ImmSetOpenStatus(HIMC himc, BOOL open) {
  if (!IsContext(himc)) return FALSE;
  Impl& q = detail::Queue();
  q.ime.open = open != FALSE;
  if (!q.ime.open) Abandon(q);
  TellBackend(q);
  return TRUE;
}

LONG ImmGetCompositionString(HIMC himc, DWORD index, void* buf, DWORD bufLen) {
  if (!IsContext(himc)) return IMM_ERROR_NODATA;
  const Impl::Ime& ime = detail::Queue().ime;
  if (index == GCS_CURSORPOS) return static_cast<LONG>(ime.cursor);
  const std::string* text = index == GCS_COMPSTR     ? &ime.composition
                            : index == GCS_RESULTSTR ? &ime.result
                                                     : nullptr;
  if (!text) return IMM_ERROR_NODATA;
  if (buf && bufLen >= text->size()) text->copy(static_cast<char*>(buf), text->size());
  return static_cast<LONG>(text->size());
}

BOOL ImmSetCompositionWindow(HIMC himc, const COMPOSITIONFORM* form) {
  if (!IsContext(himc) || !form) return FALSE;
  Impl& q = detail::Queue();
  const HWND focus = detail::FromHandle(q.focus) ? q.focus : nullptr;
  if (!focus) return FALSE;
  POINT at = form->ptCurrentPos;
  ClientToScreen(focus, &at);
  RECT r{at.x, at.y, at.x + 1, at.y + 1};
  if (form->dwStyle & CFS_RECT) {
    POINT tl{form->rcArea.left, form->rcArea.top}, br{form->rcArea.right, form->rcArea.bottom};
    ClientToScreen(focus, &tl);
    ClientToScreen(focus, &br);
    r = RECT{at.x, tl.y, std::max(at.x + 1, br.x), std::max(tl.y + 1, br.y)};
  }
  if (System* system = System::Current()) system->GetBackend().SetTextInputRect(r);
  return TRUE;
}

void detail::ImeFocusChanged(HWND old) {
  Impl& q = detail::Queue();
  if (q.ime.composing && q.ime.target == old) Abandon(q);
  TellBackend(q);
}

void InputComposition(std::string_view preedit, std::size_t cursor) {
  Impl& q = detail::Queue();
  const HWND target = Target(q);
  if (!target) return;
  if (q.ime.composing && q.ime.target != target) Abandon(q);
  if (preedit.empty()) {
    if (!q.ime.composing) return;
    q.ime.composing = false;
    q.ime.composition.clear();
    q.ime.cursor = 0;
    q.ime.target = nullptr;
    detail::PostInputMessage(target, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
    detail::PostInputMessage(target, WM_IME_ENDCOMPOSITION, 0, 0);
    return;
  }
  if (!q.ime.composing) {
    q.ime.composing = true;
    q.ime.target = target;
    q.ime.result.clear();
    detail::PostInputMessage(target, WM_IME_STARTCOMPOSITION, 0, 0);
  }
  // The cursor counts bytes of the preedit as given; it never falls inside a character,
  // and it moves with the text before it when malformed bytes there read as U+FFFD.
  std::size_t at = std::min(cursor, preedit.size());
  while (at > 0 && at < preedit.size() && (static_cast<unsigned char>(preedit[at]) & 0xC0) == 0x80)
    --at;
  q.ime.composition = ValidUtf8(preedit);
  if (at == preedit.size())
    q.ime.cursor = q.ime.composition.size();
  else
    q.ime.cursor = std::min(ValidUtf8(preedit.substr(0, at)).size(), q.ime.composition.size());
  detail::PostInputMessage(target, WM_IME_COMPOSITION, 0, GCS_COMPSTR | GCS_CURSORPOS);
}

void InputCommit(std::string_view utf8) {
  Impl& q = detail::Queue();
  const HWND target = Target(q);
  if (!target || !q.ime.composing || q.ime.target != target) {
    if (q.ime.composing) Abandon(q);
    InputText(utf8);
    return;
  }
  q.ime.composing = false;
  q.ime.composition.clear();
  q.ime.cursor = 0;
  q.ime.target = nullptr;
  q.ime.result = ValidUtf8(utf8);
  const std::u32string chars = DecodeUtf8(q.ime.result);
  const WPARAM first = chars.empty() ? 0 : chars.front();
  detail::PostInputMessage(target, WM_IME_COMPOSITION, first,
                           GCS_RESULTSTR | GCS_COMPSTR | GCS_CURSORPOS);
  detail::PostInputMessage(target, WM_IME_ENDCOMPOSITION, 0, 0);
}

bool InputComposing() { return detail::Queue().ime.composing; }

}  // namespace win
