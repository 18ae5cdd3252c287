/*
 * Shows, animates and hides a pair of rings. Load starts the fade and the pulses through MyLib and
 * sets the target, while Update turns the rings and copies the target's x on each frame, whether
 * or not Load has run. UnLoad leaves the target set, so the rings go on turning and following
 * while they fade out.
 */
#include "run/fx/SpeedWaveScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"
#include "foundation/kit/MyLib.h"

namespace run
{

ENGINE_REGISTER_TYPE(SpeedWaveScript, "run.SpeedWaveScript")
{
    type.Field("Particles", &SpeedWaveScript::Particles)
        .Field("Wave1", &SpeedWaveScript::Wave1)
        .Field("Wave2", &SpeedWaveScript::Wave2)
        .Field("Wave1Speed", &SpeedWaveScript::Wave1Speed)
        .Field("Wave2Speed", &SpeedWaveScript::Wave2Speed)
        .Field("Transparency", &SpeedWaveScript::Transparency)
        .Field("m_Target", &SpeedWaveScript::m_Target)
        .Field("m_FadeTime", &SpeedWaveScript::m_FadeTime)
        .Field("m_OscillationFrequency", &SpeedWaveScript::m_OscillationFrequency)
        .Field("m_OscillationAmplitude", &SpeedWaveScript::m_OscillationAmplitude)
        .Field("m_Wave1Phase", &SpeedWaveScript::m_Wave1Phase)
        .Field("m_Wave2Phase", &SpeedWaveScript::m_Wave2Phase);
}

void SpeedWaveScript::Load(engine::Transform* target)
{
    FadeRings(Transparency);
    if (engine::MeshRenderer* wave = Wave1.Get())
        foundation::MyLib::StartSizeOscillations(wave->GetTransform(), m_OscillationFrequency,
                                                 m_OscillationAmplitude, m_Wave1Phase);
    // Only the phase differs from the first ring. With the defaults, 180 degrees apart at 2 Hz,
    // one ring is largest when the other is smallest, and a full pulse takes 0.5 seconds.
    if (engine::MeshRenderer* wave = Wave2.Get())
        foundation::MyLib::StartSizeOscillations(wave->GetTransform(), m_OscillationFrequency,
                                                 m_OscillationAmplitude, m_Wave2Phase);
    // Passing nullptr drops an earlier target, and the object then stays at the last x it was
    // given.
    m_Target = target;
}

void SpeedWaveScript::UnLoad()
{
    FadeRings(0.0f);
    if (engine::ParticleSystem* particles = Particles.Get())
        particles->Stop();
}

void SpeedWaveScript::FadeRings(float alpha)
{
    for (const engine::Handle<engine::MeshRenderer>* ring : {&Wave1, &Wave2})
        if (engine::MeshRenderer* wave = ring->Get())
            foundation::MyLib::ChangeTransparency(*wave, alpha, m_FadeTime, 0.0f);
}

void SpeedWaveScript::Update()
{
    if (const engine::Transform* target = m_Target.Get())
    {
        engine::Transform& transform = GetTransform();
        // The whole position is read and written back so that y and z keep this object's own
        // values.
        engine::Vector3 position = transform.GetPosition();
        position.x = target->GetPosition().x;
        transform.SetPosition(position);
    }
    // Scaling by the frame's time keeps the turning speed independent of the frame rate: 90
    // degrees per second over a 0.02 second frame turns the ring by 1.8 degrees.
    const float seconds = static_cast<float>(engine::Time::DeltaTime());
    if (engine::MeshRenderer* wave = Wave1.Get())
        wave->GetTransform().Rotate(engine::Vector3::Up(), Wave1Speed * seconds, engine::Space::Self);
    if (engine::MeshRenderer* wave = Wave2.Get())
        wave->GetTransform().Rotate(engine::Vector3::Up(), Wave2Speed * seconds, engine::Space::Self);
}

} // namespace run
