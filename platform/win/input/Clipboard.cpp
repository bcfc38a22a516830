// The clipboard holds text: the backend's system clipboard when it has one,
// else a string kept in-process.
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

}  // namespace win
