/*
 * Drives forms from the outside on a headless screen and checks what a user, the window system and
 * the form's own handlers would see. The tests open their own session before making forms, because
 * windows, the Screen counts and robot input belong to it. Showing, closing and activating leave
 * work in the message queue, so RunUntilIdle comes before pixels, focus or logs are read. Robot
 * steps are queued in the same way and play when messages are pumped, either by RunUntilIdle or by
 * a modal loop. The later tests build forms from text descriptions and check that names of
 * components and handlers survive reading, writing and destruction.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Edit.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Label.h"
#include "platform/vcl/Streaming.h"
#include "platform/vcl/TypInfo.h"
#include "platform/win/Scope.h"
#include "platform/win/headless/HeadlessSession.h"
#include "tests/VclControlTestHost.h"

using namespace vcl;
using namespace win;

namespace {

// The application owns the tests' forms and frees them when the session ends.
TForm* MakeForm(int x, int y, int w = 300, int h = 200) {
  auto* f = new TForm(Application);
  // These are outer bounds in screen coordinates: a captioned form has a client area smaller than
  // w by h, a borderless one has exactly that size.
  f->SetBounds(x, y, w, h);
  return f;
}

// The centre of a form's client area in screen coordinates.
TPoint ClientCentre(TCustomForm* f) {
  return f->ClientToScreen(Point(f->GetClientWidth() / 2, f->GetClientHeight() / 2));
}

}  // namespace

TEST(VclForm, PlainFormIsHiddenTopLevelWithCaptionAndButtonFace) {
  HeadlessSession session;
  TForm* f = MakeForm(100, 80);
  EXPECT_FALSE(f->GetVisible());
  EXPECT_EQ(f->GetColor(), clBtnFace);
  EXPECT_EQ(Screen->GetFormCount(), 1);
  f->SetCaption("Hello");
  f->Show();
  session.RunUntilIdle();
  const LONG_PTR style = GetWindowLongPtr(f->GetHandle(), GWL_STYLE);
  EXPECT_EQ(style & WS_CHILD, 0);
  // WS_CAPTION is made of two bits, one of which is the plain border, so the whole mask is
  // compared; a non-zero test would also accept a border without a caption.
  EXPECT_EQ(style & WS_CAPTION, WS_CAPTION);
  EXPECT_EQ(GetActiveWindow(), f->GetHandle());
  EXPECT_EQ(Screen->GetActiveForm(), f);
  // Caption bar above the client area, client area in the button face colour.
  const TPoint c = ClientCentre(f);
  EXPECT_EQ(session.Pixel(c.x, c.y), ColorToRGB(clBtnFace));
  // Ten pixels below the outer top edge lies inside the caption bar, which must not have the
  // client colour.
  EXPECT_NE(session.Pixel(c.x, f->GetTop() + 10), ColorToRGB(clBtnFace));
  EXPECT_EQ(GetWindowTextString(f->GetHandle()), "Hello");

  f->SetBorderStyle(bsNone);
  session.RunUntilIdle();
  // The handle is asked for again after the border change, so the check holds even if the form had
  // to make a new window for the new style.
  const LONG_PTR popup = GetWindowLongPtr(f->GetHandle(), GWL_STYLE);
  EXPECT_NE(popup & WS_POPUP, 0u);
  EXPECT_EQ(popup & WS_CAPTION, 0);
  // With no border the client area takes up the whole form, so its width is the 300 that MakeForm
  // set as the outer width.
  EXPECT_EQ(f->GetClientWidth(), 300);
  delete f;
  EXPECT_EQ(Screen->GetFormCount(), 0);
}

// Runs one close per row in a fresh session. The path is OnCloseQuery, then OnClose with the
// proposed action caHide, which the handler may replace, then the action itself.
TEST(VclForm, CloseFollowsCloseQueryAndTheCloseAction) {
  struct Case {
    const char* name;
    bool canClose;
    // Written into OnClose's parameter. The row that refuses in the query never gets that far, so
    // its action has no effect.
    TCloseAction action;
    bool visibleAfter;
    // When set, visibleAfter and state are not checked, since there is no form left to ask.
    bool freedAfter;
    TWindowState state;
  };
  const Case cases[] = {
      {"default hides", true, caHide, false, false, wsNormal},
      {"caNone keeps it", true, caNone, true, false, wsNormal},
      {"caFree frees it later", true, caFree, false, true, wsNormal},
      {"caMinimize minimizes", true, caMinimize, true, false, wsMinimized},
      {"query refuses", false, caHide, true, false, wsNormal},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessSession session;
    TForm* main = MakeForm(0, 0);  // shown first, the main form: closing another only hides
    main->Show();
    TForm* f = MakeForm(50, 50);
    bool destroyed = false;
    std::vector<std::string> log;
    f->OnCloseQuery = [&](TObject*, bool& can) {
      log.push_back("query");
      can = c.canClose;
    };
    f->OnClose = [&](TObject*, TCloseAction& a) {
      log.push_back(a == caHide ? "close(caHide)" : "close");
      a = c.action;
    };
    f->OnHide = [&](TObject*) { log.push_back("hide"); };
    f->OnDestroy = [&](TObject*) { destroyed = true; };
    f->Show();
    session.RunUntilIdle();
    f->Close();
    // With caFree the form outlives Close but not the next pump, so f must not be touched after
    // RunUntilIdle in this branch; the remaining count of 1 is the main form.
    if (c.freedAfter) {
      EXPECT_FALSE(destroyed);  // Release waits for the queued messages
      session.RunUntilIdle();
      EXPECT_TRUE(destroyed);
      EXPECT_EQ(Screen->GetFormCount(), 1);
    } else {
      session.RunUntilIdle();
      EXPECT_FALSE(destroyed);
      EXPECT_EQ(f->GetVisible(), c.visibleAfter);
      // The property and the real window are compared separately. A minimized window still counts
      // as visible to IsWindowVisible, which is why the caMinimize row expects true.
      EXPECT_EQ(IsWindowVisible(f->GetHandle()) != FALSE, c.visibleAfter);
      EXPECT_EQ(f->GetWindowState(), c.state);
    }
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "query");
    if (c.canClose) EXPECT_EQ(log[1], "close(caHide)");
    // A refusal stops everything after the query: a single entry means that neither OnClose nor
    // OnHide ran.
    if (!c.canClose) EXPECT_EQ(log.size(), 1u);
    (void)main;
  }
}

TEST(VclForm, ClosingTheMainFormEndsTheApplication) {
  HeadlessSession session;
  TForm* f = nullptr;
  // The first form made through CreateForm becomes the main form; the second call below must not
  // replace it.
  Application->CreateForm(f);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Application->GetMainForm(), f);
  TForm* second = nullptr;
  Application->CreateForm(second);
  EXPECT_EQ(Application->GetMainForm(), f);
  f->Show();
  session.RunUntilIdle();
  f->Close();
  session.RunUntilIdle();
  // Closing the main form posts the quit that ends the message loop, and the session reports its
  // exit code.
  EXPECT_EQ(session.QuitCode(), 0);
}

TEST(VclForm, KeyPreviewSeesKeysFirstAndCanSwallowThem) {
  HeadlessSession session;
  TForm* f = MakeForm(100, 100);
  auto* edit = new vcltest::TTestEdit(f);
  edit->SetParent(f);
  std::vector<std::string> log;
  f->SetKeyPreview(true);
  f->OnKeyPress = [&](TObject* sender, TChar& key) {
    log.push_back(std::string("form:") + static_cast<char>(key));
    EXPECT_EQ(sender, f);
    // The key is passed by reference, and setting it to zero consumes it: the edit's handler and
    // the edit window both miss the x, so typing "axb" leaves "ab".
    if (key == U'x') key = 0;
  };
  edit->OnKeyPress = [&](TObject*, TChar& key) {
    log.push_back(std::string("edit:") + static_cast<char>(key));
  };
  f->Show();
  edit->SetFocus();
  session.GetRobot().Type("axb");
  session.RunUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"form:a", "edit:a", "form:x", "form:b", "edit:b"}));
  EXPECT_EQ(GetWindowTextString(edit->GetHandle()), "ab");

  // Without KeyPreview the form hears nothing of its edit's keys.
  log.clear();
  f->SetKeyPreview(false);
  session.GetRobot().Type("c");
  session.RunUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"edit:c"}));
}

TEST(VclForm, ActiveControlGetsTheFocusBackWhenTheFormIsActivated) {
  HeadlessSession session;
  TForm* a = MakeForm(0, 0);
  auto* e1 = new vcltest::TTestEdit(a);
  e1->SetParent(a);
  auto* e2 = new vcltest::TTestEdit(a);
  e2->SetParent(a);
  e2->SetTop(40);
  a->SetActiveControl(e2);  // before showing: remembered
  a->Show();
  session.RunUntilIdle();
  EXPECT_EQ(GetFocus(), e2->GetHandle());
  // Moving the focus also updates the form's ActiveControl, so coming back to this form later must
  // restore e1, not the e2 chosen before it was shown.
  e1->SetFocus();
  EXPECT_EQ(a->GetActiveControl(), e1);

  TForm* b = MakeForm(400, 300);
  b->Show();
  session.RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), b->GetHandle());
  // The form is already visible here; showing it again activates it, and that activation hands the
  // focus back.
  a->Show();
  session.RunUntilIdle();
  EXPECT_EQ(GetFocus(), e1->GetHandle());

  // A freed active control is forgotten.
  delete e1;
  EXPECT_EQ(a->GetActiveControl(), nullptr);
  // A form cannot be its own active control.
  EXPECT_THROW(a->SetActiveControl(a), EInvalidOperation);
}

// Typing right after a form appears reaches a control: the first one in the tab order
// (not in creation order) that can take the focus, through the ordinary focus change.
TEST(VclForm, ShownFormFocusesItsFirstControlInTabOrder) {
  // A screen reader hears of the focus as of any other focus change.
  struct FocusSink : TAccessibleSink {
    void AccessibleEvent(const TAccessibleEventInfo& Info) override {
      if (Info.Event == aeFocus) focused.push_back(Info.Source);
    }
    std::vector<TAccessible*> focused;
  } sink;
  SetAccessibleSink(&sink);
  // Declared before the session, so it runs after the session has ended and before sink is
  // destroyed. Events raised while the session shuts down still find a live sink, and no pointer
  // to a dead one stays behind.
  win::ScopeExit unset([] { SetAccessibleSink(nullptr); });
  HeadlessSession session;
  TForm* f = MakeForm(0, 0);
  auto* noStop = new vcltest::TTestEdit(f);
  noStop->SetParent(f);
  noStop->SetTabStop(false);
  auto* disabled = new vcltest::TTestEdit(f);
  disabled->SetParent(f);
  disabled->SetEnabled(false);
  auto* second = new vcltest::TTestEdit(f);
  second->SetParent(f);
  auto* first = new vcltest::TTestEdit(f);
  first->SetParent(f);
  // Puts the control created last at the front of the tab order. Going by creation order would
  // have picked second instead, because noStop is not a tab stop and disabled cannot take the
  // focus.
  first->SetTabOrder(0);
  std::vector<TObject*> entered;
  for (auto* e : {noStop, disabled, second, first})
    e->OnEnter = [&entered](TObject* sender) { entered.push_back(sender); };
  f->Show();
  session.RunUntilIdle();
  EXPECT_EQ(GetFocus(), first->GetHandle());
  EXPECT_EQ(f->GetActiveControl(), first);
  // Exactly one entry: the focus goes straight to the chosen control without passing through
  // another one.
  EXPECT_EQ(entered, std::vector<TObject*>{first});
  ASSERT_FALSE(sink.focused.empty());
  EXPECT_EQ(sink.focused.back(), first->GetAccessible());

  // Nothing that can take it: the form itself has the focus.
  TForm* bare = MakeForm(400, 0);
  auto* hidden = new vcltest::TTestEdit(bare);
  hidden->SetParent(bare);
  hidden->SetVisible(false);
  bare->Show();
  session.RunUntilIdle();
  EXPECT_EQ(GetFocus(), bare->GetHandle());
  EXPECT_EQ(bare->GetActiveControl(), nullptr);
}

TEST(VclForm, SecondFormActivatesAndAClickReactivatesTheFirst) {
  HeadlessSession session;
  TForm* a = MakeForm(0, 0);
  TForm* b = MakeForm(500, 300);
  std::vector<std::string> log;
  // Wraps a form's window procedure and logs before forwarding, so a message appears ahead of the
  // event it leads to. The old procedure and the tag are captured by value because the installed
  // lambda outlives this call; log is captured by reference and has to outlive the hook's use.
  auto hook = [&](TForm* f, std::string tag) {
    TWndMethod old = f->GetWindowProc();
    f->SetWindowProc([&log, old, tag](TMessage& m) {
      if (m.Msg == WM_ACTIVATE) log.push_back(tag + ":WM_ACTIVATE");
      if (m.Msg == WM_NCACTIVATE) log.push_back(tag + ":WM_NCACTIVATE");
      old(m);
    });
  };
  hook(a, "a");
  hook(b, "b");
  a->OnActivate = [&](TObject*) { log.push_back("a:OnActivate"); };
  a->OnDeactivate = [&](TObject*) { log.push_back("a:OnDeactivate"); };
  b->OnActivate = [&](TObject*) { log.push_back("b:OnActivate"); };
  b->OnDeactivate = [&](TObject*) { log.push_back("b:OnDeactivate"); };
  a->Show();
  session.RunUntilIdle();
  // Drops the entries from a's own first activation, leaving just the handover to b.
  log.clear();

  b->Show();
  session.RunUntilIdle();
  // The form losing activation goes through its whole sequence before the other one starts, and
  // for both the caption message precedes WM_ACTIVATE.
  EXPECT_EQ(log, (std::vector<std::string>{"a:WM_NCACTIVATE", "a:WM_ACTIVATE", "a:OnDeactivate",
                                           "b:WM_NCACTIVATE", "b:WM_ACTIVATE", "b:OnActivate"}));
  EXPECT_FALSE(a->GetActive());
  EXPECT_TRUE(b->GetActive());

  log.clear();
  const TPoint p = ClientCentre(a);
  // The forms do not overlap: a covers 0 to 300 by 0 to 200 while b starts at (500, 300), so the
  // click reaches a.
  session.GetRobot().Click(p.x, p.y);
  session.RunUntilIdle();
  EXPECT_EQ(log, (std::vector<std::string>{"b:WM_NCACTIVATE", "b:WM_ACTIVATE", "b:OnDeactivate",
                                           "a:WM_NCACTIVATE", "a:WM_ACTIVATE", "a:OnActivate"}));
  EXPECT_EQ(Screen->GetActiveForm(), a);
}

// The drop-down pattern: a borderless form whose WindowProc hook draws a frame first on
// WM_PAINT and answers WM_MOUSEACTIVATE itself.
TEST(VclForm, PopupHookFrameSurvivesPaintingAndMouseDoesNotActivate) {
  HeadlessSession session;
  TForm* main = MakeForm(0, 0, 600, 500);
  main->Show();
  session.RunUntilIdle();

  TForm* popup = MakeForm(100, 120, 150, 100);
  popup->SetBorderStyle(bsNone);
  auto* inner = new vcltest::TPaintBox(popup);
  // Leaves a margin of four pixels on all sides: 150 - 2 * 4 = 142 and 100 - 2 * 4 = 92. The frame
  // takes the outermost pixel and the rest of the margin shows the form's own colour.
  inner->SetBounds(4, 4, 142, 92);
  inner->SetParent(popup);
  std::vector<std::string> activations;
  TWndMethod previous = popup->GetWindowProc();
  // The hook holds references to previous, activations and popup, so it must be removed before
  // these locals go out of scope; the last line of the test does that.
  popup->SetWindowProc([&](TMessage& m) {
    switch (m.Msg) {
      case WM_PAINT: {
        TCanvas* c = popup->GetCanvas();
        c->GetBrush()->SetColor(clRed);
        c->FrameRect(Rect(0, 0, popup->GetWidth(), popup->GetHeight()));
        // The default painting runs after the frame is drawn and must therefore leave those pixels
        // alone. Returning here keeps the message from being forwarded a second time below.
        previous(m);
        return;
      }
      case WM_MOUSEACTIVATE:
        // Lets the click through without activating the window. Returning at once keeps the
        // default handling from replacing this result.
        m.Result = MA_NOACTIVATE;
        return;
      case WM_ACTIVATE:
        // The activation state is in the low word alone, since the high word tells whether the
        // window is minimized. Activation by mouse and by other means both count as "active".
        activations.push_back(LOWORD(m.WParam) == WA_INACTIVE ? "inactive" : "active");
        break;
    }
    previous(m);
  });

  popup->Show();
  session.RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), popup->GetHandle());
  EXPECT_EQ(session.Pixel(100, 120), ColorToRGB(clRed));
  // The last pixel of the frame: 100 + 150 - 1 = 249 across and 120 + 100 - 1 = 219 down.
  EXPECT_EQ(session.Pixel(249, 219), ColorToRGB(clRed));
  EXPECT_EQ(session.Pixel(102, 122), ColorToRGB(clBtnFace));  // between frame and child
  EXPECT_EQ(session.Pixel(150, 170), ColorToRGB(clYellow));

  // Invalidated again (the whole form, with erasing): the frame is still there.
  popup->Invalidate();
  session.RunUntilIdle();
  EXPECT_EQ(session.Pixel(100, 170), ColorToRGB(clRed));
  EXPECT_EQ(session.Pixel(102, 170), ColorToRGB(clBtnFace));

  // Back to the main form; a click on the popup does not activate it.
  main->Show();
  session.RunUntilIdle();
  EXPECT_EQ(activations, (std::vector<std::string>{"active", "inactive"}));
  session.GetRobot().Click(102, 122);
  session.RunUntilIdle();
  EXPECT_EQ(GetActiveWindow(), main->GetHandle());
  // Still the two entries from before, so the click caused no activation change, not even a brief
  // one.
  EXPECT_EQ(activations.size(), 2u);
  // Takes the hook off while the variables it refers to still exist; the session frees the popup
  // later and would otherwise send its last messages through it.
  popup->SetWindowProc(previous);
}

TEST(VclForm, ShowModalEndsWhenAClickSetsModalResult) {
  HeadlessSession session;
  TForm* main = MakeForm(0, 0);
  main->Show();
  session.RunUntilIdle();
  TForm* dialog = MakeForm(200, 150, 200, 120);
  dialog->SetBorderStyle(bsDialog);
  // A non-zero modal result is what ends the modal loop and becomes ShowModal's return value.
  dialog->OnClick = [&](TObject*) { dialog->SetModalResult(mrYes); };
  Robot& robot = session.GetRobot();
  // Inside the dialog's client area: the dialog spans 200 to 400 by 150 to 270, so this is the
  // middle across and 80 pixels below the top, clear of the caption.
  const TPoint p = Point(300, 230);
  // The steps have to be queued before ShowModal, which does not return until the dialog ends; its
  // own loop plays them.
  robot.Wait(10);
  robot.Then([&] {
    EXPECT_TRUE(IsWindowVisible(dialog->GetHandle()));
    EXPECT_FALSE(IsWindowEnabled(main->GetHandle()));
    EXPECT_EQ(GetActiveWindow(), dialog->GetHandle());
    // Owned by the form it is shown over, so the desktop keeps it above that form.
    EXPECT_EQ(GetWindow(dialog->GetHandle(), GW_OWNER), main->GetHandle());
  });
  // A click on the disabled main form changes nothing.
  robot.Click(20, 100);
  robot.Click(p.x, p.y);
  EXPECT_EQ(dialog->ShowModal(), mrYes);
  EXPECT_FALSE(dialog->GetVisible());
  EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
  EXPECT_EQ(GetActiveWindow(), main->GetHandle());
  // The ownership lasts as long as the modal run and is undone afterwards.
  EXPECT_EQ(GetWindow(dialog->GetHandle(), GW_OWNER), nullptr);

  // Close inside a modal loop means Cancel; OnClose with caNone keeps the dialog open.
  int closes = 0;
  dialog->OnClick = [&](TObject*) { dialog->Close(); };
  // The first close is turned down with caNone and the loop goes on; the second keeps the default
  // action and ends it, hence two calls.
  dialog->OnClose = [&](TObject*, TCloseAction& a) {
    if (++closes == 1) a = caNone;
  };
  robot.Wait(1000);  // single clicks, not double clicks
  robot.Click(p.x, p.y);
  robot.Wait(1000);
  robot.Click(p.x, p.y);
  // The same dialog is shown a second time, so mrCancel also proves that the mrYes of the first
  // run was not kept.
  EXPECT_EQ(dialog->ShowModal(), mrCancel);
  EXPECT_EQ(closes, 2);
}

TEST(VclForm, MessageBoxIsModalAndEnterPressesTheFirstButton) {
  HeadlessSession session;
  TForm* main = MakeForm(0, 0);
  main->Show();
  session.RunUntilIdle();
  Robot& robot = session.GetRobot();
  robot.Wait(10);
  robot.Then([&] {
    TCustomForm* box = Screen->GetActiveForm();
    // A failed ASSERT leaves this lambda but not the test, which goes on to the key press that
    // closes the box.
    ASSERT_NE(box, nullptr);
    EXPECT_NE(box, main);
    EXPECT_EQ(GetWindowTextString(box->GetHandle()), "Question");
  });
  // Queued before the call because MessageBox blocks in its own modal loop; Enter then answers
  // with Yes, the first button.
  robot.Key(VK_RETURN);
  EXPECT_EQ(Application->MessageBox("Go on?", "Question", MB_YESNO), IDYES);
  robot.Key(VK_ESCAPE);
  EXPECT_EQ(Application->MessageBox("Go on?", "Question", MB_OKCANCEL), IDCANCEL);
  // The message boxes are forms too, and both are gone again; what remains is main.
  EXPECT_EQ(Screen->GetFormCount(), 1);
}

TEST(VclForm, ScreenCenterPositionAndClientSize) {
  HeadlessSession session(800, 600);
  EXPECT_EQ(Screen->GetWidth(), 800);
  EXPECT_EQ(Screen->GetHeight(), 600);
  TForm* f = MakeForm(5, 5, 200, 100);
  // Setting the client size changes the outer size to fit the border and caption around it, so the
  // centring below is worked out from GetWidth and GetHeight, not from 250 and 150.
  f->SetClientWidth(250);
  f->SetClientHeight(150);
  f->SetPosition(poScreenCenter);
  f->Show();
  session.RunUntilIdle();
  EXPECT_EQ(f->GetClientWidth(), 250);
  EXPECT_EQ(f->GetClientHeight(), 150);
  EXPECT_EQ(f->GetLeft(), (800 - f->GetWidth()) / 2);
  EXPECT_EQ(f->GetTop(), (600 - f->GetHeight()) / 2);
}

namespace {

// A program form that reads its description in its constructor.
class TDescribedForm : public TForm {
 public:
  // The handlers are registered by name before the description is read, since reading it looks up
  // the names it gives for its events.
  explicit TDescribedForm(TComponent* AOwner) : TForm(AOwner) {
    RegisterMethod("FormCreate", TNotifyEvent([this](TObject*) { Created = true; }));
    RegisterMethod("FormKeyPress", TKeyPressEvent([](TObject*, TChar&) {}));
    InitFromResource("VCLFORMTEST");
  }
  bool Created = false;
};

}  // namespace

TEST(VclForm, DescriptionIsReadThenOnCreateFires) {
  HeadlessSession session;
  TDescribedForm* f = nullptr;
  Application->CreateForm(f);
  EXPECT_TRUE(f->Created);
  EXPECT_EQ(f->GetCaption(), "Described");
  EXPECT_EQ(f->GetBorderStyle(), bsSingle);
  EXPECT_TRUE(f->GetKeyPreview());
  EXPECT_EQ(f->GetPosition(), poScreenCenter);
  EXPECT_EQ(f->GetTextHeight(), 16);
  EXPECT_TRUE(static_cast<bool>(f->OnKeyPress));
  // Visible in the description: the main form waits for Run.
  EXPECT_TRUE(f->GetVisible());
  // Visible is merely the stored wish at this point; Showing tells whether the form is really on
  // the screen.
  EXPECT_FALSE(f->GetShowing());
  f->Show();
  session.RunUntilIdle();
  EXPECT_EQ(f->GetClientWidth(), 320);
  EXPECT_EQ(f->GetClientHeight(), 180);
  const std::string text = WriteComponentText(f);
  EXPECT_NE(text.find("BorderStyle = bsSingle"), std::string::npos);
  // The event is written as the name its handler was registered under, which is what lets the text
  // be read back.
  EXPECT_NE(text.find("OnKeyPress = FormKeyPress"), std::string::npos);
}

namespace {

// A form as an application writes it: its handlers are its own methods and read its own
// fields, and its destructor asks for nothing.
class TNotesForm : public TForm {
 public:
  // The form has no owner, so the test deletes it. It keeps a reference to the log, which must
  // outlive the form.
  explicit TNotesForm(std::vector<std::string>& Log) : TForm(nullptr), FLog(Log) {
    SetBounds(100, 100, 300, 200);
    Edit = new TEdit(this);
    Edit->SetParent(this);
    Other = new TEdit(this);
    Other->SetParent(this);
    Other->SetTop(40);
    OnDestroy = [this](TObject*) { Note("destroy"); };
    OnDeactivate = [this](TObject*) { Note("deactivate"); };
    OnHide = [this](TObject*) { Note("hide"); };
    Edit->OnExit = [this](TObject*) { Note("exit"); };
    Edit->OnChange = [this](TObject*) { Note("change"); };
    Other->OnEnter = [this](TObject*) { Note("enter"); };
  }
  TEdit* Edit = nullptr;
  TEdit* Other = nullptr;

 private:
  // Reads a field of the derived class, so it may run only while that part of the object exists.
  // An event fired from a base destructor would get here after FName is gone.
  void Note(const std::string& What) { FLog.push_back(What + " " + FName); }
  std::vector<std::string>& FLog;
  std::string FName = "notes";
};

}  // namespace

TEST(VclForm, DeletedFormRunsOnlyOnDestroyWhileStillWhole) {
  HeadlessSession session;
  std::vector<std::string> log;
  auto* f = new TNotesForm(log);
  f->Show();
  f->Edit->SetFocus();
  session.RunUntilIdle();
  // The edit must really hold the focus, or deleting the form would have no focus change to keep
  // quiet about.
  ASSERT_TRUE(f->Edit->Focused());
  log.clear();
  delete f;
  // OnDestroy reads the derived form's own field; the focus leaving the edit, the
  // deactivation and the windows going fire nothing.
  EXPECT_EQ(log, std::vector<std::string>{"destroy notes"});
}

TEST(VclForm, DeletedControlFiresNothingButItsFormStillDoes) {
  HeadlessSession session;
  std::vector<std::string> log;
  auto* f = new TNotesForm(log);
  f->Show();
  f->Edit->SetFocus();
  session.RunUntilIdle();
  log.clear();
  delete f->Edit;
  // The form's public pointer is not cleared by the deletion, so it is reset by hand.
  f->Edit = nullptr;
  session.RunUntilIdle();
  EXPECT_EQ(log, std::vector<std::string>{});
  // The form itself is untouched: its other controls still report.
  f->Other->SetFocus();
  session.RunUntilIdle();
  // There is no "exit" entry: the edit that had the focus is gone, so nothing is left to report
  // losing it.
  EXPECT_EQ(log, std::vector<std::string>{"enter notes"});
  delete f;
}

namespace {

// The label and the form name the edit before the edit is read.
constexpr const char* kLinkedForm = R"(object Linked: TForm
  ActiveControl = Edit1
  Caption = 'Linked'
  object Label1: TLabel
    Caption = '&Name'
    FocusControl = Edit1
  end
  object Edit2: TEdit
  end
  object Edit1: TEdit
    Top = 40
  end
end
)";

template <class T>
T* Named(TComponent* root, const char* name) {
  // Gives null both when the name is unknown and when the component is of another class.
  return dynamic_cast<T*>(root->FindComponent(name));
}

}  // namespace

TEST(VclForm, ComponentReferencesAreReadByNameForwardAndWrittenBack) {
  HeadlessSession session;
  auto* f = dynamic_cast<TForm*>(CreateComponentText(kLinkedForm, nullptr));
  ASSERT_NE(f, nullptr);
  auto* edit = Named<TEdit>(f, "Edit1");
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(Named<TLabel>(f, "Label1")->GetFocusControl(), edit);
  EXPECT_EQ(f->GetActiveControl(), edit);
  // A component reference reads back through the property system as the name of the component, not
  // as a pointer.
  EXPECT_EQ(GetPropValue(Named<TLabel>(f, "Label1"), "FocusControl"), TValue::FromIdent("Edit1"));

  const std::string text = WriteComponentText(f);
  // The leading spaces and the line end are part of the search, which pins the nesting: two spaces
  // for the form's own property, four for the label's.
  EXPECT_NE(text.find("  ActiveControl = Edit1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("    FocusControl = Edit1\n"), std::string::npos) << text;
  auto* again = dynamic_cast<TForm*>(CreateComponentText(text, nullptr));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->GetActiveControl(), Named<TEdit>(again, "Edit1"));
  EXPECT_EQ(Named<TLabel>(again, "Label1")->GetFocusControl(), Named<TEdit>(again, "Edit1"));
  // Writing the copy gives the same text again, so a round trip neither loses nor adds anything.
  EXPECT_EQ(WriteComponentText(again), text);
  delete again;

  // Named while the form was read and hidden; it takes the focus when the form shows.
  f->Show();
  session.RunUntilIdle();
  EXPECT_TRUE(edit->Focused());
  delete f;
}

// Swaps one reference in the good description for a bad one: an unknown name, a component of the
// wrong class, and a quoted string where a bare name belongs. The message gives the line of the
// reference itself, although a forward name can be judged only once later lines are read.
TEST(VclForm, ComponentReferenceErrorsNameThePropertyAndTheName) {
  HeadlessSession session;
  struct Case {
    const char* from;
    const char* to;
    const char* message;
  } cases[] = {
      {"FocusControl = Edit1", "FocusControl = Edit9",
       "line 6: expected the name of a component of TForm for FocusControl, found unknown "
       "component Edit9"},
      {"ActiveControl = Edit1", "ActiveControl = Label1",
       "line 2: expected a component of the class ActiveControl holds, found Label1 (TLabel)"},
      {"FocusControl = Edit1", "FocusControl = 'Edit1'",
       "line 6: expected a component name for FocusControl"},
  };
  for (const Case& c : cases) {
    std::string text = kLinkedForm;
    text.replace(text.find(c.from), std::string(c.from).size(), c.to);
    try {
      CreateComponentText(text, nullptr);
      // Reached when reading did not throw; it records the failure and lets the remaining cases
      // run.
      ADD_FAILURE() << "read without error: " << c.to;
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(Screen->GetFormCount(), 0) << "what was read is freed: " << c.to;
  }
}

TEST(VclForm, DestroyingAReferencedComponentClearsTheReference) {
  HeadlessSession session;
  auto* f = dynamic_cast<TForm*>(CreateComponentText(kLinkedForm, nullptr));
  ASSERT_NE(f, nullptr);
  auto* label = Named<TLabel>(f, "Label1");
  delete Named<TEdit>(f, "Edit1");
  // Both the label and the form referred to Edit1; each must have dropped its pointer, and the
  // text written below leaves the two properties out.
  EXPECT_EQ(label->GetFocusControl(), nullptr);
  EXPECT_EQ(f->GetActiveControl(), nullptr);
  const std::string text = WriteComponentText(f);
  EXPECT_EQ(text.find("FocusControl"), std::string::npos) << text;
  EXPECT_EQ(text.find("ActiveControl"), std::string::npos) << text;

  // Set by name in code too; the label that goes first leaves nothing behind in the edit.
  SetPropValue(label, "FocusControl", TValue::FromIdent("Edit2"));
  auto* edit2 = Named<TEdit>(f, "Edit2");
  EXPECT_EQ(label->GetFocusControl(), edit2);
  // Outside the reader an unknown name raises EPropertyError, where reading a description raises
  // EReadError.
  EXPECT_THROW(SetPropValue(label, "FocusControl", TValue::FromIdent("Nothing")), EPropertyError);
  // The reverse of the deletion above: the side holding the reference goes first, and deleting the
  // edit afterwards must not reach back to the freed label.
  delete label;
  delete edit2;
  delete f;
}
