// A fresh window system per test with a do-nothing backend, and a window class
// whose procedure records every message and lets a test answer some itself.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"

namespace wintest {

class QuietBackend : public win::Backend {
 public:
  win::DWORD Now() override { return ++now_; }
  void WaitForWork(std::optional<win::DWORD>, bool) override {}

 private:
  win::DWORD now_ = 0;
};

struct Msg {
  win::HWND hwnd;
  win::UINT message;
  win::WPARAM wParam;
};

// What a test procedure does with a message: a value answers it, nothing lets
// DefWindowProc have it.
using Handler =
    std::function<std::optional<win::LRESULT>(win::HWND, win::UINT, win::WPARAM, win::LPARAM)>;

inline std::vector<Msg>& Log() {
  static std::vector<Msg> log;
  return log;
}
inline Handler& CurrentHandler() {
  static Handler h;
  return h;
}

inline win::LRESULT RecordingProc(win::HWND h, win::UINT m, win::WPARAM w, win::LPARAM l) {
  Log().push_back(Msg{h, m, w});
  if (CurrentHandler())
    if (auto r = CurrentHandler()(h, m, w, l)) return *r;
  return win::DefWindowProc(h, m, w, l);
}

class WindowTest : public ::testing::Test {
 protected:
  WindowTest() : system_(std::make_unique<QuietBackend>(), 800, 600) {
    Log().clear();
    CurrentHandler() = nullptr;
    win::WNDCLASSEX wc;
    wc.lpfnWndProc = RecordingProc;
    wc.hbrBackground = reinterpret_cast<win::HBRUSH>(win::COLOR_WINDOW + 1);
    wc.lpszClassName = "TestWindow";
    win::RegisterClassEx(&wc);
    wc.hbrBackground = nullptr;
    wc.lpszClassName = "BareWindow";
    win::RegisterClassEx(&wc);
  }
  ~WindowTest() override { CurrentHandler() = nullptr; }

  win::HWND Top(int x, int y, int w, int h, win::DWORD style = win::WS_POPUP | win::WS_VISIBLE,
                win::DWORD ex = 0, win::HWND owner = nullptr) {
    return win::CreateWindowEx(ex, "TestWindow", "Top", style, x, y, w, h, owner, nullptr, nullptr,
                               nullptr);
  }
  win::HWND Child(win::HWND parent, int x, int y, int w, int h, win::DWORD style = win::WS_VISIBLE,
                  win::DWORD ex = 0) {
    return win::CreateWindowEx(ex, "TestWindow", "", win::WS_CHILD | style, x, y, w, h, parent,
                               nullptr, nullptr, nullptr);
  }

  win::System system_;

 public:
  // The receivers of every message of one kind, in order.
  static std::vector<win::HWND> Receivers(win::UINT message) {
    std::vector<win::HWND> out;
    for (const Msg& m : Log())
      if (m.message == message) out.push_back(m.hwnd);
    return out;
  }
  static int Count(win::HWND h, win::UINT message) {
    return static_cast<int>(std::count_if(Log().begin(), Log().end(), [&](const Msg& m) {
      return m.hwnd == h && m.message == message;
    }));
  }
};

}  // namespace wintest
