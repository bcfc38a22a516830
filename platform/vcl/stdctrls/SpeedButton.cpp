// TSpeedButton: state tracking for presses, grouping and hover, and the painting of the
// face, the frame and the glyph chosen for the state.
#include "platform/vcl/Buttons.h"

#include <algorithm>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/StdCtrls.h"

namespace vcl {

using namespace win;

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(new TBitmap) {
  // No csClickEvents: the button decides itself when a release is a click, so that the
  // group's Down state is settled before OnClick runs.
  FControlStyle = {csCaptureMouse, csDoubleClicks};
  SetBounds(0, 0, 23, 22);
  SetParentFont(true);
  FColor = clBtnFace;
  FGlyph->OnChange = [this](TObject* Sender) { GlyphChanged(Sender); };
  SetTransparent(true);
}

TSpeedButton::~TSpeedButton() {
  FGlyph->OnChange = nullptr;
  delete FGlyph;
}

void TSpeedButton::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_BUTTONPRESSED:
      CMButtonPressed(Message);
      break;
    case CM_ENABLEDCHANGED:
      CMEnabledChanged(Message);
      break;
    case CM_FONTCHANGED:
      CMFontChanged(Message);
      break;
    case CM_TEXTCHANGED:
      CMTextChanged(Message);
      break;
    case CM_MOUSEENTER:
      CMMouseEnter(Message);
      break;
    case CM_MOUSELEAVE:
      CMMouseLeave(Message);
      break;
    case CM_SYSCOLORCHANGE:
      CMSysColorChange(Message);
      break;
    case WM_LBUTTONDBLCLK:
      // The second press acts as a press; a double click is reported only on a button
      // that stays down.
      TGraphicControl::Dispatch(Message);
      if (FDown) DblClick();
      break;
    default:
      TGraphicControl::Dispatch(Message);
  }
}

// ---------------------------------------------------------------------------
// Properties

void TSpeedButton::SetAllowAllUp(bool Value) {
  if (FAllowAllUp == Value) return;
  FAllowAllUp = Value;
  UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
  if (FGroupIndex == 0) Value = false;
  if (Value == FDown) return;
  // The last down button of a group without AllowAllUp cannot be raised.
  if (FDown && !FAllowAllUp) return;
  FDown = Value;
  TellChecked();
  if (Value) {
    FState = bsExclusive;
    Invalidate();
    UpdateExclusive();
  } else {
    FState = bsUp;
    Invalidate();
  }
}

void TSpeedButton::SetFlat(bool Value) {
  if (FFlat == Value) return;
  FFlat = Value;
  SetTransparent(FTransparent);
  Invalidate();
}

void TSpeedButton::SetGlyph(TBitmap* Value) {
  FGlyph->Assign(Value);  // announces the change through OnChange
  if (!Value) Invalidate();
}

void TSpeedButton::GlyphChanged(TObject*) {
  // A strip whose width divides into square-ish images tells its own count, as a
  // designer expects when a 4-image bitmap is assigned.
  if (!FGlyph->Empty() && FGlyph->GetHeight() > 0 &&
      FGlyph->GetWidth() % FGlyph->GetHeight() == 0) {
    const int n = FGlyph->GetWidth() / FGlyph->GetHeight();
    if (n >= 1 && n <= 4) FNumGlyphs = n;
  }
  Invalidate();
}

void TSpeedButton::SetGroupIndex(int Value) {
  if (FGroupIndex == Value) return;
  FGroupIndex = Value;
  UpdateExclusive();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TSpeedButton::SetMargin(int Value) {
  if (Value < -1 || FMargin == Value) return;
  FMargin = Value;
  Invalidate();
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
  Value = std::clamp(Value, 1, 4);
  if (FNumGlyphs == Value) return;
  FNumGlyphs = Value;
  Invalidate();
}

void TSpeedButton::SetSpacing(int Value) {
  if (FSpacing == Value) return;
  FSpacing = Value;
  Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
  FTransparent = Value;
  // Only a flat button leaves its face unpainted; anything else covers its bounds.
  if (FTransparent && FFlat)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

// ---------------------------------------------------------------------------
// Groups

// A reader that has seen the button hears it checked or unchecked, however that came.
void TSpeedButton::TellChecked() {
  if (TAccessible* accessible = FindAccessible(); accessible && !IsDestroying())
    NotifyAccessibleState(accessible, asChecked, FDown);
}

void TSpeedButton::UpdateExclusive() {
  if (FGroupIndex == 0 || !FParent) return;
  TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(this), 0};
  FParent->Broadcast(m);
}

void TSpeedButton::CMButtonPressed(TMessage& Message) {
  if (Message.WParam != static_cast<WPARAM>(FGroupIndex) || FGroupIndex == 0) return;
  auto* sender = reinterpret_cast<TSpeedButton*>(Message.LParam);
  if (!sender || sender == this) return;
  if (sender->FDown && FDown) {
    FDown = false;
    FState = bsUp;
    Invalidate();
    TellChecked();
  }
  FAllowAllUp = sender->FAllowAllUp;
}

// ---------------------------------------------------------------------------
// Mouse

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseDown(Button, Shift, X, Y);
  if (Button != mbLeft || !GetEnabled()) return;
  if (!FDown) {
    FState = bsDown;
    Repaint();
  }
  FDragging = true;
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseMove(Shift, X, Y);
  if (!FDragging) {
    UpdateTracking();
    return;
  }
  TButtonState next = FDown ? bsExclusive : bsUp;
  if (X >= 0 && X < FWidth && Y >= 0 && Y < FHeight) next = FDown ? bsExclusive : bsDown;
  if (next != FState) {
    FState = next;
    Repaint();
  }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
  TGraphicControl::MouseUp(Button, Shift, X, Y);
  if (!FDragging || Button != mbLeft) return;
  FDragging = false;
  const bool doClick = X >= 0 && X < FWidth && Y >= 0 && Y < FHeight;
  if (FGroupIndex == 0) {
    FState = bsUp;
    FMouseInControl = false;
    Repaint();
  } else {
    if (doClick) SetDown(!FDown);
    FState = FDown ? bsExclusive : bsUp;
    Repaint();
  }
  if (doClick) Click();
  UpdateTracking();
}

// Flat buttons learn from the pointer position whether they are hovered after a press
// (the enter/leave messages were spent on the capture).
void TSpeedButton::UpdateTracking() {
  if (!FFlat || !GetEnabled() || !FParent || !FParent->HandleAllocated()) return;
  POINT p;
  if (!GetCursorPos(&p)) return;
  const bool inside = FindDragTarget(p, true) == this;
  if (inside != FMouseInControl) {
    FMouseInControl = inside;
    Invalidate();
  }
}

void TSpeedButton::CMMouseEnter(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  if (Message.LParam != 0) return;
  if (FFlat && !FMouseInControl && GetEnabled() && !FDragging) {
    FMouseInControl = true;
    Repaint();
  } else {
    FMouseInControl = true;
  }
}

void TSpeedButton::CMMouseLeave(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  if (Message.LParam != 0) return;
  const bool was = FMouseInControl;
  FMouseInControl = false;
  if (FFlat && was && GetEnabled() && !FDragging) Invalidate();
}

void TSpeedButton::CMEnabledChanged(TMessage& Message) {
  if (!GetEnabled()) {
    FMouseInControl = false;
    FDragging = false;
  }
  TGraphicControl::Dispatch(Message);
  Repaint();
}

void TSpeedButton::CMFontChanged(TMessage&) { Invalidate(); }
void TSpeedButton::CMTextChanged(TMessage&) { Invalidate(); }
void TSpeedButton::CMSysColorChange(TMessage&) { Invalidate(); }

// ---------------------------------------------------------------------------
// Painting

namespace {

// Where glyph and caption go inside Client (see Margin and Spacing).
void CalcLayout(const TRect& Client, TSize Glyph, TSize Text, TButtonLayout Layout, int Margin,
                int Spacing, TPoint& GlyphPos, TPoint& TextPos) {
  const int cw = Client.right - Client.left;
  const int ch = Client.bottom - Client.top;
  const bool horizontal = Layout == blGlyphLeft || Layout == blGlyphRight;
  if (horizontal) {
    GlyphPos.y = (ch - Glyph.cy + 1) / 2;
    TextPos.y = (ch - Text.cy + 1) / 2;
  } else {
    GlyphPos.x = (cw - Glyph.cx + 1) / 2;
    TextPos.x = (cw - Text.cx + 1) / 2;
  }
  // Nothing to separate when either part is missing.
  if (Text.cx == 0 || Glyph.cx == 0) Spacing = 0;
  const int room = horizontal ? cw : ch;
  const int glyphLen = horizontal ? Glyph.cx : Glyph.cy;
  const int textLen = horizontal ? Text.cx : Text.cy;
  if (Margin == -1) {
    if (Spacing == -1) {
      Margin = (room - (glyphLen + textLen)) / 3;
      Spacing = Margin;
    } else {
      Margin = (room - (glyphLen + Spacing + textLen) + 1) / 2;
    }
  } else if (Spacing == -1) {
    Spacing = (room - (Margin + glyphLen) - textLen) / 2;
  }
  switch (Layout) {
    case blGlyphLeft:
      GlyphPos.x = Margin;
      TextPos.x = GlyphPos.x + Glyph.cx + Spacing;
      break;
    case blGlyphRight:
      GlyphPos.x = cw - Margin - Glyph.cx;
      TextPos.x = GlyphPos.x - Spacing - Text.cx;
      break;
    case blGlyphTop:
      GlyphPos.y = Margin;
      TextPos.y = GlyphPos.y + Glyph.cy + Spacing;
      break;
    case blGlyphBottom:
      GlyphPos.y = ch - Margin - Glyph.cy;
      TextPos.y = GlyphPos.y - Spacing - Text.cy;
      break;
  }
  GlyphPos.x += Client.left;
  GlyphPos.y += Client.top;
  TextPos.x += Client.left;
  TextPos.y += Client.top;
}

}  // namespace

// One image of the strip; the bitmap's transparent colour is left out so the face shows
// through. Without a disabled image the first one is embossed: a highlight one pixel
// down and right under the shadow-coloured shape.
void TSpeedButton::DrawGlyph(TCanvas* Canvas, int X, int Y, TButtonState State) {
  if (FGlyph->Empty()) return;
  const int w = FGlyph->GetWidth() / FNumGlyphs;
  const int h = FGlyph->GetHeight();
  int index = 0;
  bool emboss = false;
  switch (State) {
    case bsDisabled:
      if (FNumGlyphs >= 2)
        index = 1;
      else
        emboss = true;
      break;
    case bsDown:
      if (FNumGlyphs >= 3) index = 2;
      break;
    case bsExclusive:
      if (FNumGlyphs >= 4) index = 3;
      break;
    case bsUp:
      break;
  }
  const auto& pixels = FGlyph->GetPixels();
  const COLORREF transparent = ColorToCOLORREF(FGlyph->GetTransparentColor());
  HDC dc = Canvas->GetHandle();
  auto opaque = [&](int x, int y) {
    return (pixels[static_cast<size_t>(y) * FGlyph->GetWidth() + index * w + x] & 0x00FFFFFFu) !=
           transparent;
  };
  if (emboss) {
    const COLORREF light = ColorToCOLORREF(clBtnHighlight);
    const COLORREF dark = ColorToCOLORREF(clBtnShadow);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (opaque(x, y)) win::SetPixel(dc, X + x + 1, Y + y + 1, light);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (opaque(x, y)) win::SetPixel(dc, X + x, Y + y, dark);
    return;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (opaque(x, y))
        win::SetPixel(
            dc, X + x, Y + y,
            pixels[static_cast<size_t>(y) * FGlyph->GetWidth() + index * w + x] & 0x00FFFFFFu);
}

void TSpeedButton::Paint() {
  TCanvas* canvas = GetCanvas();
  if (!GetEnabled()) {
    FState = bsDisabled;
    FDragging = false;
  } else if (FState == bsDisabled) {
    FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
  }
  RECT r = Rect(0, 0, FWidth, FHeight);
  HDC dc = canvas->GetHandle();
  const bool pushed = FState == bsDown || FState == bsExclusive;
  const bool hot = FFlat && FMouseInControl && GetEnabled();

  // The face: a held-down button that the mouse is not pressing gets the checked look.
  if (FState == bsExclusive) {
    const COLORREF face = ColorToCOLORREF(clBtnFace);
    const COLORREF light = ColorToCOLORREF(clBtnHighlight);
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) win::SetPixel(dc, x, y, ((x + y) & 1) ? face : light);
  } else if (!(FFlat && FTransparent)) {
    canvas->GetBrush()->SetColor(clBtnFace);
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->FillRect(r);
  }

  // Glyph and caption.
  TSize glyphSize{0, 0};
  if (!FGlyph->Empty()) glyphSize = TSize{FGlyph->GetWidth() / FNumGlyphs, FGlyph->GetHeight()};
  const std::string caption = GetCaption();
  canvas->SetFont(FFont);
  TSize textSize{0, 0};
  if (!caption.empty()) textSize = canvas->TextExtent(caption);
  TPoint glyphPos{0, 0}, textPos{0, 0};
  CalcLayout(r, glyphSize, textSize, FLayout, FMargin, FSpacing, glyphPos, textPos);
  // A pressed button moves its content down and right, unless its strip has an image
  // of its own for the state.
  const bool ownImage =
      (FState == bsDown && FNumGlyphs >= 3) || (FState == bsExclusive && FNumGlyphs >= 4);
  const int shift = pushed && !ownImage ? 1 : 0;
  DrawGlyph(canvas, glyphPos.x + shift, glyphPos.y + shift, FState);
  if (!caption.empty()) {
    canvas->GetBrush()->SetStyle(bsClear);
    const int tx = textPos.x + shift, ty = textPos.y + shift;
    if (FState == bsDisabled) {
      canvas->GetFont()->SetColor(clBtnHighlight);
      canvas->TextOut(tx + 1, ty + 1, caption);
      canvas->GetFont()->SetColor(clBtnShadow);
      canvas->TextOut(tx, ty, caption);
    } else {
      canvas->TextOut(tx, ty, caption);
    }
  }

  // The frame last, so that content never covers it in a small button.
  dc = canvas->GetHandle();
  if (FFlat) {
    if (pushed)
      DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT);
    else if (hot)
      DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT);
  } else if (FState == bsExclusive) {
    DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT);
  } else if (pushed) {
    // Held by the mouse: a dark outline with a shadow line inside, the classic pushed
    // push button.
    canvas->GetBrush()->SetStyle(bsSolid);
    canvas->GetBrush()->SetColor(clWindowFrame);
    canvas->FrameRect(r);
    RECT inner = Rect(1, 1, FWidth - 1, FHeight - 1);
    canvas->GetBrush()->SetColor(clBtnShadow);
    canvas->FrameRect(inner);
  } else {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_SOFT);
  }
}

// ---------------------------------------------------------------------------
// Publishing

namespace {
const std::vector<std::string> kLayouts{"blGlyphLeft", "blGlyphRight", "blGlyphTop",
                                        "blGlyphBottom"};
}  // namespace

// Glyph is not published: form descriptions carry no picture data here; the program
// assigns glyphs in code (from the embedded resources).
const TClassInfo* TSpeedButton::StaticClassInfo() {
  static const TClassInfo info = PublishOrdered(
      TClassBuilder<TSpeedButton, TGraphicControl>("TSpeedButton")
          .Boolean("AllowAllUp", &TSpeedButton::GetAllowAllUp, &TSpeedButton::SetAllowAllUp,
                   StoredDefault(false))
          .Integer("GroupIndex", &TSpeedButton::GetGroupIndex, &TSpeedButton::SetGroupIndex,
                   StoredDefault(0))
          .Boolean("Down", &TSpeedButton::GetDown, &TSpeedButton::SetDown, StoredDefault(false))
          .Boolean("Flat", &TSpeedButton::GetFlat, &TSpeedButton::SetFlat, StoredDefault(false))
          .Enum("Layout", &TSpeedButton::GetLayout, &TSpeedButton::SetLayout, kLayouts,
                StoredDefault(blGlyphLeft))
          .Integer("Margin", &TSpeedButton::GetMargin, &TSpeedButton::SetMargin, StoredDefault(-1))
          .Integer("NumGlyphs", &TSpeedButton::GetNumGlyphs, &TSpeedButton::SetNumGlyphs,
                   StoredDefault(1))
          .Integer("Spacing", &TSpeedButton::GetSpacing, &TSpeedButton::SetSpacing,
                   StoredDefault(4))
          .Boolean("Transparent", &TSpeedButton::GetTransparent, &TSpeedButton::SetTransparent,
                   StoredDefault(true))
          .Build(),
      {"Left",       "Top",         "Width",       "Height",         "AllowAllUp",
       "Anchors",    "BiDiMode",    "Constraints", "GroupIndex",     "Down",
       "Caption",    "Enabled",     "Flat",        "Font",           "Layout",
       "Margin",     "NumGlyphs",   "ParentFont",  "ParentShowHint", "ParentBiDiMode",
       "ShowHint",   "Spacing",     "Transparent", "Visible",        "OnClick",
       "OnDblClick", "OnMouseDown", "OnMouseMove", "OnMouseUp"});
  return &info;
}

}  // namespace vcl
