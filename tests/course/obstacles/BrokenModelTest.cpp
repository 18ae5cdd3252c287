/*
 * Breaks a pinata and a ramp and checks what they share: ten coins, a disabled trigger, the intact
 * model swapped for the broken one, and pieces thrown forward. A parameter picks the obstacle and
 * the breaker that beats it, and PaidObstacle gives both the same shape so that one test body
 * serves the two. The memory asset source and the game are set up before a break, because a break
 * can load confetti and pays coins. The pinata's confetti is tested apart, for its place, rotation
 * and lifetime.
 */
#include "course/obstacles/BrokenModel.h"

#include "course/obstacles/Pinata.h"
#include "course/obstacles/Ramp.h"
#include "engine/core/AssetSource.h"
#include "engine/physics/Collider.h"
#include "tests/course/obstacles/ObstacleFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

namespace course
{
namespace
{

using testing::ObstacleFixture;

constexpr const char* kConfettiPath = "fx/Confetti.json";

// The pinata and the ramp: what they are, which breaker beats them, and their parts.
struct PaidObstacle
{
    run::IBreakable* breakable;
    engine::GameObject* intact;
    engine::GameObject* broken;
    engine::Collider* trigger;
};

struct PaidCase
{
    const char* name;
    bool pinata;       // else a ramp
    bool chiselBreaks; // else a big roll (strength 1)
};

std::ostream& operator<<(std::ostream& out, const PaidCase& c)
{
    return out << c.name;
}

class BrokenModelTest : public ObstacleFixture, public ::testing::WithParamInterface<PaidCase>
{
protected:
    void SetUp() override
    {
        ObstacleFixture::SetUp();
        engine::AssetSource::InstallMemory(
            {{kConfettiPath, R"({"kind": "template", "root": {"name": "Confetti"}})"}});
        // Starting from 5 coins tells a payment of ten, which gives 15, from a balance that is
        // merely set to ten.
        MakeGame(5);
    }
    // Each call makes a new breaker, so a test that needs the same one twice keeps the reference.
    run::Breaker& Breaker() const { return GetParam().chiselBreaks ? MakeChisel(0) : MakeBreaker(1); }
    static PaidObstacle Make(const engine::Vector3& at)
    {
        if (GetParam().pinata)
        {
            Pinata& pinata = MakePinata(at);
            pinata.m_ConteffiExplosion = engine::TemplateRef(kConfettiPath);
            return {&pinata, pinata.m_PinataToDestroy.Get(), pinata.m_BrokenPinata.Get(),
                    pinata.m_Trigger.Get()};
        }
        Ramp& ramp = MakeRamp(at);
        return {&ramp, ramp.m_RampToDestroy.Get(), ramp.m_RampBroken.Get(), ramp.m_Trigger.Get()};
    }
};

TEST_P(BrokenModelTest, ABreakPaysTenCoinsSwapsTheModelsAndThrowsThePiecesForward)
{
    const PaidObstacle obstacle = Make({2, 7, 40});
    ASSERT_TRUE(Breaker().TryBreak(*obstacle.breakable));

    EXPECT_EQ(Coins(), 15);
    EXPECT_FALSE(obstacle.trigger->IsEnabled());
    EXPECT_FALSE(obstacle.intact->ActiveSelf());
    EXPECT_TRUE(obstacle.broken->ActiveSelf());
    EXPECT_TRUE(breaks.empty()) << "its break does not count";
    for (const engine::Rigidbody* piece : BodiesOf(*obstacle.broken))
    {
        // (forward + right x u) x v, u in [-0.5, 0.5], v in [5, 10], mass 1.
        const engine::Vector3 velocity = piece->GetVelocity();
        EXPECT_GE(velocity.z, 5);
        EXPECT_LE(velocity.z, 10);
        // Sideways speed is u x v while forward speed is v, so with v = 8 the x part stays within
        // 4.
        EXPECT_LE(std::abs(velocity.x), 0.5f * velocity.z + 1e-4f);
        EXPECT_NEAR(velocity.y, 0, 1e-4f);
        EXPECT_GT(piece->GetAngularVelocity().SqrMagnitude(), 0);
    }
}

// Two contacts in one step, or a later one: the disabled trigger keeps the obstacle from paying again.
TEST_P(BrokenModelTest, TwoContactsPayOnce)
{
    const PaidObstacle obstacle = Make({});
    run::Breaker& breaker = Breaker();
    breaker.TryBreak(*obstacle.breakable);
    breaker.TryBreak(*obstacle.breakable);
    EXPECT_EQ(Coins(), 15);
    RunFrames();
    breaker.TryBreak(*obstacle.breakable);
    EXPECT_EQ(Coins(), 15);
}

INSTANTIATE_TEST_SUITE_P(PinataAndRamp, BrokenModelTest,
                         ::testing::Values(PaidCase{"pinata", true, false}, PaidCase{"ramp", false, true}));

class PinataTest : public ObstacleFixture
{
};

TEST_F(PinataTest, ConfettiBurstsFiveBelowWithoutRotationForTwoSeconds)
{
    engine::AssetSource::InstallMemory(
        {{kConfettiPath, R"({"kind": "template", "root": {"name": "Confetti"}})"}});
    Pinata& pinata = MakePinata({2, 7, 40});
    // The quarter turn gives the identity check below its meaning: confetti that took the pinata's
    // rotation would fail it.
    pinata.GetTransform().SetEulerAngles({0, 90, 0});
    pinata.m_ConteffiExplosion = engine::TemplateRef(kConfettiPath);
    MakeBreaker(1).TryBreak(pinata);
    // The handle turns false once the object is destroyed, which lets the lifetime checks below
    // work without a dangling pointer.
    const engine::Handle<engine::GameObject> confetti = engine::GameObject::Find("Confetti(Clone)");
    ASSERT_TRUE(confetti);
    EXPECT_TRUE(confetti->GetTransform().GetPosition() == engine::Vector3(2, 2, 40));
    EXPECT_TRUE(confetti->GetTransform().GetRotation() == engine::Quaternion::Identity());
    // 99 frames are 1.98 seconds and 101 are 2.02, on either side of two seconds.
    RunFrames(99);
    EXPECT_TRUE(confetti);
    RunFrames(2);
    EXPECT_FALSE(confetti);
}

} // namespace
} // namespace course
