// The clipboard and the primary selection hold text: the backend's system ones
// when it has them, else strings kept in-process.
#include "platform/win/Backend.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/System.h"
#include "platform/win/Win.h"

namespace win {

BOOL SetClipboardText(const std::string& text) {
  System* system = System::Current();
  if (!system) return FALSE;
  if (!system->GetBackend().SetClipboardText(text)) detail::Queue().clipboard = text;
  return TRUE;
}

std::string GetClipboardText() {
  System* system = System::Current();
  if (!system) return {};
  if (auto text = system->GetBackend().GetClipboardText()) return *text;
  return detail::Queue().clipboard;
}

BOOL SetPrimarySelectionText(const std::string& text) {
  System* system = System::Current();
  if (!system) return FALSE;
  if (!system->GetBackend().SetPrimarySelectionText(text)) detail::Queue().primarySelection = text;
  return TRUE;
}

std::string GetPrimarySelectionText() {
  System* system = System::Current();
  if (!system) return {};
  if (auto text = system->GetBackend().GetPrimarySelectionText()) return *text;
  return detail::Queue().primarySelection;
}

}  // namespace win
