/*
 * Pins down when and to whom the message bus delivers. PostMessage settles the receivers at the
 * moment of posting, and the engine's Step hands the queue over after the per-frame and late
 * calls. Listeners write what they receive into a shared journal, so comparing the journal checks
 * content and order at once. The remaining cases change registrations or post from inside a
 * handler, destroy receivers, hold the bus lock from another thread, and load a scene.
 */
#include "foundation/observer_center.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "foundation/enemy_kill_info.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;
using Journal = std::vector<std::string>;

// A receiver that notes what it gets; `then` runs inside the handler, during delivery.
class Listener : public engine::Component {
 public:
  Listener(Journal* journal, std::string tag) : journal_(journal), tag_(std::move(tag)) {}
  std::function<void()> then;

  void OnInputReceived(int side) { Note("input " + std::to_string(side)); }
  void Other(int side) { Note("other " + std::to_string(side)); }
  void OnEnemyKilledReceived(EnemyKillInfo info) {
    // The cast keeps the journal text short: a score of 10.0f is noted as "10", where to_string on
    // the float would give "10.000000".
    Note("kill " + std::to_string(info.soul) + " " + std::to_string(static_cast<int>(info.score)));
  }
  // Handlers are found by the method name given to AddObserver, so a new handler needs an entry in
  // this table before it can be registered. The table is static: it is built on the first call and
  // shared by all listeners.
  bool CallMethod(std::string_view name, const std::any& arg) override {
    static const engine::MethodTable<Listener> table(
        engine::Method("OnInputReceived", &Listener::OnInputReceived),
        engine::Method("Other", &Listener::Other),
        engine::Method("OnEnemyKilledReceived", &Listener::OnEnemyKilledReceived));
    return table.Call(*this, name, arg);
  }

 private:
  void Note(const std::string& what) {
    journal_->push_back(tag_ + ": " + what);
    // Runs after the entry is written, so anything the callback causes is noted behind it. The
    // check is needed because calling an empty std::function throws.
    if (then) then();
  }
  Journal* journal_;
  std::string tag_;
};

// Posts one "OnInput" in its per-frame work and notes its per-frame and late calls.
class Poster : public engine::Component {
 public:
  explicit Poster(Journal* journal) : journal_(journal) {}
  void OnUpdate() override {
    journal_->push_back("update");
    ObserverCenter::GetInstance()->PostMessage("OnInput", 1);
  }
  void OnLateUpdate() override { journal_->push_back("late"); }

 private:
  Journal* journal_;
};

class ObserverCenterTest : public ::testing::Test {
 protected:
  Journal journal;  // outlives the engine
  GameFixture game;
  // Members are built in declaration order, so this must stay below game: the engine has to be up
  // when the instance is fetched.
  ObserverCenter& bus = *ObserverCenter::GetInstance();

  Listener& AddListener(const std::string& tag, const char* key = "OnInput",
                        const char* method = "OnInputReceived") {
    auto& object = game.engine().CreateObject(tag);
    auto& listener = object.AddComponent<Listener>(&journal, tag);
    bus.AddObserver(key, method, object);
    return listener;
  }
};

TEST_F(ObserverCenterTest, DeliversAfterEveryPerFrameAndLateCall) {
  AddListener("hero");
  auto& poster = game.engine().CreateObject("reader").AddComponent<Poster>(&journal);
  game.Step();
  EXPECT_EQ(journal, (Journal{"update", "late", "hero: input 1"}));
  // With the poster off nothing new is queued, so an entry in the second step could only be the
  // first message delivered again.
  poster.SetEnabled(false);
  journal.clear();
  game.Step();
  EXPECT_TRUE(journal.empty());  // delivered once, in the frame of its posting
}

TEST_F(ObserverCenterTest, EveryReceiverGetsEveryPostingInOrder) {
  AddListener("a", "OnEnemyKilled", "OnEnemyKilledReceived");
  AddListener("b", "OnEnemyKilled", "OnEnemyKilledReceived");
  bus.PostMessage("OnEnemyKilled", EnemyKillInfo{10.0f, 3});
  bus.PostMessage("OnEnemyKilled", EnemyKillInfo{25.0f, 7});
  EXPECT_TRUE(journal.empty());
  game.Step();
  // Postings come first and registration order second: both receivers get the 3-soul kill before
  // either gets the 7-soul one.
  EXPECT_EQ(journal, (Journal{"a: kill 3 10", "b: kill 3 10", "a: kill 7 25", "b: kill 7 25"}));
}

TEST_F(ObserverCenterTest, ASecondRegistrationReplacesTheMethod) {
  auto& listener = AddListener("hero");
  // Same key and same object as the first registration. Two entries side by side would have
  // produced both an "input -1" and an "other -1" line.
  bus.AddObserver("OnInput", "Other", listener.gameObject());
  bus.PostMessage("OnInput", -1);
  game.Step();
  EXPECT_EQ(journal, (Journal{"hero: other -1"}));
}

TEST_F(ObserverCenterTest, AMessagePostedBeforeRegistrationIsNotDeliveredLater) {
  bus.PostMessage("OnInput", 1);
  AddListener("late");
  game.Step();
  EXPECT_TRUE(journal.empty());
}

TEST_F(ObserverCenterTest, AKeyWithoutReceiversChangesNothing) {
  game.log().ClearCaptured();
  bus.PostMessage("OnPlayerKilled", 0);
  game.Step();
  EXPECT_TRUE(bus.notifications.empty());
  EXPECT_TRUE(game.log().captured().empty());
}

TEST_F(ObserverCenterTest, UnregisteringDuringDeliveryIsSafe) {
  auto& first = AddListener("first");
  auto& second = AddListener("second");
  // The first receiver takes itself and the one behind it off the bus while the pass is still
  // running.
  first.then = [&] {
    bus.RemoveObserver(&first.gameObject());
    bus.RemoveObserver(&second.gameObject());
  };
  bus.PostMessage("OnInput", 1);
  game.Step();
  // Already queued for this pass: still delivered while the receiver exists.
  EXPECT_EQ(journal, (Journal{"first: input 1", "second: input 1"}));
  journal.clear();
  bus.PostMessage("OnInput", 1);
  game.Step();
  EXPECT_TRUE(journal.empty());
}

TEST_F(ObserverCenterTest, RegisteringDuringDeliveryCountsFromTheNextPosting) {
  auto& first = AddListener("first");
  bool added = false;
  first.then = [&] {
    // The handler runs again for the second message; without the flag it would register another
    // newcomer then.
    if (added) return;
    added = true;
    AddListener("newcomer");
  };
  bus.PostMessage("OnInput", 1);
  game.Step();
  EXPECT_EQ(journal, (Journal{"first: input 1"}));
  journal.clear();
  bus.PostMessage("OnInput", -1);
  game.Step();
  EXPECT_EQ(journal, (Journal{"first: input -1", "newcomer: input -1"}));
}

TEST_F(ObserverCenterTest, APostFromAReceiverLandsInTheNextFramesPass) {
  auto& hero = AddListener("hero");
  AddListener("run", "OnEnemyKilled", "OnEnemyKilledReceived");
  // Posts from inside a delivery. The kill must miss the running pass and appear one Step later,
  // after the entry that caused it.
  hero.then = [&] { bus.PostMessage("OnEnemyKilled", EnemyKillInfo{5.0f, 1}); };
  bus.PostMessage("OnInput", 1);
  game.Step();  // would wait forever if delivery held the lock while calling receivers
  EXPECT_EQ(journal, (Journal{"hero: input 1"}));
  game.Step();
  EXPECT_EQ(journal, (Journal{"hero: input 1", "run: kill 1 5"}));
}

TEST_F(ObserverCenterTest, ADestroyedReceiverLeavesEveryKey) {
  auto& listener = AddListener("gone");
  bus.AddObserver("OnEnemyKilled", "OnEnemyKilledReceived", listener.gameObject());
  game.engine().Destroy(listener.gameObject());
  // Lets the destruction finish, so the receiver is off both lists before anything is posted; a
  // leftover entry would show up in the captured log.
  game.Step();
  game.log().ClearCaptured();
  bus.PostMessage("OnInput", 1);
  bus.PostMessage("OnEnemyKilled", EnemyKillInfo{});
  game.Step();
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(game.log().captured().empty());
  EXPECT_TRUE(bus.observers.at("OnInput").empty());  // keys whose list empties stay
  EXPECT_TRUE(bus.observers.at("OnEnemyKilled").empty());
}

TEST_F(ObserverCenterTest, AReceiverGoneWithoutItsRemoverIsLoggedAtPosting) {
  // An object that was never shown never runs its components' destroyed calls, so its
  // remover cannot take it off the bus.
  auto& hidden = game.engine().CreateObject("hidden");
  hidden.SetActive(false);
  hidden.AddComponent<Listener>(&journal, "hidden");
  bus.AddObserver("OnInput", "OnInputReceived", hidden);
  AddListener("alive");
  game.engine().Destroy(hidden);
  game.Step();
  game.log().ClearCaptured();
  bus.PostMessage("OnInput", 1);
  // Read before the Step, which shows that the dead entry is reported by PostMessage itself and
  // not by delivery. The entry must not keep the message from "alive" either.
  EXPECT_EQ(game.log().captured(), (std::vector<std::string>{"OnInput has a null object"}));
  game.Step();
  EXPECT_EQ(journal, (Journal{"alive: input 1"}));
}

TEST_F(ObserverCenterTest, ABusyLockDefersDeliveryToTheNextFrame) {
  AddListener("hero");
  bus.PostMessage("OnInput", 1);
  std::mutex m;
  std::condition_variable cv;
  bool held = false, release = false;
  // Holds the bus lock across a whole Step of the main thread. The two flags fix the order: the
  // main thread steps once held is set, and the lock is given up once release is set.
  std::thread poster([&] {
    std::lock_guard<std::mutex> busLock(bus.lockObj);
    std::unique_lock<std::mutex> lk(m);
    held = true;
    cv.notify_all();
    // Waiting gives up m but keeps busLock, so the main thread can set release while the bus stays
    // locked.
    cv.wait(lk, [&] { return release; });
  });
  {
    std::unique_lock<std::mutex> lk(m);
    cv.wait(lk, [&] { return held; });
  }
  // Has to return without waiting for the bus lock: release is set further down by this same
  // thread, so a blocking Step would hang here.
  game.Step();
  EXPECT_TRUE(journal.empty());
  {
    std::lock_guard<std::mutex> lk(m);
    release = true;
  }
  cv.notify_all();
  // After the join busLock is certainly released, so the next Step finds the lock free and
  // delivers the message that was kept.
  poster.join();
  game.Step();
  EXPECT_EQ(journal, (Journal{"hero: input 1"}));
}

TEST_F(ObserverCenterTest, TheBusIsOneObjectThatSurvivesSceneLoads) {
  EXPECT_EQ(ObserverCenter::GetInstance(), &bus);
  EXPECT_EQ(bus.gameObject().name(), "ObserverCenter");
  // The one scene builds nothing, so a bus at the same address after the load was carried over.
  game.engine().SetScenes({[](engine::Engine&) {}});
  game.engine().LoadScene(0);
  EXPECT_EQ(ObserverCenter::instance(), &bus);
}

}  // namespace
}  // namespace game
