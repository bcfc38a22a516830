// Small scope types for cleanup that must happen however a block is left: by
// falling off its end, by an early return or by an exception. They replace
// `catch (...) { undo; throw; } undo;`, which a later early return would skip.
//
// A cleanup that fails while an exception is already leaving the scope is
// swallowed: the first exception is the one reported (and a destructor never
// throws during unwinding). A cleanup that fails on a normal exit throws as the
// same call written after the block would, so an exception from a handler the
// cleanup runs (an OnChange fired by EndUpdate, say) still reaches the caller.
#pragma once

#include "platform/win/LanguageLevel.h"

#include <exception>
#include <utility>

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace win {

namespace detail {

// Runs `cleanup` as a destructor may: quietly while unwinding, normally otherwise.
template <class F>
void RunCleanup(F&& cleanup, int uncaughtBefore) noexcept(false) {
  if (std::uncaught_exceptions() > uncaughtBefore) {
    try {
      cleanup();
    } catch (...) {
      // The exception already under way is the one to report.
    }
    return;
  }
  cleanup();
}

}  // namespace detail

// Runs a function when the scope ends, however it ends; Dismiss cancels it.
//   ScopeExit release([&] { ReleaseDC(nullptr, dc); });
template <class F>
class ScopeExit {
 public:
  explicit ScopeExit(F cleanup) : cleanup_(std::move(cleanup)) {}
  ~ScopeExit() noexcept(false) {
    if (active_) detail::RunCleanup(cleanup_, uncaught_);
  }
  ScopeExit(const ScopeExit&) = delete;
  ScopeExit& operator=(const ScopeExit&) = delete;
  void Dismiss() { active_ = false; }

 private:
  F cleanup_;
  int uncaught_ = std::uncaught_exceptions();
  bool active_ = true;
};

// Runs a function only when the scope is left by an exception: the undo of a
// step that did not complete. Normal exits and early returns keep the step.
template <class F>
class ScopeFail {
 public:
  explicit ScopeFail(F undo) : undo_(std::move(undo)) {}
  ~ScopeFail() {
    if (std::uncaught_exceptions() > uncaught_) detail::RunCleanup(undo_, uncaught_);
  }
  ScopeFail(const ScopeFail&) = delete;
  ScopeFail& operator=(const ScopeFail&) = delete;

 private:
  F undo_;
  int uncaught_ = std::uncaught_exceptions();
};

// Gives a variable a value for the scope and puts the old one back at its end.
template <class T>
class Restore {
 public:
  Restore(T& target, T value) : target_(target), old_(std::exchange(target, std::move(value))) {}
  ~Restore() { target_ = std::move(old_); }
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;

 private:
  T& target_;
  T old_;
};

// Counts one more level of nesting while it lives (a handler running, a loop
// inside a loop).
template <class T>
class DepthScope {
 public:
  explicit DepthScope(T& depth) : depth_(depth) { ++depth_; }
  ~DepthScope() { --depth_; }
  DepthScope(const DepthScope&) = delete;
  DepthScope& operator=(const DepthScope&) = delete;

 private:
  T& depth_;
};

}  // namespace win

#pragma GCC visibility pop
