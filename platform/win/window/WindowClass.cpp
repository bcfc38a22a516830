// Window classes: registration and lookup. Class names compare without regard
// to letter case (ASCII), as window-class atoms do.
#include <algorithm>
#include <cctype>

#include "platform/win/Win.h"
#include "platform/win/window/WindowManagerImpl.h"

namespace win {

namespace {

bool SameName(const std::string& a, const std::string& b) {
  // Comparing sizes first keeps std::equal inside b. The casts matter because tolower is undefined
  // for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

namespace wm {
// The pointer is borrowed. Classes are held by unique_ptr, so it stays good when the vector grows,
// until the class is unregistered.
WindowClass* FindClass(const std::string& name) {
  WindowManager::Impl* m = Mgr();
  if (!m) return nullptr;
  for (auto& c : m->classes)
    if (SameName(c->name, name)) return c.get();
  return nullptr;
}
}  // namespace wm

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
  WindowManager::Impl* m = wm::Mgr();
  if (!m || !wc || wc->lpszClassName.empty() || !wc->lpfnWndProc) return 0;
  if (wm::FindClass(wc->lpszClassName)) return 0;  // already registered
  auto c = std::make_unique<WindowClass>();
  c->name = wc->lpszClassName;
  c->style = wc->style;
  c->proc = wc->lpfnWndProc;
  c->background = wc->hbrBackground;
  c->cursor = wc->hCursor;
  // CreateWindowEx casts this to size_t to size the extra bytes; a negative value would turn into
  // a huge allocation.
  c->cbWndExtra = std::max(0, wc->cbWndExtra);
  c->instance = wc->hInstance;
  m->classes.push_back(std::move(c));
  // Atoms of registered classes live in 0xC000..0xFFFF.
  return static_cast<ATOM>(0xC000 + m->classes.size());
}

BOOL UnregisterClass(const std::string& className, HINSTANCE) {
  WindowManager::Impl* m = wm::Mgr();
  WindowClass* c = wm::FindClass(className);
  // Live windows hold a raw pointer to their class, so it may go only when the count is 0. Without
  // a manager FindClass returns nullptr, which also keeps m from being used below.
  if (!c || c->windowCount > 0) return FALSE;
  m->classes.erase(
      std::find_if(m->classes.begin(), m->classes.end(),
                   [c](const std::unique_ptr<WindowClass>& x) { return x.get() == c; }));
  return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE, const std::string& className, WNDCLASSEX* out) {
  WindowClass* c = wm::FindClass(className);
  if (!c || !out) return FALSE;
  out->style = c->style;
  out->lpfnWndProc = c->proc;
  // No per-class extra bytes are stored, so 0 is reported whatever was registered.
  out->cbClsExtra = 0;
  out->cbWndExtra = c->cbWndExtra;
  out->hInstance = c->instance;
  out->hCursor = c->cursor;
  out->hbrBackground = c->background;
  out->lpszClassName = c->name;
  return TRUE;
}

std::string GetClassName(HWND hwnd) {
  Window* w = detail::FromHandle(hwnd);
  // A dead handle gives an empty string.
  return w && w->cls ? w->cls->name : std::string();
}

}  // namespace win
