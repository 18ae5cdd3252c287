/*
 * Checks that a canon plays its child particle system once its delay has passed, and that a
 * request made while one is pending is absorbed.
 */
#include "course/finish/ConfettiCanonScript.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace course::testing
{
namespace
{

class ConfettiCanonScriptTest : public engine::testing::RuntimeFixture
{
};

TEST_F(ConfettiCanonScriptTest, FiringTwiceBeforeTheDelayFiresOnceAfterTheFirstRequest)
{
    engine::GameObject& object = engine::GameObject::Create("Canon");
    ConfettiCanonScript* canon = object.AddComponent<ConfettiCanonScript>();
    canon->Delay = 0.45f;
    engine::ParticleSystem* confetti =
        engine::GameObject::Create("Confetti", &object.GetTransform()).AddComponent<engine::ParticleSystem>();
    // Stopped first, so that only a shot can make it play.
    confetti->Stop();
    RunFrames(1, 0.1);

    canon->Fire();
    RunFrames(2, 0.1);
    // Comes 0.2 s after the first request. If it restarted the delay, the shot would come at 0.65
    // s, and a shot of its own would show in the last ten frames.
    canon->Fire();
    RunFrames(2, 0.1); // 0.4 s since the first request, short of the delay
    EXPECT_FALSE(confetti->IsPlaying());
    RunFrames(1, 0.1); // 0.5 s
    EXPECT_TRUE(confetti->IsPlaying());
    EXPECT_FALSE(canon->FireRequested);

    confetti->Stop();
    RunFrames(10, 0.1);
    EXPECT_FALSE(confetti->IsPlaying()) << "the second request was the same shot";
}

} // namespace
} // namespace course::testing
