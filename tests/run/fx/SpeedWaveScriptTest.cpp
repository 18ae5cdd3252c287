/*
 * Checks the life of a speed wave: loading fades its two rings in and adds a pulse to each, every
 * frame turns the rings and follows the target's x, and unloading fades them out and stops the
 * particles. The fixture builds the wave by hand, wiring rings, speeds and target alpha before any
 * test calls Load. Fades are read from the rings' materials after 150 frames of 0.02 s, or 3 s, by
 * when they must have ended.
 */
#include "run/fx/SpeedWaveScript.h"

#include "engine/core/GameObject.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Material.h"
#include "foundation/kit/StartSizeOscillationsComponent.h"
#include "tests/support/RuntimeFixture.h"

#include <gtest/gtest.h>

namespace run
{
namespace
{

// A speed wave with two rings (each with its own material) and particles.
class SpeedWaveScriptTest : public engine::testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        engine::GameObject& root = engine::GameObject::Create("SpeedWave");
        // A y and z other than zero let the follow test see that only x is taken from the target.
        root.GetTransform().SetPosition({0, 1, 2});
        wave = root.AddComponent<SpeedWaveScript>();
        wave->Wave1 = MakeRing("Wave1", root);
        wave->Wave2 = MakeRing("Wave2", root);
        // In degrees per second, with opposite signs and different sizes, so that swapped or
        // shared speeds would show.
        wave->Wave1Speed = 90;
        wave->Wave2Speed = -45;
        wave->Transparency = 0.6f;
        particles = root.AddComponent<engine::ParticleSystem>();
        wave->Particles = particles;
    }
    // Gives each ring a material of its own; with a shared one, fading either ring would change
    // the alpha read for both.
    static engine::MeshRenderer* MakeRing(const char* name, engine::GameObject& parent)
    {
        engine::GameObject& ring = engine::GameObject::Create(name, &parent.GetTransform());
        auto* renderer = ring.AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(engine::Material::Create("Unlit", name));
        return renderer;
    }
    static float Alpha(engine::MeshRenderer& ring) { return ring.GetSharedMaterial()->GetColor().a; }

    SpeedWaveScript* wave = nullptr;
    engine::ParticleSystem* particles = nullptr;
};

TEST_F(SpeedWaveScriptTest, LoadFadesTheRingsInPulsesThemInOppositePhaseAndFollowsTheTargetAlongX)
{
    engine::GameObject& chisel = engine::GameObject::Create("Chisel");
    chisel.GetTransform().SetPosition({3, 8, 9});
    wave->Load(&chisel.GetTransform());

    auto* pulse1 = wave->Wave1->GetComponent<foundation::StartSizeOscillationsComponent>();
    auto* pulse2 = wave->Wave2->GetComponent<foundation::StartSizeOscillationsComponent>();
    ASSERT_NE(pulse1, nullptr);
    ASSERT_NE(pulse2, nullptr);
    EXPECT_FLOAT_EQ(pulse1->Frequence, 2);
    EXPECT_FLOAT_EQ(pulse1->Amplitude, 0.05f);
    EXPECT_FLOAT_EQ(pulse1->DephasageDegres, 0);
    // Half a cycle apart, so one ring grows while the other shrinks.
    EXPECT_FLOAT_EQ(pulse2->DephasageDegres, 180);

    RunFrames(150);
    // The tolerance accepts a fade that ends about 0.01 short of its target.
    EXPECT_NEAR(Alpha(*wave->Wave1), 0.6f, 0.011f);
    EXPECT_NEAR(Alpha(*wave->Wave2), 0.6f, 0.011f);
    // The target is at (3, 8, 9) and the wave began at (0, 1, 2): x comes from the target, y and z
    // stay.
    EXPECT_EQ(wave->GetTransform().GetPosition(), engine::Vector3(3, 1, 2));
    chisel.GetTransform().SetPosition({-2, 0, 40});
    RunFrames(1);
    EXPECT_EQ(wave->GetTransform().GetPosition(), engine::Vector3(-2, 1, 2));
}

TEST_F(SpeedWaveScriptTest, TheRingsTurnAboutTheirOwnUpAxesAtTheirSpeeds)
{
    // Tilts the ring first, so that its own up axis differs from its parent's and a turn about the
    // wrong one gives another result.
    wave->Wave1->GetTransform().SetLocalRotation(engine::Quaternion::Euler(90, 0, 0));
    wave->Load(nullptr);
    RunFrames(50); // 1 s
    // With the turn on the right of the product it applies in the ring's own space; the other
    // order would turn it about the parent's y axis.
    const engine::Quaternion expected1 =
        engine::Quaternion::Euler(90, 0, 0) * engine::Quaternion::Euler(0, 90, 0);
    const engine::Quaternion turned1 = wave->Wave1->GetTransform().GetLocalRotation();
    // Compares by angle, since a pitch of 90° makes Euler angles ambiguous and q and -q stand for
    // the same rotation.
    EXPECT_NEAR(engine::Quaternion::Angle(turned1, expected1), 0, 0.05f);
    // One second at -45° per second reads back as 360 - 45 = 315.
    EXPECT_NEAR(wave->Wave2->GetTransform().GetLocalEulerAngles().y, 315, 0.01f);
    EXPECT_EQ(wave->GetTransform().GetPosition(), engine::Vector3(0, 1, 2)) << "no target: it stays";
}

// The particles must stop inside the call, while the rings need frames to fade. The 3 s after Load
// bring the alpha up first, so that the later 0 is a real change.
TEST_F(SpeedWaveScriptTest, UnLoadFadesTheRingsOutAndStopsTheParticles)
{
    particles->Play();
    wave->Load(nullptr);
    RunFrames(150);
    wave->UnLoad();
    EXPECT_FALSE(particles->IsPlaying());
    RunFrames(150);
    EXPECT_NEAR(Alpha(*wave->Wave1), 0, 0.011f);
    EXPECT_NEAR(Alpha(*wave->Wave2), 0, 0.011f);
}

} // namespace
} // namespace run
