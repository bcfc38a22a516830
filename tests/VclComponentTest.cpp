#include "platform/vcl/Classes.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/vcl/TypInfo.h"

namespace vcl {
namespace {

using Log = std::vector<std::string>;

// Records its notifications and its destruction into a shared log.
class TRecorder : public TComponent {
  VCL_CLASS(TRecorder)
 public:
  TRecorder(TComponent* owner, const std::string& name, Log* log) : TComponent(owner), FLog(log) {
    SetName(name);
  }
  ~TRecorder() override {
    TComponent* owner = GetOwner();
    FLog->push_back("~" + GetName() + (owner ? " (owned)" : ""));
  }
  std::vector<std::pair<TComponent*, TOperation>> notes;

 protected:
  void Notification(TComponent* c, TOperation op) override {
    TComponent::Notification(c, op);
    notes.emplace_back(c, op);
    FLog->push_back(GetName() + (op == opInsert ? " +" : " -") + (c->GetName()));
  }

 private:
  Log* FLog;
};

VCL_CLASS_INFO(TRecorder, TComponent)

TEST(VclComponent, OwnerKeepsInsertionOrderAndFreesInReverse) {
  Log log;
  auto* owner = new TRecorder(nullptr, "Owner", &log);
  auto* a = new TRecorder(owner, "A", &log);
  auto* b = new TRecorder(owner, "B", &log);
  auto* c = new TRecorder(owner, "C", &log);
  ASSERT_EQ(owner->ComponentCount(), 3);
  EXPECT_EQ(owner->Components(0), a);
  EXPECT_EQ(owner->Components(2), c);
  EXPECT_EQ(b->GetComponentIndex(), 1);
  EXPECT_EQ(owner->FindComponent("b"), b);
  EXPECT_THROW(owner->Components(3), EListError);

  delete b;  // leaves its owner
  EXPECT_EQ(owner->ComponentCount(), 2);
  EXPECT_EQ(owner->Components(1), c);

  log.clear();
  delete owner;
  // The owner's own destructor body runs first; then its components go last-first and
  // silently (no opRemove among themselves), already detached from it.
  EXPECT_EQ(log, (Log{"~Owner", "~C", "~A"}));
}

TEST(VclComponent, InsertAndRemoveAreToldToOwnerAndSiblings) {
  Log log;
  TRecorder owner(nullptr, "Owner", &log);
  auto* a = new TRecorder(&owner, "A", &log);
  log.clear();
  auto* b = new TRecorder(&owner, "", &log);
  b->SetName("B");
  // Siblings hear of the insertion newest first, then the owner's own handler runs.
  // The new component is still being constructed, so only its base class hears it.
  EXPECT_EQ(log, (Log{"A +", "Owner +"}));
  log.clear();
  delete b;
  EXPECT_EQ(log, (Log{"~B (owned)", "A -B", "Owner -B"}));
  log.clear();
  owner.RemoveComponent(a);  // leaves without being destroyed
  EXPECT_EQ(log, (Log{"A -A", "Owner -A"}));
  EXPECT_EQ(a->GetOwner(), nullptr);
  owner.InsertComponent(a);
  EXPECT_EQ(a->GetOwner(), &owner);
}

TEST(VclComponent, FreeNotificationTellsSubscribersOnce) {
  Log log;
  auto* watcher = new TRecorder(nullptr, "Watcher", &log);
  auto* other = new TRecorder(nullptr, "Other", &log);
  auto* quiet = new TRecorder(nullptr, "Quiet", &log);
  other->FreeNotification(watcher);
  quiet->FreeNotification(watcher);
  quiet->RemoveFreeNotification(watcher);
  log.clear();
  delete other;
  delete quiet;
  EXPECT_EQ(log, (Log{"~Other", "Watcher -Other", "~Quiet"}));
  // The link goes both ways: the subscriber dying first tells the other side.
  auto* target = new TRecorder(nullptr, "Target", &log);
  target->FreeNotification(watcher);
  log.clear();
  delete watcher;
  EXPECT_EQ(log, (Log{"~Watcher", "Target -Watcher"}));
  log.clear();
  delete target;  // nobody left to tell
  EXPECT_EQ(log, (Log{"~Target"}));
}

TEST(VclComponent, NamesAreIdentifiersUniquePerOwnerIgnoringCase) {
  Log log;
  TRecorder owner(nullptr, "Owner", &log);
  new TRecorder(&owner, "Button1", &log);
  auto* second = new TRecorder(&owner, "", &log);
  try {
    second->SetName("BUTTON1");
    FAIL() << "duplicate accepted";
  } catch (const EComponentError& e) {
    EXPECT_EQ(e.Message(), "A component named BUTTON1 already exists");
  }
  EXPECT_EQ(second->GetName(), "");
  EXPECT_THROW(second->SetName("1st"), EComponentError);
  EXPECT_THROW(second->SetName("has space"), EComponentError);
  second->SetName("Button2");
  second->SetName("BUTTON2");  // its own name in another case
  EXPECT_EQ(second->GetName(), "BUTTON2");
  second->SetName("");  // unnamed is allowed, any number of times
  new TRecorder(&owner, "", &log);
  TRecorder elsewhere(nullptr, "Button1", &log);  // another owner: no clash
  // Inserting a component whose name is taken fails and leaves it where it was.
  EXPECT_THROW(owner.InsertComponent(&elsewhere), EComponentError);
  EXPECT_EQ(elsewhere.GetOwner(), nullptr);
}

// A component that builds owned parts and then fails in its constructor.
class TFailing : public TComponent {
 public:
  TFailing(TComponent* owner, Log* log) : TComponent(owner) {
    new TRecorder(this, "Part1", log);
    new TRecorder(this, "Part2", log);
    throw std::runtime_error("halfway");
  }
};

TEST(VclComponent, ConstructorThrowingHalfwayFreesItsParts) {
  Log log;
  TRecorder owner(nullptr, "Owner", &log);
  log.clear();
  EXPECT_THROW(new TFailing(&owner, &log), std::runtime_error);
  EXPECT_EQ(owner.ComponentCount(), 0);
  // The parts were freed (the sanitizer build also checks that nothing leaked).
  EXPECT_EQ(log[log.size() - 3], "~Part2");
  EXPECT_EQ(log[log.size() - 2], "~Part1");
  EXPECT_EQ(log.back(), "Owner -");
}

class TOtherKind : public TComponent {
 public:
  using TComponent::TComponent;
};

TEST(VclComponent, FieldSlotsFollowNamesAndRemoval) {
  Log log;
  TRecorder form(nullptr, "Form", &log);
  TRecorder* field = nullptr;
  form.RegisterField("Edit1", &field);
  auto* edit = new TRecorder(&form, "", &log);
  EXPECT_EQ(field, nullptr);
  edit->SetName("edit1");  // the slot is found ignoring case
  EXPECT_EQ(field, edit);
  edit->SetName("Edit2");
  EXPECT_EQ(field, nullptr);
  edit->SetName("Edit1");
  delete edit;
  EXPECT_EQ(field, nullptr);
  auto* wrong = new TOtherKind(&form);
  EXPECT_THROW(wrong->SetName("Edit1"), EComponentError);
  EXPECT_EQ(wrong->GetName(), "");
  EXPECT_EQ(field, nullptr);
}

TEST(VclComponent, ClassNamesAndState) {
  Log log;
  TRecorder r(nullptr, "R", &log);
  EXPECT_EQ(r.ClassName(), "TRecorder");
  EXPECT_TRUE(r.InheritsFrom(TComponent::StaticClassInfo()));
  EXPECT_FALSE(TComponent(nullptr).InheritsFrom(TRecorder::StaticClassInfo()));
  EXPECT_FALSE(r.GetComponentState().Contains(csLoading));
  r.SetComponentStateItem(csLoading, true);
  EXPECT_TRUE(r.IsLoading());
  r.Loaded();
  EXPECT_FALSE(r.IsLoading());
  TPersistent p;
  try {
    r.Assign(&p);
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "Cannot assign a TPersistent to a TRecorder");
  }
}

}  // namespace
}  // namespace vcl
