// A headless session with a top-level frame window that hosts standard
// controls (EDIT, LISTBOX) as children and records what they tell their
// parent: WM_COMMAND notifications, WM_MEASUREITEM and WM_DRAWITEM.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/win/StdClasses.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"

namespace ctltest {

using namespace win;

struct Command {
  HWND from;
  UINT code;
  int id;
};

// One instance at a time: the window procedure finds its host through a single static pointer, so
// a second Host would take over the first one's messages.
class Host {
 public:
  explicit Host(RECT frame = RECT{100, 100, 500, 400}) {
    // Set before the frame exists, because CreateWindowEx already sends messages to FrameProc.
    Current() = this;
    RegisterStandardClasses();
    WNDCLASSEX wc;
    wc.lpfnWndProc = &Host::FrameProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "CtlTestFrame";
    RegisterClassEx(&wc);
    // The RECT holds edges while CreateWindowEx wants a size, so the default 100,100,500,400
    // becomes a 400 by 300 window at 100,100.
    frame_ = CreateWindowEx(0, "CtlTestFrame", "", WS_POPUP | WS_VISIBLE, frame.left, frame.top,
                            frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                            nullptr, nullptr);
    session.RunUntilIdle();
  }
  // Runs before the members are destroyed, so a message sent while they are torn down goes to
  // DefWindowProc and not into a dead vector.
  ~Host() { Current() = nullptr; }

  HWND Frame() const { return frame_; }

  // r is in client coordinates of the frame. Messages the control sends while being created are
  // recorded too, so set measure or listBrush beforehand if they must apply from the start.
  HWND Create(const char* cls, DWORD style, RECT r, int id = 7, const char* text = "",
              DWORD exStyle = 0) {
    HWND h =
        CreateWindowEx(exStyle, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top,
                       r.right - r.left, r.bottom - r.top, frame_,
                       reinterpret_cast<HMENU>(static_cast<std::intptr_t>(id)), nullptr, nullptr);
    session.RunUntilIdle();
    return h;
  }

  // A client point of a window in screen coordinates.
  static POINT Screen(HWND hwnd, int x, int y) {
    POINT p{x, y};
    ClientToScreen(hwnd, &p);
    return p;
  }
  void Click(HWND hwnd, int x, int y) {
    const POINT p = Screen(hwnd, x, y);
    session.GetRobot().Click(p.x, p.y);
    session.RunUntilIdle();
  }

  // Keeps arrival order and repeats, for one control only.
  std::vector<UINT> Codes(HWND from) const {
    std::vector<UINT> out;
    for (const Command& c : commands)
      if (c.from == from) out.push_back(c.code);
    return out;
  }

  HeadlessSession session;
  std::vector<Command> commands;
  // When empty, itemHeight keeps the value the control passed in.
  std::function<int(UINT index)> measure;  // row heights for WM_MEASUREITEM
  // Copies outlive the message, but the hDC in them is only meant for use during it.
  std::vector<DRAWITEMSTRUCT> draws;
  std::vector<UINT> measured;  // itemIDs asked for
  HBRUSH listBrush = nullptr;  // answer to WM_CTLCOLORLISTBOX when set

 private:
  static Host*& Current() {
    static Host* host = nullptr;
    return host;
  }

  static LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    Host* h = Current();
    if (h) {
      switch (msg) {
        case WM_COMMAND:
          // The low word is the control id and the high word the code: wParam 0x00010007 gives
          // code 1 from id 7.
          h->commands.push_back(Command{reinterpret_cast<HWND>(lParam), HIWORD(wParam),
                                        static_cast<int>(LOWORD(wParam))});
          return 0;
        case WM_MEASUREITEM: {
          auto* mis = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
          h->measured.push_back(mis->itemID);
          if (h->measure) mis->itemHeight = static_cast<UINT>(h->measure(mis->itemID));
          return TRUE;
        }
        case WM_DRAWITEM: {
          auto* dis = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
          h->draws.push_back(*dis);
          // Selected rows red, others green, overdrawn past the row to show the clip.
          HBRUSH b =
              CreateSolidBrush((dis->itemState & ODS_SELECTED) ? RGB(255, 0, 0) : RGB(0, 255, 0));
          // A row of 0,0,100,16 is filled as -50,-50,150,66, so colour appears in neighbouring
          // rows unless the control clips the DC.
          RECT big{dis->rcItem.left - 50, dis->rcItem.top - 50, dis->rcItem.right + 50,
                   dis->rcItem.bottom + 50};
          FillRect(dis->hDC, &big, b);
          DeleteObject(b);
          SetBkMode(dis->hDC, TRANSPARENT);
          std::string text;
          // lParam points to a std::string here, not to a char buffer.
          SendMessage(dis->hwndItem, LB_GETTEXT, dis->itemID, reinterpret_cast<LPARAM>(&text));
          TextOut(dis->hDC, dis->rcItem.left + 4, dis->rcItem.top + 1, text);
          return TRUE;
        }
        case WM_CTLCOLORLISTBOX:
          // The brush stays owned by whoever set it; Host never deletes it.
          if (h->listBrush) return reinterpret_cast<LRESULT>(h->listBrush);
          break;
        default:
          break;
      }
    }
    return DefWindowProc(hwnd, msg, wParam, lParam);
  }

  HWND frame_ = nullptr;
};

}  // namespace ctltest
