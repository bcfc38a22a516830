// The control classes' message path, property propagation, window handles and
// publishing.
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/vcl/Publish.h"
#include "platform/win/headless/HeadlessSession.h"
#include "tests/VclControlTestHost.h"

namespace {

using namespace vcl;
using vcltest::THook;
using vcltest::THost;
using vcltest::TPaintBox;
using vcltest::TTestEdit;

class VclControlTest : public vcltest::THostTest {};

TEST_F(VclControlTest, HooksSeeComponentMessagesAndPassThemOn) {
  auto* box = new TPaintBox(host.get());
  box->SetParent(host.get());
  ShowHost(300, 200);
  std::vector<std::string> log;
  const std::vector<win::UINT> watched = {CM_COLORCHANGED, CM_FONTCHANGED, CM_ENABLEDCHANGED,
                                          CM_VISIBLECHANGED, CM_TEXTCHANGED};
  THook inner(box, "inner", &log, watched);
  THook outer(box, "outer", &log, watched);  // installed last: sees everything first

  box->SetColor(clRed);
  box->GetFont()->SetSize(12);
  box->SetEnabled(false);
  box->SetVisible(false);
  box->SetText("x");
  EXPECT_EQ(
      log, (std::vector<std::string>{
               "outer:colorchanged", "inner:colorchanged", "outer:fontchanged", "inner:fontchanged",
               "outer:enabledchanged", "inner:enabledchanged", "outer:visiblechanged",
               "inner:visiblechanged", "outer:textchanged", "inner:textchanged"}));
  // Passed on to the default handling: the brush follows, the window is disabled/hidden.
  EXPECT_EQ(box->GetBrush()->GetColor(), clRed);
  EXPECT_FALSE(win::IsWindowEnabled(box->GetHandle()));
  EXPECT_FALSE(win::IsWindowVisible(box->GetHandle()));
  EXPECT_EQ(win::GetWindowTextString(box->GetHandle()), "x");

  // Window messages travel the same path: a resize reaches the base and updates Width.
  box->SetVisible(true);
  win::SetWindowPos(box->GetHandle(), nullptr, 0, 0, 77, 30, win::SWP_NOMOVE | win::SWP_NOZORDER);
  EXPECT_EQ(box->GetWidth(), 77);
}

TEST_F(VclControlTest, AHookThatSwallowsAMessageStopsTheDefaultHandling) {
  auto* box = new TPaintBox(host.get());
  box->SetParent(host.get());
  std::vector<std::string> log;
  THook hook(box, "h", &log, {CM_COLORCHANGED});
  hook.Swallow = CM_COLORCHANGED;
  const TColor before = box->GetBrush()->GetColor();
  box->SetColor(clLime);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(box->GetColor(), clLime);
  EXPECT_EQ(box->GetBrush()->GetColor(), before);
  // Restoring the saved procedure ends the hook.
  box->SetWindowProc(hook.Old);
  box->SetColor(clBlue);
  EXPECT_EQ(log.size(), 1u);
  EXPECT_EQ(box->GetBrush()->GetColor(), clBlue);
}

TEST_F(VclControlTest, ParentColorFontAndShowHintPropagate) {
  auto* follower = new TPaintBox(host.get());
  follower->SetParent(host.get());
  auto* own = new TPaintBox(host.get());
  own->SetColor(clAqua);
  own->GetFont()->SetName("Courier New");
  own->SetParentShowHint(false);
  own->SetParent(host.get());
  auto* grandchild = new TPaintBox(host.get());
  grandchild->SetParent(follower);

  // Taking a parent brings its values to controls that follow it.
  EXPECT_EQ(follower->GetColor(), clBtnFace);
  EXPECT_TRUE(follower->GetParentColor());

  host->SetColor(clMaroon);
  host->GetFont()->SetHeight(-20);
  host->SetShowHint(true);
  for (TControl* c : {static_cast<TControl*>(follower), static_cast<TControl*>(grandchild)}) {
    EXPECT_EQ(c->GetColor(), clMaroon);
    EXPECT_EQ(c->GetFont()->GetHeight(), -20);
    EXPECT_TRUE(c->GetShowHint());
    EXPECT_TRUE(c->GetParentColor());
    EXPECT_TRUE(c->GetParentFont());
    EXPECT_TRUE(c->GetParentShowHint());
  }
  EXPECT_EQ(follower->GetBrush()->GetColor(), clMaroon);
  EXPECT_EQ(own->GetColor(), clAqua);
  EXPECT_EQ(own->GetFont()->GetName(), "Courier New");
  EXPECT_EQ(own->GetFont()->GetHeight(), -11);
  EXPECT_FALSE(own->GetShowHint());
  EXPECT_FALSE(own->GetParentShowHint());

  // Changing a value of its own ends the following.
  follower->GetFont()->SetStyle({fsBold});
  EXPECT_FALSE(follower->GetParentFont());
  host->GetFont()->SetHeight(-30);
  EXPECT_EQ(follower->GetFont()->GetHeight(), -20);
  // Turning ParentColor back on takes the parent's value again.
  own->SetParentColor(true);
  EXPECT_EQ(own->GetColor(), clMaroon);
}

TEST_F(VclControlTest, HandlesAreMadeOnDemandWithTheParentsFirst) {
  auto* edit = new TTestEdit(host.get());
  EXPECT_THROW(edit->GetHandle(), EInvalidOperation);  // no parent window
  edit->SetParent(host.get());
  edit->SetText("abc");
  EXPECT_FALSE(edit->HandleAllocated());  // the host is not shown yet
  EXPECT_EQ(edit->GetText(), "abc");

  win::HWND h = edit->GetHandle();
  ASSERT_NE(h, nullptr);
  EXPECT_TRUE(host->HandleAllocated());
  EXPECT_EQ(win::GetParent(h), host->GetHandle());
  EXPECT_EQ(win::GetClassName(h), edit->ClassName());
  EXPECT_EQ(TWinControl::FromHandle(h), edit);
  EXPECT_EQ(win::GetWindowTextString(h), "abc");
  // The edit class's own procedure answers: it wants characters.
  EXPECT_NE(win::SendMessage(h, win::WM_GETDLGCODE, 0, 0) & win::DLGC_WANTCHARS, 0);

  win::SetWindowText(h, "typed");
  edit->RecreateWnd();
  win::HWND again = edit->GetHandle();
  EXPECT_NE(again, h);
  EXPECT_FALSE(win::IsWindow(h));
  EXPECT_EQ(edit->GetText(), "typed");
  EXPECT_EQ(win::GetWindowTextString(again), "typed");

  // A window destroyed with its parent leaves its text to the control.
  host->DestroyHandle();
  EXPECT_FALSE(edit->HandleAllocated());
  EXPECT_EQ(edit->GetText(), "typed");
}

TEST_F(VclControlTest, ShowingTheRootCreatesAndShowsChildWindows) {
  auto* edit = new TTestEdit(host.get());
  edit->SetParent(host.get());
  edit->SetBounds(10, 20, 100, 24);
  ShowHost(300, 200);
  ASSERT_TRUE(edit->HandleAllocated());
  EXPECT_TRUE(edit->Showing());
  EXPECT_TRUE(win::IsWindowVisible(edit->GetHandle()));
  win::RECT r;
  win::GetWindowRect(edit->GetHandle(), &r);
  win::POINT origin = host->ClientToScreen(Point(10, 20));
  EXPECT_EQ(r.left, origin.x);
  EXPECT_EQ(r.top, origin.y);

  // Moving the control moves its window; the window reports back into the properties.
  edit->SetBounds(30, 40, 90, 22);
  win::GetWindowRect(edit->GetHandle(), &r);
  EXPECT_EQ(r.left, origin.x + 20);
  EXPECT_EQ(r.right - r.left, 90);
  win::MoveWindow(edit->GetHandle(), 5, 6, 50, 20, win::TRUE);
  EXPECT_EQ(edit->GetBoundsRect(), Rect(5, 6, 55, 26));

  edit->Hide();
  EXPECT_FALSE(win::IsWindowVisible(edit->GetHandle()));
}

TEST_F(VclControlTest, ConstraintsLimitTheSize) {
  auto* box = new TPaintBox(host.get());
  box->GetConstraints()->SetMinWidth(50);
  box->GetConstraints()->SetMaxHeight(40);
  box->SetBounds(0, 0, 10, 100);
  EXPECT_EQ(box->GetWidth(), 50);
  EXPECT_EQ(box->GetHeight(), 40);
}

TEST_F(VclControlTest, ChildrenAreListedInOrderAndFreedWithTheirParent) {
  auto* a = new TPaintBox(nullptr);  // not owned: the parent alone frees it
  auto* spot = new vcltest::TSpot(host.get());
  a->SetParent(host.get());
  spot->SetParent(host.get());
  ASSERT_EQ(host->ControlCount(), 2);
  EXPECT_EQ(host->Controls(0), spot);  // windowless first
  EXPECT_EQ(host->Controls(1), a);
  EXPECT_TRUE(host->ContainsControl(a));
  EXPECT_THROW(host->Controls(2), EListError);
  EXPECT_THROW(a->SetParent(a), EInvalidOperation);

  delete spot;  // a control leaves its parent when freed
  EXPECT_EQ(host->ControlCount(), 1);
  host.reset();  // frees `a` too; the sanitizer build would see a leak or a double free
}

TEST_F(VclControlTest, TextFollowsTheNameWhileTheyAreEqual) {
  auto* box = new TPaintBox(host.get());
  box->SetName("Box1");
  EXPECT_EQ(box->GetText(), "Box1");
  box->SetText("other");
  box->SetName("Box2");
  EXPECT_EQ(box->GetText(), "other");
}

// A class that publishes a few inherited properties in its own order.
class TPublished : public TWinControl {
  VCL_CLASS(TPublished)
 public:
  using TWinControl::TWinControl;
  int GetExtra() const { return FExtra; }
  void SetExtra(int v) { FExtra = v; }

 private:
  int FExtra = 0;
};

const TClassInfo* TPublished::StaticClassInfo() {
  static const TClassInfo info =
      PublishInherited(TClassBuilder<TPublished, TWinControl>("TPublished")
                           .Integer("Extra", &TPublished::GetExtra, &TPublished::SetExtra)
                           .Build(),
                       {"TabOrder", "Color", "Font", "OnClick", "Left"});
  return &info;
}

TEST_F(VclControlTest, InheritedPropertiesArePublishedByNameInTheChosenOrder) {
  std::vector<std::string> names;
  for (const TPropInfo& p : TPublished::StaticClassInfo()->Props) names.push_back(p.Name);
  EXPECT_EQ(names, (std::vector<std::string>{"Name", "Tag", "Extra", "TabOrder", "Color", "Font",
                                             "OnClick", "Left"}));
  EXPECT_EQ(TWinControl::StaticClassInfo()->FindProp("Left"), nullptr);

  TPublished obj(nullptr);
  SetPropValue(&obj, "Color", TValue::FromIdent("clRed"));
  SetPropValue(&obj, "Font.Style", TValue::FromSet({"fsBold", "fsItalic"}));
  SetPropValue(&obj, "Font.Size", TValue::FromInt(12));
  EXPECT_EQ(obj.GetColor(), clRed);
  EXPECT_EQ(obj.GetFont()->GetStyle(), (TFontStyles{fsBold, fsItalic}));
  EXPECT_EQ(GetPropValue(&obj, "Font.Height").Int, -16);
  // Color is stored only while it is not taken from the parent.
  const TPropInfo* color = TPublished::StaticClassInfo()->FindProp("Color");
  EXPECT_TRUE(color->IsStored(&obj));
  obj.SetParentColor(true);
  EXPECT_FALSE(color->IsStored(&obj));

  EXPECT_THROW(PublishInherited(TClassInfo{}, {"NoSuchThing"}), EPropertyError);
}

}  // namespace
