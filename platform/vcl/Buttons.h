// TSpeedButton: a windowless push button with a glyph and a caption, used in tool bars.
// With a GroupIndex the buttons of one parent that share it behave as a radio group and
// stay down after a click; Flat buttons show a border only while the pointer is over them.
#pragma once

#include <string>

#include "platform/vcl/Bitmap.h"
#include "platform/vcl/Controls.h"

#pragma GCC visibility push(default)  // the interface: exported by shared builds
namespace vcl {

enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// What the face shows: bsUp normal, bsDisabled greyed, bsDown pressed by the mouse,
// bsExclusive held down (a grouped button whose Down is true).
enum TButtonState { bsUp, bsDisabled, bsDown, bsExclusive };
using TNumGlyphs = int;

class TSpeedButton : public TGraphicControl {
  VCL_CLASS(TSpeedButton)
 public:
  explicit TSpeedButton(TComponent* AOwner);
  ~TSpeedButton() override;

  void Dispatch(TMessage& Message) override;

  bool GetAllowAllUp() const { return FAllowAllUp; }
  void SetAllowAllUp(bool Value);
  bool GetDown() const { return FDown; }
  // Ignored without a GroupIndex; true raises the other buttons of the group.
  void SetDown(bool Value);
  bool GetFlat() const { return FFlat; }
  void SetFlat(bool Value);
  // The button's own bitmap; SetGlyph copies the given one (nullptr empties it).
  TBitmap* GetGlyph() const { return FGlyph; }
  void SetGlyph(TBitmap* Value);
  int GetGroupIndex() const { return FGroupIndex; }
  void SetGroupIndex(int Value);
  TButtonLayout GetLayout() const { return FLayout; }
  void SetLayout(TButtonLayout Value);
  // Pixels between the edge and the glyph; -1 centres glyph and caption.
  int GetMargin() const { return FMargin; }
  void SetMargin(int Value);
  // 1..4 images side by side: up, disabled, clicked, down.
  TNumGlyphs GetNumGlyphs() const { return FNumGlyphs; }
  void SetNumGlyphs(TNumGlyphs Value);
  // Pixels between glyph and caption; -1 centres the caption in the remaining space.
  int GetSpacing() const { return FSpacing; }
  void SetSpacing(int Value);
  // Transparent: the face is not filled, the parent shows through (flat buttons only
  // while not hovered, as with solid faces the border would stand alone).
  bool GetTransparent() const { return FTransparent; }
  void SetTransparent(bool Value);

  // The look the face has now (for callers that draw alike).
  TButtonState GetState() const { return FState; }
  bool GetMouseInControl() const { return FMouseInControl; }

 protected:
  void Paint() override;
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  void CMButtonPressed(TMessage& Message);
  void CMEnabledChanged(TMessage& Message);
  void CMFontChanged(TMessage& Message);
  void CMTextChanged(TMessage& Message);
  void CMMouseEnter(TMessage& Message);
  void CMMouseLeave(TMessage& Message);
  void CMSysColorChange(TMessage& Message);

 private:
  void GlyphChanged(TObject* Sender);
  // Tells the other buttons of the group (CM_BUTTONPRESSED) that this one went down.
  void UpdateExclusive();
  void TellChecked();
  void UpdateTracking();
  void DrawGlyph(TCanvas* Canvas, int X, int Y, TButtonState State);

  TBitmap* FGlyph;
  TNumGlyphs FNumGlyphs = 1;
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  bool FDown = false;
  bool FFlat = false;
  TButtonLayout FLayout = blGlyphLeft;
  int FMargin = -1;
  int FSpacing = 4;
  bool FTransparent = false;
  TButtonState FState = bsUp;
  bool FDragging = false;
  bool FMouseInControl = false;
};

}  // namespace vcl

#pragma GCC visibility pop
