/*
 * Checks how a target measures its own speed, hands it to its pieces and breaks. Targets and
 * breakers come from the shared fixture; a test moves the target by hand, runs frames of a chosen
 * length and then breaks it through TryBreak. The fixture's list of breaks shows how many were
 * counted.
 */
#include "course/obstacles/Target.h"

#include "engine/physics/Collider.h"
#include "tests/course/obstacles/ObstacleFixture.h"

#include <gtest/gtest.h>

namespace course
{
namespace
{

using testing::ObstacleFixture;

class TargetTest : public ObstacleFixture
{
};

// A target moving 0.5 along z each 0.02 s frame: with InheritsSpeed its pieces leave at 25 units/s, without
// it they are left to fall freely.
TEST_F(TargetTest, ItsPiecesTakeItsMeasuredSpeedOnlyWhenItInheritsIt)
{
    struct SpeedCase
    {
        bool inherits;
        float speed;
    };
    for (const SpeedCase& c : {SpeedCase{true, 25}, SpeedCase{false, 0}})
    {
        SCOPED_TRACE(c.inherits);
        Target& target = MakeTarget(c.inherits, {0, 0, 10});
        for (int i = 0; i < 5; ++i)
        {
            // Moved before each frame, so every frame measures 0.5 / 0.02 = 25.
            target.GetTransform().Translate({0, 0, 0.5f}, engine::Space::World);
            RunFrames(1, 0.02);
        }
        EXPECT_NEAR(target.InheritedSpeed.z, c.speed, 1e-3f);
        // Read before the break, so that the pieces' parent can be compared with the one the
        // target had while whole.
        const engine::Transform* mover = target.GetTransform().GetParent();
        MakeBreaker(0).TryBreak(target);
        ASSERT_TRUE(target.TargetBroken);
        EXPECT_EQ(target.TargetBroken->GetTransform().GetParent(), mover) << "the pieces stay where they are";
        for (const engine::Rigidbody* piece : BodiesOf(*target.TargetBroken))
            EXPECT_NEAR(piece->GetVelocity().z, c.speed, 1e-3f);
        RunFrames();
    }
}

TEST_F(TargetTest, ItBreaksOnceAndItsBreakCounts)
{
    Target& target = MakeTarget(false);
    testing::TestBreaker& roll = MakeBreaker(0);
    EXPECT_TRUE(roll.TryBreak(target));
    // A second try still reports true, yet the list below holds one break.
    EXPECT_TRUE(roll.TryBreak(target));
    EXPECT_TRUE(target.Broken);
    EXPECT_FALSE(target.TargetUnbroken->ActiveSelf());
    EXPECT_TRUE(target.TargetBroken->ActiveSelf());
    EXPECT_FALSE(target.GetComponent<engine::Collider>()->IsEnabled());
    ASSERT_EQ(breaks.size(), 1u);
    EXPECT_EQ(breaks[0].broken, &target);
}

// A frame of no time leaves the measured speed as it was, never NaN.
TEST_F(TargetTest, AFrameOfNoTimeKeepsTheSpeed)
{
    Target& target = MakeTarget(true);
    target.GetTransform().Translate({0, 0, 1}, engine::Space::World);
    RunFrames(1, 0.02);
    // This move meets a frame of zero length, where distance over time has no value; the 1 / 0.02
    // = 50 of the frame before must stand.
    target.GetTransform().Translate({0, 0, 1}, engine::Space::World);
    RunFrames(1, 0);
    EXPECT_NEAR(target.InheritedSpeed.z, 50, 1e-3f);
}

} // namespace
} // namespace course
