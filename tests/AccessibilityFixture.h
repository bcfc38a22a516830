// The recording sink and the demo-form fixture shared by the accessibility tests: a sink
// installed in the bridge's place remembers every event with its source's name and
// role then, and the objects destroyed.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "demo/Unit1.h"
#include "platform/vcl/Accessibility.h"
#include "platform/vcl/Forms.h"
#include "platform/win/headless/HeadlessSession.h"
#include "zelvo/Zelvo.h"

namespace a11ytest {

using namespace vcl;
using namespace zelvo;

struct Recorded {
  TAccessibleEvent event = aeFocus;
  TAccessible* source = nullptr;
  std::string name = {};  // the source's, when the event came (none for aeDestroyed)
  TAccessibleRole role = arUnknown;
  TAccessibleState state = asEnabled;
  bool value = false;
  int index = -1;
  TAccessible* child = nullptr;
  int length = 0;
  std::string text = {};
};

// Installed for the whole test, removed after the session (and with it every control)
// is gone; remembers the objects destroyed (until the address is used again).
class RecordingSink : public TAccessibleSink {
 public:
  RecordingSink() { SetAccessibleSink(this); }
  ~RecordingSink() override { SetAccessibleSink(nullptr); }
  void AccessibleEvent(const TAccessibleEventInfo& Info) override {
    Recorded r{Info.Event, Info.Source};
    if (Info.Event == aeDestroyed) {
      destroyed.insert(Info.Source);
    } else {
      destroyed.erase(Info.Source);
      r.name = Info.Source->GetName();
      r.role = Info.Source->GetRole();
    }
    r.state = Info.State;
    r.value = Info.Value;
    r.index = Info.Index;
    // An added child may come without its object: it is in its place, as a bridge asks.
    r.child =
        Info.Child || Info.Event != aeChildAdded ? Info.Child : Info.Source->GetChild(Info.Index);
    r.length = Info.Length;
    r.text = Info.Text;
    events.push_back(r);
  }
  std::vector<Recorded> Take() { return std::exchange(events, {}); }

  std::vector<Recorded> events;
  std::set<TAccessible*> destroyed;
};

// The first child of that name (and role, unless arUnknown).
inline TAccessible* ChildNamed(TAccessible* parent, const std::string& name,
                               TAccessibleRole role = arUnknown) {
  for (int i = 0; i < parent->GetChildCount(); ++i) {
    TAccessible* child = parent->GetChild(i);
    if (child->GetName() == name && (role == arUnknown || child->GetRole() == role)) return child;
  }
  return nullptr;
}

class Accessibility : public ::testing::Test {
 protected:
  void SetUp() override {
    Application->CreateForm(form);
    form->Show();
    session.RunUntilIdle();
    sink.Take();
  }
  TAccessible* Frame() { return ChildNamed(GetApplicationAccessible(), "Zelvo test"); }
  TAccessible* Of(TControl* control) { return control->GetAccessible(); }
  TAccessible* ListOf(TCustomZelvo* combo) { return Of(combo)->GetChild(0); }
  bool Has(const std::vector<Recorded>& events, TAccessibleEvent event, TAccessible* source) {
    return std::any_of(events.begin(), events.end(),
                       [&](const Recorded& r) { return r.event == event && r.source == source; });
  }

  RecordingSink sink;  // outlives the session
  win::HeadlessSession session;
  TForm1* form = nullptr;
};

inline std::vector<TAccessible*> Children(TAccessible* parent) {
  std::vector<TAccessible*> out;
  for (int i = 0; i < parent->GetChildCount(); ++i) out.push_back(parent->GetChild(i));
  return out;
}

}  // namespace a11ytest
