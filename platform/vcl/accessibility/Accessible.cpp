// The accessible objects' base, the sink, and the application object at the root.
#include <memory>

#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Forms.h"
#include "platform/win/System.h"

namespace vcl {

namespace {

TAccessibleSink* gSink = nullptr;

// A form that stands on its own: a popup that belongs to a control (owned by it) is
// described by that control.
bool IsWindowForm(TCustomForm* Form) {
  return Form && !Form->GetParent() && !dynamic_cast<TControl*>(Form->GetOwner());
}

// The forms of the program as the desktop sees them.
bool IsApplicationForm(TCustomForm* Form) { return IsWindowForm(Form) && !Form->IsDestroying(); }

class TApplicationAccessible : public TAccessible {
 public:
  TAccessibleRole GetRole() override { return arApplication; }
  std::string GetName() override {
    TApplication* application = FindApplication();
    return application ? application->GetTitle() : std::string();
  }
  TAccessible* GetParent() override { return nullptr; }
  int GetChildCount() override {
    int count = 0;
    if (TScreen* screen = FindScreen())
      for (int i = 0; i < screen->GetFormCount(); ++i)
        if (IsApplicationForm(screen->GetForm(i))) ++count;
    return count;
  }
  TAccessible* GetChild(int Index) override {
    if (TScreen* screen = FindScreen())
      for (int i = 0; i < screen->GetFormCount(); ++i)
        if (IsApplicationForm(screen->GetForm(i)) && Index-- == 0)
          return screen->GetForm(i)->GetAccessible();
    return nullptr;
  }
};

// Kept with the window system, so it goes with the system's application object.
struct ApplicationAccessibleAttachment : win::Attachment {
  TApplicationAccessible Object;
};

constexpr const char* kAttachmentKey = "vcl.ApplicationAccessible";

}  // namespace

void SetAccessibleSink(TAccessibleSink* Sink) { gSink = Sink; }
TAccessibleSink* GetAccessibleSink() { return gSink; }
bool AccessibilityActive() { return gSink != nullptr; }

TAccessible::~TAccessible() {
  if (gSink) {
    TAccessibleEventInfo info{aeDestroyed, this};
    gSink->AccessibleEvent(info);
  }
}

int TAccessible::GetIndexInParent() {
  TAccessible* parent = GetParent();
  if (!parent) return -1;
  const int count = parent->GetChildCount();
  for (int i = 0; i < count; ++i)
    if (parent->GetChild(i) == this) return i;
  return -1;
}

int TAccessible::GetSelectedCount() {
  int count = 0;
  const int children = GetChildCount();
  for (int i = 0; i < children; ++i)
    if (IsChildSelected(i)) ++count;
  return count;
}

TAccessible* TAccessible::GetSelectedChild(int Nth) {
  const int children = GetChildCount();
  for (int i = 0; i < children; ++i)
    if (IsChildSelected(i) && Nth-- == 0) return GetChild(i);
  return nullptr;
}

std::string TAccessible::GetPath() {
  std::string path = GetName();
  for (TAccessible* parent = GetParent(); parent; parent = parent->GetParent())
    path = parent->GetName() + "/" + path;
  return path;
}

void NotifyAccessibleEvent(const TAccessibleEventInfo& Info) {
  if (gSink && Info.Source) gSink->AccessibleEvent(Info);
}

void NotifyAccessibleEvent(TAccessible* Source, TAccessibleEvent Event) {
  NotifyAccessibleEvent(TAccessibleEventInfo{Event, Source});
}

void NotifyAccessibleState(TAccessible* Source, TAccessibleState State, bool Value) {
  TAccessibleEventInfo info{aeStateChanged, Source};
  info.State = State;
  info.Value = Value;
  NotifyAccessibleEvent(info);
}

// A control's accessible, made after those of the controls that own it: an owner may
// describe its parts itself (SetAccessible), and a part's first event must not come
// from a default description that its owner replaces at once.
TAccessible* AccessibleOfPart(TControl* Control) {
  if (auto* owner = dynamic_cast<TControl*>(Control->GetOwner()))
    if (!owner->IsDestroying()) AccessibleOfPart(owner);
  return Control->GetAccessible();
}

void NotifyControlEvent(TControl* Control, TAccessibleEvent Event) {
  if (!gSink || !Control || Control->IsDestroying()) return;
  TAccessible* source = AccessibleOfPart(Control);
  if (Event == aeFocus) source = source->GetFocusTarget();
  NotifyAccessibleEvent(source, Event);
}

void NotifyControlState(TControl* Control, TAccessibleState State, bool Value) {
  if (!gSink || !Control || Control->IsDestroying()) return;
  NotifyAccessibleState(AccessibleOfPart(Control), State, Value);
}

void NotifyWindowEvent(TCustomForm* Form, TAccessibleEvent Event) {
  if (!gSink || !IsWindowForm(Form)) return;
  TAccessible* source = Form->IsDestroying() ? Form->FindAccessible() : Form->GetAccessible();
  if (source) NotifyAccessibleEvent(source, Event);
}

TAccessible* GetApplicationAccessible() {
  win::System* system = win::System::Current();
  if (!system) return nullptr;
  auto* attachment =
      static_cast<ApplicationAccessibleAttachment*>(system->GetAttachment(kAttachmentKey));
  if (!attachment) {
    auto made = std::make_unique<ApplicationAccessibleAttachment>();
    attachment = made.get();
    system->SetAttachment(kAttachmentKey, std::move(made));
  }
  return &attachment->Object;
}

}  // namespace vcl
