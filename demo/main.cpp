// The demonstration program: one window with seven TZelvo, a TFlatZelvo, their labels
// and a button that enables or disables all eight.
//
//   zelvo-demo                         with a display: the form and its popups as
//                                      windows of the desktop
//   zelvo-demo --virtual-screen        with a display: the virtual screen in one window
//   zelvo-demo --headless --screenshot out.png
//                                      the screen after start-up, then exit
//   zelvo-demo --tour DIR              headless: each control's popup in turn, the flat
//                                      control hot and focused, one PNG per state in DIR
//   zelvo-demo --report                at exit, each control's final text on stdout as
//                                      "Name=Text", one per line (for scripted runs)
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <string>
#include <vector>

#include "demo/Unit1.h"
#ifdef ZELVO_HAVE_ATSPI
#include "platform/a11y/AtspiBridge.h"
#endif
#include "platform/vcl/Forms.h"
#include "platform/win/Program.h"
#include "platform/win/Scale.h"
#include "platform/win/Scope.h"
#include "platform/win/Win.h"
#include "platform/win/headless/HeadlessBackend.h"
#include "platform/win/headless/HeadlessSession.h"

namespace {

using vcl::Application;

struct TourOptions {
  std::string dir;  // empty: no tour
  bool report = false;
  std::vector<std::string> unknown;
};

TourOptions ParseTour(const std::vector<std::string>& rest) {
  TourOptions tour;
  for (size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] == "--tour" && i + 1 < rest.size())
      tour.dir = rest[++i];
    else if (rest[i].rfind("--tour=", 0) == 0)
      tour.dir = rest[i].substr(sizeof("--tour=") - 1);
    else if (rest[i] == "--report")
      tour.report = true;
    else
      tour.unknown.push_back(rest[i]);
  }
  return tour;
}

// The centre of a control's drop button, on the screen.
win::POINT DropButtonCentre(zelvo::TCustomZelvo* combo) {
  win::RECT r{};
  win::GetWindowRect(combo->GetHandle(), &r);
  const vcl::TRect button = combo->GetButtonRect();
  return win::POINT{r.left + (button.left + button.right) / 2,
                    r.top + (button.top + button.bottom) / 2};
}

// The form's eight controls, in the order the tour and the report go through them.
std::vector<zelvo::TCustomZelvo*> DemoControls() {
  return {Form1->Zelvo1, Form1->Zelvo2, Form1->Zelvo3, Form1->Zelvo4,
          Form1->Zelvo5, Form1->Zelvo6, Form1->Zelvo7, Form1->FlatZelvo1};
}

// What a user left in each control; a script driving the real window checks it.
void ReportTexts() {
  for (zelvo::TCustomZelvo* combo : DemoControls())
    std::printf("%s=%s\n", combo->GetName().c_str(), combo->GetText().c_str());
  std::fflush(stdout);
}

// Plays the tour in a headless session of its own. Returns the exit code.
int RunTour(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "zelvo-demo: cannot create the tour directory %s: %s\n", dir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  // The pictures are taken at the session's scale (ZELVO_SCALE), like a screenshot.
  win::HeadlessSession session(1024, 768, win::ScaleFromEnvironment());
  Application->Initialize();
  Application->CreateForm(Form1);
  Form1->Show();
  session.RunUntilIdle();

  int shot = 0;
  auto save = [&](const std::string& name) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", shot++);
    const std::string path = (std::filesystem::path(dir) / (prefix + name + ".png")).string();
    if (!session.SavePng(path)) throw std::runtime_error("cannot write " + path);
    std::printf("%s\n", path.c_str());
  };
  save("start");

  win::Robot& robot = session.GetRobot();
  for (zelvo::TCustomZelvo* combo : DemoControls()) {
    const win::POINT p = DropButtonCentre(combo);
    robot.Click(p.x, p.y);
    session.RunUntilIdle();
    if (!combo->GetDroppedDown()) throw std::runtime_error(combo->GetName() + " did not open");
    save(combo->GetName() + "-open");
    // Pinned popups stay open after a choice; Escape closes every one.
    robot.Key(win::VK_ESCAPE);
    session.RunUntilIdle();
    if (combo->GetDroppedDown()) throw std::runtime_error(combo->GetName() + " did not close");
  }

  // The flat control's border: shown under the mouse, then while it has the focus.
  zelvo::TFlatZelvo* flat = Form1->FlatZelvo1;
  const vcl::TPoint inside = flat->ClientToScreen(vcl::TPoint{8, 4});
  robot.MoveTo(inside.x, inside.y);
  session.RunUntilIdle();
  save("FlatZelvo1-hot");
  flat->SetFocus();
  const vcl::TPoint away = Form1->ClientToScreen(vcl::TPoint{20, 250});
  robot.MoveTo(away.x, away.y);
  session.RunUntilIdle();
  save("FlatZelvo1-focused");

  delete Form1;
  Form1 = nullptr;
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  zelvo::ZelvoUnitStartup();
  win::ScopeExit unitShutdown([] { zelvo::ZelvoUnitShutdown(); });
  try {
    win::ProgramOptions options = win::ParseProgramOptions(argc, argv);
    const TourOptions tour = ParseTour(options.rest);
    if (!tour.unknown.empty()) {
      std::fprintf(stderr,
                   "zelvo-demo: unknown option %s\n"
                   "usage: zelvo-demo [--headless] [--virtual-screen] [--screenshot FILE] [--tour "
                   "DIR] [--report]\n",
                   tour.unknown.front().c_str());
      return 2;
    }
    if (!tour.dir.empty()) return RunTour(tour.dir);

    auto system = win::StartSystem(options);
    Application->Initialize();
    Application->CreateForm(Form1);
    if (!options.screenshot.empty()) Form1->Show();
    if (win::SaveScreenshotIfAsked(options)) return 0;
    // Without a display nobody could use the window: say so instead of waiting forever.
    if (dynamic_cast<win::HeadlessBackend*>(&system->GetBackend())) {
      std::fprintf(stderr,
                   "zelvo-demo: no display; the form was created headless. Use --screenshot "
                   "FILE or --tour DIR to see it.\n");
      return 0;
    }
#ifdef ZELVO_HAVE_ATSPI
    // Screen readers find the program on the session's accessibility bus, when there is
    // a session to find it in.
    struct BridgeStop {
      ~BridgeStop() { atspi::StopBridge(); }
    } bridgeStop;
    if (std::getenv("DBUS_SESSION_BUS_ADDRESS") && !atspi::StartBridge("zelvo-demo"))
      std::fprintf(stderr, "zelvo-demo: the accessibility bus cannot be reached\n");
#endif
    Application->Run();
    // Closing the main form only hides it, so the controls are still there to ask.
    if (tour.report && Form1) ReportTexts();
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zelvo-demo: %s\n", e.what());
    return 1;
  }
}
