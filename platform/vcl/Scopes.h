// Scope types of the component classes, beside the general ones of
// platform/win/Scope.h (ScopeExit, ScopeFail, Restore, DepthScope): a state flag
// held for a while, and canvases on a device context for one paint step (a string
// list's update, TStringsUpdate, sits beside TStrings). Each undoes its step however
// the scope is left.
#pragma once

#include <memory>

#include "platform/vcl/Classes.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/Strings.h"
#include "platform/win/Scope.h"
#include "platform/win/Win.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

// An item of a set (a control's state, say) included for the scope, excluded at its end.
template <class E>
class TSetItemScope {
 public:
  TSetItemScope(TSet<E>& Set, E Item) : FSet(Set), FItem(Item) { FSet.Include(FItem); }
  ~TSetItemScope() { FSet.Exclude(FItem); }
  TSetItemScope(const TSetItemScope&) = delete;
  TSetItemScope& operator=(const TSetItemScope&) = delete;

 private:
  TSet<E>& FSet;
  E FItem;
};

// A canvas that draws on a given device context for one paint step, locked
// meanwhile; the handle it had before (or none) is given back at the end.
class TCanvasHandleScope {
 public:
  TCanvasHandleScope(TCanvas* Canvas, win::HDC DC) : FCanvas(Canvas) {
    FCanvas->Lock();
    FOwn = FCanvas->HandleAllocated() ? FCanvas->GetHandle() : nullptr;
    FCanvas->SetHandle(DC);
  }
  ~TCanvasHandleScope() {
    FCanvas->SetHandle(FOwn);
    FCanvas->Unlock();
  }
  TCanvasHandleScope(const TCanvasHandleScope&) = delete;
  TCanvasHandleScope& operator=(const TCanvasHandleScope&) = delete;

 private:
  TCanvas* FCanvas;
  win::HDC FOwn = nullptr;
};

// A canvas of its own lent to a device context for one paint step. The DC
// usually belongs to a control's canvas: its selections are saved first and put
// back afterwards, so that canvas keeps drawing with the pen and brush it
// believes are selected.
class TLentCanvas {
 public:
  explicit TLentCanvas(win::HDC DC)
      : FDC(DC), FSaved(win::SaveDC(DC)), FCanvas(std::make_unique<TCanvas>()) {
    FCanvas->SetHandle(DC);
  }
  ~TLentCanvas() {
    FCanvas->SetHandle(nullptr);
    FCanvas.reset();
    if (FSaved) win::RestoreDC(FDC, FSaved);
  }
  TLentCanvas(const TLentCanvas&) = delete;
  TLentCanvas& operator=(const TLentCanvas&) = delete;

  TCanvas* Get() const { return FCanvas.get(); }

 private:
  win::HDC FDC;
  int FSaved;
  std::unique_ptr<TCanvas> FCanvas;
};

}  // namespace vcl

#pragma GCC visibility pop
