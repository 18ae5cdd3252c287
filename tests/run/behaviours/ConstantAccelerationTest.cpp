/*
 * Checks that ConstantAcceleration speeds up a rigid body by a world-space part and a part in the
 * body's own frame, independent of mass. The component is given its accelerations, physics frames
 * are run, and the velocity reached is compared with acceleration × time. The component finds the
 * body by itself, even one added later.
 */
#include "run/behaviours/ConstantAcceleration.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace run
{
namespace
{

class ConstantAccelerationTest : public engine::testing::PhysicsFixture
{
protected:
    // A heavy body without gravity, turned a quarter turn about y (its +z points to world +x).
    ConstantAcceleration& MakeAccelerated(engine::GameObject& object)
    {
        object.GetTransform().SetRotation(engine::Quaternion::Euler(0, 90, 0));
        engine::Rigidbody& body = AddBody(object);
        // Gravity would add to the y velocity and hide the acceleration under test.
        body.SetUseGravity(false);
        body.SetMass(7);
        return *object.AddComponent<ConstantAcceleration>();
    }
};

TEST_F(ConstantAccelerationTest, AcceleratesInTheWorldAndInTheBodysFrameWhateverTheMass)
{
    engine::GameObject& object = MakeBox("rocket", engine::Vector3::Zero());
    ConstantAcceleration& acceleration = MakeAccelerated(object);
    acceleration.Acceleration = {0, 2, 0};
    acceleration.RelativeAcceleration = {0, 0, 3};
    RunFrames(50); // one second
    const engine::Vector3 velocity = object.GetComponent<engine::Rigidbody>()->GetVelocity();
    // After one second the local 3 along +z appears on world x, and the world 2 stays on y. Were
    // the values treated as forces, mass 7 would cut them to a seventh.
    EXPECT_NEAR(velocity.x, 3.0f, 1e-3f);
    EXPECT_NEAR(velocity.y, 2.0f, 1e-3f);
    EXPECT_NEAR(velocity.z, 0.0f, 1e-3f);
    EXPECT_EQ(acceleration.RB.Get(), object.GetComponent<engine::Rigidbody>());
}

TEST_F(ConstantAccelerationTest, FindsABodyAddedLaterAndDoesNothingWithoutOne)
{
    engine::GameObject& object = MakeBox("late", engine::Vector3::Zero());
    ConstantAcceleration& acceleration = *object.AddComponent<ConstantAcceleration>();
    acceleration.Acceleration = {1, 0, 0};
    RunFrames(5);
    // Without a body the component keeps running and its reference stays empty.
    EXPECT_EQ(acceleration.RB.Get(), nullptr);
    AddBody(object).SetUseGravity(false);
    // One second at 1 gives a velocity of 1; the five frames without a body must add nothing.
    RunFrames(50);
    EXPECT_NEAR(object.GetComponent<engine::Rigidbody>()->GetVelocity().x, 1.0f, 1e-3f);
}

} // namespace
} // namespace run
