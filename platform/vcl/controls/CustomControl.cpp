// The smaller classes of the control layer: TSizeConstraints, TControlCanvas,
// TGraphicControl and TCustomControl, and the cursor identifiers.
#include <algorithm>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Scopes.h"
#include "platform/vcl/controls/ControlsInternal.h"

namespace vcl {

using namespace win;

// ---------------------------------------------------------------------------
// Cursors

namespace {
struct CursorName {
  TCursor Value;
  const char* Name;
};
// One table serves both directions, so a cursor added here can be both written and read by name.
// The search is linear and the first match wins.
const CursorName kCursors[] = {
    {crDefault, "crDefault"},     {crNone, "crNone"},           {crArrow, "crArrow"},
    {crCross, "crCross"},         {crIBeam, "crIBeam"},         {crSizeNESW, "crSizeNESW"},
    {crSizeNS, "crSizeNS"},       {crSizeNWSE, "crSizeNWSE"},   {crSizeWE, "crSizeWE"},
    {crUpArrow, "crUpArrow"},     {crHourGlass, "crHourGlass"}, {crDrag, "crDrag"},
    {crNoDrop, "crNoDrop"},       {crHSplit, "crHSplit"},       {crVSplit, "crVSplit"},
    {crMultiDrag, "crMultiDrag"}, {crSQLWait, "crSQLWait"},     {crNo, "crNo"},
    {crAppStart, "crAppStart"},   {crHelp, "crHelp"},           {crHandPoint, "crHandPoint"},
    {crSizeAll, "crSizeAll"}};
}  // namespace

// Returns false and leaves Ident untouched for a value that is not in the table, such as a cursor
// registered by an application. The caller then needs another way to represent the number.
bool CursorToIdent(std::int64_t Cursor, std::string& Ident) {
  for (const CursorName& c : kCursors)
    if (c.Value == Cursor) {
      Ident = c.Name;
      return true;
    }
  return false;
}

bool IdentToCursor(std::string_view Ident, std::int64_t& Cursor) {
  // SameText ignores case, so "CRARROW" is found as well. An unknown name leaves Cursor unchanged.
  for (const CursorName& c : kCursors)
    if (SameText(c.Name, Ident)) {
      Cursor = c.Value;
      return true;
    }
  return false;
}

// ---------------------------------------------------------------------------
// TSizeConstraints

void TSizeConstraints::Set(int& field, int value) {
  // Negative limits become 0, which means no limit. This happens before the comparison, so setting
  // -5 on a field that is already 0 raises no OnChange.
  if (value < 0) value = 0;
  if (field == value) return;
  field = value;
  if (OnChange) OnChange(this);
}

void TSizeConstraints::Assign(TPersistent* Source) {
  if (auto* c = dynamic_cast<TSizeConstraints*>(Source)) {
    // The fields are copied directly rather than through Set, so listeners get one OnChange after
    // all four are in place and never see a half-copied set.
    FMaxHeight = c->FMaxHeight;
    FMaxWidth = c->FMaxWidth;
    FMinHeight = c->FMinHeight;
    FMinWidth = c->FMinWidth;
    if (OnChange) OnChange(this);
    return;
  }
  TPersistent::Assign(Source);
}

// The minimum is applied after the maximum and therefore wins when the two conflict. With a
// maximum of 100 and a minimum of 120, a width of 150 becomes 100 and then 120.
void TSizeConstraints::Apply(int& Width, int& Height) const {
  if (FMaxWidth > 0 && Width > FMaxWidth) Width = FMaxWidth;
  if (FMinWidth > 0 && Width < FMinWidth) Width = FMinWidth;
  if (FMaxHeight > 0 && Height > FMaxHeight) Height = FMaxHeight;
  if (FMinHeight > 0 && Height < FMinHeight) Height = FMinHeight;
}

// ---------------------------------------------------------------------------
// TControlCanvas

namespace {
// Canvases that hold a device context obtained from a control.
std::vector<TControlCanvas*>& CanvasList() {
  // The pointers are not owned. CreateHandle adds a canvas when it obtains a context and
  // FreeHandle removes it, which the destructor also calls, so no deleted canvas stays listed.
  static std::vector<TControlCanvas*> list;
  return list;
}
}  // namespace

TControlCanvas::~TControlCanvas() { FreeHandle(); }

void TControlCanvas::SetControl(TControl* AControl) {
  if (FControl == AControl) return;
  // The context came from the old control and must go back before FControl changes.
  FreeHandle();
  FControl = AControl;
}

void TControlCanvas::CreateHandle() {
  if (!FControl) return;
  // A context from an earlier session is no longer valid and is dropped before a new one is
  // requested. Within the same session the existing one is reused.
  if (FDeviceContext && FSession != detail::CurrentSessionId()) FreeHandle();
  if (!FDeviceContext) {
    // Also fills FWindowHandle, which FreeHandle needs for ReleaseDC.
    FDeviceContext = FControl->GetDeviceContext(FWindowHandle);
    FSession = detail::CurrentSessionId();
    CanvasList().push_back(this);
  }
  SetHandle(FDeviceContext);
  UpdateTextFlags();
}

void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  // The canvas lets go of the context before it is released, so it does not keep a handle that has
  // become invalid. A context of another session is only forgotten, not released.
  SetHandle(nullptr);
  if (FSession == detail::CurrentSessionId()) ReleaseDC(FWindowHandle, FDeviceContext);
  FDeviceContext = nullptr;
  FWindowHandle = nullptr;
  auto& list = CanvasList();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

void TControlCanvas::UpdateTextFlags() {
  if (!FControl) return;
  int flags = GetTextFlags();
  if (FControl->UseRightToLeftReading())
    flags |= ETO_RTLREADING;
  else
    flags &= ~static_cast<int>(ETO_RTLREADING);
  SetTextFlags(flags);
}

void FreeIdleDeviceContexts() {
  // Works on a copy because FreeHandle erases entries from the real list during the loop. A canvas
  // that currently has a different context, lent to it for painting, is skipped so that the
  // painting can finish.
  std::vector<TControlCanvas*> list = CanvasList();
  for (TControlCanvas* c : list)
    if (!c->HandleAllocated() || c->GetHandle() == c->FDeviceContext) c->FreeHandle();
}

// Frees the contexts taken from one window, or every listed one when Window is null.
void FreeDeviceContexts(HWND Window) {
  std::vector<TControlCanvas*> list = CanvasList();
  for (TControlCanvas* c : list)
    if (!Window || c->FWindowHandle == Window) c->FreeHandle();
}

// ---------------------------------------------------------------------------
// TGraphicControl

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(new TControlCanvas) {
  FCanvas->SetControl(this);
}

TGraphicControl::~TGraphicControl() { delete FCanvas; }

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    WMPaint(Message);
    return;
  }
  TControl::Dispatch(Message);
}

void TGraphicControl::WMPaint(TMessage& Message) {
  // A graphic control has no window of its own, so the context to draw into arrives with the
  // message. Without one nothing is painted.
  HDC dc = TWMPaint(Message).DC();
  if (!dc || IsDestroying()) return;
  // Lends the context to the canvas until the end of the block, even if Paint throws. The text
  // flags are set afterwards because this route bypasses CreateHandle.
  TCanvasHandleScope lent(FCanvas, dc);
  FCanvas->UpdateTextFlags();
  Paint();
}

// ---------------------------------------------------------------------------
// TCustomControl

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(new TControlCanvas) {
  FCanvas->SetControl(this);
}

TCustomControl::~TCustomControl() {
  delete FCanvas;
  // PaintWindow tests for null, so the pointer must not keep pointing at the deleted canvas.
  FCanvas = nullptr;
}

void TCustomControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    // csCustomPaint is set only while the base class handles the paint message, which tells it
    // that this class draws its own content. The drawing itself happens in PaintWindow.
    TSetItemScope customPaint(FControlState, csCustomPaint);
    TWinControl::Dispatch(Message);
    return;
  }
  TWinControl::Dispatch(Message);
}

void TCustomControl::PaintWindow(HDC DC) {
  if (!FCanvas) return;
  TCanvasHandleScope lent(FCanvas, DC);
  FCanvas->UpdateTextFlags();
  Paint();
}

}  // namespace vcl
