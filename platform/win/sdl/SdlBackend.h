// The interactive backend: a real window (through SDL2) showing the virtual
// screen, which takes the window's size; the real clock, mouse, keyboard, text
// input and clipboard. Compiled only when SDL2 is found (ZELVO_HAVE_SDL).
#pragma once

#include <memory>
#include <string>

#include "platform/win/Backend.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace win {

class SdlBackend : public Backend {
 public:
  // nullptr when SDL cannot open a window (no display, no video driver).
  static std::unique_ptr<SdlBackend> Create(int width, int height);
  ~SdlBackend() override;

  DWORD Now() override;
  void WaitForWork(std::optional<DWORD> wakeAt, bool nested) override;
  void Poll() override;
  void Present(const Surface& screen, const RECT& dirty) override;
  bool SetClipboardText(const std::string& text) override;
  std::optional<std::string> GetClipboardText() override;

 private:
  SdlBackend() = default;
  void Handle(SDL_Event& event);
  void HandleKey(SDL_Event& event);
  void Redraw();
  void UpdateTitle();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int textureWidth_ = 0;
  int textureHeight_ = 0;
  unsigned start_ = 0;
  std::string title_;      // what the real window is named now
  bool handling_ = false;  // input handlers may peek the queue; events stay in order
};

}  // namespace win
