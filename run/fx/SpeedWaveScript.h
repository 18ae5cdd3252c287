#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Transform.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"

namespace run
{

// The speed rings of fever and of the boxing glove: two rings that fade in and pulse in opposite phase while
// loaded, turn about their own up axes each frame, and, given a target, keep to the target's world x.
class SpeedWaveScript final : public engine::Component
{
    ENGINE_TYPE(SpeedWaveScript, engine::Component)
public:
    engine::Handle<engine::ParticleSystem> Particles; // stopped by UnLoad; may be empty
    engine::Handle<engine::MeshRenderer> Wave1;       // the two rings; either may be empty
    engine::Handle<engine::MeshRenderer> Wave2;
    float Wave1Speed = 0.0f;                    // degrees per second about the ring's own up axis
    float Wave2Speed = 0.0f;                    // the same for the second ring
    float Transparency = 1.0f;                  // the rings' alpha when shown
    engine::Handle<engine::Transform> m_Target; // followed along x; empty: the rings stay where they are
    float m_FadeTime = 0.5f;                    // smooth time of the rings' fades, seconds
    float m_OscillationFrequency = 2.0f;        // the rings' size pulse, Hz
    float m_OscillationAmplitude = 0.05f;       // fraction of the ring's size
    float m_Wave1Phase = 0.0f;                  // degrees
    float m_Wave2Phase = 180.0f;                // degrees

    // Fades the rings in to Transparency, starts their pulses and follows `target` (nullptr: none).
    void Load(engine::Transform* target);
    // Fades the rings out and stops the particles.
    void UnLoad();

protected:
    void Update() override;

private:
    void FadeRings(float alpha);
};

} // namespace run
