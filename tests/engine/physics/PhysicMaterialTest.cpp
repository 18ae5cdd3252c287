/*
 * Checks how the surface values of two colliders are combined and what bounciness and friction do
 * to moving bodies. The parameterised test calls the combine function alone, while the fixture
 * tests drop, slide or clone objects in a physics world. BounceHeight runs a whole drop by itself
 * and adds its own floor and ball, so it is called once per test.
 */
#include "engine/physics/PhysicMaterial.h"
#include "engine/core/Transform.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace engine::testing
{
namespace
{

using Combine = PhysicMaterialCombine;

struct CombineCase
{
    Combine modeA;
    Combine modeB;
    float expected; // for the values 0.2 and 0.8
};

class CombineTest : public ::testing::TestWithParam<CombineCase>
{
};

TEST_P(CombineTest, LaterModeWins)
{
    const CombineCase& c = GetParam();
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.2f, c.modeA, 0.8f, c.modeB), c.expected);
    // Swapping both value and mode must give the same result, so it does not matter which collider
    // of a pair comes first.
    EXPECT_FLOAT_EQ(PhysicMaterial::Combine(0.8f, c.modeB, 0.2f, c.modeA), c.expected);
}

// When the modes differ, the one later in the order Average, Minimum, Multiply, Maximum is used:
// Minimum with Multiply gives 0.2 × 0.8 = 0.16, and Multiply with Maximum gives 0.8.
INSTANTIATE_TEST_SUITE_P(Modes, CombineTest,
                         ::testing::Values(CombineCase{Combine::Average, Combine::Average, 0.5f},
                                           CombineCase{Combine::Average, Combine::Minimum, 0.2f},
                                           CombineCase{Combine::Minimum, Combine::Multiply, 0.16f},
                                           CombineCase{Combine::Multiply, Combine::Maximum, 0.8f},
                                           CombineCase{Combine::Average, Combine::Maximum, 0.8f}));

class PhysicMaterialTest : public PhysicsFixture
{
protected:
    // Drops a ball from 2 units onto a floor; returns its highest point after the first bounce.
    static float BounceHeight(float bounciness)
    {
        auto material = std::make_shared<PhysicMaterial>();
        material->bounciness = bounciness;
        // Maximum is the strongest mode, so a bounciness of 1 on the ball cannot be lowered by the
        // floor's value.
        material->bounceCombine = PhysicMaterialCombine::Maximum;
        MakeBox("floor", {0, -0.5f, 0}, {20, 1, 20});
        GameObject& ball = MakeBall("ball", {0, 2.5f, 0});
        ball.GetComponent<Collider>()->SetMaterial(material);
        AddBody(ball);
        float highest = 0;
        bool falling = true;
        for (int i = 0; i < 150; ++i)
        {
            RunFrames(1);
            // Height of the ball's underside above the floor: the centre starts at 2.5, which
            // gives 2.
            const float y = ball.GetTransform().GetPosition().y - 0.5f;
            // Heights count from the first upward velocity on. Without this the starting height of
            // 2 would be the result, even for a ball that stays down. A ball that does not rise at
            // all returns 0.
            if (falling && ball.GetComponent<Rigidbody>()->GetVelocity().y > 0)
                falling = false;
            if (!falling)
                highest = std::max(highest, y);
        }
        return highest;
    }
};

TEST_F(PhysicMaterialTest, BouncyBallRisesAgain)
{
    EXPECT_GT(BounceHeight(1.0f), 1.5f);
}

TEST_F(PhysicMaterialTest, DullBallStaysDown)
{
    EXPECT_LT(BounceHeight(0.0f), 0.1f);
}

TEST_F(PhysicMaterialTest, CloneKeepsTheMaterialValues)
{
    auto material = std::make_shared<PhysicMaterial>();
    material->bounciness = 0.75f;
    material->frictionCombine = PhysicMaterialCombine::Maximum;
    GameObject& ball = MakeBall("ball", {0, 0, 0});
    ball.GetComponent<Collider>()->SetMaterial(material);
    GameObject& copy = Runtime::Instantiate(ball);
    const auto& copied = copy.GetComponent<Collider>()->GetMaterial();
    // The values are compared and not the pointers, so the test holds whether the clone shares the
    // material or owns another.
    ASSERT_TRUE(copied);
    EXPECT_FLOAT_EQ(copied->bounciness, 0.75f);
    EXPECT_EQ(copied->frictionCombine, PhysicMaterialCombine::Maximum);
}

TEST_F(PhysicMaterialTest, FrictionStopsASlidingBoxAndNoneLetsItSlide)
{
    auto ice = std::make_shared<PhysicMaterial>();
    ice->dynamicFriction = 0;
    // Minimum lets the box's 0 win over a floor that uses Average or Minimum.
    ice->frictionCombine = PhysicMaterialCombine::Minimum;
    float distances[2] = {};
    for (int run = 0; run < 2; ++run)
    {
        // Both runs need an empty world within one test. Physics is emptied before the runtime
        // frees the objects, and the step is installed again afterwards.
        Physics::ResetForTests();
        Runtime::ResetForTests();
        Physics::Install();
        MakeBox("floor", {0, -0.5f, 0}, {100, 1, 100});
        GameObject& box = MakeBox("box", {0, 0.5f, 0});
        if (run == 1)
            box.GetComponent<Collider>()->SetMaterial(ice);
        Rigidbody& body = AddBody(box);
        // A few frames let the box settle on the floor before it is pushed.
        RunFrames(5);
        body.SetVelocity({5, 0, 0});
        RunFrames(100);
        distances[run] = box.GetTransform().GetPosition().x;
    }
    EXPECT_LT(distances[0], 3.0f);
    EXPECT_GT(distances[1], 9.0f);
}

} // namespace
} // namespace engine::testing
