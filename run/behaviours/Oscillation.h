#pragma once

#include "engine/core/Component.h"
#include "engine/core/EnumInfo.h"
#include "engine/math/Vector3.h"

namespace run
{

// Moves, turns or scales its object along three independent sine waves (one per axis) about the pose it had
// when the waves started, fading the waves' frequencies and amplitudes in over StartDuration and out over
// StopDuration; once faded out the captured pose is put back. The wave times keep running across stops, so a
// restart continues each wave where it was. Skins carry it on parts that flap while the chisel flies.
class Oscillation : public engine::Component
{
    ENGINE_TYPE(Oscillation, engine::Component)
public:
    // What the waves drive.
    enum class IdleType
    {
        POSITION = 0, // local position, world units
        ROTATION = 1, // local Euler angles, degrees
        SCALE = 2,    // local scale, as a fraction of the captured scale
    };
    ENGINE_REGISTER_MEMBER_ENUM(IdleType, {{"POSITION", IdleType::POSITION},
                                           {"ROTATION", IdleType::ROTATION},
                                           {"SCALE", IdleType::SCALE}})

    enum class IdleState
    {
        STOPPED = 0,
        STARTING = 1,
        PLAYING = 2,
        STOPPING = 3,
    };
    ENGINE_REGISTER_MEMBER_ENUM(IdleState, {{"STOPPED", IdleState::STOPPED},
                                            {"STARTING", IdleState::STARTING},
                                            {"PLAYING", IdleState::PLAYING},
                                            {"STOPPING", IdleState::STOPPING}})

    IdleType UseFor = IdleType::POSITION;
    bool PlayOnAwake = true;     // start at the first frame
    float StartDuration = 0;     // fade-in, s; 0 or less: full waves at once
    float StopDuration = 0;      // fade-out, s; 0 or less: stopped at once
    engine::Vector3 Frequences;  // per axis, Hz
    engine::Vector3 Amplitudes;  // per axis: units, degrees or a fraction of the captured scale
    engine::Vector3 PhaseShifts; // per axis, degrees

    IdleType CurrentUseFor = IdleType::POSITION; // the type captured when the waves started
    engine::Vector3 CurrentFrequences;
    engine::Vector3 CurrentAmplitudes;
    engine::Vector3 CurrentPhaseShifts; // radians
    engine::Vector3 PreviousFrequences; // when the last fade began
    engine::Vector3 PreviousAmplitudes;
    engine::Vector3 Init; // the local position, Euler angles or scale captured at the start
    IdleState CurrentIdleState = IdleState::STOPPED;
    float Timer = 0; // s in the current fade
    float TimeX = 0; // accumulated wave cycles per axis
    float TimeY = 0;
    float TimeZ = 0;

    // Fades the waves in (from STOPPED after capturing the pose); nothing while already STARTING.
    void StartOscillations();
    // Fades the waves out; nothing while already STOPPING.
    void StopOscillations();
    // Enters a state: STOPPED puts the captured pose back; STOPPING and STARTING remember the current values
    // as the fade's start; any moving state entered from STOPPED captures the pose first. Nothing when the
    // state is already in force.
    void ChangeState(IdleState newState);
    // Captures UseFor and the pose it drives.
    void RunInit();
    // Puts the captured pose back.
    void RunReset();

protected:
    void Start() override;
    void Update() override;

private:
    void RememberCurrentValues();
    void FadeIn(float deltaTime);
    void FadeOut(float deltaTime);
    void ApplyWaves(float deltaTime);
};

} // namespace run
