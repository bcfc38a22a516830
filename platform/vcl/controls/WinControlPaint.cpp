// TWinControl: invalidation, the background, and WM_PAINT for the window
// itself and the windowless children painted on it.
#include <algorithm>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/controls/ControlsInternal.h"
#include "platform/win/Scope.h"

namespace vcl {

using namespace win;

void TWinControl::CMInvalidate(TMessage&) {
  // A csOpaque control covers its whole area when it paints, so it asks for no background erase;
  // for the others the last argument TRUE makes Windows send one first.
  if (FHandle) InvalidateRect(FHandle, nullptr, FControlStyle.Contains(csOpaque) ? FALSE : TRUE);
}

void TWinControl::Invalidate() { Perform(CM_INVALIDATE, 0, 0); }

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

HDC TWinControl::GetDeviceContext(HWND& WindowHandle) {
  HDC dc = GetComponentState().Contains(csDesigning)
               ? GetDCEx(GetHandle(), nullptr, DCX_CACHE | DCX_CLIPSIBLINGS)
               : win::GetDC(GetHandle());
  if (!dc) throw EOutOfResources("Error creating window device context");
  WindowHandle = FHandle;
  return dc;
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  RECT r;
  win::GetClientRect(FHandle, &r);
  win::FillRect(TWMEraseBkgnd(Message).DC(), &r, FBrush->GetHandle());
  // A nonzero result tells Windows that the background is done.
  Message.Result = 1;
}

void TWinControl::WMPaint(TMessage& Message) {
  // The default handling paints only the window itself, so a window with controls on it needs
  // PaintHandler to draw them too.
  if (!FControlState.Contains(csCustomPaint) && GetControlCount() == 0)
    DefaultHandler(Message);
  else
    PaintHandler(Message);
}

void TWinControl::PaintWindow(HDC DC) {
  // A plain window has nothing of its own to paint beyond its background.
  if (FDefWndProc == &DefWindowProc) return;
  TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(DC), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc = TWMPaint(Message).DC();
  PAINTSTRUCT ps;
  if (!dc) dc = BeginPaint(FHandle, &ps);
  // Reads the DC from the message again, because dc has been overwritten by then: EndPaint may
  // only close a paint that BeginPaint opened here. The guard also covers a child's paint that
  // throws.
  win::ScopeExit endPaint([&] {
    if (!TWMPaint(Message).DC()) EndPaint(FHandle, &ps);
  });
  int saved = SaveDC(dc);
  int clip = SIMPLEREGION;
  // Opaque windowless children cover their part; the window does not paint there.
  for (TControl* c : FControls)
    if (c->FVisible && c->FControlStyle.Contains(csOpaque)) {
      clip = ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
      // With nothing left to paint, further exclusions change nothing, and PaintWindow is skipped
      // below.
      if (clip == NULLREGION) break;
    }
  if (clip != NULLREGION) PaintWindow(dc);
  // Gives back the areas cut out above; without this the opaque children could not paint
  // themselves.
  RestoreDC(dc, saved);
  PaintControls(dc, nullptr);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  size_t i = 0;
  if (First) {
    auto it = std::find(FControls.begin(), FControls.end(), First);
    if (it != FControls.end()) i = static_cast<size_t>(it - FControls.begin());
  }
  // Painting runs handlers that may add or remove controls, so the loop walks a copy.
  std::vector<TControl*> list(FControls);
  for (; i < list.size(); ++i) {
    TControl* c = list[i];
    if (!c->FVisible) continue;
    RECT clipBox;
    RECT bounds = c->GetBoundsRect();
    RECT both;
    if (GetClipBox(DC, &clipBox) == NULLREGION || !IntersectRect(&both, &clipBox, &bounds))
      continue;
    int saved = SaveDC(DC);
    // For a child at 10, 20 sized 50 by 30, its own 0, 0 now falls on the parent's 10, 20 and the
    // clip ends at 50, 30 in its coordinates. RestoreDC undoes both.
    OffsetViewportOrgEx(DC, c->FLeft, c->FTop, nullptr);
    IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
    c->Perform(WM_PAINT, reinterpret_cast<WPARAM>(DC), 0);
    RestoreDC(DC, saved);
  }
}

}  // namespace vcl
