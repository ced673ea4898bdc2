/*
 * Steps a quiet engine frame by frame and checks what its components are told, and when. Most
 * tests attach Probes, which write each lifecycle call to the fixture's journal, and then compare
 * the journal with the expected order; clearing it between steps limits a comparison to the calls
 * that follow. Creation and showing reach an active component at once, while start, update and
 * late update come from the frame's passes and destruction waits for the frame's end. The
 * remaining tests cover delayed and named calls, scene loads, clocks, transforms and random
 * ranges.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "support/quiet_engine.h"

namespace {

using engine::Component;
using engine::Engine;
using engine::GameObject;

// Records every lifecycle call into a shared journal.
class Probe : public Component {
 public:
  // The journal is borrowed and has to outlive the component. The tag tells probes apart when
  // several write to the same one.
  explicit Probe(std::vector<std::string>* journal, std::string tag = "p")
      : journal_(journal), tag_(std::move(tag)) {}
  void OnCreated() override { Note("created"); }
  void OnShown() override { Note("shown"); }
  void OnStart() override { Note("start"); }
  void OnUpdate() override { Note("update"); }
  void OnLateUpdate() override { Note("late"); }
  void OnHidden() override { Note("hidden"); }
  void OnDestroyed() override { Note("destroyed"); }

  void Ping() { Note("ping"); }
  void Add(int v) { sum += v; }
  void Say(std::string s) { Note("say " + s); }
  // The table is static, so it is built once and shared by all probes. Call picks the method by
  // name, and its result says whether one was found that takes the argument.
  bool CallMethod(std::string_view name, const std::any& arg) override {
    static const engine::MethodTable<Probe> table(engine::Method("Ping", &Probe::Ping),
                                                  engine::Method("Add", &Probe::Add),
                                                  engine::Method("Say", &Probe::Say));
    return table.Call(*this, name, arg);
  }
  int sum = 0;

 private:
  void Note(const std::string& what) { journal_->push_back(tag_ + ":" + what); }
  std::vector<std::string>* journal_;
  std::string tag_;
};

using testsupport::QuietOptions;

class EngineCoreTest : public ::testing::Test {
 protected:
  // Members are destroyed in reverse order of declaration, so this has to stay above the engine.
  std::vector<std::string> journal;  // outlives the engine, whose shutdown still reports
  Engine engine{QuietOptions()};
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0f / 60);
  }
};

TEST_F(EngineCoreTest, LifecycleRunsInFrameOrder) {
  auto& obj = engine.CreateObject("a");
  obj.AddComponent<Probe>(&journal);
  EXPECT_EQ(journal, (std::vector<std::string>{"p:created", "p:shown"}));
  journal.clear();
  // Two frames show that start runs once, ahead of the first update, and is not repeated.
  Frames(2);
  EXPECT_EQ(journal,
            (std::vector<std::string>{"p:start", "p:update", "p:late", "p:update", "p:late"}));
  journal.clear();
  engine.Destroy(obj);
  EXPECT_TRUE(engine.world().FindObject("a") == nullptr);  // pending objects are not found
  EXPECT_TRUE(journal.empty());                            // destruction waits for frame end
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"p:hidden", "p:destroyed"}));
}

TEST_F(EngineCoreTest, CreationBatchDelaysCreatedUntilContentIsSet) {
  // -1 means OnCreated has not run; 0 would mean it ran before the value was set.
  int seenValue = -1;
  struct Reader : Component {
    int value = 0;
    int* seen;
    explicit Reader(int* s) : seen(s) {}
    void OnCreated() override { *seen = value; }
  };
  {
    // While the batch lives, OnCreated is held back; the end of the scope releases it, and by then
    // the value is 42.
    engine::World::CreationBatch batch(engine.world());
    auto& r = engine.CreateObject("r").AddComponent<Reader>(&seenValue);
    r.value = 42;
    EXPECT_EQ(seenValue, -1);
  }
  EXPECT_EQ(seenValue, 42);
}

TEST_F(EngineCoreTest, HandlesAnswerGoneAfterDestruction) {
  auto& obj = engine.CreateObject("a");
  auto& probe = obj.AddComponent<Probe>(&journal);
  engine::Ref<Probe> ref(&probe);
  engine::ObjectRef oref(&obj);
  engine.Destroy(obj);
  EXPECT_TRUE(ref);  // still there until the end of the frame
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(oref);
  // The freed slot is reused by a new object; the old handle still answers gone.
  auto& other = engine.CreateObject("b");
  // The same component type as before, so that a reused component slot is tried as well as a
  // reused object slot.
  other.AddComponent<Probe>(&journal);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(oref);
}

TEST_F(EngineCoreTest, InstanceIsClearedWhenItsComponentIsDestroyed) {
  auto& obj = engine.CreateObject("svc");
  auto& probe = obj.AddComponent<Probe>(&journal);
  engine.SetInstance(&probe);
  // The instance is looked up by type and is not kept alive by being registered.
  EXPECT_EQ(engine.Instance<Probe>(), &probe);
  engine.Destroy(obj);
  Frames(1);
  EXPECT_EQ(engine.Instance<Probe>(), nullptr);
}

TEST_F(EngineCoreTest, HidingAndShowingCallsHiddenAndShownOnTheSubtree) {
  auto& parent = engine.CreateObject("parent");
  auto& child = engine.CreateObject("child", &parent);
  child.AddComponent<Probe>(&journal, "c");
  Frames(1);
  journal.clear();
  // Only the parent is switched, yet the child's component is told, since what counts is being
  // active through the whole chain of parents.
  parent.SetActive(false);
  EXPECT_FALSE(child.activeInHierarchy());
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"c:hidden"}));
  journal.clear();
  parent.SetActive(true);
  Frames(1);
  // No start here: it ran in the first frame, and showing a component again does not repeat it.
  EXPECT_EQ(journal, (std::vector<std::string>{"c:shown", "c:update", "c:late"}));
}

// The frame's passes call a component as it stands when the pass reaches it: switched on or off,
// shown or hidden, or marked for destruction by one called before it in the same pass.
TEST_F(EngineCoreTest, APassCallsWhatIsEnabledAndShownWhenItGetsThere) {
  struct Switcher : Component {
    std::function<void()> act;
    void OnUpdate() override {
      // The action is taken out before it runs, so it happens in one frame only, and the function
      // being called stays alive as a temporary.
      if (act) std::exchange(act, nullptr)();
    }
  };
  auto& switcher = engine.CreateObject("s").AddComponent<Switcher>();
  auto& b = engine.CreateObject("b").AddComponent<Probe>(&journal, "b");
  auto& c = engine.CreateObject("c").AddComponent<Probe>(&journal, "c");
  auto& d = engine.CreateObject("d");
  d.AddComponent<Probe>(&journal, "d");
  auto& parent = engine.CreateObject("parent");
  engine.CreateObject("e", &parent).AddComponent<Probe>(&journal, "e");
  auto& f = engine.CreateObject("f");
  f.AddComponent<Probe>(&journal, "f");
  Frames(1);
  // Switched off, and hidden and shown again while off.
  c.SetEnabled(false);
  // While c is disabled, hiding and showing its object gives it no calls; it hears nothing until
  // it is enabled below.
  c.gameObject().SetActive(false);
  c.gameObject().SetActive(true);
  f.SetActive(false);
  journal.clear();
  // The switcher was created first, so its update comes before the others and its changes are in
  // place when the pass reaches them.
  switcher.act = [&] {
    b.SetEnabled(false);
    c.SetEnabled(true);
    engine.Destroy(d);
    parent.SetActive(false);
    f.SetActive(true);
    engine.CreateObject("g").AddComponent<Probe>(&journal, "g");
  };
  Frames(1);
  // b and e are off before their turn and get no update, while c and f get theirs in this same
  // pass. d is marked for destruction, so it is skipped too and goes at the frame's end. g is
  // created and shown at once but has no start or update yet.
  EXPECT_EQ(journal, (std::vector<std::string>{"b:hidden", "c:shown", "e:hidden", "f:shown",
                                               "g:created", "g:shown", "c:update", "f:update",
                                               "c:late", "f:late", "d:hidden", "d:destroyed"}));
  journal.clear();
  b.SetEnabled(true);
  parent.SetActive(true);
  Frames(1);
  // g's start comes before every update, as starts run ahead of the update pass. Updates then
  // follow creation order, with b and e back in their old places rather than at the end.
  EXPECT_EQ(journal, (std::vector<std::string>{"b:shown", "e:shown", "g:start", "b:update",
                                               "c:update", "e:update", "f:update", "g:update",
                                               "b:late", "c:late", "e:late", "f:late", "g:late"}));
}

TEST_F(EngineCoreTest, ObjectCreatedInactiveIsCreatedWhenFirstShown) {
  auto& obj = engine.CreateObject("later");
  // Switched off before the component is added, which is what holds back OnCreated.
  obj.SetActive(false);
  obj.AddComponent<Probe>(&journal);
  Frames(1);
  EXPECT_TRUE(journal.empty());
  obj.SetActive(true);
  // Both calls come from SetActive itself, with no frame in between.
  EXPECT_EQ(journal, (std::vector<std::string>{"p:created", "p:shown"}));
}

TEST_F(EngineCoreTest, DelayedCallsRunOnGameTimeAndCanBeCancelled) {
  auto& probe = engine.CreateObject("a").AddComponent<Probe>(&journal);
  probe.Invoke("Ping", 0.5);
  probe.Invoke("Add", 0.1, 7);
  probe.Invoke("Add", 0.2, 3.9f);  // a float argument reaches an int handler truncated
  journal.clear();
  Frames(15);  // 0.25 s
  // 7 plus 3.9 cut to 3; Ping, due at 0.5 s, is still waiting.
  EXPECT_EQ(probe.sum, 10);
  EXPECT_TRUE(probe.IsInvoking("Ping"));
  engine.SetTimeScale(0);
  Frames(120);  // game time stands still
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:ping"), 0);
  engine.SetTimeScale(1);
  // Game time goes on from 0.25 s and reaches about 0.58 s, past the 0.5 s at which Ping is due.
  Frames(20);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:ping"), 1);

  probe.Invoke("Ping", 0.1);
  probe.Invoke("Add", 0.1, 1);
  // Cancelling by name leaves the other calls in place: Add still runs and takes the sum from 10
  // to 11.
  probe.CancelInvoke("Ping");
  Frames(10);
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "p:ping"), 1);
  EXPECT_EQ(probe.sum, 11);
  probe.Invoke("Ping", 0.1);
  probe.Invoke("Add", 0.1, 1);
  // Without a name every pending call of the component is dropped, so the sum stays at 11.
  probe.CancelInvoke();
  Frames(10);
  EXPECT_EQ(probe.sum, 11);
}

TEST_F(EngineCoreTest, ACallCanCancelAnotherDueInTheSamePass) {
  struct Canceller : Component {
    engine::Ref<Probe> victim;
    void Cancel() { victim->CancelInvoke(); }
    bool CallMethod(std::string_view name, const std::any& arg) override {
      static const engine::MethodTable<Canceller> t(engine::Method("Cancel", &Canceller::Cancel));
      return t.Call(*this, name, arg);
    }
  };
  auto& c = engine.CreateObject("c").AddComponent<Canceller>();
  auto& probe = engine.CreateObject("p").AddComponent<Probe>(&journal);
  c.victim = &probe;
  c.Invoke("Cancel", 0.1);
  // Calls due together run in the order they were scheduled, so Cancel goes first. Add must then
  // be skipped although its time has already come; a pass working from a list fixed at its start
  // would still run it.
  probe.Invoke("Add", 0.1, 5);  // due at the same moment, scheduled later
  Frames(10);
  EXPECT_EQ(probe.sum, 0);
}

TEST_F(EngineCoreTest, NamedMethodsReachEveryComponentOfAnObject) {
  auto& obj = engine.CreateObject("a");
  auto& p1 = obj.AddComponent<Probe>(&journal, "one");
  auto& p2 = obj.AddComponent<Probe>(&journal, "two");
  EXPECT_TRUE(obj.CallMethod("Add", 2));
  // Both probes received the 2, so the call does not stop at the first component that handles it.
  EXPECT_EQ(p1.sum + p2.sum, 4);
  EXPECT_TRUE(obj.CallMethod("Say", std::string("hi")));
  EXPECT_FALSE(obj.CallMethod("Missing", 1));
  // A float is converted for an int method, but a string is not: the call is refused and reports
  // false, just like an unknown name.
  EXPECT_FALSE(obj.CallMethod("Add", std::string("not a number")));  // wrong argument type
}

TEST_F(EngineCoreTest, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
  int built = 0;
  // Each scene is a function that fills the engine, and its place in the list is the index
  // LoadScene takes.
  engine.SetScenes({[&](Engine& e) {
                      ++built;
                      e.CreateObject("scene0").AddComponent<Probe>(&journal, "s0");
                    },
                    [&](Engine& e) { e.CreateObject("scene1"); }});
  engine.LoadScene(0);
  auto& keeper = engine.CreateObject("keeper");
  keeper.KeepAcrossSceneLoads();
  Frames(1);
  // A load asked mid-frame happens at the end of that frame.
  struct Loader : Component {
    void OnUpdate() override {
      // The flag limits this to one request, even if the component gets another update.
      if (!done) engine().LoadScene(1);
      done = true;
    }
    bool done = false;
  };
  engine.world().FindObject("scene0")->AddComponent<Loader>();
  Frames(2);
  EXPECT_EQ(engine.activeScene(), 1);
  EXPECT_EQ(engine.world().FindObject("scene0"), nullptr);
  EXPECT_NE(engine.world().FindObject("scene1"), nullptr);
  EXPECT_NE(engine.world().FindObject("keeper"), nullptr);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "s0:destroyed"), journal.end());
  // Loading scene 1 did not run the builder of scene 0 again.
  EXPECT_EQ(built, 1);
}

TEST_F(EngineCoreTest, ClocksFollowTheTimeScale) {
  engine.SetTimeScale(0.7f);
  Frames(60);
  // 60 frames of 1/60 s at scale 0.7 make 0.7 s of game time; the unscaled clock shows the full
  // second.
  EXPECT_NEAR(engine.time(), 0.7, 1e-4);
  EXPECT_NEAR(engine.unscaledTime(), 1.0, 1e-4);
  EXPECT_FLOAT_EQ(engine.deltaTime(), 0.7f / 60);
}

TEST_F(EngineCoreTest, FrameHooksRunInTheirPhase) {
  struct Late : Component {
    std::vector<std::string>* j;
    explicit Late(std::vector<std::string>* jj) : j(jj) {}
    void OnUpdate() override { j->push_back("update"); }
    void OnLateUpdate() override { j->push_back("late"); }
  };
  engine.CreateObject("x").AddComponent<Late>(&journal);
  // Registered in the opposite order to the one they run in, so the result shows that the phase
  // decides: Requests falls between update and late update, Delivery after both.
  engine.AddFrameHook(engine::FramePhase::Delivery, [&] { journal.push_back("delivery"); });
  engine.AddFrameHook(engine::FramePhase::Requests, [&] { journal.push_back("requests"); });
  Frames(1);
  EXPECT_EQ(journal, (std::vector<std::string>{"update", "requests", "late", "delivery"}));
}

TEST_F(EngineCoreTest, TransformsComposeThroughParents) {
  auto& parent = engine.CreateObject("parent");
  parent.transform().localPosition = {10, 0, 0};
  parent.transform().localScale = {-1, 1, 1};
  auto& child = engine.CreateObject("child", &parent);
  child.transform().localPosition = {2, 3, 0};
  // The parent's scale mirrors x before its position is added: 10 + (-1 * 2) = 8. y is not
  // mirrored and stays 3.
  EXPECT_NEAR(child.transform().position().x, 8, 1e-5);
  EXPECT_NEAR(child.transform().position().y, 3, 1e-5);
  EXPECT_LT(child.transform().lossyScale().x, 0);
  // The local position has to change from 2 to 8 for this, as there is no parent left to add the
  // rest.
  child.SetParent(nullptr);  // keeps its place in the world
  EXPECT_NEAR(child.transform().position().x, 8, 1e-5);
}

TEST(RandomTest, RangesFollowTheirContract) {
  engine::Random r(7);
  for (int i = 0; i < 1000; ++i) {
    // The upper bound is excluded for ints, giving 2, 3 or 4, but allowed for floats.
    int v = r.Range(2, 5);
    EXPECT_GE(v, 2);
    EXPECT_LT(v, 5);
    float f = r.Range(0.5f, 1.0f);
    EXPECT_GE(f, 0.5f);
    EXPECT_LE(f, 1.0f);
  }
  // An empty or reversed range answers its first argument.
  EXPECT_EQ(r.Range(3, 3), 3);
  EXPECT_EQ(r.Range(3, 1), 3);
  engine::Random a(99), b(99);
  // Equal seeds give equal sequences.
  for (int i = 0; i < 50; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000));
}

}  // namespace
