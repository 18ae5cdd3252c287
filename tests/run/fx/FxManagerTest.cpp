/*
 * Runs FxManager through simulated frames and checks what it leaves in the scene, in the pools and
 * in the log. Init comes first for pooled effects: it fills the three pools and reads the brick
 * layout, so tests that change a template or a pool size do so before calling it. A shown effect
 * moves from its pool's free list to its busy list and goes back when its time is up. RunFrames
 * advances 0.02 s a frame, so 50 frames are one second, and timing checks sit just before and just
 * after each deadline. One-off effects have no pool and are followed through handles, which turn
 * false once the object is destroyed.
 */
#include "run/fx/FxManager.h"

#include "course/pickups/MagnetCollectable.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "run/breaking/Brick.h"
#include "run/fx/CoinExplosion.h"
#include "run/fx/MagnetFx.h"
#include "run/fx/WreckCollectExplosion.h"
#include "run/gameplay/GameplayManager.h"
#include "tests/run/fx/FxFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace run
{
namespace
{

using engine::Vector3;
using Pool = TavrinPackages::Tech::PoolManager::Pool;

class FxManagerTest : public testing::FxFixture
{
};

// Compares axis by axis, so a failure names the axis that is off. The tolerance of 1e-4 absorbs
// the rounding of rotated positions.
void ExpectNear(const Vector3& actual, const Vector3& expected)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-4f);
    EXPECT_NEAR(actual.y, expected.y, 1e-4f);
    EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The sparkle pools are limited to their 50 copies, while the brick pool starts at 140 and may
// grow. The order of the recorded layout matters too, because the wall tests match bricks to
// layout entries by index.
TEST_F(FxManagerTest, InitMakesTheThreePoolsAndRecordsTheWallLayoutInOrder)
{
    fx->Init();

    EXPECT_EQ(fx->m_PoolManager.Get(), pools);
    const Pool& coins = PoolOf("CoinCollect");
    const Pool& wrecks = PoolOf("WreckCollect");
    const Pool& bricks = PoolOf("Brick");
    EXPECT_EQ(coins.m_FreeInstances.size(), 50u);
    EXPECT_TRUE(coins.m_LimitedPool);
    EXPECT_EQ(wrecks.m_FreeInstances.size(), 50u);
    EXPECT_TRUE(wrecks.m_LimitedPool);
    EXPECT_EQ(bricks.m_FreeInstances.size(), 140u);
    EXPECT_FALSE(bricks.m_LimitedPool);
    // One copy per pool is enough here, as the check is that each pool was filled from the right
    // template.
    ASSERT_NE(coins.m_FreeInstances.front()->GetComponent<CoinExplosion>(), nullptr);
    ASSERT_NE(wrecks.m_FreeInstances.front()->GetComponent<WreckCollectExplosion>(), nullptr);
    ASSERT_NE(bricks.m_FreeInstances.front()->GetComponent<Brick>(), nullptr);

    // The wall's own body and its child without a body are not bricks.
    ASSERT_EQ(fx->m_OriginalBrickPos.size(), 3u);
    ExpectNear(fx->m_OriginalBrickPos[0], {-0.5f, 0.125f, 0});
    ExpectNear(fx->m_OriginalBrickPos[1], {0.5f, 0.125f, 0});
    ExpectNear(fx->m_OriginalBrickPos[2], {0, 0.375f, 0});

    // Had Init appended instead of starting over, the layout would hold 6 entries and each wall
    // would take twice its bricks. The brick pool must likewise stay at 140 and not double to 280.
    fx->Init();
    EXPECT_EQ(fx->m_OriginalBrickPos.size(), 3u) << "a second Init reads the layout afresh";
    EXPECT_EQ(PoolOf("Brick").m_FreeInstances.size(), 140u);
}

// The coin-collect and wreck-collect effects behave alike, each with its own pool.
struct SparkleCase
{
    // Serves both to look up the pool and as the test's name suffix, so it has to stay a plain
    // alphanumeric word, as GoogleTest requires of such names.
    const char* pool;
    std::function<void(FxManager&, const Vector3&)> show;
};
void PrintTo(const SparkleCase& sparkle, std::ostream* out)
{
    *out << sparkle.pool;
}

class SparkleTest : public FxManagerTest, public ::testing::WithParamInterface<SparkleCase>
{
};

// After 191 frames (3.82 s) the effect must still be active, and after 206 frames (4.12 s) it must
// be back, which brackets the four seconds from both sides.
TEST_P(SparkleTest, AnEffectPlaysAtThePositionAndReturnsToItsPoolFourSecondsLater)
{
    fx->Init();
    GetParam().show(*fx, {1, 2, 3});
    // Held by reference, so the later checks see the pool's lists as they are after the frames
    // have run, not a snapshot.
    const Pool& pool = PoolOf(GetParam().pool);
    ASSERT_EQ(pool.m_BusyInstances.size(), 1u);
    // The raw pointer stays usable after the return, because a returned copy is deactivated and
    // kept in the free list, not destroyed.
    engine::GameObject* effect = pool.m_BusyInstances.front().Get();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->ActiveInHierarchy());
    ExpectNear(effect->GetTransform().GetPosition(), {1, 2, 3});
    auto* particles = effect->GetComponent<engine::ParticleSystem>();
    EXPECT_TRUE(particles->IsPlaying());
    // The burst is emitted by a frame update, so the particles can be counted only after one frame
    // has run.
    RunFrames(1);
    EXPECT_EQ(particles->ParticleCount(), 5) << "the template's burst, at the new position";
    ExpectNear(particles->WorldPosition(particles->Particles().front()), {1, 2, 3});

    RunFrames(190); // 3.82 s
    EXPECT_TRUE(effect->ActiveInHierarchy());
    RunFrames(15); // 4.12 s
    EXPECT_FALSE(effect->ActiveInHierarchy());
    EXPECT_TRUE(pool.m_BusyInstances.empty());
    EXPECT_TRUE(Holds(pool.m_FreeInstances, effect));
    EXPECT_EQ(particles->ParticleCount(), 0) << "a returned effect keeps no sparkles for its next use";
}

// All 50 copies start at 0 s and the oldest is taken again at 3 s. Its new deadline is 3 + 4 = 7
// s, so it must outlast the others at 4.2 s and be gone by 7.2 s.
TEST_P(SparkleTest, FiftyOneEffectsWithinFourSecondsReuseTheOldestWhichGetsItsFullTimeAgain)
{
    fx->Init();
    const Pool& pool = PoolOf(GetParam().pool);
    // The z values 0 to 49 keep the effects apart, and none of them is at the position used for
    // the 51st.
    for (int i = 0; i < 50; ++i)
        GetParam().show(*fx, {0, 0, static_cast<float>(i)});
    // Has to be read before the 51st call: new effects join at the back, so the front is the
    // oldest, and reuse moves that copy to the back.
    engine::GameObject* oldest = pool.m_BusyInstances.front().Get();
    RunFrames(150); // 3 s

    GetParam().show(*fx, {7, 7, 7});
    EXPECT_EQ(pool.m_BusyInstances.size(), 50u);
    EXPECT_TRUE(pool.m_FreeInstances.empty());
    EXPECT_EQ(pool.m_BusyInstances.back().Get(), oldest) << "no 51st copy: the oldest is handed out again";
    EXPECT_TRUE(oldest->ActiveInHierarchy());
    ExpectNear(oldest->GetTransform().GetPosition(), {7, 7, 7});

    RunFrames(60); // 4.2 s: the other 49 are back; the reused one is not, its first timer was replaced
    EXPECT_EQ(pool.m_FreeInstances.size(), 49u);
    EXPECT_TRUE(oldest->ActiveInHierarchy());
    RunFrames(150); // 7.2 s
    EXPECT_FALSE(oldest->ActiveInHierarchy());
    EXPECT_EQ(pool.m_FreeInstances.size(), 50u);
}

INSTANTIATE_TEST_SUITE_P(Pools, SparkleTest,
                         ::testing::Values(SparkleCase{"CoinCollect", [](FxManager& m, const Vector3& p)
                                                       { m.CoinCollectFx(p); }},
                                           SparkleCase{"WreckCollect", [](FxManager& m, const Vector3& p)
                                                       { m.CollectWreckFx(p); }}),
                         [](const ::testing::TestParamInfo<SparkleCase>& info)
                         { return std::string(info.param.pool); });

class BreakWallTest : public FxManagerTest
{
protected:
    // The wall is both moved and turned, so a brick placed without the wall's rotation, or without
    // its position, ends up in a visibly wrong place.
    void SetUp() override
    {
        FxManagerTest::SetUp();
        wall = &engine::GameObject::Create("Wall");
        wall->GetTransform().SetPosition({10, 0, 5});
        wall->GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
    }
    // Copies the pointers out of the busy list, so the result still names the same bricks after
    // they have gone back to the pool. Its order is that of the list, which the layout test relies
    // on to pair brick 0 with layout entry 0.
    std::vector<engine::GameObject*> Busy() const
    {
        std::vector<engine::GameObject*> bricks;
        for (const auto& copy : PoolOf("Brick").m_BusyInstances)
            bricks.push_back(copy.Get());
        return bricks;
    }
    engine::GameObject* wall = nullptr;
};

// The first entry shows the sum: (-0.5, 0.125, 0) turned 90° about y becomes (0, 0.125, 0.5), and
// adding the wall's (10, 0, 5) gives (10, 0.125, 5.5).
TEST_F(BreakWallTest, BricksTakeTheLayoutTurnedAndPlacedWithTheWall)
{
    fx->Init();

    fx->BreakWall(wall->GetTransform(), 0);

    const std::vector<engine::GameObject*> bricks = Busy();
    ASSERT_EQ(bricks.size(), 3u);
    // Turned 90° about y, the layout's +x runs along the world's -z.
    ExpectNear(bricks[0]->GetTransform().GetPosition(), {10, 0.125f, 5.5f});
    ExpectNear(bricks[1]->GetTransform().GetPosition(), {10, 0.125f, 4.5f});
    ExpectNear(bricks[2]->GetTransform().GetPosition(), {10, 0.375f, 5});
    for (engine::GameObject* brick : bricks)
    {
        EXPECT_TRUE(brick->ActiveInHierarchy());
        ExpectNear(brick->GetTransform().GetEulerAngles(), {0, 90, 0});
        EXPECT_FLOAT_EQ(brick->GetComponent<engine::Rigidbody>()->GetMass(), 2)
            << "mass 0 keeps the brick's own";
    }
}

// The magnet's state is checked after 49 frames (0.98 s) and again after 51 (1.02 s), either side
// of the one-second delay.
TEST_F(BreakWallTest, EachBrickStartsItsDebrisMagnetOneSecondAfterTheBreak)
{
    // The replacement brick carries a MagnetCollectable. It must be installed before Init, which
    // makes the pooled copies from whatever template is there at that moment.
    InstallTemplates({{"fx/Brick.json", R"({"kind": "template", "root": {"name": "Brick", "components": [
        {"type": "engine.Rigidbody"}, {"type": "engine.BoxCollider"}, {"type": "run.Brick"},
        {"type": "course.MagnetCollectable"}]}})"}});
    // With three copies for a three-brick wall, the copies switched on below are exactly the ones
    // the wall takes.
    fx->m_BrickPoolSize = 3;
    fx->Init();
    // As in the "MagnetWrecks" cohort, which this fixture's runtime has no SDK to name.
    for (const auto& copy : PoolOf("Brick").m_FreeInstances)
        copy->GetComponent<course::MagnetCollectable>()->m_AbActif = true;

    fx->BreakWall(wall->GetTransform(), 0);
    const std::vector<engine::GameObject*> bricks = Busy();
    ASSERT_EQ(bricks.size(), 3u);
    RunFrames(49);
    for (engine::GameObject* brick : bricks)
        EXPECT_EQ(brick->GetComponent<course::MagnetCollectable>()->State, course::MagnetState::Waiting);
    RunFrames(2);
    for (engine::GameObject* brick : bricks)
        EXPECT_EQ(brick->GetComponent<course::MagnetCollectable>()->State, course::MagnetState::Levitate);
}

// Pooled bricks keep their components between uses, so a mass or a motion left by one wall would
// leak into the next. The second break passes 0 and must find the template's mass of 2 again, not
// 5.
TEST_F(BreakWallTest, AMassOverrideLastsOnlyForThatWall)
{
    // A pool of exactly three makes the second wall take the same copies as the first, without
    // which a leftover could go unnoticed.
    fx->m_BrickPoolSize = 3;
    fx->Init();
    fx->BreakWall(wall->GetTransform(), 5);
    const std::vector<engine::GameObject*> first = Busy();
    for (engine::GameObject* brick : first)
        EXPECT_FLOAT_EQ(brick->GetComponent<engine::Rigidbody>()->GetMass(), 5);
    // Gives one brick motion that would survive into its next use if nothing cleared it; bricks at
    // rest would prove nothing.
    first[0]->GetComponent<engine::Rigidbody>()->SetVelocity({0, 0, 8});
    first[0]->GetComponent<engine::Rigidbody>()->SetAngularVelocity({3, 0, 0});
    RunFrames(205); // 4.1 s: all three are back

    ASSERT_TRUE(PoolOf("Brick").m_BusyInstances.empty());
    fx->BreakWall(wall->GetTransform(), 0);
    const std::vector<engine::GameObject*> second = Busy();
    ASSERT_EQ(second.size(), 3u);
    // The order in which bricks come back to the pool is not part of the contract, so only the set
    // of copies is compared.
    EXPECT_THAT(second, ::testing::UnorderedElementsAreArray(first)) << "the same copies, reused";
    for (engine::GameObject* brick : second)
    {
        auto* body = brick->GetComponent<engine::Rigidbody>();
        EXPECT_FLOAT_EQ(body->GetMass(), 2);
        EXPECT_EQ(body->GetVelocity(), Vector3::Zero());
        EXPECT_EQ(body->GetAngularVelocity(), Vector3::Zero());
    }
}

// The fifth wall breaks at 2 s and the count is taken at 2.5 s, before the first wall's bricks are
// due back at 4 s. All 5 x 30 = 150 are therefore out together, ten more than the pool began with.
TEST_F(BreakWallTest, FiveWallsOfThirtyBricksWithinFourSecondsGrowTheBrickPoolPast140)
{
    std::vector<Vector3> layout;
    // Lays the bricks in 5 rows of 6: number 13, for example, is in column 13 % 6 = 1 and row 13 /
    // 6 = 2, at (0.5, 0.5, 0).
    for (int i = 0; i < 30; ++i)
        layout.emplace_back(static_cast<float>(i % 6) * 0.5f, static_cast<float>(i / 6) * 0.25f, 0);
    InstallTemplates({{"fx/BrokenWall.json", BrokenWall(layout)}});
    fx->Init();
    ASSERT_EQ(fx->m_OriginalBrickPos.size(), 30u);

    for (int wallIndex = 0; wallIndex < 5; ++wallIndex)
    {
        fx->BreakWall(wall->GetTransform(), 0);
        RunFrames(25); // 0.5 s between walls
    }
    EXPECT_EQ(PoolOf("Brick").m_BusyInstances.size(), 150u);
    // The total in the scene equals the number in use, so growth added the ten copies needed and
    // no spares.
    EXPECT_EQ(engine::Runtime::FindObjectsOfType<Brick>(true).size(), 150u);
}

// A brick goes back 1 s after it is placed in the boxing-glove gameplay, 4 s otherwise.
class BrickTimeTest : public BreakWallTest, public ::testing::WithParamInterface<std::pair<bool, int>>
{
};

// Looks 5 frames either side of the deadline: at 0.9 s and 1.1 s for the boxing glove, at 3.9 s
// and 4.1 s otherwise. The gameplay is set before the wall breaks, so that it already holds when
// the bricks are placed.
TEST_P(BrickTimeTest, ABrickReturnsToThePoolAfterItsTime)
{
    const auto [boxingGlove, frames] = GetParam();
    if (boxingGlove)
        engine::GameObject::Create("GameplayManager")
            .AddComponent<GameplayManager>()
            ->ChangeGameplay(GameplayType::BOXING_GLOVE);
    fx->Init();
    fx->BreakWall(wall->GetTransform(), 0);
    ASSERT_EQ(Busy().size(), 3u);

    RunFrames(frames - 5);
    EXPECT_EQ(Busy().size(), 3u);
    RunFrames(10);
    EXPECT_TRUE(Busy().empty());
    EXPECT_EQ(PoolOf("Brick").m_FreeInstances.size(), 140u);
}

// The second value is the expected time in frames of 0.02 s: 200 frames for 4 s, 50 for 1 s.
INSTANTIATE_TEST_SUITE_P(Gameplays, BrickTimeTest,
                         ::testing::Values(std::pair{false, 200}, std::pair{true, 50}),
                         [](const auto& info) { return info.param.first ? "BoxingGlove" : "Other"; });

TEST_F(FxManagerTest, ACoinBurstGivesExactlyTheCoinsAskedForOnceItIsPlayed)
{
    // Started before the call so that, if no burst is made, the failure message can quote the
    // first logged reason.
    engine::LogCapture capture;
    engine::ParticleSystem* burst = fx->CreateCoinGenerator({3, 1, 2}, 12);
    ASSERT_NE(burst, nullptr) << (capture.Messages().empty() ? "" : capture.Messages()[0].text);
    ExpectNear(burst->GetTransform().GetPosition(), {3, 1, 2});
    EXPECT_EQ(burst->GetTransform().GetRotation(), engine::Quaternion::Identity());
    // A single burst with a single cycle is what makes the total exact: a second burst or cycle
    // would add to the 12.
    ASSERT_EQ(burst->GetBurstCount(), 1);
    EXPECT_FLOAT_EQ(burst->GetBurst(0).time, 0);
    EXPECT_EQ(burst->GetBurst(0).count, 12);
    EXPECT_EQ(burst->GetBurst(0).cycles, 1);
    EXPECT_FLOAT_EQ(burst->GetBurst(0).interval, 0.01f);
    RunFrames(1);
    EXPECT_FALSE(burst->IsPlaying()) << "the caller plays it";

    burst->Play();
    RunFrames(5);
    EXPECT_EQ(burst->ParticleCount(), 12);
}

// The checks at 2.1 s, 3.1 s and 5.1 s place each end in turn: the sign goes first, then the merge
// effect, then the coin burst. The magnet effect must outlast them all, since its user decides
// when it ends.
TEST_F(FxManagerTest, OneOffEffectsGoAfterTheirLifetimeButTheMagnetStaysWithItsUser)
{
    engine::GameObject& parent = engine::GameObject::Create("Chisel");
    parent.GetTransform().SetPosition({0, 0, 10});
    engine::Handle<engine::GameObject> burst = &fx->CreateCoinGenerator({}, 3)->GetGameObject();
    engine::Handle<engine::GameObject> merge = &fx->CreateSpiralCollisionFX({1, 1, 1})->GetGameObject();
    engine::Handle<engine::GameObject> sign = fx->SignPerfect(parent.GetTransform(), {0, 2, 0});
    MagnetFx* magnetFx = fx->CreateMagnetFx({0, 0, 4});
    ASSERT_NE(magnetFx, nullptr);
    engine::Handle<engine::GameObject> magnet = &magnetFx->GetGameObject();
    ASSERT_TRUE(sign);
    EXPECT_EQ(sign->GetTransform().GetParent(), &parent.GetTransform());
    // The offset is in the parent's space: (0, 2, 0) under a parent at (0, 0, 10) gives (0, 2, 10)
    // in the world.
    ExpectNear(sign->GetTransform().GetPosition(), {0, 2, 10});
    ExpectNear(merge->GetTransform().GetPosition(), {1, 1, 1});
    ExpectNear(magnet->GetTransform().GetPosition(), {0, 0, 4});

    RunFrames(105); // 2.1 s
    EXPECT_FALSE(sign);
    EXPECT_TRUE(merge);
    RunFrames(50); // 3.1 s
    EXPECT_FALSE(merge);
    EXPECT_TRUE(burst);
    RunFrames(100); // 5.1 s
    EXPECT_FALSE(burst);
    EXPECT_TRUE(magnet);
}

// Each call must fail with a logged error and a null or empty result, and leave no stray object
// behind.
TEST_F(FxManagerTest, MissingPoolManagerOrTemplatesAreLoggedAndNothingIsMade)
{
    engine::Runtime::Destroy(&pools->GetGameObject());
    // Destruction completes with the frame, so the manager is really gone before Init looks for
    // it.
    RunFrames(1);
    fx->m_BrokenWallRef = engine::TemplateRef();
    fx->m_CoinGenerator = engine::TemplateRef("fx/Missing.json");
    fx->m_MagnetFxRef = engine::TemplateRef("fx/PerfectSign.json"); // no MagnetFx on it
    // Shows that this template does load, so the later failure can come only from the missing
    // component.
    ASSERT_NE(fx->m_MagnetFxRef.Get(), nullptr);
    // Counted after the setup has settled, as the baseline for the check at the end.
    const size_t objects = engine::Runtime::ObjectCount();

    engine::LogCapture capture;
    // Both errors come from one call: a missing pool manager does not keep Init from trying the
    // wall template.
    fx->Init();
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "FxManager::Init: no PoolManager"), 1);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "FxManager::Init: no template"), 1);
    EXPECT_TRUE(fx->m_OriginalBrickPos.empty());

    fx->CoinCollectFx({});
    fx->CollectWreckFx({});
    fx->BreakWall(fx->GetTransform(), 0);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no pool manager"), 2)
        << "a wall without layout takes nothing";
    EXPECT_EQ(fx->CreateCoinGenerator({}, 5), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "FxManager::CreateCoinGenerator"), 1);
    EXPECT_EQ(fx->CreateMagnetFx({}), nullptr);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "has no MagnetFx"), 1);
    // Lets the pending destruction of the rejected copy happen before the objects are counted.
    RunFrames(1);
    EXPECT_EQ(engine::Runtime::ObjectCount(), objects) << "the copy without MagnetFx is destroyed";
}

// An effect's timer can run out after the pool manager has gone, for instance while a scene is
// being taken down. The effect then has nowhere to return to, and must hide itself and log one
// error.
TEST_F(FxManagerTest, AnEffectReturnedWithoutAPoolManagerIsDeactivated)
{
    fx->Init();
    fx->CoinCollectFx({});
    engine::Handle<engine::GameObject> effect = PoolOf("CoinCollect").m_BusyInstances.front();
    // Detached first, so that destroying the pool manager's object does not take the effect with
    // it.
    effect->GetTransform().SetParent(nullptr);
    engine::Runtime::Destroy(&pools->GetGameObject());
    RunFrames(1);
    ASSERT_TRUE(effect);

    engine::LogCapture capture;
    // With the frame above this makes 201 frames, or 4.02 s, just past the effect's four seconds.
    RunFrames(200);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "no PoolManager"), 1);
    EXPECT_FALSE(effect->ActiveInHierarchy());
}

} // namespace
} // namespace run
