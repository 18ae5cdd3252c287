/*
 * Checks a component that damps whatever body runs into its object: on contact it removes a set
 * fraction of every velocity component of the other body and logs the velocity before and after.
 * Most tests hand OnCollisionEnter a contact built by ContactWith, which keeps the incoming
 * velocity exact. The last one lets the physics produce the contact and uses the log to notice it.
 */
#include "run/behaviours/StopCollisionVelocity.h"

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace run
{
namespace
{

class StopCollisionVelocityTest : public engine::testing::PhysicsFixture
{
protected:
    StopCollisionVelocity& MakeStopper(const engine::Vector3& factors)
    {
        engine::GameObject& wall = MakeBox("wall", engine::Vector3::Zero());
        auto* stopper = wall.AddComponent<StopCollisionVelocity>();
        stopper->StopFactors = factors;
        return *stopper;
    }
    // A contact with `body` on the far side, as the physics step hands it over.
    static engine::Collision ContactWith(engine::Rigidbody* body)
    {
        // A null body stands for a static collider, which has no rigidbody to slow down; the game
        // object is then null too.
        engine::Collision collision;
        collision.rigidbody = body;
        collision.gameObject = body ? &body->GetGameObject() : nullptr;
        // One default entry, so the contact list is not empty.
        collision.contacts.push_back({});
        return collision;
    }
};

// Each component becomes v x (1 - factor). With halves, (3, -4, 5) turns into (1.5, -2, 2.5), and
// a factor of 0 leaves its component alone.
struct FactorCase
{
    const char* name;
    engine::Vector3 factors;
    engine::Vector3 after; // of (3, -4, 5)
};

class StopFactorTest : public StopCollisionVelocityTest, public ::testing::WithParamInterface<FactorCase>
{
};

TEST_P(StopFactorTest, RemovesTheGivenFractionOfEachComponentOfTheOtherBodysVelocity)
{
    StopCollisionVelocity& stopper = MakeStopper(GetParam().factors);
    // Placed well above the wall, so no real contact adds to the one made by hand.
    engine::Rigidbody& ball = AddBody(MakeBall("ball", {0, 3, 0}));
    RunFrames(1);
    // Set after the frame, because gravity in that step would otherwise have changed the y
    // component.
    ball.SetVelocity({3, -4, 5});
    stopper.OnCollisionEnter(ContactWith(&ball));
    const engine::Vector3 velocity = ball.GetVelocity();
    EXPECT_NEAR(velocity.x, GetParam().after.x, 1e-5f);
    EXPECT_NEAR(velocity.y, GetParam().after.y, 1e-5f);
    EXPECT_NEAR(velocity.z, GetParam().after.z, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(Factors, StopFactorTest,
                         ::testing::Values(FactorCase{"Horizontal", {1, 0, 1}, {0, -4, 0}},
                                           FactorCase{"None", {0, 0, 0}, {3, -4, 5}},
                                           FactorCase{"All", {1, 1, 1}, {0, 0, 0}},
                                           FactorCase{"Halves", {0.5f, 0.5f, 0.5f}, {1.5f, -2, 2.5f}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StopCollisionVelocityTest, LogsTheVelocityBeforeAndAfter)
{
    engine::LogCapture capture;
    StopCollisionVelocity& stopper = MakeStopper({1, 0, 1});
    engine::Rigidbody& ball = AddBody(MakeBall("ball", {0, 3, 0}));
    RunFrames(1);
    ball.SetVelocity({3, -4, 5});
    stopper.OnCollisionEnter(ContactWith(&ball));
    // Compares the full list of Info texts, so the order, the two decimals and the absence of
    // further messages are all checked.
    EXPECT_EQ(capture.Texts(engine::LogLevel::Info),
              (std::vector<std::string>{"V1 = (3.00, -4.00, 5.00)", "V2 = (0.00, -4.00, 0.00)"}));
}

TEST_F(StopCollisionVelocityTest, AContactWithAStaticColliderChangesNothing)
{
    engine::LogCapture capture;
    StopCollisionVelocity& stopper = MakeStopper({1, 1, 1});
    stopper.OnCollisionEnter(ContactWith(nullptr));
    // No message means the handler returned before reading a velocity, which a missing body could
    // not supply.
    EXPECT_EQ(capture.Count(engine::LogLevel::Info), 0);
}

TEST_F(StopCollisionVelocityTest, ABallThrownAtTheWallLosesItsHorizontalVelocityOnContact)
{
    engine::LogCapture capture;
    MakeStopper({1, 0, 1});
    // Starts off the corner of the wall and flies diagonally towards it, so both horizontal
    // components are there to be removed.
    engine::Rigidbody& ball = AddBody(MakeBall("ball", {-1.5f, 0.3f, -1.5f}));
    ball.SetUseGravity(false);
    ball.SetVelocity({10, 0.5f, 10});
    // Stops at the first logged contact, so the velocity is read before further steps can alter
    // it. The limit of 50 frames ends the loop if the ball misses.
    for (int frame = 0; frame < 50 && capture.Count(engine::LogLevel::Info, "V2 = ") == 0; ++frame)
        RunFrames(1);
    // Fails here on a miss, so that the checks below are not run on a ball that met nothing.
    ASSERT_EQ(capture.Count(engine::LogLevel::Info, "V2 = "), 1);
    EXPECT_FLOAT_EQ(ball.GetVelocity().x, 0.0f);
    EXPECT_FLOAT_EQ(ball.GetVelocity().z, 0.0f);
}

} // namespace
} // namespace run
