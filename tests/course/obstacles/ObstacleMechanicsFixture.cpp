/*
 * Sets up physics, silent audio and a live SoundManager, then supplies the breakers that tests
 * strike obstacles with. A break can be observed in two ways: as an entry in breaks, added by the
 * OnBreak subscription, and as a sound count read back from the manager.
 */
#include "tests/course/obstacles/ObstacleMechanicsFixture.h"

#include "engine/audio/Audio.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/math/AnimationCurve.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "run/ambience/SoundManager.h"

#include <memory>

namespace course::testing
{

ENGINE_REGISTER_TYPE(GloveBreaker, "tests.course.obstacles.GloveBreaker") {}
// IBox is declared here because ENGINE_TYPE names only Component as the base.
ENGINE_REGISTER_TYPE(FakeBox, "tests.course.obstacles.FakeBox")
{
    type.Implements<IBox>();
}

void ObstacleMechanicsFixture::SetUp()
{
    SdkFixture::SetUp();
    engine::Physics::Install();
    engine::Audio::Install(std::make_unique<engine::NullAudioBackend>());
    // Needs the audio backend installed first, since the manager wakes inside Make.
    sounds = &Make<run::SoundManager>("SoundManager");
    m_BreakToken = run::Breaker::OnBreak.Subscribe([this](run::Breaker& breaker, engine::Component& broken)
                                                   { breaks.emplace_back(&breaker, &broken); });
}

void ObstacleMechanicsFixture::TearDown()
{
    run::Breaker::OnBreak.Unsubscribe(m_BreakToken);
    engine::Audio::Shutdown();
    SdkFixture::TearDown();
}

// The curve gives a radius of 0.5 at each angle from 0 to 360 and is in place before the roll
// wakes. Strength follows activation, so nothing done on waking can replace it.
run::SpiralScrit& ObstacleMechanicsFixture::MakeRoll(bool held, int strength)
{
    engine::GameObject& object = engine::GameObject::Create("Roll");
    object.SetActive(false);
    engine::Rigidbody* body = object.AddComponent<engine::Rigidbody>();
    body->SetKinematic(held);
    body->SetUseGravity(false);
    run::SpiralScrit* roll = object.AddComponent<run::SpiralScrit>();
    roll->RadiusByAngle = engine::AnimationCurve::Constant(0, 360, 0.5f);
    object.SetActive(true);
    roll->SetStrength(strength);
    return *roll;
}

run::ChiselScript& ObstacleMechanicsFixture::MakeChisel(int strength)
{
    // Dormant: a chisel that never wakes needs no level, only its strength.
    engine::GameObject& object = engine::GameObject::Create("Chisel");
    object.SetActive(false);
    run::ChiselScript* chisel = object.AddComponent<run::ChiselScript>();
    chisel->SetStrength(strength);
    return *chisel;
}

GloveBreaker& ObstacleMechanicsFixture::MakeGlove()
{
    GloveBreaker& glove = Make<GloveBreaker>("BoxingGlove");
    glove.SetStrength(1000);
    return glove;
}

// A sound that never played has no entry in the map, so a lookup that finds nothing counts as 0.
int ObstacleMechanicsFixture::BreakSounds() const
{
    const auto found = sounds->PlayedCounts().find(run::Sounds::WALL_DESTRUCTION);
    return found == sounds->PlayedCounts().end() ? 0 : found->second;
}

} // namespace course::testing
