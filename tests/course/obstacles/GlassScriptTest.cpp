/*
 * Checks how a glass pane picks its look and what a break does to shards, breaker and pane. The
 * cohort is set before the pane is made and decides whether ice or glass is shown; a break then
 * acts on that look alone. Tests call Break directly, so no strength is contested. Two breaks at
 * the same fixed time count as one, so a frame is run where a later break must count.
 */
#include "course/obstacles/GlassScript.h"

#include "course/obstacles/GlassVisual.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "tests/course/obstacles/ObstacleFixture.h"

#include <gtest/gtest.h>

#include <set>

namespace course
{
namespace
{

using testing::ObstacleFixture;

// A handle that is empty or whose object is gone counts as not shown, so callers need no null
// check.
bool Shown(const engine::Handle<engine::GameObject>& object)
{
    return object && object->ActiveSelf();
}

class GlassScriptTest : public ObstacleFixture
{
};

struct CohortCase
{
    const char* cohort;
    bool ice;
};

class GlassCohortTest : public ObstacleFixture, public ::testing::WithParamInterface<CohortCase>
{
};

TEST_P(GlassCohortTest, AnyCohortShowsIceAndNoCohortGlass)
{
    UseCohort(GetParam().cohort);
    const bool ice = GetParam().ice;
    const GlassScript& pane = MakeGlass();
    EXPECT_EQ(pane.m_IsIce, ice);
    EXPECT_EQ(Shown(pane.m_Ice->m_IntactObject), ice);
    EXPECT_EQ(Shown(pane.m_Glass->m_IntactObject), !ice);
    EXPECT_FALSE(Shown(pane.m_Ice->m_BrokenObject));
    EXPECT_FALSE(Shown(pane.m_Glass->m_BrokenObject));
    EXPECT_EQ(pane.GetGlassVisual(), ice ? pane.m_Ice.Get() : pane.m_Glass.Get());
}

// No cohort reads as "Default", which is no cohort either.
INSTANTIATE_TEST_SUITE_P(Cohorts, GlassCohortTest,
                         ::testing::Values(CohortCase{"", false}, CohortCase{"BossLevel", true},
                                           CohortCase{"AnyName", true}));

TEST_F(GlassScriptTest, BreakingShowsTheActiveLooksShardsAndDisablesThePane)
{
    UseCohort("AnyName");
    GlassScript& pane = MakeGlass();
    ASSERT_EQ(pane.m_Collider.Get(), pane.GetComponent<engine::Collider>());
    pane.Break(MakeBreaker(1, {0, 0, -5}));
    EXPECT_TRUE(Shown(pane.m_Ice->m_BrokenObject));
    EXPECT_FALSE(Shown(pane.m_Ice->m_IntactObject));
    EXPECT_FALSE(Shown(pane.m_Glass->m_BrokenObject)) << "the hidden look stays as it was";
    EXPECT_FALSE(pane.m_Collider->IsEnabled());
    EXPECT_EQ(pane.m_Ice->BrokenParts.size(), 3u) << "inactive shards are collected too";
}

// The shards fly from the breaker through the pane, each at its own speed in [30, 60] (mass 1); the breaker
// is stopped, then sent on by d - 15 x the pane's forward axis and moved to layer 19.
TEST_F(GlassScriptTest, ShardsFlyAwayAndTheBreakerGoesOnThroughOnLayer19)
{
    // d is the unit vector from the pane to the breaker, and the shards take the opposite
    // direction. From the front, d is (0, 0, -1) and a yaw of 180 makes forward (0, 0, -1), so the
    // breaker leaves at z = -1 + 15 = 14. From the side, (1, 0, 0) - (0, 0, 15) gives (1, 0, -15).
    // At the pane itself d is zero, so the shards stay at rest and only the -15 remains.
    struct ThroughCase
    {
        const char* name;
        engine::Vector3 breaker;
        float yaw;
        engine::Vector3 breakerVelocity, shardDirection;
    };
    for (const ThroughCase& c :
         {ThroughCase{"from the front, facing it", {0, 0, -5}, 180, {0, 0, 14}, {0, 0, 1}},
          ThroughCase{"from the side", {3, 0, 0}, 0, {1, 0, -15}, {-1, 0, 0}},
          ThroughCase{"at the pane itself", {0, 0, 0}, 0, {0, 0, -15}, {0, 0, 0}}})
    {
        SCOPED_TRACE(c.name);
        GlassScript& pane = MakeGlass({}, c.yaw);
        testing::TestBreaker& breaker = MakeBreaker(1, c.breaker, true);
        engine::Rigidbody& body = *breaker.GetComponent<engine::Rigidbody>();
        // A velocity on all three axes proves that the old motion is dropped: none of 5, 3 or 20
        // enters the expected values.
        body.SetVelocity({5, 3, 20});

        pane.Break(breaker);

        const engine::Vector3 velocity = body.GetVelocity();
        EXPECT_NEAR(velocity.x, c.breakerVelocity.x, 1e-4f);
        EXPECT_NEAR(velocity.y, c.breakerVelocity.y, 1e-4f);
        EXPECT_NEAR(velocity.z, c.breakerVelocity.z, 1e-4f);
        EXPECT_EQ(breaker.GetGameObject().GetLayer(), GlassScript::kThroughPaneLayer);
        // A set merges equal values, so one speed shared by the three shards would leave a size of
        // 1.
        std::set<float> speeds;
        for (const engine::Handle<engine::Rigidbody>& shard : pane.GetGlassVisual()->BrokenParts)
        {
            const engine::Vector3 shardVelocity = shard->GetVelocity();
            const float speed = shardVelocity.Magnitude();
            if (c.shardDirection.SqrMagnitude() == 0)
            {
                EXPECT_FLOAT_EQ(speed, 0);
                continue;
            }
            EXPECT_GE(speed, 30);
            EXPECT_LE(speed, 60);
            EXPECT_TRUE(shardVelocity.Normalized() == c.shardDirection);
            speeds.insert(speed);
        }
        if (c.shardDirection.SqrMagnitude() > 0)
        {
            EXPECT_EQ(speeds.size(), 3u) << "one draw per shard";
        }
        RunFrames();
    }
}

TEST_F(GlassScriptTest, ABreakerWithoutBodyOnlyChangesLayer)
{
    GlassScript& pane = MakeGlass();
    // This breaker is made without the flag that adds a body, so there is no velocity to set; the
    // layer change and the break event still happen.
    testing::TestBreaker& breaker = MakeBreaker(1, {0, 0, -5});
    pane.Break(breaker);
    EXPECT_EQ(breaker.GetGameObject().GetLayer(), GlassScript::kThroughPaneLayer);
    EXPECT_EQ(breaks.size(), 1u);
}

// Two contacts landing in one physics step are one break; a break in a later step repeats the reaction.
TEST_F(GlassScriptTest, TwoContactsInOneStepBreakOnceAndALaterBreakRepeats)
{
    GlassScript& pane = MakeGlass();
    testing::TestBreaker& roll = MakeBreaker(1, {0, 0, -5});
    testing::TestBreaker& other = MakeBreaker(3, {0, 0, -4});
    RunFrames();
    // Fixed time does not move between the two calls below, which is what makes them one step. The
    // value is kept to prove later that a frame has advanced it.
    const double step = engine::Time::FixedTime();
    pane.Break(roll);
    pane.Break(other);
    EXPECT_EQ(breaks.size(), 1u);
    EXPECT_EQ(other.GetGameObject().GetLayer(), 0) << "the duplicate contact does nothing";

    RunFrames();
    ASSERT_NE(engine::Time::FixedTime(), step);
    pane.Break(other);
    EXPECT_EQ(breaks.size(), 2u);
    EXPECT_EQ(breaks[1].breaker, &other);
    EXPECT_EQ(other.GetGameObject().GetLayer(), GlassScript::kThroughPaneLayer);
}

} // namespace
} // namespace course
