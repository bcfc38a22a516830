// The keyboard as a screen reader hears it: every key press and release, before any
// window gets it, as the X keysym, name or text, modifiers and keycode a reader matches
// its commands and echo by. A reader that keeps a key (its own command) takes it from
// the program.
#include <string>

#include "platform/a11y/Wrapper.h"
#include "platform/win/KeyListener.h"
#include "platform/win/Unicode.h"
#include "platform/win/Win.h"

namespace atspi::detail {

namespace {

struct NamedKey {
  win::UINT vk;
  guint keysym;
  const char* name;
};

// The keys that type nothing, by their X keysyms and names.
constexpr NamedKey kNamedKeys[] = {
    {win::VK_RETURN, 0xff0d, "Return"},
    {win::VK_ESCAPE, 0xff1b, "Escape"},
    {win::VK_TAB, 0xff09, "Tab"},
    {win::VK_BACK, 0xff08, "BackSpace"},
    {win::VK_DELETE, 0xffff, "Delete"},
    {win::VK_INSERT, 0xff63, "Insert"},
    {win::VK_HOME, 0xff50, "Home"},
    {win::VK_END, 0xff57, "End"},
    {win::VK_LEFT, 0xff51, "Left"},
    {win::VK_UP, 0xff52, "Up"},
    {win::VK_RIGHT, 0xff53, "Right"},
    {win::VK_DOWN, 0xff54, "Down"},
    {win::VK_PRIOR, 0xff55, "Page_Up"},
    {win::VK_NEXT, 0xff56, "Page_Down"},
    {win::VK_SHIFT, 0xffe1, "Shift_L"},
    {win::VK_LSHIFT, 0xffe1, "Shift_L"},
    {win::VK_RSHIFT, 0xffe2, "Shift_R"},
    {win::VK_CONTROL, 0xffe3, "Control_L"},
    {win::VK_LCONTROL, 0xffe3, "Control_L"},
    {win::VK_RCONTROL, 0xffe4, "Control_R"},
    {win::VK_MENU, 0xffe9, "Alt_L"},
    {win::VK_LMENU, 0xffe9, "Alt_L"},
    {win::VK_RMENU, 0xffea, "Alt_R"},
    {win::VK_CAPITAL, 0xffe5, "Caps_Lock"},
};

// The keysym of a character: Latin-1 as itself, the rest in the Unicode range.
guint CharKeysym(char32_t c) { return c < 0x100 ? c : 0x01000000u | c; }

gboolean Tell(const win::KeyStroke& stroke) {
  AtkKeyEventStruct event{};
  event.type = stroke.down ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE;
  // The X modifier bits: Shift, Lock, Control, Mod1 (Alt).
  event.state = (stroke.shift ? 1u : 0u) | (stroke.capsLock ? 2u : 0u) | (stroke.ctrl ? 4u : 0u) |
                (stroke.alt ? 8u : 0u);
  event.keycode = static_cast<guint16>(stroke.hardwareCode);
  event.timestamp = stroke.time;
  std::string text;
  for (const NamedKey& k : kNamedKeys)
    if (k.vk == stroke.vk) {
      event.keyval = k.keysym;
      text = k.name;
    }
  if (text.empty()) {
    char32_t c = stroke.codePoint;
    // A key whose character the backend did not give: the unshifted one on its cap.
    if (!c && stroke.vk >= 'A' && stroke.vk <= 'Z')
      c = stroke.shift != stroke.capsLock ? stroke.vk : stroke.vk - 'A' + 'a';
    if (!c && stroke.vk >= '0' && stroke.vk <= '9') c = stroke.vk;
    if (!c && stroke.vk == win::VK_SPACE) c = U' ';
    if (!c && stroke.vk >= win::VK_F1 && stroke.vk <= win::VK_F12) {
      event.keyval = 0xffbe + (stroke.vk - win::VK_F1);
      text = "F" + std::to_string(stroke.vk - win::VK_F1 + 1);
    } else if (c == U' ') {
      // A blank is named, as readers match it ("space" toggles a row's selection).
      event.keyval = 0x20;
      event.length = 1;
      text = "space";
    } else if (c > 0x20) {
      event.keyval = CharKeysym(c);
      text = win::EncodeUtf8(c);
      event.length = static_cast<gint>(text.size());
    }
  }
  if (!event.keyval) return FALSE;  // nothing a reader could name
  event.string = const_cast<gchar*>(text.c_str());
  gboolean kept = FALSE;
  // A copy: a listener may remove itself.
  const auto listeners = State().keyListeners;
  for (const auto& [id, listener] : listeners)
    if (listener.first(&event, listener.second)) kept = TRUE;
  return kept;
}

}  // namespace

guint AddKeyListener(AtkKeySnoopFunc listener, gpointer data) {
  BridgeState& state = State();
  if (!listener) return 0;
  const guint id = state.nextListener++;
  state.keyListeners[id] = {listener, data};
  win::SetKeyListener([](const win::KeyStroke& stroke) { return Tell(stroke) != FALSE; });
  return id;
}

void RemoveKeyListener(guint id) {
  BridgeState& state = State();
  state.keyListeners.erase(id);
  if (state.keyListeners.empty()) win::SetKeyListener(nullptr);
}

}  // namespace atspi::detail
