// Per-window data: long values, window text, properties, control id.
#include <cstring>

#include "platform/win/Win.h"
#include "platform/win/window/WindowManagerImpl.h"

namespace win {

namespace {

LONG_PTR SetStyle(Window* w, int index, LONG_PTR value) {
  const bool isEx = index == GWL_EXSTYLE;
  DWORD& field = isEx ? w->exStyle : w->style;
  const DWORD old = field;
  // The handler of WM_STYLECHANGING receives a pointer to this struct and may alter styleNew; what
  // it leaves there is what gets stored.
  STYLESTRUCT ss{old, static_cast<DWORD>(value)};
  WindowPin pin(w);
  detail::SendToWindow(w, WM_STYLECHANGING, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&ss));
  // The handler may have destroyed the window. The pin keeps the object readable, but nothing more
  // should be done with it.
  if (w->destroyed) return 0;
  // Setting WS_VISIBLE this way flips the flag only, without painting; the
  // screen still has to show or drop a top-level window.
  if (!isEx && !w->parent && ((old ^ ss.styleNew) & WS_VISIBLE)) {
    wm::MarkScreenDirty(wm::ScreenRect(w));
    if (ss.styleNew & WS_VISIBLE) wm::InvalidateAll(w);
  }
  field = ss.styleNew;
  // Set again because the first handler could have overwritten it.
  ss.styleOld = old;
  detail::SendToWindow(w, WM_STYLECHANGED, static_cast<WPARAM>(index),
                       reinterpret_cast<LPARAM>(&ss));
  // Going through LONG extends the sign: a style with the top bit set, such as WS_POPUP, comes
  // back negative in a 64-bit LONG_PTR.
  return static_cast<LONG_PTR>(static_cast<LONG>(old));
}

bool ExtraSlot(Window* w, int index) {
  // The whole value must fit. With 16 extra bytes and an 8-byte LONG_PTR, index 8 passes (8 + 8 =
  // 16) and index 9 fails. Testing for a negative index first keeps the cast from wrapping.
  return index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extraBytes.size();
}

}  // namespace

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWL_STYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
    case GWL_EXSTYLE:
      return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(w->proc);
    case GWLP_USERDATA:
      return w->userData;
    case GWLP_ID:
      return w->id;
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(w->instance);
    case GWLP_HWNDPARENT: {
      // Children report their parent, top-level windows their owner, or 0 if they have none.
      Window* p = w->parent ? w->parent : w->owner;
      return reinterpret_cast<LONG_PTR>(p ? p->handle : nullptr);
    }
    default:
      if (ExtraSlot(w, index)) {
        LONG_PTR v;
        // Copied bytewise, as any offset is allowed and it need not be aligned for a LONG_PTR.
        std::memcpy(&v, w->extraBytes.data() + index, sizeof v);
        return v;
      }
      return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE:
      return SetStyle(w, index, value);
    case GWLP_WNDPROC:
      // Subclassing: the caller keeps the previous procedure to chain to it.
      old = reinterpret_cast<LONG_PTR>(w->proc);
      // A null value leaves the procedure in place; the current one is still returned.
      if (value) w->proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_USERDATA:
      old = w->userData;
      w->userData = value;
      return old;
    case GWLP_ID:
      old = w->id;
      w->id = value;
      return old;
    case GWLP_HINSTANCE:
      old = reinterpret_cast<LONG_PTR>(w->instance);
      w->instance = reinterpret_cast<HINSTANCE>(value);
      return old;
    case GWLP_HWNDPARENT: {
      // Changes the owner of a top-level window.
      if (w->parent) return 0;
      old = reinterpret_cast<LONG_PTR>(w->owner ? w->owner->handle : nullptr);
      // A handle that matches no live window gives nullptr, which clears the owner.
      Window* o = detail::FromHandle(reinterpret_cast<HWND>(value));
      if (o) o = detail::TopLevelOf(o);
      // Follows the owner chain up from the new owner. If B is owned by A, making B the owner of A
      // reaches A on the second step and is refused, leaving the old owner set.
      for (Window* c = o; c; c = c->owner)
        if (c == w) return 0;  // no ownership cycles
      w->owner = o;
      // Gaining an owner also moves the window in the Z order; losing one leaves its place alone.
      if (o) wm::InsertTopLevel(w, HWND_TOP);
      return old;
    }
    default:
      if (ExtraSlot(w, index)) {
        std::memcpy(&old, w->extraBytes.data() + index, sizeof old);
        std::memcpy(w->extraBytes.data() + index, &value, sizeof value);
      }
      return old;
  }
}

int GetDlgCtrlID(HWND hwnd) {
  Window* w = detail::FromHandle(hwnd);
  return w && w->parent ? static_cast<int>(w->id) : 0;
}

int GetWindowTextLength(HWND hwnd) {
  Window* w = detail::FromHandle(hwnd);
  // Asked by message rather than read from the text field, so a window procedure can supply its
  // own answer.
  return w ? static_cast<int>(detail::SendToWindow(w, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

int GetWindowText(HWND hwnd, std::string* out) {
  if (out) out->clear();
  Window* w = detail::FromHandle(hwnd);
  if (!w || !out) return 0;
  int length = GetWindowTextLength(hwnd);
  // The window is not pinned here, so w may dangle if the length handler destroyed it. Looking the
  // handle up again must come before w is used.
  if (length <= 0 || !detail::FromHandle(hwnd)) return 0;
  // One byte more for the terminating zero, which the size passed with WM_GETTEXT includes.
  std::string buffer(static_cast<size_t>(length) + 1, '\0');
  LRESULT n =
      detail::SendToWindow(w, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
  // The answer comes from a window procedure and is held to 0..length: for length 5, an answer of
  // 9 copies 5 characters and not bytes past the buffer.
  if (n < 0) n = 0;
  if (n > length) n = length;
  out->assign(buffer.data(), static_cast<size_t>(n));
  return static_cast<int>(n);
}

std::string GetWindowTextString(HWND hwnd) {
  std::string s;
  GetWindowText(hwnd, &s);
  return s;
}

BOOL SetWindowText(HWND hwnd, const std::string& text) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return FALSE;
  return detail::SendToWindow(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str())) ? TRUE
                                                                                        : FALSE;
}

BOOL SetProp(HWND hwnd, std::string_view name, void* data) {
  Window* w = detail::FromHandle(hwnd);
  if (!w || name.empty()) return FALSE;
  // Replaces an earlier value of the same name without freeing it; the map stores bare pointers
  // and what they point to stays the caller's concern.
  w->props.insert_or_assign(std::string(name), data);
  return TRUE;
}

void* GetProp(HWND hwnd, std::string_view name) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return nullptr;
  auto it = w->props.find(name);
  return it == w->props.end() ? nullptr : it->second;
}

void* RemoveProp(HWND hwnd, std::string_view name) {
  Window* w = detail::FromHandle(hwnd);
  if (!w) return nullptr;
  auto it = w->props.find(name);
  if (it == w->props.end()) return nullptr;
  // Read before the erase, which invalidates the iterator.
  void* data = it->second;
  w->props.erase(it);
  return data;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (!proc) return 0;
  // Code chaining to a previous procedure comes through here directly, so the call takes its own
  // pin in case the procedure destroys the window.
  WindowPin pin(detail::FromHandle(hwnd));
  return proc(hwnd, msg, wParam, lParam);
}

}  // namespace win
