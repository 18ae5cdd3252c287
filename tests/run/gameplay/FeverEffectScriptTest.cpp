/*
 * Charges, cancels and releases a FeverEffectScript in a small scene, and reads the outcome from
 * its particle systems, the circles under it and the camera's shake values. SetUp instantiates the
 * effect from JSON held in memory; a test then calls StartLoadingEffect, with ExplosionEffect
 * where it wants the burst, and advances frames. RunUntil steps by the effect's own clock, other
 * places count frames. Circles are told apart by their target radius: 0 for the converging ones,
 * 30 for the burst's ring.
 */
#include "run/gameplay/FeverEffectScript.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/TemplateRef.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "run/camera/CameraScript.h"
#include "run/gameplay/CircleScript.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace run
{
namespace
{

// The effect's JSON spells this path out again, so both must change together.
constexpr const char* kCirclePath = "fx/Circle.json";
constexpr const char* kEffectPath = "fx/FeverEffect.json";
constexpr float kAdvanceTime = 0.5f;
// The amplitude and the two emission rates repeat numbers written in the effect's JSON in SetUp; a
// change to one side alone breaks the expected values.
constexpr float kAmplitude = 0.3f;
constexpr float kMinEmission = 20;
constexpr float kMaxEmission = 100;

// The effect made from a template as the chisel makes it, under a carrier raised 2 above the ground and
// turned, with its two particle systems (playing on awake) and a circle template; a camera rig to read the
// shakes from.
class FeverEffectScriptTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        // Each "ref" names the "id" of a component further down the same template, which is how
        // the script receives the particle systems of its two children.
        const std::string effect = R"({"kind": "template", "root": {"name": "FeverEffect",
            "components": [{"type": "run.FeverEffectScript", "fields": {
                "LineCircleRef": {"template": "fx/Circle.json"},
                "ConvergingParticles": {"ref": "converging"},
                "ElectricityExplosionParticles": {"ref": "explosion"},
                "AdvanceTime": 0.5, "FacteurAmplitudeCamera": 0.3,
                "MinFrequency": 2, "MaxFrequency": 10, "MinEmission": 20, "MaxEmission": 100}}],
            "children": [
                {"name": "Converging", "components": [{"type": "engine.ParticleSystem", "id": "converging"}]},
                {"name": "Explosion", "components": [{"type": "engine.ParticleSystem", "id": "explosion"}]}]}})";
        const std::string circle = R"({"kind": "template", "root": {"name": "Circle", "components": [
            {"type": "engine.LineRenderer", "fields": {"useWorldSpace": false, "loop": true}},
            {"type": "run.CircleScript"}]}})";
        // Both templates must be installed before the effect is instantiated below, since its path
        // is looked up among them.
        engine::AssetSource::InstallMemory({{kCirclePath, circle}, {kEffectPath, effect}});
        engine::GameObject& rig = engine::GameObject::Create("CameraRig");
        engine::GameObject& holder = engine::GameObject::Create("CameraShake", &rig.GetTransform());
        camera =
            engine::GameObject::Create("Main Camera", &holder.GetTransform()).AddComponent<CameraScript>();
        engine::GameObject& carrier = engine::GameObject::Create("Blade");
        // The position and the turn are far from zero, so an effect that merely kept its local
        // placement would not pass for one lying flat on the ground.
        carrier.GetTransform().SetPosition({1, 2, 3});
        carrier.GetTransform().SetEulerAngles({10, 20, 30});
        engine::GameObject* object = engine::TemplateRef(kEffectPath).Instantiate(&carrier.GetTransform());
        // A fatal failure in SetUp makes gtest skip the test body, so Effect() can dereference the
        // pointer without a check.
        ASSERT_NE(object, nullptr);
        effect_ = object->GetComponent<FeverEffectScript>();
        ASSERT_NE(effect_, nullptr);
    }
    void TearDown() override
    {
        RuntimeFixture::TearDown();
        // Emptied after the base TearDown, so that these templates do not carry over into the next
        // test.
        engine::AssetSource::InstallMemory({});
    }

    FeverEffectScript& Effect() { return *effect_; }
    engine::ParticleSystem& Converging() { return *Effect().ConvergingParticles.Get(); }
    engine::ParticleSystem& Explosion() { return *Effect().ElectricityExplosionParticles.Get(); }
    std::vector<CircleScript*> Circles()
    {
        std::vector<CircleScript*> circles;
        // Looks at direct children and passes over those without a CircleScript, such as the two
        // particle objects. The list keeps the order of the children.
        for (engine::Transform* child : Effect().GetTransform().Children())
            if (CircleScript* circle = child->GetComponent<CircleScript>())
                circles.push_back(circle);
        return circles;
    }
    // Circles made in the last frame: they still hold their start values.
    int NewConvergingCircles()
    {
        int count = 0;
        // The target of 0 keeps the burst's ring, which heads for 30, out of the count.
        for (CircleScript* circle : Circles())
            count += circle->Radius == 10 && circle->RadiusTarget == 0 ? 1 : 0;
        return count;
    }
    // Runs frames until the charge's clock reaches `seconds`, counting the circles made meanwhile.
    int RunUntil(float seconds)
    {
        int made = 0;
        // The 0.001 absorbs rounding: a clock that has summed to 0.4999 counts as 0.5 instead of
        // costing one more frame. Frames go one at a time because a circle is recognisable as new
        // just in the frame that made it. The clock must be running, or the loop does not end; if
        // it is already past `seconds`, no frame runs and the result is 0.
        while (Effect().Temps < seconds - 0.001f)
        {
            RunFrames(1);
            made += NewConvergingCircles();
        }
        return made;
    }

    CameraScript* camera = nullptr;
    FeverEffectScript* effect_ = nullptr;
};

TEST_F(FeverEffectScriptTest, BothParticleSystemsAreStoppedAtCreation)
{
    // The systems are set to play on awake, so finding them silent before any frame means the
    // effect itself stopped them.
    EXPECT_FALSE(Converging().IsPlaying());
    EXPECT_FALSE(Explosion().IsPlaying());
    RunFrames(10);
    EXPECT_TRUE(Circles().empty()) << "nothing before a charge";
    EXPECT_FALSE(Effect().IsLoading());
}

TEST_F(FeverEffectScriptTest, TheChargeBuildsUpUntilItsAdvanceTimeAndTheShakeUntilItsEnd)
{
    Effect().StartLoadingEffect(3);
    EXPECT_TRUE(Converging().IsPlaying());
    const int early = RunUntil(0.5f);
    // The shake grows over the whole 3 s, not over the 2.5 s of build-up: 0.3 x 0.5 / 3 = 0.05.
    EXPECT_NEAR(camera->AmplitudeVibrations, kAmplitude * 0.5f / 3, 1e-4f);
    EXPECT_EQ(camera->FrequenceVibrations, 40);
    RunUntil(1.26f); // about half the build-up of 2.5 s
    const float half = Effect().Temps / 2.5f;
    EXPECT_NEAR(half, 0.5f, 0.01f);
    EXPECT_NEAR(Effect().LoadingFactor, half, 1e-5f);
    // At half strength this is 20 + 80 x 0.5 = 60.
    EXPECT_NEAR(Converging().GetEmissionRate(), kMinEmission + (kMaxEmission - kMinEmission) * half, 1e-3f);
    RunUntil(2.0f);
    // This stretch of 0.48 s is slightly shorter than the first one of 0.5 s, so a higher count
    // must come from a faster rhythm.
    const int late = RunUntil(2.48f);
    EXPECT_GT(late, early) << "circles come faster as the charge builds: " << early << " then " << late;
    // At 2.48 s the factor is 0.992 and the rate 20 + 80 x 0.992 = 99.4, hence the wide tolerance.
    EXPECT_NEAR(Converging().GetEmissionRate(), kMaxEmission, 1.5f);
    EXPECT_TRUE(Converging().IsPlaying());

    // Steps past 2.5 s first, so that a circle made right at the boundary is not counted in the
    // next stretch.
    RunUntil(2.52f);
    EXPECT_EQ(RunUntil(2.98f), 0) << "full strength at 2.5 s: no circle after it";
    EXPECT_FALSE(Converging().IsPlaying());
    EXPECT_NEAR(camera->AmplitudeVibrations, kAmplitude * 2.98f / 3, 1e-3f) << "the shake still grows";
    // One more frame brings the clock to about the end of the charge. The camera keeps the last
    // amplitude it was given, so an unchanged value half a second later shows that nothing wrote
    // to it since.
    RunFrames(1);
    const float last = camera->AmplitudeVibrations;
    RunUntil(3.5f);
    EXPECT_EQ(camera->AmplitudeVibrations, last) << "no charge shake once the charge is over";
    EXPECT_LT(last, kAmplitude);
}

TEST_F(FeverEffectScriptTest, TheChargeLiesFlatOnTheGroundUnderItsCarrier)
{
    Effect().StartLoadingEffect(3);
    RunFrames(1);
    engine::Transform& transform = Effect().GetTransform();
    const engine::Vector3 carrier = transform.GetParent()->GetPosition();
    EXPECT_NEAR(transform.GetPosition().y, FeverEffectScript::kGroundHeight, 1e-5f);
    EXPECT_NEAR(transform.GetPosition().x, carrier.x, 1e-4f);
    EXPECT_NEAR(transform.GetPosition().z, carrier.z, 1e-4f);
    EXPECT_NEAR(engine::Quaternion::Angle(transform.GetRotation(), engine::Quaternion::Identity()), 0, 1e-3f);
}

TEST_F(FeverEffectScriptTest, AConvergingCircleShrinksIntoSightAndGoesAfterTwoSeconds)
{
    Effect().StartLoadingEffect(3);
    // Stops in the very frame that makes the first circle, while it still has its start values,
    // and gives up after 50 frames so that a charge without circles fails at the assertion instead
    // of hanging.
    for (int frame = 0; frame < 50 && NewConvergingCircles() == 0; ++frame)
        RunFrames(1);
    ASSERT_EQ(NewConvergingCircles(), 1);
    CircleScript& first = *Circles().back();
    EXPECT_NEAR(first.GetTransform().GetLocalPosition().y, FeverEffectScript::kCircleHeight, 1e-6f);
    EXPECT_EQ(first.Width, 0);
    EXPECT_EQ(first.Transparency, 0);
    // Long enough for the three easings to end, yet short of the circle's two seconds, so `first`
    // may still be read.
    RunFrames(90);
    EXPECT_EQ(first.Radius, 0);
    EXPECT_EQ(first.Width, 1);
    EXPECT_EQ(first.Transparency, 1);
    // The handle turns false when the circle is destroyed, whereas the reference `first` would be
    // left dangling and must not be used after the next frames.
    const engine::Handle<CircleScript> kept = &first;
    RunFrames(15); // past its two seconds
    EXPECT_FALSE(kept);
}

TEST_F(FeverEffectScriptTest, TheBurstComesAfterItsDelayUnlessTheChargeIsCancelled)
{
    for (const bool cancelled : {false, true})
    {
        SCOPED_TRACE(cancelled ? "cancelled" : "completed");
        Effect().StartLoadingEffect(1);
        // The charge and the burst's delay have the same length, so the burst is still pending
        // when the 25 frames are over and a cancel can stop it.
        Effect().ExplosionEffect(1);
        RunFrames(25);
        if (cancelled)
        {
            Effect().StopLoadingEffect();
            EXPECT_FALSE(Effect().IsLoading());
            EXPECT_FALSE(Converging().IsPlaying());
        }
        const int before = static_cast<int>(Circles().size());
        RunFrames(30);
        CircleScript* ring = nullptr;
        for (CircleScript* circle : Circles())
            if (circle->RadiusTarget == 30)
                ring = circle;
        EXPECT_EQ(Explosion().IsPlaying(), !cancelled);
        EXPECT_EQ(ring != nullptr, !cancelled);
        // The charge's own shake stays below 0.3, so an amplitude of exactly 1 can come from the
        // burst alone.
        EXPECT_EQ(camera->AmplitudeVibrations == 1, !cancelled);
        if (cancelled)
        {
            // Older circles may expire during the 30 frames, so the count may fall but must not
            // rise.
            EXPECT_LE(static_cast<int>(Circles().size()), before) << "no circle after a cancel";
        }
        else
        {
            EXPECT_EQ(camera->FrequenceVibrations, 20);
            EXPECT_EQ(ring->WidthTarget, 5);
            EXPECT_EQ(ring->TransparencyTarget, 0);
            RunFrames(80);
            EXPECT_EQ(ring->Radius, 30);
            EXPECT_EQ(ring->Transparency, 0);
        }
        TearDown();
        SetUp();
    }
}

TEST_F(FeverEffectScriptTest, TheChargeFactorCountsTheBuildUpAndNeverDividesByZero)
{
    struct FactorCase
    {
        float temps, timeForLoad, advanceTime, factor;
    };
    // The factor is temps / (timeForLoad - advanceTime): 1.5 / 2.5 = 0.6. It is not capped, as 3 /
    // 2.5 = 1.2 shows. When the build-up is zero or negative, as for 0.3 - 0.5, the result is 1
    // without a division, even at time 0.
    const FactorCase cases[] = {
        {1.5f, 3, 0.5f, 0.6f}, {2.5f, 3, 0.5f, 1}, {0, 3, 0.5f, 0},       {3, 3, 0.5f, 1.2f},
        {0, 0.5f, 0.5f, 1},    {0, 0.3f, 0.5f, 1}, {0.2f, 0.3f, 0.5f, 1}, {0, 0, 0, 1},
    };
    for (const FactorCase& c : cases)
    {
        EXPECT_FLOAT_EQ(FeverEffectScript::ChargeFactor(c.temps, c.timeForLoad, c.advanceTime), c.factor)
            << c.temps << " s of " << c.timeForLoad << " s, " << c.advanceTime << " s ahead";
    }
}

TEST_F(FeverEffectScriptTest, AChargeNoLongerThanItsAdvanceTimeIsAtFullStrengthAtOnce)
{
    // The build-up would last 0.4 - 0.5 = -0.1 s, so the factor is 1 from the first frame and
    // neither particles nor circles get a turn.
    Effect().StartLoadingEffect(0.4f);
    RunFrames(1);
    EXPECT_EQ(Effect().LoadingFactor, 1);
    EXPECT_FALSE(Converging().IsPlaying());
    EXPECT_TRUE(Circles().empty());
    EXPECT_GT(camera->AmplitudeVibrations, 0) << "the shake still grows over the charge";
    EXPECT_LT(camera->AmplitudeVibrations, kAmplitude);
}

} // namespace
} // namespace run
