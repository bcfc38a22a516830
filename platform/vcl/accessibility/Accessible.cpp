// The accessible objects' base and the sink. Nothing here knows a control: the control
// descriptions (ControlAccessible.cpp) build on this, never the other way round.
#include "platform/vcl/Accessibility.h"

namespace vcl {

namespace {

TAccessibleSink* gSink = nullptr;
// The object the sink last heard focused, while no window lost the activation since.
TAccessible* gFocusTold = nullptr;

}  // namespace

void SetAccessibleSink(TAccessibleSink* Sink) { gSink = Sink; }
TAccessibleSink* GetAccessibleSink() { return gSink; }
bool AccessibilityActive() { return gSink != nullptr; }

TAccessible::~TAccessible() {
  if (gFocusTold == this) gFocusTold = nullptr;
  if (gSink) {
    TAccessibleEventInfo info{aeDestroyed, this};
    gSink->AccessibleEvent(info);
  }
}

int TAccessible::GetIndexInParent() {
  TAccessible* parent = GetParent();
  return parent ? parent->IndexOfChild(this) : -1;
}

int TAccessible::IndexOfChild(TAccessible* Child) {
  const int count = GetChildCount();
  for (int i = 0; i < count; ++i)
    if (GetChild(i) == Child) return i;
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
  if (!gSink || !Info.Source) return;
  if (Info.Event == aeFocus) gFocusTold = Info.Source;
  // Coming back to the window, the focus is news again.
  if (Info.Event == aeWindowDeactivated) gFocusTold = nullptr;
  gSink->AccessibleEvent(Info);
}

TAccessible* FocusTold() { return gFocusTold; }

void NotifyAccessibleEvent(TAccessible* Source, TAccessibleEvent Event) {
  NotifyAccessibleEvent(TAccessibleEventInfo{Event, Source});
}

void NotifyAccessibleState(TAccessible* Source, TAccessibleState State, bool Value) {
  TAccessibleEventInfo info{aeStateChanged, Source};
  info.State = State;
  info.Value = Value;
  NotifyAccessibleEvent(info);
}

}  // namespace vcl
