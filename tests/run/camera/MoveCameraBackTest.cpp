/*
 * Checks that a MoveCameraBack marks itself for destruction as soon as it is added, with both its
 * settings at 1, and that a frame later it is gone while the camera object that carried it lives
 * on.
 */
#include "run/camera/MoveCameraBack.h"

#include "engine/core/GameObject.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace run
{
namespace
{

using MoveCameraBackTest = engine::testing::RuntimeFixture;

TEST_F(MoveCameraBackTest, RemovesItselfWhenCreatedAndLeavesItsObject)
{
    engine::GameObject& camera = engine::GameObject::Create("Main Camera");
    auto* moveBack = camera.AddComponent<MoveCameraBack>();
    EXPECT_FLOAT_EQ(moveBack->SmoothTime, 1);
    EXPECT_FLOAT_EQ(moveBack->Factor, 1);
    EXPECT_TRUE(moveBack->IsMarkedForDestroy());
    RunFrames(1);
    EXPECT_EQ(camera.GetComponent<MoveCameraBack>(), nullptr);
    EXPECT_FALSE(camera.IsMarkedForDestroy());
}

} // namespace
} // namespace run
