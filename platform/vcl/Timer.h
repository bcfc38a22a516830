// TTimer: a component that calls OnTimer every Interval milliseconds while Enabled.
// It runs on a hidden window of its own with the window system's timer, so ticks
// arrive as WM_TIMER in whichever message loop is pumping.
//
// Rules users rely on: the timer runs only when Enabled, Interval > 0 and OnTimer is
// assigned; assigning Enabled or Interval the value it already has changes nothing (a
// running period is not restarted); any real change restarts the period, so the first
// tick comes one Interval after the change. Assigning OnTimer restarts it too.
#pragma once

#include "platform/vcl/Classes.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/WinTypes.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

class TTimer : public TComponent {
  VCL_CLASS(TTimer)
 public:
  explicit TTimer(TComponent* AOwner);
  // Kills the timer and its window.
  ~TTimer() override;

  bool GetEnabled() const { return FEnabled; }
  void SetEnabled(bool Value);
  unsigned GetInterval() const { return FInterval; }
  void SetInterval(unsigned Value);
  const TNotifyEvent& GetOnTimer() const { return FOnTimer; }
  void SetOnTimer(TNotifyEvent Value);

  // Assignable like an event field (`Timer->OnTimer = handler;`), but an assignment
  // goes through SetOnTimer so that the timer starts or stops with it.
  class TOnTimerProperty {
   public:
    explicit TOnTimerProperty(TTimer* owner) : FOwner(owner) {}
    TOnTimerProperty& operator=(TNotifyEvent Value) {
      FOwner->SetOnTimer(std::move(Value));
      return *this;
    }
    explicit operator bool() const { return static_cast<bool>(FOwner->FOnTimer); }
    void operator()(TObject* Sender) const { FOwner->FOnTimer(Sender); }

   private:
    TTimer* FOwner;
  };
  TOnTimerProperty OnTimer{this};

  // Whether the window system timer is set now.
  bool IsRunning() const { return FRunning; }

 protected:
  virtual void Timer();

 private:
  static win::LRESULT TimerWndProc(win::HWND hwnd, win::UINT msg, win::WPARAM wParam,
                                   win::LPARAM lParam);
  void UpdateTimer();

  bool FEnabled = true;
  unsigned FInterval = 1000;
  TNotifyEvent FOnTimer;
  win::HWND FWindow = nullptr;
  bool FRunning = false;
};

}  // namespace vcl

#pragma GCC visibility pop
