// The caret: one per system, drawn by inverting its rectangle on its window,
// blinking on an internal timer that no message loop waits for.
#include "platform/win/System.h"
#include "platform/win/Win.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

namespace {

using Impl = QueueState::Impl;
using Caret = Impl::Caret;

void Invert(Caret& c) {
  if (HDC dc = GetDC(c.hwnd)) {
    PatBlt(dc, c.pos.x, c.pos.y, c.width, c.height, DSTINVERT);
    ReleaseDC(c.hwnd, dc);
  }
  c.drawn = !c.drawn;
}

void Erase(Caret& c) {
  if (c.drawn) Invert(c);
}

void StopBlinking(Caret& c) {
  if (c.blinkTimer) detail::KillInternalTimer(c.blinkTimer);
  c.blinkTimer = 0;
}

// Draws the caret now and starts a fresh blink period, so that a caret that
// just moved or appeared is seen at once.
void ShowNow(Caret& c) {
  if (!c.drawn) Invert(c);
  StopBlinking(c);
  c.blinkTimer = detail::SetInternalTimer(GetCaretBlinkTime(), [] {
    Caret& caret = detail::Queue().caret;
    if (caret.hwnd && caret.hideCount == 0 && !caret.hiddenForPaint) Invert(caret);
  });
}

bool IsCaretOf(const Caret& c, HWND hwnd) { return c.hwnd && (!hwnd || hwnd == c.hwnd); }

}  // namespace

BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height) {
  if (!detail::FromHandle(hwnd)) return FALSE;
  DestroyCaret();
  // A real bitmap gives the caret its size; (HBITMAP)1 means a grey caret,
  // drawn here like a solid one.
  if (bitmap && bitmap != reinterpret_cast<HBITMAP>(std::intptr_t{1})) {
    BITMAP bm;
    if (GetObject(bitmap, sizeof bm, &bm)) {
      width = bm.bmWidth;
      height = bm.bmHeight;
    }
  }
  Caret& c = detail::Queue().caret;
  c = Caret{};
  c.hwnd = hwnd;
  c.width = width > 0 ? width : 1;
  c.height = height > 0 ? height : 1;
  return TRUE;
}

BOOL DestroyCaret() {
  Caret& c = detail::Queue().caret;
  if (!c.hwnd) return FALSE;
  if (detail::FromHandle(c.hwnd)) Erase(c);
  StopBlinking(c);
  c = Caret{};
  return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
  Caret& c = detail::Queue().caret;
  if (!IsCaretOf(c, hwnd)) return FALSE;
  if (c.hideCount == 0) return TRUE;
  if (--c.hideCount == 0 && !c.hiddenForPaint) ShowNow(c);
  return TRUE;
}

BOOL HideCaret(HWND hwnd) {
  Caret& c = detail::Queue().caret;
  if (!IsCaretOf(c, hwnd)) return FALSE;
  if (c.hideCount++ == 0) {
    Erase(c);
    StopBlinking(c);
  }
  return TRUE;
}

BOOL SetCaretPos(int x, int y) {
  Caret& c = detail::Queue().caret;
  if (!c.hwnd) return FALSE;
  if (c.pos.x == x && c.pos.y == y) return TRUE;
  // Off at the old place, on at the new one.
  Erase(c);
  c.pos = POINT{x, y};
  if (c.hideCount == 0 && !c.hiddenForPaint) ShowNow(c);
  return TRUE;
}

BOOL GetCaretPos(POINT* p) {
  if (!p) return FALSE;
  *p = detail::Queue().caret.pos;
  return TRUE;
}

namespace detail {

void CaretBeforePaint(HWND hwnd) {
  Caret& c = Queue().caret;
  if (c.hwnd != hwnd || c.hiddenForPaint) return;
  Erase(c);
  c.hiddenForPaint = true;
}

void CaretAfterPaint(HWND hwnd) {
  Caret& c = Queue().caret;
  if (c.hwnd != hwnd || !c.hiddenForPaint) return;
  c.hiddenForPaint = false;
  if (c.hideCount == 0) ShowNow(c);
}

}  // namespace detail

}  // namespace win
