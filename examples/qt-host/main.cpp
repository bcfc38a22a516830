// A Qt program that shows a Zelvo form inside its main window: a QLabel, and below it a
// form with one drop-down list. Qt runs the loop; the window system is driven through its
// descriptor and ProcessPending (platform/win/HostLoop.h). Each change of the control's
// text is shown in the label and printed as "text: <Text>"; with --print-geometry the
// control's window is printed once, in screen coordinates, as "control: X Y W H".
#include <QApplication>
#include <QFocusEvent>
#include <QLabel>
#include <QMainWindow>
#include <QSocketNotifier>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <cstring>

#include "platform/vcl/Forms.h"
#include "platform/win/HostLoop.h"
#include "platform/win/HostWindow.h"
#include "platform/win/Program.h"
#include "platform/win/Scope.h"
#include "platform/win/Win.h"
#include "zelvo/Zelvo.h"

namespace {

// The widget the form is shown in: a native window of its own for the form's window to
// be made inside, in Qt's focus chain. Qt keeps one display focus per top-level window,
// so the keyboard is handed over explicitly: into the form when this widget gets Qt's
// focus, and back when another widget of ours takes it.
class FormHost : public QWidget {
 public:
  FormHost() {
    setAttribute(Qt::WA_NativeWindow);
    setAttribute(Qt::WA_DontCreateNativeAncestors);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(260, 140);
  }
  vcl::TForm* form = nullptr;

  // Tab went past the form's last control: on to our next widget, if there is another.
  bool MoveOn(bool forward) {
    focusNextPrevChild(forward);
    return QApplication::focusWidget() != this;
  }

 protected:
  void focusInEvent(QFocusEvent*) override {
    if (form && !form->GetActive()) form->SetFocus();
  }
  void focusOutEvent(QFocusEvent* event) override {
    // Our window losing the display focus (to the form, or to another program) is no
    // move of Qt's focus inside it.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
      return;
    if (form) win::HostTookFocus(form->GetParentWindow());
  }
};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  bool printGeometry = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--print-geometry") == 0) {
      printGeometry = true;
    } else {
      std::fprintf(stderr, "usage: zelvo-qt-host [--print-geometry]\n");
      return 2;
    }
  }

  zelvo::ZelvoUnitStartup();
  win::ScopeExit unitShutdown([] { zelvo::ZelvoUnitShutdown(); });  // after the system
  int code = 0;
  {
    win::ProgramOptions options;
    auto system = win::StartSystem(options);

    QMainWindow window;
    window.setWindowTitle("Zelvo in Qt");
    auto* central = new QWidget;
    auto* layout = new QVBoxLayout(central);
    auto* label = new QLabel("text:");
    layout->addWidget(label);
    auto* formHost = new FormHost;
    layout->addWidget(formHost, 1);
    window.setCentralWidget(central);
    window.resize(320, 220);

    // Without the display's windows (no X11 display) there is nothing to be inside.
    const win::HWND host = win::HostWindowFromNative(formHost->winId());
    if (!host) {
      std::fprintf(stderr, "zelvo-qt-host: a form can be shown in a Qt window only on X11\n");
      return 1;
    }
    vcl::TForm* form = vcl::TForm::CreateParented(host);
    formHost->form = form;
    win::SetHostTabHandler(host, [formHost](bool forward) { return formHost->MoveOn(forward); });
    auto* combo = new zelvo::TZelvo(form);
    combo->SetParent(form);
    combo->SetStyle(vcl::csDropDownList);
    combo->SetBounds(8, 8, 180, 21);
    for (const char* s : {"Alpha", "Bravo", "Charlie", "Delta", "Echo", "Foxtrot"})
      combo->GetItems()->Add(s);
    combo->OnChange = [combo, label](vcl::TObject*) {
      const std::string text = combo->GetText();
      label->setText(QString::fromStdString("text: " + text));
      std::printf("text: %s\n", text.c_str());
      std::fflush(stdout);
    };
    form->Show();

    // The window system's turn whenever its descriptor is readable or its next timer is
    // due; ProcessPending never waits, so Qt's loop keeps running.
    QSocketNotifier notifier(win::HostLoopDescriptor(), QSocketNotifier::Read);
    QTimer due;
    due.setSingleShot(true);
    auto pump = [&] {
      const win::PendingResult r = win::ProcessPending();
      if (r.quit) app.quit();
      if (r.nextCallMs >= 0)
        due.start(r.nextCallMs);
      else
        due.stop();
    };
    QObject::connect(&notifier, &QSocketNotifier::activated, pump);
    QObject::connect(&due, &QTimer::timeout, pump);

    // The control's place once the window manager has put the window where it stays: the
    // same for three looks in a row once the window is on the screen (a window that is
    // shown but not yet mapped and placed is somewhere else).
    QTimer geometry;
    win::RECT last{};
    int same = 0;
    QObject::connect(&geometry, &QTimer::timeout, [&] {
      win::RECT r{};
      QWindow* top = window.windowHandle();
      if (!top || !top->isExposed() || !win::GetWindowRect(combo->GetHandle(), &r)) return;
      same = win::EqualRect(&r, &last) ? same + 1 : 0;
      last = r;
      if (same < 3) return;
      std::printf("control: %ld %ld %ld %ld\n", static_cast<long>(r.left), static_cast<long>(r.top),
                  static_cast<long>(r.right - r.left), static_cast<long>(r.bottom - r.top));
      std::fflush(stdout);
      geometry.stop();
    });
    if (printGeometry) geometry.start(100);

    window.show();
    pump();
    code = app.exec();
    // The form and its X window go before the widget they are inside.
    delete form;
    win::ProcessPending();
  }
  return code;
}
