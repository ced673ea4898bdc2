// The cape chain on the real fighter: it settles behind the head at rest, trails and catches up
// when the figure moves, mirrors at once, collapses the line beyond its length, and eases (or,
// after a long frame, snaps) node by node.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/figures/fighter_figure.h"
#include "engine/game_object.h"
#include "foundation/setup_manager.h"
#include "progression/cloak.h"
#include "support/game_fixture.h"

namespace game {
namespace {

using test::GameFixture;

// Boots the game, equips a cape and then builds the figure, in that order, because the cloak is
// expected to be active after a single frame. A failed ASSERT in SetUp keeps the test body from
// running, so no test works on a hidden cloak.
class CloakTest : public ::testing::Test {
 protected:
  GameFixture game;
  // Declared after the game, so it is destroyed first, while the engine that built its objects
  // still exists.
  FighterFigure hero;

  void SetUp() override {
    ASSERT_TRUE(game.Boot());
    SetupManager::S().items.at("cape7")->Equip();  // the long one
    hero = BuildFighterFigure(game.engine(), FighterFigureOptions());
    game.Step();
    ASSERT_TRUE(hero.cloak->gameObject().activeSelf());
    hero.figure->state().SetAnimation(0, "GeneralIdle", true);
  }
  Cloak& cloak() { return *hero.cloak; }
  engine::Vec3 Node(int i) { return cloak().nodes[static_cast<size_t>(i)]->transform().position(); }
  // The bone's position is in skeleton space; SkeletonToScene brings it into the space in which
  // the cloak and its nodes are measured. The bone pointer is used unchecked, so the skeleton must
  // have a "Head" bone.
  engine::Vec2 Head() {
    const engine::Bone* b = hero.figure->skeleton().FindBone("Head");
    return hero.figure->SkeletonToScene().Apply(b->WorldPosition());
  }
  void Seconds(double s) { game.StepSeconds(s); }
};

TEST_F(CloakTest, SettlesBehindTheHeadWhenTheFigureStands) {
  Seconds(3);
  const engine::Vec3 anchor = cloak().transform().position();
  const engine::Vec2 head = Head();
  EXPECT_NEAR(anchor.x, head.x - 0.05f, 1e-4f);
  EXPECT_NEAR(anchor.y, head.y - 0.1f, 1e-4f);
  const float sway = CloakPart::Sway(game.engine().time());
  // x has the wider tolerance because each node eases towards a rest point that moves with the
  // sway. The check against the head depends on the moment chosen: at the full sway of 0.04, node
  // 9 would rest 9 × 0.02 = 0.18 in front of the anchor.
  for (int i = 1; i < 10; ++i) {
    const engine::Vec3 p = Node(i);
    // Each node hangs 0.1 below the one before and 0.02 behind it, swayed by at most 0.04.
    EXPECT_NEAR(p.y, anchor.y - 0.1f * i, 0.01f) << i;
    EXPECT_NEAR(p.x, anchor.x + i * (sway - 0.02f), 0.05f) << i;
    EXPECT_LT(p.x, head.x) << i << " is in front of the head";
  }
}

TEST_F(CloakTest, TrailsTheFigureWhenItMovesAndCatchesUp) {
  Seconds(2);
  // A jump of 3 within one frame separates the two behaviours: the anchor follows the head
  // rigidly, while the nodes ease and so are left behind.
  hero.root->transform().localPosition.x += 3;
  game.Step();
  const engine::Vec3 anchor = cloak().transform().position();
  EXPECT_NEAR(anchor.x, Head().x - 0.05f, 1e-4f) << "the top moves with the head at once";
  EXPECT_LT(Node(9).x, anchor.x - 1.0f) << "the tail lags behind";
  // A run: the chain streams out behind the figure.
  for (int f = 0; f < 20; ++f) {
    hero.root->transform().localPosition.x += 0.1f;
    game.Step();
  }
  EXPECT_LT(Node(9).x, cloak().transform().position().x - 0.3f);
  Seconds(1);
  // The expected value leaves the sway out. Over nine links it can add up to 9 × 0.04 = 0.36,
  // which the tolerance of 0.4 covers.
  EXPECT_NEAR(Node(9).x, cloak().transform().position().x - 9 * 0.02f, 0.4f);
  EXPECT_NEAR(Node(9).y, cloak().transform().position().y - 0.9f, 0.02f);
}

TEST_F(CloakTest, MirrorsAtOnceWhenTheFigureTurns) {
  Seconds(2);
  hero.figure->SetMirrored(true);
  game.Step();
  EXPECT_EQ(cloak().transform().localScale.x, -1.0f);
  const engine::Vec2 head = Head();
  EXPECT_NEAR(cloak().transform().position().x, head.x + 0.05f, 1e-4f);
  Seconds(2);
  for (int i = 1; i < 10; ++i) EXPECT_GT(Node(i).x, head.x - 0.05f) << i;
  // Facing comes from the root bone's scale too.
  hero.figure->SetMirrored(false);
  // The figure is unmirrored first, so the -1 can come from nothing but the bone's scale.
  hero.figure->skeleton().RootBone().scaleX = -1;
  EXPECT_EQ(Cloak::Facing(*hero.figure), -1.0f);
}

TEST_F(CloakTest, TheLineStopsAtTheCapesLength) {
  // A z of 0.5 shows that the line's points take their depth from the cloak's own field.
  cloak().z = 0.5f;
  const struct {
    int item;
    int last;
    float endWidth;
  } lengths[] = {{1, 6, 0.5f}, {2, 8, 1 / 3.0f}, {3, 9, 1 / 1.5f}, {0, 9, 1 / 1.5f}};
  engine::LineRenderer& line = *cloak().lineRenderer;
  for (const auto& c : lengths) {
    cloak().SetLength(c.item);
    EXPECT_EQ(cloak().length, c.last);
    EXPECT_FLOAT_EQ(line.startWidth, 0.26f);
    EXPECT_FLOAT_EQ(line.endWidth, c.endWidth);
    game.Step();
    ASSERT_EQ(line.positionCount(), 10);
    for (int i = 0; i < 10; ++i) {
      // The line keeps its ten points at every length. With length 1 the last node is 6, so points
      // 7, 8 and 9 all lie on node 6 and add nothing visible.
      const engine::Vec3 node = Node(std::min(i, c.last));
      const engine::Vec3 point = line.GetPosition(i);
      EXPECT_NEAR(point.x, node.x, 1e-5f) << c.item << " " << i;
      EXPECT_NEAR(point.y, node.y, 1e-5f) << c.item << " " << i;
      EXPECT_EQ(point.z, 0.5f);
    }
  }
  // Set before SetLength, which works the multiplier into both widths: 0.26 × 2 = 0.52 at the
  // start and 1/3 × 2 = 2/3 at the end.
  cloak().lengthMultiplier = 2;
  cloak().SetLength(2);
  EXPECT_FLOAT_EQ(line.startWidth, 0.52f);
  EXPECT_FLOAT_EQ(line.endWidth, 2 / 3.0f);
}

// Wires one part by hand, without a Cloak component: the owner serves for its scale and the top
// object for its position.
TEST(CloakPartTest, EasesTowardsItsRestPointAndSnapsAfterALongFrame) {
  GameFixture game;
  engine::Engine& e = game.engine();
  engine::GameObject& owner = e.CreateObject("Cloak");
  engine::GameObject& top = e.CreateObject("Top");
  top.transform().localPosition = {1, 2, 0};
  engine::GameObject& node = e.CreateObject("Node");
  auto& part = node.AddComponent<CloakPart>();
  part.parent = top.ref();
  part.cloak = owner.ref();
  part.offset = {0.02f, -0.1f, 0};
  e.Step(1 / 60.0f);  // first frame: the part starts
  // Put back to the origin after the starting frame, so that the next frame's easing begins at a
  // known point.
  node.transform().localPosition = {0, 0, 0};
  e.Step(1 / 60.0f);
  // Half way (30 × 1/60) to (1 + s - 0.02, 1.9).
  const float s = CloakPart::Sway(e.time());
  EXPECT_NEAR(node.transform().position().x, 0.5f * (1 + s - 0.02f), 1e-4f);
  EXPECT_NEAR(node.transform().position().y, 0.5f * 1.9f, 1e-4f);
  // Facing left puts the rest point on the other side.
  owner.transform().localScale.x = -1;
  // 30 × 0.05 = 1.5 is more than a whole step, so the node lands on its rest point instead of
  // passing it. The offset changes sign with the owner's scale, -0.02 to +0.02, but the sway does
  // not.
  e.Step(0.05f);
  const float s2 = CloakPart::Sway(e.time());
  EXPECT_NEAR(node.transform().position().x, 1 + s2 + 0.02f, 1e-5f);
  EXPECT_NEAR(node.transform().position().y, 1.9f, 1e-5f);
}

TEST(CloakPartTest, SwayRisesAndFallsOverOnePointSixSeconds) {
  // Samples at quarter periods; 2.0 is 1.6 + 0.4 and gives the value of 0.4 again.
  const std::pair<double, float> at[] = {{0, 0},       {0.4, 0.02f}, {0.8, 0.04f},
                                         {1.2, 0.02f}, {1.6, 0},     {2.0, 0.02f}};
  for (auto [t, v] : at) EXPECT_NEAR(CloakPart::Sway(t), v, 1e-6f) << t;
}

TEST(CloakAloneTest, WithoutAFigureItKeepsItsPlaceAndStillDrawsItsLine) {
  GameFixture game;
  engine::Engine& e = game.engine();
  engine::GameObject& obj = e.CreateObject("Cloak");
  obj.transform().localPosition = {4, 1, 0};
  auto& line = obj.AddComponent<engine::LineRenderer>();
  line.SetPositionCount(3);
  auto& cloak = obj.AddComponent<Cloak>();
  cloak.lineRenderer = &line;
  engine::GameObject* prev = nullptr;
  for (int i = 0; i < 3; ++i) {
    engine::GameObject& n = e.CreateObject("Node", &obj);
    auto& p = n.AddComponent<CloakPart>();
    // The first node gets no parent, since there is nothing above it in the chain.
    if (prev) p.parent = prev->ref();
    cloak.nodes.push_back(&p);
    prev = &n;
  }
  for (int f = 0; f < 120; ++f) e.Step(1 / 60.0f);
  EXPECT_EQ(obj.transform().position(), engine::Vec3(4, 1, 0));
  EXPECT_EQ(cloak.nodes[2]->gameObject().parent(), nullptr) << "let go into world space";
  for (int i = 0; i < 3; ++i) {
    const engine::Vec3 node = cloak.nodes[static_cast<size_t>(i)]->transform().position();
    EXPECT_NEAR(line.GetPosition(i).x, node.x, 1e-5f);
    EXPECT_NEAR(line.GetPosition(i).y, node.y, 1e-5f);
  }
  // Node 2 hangs two links of 0.1 below the cloak's height of 1, at 0.8, although no offset was
  // set here.
  EXPECT_NEAR(line.GetPosition(2).y, 1 - 0.2f, 0.01f);
}

}  // namespace
}  // namespace game
