// TCustomPanel: bevels, border width and caption, and a client rectangle inside them.
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Publish.h"

namespace vcl {

using namespace win;

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
  // csOpaque holds because Paint covers the whole area: bevels, border and face.
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption,
                   csOpaque,          csDoubleClicks, csReplicatable};
  SetBounds(0, 0, 185, 41);
  // Detached from the parent's colour so that the panel keeps its own button face.
  SetParentColor(false);
  SetColor(clBtnFace);
}

void TCustomPanel::CreateParams(TCreateParams& Params) {
  TCustomControl::CreateParams(Params);
  // Ctl3D chooses between a sunken edge and a plain line. Both are fixed when the window is
  // created, so a change to either property has to recreate it.
  if (FBorderStyle == bsSingle) {
    if (FCtl3D)
      Params.ExStyle |= WS_EX_CLIENTEDGE;
    else
      Params.Style |= WS_BORDER;
  }
  // Resizing repaints what FullRepaint asks for, not the whole window by class style.
  Params.WindowClass.style &= ~(CS_HREDRAW | CS_VREDRAW);
}

// The three handlers pass their message on to TCustomControl themselves, so the base class still
// sees it.
void TCustomPanel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      CMTextChanged(Message);
      break;
    case CM_CTL3DCHANGED:
      CMCtl3DChanged(Message);
      break;
    case WM_SIZE:
      WMSize(Message);
      break;
    default:
      TCustomControl::Dispatch(Message);
  }
}

// Border width plus one bevel width for each bevel present, bvSpace included: border 2 with a
// raised outer bevel of 1 gives 3. Paint draws rings of the same widths, so the two must change
// together.
int TCustomPanel::FrameWidth() const {
  int w = FBorderWidth;
  if (FBevelOuter != bvNone) w += FBevelWidth;
  if (FBevelInner != bvNone) w += FBevelWidth;
  return w;
}

TRect TCustomPanel::GetClientRect() {
  TRect r = TCustomControl::GetClientRect();
  InflateRect(&r, -FrameWidth(), -FrameWidth());
  // A panel narrower than two frames gets an empty rectangle, not an inverted one: width 4 with a
  // frame of 3 gives left 3 and right 1, and right is raised to 3.
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void TCustomPanel::FrameChanged() {
  // The client rectangle depends on the frame, so aligned children must be placed again as well as
  // the panel repainted.
  Realign();
  Invalidate();
}

void TCustomPanel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // Alignment moves just the caption, so the children need no realignment.
  Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value) {
  if (FBevelInner == Value) return;
  FBevelInner = Value;
  FrameChanged();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
  if (FBevelOuter == Value) return;
  FBevelOuter = Value;
  FrameChanged();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value) {
  // Clamped before the comparison, so setting 0 while the width is 1 changes nothing.
  if (Value < 1) Value = 1;
  if (FBevelWidth == Value) return;
  FBevelWidth = Value;
  FrameChanged();
}

void TCustomPanel::SetBorderWidth(TBorderWidth Value) {
  if (Value < 0) Value = 0;
  if (FBorderWidth == Value) return;
  FBorderWidth = Value;
  FrameChanged();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
  if (FBorderStyle == Value) return;
  FBorderStyle = Value;
  // The border is part of the window style, not of Paint, so repainting would not be enough.
  RecreateWnd();
}

void TCustomPanel::CMTextChanged(TMessage& Message) {
  // The base class handles the change first; the repaint is needed because Paint draws the
  // caption.
  TCustomControl::Dispatch(Message);
  Invalidate();
}

void TCustomPanel::CMCtl3DChanged(TMessage& Message) {
  // Without a single border CreateParams ignores Ctl3D, so the window can stay.
  if (FBorderStyle == bsSingle) RecreateWnd();
  TCustomControl::Dispatch(Message);
}

void TCustomPanel::WMSize(TMessage& Message) {
  TCustomControl::Dispatch(Message);
  // The size can change before a window exists, and then there is nothing to invalidate.
  if (!FHandle) return;
  if (FFullRepaint) {
    InvalidateRect(FHandle, nullptr, TRUE);
    return;
  }
  // Only the frame moved: repaint the ring between the window edge and the client.
  RECT all;
  // The window's real client area, starting at 0,0, not this class's GetClientRect, which already
  // leaves out the frame.
  win::GetClientRect(FHandle, &all);
  // One pixel more than the frame, so the strips are not empty even without bevels or border.
  const int f = FrameWidth() + 1;
  RECT strips[4] = {Rect(0, 0, all.right, f), Rect(0, all.bottom - f, all.right, all.bottom),
                    Rect(0, 0, f, all.bottom), Rect(all.right - f, 0, all.right, all.bottom)};
  for (RECT& s : strips) InvalidateRect(FHandle, &s, TRUE);
}

namespace {
// Top-left lines in Top, bottom-right lines in Bottom, Width rings; R shrinks past them.
void Frame3D(TCanvas* Canvas, TRect& R, TColor Top, TColor Bottom, int Width) {
  TPen* pen = Canvas->GetPen();
  pen->SetWidth(1);
  pen->SetStyle(psSolid);
  // Stops early once R is used up, so a wide bevel in a tiny panel does not draw inside out.
  for (int i = 0; i < Width && R.right > R.left && R.bottom > R.top; ++i) {
    pen->SetColor(Top);
    // Lines leave out their end point, so this one runs to R.right to reach the last pixel. The
    // second line is drawn over it and owns the top right and bottom left corners.
    Canvas->Polyline({Point(R.left, R.bottom - 1), Point(R.left, R.top), Point(R.right, R.top)});
    pen->SetColor(Bottom);
    Canvas->Polyline({Point(R.right - 1, R.top), Point(R.right - 1, R.bottom - 1),
                      Point(R.left - 1, R.bottom - 1)});
    // R moves in one pixel per ring, so the caller gets back the area still free inside the frame.
    InflateRect(&R, -1, -1);
  }
}

void Bevel(TCanvas* Canvas, TRect& R, TPanelBevel Kind, int Width, TColor Face) {
  switch (Kind) {
    case bvNone:
      return;
    case bvRaised:
      Frame3D(Canvas, R, clBtnHighlight, clBtnShadow, Width);
      return;
    case bvLowered:
      Frame3D(Canvas, R, clBtnShadow, clBtnHighlight, Width);
      return;
    // Drawn in the face colour, this bevel cannot be seen but still takes its width, as FrameWidth
    // assumes.
    case bvSpace:
      Frame3D(Canvas, R, Face, Face, Width);
      return;
  }
}
}  // namespace

void TCustomPanel::Paint() {
  TCanvas* canvas = GetCanvas();
  // Starts from the base rectangle, since the frame lies outside the panel's own GetClientRect.
  TRect r = TCustomControl::GetClientRect();
  // The order is outer bevel, border, inner bevel; each call shrinks r, and what is left holds the
  // face and the caption.
  Bevel(canvas, r, FBevelOuter, FBevelWidth, FColor);
  Frame3D(canvas, r, FColor, FColor, FBorderWidth);
  Bevel(canvas, r, FBevelInner, FBevelWidth, FColor);
  canvas->GetBrush()->SetColor(FColor);
  canvas->GetBrush()->SetStyle(bsSolid);
  canvas->FillRect(r);
  const std::string caption = GetCaption();
  if (caption.empty()) return;
  canvas->SetFont(FFont);
  // A clear brush keeps the text from painting a background box over the face.
  canvas->GetBrush()->SetStyle(bsClear);
  // DT_VCENTER works only together with DT_SINGLELINE. DT_NOPREFIX shows an ampersand as it is
  // instead of underlining the next letter.
  UINT flags = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  switch (FAlignment) {
    case taLeftJustify:
      // Left and right swap in a right-to-left layout; centred text is unaffected.
      flags |= UseRightToLeftAlignment() ? DT_RIGHT : DT_LEFT;
      break;
    case taRightJustify:
      flags |= UseRightToLeftAlignment() ? DT_LEFT : DT_RIGHT;
      break;
    case taCenter:
      flags |= DT_CENTER;
      break;
  }
  DrawText(canvas->GetHandle(), caption, &r, flags);
}

// ---------------------------------------------------------------------------
// Publishing

namespace {
const std::vector<std::string> kAlignments{"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> kBevels{"bvNone", "bvLowered", "bvRaised", "bvSpace"};
}  // namespace

VCL_CLASS_INFO(TCustomPanel, TCustomControl)

const TClassInfo* TPanel::StaticClassInfo() {
  // Built once on the first call; the static object keeps the returned pointer valid. The list at
  // the end sets the publishing order, inherited properties and events included.
  static const TClassInfo info = PublishOrdered(
      TClassBuilder<TPanel, TCustomPanel>("TPanel")
          .Enum("Alignment", &TPanel::GetAlignment, &TPanel::SetAlignment, kAlignments,
                StoredDefault(taCenter))
          .Enum("BevelInner", &TPanel::GetBevelInner, &TPanel::SetBevelInner, kBevels,
                StoredDefault(bvNone))
          .Enum("BevelOuter", &TPanel::GetBevelOuter, &TPanel::SetBevelOuter, kBevels,
                StoredDefault(bvRaised))
          .Integer("BevelWidth", &TPanel::GetBevelWidth, &TPanel::SetBevelWidth, StoredDefault(1))
          .Integer("BorderWidth", &TPanel::GetBorderWidth, &TPanel::SetBorderWidth,
                   StoredDefault(0))
          .Enum("BorderStyle", &TPanel::GetBorderStyle, &TPanel::SetBorderStyle, BorderStyleNames(),
                StoredDefault(bsNone))
          .Boolean("FullRepaint", &TPanel::GetFullRepaint, &TPanel::SetFullRepaint,
                   StoredDefault(true))
          .Build(),
      {"Left",        "Top",         "Width",       "Height",      "Align",      "Alignment",
       "Anchors",     "BevelInner",  "BevelOuter",  "BevelWidth",  "BiDiMode",   "BorderWidth",
       "BorderStyle", "Caption",     "Color",       "Constraints", "Ctl3D",      "Enabled",
       "Font",        "FullRepaint", "ParentColor", "ParentCtl3D", "ParentFont", "ParentShowHint",
       "ShowHint",    "TabOrder",    "TabStop",     "Visible",     "OnClick",    "OnDblClick",
       "OnEnter",     "OnExit",      "OnMouseDown", "OnMouseMove", "OnMouseUp",  "OnResize"});
  return &info;
}

}  // namespace vcl
