// Small controls for the control-layer tests: a top-level host window (standing in for a
// form), an edit on the standard "EDIT" class, a self-painting windowed control and a
// windowless one, a recorder for the messages a WindowProc hook sees, and the fixture
// that puts a host on a headless screen.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/vcl/Controls.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessSession.h"

namespace vcltest {

// A parentless control with a caption window of its own; it creates its children's
// windows when shown, as a form does.
class THost : public vcl::TWinControl {
 public:
  explicit THost(vcl::TComponent* owner) : TWinControl(owner) {
    FVisible = false;
    FControlStyle.Include(vcl::csAcceptsControls);
    SetColor(vcl::clBtnFace);
  }
  bool IsFormRoot() const override { return true; }
  bool KeyPreview = false;
  bool GetKeyPreview() const override { return KeyPreview; }

 protected:
  void CreateParams(vcl::TCreateParams& p) override {
    TWinControl::CreateParams(p);
    p.Style = win::WS_POPUP | win::WS_CAPTION | win::WS_CLIPCHILDREN;
  }
};

class TTestEdit : public vcl::TWinControl {
 public:
  explicit TTestEdit(vcl::TComponent* owner) : TWinControl(owner) {
    SetBounds(0, 0, 80, 21);
    SetTabStop(true);
    SetParentColor(false);
  }

 protected:
  void CreateParams(vcl::TCreateParams& p) override {
    TWinControl::CreateParams(p);
    CreateSubClass(p, "EDIT");
  }
};

// A windowed control that fills itself with Fill and counts its paints.
class TPaintBox : public vcl::TCustomControl {
 public:
  explicit TPaintBox(vcl::TComponent* owner) : TCustomControl(owner) {
    FControlStyle.Include(vcl::csAcceptsControls);
  }
  vcl::TColor Fill = vcl::clYellow;
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    GetCanvas()->GetBrush()->SetColor(Fill);
    GetCanvas()->FillRect(GetClientRect());
  }
};

// A windowless control that fills its bounds with Fill.
class TSpot : public vcl::TGraphicControl {
 public:
  explicit TSpot(vcl::TComponent* owner) : TGraphicControl(owner) {}
  vcl::TColor Fill = vcl::clRed;
  int Paints = 0;

 protected:
  void Paint() override {
    ++Paints;
    GetCanvas()->GetBrush()->SetColor(Fill);
    GetCanvas()->FillRect(vcl::Rect(0, 0, GetWidth(), GetHeight()));
  }
};

// Hooks a control's WindowProc, records the messages it passes on, and forwards them
// unless told to swallow one.
struct THook {
  vcl::TControl* Control;
  std::string Tag;
  std::vector<std::string>* Log;
  std::vector<win::UINT> Interesting;
  win::UINT Swallow = 0;
  vcl::TWndMethod Old;

  THook(vcl::TControl* c, std::string tag, std::vector<std::string>* log,
        std::vector<win::UINT> interesting)
      : Control(c), Tag(std::move(tag)), Log(log), Interesting(std::move(interesting)) {
    Old = c->GetWindowProc();
    c->SetWindowProc([this](vcl::TMessage& m) {
      for (win::UINT u : Interesting)
        if (u == m.Msg) Log->push_back(Tag + ":" + Name(m));
      if (m.Msg == Swallow) return;
      Old(m);
    });
  }
  // Unhooks (hooks go in the reverse order of their installation).
  ~THook() { Control->SetWindowProc(Old); }

  static std::string Name(const vcl::TMessage& m) {
    switch (m.Msg) {
      case vcl::CM_ENTER:
        return "enter";
      case vcl::CM_EXIT:
        return "exit";
      case vcl::CM_MOUSEENTER:
        return m.LParam ? "mouseenter(child)" : "mouseenter";
      case vcl::CM_MOUSELEAVE:
        return m.LParam ? "mouseleave(child)" : "mouseleave";
      case vcl::CM_COLORCHANGED:
        return "colorchanged";
      case vcl::CM_FONTCHANGED:
        return "fontchanged";
      case vcl::CM_ENABLEDCHANGED:
        return "enabledchanged";
      case vcl::CM_VISIBLECHANGED:
        return "visiblechanged";
      case vcl::CM_TEXTCHANGED:
        return "textchanged";
      default:
        return std::to_string(m.Msg);
    }
  }
};

// A headless session with a host on it, for suites whose controls are the host's children.
class THostTest : public ::testing::Test {
 protected:
  win::HeadlessSession session;
  std::unique_ptr<THost> host = std::make_unique<THost>(nullptr);
  win::Robot& robot = session.GetRobot();

  // Shows the host at (100, 100), active, and lets it paint.
  void ShowHost(int width = 320, int height = 220) {
    host->SetBounds(100, 100, width, height);
    host->Show();
    win::SetActiveWindow(host->GetHandle());
    session.RunUntilIdle();
  }
};

}  // namespace vcltest
