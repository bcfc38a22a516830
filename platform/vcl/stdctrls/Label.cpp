// TCustomLabel: the caption drawn with DrawText on the parent's DC, the bounds that follow
// it (AutoSize), the disabled look and the accelerator.
#include "platform/vcl/Label.h"

#include "platform/vcl/Publish.h"
#include "platform/vcl/SysUtils.h"
#include "platform/win/Scope.h"

namespace vcl {

using namespace win;

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
  // csOpaque belongs to the starting set because Paint fills the whole client area unless the
  // label is transparent; SetTransparent takes the flag out and puts it back.
  FControlStyle = {csCaptureMouse, csClickEvents,  csSetCaption,
                   csOpaque,       csReplicatable, csDoubleClicks};
  SetBounds(0, 0, 65, 17);
}

// The text and font handlers pass their message on to TGraphicControl themselves, while
// CM_DIALOGCHAR ends here and never reaches the base class.
void TCustomLabel::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case CM_TEXTCHANGED:
      CMTextChanged(Message);
      return;
    case CM_FONTCHANGED:
      CMFontChanged(Message);
      return;
    case CM_DIALOGCHAR:
      CMDialogChar(Message);
      return;
    default:
      TGraphicControl::Dispatch(Message);
  }
}

// Serves both painting and measuring: with DT_CALCRECT in Flags nothing is drawn and Rect comes
// back resized to the text, so Paint and AdjustBounds measure by the same rules that drawing uses.
void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags) {
  std::string text = GetText();
  // An empty caption (or a lone '&') still measures one line high.
  if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text += ' ';
  // With DT_NOPREFIX an '&' is drawn and measured as an ordinary character instead of underlining
  // the one after it.
  if (!FShowAccelChar) Flags |= DT_NOPREFIX;
  FCanvas->SetFont(FFont);
  HDC dc = FCanvas->GetHandle();
  if (!GetEnabled()) {
    // The embossed look: a light copy one pixel down and right under a shadow-grey one.
    OffsetRect(&Rect, 1, 1);
    FCanvas->GetFont()->SetColor(clBtnHighlight);
    dc = FCanvas->GetHandle();
    DrawText(dc, text, &Rect, Flags);
    // Undoes the shift, so the main text lands at its proper place and a measured rectangle is not
    // left one pixel off.
    OffsetRect(&Rect, -1, -1);
    FCanvas->GetFont()->SetColor(clBtnShadow);
    dc = FCanvas->GetHandle();
  }
  DrawText(dc, text, &Rect, Flags);
}

void TCustomLabel::Paint() {
  // Indexed by FAlignment, so the order must stay that of TAlignment: left, right, centre.
  static constexpr UINT kAlignments[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
  TRect client = GetClientRect();
  if (!FTransparent) {
    FCanvas->GetBrush()->SetColor(FColor);
    FCanvas->GetBrush()->SetStyle(bsSolid);
    FCanvas->FillRect(client);
  }
  FCanvas->GetBrush()->SetStyle(bsClear);
  const UINT flags = DrawTextBiDiModeFlags(DT_EXPANDTABS | (FWordWrap ? DT_WORDBREAK : 0) |
                                           kAlignments[FAlignment]);
  TRect r = client;
  if (FLayout != tlTop) {
    // Measure first, then move the text block down within the bounds.
    TRect calc = client;
    // Measuring works on a copy because DT_CALCRECT may also change the width; r keeps the full
    // client width, which right and centred alignment need.
    DoDrawText(calc, flags | DT_CALCRECT);
    const int h = calc.bottom - calc.top;
    const int free = (client.bottom - client.top) - h;
    // With a client height of 40 and text 16 high, free is 24: tlBottom moves the text down 24 and
    // tlCenter 12. Text taller than the label makes free negative and moves the block up.
    OffsetRect(&r, 0, FLayout == tlBottom ? free : free / 2);
  }
  DoDrawText(r, flags);
}

void TCustomLabel::AdjustBounds() {
  if (!FAutoSize || GetComponentState().Contains(csReading) || IsLoading()) return;
  // The client width going in is the width that DT_WORDBREAK wraps within; coming out, right and
  // bottom are used as the text's width and height.
  TRect r = GetClientRect();
  {
    // Measured on a screen DC, given back before the bounds change.
    HDC dc = GetDC(nullptr);
    FCanvas->SetHandle(dc);
    // Runs at the end of the block even if measuring throws, and detaches the canvas before the DC
    // is released, so the canvas never holds a released handle.
    win::ScopeExit release([this, dc] {
      FCanvas->SetHandle(nullptr);
      ReleaseDC(nullptr, dc);
    });
    DoDrawText(r, DrawTextBiDiModeFlagsReadingOnly() | DT_EXPANDTABS | DT_CALCRECT |
                      (FWordWrap ? DT_WORDBREAK : 0));
  }
  // Wrapped text keeps the width it wraps within; only the height follows.
  if (FWordWrap) {
    SetBounds(FLeft, FTop, FWidth, r.bottom);
    return;
  }
  // A right-aligned label keeps its right edge where it was; right-to-left
  // alignment mirrors the alignment.
  int x = FLeft;
  const bool right =
      UseRightToLeftAlignment() ? FAlignment == taLeftJustify : FAlignment == taRightJustify;
  // With FLeft 100, FWidth 80 and a new text width of 50, x becomes 130 and the right edge stays
  // at 180.
  if (right) x += FWidth - r.right;
  SetBounds(x, FTop, r.right, r.bottom);
}

void TCustomLabel::Loaded() {
  TGraphicControl::Loaded();
  // Makes up for the adjustments skipped during loading; it follows the inherited call because
  // AdjustBounds returns at once while the label still counts as loading.
  AdjustBounds();
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
  TGraphicControl::Notification(AComponent, Operation);
  // Without this, CMDialogChar could call a control that has been destroyed; SetFocusControl asks
  // for the notification.
  if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::CMTextChanged(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  // Needed apart from AdjustBounds, which does nothing when AutoSize is off and may find the same
  // size for a different text.
  Invalidate();
  AdjustBounds();
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
  TGraphicControl::Dispatch(Message);
  AdjustBounds();
}

void TCustomLabel::CMDialogChar(TMessage& Message) {
  if (!FFocusControl || !GetEnabled() || !FShowAccelChar) return;
  // The character after a single '&' (a doubled one is a plain ampersand).
  const std::string text = GetText();
  char32_t accel = 0;
  // Stopping one short means a trailing '&' names no accelerator. In "Save && &Exit" the doubled
  // pair is skipped and 'E' is found.
  for (std::size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] == '&') {
      ++i;
      continue;
    }
    accel = static_cast<unsigned char>(text[i + 1]);
    break;
  }
  const auto key = static_cast<char32_t>(Message.WParam);
  // Both sides are upper-cased, so "&Exit" answers to 'e' as well as 'E'.
  if (!accel || AnsiUpperCase(std::string(1, static_cast<char>(accel))) !=
                    AnsiUpperCase(std::string(1, static_cast<char>(key))))
    return;
  if (FFocusControl->CanFocus()) {
    FFocusControl->SetFocus();
    // Set only when the focus was really moved; on the other paths Result is left as it came.
    Message.Result = 1;
  }
}

void TCustomLabel::SetAlignment(TAlignment Value) {
  if (FAlignment == Value) return;
  FAlignment = Value;
  // Alignment plays no part in the measured size, so a repaint is enough.
  Invalidate();
}

void TCustomLabel::SetAutoSize(bool Value) {
  if (FAutoSize == Value) return;
  FAutoSize = Value;
  // Switching AutoSize off leaves the current bounds alone, since AdjustBounds then returns at
  // once.
  AdjustBounds();
}

void TCustomLabel::SetFocusControl(TWinControl* Value) {
  if (FFocusControl == Value) return;
  // The old control's notification is withdrawn before the new one is requested, and a null Value
  // simply clears the link.
  if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
  FFocusControl = Value;
  if (Value) Value->FreeNotification(this);
}

void TCustomLabel::SetLayout(TTextLayout Value) {
  if (FLayout == Value) return;
  FLayout = Value;
  Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
  if (FShowAccelChar == Value) return;
  FShowAccelChar = Value;
  Invalidate();
  // Showing or hiding the '&' characters changes the text's width, so the bounds are measured
  // again.
  AdjustBounds();
}

void TCustomLabel::SetTransparent(bool Value) {
  if (FTransparent == Value) return;
  FTransparent = Value;
  if (Value)
    FControlStyle.Exclude(csOpaque);
  else
    FControlStyle.Include(csOpaque);
  Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
  if (FWordWrap == Value) return;
  FWordWrap = Value;
  // Turning wrapping on keeps the present width and fits the height; turning it off lets the width
  // follow the text again.
  AdjustBounds();
  Invalidate();
}

// ---------------------------------------------------------------------------
// Publishing

namespace {
// Same order as the DrawText flag table in Paint.
const std::vector<std::string> kAlignments{"taLeftJustify", "taRightJustify", "taCenter"};
const std::vector<std::string> kLayouts{"tlTop", "tlCenter", "tlBottom"};
}  // namespace

VCL_CLASS_INFO(TCustomLabel, TGraphicControl)

const TClassInfo* TLabel::StaticClassInfo() {
  // Built once, on the first call, and kept for the life of the program, so the returned pointer
  // stays valid.
  static const TClassInfo info = PublishOrdered(
      TClassBuilder<TLabel, TCustomLabel>("TLabel")
          .Enum("Alignment", &TLabel::GetAlignment, &TLabel::SetAlignment, kAlignments,
                StoredDefault(taLeftJustify))
          .Boolean("AutoSize", &TLabel::GetAutoSize, &TLabel::SetAutoSize, StoredDefault(true))
          .Component("FocusControl", &TLabel::GetFocusControl, &TLabel::SetFocusControl)
          .Enum("Layout", &TLabel::GetLayout, &TLabel::SetLayout, kLayouts, StoredDefault(tlTop))
          .Boolean("ShowAccelChar", &TLabel::GetShowAccelChar, &TLabel::SetShowAccelChar,
                   StoredDefault(true))
          .Boolean("Transparent", &TLabel::GetTransparent, &TLabel::SetTransparent,
                   StoredDefault(false))
          .Boolean("WordWrap", &TLabel::GetWordWrap, &TLabel::SetWordWrap, StoredDefault(false))
          .Build(),
      {"Left",        "Top",          "Width",          "Height",        "Align",
       "Alignment",   "Anchors",      "AutoSize",       "BiDiMode",      "Caption",
       "Color",       "Constraints",  "DragCursor",     "DragKind",      "DragMode",
       "Enabled",     "FocusControl", "Font",           "Layout",        "ParentBiDiMode",
       "ParentColor", "ParentFont",   "ParentShowHint", "ShowAccelChar", "ShowHint",
       "Transparent", "Visible",      "WordWrap",       "OnClick",       "OnDblClick",
       "OnDragDrop",  "OnDragOver",   "OnEndDrag",      "OnMouseDown",   "OnMouseMove",
       "OnMouseUp",   "OnStartDrag"});
  return &info;
}

}  // namespace vcl
