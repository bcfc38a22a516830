// Windows that record the messages they get, for the queue, input, focus and
// timer tests. A test may give a window its own handler; what the handler does
// not answer goes to DefWindowProc.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"

namespace qtest {

using namespace win;

struct Entry {
  HWND hwnd;
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

struct Recorder {
  std::vector<Entry> log;
  std::map<HWND, Handler> handlers;
  // Messages nobody asserts on and that would only clutter the log.
  bool Interesting(UINT msg) const {
    switch (msg) {
      case WM_NCHITTEST:
      case WM_SETCURSOR:
      case WM_PAINT:
      case WM_NCPAINT:
      case WM_ERASEBKGND:
      case WM_NCCALCSIZE:
      case WM_WINDOWPOSCHANGING:
      case WM_WINDOWPOSCHANGED:
      case WM_MOVE:
      case WM_SIZE:
      case WM_GETMINMAXINFO:
      case WM_NCCREATE:
      case WM_CREATE:
      case WM_SHOWWINDOW:
      case WM_STYLECHANGING:
      case WM_STYLECHANGED:
      case WM_CHILDACTIVATE:
      case WM_PARENTNOTIFY:
      case WM_GETTEXT:
      case WM_GETTEXTLENGTH:
        return false;
      default:
        return true;
    }
  }
  // The recorded messages of one kind (or all kinds when `msg` is 0) of a window
  // (or all windows when `hwnd` is null).
  std::vector<Entry> Of(HWND hwnd, UINT msg = 0) const {
    std::vector<Entry> out;
    for (const Entry& e : log)
      if ((!hwnd || e.hwnd == hwnd) && (!msg || e.msg == msg)) out.push_back(e);
    return out;
  }
  std::vector<UINT> Messages(HWND hwnd = nullptr) const {
    std::vector<UINT> out;
    for (const Entry& e : Of(hwnd)) out.push_back(e.msg);
    return out;
  }
};

inline Recorder*& CurrentRecorder() {
  static Recorder* recorder = nullptr;
  return recorder;
}

inline LRESULT RecordingProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  Recorder* r = CurrentRecorder();
  if (r && r->Interesting(msg)) r->log.push_back(Entry{hwnd, msg, wParam, lParam});
  if (r) {
    auto it = r->handlers.find(hwnd);
    if (it != r->handlers.end())
      if (auto answer = it->second(hwnd, msg, wParam, lParam)) return *answer;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A headless session with two recording classes: "QTest" and "QTestDbl" (the
// latter with CS_DBLCLKS).
class Fixture {
 public:
  Fixture() {
    CurrentRecorder() = &recorder;
    for (auto [name, style] : {std::pair<const char*, UINT>{"QTest", 0},
                               std::pair<const char*, UINT>{"QTestDbl", CS_DBLCLKS}}) {
      WNDCLASSEX wc;
      wc.style = style;
      wc.lpfnWndProc = RecordingProc;
      wc.lpszClassName = name;
      RegisterClassEx(&wc);
    }
  }
  ~Fixture() { CurrentRecorder() = nullptr; }

  // A visible top-level popup at screen (x, y); shown without activation.
  HWND TopLevel(int x, int y, int w, int h, DWORD exStyle = 0, bool dblclks = false,
                HWND owner = nullptr) {
    return CreateWindowEx(exStyle, dblclks ? "QTestDbl" : "QTest", "", WS_POPUP | WS_VISIBLE, x, y,
                          w, h, owner, nullptr, nullptr, nullptr);
  }
  // A visible child at (x, y) of the parent's client area.
  HWND Child(HWND parent, int x, int y, int w, int h, bool dblclks = false, DWORD style = 0) {
    return CreateWindowEx(0, dblclks ? "QTestDbl" : "QTest", "", WS_CHILD | WS_VISIBLE | style, x,
                          y, w, h, parent, nullptr, nullptr, nullptr);
  }

  HeadlessSession session;
  Robot& robot = session.GetRobot();
  Recorder recorder;
};

}  // namespace qtest
