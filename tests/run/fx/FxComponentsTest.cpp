/*
 * Checks an effect component that finds and plays a particle system below it, and two spinning
 * components, one turning by elapsed time and the other by frames. The expected angles follow from
 * the number and length of the frames run.
 */
#include "run/behaviours/LoadingRotation.h"
#include "run/behaviours/RotateLoop.h"
#include "run/fx/Fx.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Quaternion.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace run
{
namespace
{

class FxComponentsTest : public engine::testing::RuntimeFixture
{
};

TEST_F(FxComponentsTest, FxPlaysTheFirstParticleSystemAmongItsChildren)
{
    engine::GameObject& root = engine::GameObject::Create("Confetti");
    engine::GameObject& hidden = engine::GameObject::Create("Hidden", &root.GetTransform());
    hidden.SetActive(false);
    auto* first = hidden.AddComponent<engine::ParticleSystem>();
    // Off in both systems, so that a playing one can only have been started by Play.
    first->Main().playOnAwake = false;
    engine::GameObject& second = engine::GameObject::Create("Second", &root.GetTransform());
    second.AddComponent<engine::ParticleSystem>()->Main().playOnAwake = false;
    // Added last because it looks for its system at once: the reference is checked before any
    // frame has run.
    Fx* fx = root.AddComponent<Fx>();

    EXPECT_EQ(fx->m_ParticleSystem.Get(), first) << "inactive children count";
    EXPECT_EQ(fx->Play(), fx);
    EXPECT_TRUE(first->IsPlaying());
}

TEST_F(FxComponentsTest, FxWithoutParticlesLogsWhenPlayed)
{
    Fx* fx = engine::GameObject::Create("Empty").AddComponent<Fx>();
    engine::LogCapture capture;
    EXPECT_EQ(fx->Play(), fx);
    EXPECT_EQ(capture.Count(engine::LogLevel::Error, "Fx::Play"), 1);
}

TEST_F(FxComponentsTest, LoadingRotationTurnsByDegreesPerSecondAboutItsOwnAxes)
{
    engine::GameObject& spinner = engine::GameObject::Create("Spinner");
    // Tilted first so that the spinner's own z axis differs from the world's.
    spinner.GetTransform().SetRotation(engine::Quaternion::Euler(90, 0, 0));
    spinner.AddComponent<LoadingRotation>()->m_Rotation = {0, 0, 30};
    RunFrames(25, 0.04); // 1 s
    // The factor on the right turns about the already tilted axes: 25 frames of 0.04 s at 30
    // degrees per second make 30 degrees.
    const engine::Quaternion expected =
        engine::Quaternion::Euler(90, 0, 0) * engine::Quaternion::Euler(0, 0, 30);
    EXPECT_NEAR(engine::Quaternion::Angle(spinner.GetTransform().GetRotation(), expected), 0, 0.05f);
}

TEST_F(FxComponentsTest, RotateLoopTurnsByItsStepEachFrameWhateverTheFrameTime)
{
    engine::GameObject& spinner = engine::GameObject::Create("Spinner");
    spinner.AddComponent<RotateLoop>()->m_Rotation = {0, 2, 0};
    // Ten frames of 2 degrees make 20, although the last five are five times as long.
    RunFrames(5, 0.02);
    RunFrames(5, 0.1);
    EXPECT_NEAR(spinner.GetTransform().GetEulerAngles().y, 20, 0.01f);
}

} // namespace
} // namespace run
