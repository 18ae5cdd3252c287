/*
 * Turns a parent and checks that a child with the locking component keeps its own world rotation.
 */
#include "run/behaviours/LockOrientation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace run
{
namespace
{

using LockOrientationTest = engine::testing::RuntimeFixture;

TEST_F(LockOrientationTest, KeepsTheWorldOrientationWhileTheParentTurns)
{
    engine::GameObject& parent = engine::GameObject::Create("chisel");
    engine::GameObject& child = engine::GameObject::Create("sensor", &parent.GetTransform());
    // Must precede AddComponent, which captures the angles at once, before any frame.
    child.GetTransform().SetEulerAngles({0, 30, 0});
    auto* lock = child.AddComponent<LockOrientation>();
    EXPECT_EQ(lock->InitEulerAngles, engine::Vector3(0, 30, 0));
    parent.GetTransform().SetEulerAngles({20, 90, 10});
    // The parent's turn carries the child along until this frame puts the captured rotation back.
    RunFrames(1);
    EXPECT_EQ(child.GetTransform().GetRotation(), engine::Quaternion::Euler(0, 30, 0));
    EXPECT_EQ(child.GetTransform().GetPosition(), engine::Vector3::Zero());
}

} // namespace
} // namespace run
