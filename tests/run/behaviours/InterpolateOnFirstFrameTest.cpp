/*
 * Checks a short blend that hides a jump: Init sends the physics body to the end pose, while the
 * visible transform glides there over the frames before the next physics step. That step ends the
 * blend, and the component then removes itself. The tests depend on the clock, since the blend's
 * start and end times come from the game time at Init and the step that follows it. Frames shorter
 * than a step are what make the half-way state visible.
 */
#include "run/behaviours/InterpolateOnFirstFrame.h"

#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "tests/engine/physics/PhysicsFixture.h"

#include <gtest/gtest.h>

namespace run
{
namespace
{

const engine::Vector3 kEnd = {0, 0, 1};

// A body without gravity at the origin, after one physics step (physics clock 0.02 s); frames of 0.01 s then
// fall between steps.
class InterpolateOnFirstFrameTest : public engine::testing::PhysicsFixture
{
protected:
    void SetUp() override
    {
        PhysicsFixture::SetUp();
        engine::GameObject& object = MakeBox("roll", engine::Vector3::Zero());
        m_Body = &AddBody(object);
        m_Body->SetUseGravity(false);
        m_Blend = object.AddComponent<InterpolateOnFirstFrame>();
        m_Roll = &object.GetTransform();
        // Comes last so that the blend has lived through a frame without Init before a test
        // starts. It also fixes the times the tests expect: a blend started now runs from 0.02 to
        // 0.04.
        RunFrames(1);
    }

    // The roll's transform; it outlives the component, which removes itself.
    engine::Transform& Roll() const { return *m_Roll; }

    engine::Rigidbody* m_Body = nullptr;
    InterpolateOnFirstFrame* m_Blend = nullptr; // dangles once the blend has ended
    engine::Transform* m_Roll = nullptr;
};

TEST_F(InterpolateOnFirstFrameTest, WaitsForInit)
{
    RunFrames(3);
    // The flag stays set and the component stays attached, although physics steps have passed that
    // would have ended a running blend.
    EXPECT_TRUE(m_Blend->stop);
    EXPECT_EQ(Roll().GetPosition(), engine::Vector3::Zero());
    EXPECT_EQ(m_Body->GetComponent<InterpolateOnFirstFrame>(), m_Blend);
}

TEST_F(InterpolateOnFirstFrameTest, BlendsTheTransformUntilTheNextStepWhileTheBodyIsAlreadyThere)
{
    const engine::Quaternion endRotation = engine::Quaternion::Euler(0, 90, 0);
    m_Blend->Init(kEnd, endRotation, 0);
    EXPECT_DOUBLE_EQ(m_Blend->startTime, 0.02);
    EXPECT_DOUBLE_EQ(m_Blend->nextFixedTime, 0.04);

    RunFrames(1, 0.01); // game time 0.03: half way to the step at 0.04
    // The rate is the elapsed part of the blend: (0.03 - 0.02) / (0.04 - 0.02) = 0.5.
    EXPECT_FLOAT_EQ(m_Blend->rate, 0.5f);
    EXPECT_EQ(Roll().GetPosition(), engine::Vector3(0, 0, 0.5f));
    // Compared with Lerp from the identity, the rotation the object had when Init was called.
    EXPECT_EQ(Roll().GetRotation(),
              engine::Quaternion::Lerp(engine::Quaternion::Identity(), endRotation, 0.5f));
    // Body and transform disagree on purpose during the blend, so the simulation never sees the
    // in-between pose.
    EXPECT_EQ(m_Body->GetPosition(), kEnd);
    EXPECT_EQ(m_Body->GetRotation(), endRotation);

    RunFrames(1, 0.01); // the step at 0.04 ends the blend at the end pose
    // Asked through the body, because m_Blend may no longer be used once the component has removed
    // itself.
    EXPECT_EQ(m_Body->GetComponent<InterpolateOnFirstFrame>(), nullptr);
    EXPECT_EQ(Roll().GetPosition(), kEnd);
    EXPECT_EQ(m_Body->GetPosition(), kEnd);
    EXPECT_EQ(Roll().GetRotation(), endRotation);
}

TEST_F(InterpolateOnFirstFrameTest, TheSimulationGoesOnFromTheEndPoseWithTheBodysVelocity)
{
    // Set before Init, so the test also shows that moving the body to the end pose does not clear
    // its velocity.
    m_Body->SetVelocity({0, 0, 5});
    m_Blend->Init(kEnd, engine::Quaternion::Identity(), 0);
    RunFrames(1, 0.01);
    RunFrames(1, 0.01); // the step: from the end pose, 5 units/s for 0.02 s
    // 1 + 5 x 0.02 = 1.1. Had the step begun at the half-way pose, the result would be 0.6.
    EXPECT_NEAR(Roll().GetPosition().z, 1.1f, 1e-4f);
    EXPECT_NEAR(m_Body->GetVelocity().z, 5.0f, 1e-4f);
}

// The first Init has priority 1; second is the priority of the one that follows while the blend is
// running.
struct PriorityCase
{
    const char* name;
    int second;
    bool restarts;
};

class InterpolatePriorityTest : public InterpolateOnFirstFrameTest,
                                public ::testing::WithParamInterface<PriorityCase>
{
};

TEST_P(InterpolatePriorityTest, ASecondInitRestartsOnlyWithAnEqualOrHigherPriority)
{
    const engine::Vector3 other = {2, 0, 0};
    m_Blend->Init(kEnd, engine::Quaternion::Identity(), 1);
    // A quarter of a step moves the clock to 0.025 without ending the blend. A restart can then be
    // told from the start time, 0.025 instead of 0.02.
    RunFrames(1, 0.005);
    m_Blend->Init(other, engine::Quaternion::Identity(), GetParam().second);
    EXPECT_EQ(m_Blend->endPosition, GetParam().restarts ? other : kEnd);
    EXPECT_EQ(m_Blend->priority, GetParam().restarts ? GetParam().second : 1);
    EXPECT_DOUBLE_EQ(m_Blend->startTime, GetParam().restarts ? 0.025 : 0.02);
}

INSTANTIATE_TEST_SUITE_P(Priorities, InterpolatePriorityTest,
                         ::testing::Values(PriorityCase{"Lower", 0, false}, PriorityCase{"Equal", 1, true},
                                           PriorityCase{"Higher", 5, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without a body there is no simulation to continue, yet the timing is the same: half way after
// 0.01 s, then at the end and gone.
TEST_F(InterpolateOnFirstFrameTest, WithoutABodyOnlyTheTransformMoves)
{
    engine::GameObject& plain = engine::GameObject::Create("plain");
    auto* blend = plain.AddComponent<InterpolateOnFirstFrame>();
    blend->Init(kEnd, engine::Quaternion::Identity(), 0);
    RunFrames(1, 0.01);
    EXPECT_EQ(plain.GetTransform().GetPosition(), engine::Vector3(0, 0, 0.5f));
    RunFrames(1, 0.01);
    EXPECT_EQ(plain.GetTransform().GetPosition(), kEnd);
    EXPECT_EQ(plain.GetComponent<InterpolateOnFirstFrame>(), nullptr);
}

} // namespace
} // namespace run
