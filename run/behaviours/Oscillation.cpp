/*
 * Drives one local transform property as a captured base value plus a sine wave per axis.
 * ChangeState is the entry to a fade: it captures the base when leaving STOPPED and records the
 * present wave values as the fade's start. Update then advances the fade or copies the configured
 * values, and ApplyWaves writes the pose. The end of a fade is the exception, since FadeIn and
 * FadeOut set the state themselves without ChangeState. Each write starts from Init rather than
 * from the current pose, so no drift builds up, but other changes to the same property are
 * overwritten while the waves run.
 */
#include "run/behaviours/Oscillation.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/MathFunctions.h"

#include <cmath>

namespace run
{

ENGINE_REGISTER_TYPE(Oscillation, "run.Oscillation")
{
    type.Field("UseFor", &Oscillation::UseFor)
        .Field("PlayOnAwake", &Oscillation::PlayOnAwake)
        .Field("StartDuration", &Oscillation::StartDuration)
        .Field("StopDuration", &Oscillation::StopDuration)
        .Field("Frequences", &Oscillation::Frequences)
        .Field("Amplitudes", &Oscillation::Amplitudes)
        .Field("PhaseShifts", &Oscillation::PhaseShifts)
        .Method("StartOscillations", &Oscillation::StartOscillations)
        .Method("StopOscillations", &Oscillation::StopOscillations);
}

namespace
{

// Progress of a fade: Timer / duration in [0, 1]; a duration of 0 or less is over at once.
float FadeFraction(float timer, float duration)
{
    return duration > 0 ? engine::Clamp01(timer / duration) : 1.0f;
}

// PhaseShifts is set in degrees while std::sin takes radians: 90 becomes about 1.571.
engine::Vector3 DegreesToRadians(const engine::Vector3& degrees)
{
    return degrees * engine::kDeg2Rad;
}

} // namespace

void Oscillation::Start()
{
    if (PlayOnAwake)
        StartOscillations();
}

void Oscillation::StartOscillations()
{
    ChangeState(IdleState::STARTING);
}

void Oscillation::StopOscillations()
{
    ChangeState(IdleState::STOPPING);
}

void Oscillation::ChangeState(IdleState newState)
{
    // Without this, repeating a request during its own fade would set Timer back to 0 and stretch
    // the fade.
    if (newState == CurrentIdleState)
        return;
    // A pose is captured before the waves move anything, whichever moving state comes first.
    if (CurrentIdleState == IdleState::STOPPED)
        RunInit();
    // Start and stop can interrupt each other without a jump, because a fade begins at the values
    // in force. With amplitude 2 and StopDuration 1, a restart after 0.25 s begins at 1.5; with
    // StartDuration 0.5 it has reached 1.75 another 0.25 s later. Init is not captured again here,
    // as the object is displaced by the waves at that moment.
    if (newState == IdleState::STOPPED)
        RunReset();
    else if (newState == IdleState::STARTING || newState == IdleState::STOPPING)
        RememberCurrentValues();
    CurrentIdleState = newState;
    Timer = 0;
}

void Oscillation::RunInit()
{
    // The type is frozen together with Init, so editing UseFor while the waves run cannot make a
    // position be written back as a scale; the edit counts from the next start out of STOPPED.
    CurrentUseFor = UseFor;
    const engine::Transform& transform = GetTransform();
    switch (CurrentUseFor)
    {
    case IdleType::POSITION:
        Init = transform.GetLocalPosition();
        break;
    case IdleType::ROTATION:
        Init = transform.GetLocalEulerAngles();
        break;
    case IdleType::SCALE:
        Init = transform.GetLocalScale();
        break;
    }
}

void Oscillation::RunReset()
{
    engine::Transform& transform = GetTransform();
    switch (CurrentUseFor)
    {
    case IdleType::POSITION:
        transform.SetLocalPosition(Init);
        break;
    case IdleType::ROTATION:
        transform.SetLocalEulerAngles(Init);
        break;
    case IdleType::SCALE:
        transform.SetLocalScale(Init);
        break;
    }
}

void Oscillation::RememberCurrentValues()
{
    PreviousFrequences = CurrentFrequences;
    PreviousAmplitudes = CurrentAmplitudes;
}

void Oscillation::Update()
{
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    switch (CurrentIdleState)
    {
    case IdleState::STOPPED:
        return;
    case IdleState::STARTING:
        FadeIn(deltaTime);
        break;
    case IdleState::PLAYING:
        // Edits to frequencies and amplitudes show at once while playing; PhaseShifts is converted
        // only in the fades.
        CurrentFrequences = Frequences;
        CurrentAmplitudes = Amplitudes;
        break;
    case IdleState::STOPPING:
        FadeOut(deltaTime);
        break;
    }
    // A fade-out that ended has put the pose back: no wave moves it again.
    if (CurrentIdleState != IdleState::STOPPED)
        ApplyWaves(deltaTime);
}

void Oscillation::FadeIn(float deltaTime)
{
    Timer += deltaTime;
    const float f = FadeFraction(Timer, StartDuration);
    CurrentFrequences = PreviousFrequences + (Frequences - PreviousFrequences) * f;
    CurrentAmplitudes = PreviousAmplitudes + (Amplitudes - PreviousAmplitudes) * f;
    CurrentPhaseShifts = DegreesToRadians(PhaseShifts);
    // The test is strict, yet a duration of 0 ends in its first update with a positive frame time,
    // where the fraction is already 1.
    if (Timer > StartDuration)
    {
        CurrentIdleState = IdleState::PLAYING;
        Timer = 0;
    }
}

void Oscillation::FadeOut(float deltaTime)
{
    Timer += deltaTime;
    const float f = FadeFraction(Timer, StopDuration);
    CurrentFrequences = PreviousFrequences * (1 - f);
    CurrentAmplitudes = PreviousAmplitudes * (1 - f);
    CurrentPhaseShifts = DegreesToRadians(PhaseShifts);
    if (Timer > StopDuration)
    {
        // The amplitudes are 0 by now, but the transform still holds the previous frame's wave, so
        // the pose has to be written back explicitly.
        RunReset();
        CurrentIdleState = IdleState::STOPPED;
        Timer = 0;
    }
}

void Oscillation::ApplyWaves(float deltaTime)
{
    // Cycles are summed step by step, since multiplying total time by a changing frequency would
    // make the wave jump: after 10 s, going from 1 to 2 Hz would leap from cycle 10 to 20.
    TimeX += deltaTime * CurrentFrequences.x;
    TimeY += deltaTime * CurrentFrequences.y;
    TimeZ += deltaTime * CurrentFrequences.z;
    constexpr float kTwoPi = 2.0f * engine::kPi;
    const engine::Vector3 wave = {CurrentAmplitudes.x * std::sin(kTwoPi * TimeX + CurrentPhaseShifts.x),
                                  CurrentAmplitudes.y * std::sin(kTwoPi * TimeY + CurrentPhaseShifts.y),
                                  CurrentAmplitudes.z * std::sin(kTwoPi * TimeZ + CurrentPhaseShifts.z)};
    engine::Transform& transform = GetTransform();
    switch (CurrentUseFor)
    {
    case IdleType::POSITION:
        transform.SetLocalPosition(Init + wave);
        break;
    case IdleType::ROTATION:
        transform.SetLocalEulerAngles(Init + wave);
        break;
    case IdleType::SCALE:
        // The wave is a fraction of the captured scale here: a scale of 2 with a wave of 0.5 gives
        // 2 + 2 * 0.5 = 3.
        transform.SetLocalScale(Init + engine::Vector3::Scale(Init, wave));
        break;
    }
}

} // namespace run
