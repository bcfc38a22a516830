/*
 * Calls an event handler at a fixed interval, using a utility window that receives WM_TIMER. The
 * property setters all end in UpdateTimer, which stops the running timer and starts another only
 * if the settings call for one. Ticks come back through the window procedure, which finds the
 * object in a window property and calls its Timer method.
 */
#include "platform/vcl/Timer.h"

#include "platform/vcl/core/ClassesInternal.h"
#include "platform/win/Win.h"

namespace vcl {

using namespace win;

namespace {
const char* const kTimerClass = "VclTimerWindow";
const char* const kTimerProp = "VclTimer";
constexpr UINT_PTR kTimerId = 1;
}  // namespace

const TClassInfo* TTimer::StaticClassInfo() {
  static const TClassInfo info =
      TClassBuilder<TTimer, TComponent>("TTimer")
          .Boolean("Enabled", &TTimer::GetEnabled, &TTimer::SetEnabled, StoredDefault(true))
          .Integer("Interval", &TTimer::GetInterval, &TTimer::SetInterval, StoredDefault(1000))
          .Event("OnTimer", &TTimer::GetOnTimer, &TTimer::SetOnTimer)
          .Build();
  return &info;
}

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {}

TTimer::~TTimer() {
  // The property goes first, so a message sent while the window is being destroyed finds no
  // half-destroyed object.
  if (FWindow) {
    RemoveProp(FWindow, kTimerProp);
    DestroyWindow(FWindow);  // kills the timer with it
  }
}

LRESULT TTimer::TimerWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_TIMER) {
    if (auto* t = static_cast<TTimer*>(GetProp(hwnd, kTimerProp))) t->Timer();
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

void TTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TTimer::SetInterval(unsigned Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
  FOnTimer = std::move(Value);
  UpdateTimer();
}

// Killing and setting anew starts a fresh period: the next tick is one interval away.
void TTimer::UpdateTimer() {
  if (FRunning && FWindow) KillTimer(FWindow, kTimerId);
  FRunning = false;
  // A timer that is disabled, has interval 0 or has no handler stays stopped, and a window is not
  // created for it.
  if (!FEnabled || FInterval == 0 || !FOnTimer) return;
  if (!FWindow) {
    FWindow = detail::CreateUtilityWindow(kTimerClass, &TimerWndProc);
    if (!FWindow) throw EOutOfResources("Not enough timers available");
    SetProp(FWindow, kTimerProp, this);
  }
  if (!SetTimer(FWindow, kTimerId, FInterval, nullptr))
    throw EOutOfResources("Not enough timers available");
  // Set only after SetTimer succeeds, so after a throw the next update has no timer to kill.
  FRunning = true;
}

void TTimer::Timer() {
  if (FEnabled && FOnTimer && !IsDestroying()) FOnTimer(this);
}

}  // namespace vcl
