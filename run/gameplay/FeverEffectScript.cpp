/*
 * Runs a timed charge and a separately scheduled burst. StartLoadingEffect resets the clock, and
 * Update then holds the effect to the ground and lets BuildUp turn elapsed time into a strength
 * that drives circles, particle emission and camera shake. The charge neither ends itself nor sets
 * off the burst: callers use StopLoadingEffect and ExplosionEffect for that. Converging circles
 * and the burst ring both come from MakeCircle, whose instances ease and expire on their own.
 */
#include "run/gameplay/FeverEffectScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/ParticleSystem.h"
#include "run/camera/CameraScript.h"
#include "run/gameplay/CircleScript.h"

#include <algorithm>

namespace run
{

namespace
{

// The converging circles: from a wide, invisible ring to a bright point in 0.3 s.
constexpr float kConvergingStartRadius = 10;
constexpr float kConvergingSmoothTime = 0.3f;
// The burst ring: from a point to a wide ring fading out, in 0.2 s.
constexpr float kExplosionEndRadius = 30;
constexpr float kExplosionEndWidth = 5;
constexpr float kExplosionSmoothTime = 0.2f;
// Shakes: (duration s, frequency per s, smooth time s); the charge's amplitude grows, the burst's is 1.
constexpr float kChargeShakeDuration = 0.1f;
constexpr float kChargeShakeFrequency = 40;
constexpr float kExplosionShakeDuration = 0.5f;
constexpr float kExplosionShakeAmplitude = 1;
constexpr float kExplosionShakeFrequency = 20;
constexpr float kShakeSmoothTime = 0.05f;

void Shake(float duration, float amplitude, float frequency)
{
    if (CameraScript* camera = CameraScript::Instance())
        camera->ShakeCamera(duration, amplitude, frequency, kShakeSmoothTime);
}

// Asks IsPlaying first, so BuildUp can call this on each frame past full strength without stopping
// the system again.
void StopParticles(const engine::Handle<engine::ParticleSystem>& particles)
{
    if (engine::ParticleSystem* system = particles.Get(); system && system->IsPlaying())
        system->Stop();
}

} // namespace

ENGINE_REGISTER_TYPE(FeverEffectScript, "run.FeverEffectScript")
{
    type.Field("LineCircleRef", &FeverEffectScript::LineCircleRef)
        .Field("ConvergingParticles", &FeverEffectScript::ConvergingParticles)
        .Field("ElectricityExplosionParticles", &FeverEffectScript::ElectricityExplosionParticles)
        .Field("AdvanceTime", &FeverEffectScript::AdvanceTime)
        .Field("FacteurAmplitudeCamera", &FeverEffectScript::FacteurAmplitudeCamera)
        .Field("MinFrequency", &FeverEffectScript::MinFrequency)
        .Field("MaxFrequency", &FeverEffectScript::MaxFrequency)
        .Field("MinEmission", &FeverEffectScript::MinEmission)
        .Field("MaxEmission", &FeverEffectScript::MaxEmission);
}

float FeverEffectScript::ChargeFactor(float temps, float timeForLoad, float advanceTime)
{
    const float buildUp = timeForLoad - advanceTime;
    // With a charge of 3 s and an advance of 1 s, 1 s gives 0.5, 2 s gives 1 and 2.5 s gives 1.25.
    // The test also keeps a zero or negative build-up out of the division.
    return buildUp > 0 ? temps / buildUp : 1.0f;
}

void FeverEffectScript::Awake()
{
    // The systems may sit on children not yet enabled: playing on awake is switched off too, so that they
    // stay stopped once they are.
    for (const engine::Handle<engine::ParticleSystem>& particles :
         {ConvergingParticles, ElectricityExplosionParticles})
        if (engine::ParticleSystem* system = particles.Get())
        {
            system->Main().playOnAwake = false;
            system->Stop();
        }
}

// Calling this during a charge restarts it from zero. A pending burst is not touched.
void FeverEffectScript::StartLoadingEffect(float newTimeForLoad)
{
    Run = true;
    TimeForLoad = newTimeForLoad;
    Temps = 0;
    LoadingFactor = 0;
    if (engine::ParticleSystem* particles = ConvergingParticles.Get())
        particles->Play();
}

void FeverEffectScript::StopLoadingEffect()
{
    Run = false;
    StopParticles(ConvergingParticles);
    // Stopping before the delay has passed means no burst at all. Once the burst has begun, its
    // ring and particles are left to finish.
    StopRoutine(ExplosionCoroutine);
    ExplosionCoroutine = {};
}

void FeverEffectScript::ExplosionEffect(float delay)
{
    // At most one burst is pending; a second call drops the first and counts its delay from now.
    StopRoutine(ExplosionCoroutine);
    ExplosionCoroutine = StartRoutine(ExplodeAfter(delay));
}

void FeverEffectScript::Update()
{
    if (!Run)
        return;
    LieOnTheGround();
    BuildUp(static_cast<float>(engine::Time::DeltaTime()));
}

void FeverEffectScript::LieOnTheGround()
{
    engine::Transform& transform = GetTransform();
    const engine::Vector3 position = transform.GetPosition();
    // World position and rotation are rewritten each frame of the charge, so a parent that rises
    // or tilts moves the effect in x and z alone.
    transform.SetPositionAndRotation({position.x, kGroundHeight, position.z}, engine::Quaternion::Identity());
}

void FeverEffectScript::BuildUp(float deltaTime)
{
    Temps += deltaTime;
    LoadingFactor = ChargeFactor(Temps, TimeForLoad, AdvanceTime);
    // Below full strength the emission rate is interpolated: from 10 to 50 particles per second,
    // strength 0.5 gives 30.
    if (LoadingFactor < 1)
    {
        const float strength = std::clamp(LoadingFactor, 0.0f, 1.0f);
        UpdateCircles(deltaTime, strength);
        if (engine::ParticleSystem* particles = ConvergingParticles.Get())
            particles->SetEmissionRate(MinEmission + (MaxEmission - MinEmission) * strength);
    }
    else
    {
        StopParticles(ConvergingParticles);
    }
    // Runs past full strength, up to the end of the charge. With FacteurAmplitudeCamera 0.4 and a
    // 3 s charge, the amplitude at 1.5 s is 0.2. Each shake lasts 0.1 s, so the tremble goes on as
    // long as frames renew it. A charge of 0 s fails the test and never divides by zero.
    if (Temps < TimeForLoad)
        Shake(kChargeShakeDuration, FacteurAmplitudeCamera * Temps / TimeForLoad, kChargeShakeFrequency);
}

void FeverEffectScript::UpdateCircles(float deltaTime, float strength)
{
    TempsCircle += deltaTime;
    const float frequency = MinFrequency + (MaxFrequency - MinFrequency) * strength;
    // A zero frequency means no circles and has no period to compute.
    if (frequency <= 0)
        return;
    const float period = 1 / frequency;
    if (TempsCircle < period)
        return;
    // Subtracting the period instead of zeroing keeps the average rate independent of the frame
    // rate. With 0.5 s gathered and a period of 0.2 s, one circle appears now and 0.3 s remains,
    // enough for another on the next frame.
    TempsCircle -= period;
    // Transparency is an alpha, so the ring starts invisible with no width and ends opaque at
    // radius 0.
    MakeCircle({kConvergingStartRadius, 0, 0}, {0, 1, 1}, kConvergingSmoothTime, kCircleLifetime);
}

void FeverEffectScript::MakeCircle(const CircleLook& from, const CircleLook& to, float smoothTime,
                                   float lifetime)
{
    engine::GameObject* object = LineCircleRef.Instantiate(&GetTransform());
    if (!object)
        return;
    object->GetTransform().SetLocalPosition({0, kCircleHeight, 0});
    // Scheduled before the component is looked up, so an instance without a CircleScript is
    // removed as well.
    engine::Runtime::Destroy(object, lifetime);
    CircleScript* circle = object->GetComponent<CircleScript>();
    if (!circle)
        return;
    // Start values go in first, since the Change calls ease from the circle's current values.
    circle->SetRadius(from.radius);
    circle->SetWidth(from.width);
    circle->SetTransparency(from.transparency);
    circle->ChangeRadius(to.radius, smoothTime);
    circle->ChangeWidth(to.width, smoothTime);
    circle->ChangeTransparency(to.transparency, smoothTime);
}

engine::Routine FeverEffectScript::ExplodeAfter(float delay)
{
    co_await engine::WaitForSeconds(delay);
    // The handle stands for a burst still waiting. Emptied here, it keeps a later
    // StopLoadingEffect or ExplosionEffect from acting on a routine that is past its delay.
    ExplosionCoroutine = {};
    MakeCircle({0, 0, 1}, {kExplosionEndRadius, kExplosionEndWidth, 0}, kExplosionSmoothTime,
               kExplosionLifetime);
    if (engine::ParticleSystem* particles = ElectricityExplosionParticles.Get())
        particles->Play();
    Shake(kExplosionShakeDuration, kExplosionShakeAmplitude, kExplosionShakeFrequency);
}

} // namespace run
