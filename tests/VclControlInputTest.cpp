// Focus, keys, mouse and painting of controls, driven through the headless robot.
#include <gtest/gtest.h>

#include <memory>

#include "platform/vcl/Controls.h"
#include "platform/win/headless/HeadlessSession.h"
#include "tests/VclControlTestHost.h"

namespace {

using namespace vcl;
using vcltest::THook;
using vcltest::THost;
using vcltest::TPaintBox;
using vcltest::TSpot;
using vcltest::TTestEdit;

class VclControlInputTest : public vcltest::THostTest {
 protected:
  // Screen point of a client point of a control.
  win::POINT At(TControl* c, int x, int y) { return c->ClientToScreen(Point(x, y)); }
};

// Containers take part in focus changes: a panel hears enter and exit when the focus crosses its
// edge, not just the edit that gains or loses it.
TEST_F(VclControlInputTest, EnterAndExitFollowTheFocusThroughContainers) {
  auto* e1 = new TTestEdit(host.get());
  e1->SetParent(host.get());
  auto* panel = new TPaintBox(host.get());
  panel->SetBounds(0, 40, 200, 100);
  panel->SetParent(host.get());
  auto* e2 = new TTestEdit(host.get());
  e2->SetParent(panel);
  ShowHost();

  std::vector<std::string> log;
  THook h1(e1, "e1", &log, {CM_ENTER, CM_EXIT});
  THook hp(panel, "panel", &log, {CM_ENTER, CM_EXIT});
  THook h2(e2, "e2", &log, {CM_ENTER, CM_EXIT});
  int enters = 0;
  e2->OnEnter = [&](TObject*) { ++enters; };

  e1->SetFocus();
  EXPECT_TRUE(e1->Focused());
  EXPECT_EQ(log, (std::vector<std::string>{"e1:enter"}));
  log.clear();
  e2->SetFocus();
  // Exits come before enters, and enters run from the outside in. On the way back the exits run
  // from the inside out, so the panel is told last.
  EXPECT_EQ(log, (std::vector<std::string>{"e1:exit", "panel:enter", "e2:enter"}));
  EXPECT_EQ(enters, 1);
  EXPECT_EQ(host->GetFocusedControl(), e2);
  log.clear();
  e1->SetFocus();
  EXPECT_EQ(log, (std::vector<std::string>{"e2:exit", "panel:exit", "e1:enter"}));

  // A disabled or hidden control cannot take the focus.
  e2->SetEnabled(false);
  try {
    e2->SetFocus();
    FAIL() << "expected EInvalidOperation";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Cannot focus a disabled or invisible window");
  }
  e2->SetEnabled(true);
  panel->Hide();
  // The edit itself is enabled and visible again; its hidden parent alone keeps it from taking the
  // focus.
  EXPECT_FALSE(e2->CanFocus());
}

TEST_F(VclControlInputTest, TabAndShiftTabMoveTheFocusInTabOrder) {
  auto* a = new TTestEdit(host.get());
  auto* b = new TTestEdit(host.get());
  auto* skipped = new TTestEdit(host.get());
  auto* c = new TTestEdit(host.get());
  for (TTestEdit* e : {a, b, skipped, c}) e->SetParent(host.get());
  skipped->SetTabStop(false);
  // Moving c to the front shifts the others back by one, so a goes from 0 to 1, b to 2 and skipped
  // to 3.
  c->SetTabOrder(0);  // c, a, b, skipped
  EXPECT_EQ(a->GetTabOrder(), 1);
  ShowHost();

  a->SetFocus();
  robot.Key(win::VK_TAB);
  robot.Then([&] { EXPECT_TRUE(b->Focused()); });
  robot.Key(win::VK_TAB);  // skips the control without a tab stop and wraps
  robot.Then([&] { EXPECT_TRUE(c->Focused()); });
  // Shift has to be held around the Tab key. Going back from c, the first in order, wraps to the
  // end and passes over skipped again to reach b.
  robot.KeyDown(win::VK_SHIFT);
  robot.Key(win::VK_TAB);
  robot.KeyUp(win::VK_SHIFT);
  session.RunUntilIdle();
  EXPECT_TRUE(b->Focused());
  // The Tab key typed nothing into the edits.
  for (TTestEdit* e : {a, b, c}) EXPECT_EQ(e->GetText(), "");
}

TEST_F(VclControlInputTest, KeysReachTheControlAfterTheRootsPreview) {
  auto* edit = new TTestEdit(host.get());
  edit->SetParent(host.get());
  ShowHost();
  edit->SetFocus();
  std::u32string previewed, seen;
  // With the preview on, the host's OnKeyPress runs before the edit's and can change the
  // character, which is passed by reference.
  host->KeyPreview = true;
  host->OnKeyPress = [&](TObject*, TChar& key) {
    previewed += key;
    // A character set to 0 goes no further: the edit's own handler does not see it and no text is
    // inserted.
    if (key == U'x') key = 0;  // swallowed before the edit sees it
  };
  edit->OnKeyPress = [&](TObject*, TChar& key) { seen += key; };
  std::vector<win::WORD> downs;
  edit->OnKeyDown = [&](TObject*, win::WORD& key, TShiftState) { downs.push_back(key); };
  // The edit's notifications to its parent come back to it as CN_COMMAND.
  int changes = 0;
  TWndMethod old = edit->GetWindowProc();
  // The replacement must pass each message on to the old procedure, or the edit would stop
  // working.
  edit->SetWindowProc([&](TMessage& m) {
    if (m.Msg == CN_COMMAND && win::HIWORD(m.WParam) == win::EN_CHANGE) ++changes;
    old(m);
  });
  robot.Type("axb");
  session.RunUntilIdle();
  // The lambda refers to locals of this test, while the edit belongs to the host and outlives
  // them, so the old procedure is put back before they go.
  edit->SetWindowProc(old);
  // Only a and b changed the text; the swallowed x caused no change notification.
  EXPECT_EQ(changes, 2);
  EXPECT_EQ(previewed, U"axb");
  EXPECT_EQ(seen, U"ab");
  EXPECT_EQ(edit->GetText(), "ab");
  // Swallowing the character does not undo the key-down before it, so all three keys are seen
  // here.
  EXPECT_EQ(downs.size(), 3u);
}

TEST_F(VclControlInputTest, ClickNeedsPressAndReleaseInsideTheControl) {
  auto* box = new TPaintBox(host.get());
  box->SetBounds(20, 20, 100, 60);
  box->SetParent(host.get());
  ShowHost();
  int clicks = 0, moves = 0, dbl = 0;
  std::vector<TMouseButton> downs;
  box->OnClick = [&](TObject*) { ++clicks; };
  box->OnDblClick = [&](TObject*) { ++dbl; };
  box->OnMouseMove = [&](TObject*, TShiftState, int, int) { ++moves; };
  box->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, int x, int y) {
    downs.push_back(b);
    // Each press in this test lands on the same spot, so one expected point serves them all, in
    // the control's own coordinates.
    EXPECT_EQ(Point(x, y), Point(10, 15));
  };

  win::POINT in = At(box, 10, 15);
  robot.Click(in.x, in.y);
  // The pause keeps the next press from pairing with this click as a double click.
  robot.Wait(1000);
  session.RunUntilIdle();
  EXPECT_EQ(clicks, 1);

  // Press inside, drag out and release: no click, but the control kept the mouse.
  robot.MoveTo(in.x, in.y);
  robot.Press();
  robot.Then([&] { EXPECT_TRUE(box->GetMouseCapture()); });
  // This lands at (210, 165) in a box of 100 by 60, well outside it, so only mouse capture can
  // still bring moves to the box.
  robot.MoveTo(in.x + 200, in.y + 150);
  // The count is cleared after the pointer has left, so the 1 expected next comes from a move made
  // wholly outside the box.
  robot.Then([&] { moves = 0; });
  robot.MoveTo(in.x + 210, in.y + 150);
  robot.Then([&] { EXPECT_EQ(moves, 1); });
  robot.Release();
  robot.Wait(1000);
  session.RunUntilIdle();
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(box->GetMouseCapture());

  robot.DoubleClick(in.x, in.y);
  session.RunUntilIdle();
  EXPECT_EQ(dbl, 1);
  EXPECT_EQ(downs.size(), 4u);  // click, press, and both presses of the double click
}

TEST_F(VclControlInputTest, MouseEnterAndLeaveFollowThePointer) {
  auto* box = new TPaintBox(host.get());
  box->SetBounds(10, 10, 80, 50);
  box->SetParent(host.get());
  auto* spot = new TSpot(host.get());
  spot->SetBounds(150, 10, 40, 40);
  spot->SetParent(host.get());
  ShowHost();

  std::vector<std::string> log;
  const std::vector<win::UINT> watched = {CM_MOUSEENTER, CM_MOUSELEAVE};
  THook hh(host.get(), "host", &log, watched);
  THook hb(box, "box", &log, watched);
  THook hs(spot, "spot", &log, watched);
  int spotEnters = 0;
  spot->OnMouseEnter = [&](TObject*) { ++spotEnters; };

  // Makes one move, lets its messages run and returns just what that move logged, leaving the log
  // empty for the next step.
  auto step = [&](win::POINT p) {
    robot.MoveTo(p.x, p.y);
    session.RunUntilIdle();
    std::vector<std::string> got = log;
    log.clear();
    return got;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(step(At(host.get(), 120, 150)), (V{"host:mouseenter"}));
  // A parent hears twice: the pointer leaves its own surface, and then it is told that a child was
  // entered, marked (child) in the log.
  EXPECT_EQ(step(At(box, 5, 5)),
            (V{"host:mouseleave", "box:mouseenter", "host:mouseenter(child)"}));
  EXPECT_EQ(step(At(box, 6, 6)), V{});
  // Going straight from one child to the other, the host gets only the child forms. Its own enter
  // and leave are absent because the pointer never rests on its surface.
  EXPECT_EQ(step(At(spot, 5, 5)), (V{"box:mouseleave", "host:mouseleave(child)", "spot:mouseenter",
                                     "host:mouseenter(child)"}));
  // This point is outside the host altogether, so no control is entered and the mouse control
  // becomes null.
  EXPECT_EQ(step(win::POINT{900, 700}), (V{"spot:mouseleave", "host:mouseleave(child)"}));
  EXPECT_EQ(spotEnters, 1);
  EXPECT_EQ(GetMouseControl(), nullptr);
}

TEST_F(VclControlInputTest, AWindowlessControlIsPaintedByItsParentAndGetsItsClicks) {
  auto* spot = new TSpot(host.get());
  spot->SetBounds(40, 30, 30, 20);
  spot->SetParent(host.get());
  auto* hidden = new TSpot(host.get());
  hidden->SetBounds(100, 30, 30, 20);
  hidden->Fill = clBlue;
  // Hidden before it gets its parent, so it should not be painted even once.
  hidden->SetVisible(false);
  hidden->SetParent(host.get());
  ShowHost();

  win::POINT p = At(spot, 15, 10);
  EXPECT_EQ(session.Pixel(p.x, p.y), ColorToCOLORREF(clRed));
  // (115, 40) is the centre of the hidden control, which spans 100 to 130 by 30 to 50. The host's
  // own face colour must show there.
  win::POINT q = At(host.get(), 115, 40);
  EXPECT_EQ(session.Pixel(q.x, q.y), ColorToCOLORREF(clBtnFace));
  EXPECT_EQ(hidden->Paints, 0);

  int spotClicks = 0, hostClicks = 0;
  spot->OnClick = [&](TObject*) { ++spotClicks; };
  host->OnClick = [&](TObject*) { ++hostClicks; };
  std::vector<win::POINT> downs;
  spot->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
    // The position is relative to the spot, although it has no window of its own: host point (55,
    // 40) arrives as (15, 10).
    downs.push_back(Point(x, y));
  };
  robot.Click(p.x, p.y);
  robot.Wait(1000);
  robot.Click(q.x, q.y);  // over the hidden one: the host's
  robot.Wait(1000);
  session.RunUntilIdle();
  EXPECT_EQ(spotClicks, 1);
  EXPECT_EQ(hostClicks, 1);
  EXPECT_EQ(downs, (std::vector<win::POINT>{Point(15, 10)}));

  // A repaint after a change shows the new look.
  spot->Fill = clGreen;
  spot->Invalidate();
  session.RunUntilIdle();
  EXPECT_EQ(session.Pixel(p.x, p.y), ColorToCOLORREF(clGreen));
}

TEST_F(VclControlInputTest, ColorOfAnEditComesFromTheControl) {
  auto* edit = new TTestEdit(host.get());
  edit->SetBounds(10, 10, 120, 24);
  // Set before the window is shown, and changed again below while it is on screen. The second
  // change has to repaint without an explicit Invalidate.
  edit->SetColor(clYellow);
  edit->SetParent(host.get());
  ShowHost();
  win::POINT p = At(edit, 100, 12);
  EXPECT_EQ(session.Pixel(p.x, p.y), ColorToCOLORREF(clYellow));
  edit->SetColor(clAqua);
  session.RunUntilIdle();
  EXPECT_EQ(session.Pixel(p.x, p.y), ColorToCOLORREF(clAqua));
}

// A control whose canvas covers its whole window, frame included.
class TFramed : public TPaintBox {
 public:
  using TPaintBox::TPaintBox;

 protected:
  // The base class fills in the parameters first; the border is then added to its style instead of
  // replacing it.
  void CreateParams(TCreateParams& p) override {
    TPaintBox::CreateParams(p);
    p.Style |= win::WS_BORDER;
  }
  // The override must also hand back the window the DC belongs to. A window DC has its origin at
  // the corner of the frame, so (0, 0) lies on the border rather than in the client area.
  win::HDC GetDeviceContext(win::HWND& WindowHandle) override {
    WindowHandle = GetHandle();
    return win::GetWindowDC(WindowHandle);
  }
};

TEST_F(VclControlInputTest, AControlCanvasDrawsWhereGetDeviceContextSays) {
  auto* framed = new TFramed(host.get());
  framed->SetBounds(20, 20, 60, 40);
  framed->SetParent(host.get());
  auto* plain = new TPaintBox(host.get());
  plain->SetBounds(120, 20, 60, 40);
  plain->SetParent(host.get());
  ShowHost();

  // The same drawing calls go to both controls, so any difference in where the line lands comes
  // from GetDeviceContext alone.
  for (TPaintBox* c : {static_cast<TPaintBox*>(framed), plain}) {
    TControlCanvas canvas;
    canvas.SetControl(c);
    canvas.GetPen()->SetColor(clFuchsia);
    canvas.MoveTo(0, 0);
    canvas.LineTo(5, 0);
  }
  win::RECT fr, pr;
  win::GetWindowRect(framed->GetHandle(), &fr);
  win::GetWindowRect(plain->GetHandle(), &pr);
  // The framed one drew over its border; the plain one at its client origin.
  EXPECT_EQ(session.Pixel(fr.left + 2, fr.top), ColorToCOLORREF(clFuchsia));
  EXPECT_EQ(session.Pixel(pr.left + 2, pr.top), ColorToCOLORREF(clFuchsia));
  // The line covers the top row of the frame. Client row 0 starts below the border, so this pixel
  // must have stayed untouched.
  win::POINT client = At(framed, 2, 0);
  EXPECT_NE(session.Pixel(client.x, client.y), ColorToCOLORREF(clFuchsia));
}

TEST_F(VclControlInputTest, AControlCanvasGivesItsDeviceContextBack) {
  auto* box = new TPaintBox(host.get());
  box->SetBounds(0, 0, 50, 50);
  box->SetParent(host.get());
  ShowHost();
  auto canvas = std::make_unique<TControlCanvas>();
  canvas->SetControl(box);
  win::HDC dc = canvas->GetHandle();
  // WindowFromDC gives the window while the DC is held and null once it has been released, which
  // makes it a probe for whether the canvas gave the DC back.
  EXPECT_EQ(win::WindowFromDC(dc), box->GetHandle());
  canvas->FreeHandle();
  EXPECT_EQ(win::WindowFromDC(dc), nullptr);
  // The window going away releases a canvas's DC too.
  dc = canvas->GetHandle();
  // The canvas still holds a DC at this point. Destroying the window must make it drop that
  // handle, or it would go on drawing through a dead one.
  box->DestroyHandle();
  EXPECT_FALSE(canvas->HandleAllocated());
  EXPECT_EQ(win::WindowFromDC(dc), nullptr);
}

// Puts an edit, a canvas drawing and a windowless control into one picture for looking at. The
// only thing checked is that the file could be saved.
TEST_F(VclControlInputTest, Screenshot) {
  auto* edit = new TTestEdit(host.get());
  edit->SetBounds(10, 10, 140, 22);
  edit->SetText("An edit");
  edit->SetParent(host.get());
  auto* box = new TPaintBox(host.get());
  box->SetBounds(10, 45, 140, 80);
  box->SetParent(host.get());
  auto* spot = new TSpot(host.get());
  spot->SetBounds(170, 45, 60, 30);
  spot->SetParent(host.get());
  ShowHost();
  TControlCanvas canvas;
  canvas.SetControl(box);
  canvas.GetBrush()->SetColor(clNavy);
  canvas.GetPen()->SetColor(clWhite);
  canvas.Ellipse(5, 5, 60, 50);
  // With a clear brush the polygon below is only an outline, unlike the filled ellipse before it.
  canvas.GetBrush()->SetStyle(bsClear);
  canvas.GetFont()->SetColor(clMaroon);
  canvas.TextOut(66, 20, "Canvas");
  canvas.Polygon({Point(10, 70), Point(40, 55), Point(70, 75)});
  canvas.FreeHandle();
  EXPECT_TRUE(session.SavePng("/tmp/vcl-controls.png"));
}

}  // namespace
