/*
 * Runs the physics simulation with character joints and checks where the bodies end up. Each test
 * places objects, adds bodies and a joint, sets the joint up and only then runs frames, after
 * which the joint is expected to be built. Without a connected body the joint holds its object to
 * a fixed point in the world; with one it ties the two bodies together. Positions are compared
 * with tolerances, since a simulated joint can give a little.
 */
#include "engine/physics/CharacterJoint.h"
#include "engine/core/Transform.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace engine::testing
{
namespace
{

class CharacterJointTest : public PhysicsFixture
{
};

TEST_F(CharacterJointTest, BodyHangsFromTheWorldAtItsAnchor)
{
    GameObject& bob = MakeBall("bob", {0, 5, 0}, 0.25f);
    AddBody(bob);
    auto* joint = bob.AddComponent<CharacterJoint>();
    joint->SetAnchor({0, 1, 0}); // one unit above the bob: the pivot is at (0, 6, 0)
    RunFrames(100);
    EXPECT_TRUE(joint->IsBuilt());
    const Vector3 position = bob.GetTransform().GetPosition();
    // Without the joint the bob would simply fall; staying 1 unit from the pivot shows that the
    // joint carries it.
    EXPECT_NEAR(Vector3::Distance(position, {0, 6, 0}), 1.0f, 0.05f);
}

TEST_F(CharacterJointTest, ConnectedBodiesStayTogetherAndFallTogether)
{
    GameObject& upper = MakeBox("upper", {0, 10, 0}, {0.2f, 1, 0.2f});
    Rigidbody& upperBody = AddBody(upper);
    GameObject& lower = MakeBox("lower", {0, 9, 0}, {0.2f, 1, 0.2f});
    AddBody(lower);
    auto* joint = lower.AddComponent<CharacterJoint>();
    joint->SetConnectedBody(&upperBody);
    // The anchor is local to the lower box: 9 + 0.5 = 9.5, which is also the upper box's bottom at
    // 10 - 0.5, so the joint starts without strain.
    joint->SetAnchor({0, 0.5f, 0});
    // Only the upper box is pushed, so the lower one can keep up only if the joint pulls it along.
    upperBody.SetVelocity({3, 0, 0});
    RunFrames(30);
    ASSERT_TRUE(joint->IsBuilt());
    // The lower box's top stays at the upper box's bottom.
    const Vector3 lowerTop = lower.GetTransform().TransformPoint({0, 0.5f, 0});
    const Vector3 upperBottom = upper.GetTransform().TransformPoint({0, -0.5f, 0});
    EXPECT_NEAR(Vector3::Distance(lowerTop, upperBottom), 0.0f, 0.05f);
    // The pair has to drop from its start at 10, which shows that the joint did not pin it to the
    // world.
    EXPECT_LT(upper.GetTransform().GetPosition().y, 9.0f);
}

TEST_F(CharacterJointTest, SwingLimitHoldsABodyPushedSideways)
{
    GameObject& bob = MakeBall("bob", {0, 5, 0}, 0.25f);
    Rigidbody& body = AddBody(bob);
    // With gravity off, only the push below moves the bob, and nothing but the joint can stop it.
    body.SetUseGravity(false);
    auto* joint = bob.AddComponent<CharacterJoint>();
    joint->SetAnchor({0, 1, 0});
    joint->SetAxis({0, 1, 0}); // twist about the rod
    joint->SetSwingAxis({1, 0, 0});
    joint->SetSwingLimits(20, 20);
    // One frame runs before the push, so the joint starts from the rest pose with the bob straight
    // below the pivot.
    RunFrames(1);
    body.SetVelocity({5, 0, 0});
    RunFrames(50);
    // Swinging 20° at most about the pivot 1 unit up: at most sin(20°) ≈ 0.34 sideways.
    EXPECT_LT(std::abs(bob.GetTransform().GetPosition().x), 0.45f);
}

TEST_F(CharacterJointTest, DestroyedConnectedBodyLeavesTheJointTiedToTheWorld)
{
    GameObject& upper = MakeBox("upper", {0, 10, 0});
    Rigidbody& upperBody = AddBody(upper);
    GameObject& lower = MakeBox("lower", {0, 8, 0});
    AddBody(lower);
    auto* joint = lower.AddComponent<CharacterJoint>();
    joint->SetConnectedBody(&upperBody);
    // The joint has to exist while both bodies are alive, so that the destruction below hits a
    // working connection.
    RunFrames(1);
    ASSERT_TRUE(joint->IsBuilt());
    Runtime::Destroy(&upper);
    RunFrames(50);
    EXPECT_TRUE(joint->IsBuilt());
    EXPECT_FALSE(joint->GetConnectedBody());
    // The lower box stays near its starting height of 8; if the joint had gone with the upper
    // body, the box would have fallen.
    EXPECT_NEAR(lower.GetTransform().GetPosition().y, 8.0f, 0.2f);
}

} // namespace
} // namespace engine::testing
