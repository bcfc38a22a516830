// A small window-system example that stands in for the demonstration program until
// the control exists: one framed window with a caption, a sunken field and a few
// classic-looking parts, painted through the same calls the control will use.
//
//   zelvo-demo                       a real window when a display exists
//   zelvo-demo --headless --screenshot out.png
#include <cstdio>
#include <exception>

#include "platform/win/Program.h"
#include "platform/win/Win.h"

namespace {

using namespace win;

LRESULT CALLBACK_Main(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT field{16, 16, 176, 37};
      DrawEdge(dc, &field, EDGE_SUNKEN, BF_RECT);
      RECT button{176 - 2 - 16, 18, 176 - 2, 35};
      DrawFrameControl(dc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX);
      SetBkMode(dc, TRANSPARENT);
      LOGFONT lf;
      lf.lfHeight = -11;
      lf.lfFaceName = "MS Sans Serif";
      HFONT font = CreateFontIndirect(&lf);
      HGDIOBJ old = SelectObject(dc, font);
      TextOut(dc, 21, 20, "Zelvo");
      TextOut(dc, 16, 48, "The control arrives here soon.");
      SelectObject(dc, old);
      DeleteObject(font);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  try {
    ProgramOptions options = ParseProgramOptions(argc, argv);
    auto system = StartSystem(options);
    WNDCLASSEX wc;
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = CALLBACK_Main;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<std::intptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = "ZelvoExample";
    RegisterClassEx(&wc);
    HWND main = CreateWindowEx(0, "ZelvoExample", "Zelvo example",
                               WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 40, 40, 260,
                               120, nullptr, nullptr, nullptr, nullptr);
    if (!main) {
      std::fprintf(stderr, "zelvo-demo: could not create the main window\n");
      return 1;
    }
    if (SaveScreenshotIfAsked(options)) return 0;
    MSG msg;
    while (GetMessage(&msg, nullptr, 0, 0) > 0) {
      TranslateMessage(&msg);
      DispatchMessage(&msg);
    }
    return static_cast<int>(msg.wParam);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvo-demo: %s\n", e.what());
    return 1;
  }
}
