// Making and destroying a System: the states of its parts (GDI, windows, queue), which
// only this file knows together, in the order they depend on each other.
#include <stdexcept>

#include "platform/win/Backend.h"
#include "platform/win/System.h"
#include "platform/win/gdi/GdiInternal.h"
#include "platform/win/input/QueueInternal.h"
#include "platform/win/kernel/Kernel.h"

namespace win {

System::System(std::unique_ptr<Backend> backend, int screenWidth, int screenHeight, double scale)
    : backend_(std::move(backend)),
      screenWidth_(screenWidth),
      screenHeight_(screenHeight),
      scale_(scale > 0 ? scale : 1) {
  if (!backend_) throw std::invalid_argument("win::System needs a backend");
  MakeCurrent();
  gdi_ = std::make_unique<GdiState>();
  windows_ = std::make_unique<WindowManager>();
  queue_ = std::make_unique<QueueState>();
}

System::~System() {
  ReleaseAttachments();
  detail::DestroyAllWindows();
  queue_.reset();
  windows_.reset();
  gdi_.reset();
  backend_.reset();
  RestorePrevious();
}

}  // namespace win
