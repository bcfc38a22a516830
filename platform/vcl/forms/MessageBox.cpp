// TApplication::MessageBox: a small modal dialog with the text and a row of push buttons.
// Enter presses the first button and Escape the cancelling one, so a headless script
// can dismiss it like a user.
#include <algorithm>
#include <vector>

#include "platform/vcl/Forms.h"
#include "platform/win/Scope.h"

namespace vcl {

using namespace win;

namespace {

// Pixel sizes of the layout. kMargin is used around the edges and also between the text and the
// button row.
constexpr int kMargin = 12;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 23;
constexpr int kButtonGap = 6;

// A push button drawn by its own code. It closes the dialog by handing its FResult to the parent
// form as the modal result.
class TMessageButton : public TCustomControl {
 public:
  TMessageButton(TComponent* AOwner, TModalResult Result, bool IsDefault, bool IsCancel)
      : TCustomControl(AOwner), FResult(Result), FDefault(IsDefault), FCancel(IsCancel) {
    FColor = clBtnFace;
    FParentColor = false;
    FTabStop = true;
  }

  // Mouse messages change FPressed and the look here and then go on to the inherited Dispatch.
  // Space and the matching dialog keys call Click directly and stop here.
  void Dispatch(TMessage& Message) override {
    switch (Message.Msg) {
      case WM_LBUTTONDOWN:
        if (CanFocus()) SetFocus();
        FPressed = true;
        Invalidate();
        TCustomControl::Dispatch(Message);
        break;
      case WM_LBUTTONUP:
        FPressed = false;
        Invalidate();
        TCustomControl::Dispatch(Message);
        break;
      case WM_KEYDOWN:
        if (Message.WParam == VK_SPACE) {
          Click();
          break;
        }
        TCustomControl::Dispatch(Message);
        break;
      case CM_DIALOGKEY:
        // The flags given at construction decide, and focus is not looked at. Result 1 reports the
        // key as used.
        if ((Message.WParam == VK_RETURN && FDefault) || (Message.WParam == VK_ESCAPE && FCancel)) {
          Click();
          Message.Result = 1;
          break;
        }
        TCustomControl::Dispatch(Message);
        break;
      case WM_SETFOCUS:
      case WM_KILLFOCUS:
        Invalidate();
        TCustomControl::Dispatch(Message);
        break;
      default:
        TCustomControl::Dispatch(Message);
        break;
    }
  }

  // The inherited Click runs first, so an OnClick handler would run before the result is set. A
  // button without a parent form closes nothing.
  void Click() override {
    TCustomControl::Click();
    if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FResult);
  }

 protected:
  void Paint() override {
    HDC dc = FCanvas->GetHandle();
    RECT r = GetClientRect();
    DrawFrameControl(dc, &r, DFC_BUTTON, DFCS_BUTTONPUSH | (FPressed ? DFCS_PUSHED : 0));
    FCanvas->GetFont()->Assign(FFont);
    FCanvas->GetBrush()->SetStyle(bsClear);
    RECT text = r;
    // The caption moves one pixel right and down while pressed, following the sunken frame.
    if (FPressed) OffsetRect(&text, 1, 1);
    // DrawText works on the raw handle, so the font and brush set above must be selected into it
    // first.
    FCanvas->RequiredState(TCanvasState{csHandleValid, csFontValid, csBrushValid});
    DrawText(dc, GetText(), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    if (Focused()) {
      RECT focus = r;
      InflateRect(&focus, -4, -4);
      DrawFocusRect(dc, &focus);
    }
  }

 private:
  TModalResult FResult;
  bool FDefault;
  bool FCancel;
  bool FPressed = false;
};

// Paints its message directly instead of holding a label. Message and TextRect must both be filled
// in before the form shows.
class TMessageForm : public TForm {
 public:
  using TForm::TForm;
  std::string Message;
  RECT TextRect{};

 protected:
  void Paint() override {
    FCanvas->GetFont()->Assign(FFont);
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->RequiredState(TCanvasState{csHandleValid, csFontValid, csBrushValid});
    RECT r = TextRect;
    DrawText(FCanvas->GetHandle(), Message, &r, DT_WORDBREAK);
    TForm::Paint();
  }
};

struct ButtonDef {
  const char* Caption;
  TModalResult Result;
};

// Looks at the type bits only, so MB_YESNO combined with an icon flag still gives Yes and No. The
// order is the order on screen, and the first entry becomes the default button. An unknown type
// gets a single OK.
std::vector<ButtonDef> ButtonsFor(unsigned Flags) {
  switch (Flags & MB_TYPEMASK) {
    case MB_OKCANCEL:
      return {{"OK", mrOk}, {"Cancel", mrCancel}};
    case MB_ABORTRETRYIGNORE:
      return {{"&Abort", mrAbort}, {"&Retry", mrRetry}, {"&Ignore", mrIgnore}};
    case MB_YESNOCANCEL:
      return {{"&Yes", mrYes}, {"&No", mrNo}, {"Cancel", mrCancel}};
    case MB_YESNO:
      return {{"&Yes", mrYes}, {"&No", mrNo}};
    case MB_RETRYCANCEL:
      return {{"&Retry", mrRetry}, {"Cancel", mrCancel}};
    default:
      return {{"OK", mrOk}};
  }
}

}  // namespace

int TApplication::MessageBox(const std::string& Text, const std::string& Caption, unsigned Flags) {
  auto* form = new TMessageForm(nullptr);
  // The form has no owner, so this function must delete it. The guard does so on return and also
  // when an exception leaves; the buttons go with the form that owns them.
  win::ScopeExit free([form] { delete form; });
  form->SetBorderStyle(bsDialog);
  form->SetPosition(poScreenCenter);
  form->SetCaption(Caption.empty() ? FTitle : Caption);
  form->Message = Text;

  // The text decides the width (within limits) and its wrapped height the rest.
  TCanvas* canvas = form->GetCanvas();
  canvas->GetFont()->Assign(form->GetFont());
  // Text wraps at 400 pixels. Measuring only updates the rectangle, and the blank used for an
  // empty text still yields the height of a line.
  RECT measure{0, 0, 400, 0};
  canvas->RequiredState(TCanvasState{csHandleValid, csFontValid});
  DrawText(canvas->GetHandle(), Text.empty() ? " " : Text, &measure, DT_WORDBREAK | DT_CALCRECT);
  const std::vector<ButtonDef> buttons = ButtonsFor(Flags);
  const int count = static_cast<int>(buttons.size());
  const int buttonsWidth = count * kButtonWidth + (count - 1) * kButtonGap;
  // With Yes and No the row is 2 * 75 + 6 = 156 wide, so a text 100 wide gives a client width of
  // 156 + 24 = 180. One 13-pixel line gives a height of 12 + 13 + 12 + 23 + 12 = 72.
  const int clientWidth = std::max<int>(measure.right, buttonsWidth) + 2 * kMargin;
  const int textHeight = std::max<int>(measure.bottom, 13);
  const int clientHeight = kMargin + textHeight + kMargin + kButtonHeight + kMargin;
  form->SetClientWidth(clientWidth);
  form->SetClientHeight(clientHeight);
  form->TextRect = RECT{kMargin, kMargin, clientWidth - kMargin, kMargin + textHeight};

  const bool hasCancel = std::any_of(buttons.begin(), buttons.end(),
                                     [](const ButtonDef& s) { return s.Result == mrCancel; });
  int x = (clientWidth - buttonsWidth) / 2;
  const int y = clientHeight - kMargin - kButtonHeight;
  TMessageButton* first = nullptr;
  for (const ButtonDef& def : buttons) {
    // Escape belongs to Cancel where there is one, and to a lone OK. Yes/No and Abort/Retry/Ignore
    // get no cancelling button, so no button answers Escape there.
    const bool cancel = hasCancel ? def.Result == mrCancel : count == 1;
    auto* button = new TMessageButton(form, def.Result, first == nullptr, cancel);
    button->SetBounds(x, y, kButtonWidth, kButtonHeight);
    button->SetCaption(def.Caption);
    button->SetParent(form);
    if (!first) first = button;
    x += kButtonWidth + kButtonGap;
  }
  // Keyboard input starts at the default button, and Space presses it too.
  form->SetActiveControl(first);
  return form->ShowModal();
}

}  // namespace vcl
