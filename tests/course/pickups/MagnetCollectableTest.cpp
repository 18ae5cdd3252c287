/*
 * Follows debris pieces through their magnet flight: waiting out a delay, levitating, being
 * attracted to a target and finally being collected. The flight only starts in the MagnetWrecks
 * cohort. Timing is tested by counting frames of 0.02 s, while the speed and shrink tests skip the
 * wait by moving a piece's start timer back. Pieces that a test positions by hand are kinematic,
 * so gravity and collisions do not shift them.
 */
#include "course/pickups/MagnetCollectable.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/render/TrailRenderer.h"
#include "tests/course/pickups/PickupsFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>

namespace course
{
namespace
{

// Debris pieces (a box on a body without gravity drift) flying to a target object.
class MagnetCollectableTest : public testing::PickupsFixture
{
protected:
    // The collider and the body are added before MagnetCollectable, which keeps references to
    // both.
    MagnetCollectable& MakePiece(const engine::Vector3& position, bool kinematic = false)
    {
        engine::GameObject& piece = MakeBox("Piece", position);
        piece.AddComponent<engine::Rigidbody>()->SetKinematic(kinematic);
        return *piece.AddComponent<MagnetCollectable>();
    }
    static engine::GameObject& MakeBox(const std::string& name, const engine::Vector3& position)
    {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>();
        return object;
    }
    // Pieces in flight towards `target` since 1 s ago, so attracted from the next frame.
    static void Attract(std::initializer_list<MagnetCollectable*> pieces, engine::Transform& target)
    {
        for (MagnetCollectable* piece : pieces)
            piece->StartMagnet(0, &target);
        // With a delay of 0, two frames are enough to leave Waiting. Only then can the timer be
        // moved back, and 1 s is well beyond the 0.2 s of levitation.
        RunFrames(2);
        for (MagnetCollectable* piece : pieces)
        {
            ASSERT_NE(piece->State, MagnetState::Waiting);
            piece->m_MagnetStartTimer = engine::Time::GameTime() - 1;
        }
    }
    // The base SetUp has to run first, or its reset would destroy the target just made.
    void SetUp() override
    {
        PickupsFixture::SetUp();
        target = &engine::GameObject::Create("Target").GetTransform();
    }

    // Made after the fixture's reset of the runtime, which destroys every object made before it.
    engine::Transform* target = nullptr;
};

TEST_F(MagnetCollectableTest, OutsideTheCohortAPieceNeverStarts)
{
    StartRun();
    MagnetCollectable& piece = MakePiece({0, 5, 0});
    piece.StartMagnet(1, target);
    // 100 frames are 2 s, twice the delay, so the piece had time to start if it were allowed to.
    RunFrames(100);
    EXPECT_EQ(piece.State, MagnetState::Waiting);
    EXPECT_TRUE(piece.m_Rigidbody->GetUseGravity());
    EXPECT_LT(piece.GetTransform().GetPosition().y, 5) << "it falls as a plain body";
}

TEST_F(MagnetCollectableTest, LevitatesAfterTheDelayIsAttracted02sLaterAndOnlyThenCollected)
{
    StartRun("MagnetWrecks");
    // At the target: within the collection distance from the start of the flight.
    MagnetCollectable& piece = MakePiece({0, 2, -4}, true);
    piece.StartMagnet(1, target);
    // 49 frames are 0.98 s, just short of the 1 s delay, and two more make 1.02 s. Nine further
    // frames add 0.18 s, still less than the 0.2 s of levitation.
    RunFrames(49);
    EXPECT_EQ(piece.State, MagnetState::Waiting);
    RunFrames(2);
    ASSERT_EQ(piece.State, MagnetState::Levitate);
    EXPECT_FALSE(piece.m_Rigidbody->GetUseGravity());
    EXPECT_FALSE(piece.m_Colliders.front()->IsEnabled());
    EXPECT_TRUE(piece.m_TrailRenderer);
    RunFrames(9);
    EXPECT_EQ(piece.State, MagnetState::Levitate);
    EXPECT_TRUE(piece.GetGameObject().ActiveSelf()) << "not collected while levitating";
    // Puts the piece on its aim point, so it is collected as soon as attraction begins. Collection
    // deactivates it and leaves it in Waiting at full scale.
    piece.GetTransform().SetPosition({0, 2, 0});
    RunFrames(3);
    EXPECT_EQ(piece.State, MagnetState::Waiting);
    EXPECT_FALSE(piece.GetGameObject().ActiveSelf());
    EXPECT_EQ(piece.GetTransform().GetLocalScale(), engine::Vector3::One());
}

TEST_F(MagnetCollectableTest, SpeedIsClampedTo35AndAPieceBehindTheTargetFliesSixFaster)
{
    StartRun("MagnetWrecks");
    MagnetCollectable& ahead = MakePiece({0, 0, 30});
    MagnetCollectable& behind = MakePiece({0, 0, -30});
    ahead.SetSpeed(100);
    EXPECT_FLOAT_EQ(ahead.Speed(), 35);
    ahead.SetSpeed(-1);
    EXPECT_FLOAT_EQ(ahead.Speed(), 0);
    // Restores the start speed after the clamp checks, as the last expectation measures the gain
    // from it.
    ahead.SetSpeed(MagnetCollectable::kStartSpeed);

    Attract({&ahead, &behind}, *target);
    RunFrames(1);

    const float aheadSpeed = ahead.m_Rigidbody->GetVelocity().Magnitude();
    const float behindSpeed = behind.m_Rigidbody->GetVelocity().Magnitude();
    EXPECT_NEAR(aheadSpeed, ahead.Speed(), 1e-3f);
    // Speed() does not include the bonus of 6; it shows only in the velocity of the body behind
    // the target.
    EXPECT_NEAR(behindSpeed - aheadSpeed, 6, 1e-3f);
    EXPECT_GT(ahead.Speed(), MagnetCollectable::kStartSpeed) << "it gains 3 per second";
}

struct ShrinkCase
{
    float sqrDistance;
    float scale;
};

class MagnetShrinkTest : public MagnetCollectableTest, public ::testing::WithParamInterface<ShrinkCase>
{
};

TEST_P(MagnetShrinkTest, ScaleGoesFromTheOriginalBeyond50To04AtTheCollectionDistance)
{
    StartRun("MagnetWrecks");
    // Attracted, the aim point is 2 above the target and the piece's own 2 ahead of it: a piece 2 above the
    // target and r behind it is r² away.
    MagnetCollectable& piece = MakePiece({0, 2, 0}, true);
    Attract({&piece}, *target);
    // Placed after Attract, so the next frame computes the scale from exactly this distance.
    piece.GetTransform().SetPosition({0, 2, -std::sqrt(GetParam().sqrDistance)});
    RunFrames(1);
    EXPECT_NEAR(piece.GetTransform().GetLocalScale().x, GetParam().scale, 1e-3f);
}

// The scale is linear in the squared distance between 5 and 50. At 27.5 that is (27.5 - 5) / 45 =
// 0.5 of the way, so 0.4 + 0.5 x 0.6 = 0.7; at 100 it stays at 1.
INSTANTIATE_TEST_SUITE_P(Distances, MagnetShrinkTest,
                         ::testing::Values(ShrinkCase{100, 1}, ShrinkCase{50, 1}, ShrinkCase{27.5f, 0.7f},
                                           ShrinkCase{5, 0.4f}));

} // namespace
} // namespace course
