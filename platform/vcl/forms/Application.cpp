// TApplication (forms, the message loop, exceptions, message boxes) and TScreen, and the
// per-system object that holds both.
#include <algorithm>
#include <stdexcept>

#include "platform/vcl/Forms.h"
#include "platform/vcl/controls/ControlsInternal.h"
#include "platform/vcl/core/ClassesInternal.h"
#include "platform/vcl/forms/FormsInternal.h"
#include "platform/win/Scope.h"
#include "platform/win/System.h"

namespace vcl {

using namespace win;

// ---------------------------------------------------------------------------
// The application and screen of one window system

namespace {

const char* const kFormsKey = "vcl.forms";

struct FormsState : Attachment {
  TScreen* Screen = nullptr;
  TApplication* Application = nullptr;
  // Modal loops running now, and the components deleted meanwhile that wait to be freed.
  int ModalLevel = 0;
  std::vector<TComponent*> Deferred;
  // Receives the message that frees them, in whichever loop runs next.
  HWND FreeWindow = nullptr;
  ~FormsState() override;
};

const char* const kFreeClass = "VclDeferredFree";
constexpr UINT kFreeDeferred = WM_USER + 1;

// The state being torn down: forms going away then still find their application.
FormsState* g_dying = nullptr;

FormsState* FindState() {
  System* s = System::Current();
  if (!s) return nullptr;
  if (auto* st = static_cast<FormsState*>(s->GetAttachment(kFormsKey))) return st;
  return g_dying;
}

void FreeDeferred(FormsState& st) {
  if (st.ModalLevel > 0) return;
  // Each delete takes the component off the list (see DeferWhileModal).
  while (!st.Deferred.empty()) delete st.Deferred.back();
}

LRESULT FreeWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == kFreeDeferred) {
    if (FormsState* st = FindState()) FreeDeferred(*st);
    return 0;
  }
  return DefWindowProc(hwnd, msg, wParam, lParam);
}

// A component deleted while a modal loop runs may have code of its own below the loop
// (the handler that showed the dialog, and the objects that handler belongs to): it is
// taken apart now and freed later.
bool DeferWhileModal(TObject* Object) {
  FormsState* st = FindState();
  if (!st) return false;
  auto it = std::find(st->Deferred.begin(), st->Deferred.end(), Object);
  if (it != st->Deferred.end()) {
    // Deleted again (by its owner, or by FreeDeferred): at once unless a loop still runs.
    if (st->ModalLevel > 0) return true;
    st->Deferred.erase(it);
    return false;
  }
  if (st->ModalLevel == 0) return false;
  auto* component = dynamic_cast<TComponent*>(Object);
  if (!component) return false;
  if (!st->FreeWindow) {
    st->FreeWindow = detail::CreateUtilityWindow(kFreeClass, &FreeWindowProc);
  }
  st->Deferred.push_back(component);
  component->BeforeDestruction();
  return true;
}

FormsState& State() {
  if (FormsState* st = FindState()) return *st;
  System* s = System::Current();
  if (!s) throw std::logic_error("no window system exists (create a win::System first)");
  // The controls' state must outlive the forms: made first, it is released last.
  detail::Controls();
  detail::DeferDeletion = &DeferWhileModal;
  auto made = std::make_unique<FormsState>();
  FormsState* st = made.get();
  s->SetAttachment(kFormsKey, std::move(made));
  st->Screen = new TScreen(nullptr);
  st->Application = new TApplication(nullptr);
  return *st;
}

// The component at the top of Component's owners.
TComponent* RootOwner(TComponent* Component) {
  while (Component->GetOwner()) Component = Component->GetOwner();
  return Component;
}

FormsState::~FormsState() {
  FormsState* previous = g_dying;
  g_dying = this;
  // The application frees the forms it owns, the newest first, while it still exists. A
  // form that another component owns (a control's popup) goes with its owner, which may
  // still hold pointers into it.
  auto newestOwned = [this]() -> TCustomForm* {
    for (int i = Screen ? Screen->GetFormCount() - 1 : -1; i >= 0; --i) {
      TCustomForm* form = Screen->GetForm(i);
      if (form->GetOwner() == Application) return form;
    }
    return nullptr;
  };
  ModalLevel = 0;
  FreeDeferred(*this);
  while (TCustomForm* form = newestOwned()) delete form;
  // Any other form still alive belongs to the program (made without an owner, perhaps
  // held by a smart pointer that frees it later): it is reported by the leak check and
  // taken apart as a form deleted under a modal loop is (OnDestroy, windows gone), and the
  // object stays for the program to free. Freeing it here would free it twice.
  if (Screen) {
    std::vector<TComponent*> reported;
    for (int i = Screen->GetFormCount() - 1; i >= 0; --i) {
      if (i >= Screen->GetFormCount()) continue;  // an OnDestroy freed forms meanwhile
      TCustomForm* form = Screen->GetForm(i);
      TComponent* root = RootOwner(form);
      if (root == Application) continue;  // freed with the application below
      if (std::find(reported.begin(), reported.end(), root) == reported.end()) {
        reported.push_back(root);
        const std::string& name = root->GetName();
        System::Current()->ReportLeftover(root->ClassName() + " " +
                                          (name.empty() ? std::string("(unnamed)") : name));
      }
      form->BeforeDestruction();
      Screen->RemoveForm(form);
    }
  }
  delete Application;
  Application = nullptr;
  delete Screen;
  Screen = nullptr;
  if (FreeWindow) DestroyWindow(FreeWindow);
  g_dying = previous;
}

}  // namespace

void detail::EnterModalLoop() { ++State().ModalLevel; }

void detail::LeaveModalLoop() {
  FormsState* st = FindState();
  if (!st || st->ModalLevel == 0) return;
  --st->ModalLevel;
  // Freed by the next loop that takes a message, once the code below this loop is done.
  if (st->ModalLevel == 0 && !st->Deferred.empty() && st->FreeWindow)
    PostMessage(st->FreeWindow, kFreeDeferred, 0, 0);
}

TApplication* GetApplication() { return State().Application; }
TScreen* GetScreen() { return State().Screen; }

TApplication* FindApplication() {
  FormsState* st = FindState();
  return st ? st->Application : nullptr;
}

TScreen* FindScreen() {
  FormsState* st = FindState();
  return st ? st->Screen : nullptr;
}

// ---------------------------------------------------------------------------
// TApplication

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  Destroying();
  CancelHint();
  // Forms it owns go the newest first (TComponent frees the last created first).
  DestroyComponents();
}

void TApplication::FormCreating(TCustomForm* Form) {
  if (!FCreatingForm || Form->GetOwner() != this) return;
  auto setReference = std::move(FCreatingForm);
  FCreatingForm = nullptr;
  setReference(Form);
  if (!FMainForm) FMainForm = Form;
}

void TApplication::FormShowing(TCustomForm* Form) {
  if (FMainForm || Form->FModal) return;
  // A control's popup, a dialog's own forms: parts of something else, never the main one.
  if (Form->GetOwner() && Form->GetOwner() != this) return;
  FMainForm = Form;
}

void TApplication::FormDestroyed(TCustomForm* Form) {
  if (FMainForm == Form) FMainForm = nullptr;
  if (FHintControl && Form->ContainsControl(FHintControl)) CancelHint();
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FHintControl) {
    FHintControl = nullptr;
    HideHint();
  }
  if (AComponent == FHintWindow) FHintWindow = nullptr;
}

void TApplication::Run() {
  FRunning = true;
  win::ScopeExit running([this] { FRunning = false; });
  if (FMainForm && FMainForm->GetVisible()) FMainForm->Show();
  while (!FTerminated) HandleMessage();
}

bool TApplication::ProcessMessage(MSG& Msg) {
  if (!PeekMessage(&Msg, nullptr, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  Guard([&] {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  });
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg;
  while (ProcessMessage(msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG msg;
  if (!ProcessMessage(msg)) WaitMessage();
}

// The loop ends when it takes the WM_QUIT this posts.
void TApplication::Terminate() { PostQuitMessage(0); }

// ---------------------------------------------------------------------------
// Exceptions

// The program's own errors (vcl::Exception) are reported and the loop goes on; anything
// else (a starved headless script, a broken invariant) is not the program's to report
// and travels on.
void TApplication::Guard(const std::function<void()>& Action, TObject* Sender) {
  try {
    Action();
  } catch (Exception&) {
    HandleException(Sender ? Sender : this);
  }
}

void TApplication::HandleException(TObject* Sender) {
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    std::rethrow_exception(current);
  } catch (Exception& E) {
    if (OnException)
      OnException(Sender, E);
    else
      ShowException(E);
  } catch (std::exception& e) {
    Exception E(e.what());
    if (OnException)
      OnException(Sender, E);
    else
      ShowException(E);
  }
}

void TApplication::ShowException(Exception& E) {
  FLastExceptionMessage = E.Message();
  std::string text = E.Message();
  if (!text.empty() && text.back() > '.') text += '.';
  MessageBox(text, FTitle, MB_OK | MB_ICONERROR);
}

// ---------------------------------------------------------------------------
// TScreen

TScreen::TScreen(TComponent* AOwner) : TComponent(AOwner) {}

TScreen::~TScreen() = default;

int TScreen::GetWidth() const { return GetSystemMetrics(SM_CXSCREEN); }

int TScreen::GetHeight() const { return GetSystemMetrics(SM_CYSCREEN); }

TCustomForm* TScreen::GetActiveForm() const {
  return dynamic_cast<TCustomForm*>(FindControl(GetActiveWindow()));
}

TWinControl* TScreen::GetActiveControl() const {
  TCustomForm* form = GetActiveForm();
  return form ? form->GetActiveControl() : nullptr;
}

TCustomForm* TScreen::GetForm(int Index) const {
  if (Index < 0 || Index >= GetFormCount())
    throw EListError(Format("List index out of bounds (%d)", Index));
  return FForms[static_cast<size_t>(Index)];
}

void TScreen::SetCursor(TCursor Value) {
  if (FCursor == Value) return;
  FCursor = Value;
  // crDefault hands the shape back to the windows (WM_SETCURSOR); others show at once.
  if (Value == crHourGlass || Value == crSQLWait)
    win::SetCursor(LoadCursor(nullptr, IDC_WAIT));
  else if (Value != crDefault)
    win::SetCursor(LoadCursor(nullptr, IDC_ARROW));
}

void TScreen::AddForm(TCustomForm* Form) {
  if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

void TScreen::RemoveForm(TCustomForm* Form) {
  FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
}

VCL_CLASS_INFO(TApplication, TComponent)
VCL_CLASS_INFO(TScreen, TComponent)

}  // namespace vcl
