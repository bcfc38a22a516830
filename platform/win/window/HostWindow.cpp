// Host windows: hidden top-level windows that stand for another program's native windows
// and keep the windows they own on top of them (see HostWindow.h).
#include "platform/win/HostWindow.h"

#include <map>
#include <memory>
#include <vector>

#include "platform/win/Backend.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"

namespace win {

namespace {

constexpr const char* kClassName = "ZelvoHostWindow";
constexpr const char* kNativeProp = "ZelvoHostWindow.native";

// The hosts' tab handlers, kept with the system so none outlives the host it was for.
struct TabHandlers : Attachment {
  std::map<HWND, HostTabHandler> handlers;
};
constexpr const char* kTabKey = "win.HostTabHandlers";

// With `make` false this only looks, so lookups and removals do not create an empty table. Null
// without a current System.
TabHandlers* FindTabHandlers(bool make) {
  System* system = System::Current();
  if (!system) return nullptr;
  auto* a = static_cast<TabHandlers*>(system->GetAttachment(kTabKey));
  if (!a && make) {
    auto made = std::make_unique<TabHandlers>();
    // The pointer is taken before ownership moves to the system; the object itself stays where it
    // is.
    a = made.get();
    system->SetAttachment(kTabKey, std::move(made));
  }
  return a;
}

// Collects the handles first, because moving a window runs its procedure, which may change the
// top-level list being walked. Only direct ownership counts.
std::vector<HWND> OwnedBy(HWND host) {
  std::vector<HWND> owned;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (GetWindow(h, GW_OWNER) == host) owned.push_back(h);
  return owned;
}

// The windows inside cover the host window: they move and size with it.
void CoverWithOwned(HWND host) {
  RECT r;
  if (!GetWindowRect(host, &r)) return;
  for (HWND h : OwnedBy(host)) {
    RECT now;
    GetWindowRect(h, &now);
    // A window already in place is skipped, which spares it a needless position change.
    if (now.left == r.left && now.top == r.top && now.right == r.right && now.bottom == r.bottom)
      continue;
    SetWindowPos(h, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT HostWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_WINDOWPOSCHANGED:
      // DefWindowProc is not called, so the host itself gets no WM_MOVE or WM_SIZE.
      CoverWithOwned(hwnd);
      return 0;
    case WM_DESTROY:
      if (TabHandlers* tabs = FindTabHandlers(false)) tabs->handlers.erase(hwnd);
      // A host whose attach failed is destroyed through here as well, so the backend must accept a
      // detach for it.
      if (System* system = System::Current()) system->GetBackend().DetachNativeWindow(hwnd);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void RegisterHostClass() {
  WNDCLASSEX existing;
  if (GetClassInfoEx(nullptr, kClassName, &existing)) return;
  WNDCLASSEX wc;
  wc.style = 0;
  wc.lpfnWndProc = HostWndProc;
  wc.hbrBackground = nullptr;  // never painted: never shown
  wc.lpszClassName = kClassName;
  RegisterClassEx(&wc);
}

}  // namespace

bool IsHostWindow(HWND hwnd) { return hwnd && IsWindow(hwnd) && GetClassName(hwnd) == kClassName; }

// 0 means "not a host"; it cannot be a real answer, since HostWindowFromNative refuses a zero
// handle.
std::uintptr_t NativeOfHostWindow(HWND host) {
  if (!IsHostWindow(host)) return 0;
  return reinterpret_cast<std::uintptr_t>(GetProp(host, kNativeProp));
}

// Keeps one host per native window: a second call with the same handle returns the first host.
// Null when the backend cannot attach.
HWND HostWindowFromNative(std::uintptr_t native) {
  System* system = System::Current();
  if (!system || !native) return nullptr;
  for (HWND h = GetTopWindow(nullptr); h; h = GetWindow(h, GW_HWNDNEXT))
    if (NativeOfHostWindow(h) == native) return h;
  RegisterHostClass();
  // Disabled and never visible: it takes no input and no activation, and nothing of it
  // is composed; only its place matters.
  HWND host = CreateWindowEx(WS_EX_NOACTIVATE, kClassName, "", WS_POPUP | WS_DISABLED, 0, 0, 0, 0,
                             nullptr, nullptr, nullptr, nullptr);
  if (!host) return nullptr;
  // Set before attaching, so that a lookup during the attach finds this host instead of creating
  // another.
  SetProp(host, kNativeProp, reinterpret_cast<void*>(native));
  std::optional<RECT> at = system->GetBackend().AttachNativeWindow(host, native);
  if (!at) {
    RemoveProp(host, kNativeProp);
    DestroyWindow(host);
    return nullptr;
  }
  // A rectangle of {100, 50, 500, 350} becomes position 100, 50 and size 400 by 300.
  SetWindowPos(host, HWND_BOTTOM, at->left, at->top, at->right - at->left, at->bottom - at->top,
               SWP_NOACTIVATE);
  return host;
}

// Looks at the direct owner only: a popup owned by a dialog inside the host gives null.
HWND HostWindowOf(HWND window) {
  HWND owner = window ? GetWindow(window, GW_OWNER) : nullptr;
  return IsHostWindow(owner) ? owner : nullptr;
}

void HostTookFocus(HWND host) {
  HWND active = GetActiveWindow();
  // Deactivates only a window this host owns directly; an active window elsewhere keeps its state.
  if (!active || HostWindowOf(active) != host) return;
  SetActiveWindow(nullptr);
}

// An empty handler removes the entry, and a new one replaces the old.
void SetHostTabHandler(HWND host, HostTabHandler handler) {
  if (!IsHostWindow(host)) return;
  if (!handler) {
    if (TabHandlers* tabs = FindTabHandlers(false)) tabs->handlers.erase(host);
    return;
  }
  if (TabHandlers* tabs = FindTabHandlers(true)) tabs->handlers[host] = std::move(handler);
}

namespace detail {

// False means that no handler is set or that the handler itself answered false.
bool TabOutOfHost(HWND host, bool forward) {
  TabHandlers* tabs = FindTabHandlers(false);
  if (!tabs) return false;
  auto it = tabs->handlers.find(host);
  if (it == tabs->handlers.end()) return false;
  HostTabHandler handler = it->second;  // the handler may replace itself
  return handler(forward);
}

void MoveHostWindow(HWND host, const RECT& screen) {
  if (!IsHostWindow(host)) return;
  // The resulting WM_WINDOWPOSCHANGED is what carries the owned windows along.
  SetWindowPos(host, nullptr, screen.left, screen.top, screen.right - screen.left,
               screen.bottom - screen.top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace detail

}  // namespace win
