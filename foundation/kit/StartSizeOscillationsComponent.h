#pragma once

#include "engine/core/Component.h"
#include "engine/math/Vector3.h"

namespace foundation
{

// Pulses the local scale without end: Scale = 1 + Amplitude sin(2 pi Frequence Temps + DephasageDegres
// pi / 180), local scale = Scale InitScale. Steps each frame and once more at its first frame.
class StartSizeOscillationsComponent : public engine::Component
{
    ENGINE_TYPE(StartSizeOscillationsComponent, engine::Component)
public:
    float Frequence = 0.0f;       // Hz
    float Amplitude = 0.0f;       // fraction of InitScale
    float DephasageDegres = 0.0f; // phase, degrees
    engine::Vector3 InitScale;    // the local scale when added
    float Temps = 0.0f;           // seconds of game time since added
    float Scale = 1.0f;           // current factor

    void Awake() override;
    void Start() override { Step(); }
    void Update() override { Step(); }

private:
    void Step();
};

} // namespace foundation
