#pragma once

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"

namespace engine
{
class ParticleSystem;
}

namespace run
{

class CircleScript;

// The build-up on the ground under the chisel while the fever charges, and the burst at its end. While
// charging, the effect lies flat at world y 0.05 whatever carries it; circles of light converge on it ever
// more often, converging particles thicken, and the camera trembles harder. The build-up reaches full
// strength AdvanceTime seconds before the charge ends: circles and particles stop then, the tremble grows
// until the end. The burst is a wide ring, an electric explosion and a strong shake, after the delay given to
// ExplosionEffect.
class FeverEffectScript : public engine::Component
{
    ENGINE_TYPE(FeverEffectScript, engine::Component)
public:
    static constexpr float kGroundHeight = 0.05f;  // world y of the effect while charging
    static constexpr float kCircleHeight = 0.01f;  // local y of the circles over the effect
    static constexpr float kCircleLifetime = 2;    // s
    static constexpr float kExplosionLifetime = 3; // s

    engine::TemplateRef LineCircleRef;                                    // one circle, with a CircleScript
    engine::Handle<engine::ParticleSystem> ConvergingParticles;           // may be empty
    engine::Handle<engine::ParticleSystem> ElectricityExplosionParticles; // may be empty
    float AdvanceTime = 0;                                                // s
    float FacteurAmplitudeCamera = 0; // largest shake amplitude while charging
    float MinFrequency = 0;           // circles per second at the start
    float MaxFrequency = 0;           // circles per second at full strength
    float MinEmission = 0;            // particles per second at the start
    float MaxEmission = 0;            // particles per second at full strength

    engine::RoutineHandle ExplosionCoroutine; // the pending burst
    float Temps = 0;                          // s since the charge began
    float TimeForLoad = 0;                    // s
    float LoadingFactor = 0;
    float TempsCircle = 0; // s toward the next circle
    bool Run = false;

    // The charge's progress: temps / (timeForLoad - advanceTime), 1 and more at full strength. A charge no
    // longer than its advance time (a remote value may make it so) is at full strength at once.
    static float ChargeFactor(float temps, float timeForLoad, float advanceTime);

    void StartLoadingEffect(float newTimeForLoad);
    // Ends the charge and cancels the pending burst.
    void StopLoadingEffect();
    // The burst, `delay` seconds of game time from now.
    void ExplosionEffect(float delay);
    bool IsLoading() const { return Run; }

protected:
    void Awake() override;
    void Update() override;

private:
    void LieOnTheGround();
    void BuildUp(float deltaTime);
    void UpdateCircles(float deltaTime, float strength);
    struct CircleLook
    {
        float radius;
        float width;
        float transparency;
    };
    // A circle under the effect, eased from `from` to `to` over `smoothTime` seconds and destroyed after
    // `lifetime` seconds; nothing without a template.
    void MakeCircle(const CircleLook& from, const CircleLook& to, float smoothTime, float lifetime);
    engine::Routine ExplodeAfter(float delay);
};

} // namespace run
