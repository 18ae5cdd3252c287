#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "foundation/kit/SingletonMB.h"
#include "run/gameplay/GameplayType.h"

namespace course
{
class PathElementScript;
class Section;
} // namespace course

namespace run
{

class ChiselScript;

// The run's mechanics in force and the switch between them. Flying and the turning log follow the path
// element and section under the chisel; fever and the boxing glove are started and ended by the chisel, and
// while one of them runs the path cannot switch the mode. A switch stops the old mode, then starts the new
// one, and only then names the new one: while a mode starts, CurrentGameplay still names the old. Each mode
// retunes the chisel (speed lock, strength, invincibility, blade, yaw), the camera and the effects.
class GameplayManager final : public foundation::SingletonMB<GameplayManager>
{
    ENGINE_TYPE(GameplayManager, engine::Component)
public:
    // The glove's template, made under the chisel's root at the first frame; may be empty (no glove).
    engine::TemplateRef BoxingGloveRef;
    // The last element and section the chisel reported; empty when none.
    engine::Handle<course::PathElementScript> CurrentPathElement;
    engine::Handle<course::Section> CurrentSection;

    GameplayType CurrentGameplay() const { return m_CurrentGameplay; }
    // The mode of the scene's manager; DEFAULT without one.
    static GameplayType Current();
    // Nothing when `newGameplay` is the current mode.
    void ChangeGameplay(GameplayType newGameplay);
    // Asks the scene's manager, when there is one.
    static void Change(GameplayType newGameplay);
    // FEVER or its BOXING_GLOVE variant is in force.
    static bool IsFeverOn();

    // The copies of an element the fever inserts ahead: floor(speed x duration / 12) - 1, at least 0.
    static int FeverPathElementCount(float feverSpeed, float feverDuration);

    // Fever: the speed lock, the strength, the speed particles' rate, the camera's pull-back.
    static constexpr int kFeverStrength = 20;
    static constexpr float kFeverParticlesRate = 10;
    static constexpr float kFeverElementLength = 12; // units of fever travel per inserted element
    // The glove: the camera's zoom, the speed it runs at, the invincibility left after it.
    static constexpr float kBoxingGloveZoom = 0.85f;
    static constexpr float kBoxingGloveSpeed = 40;
    static constexpr float kAfterBoxingGloveInvincibility = 2; // s

protected:
    void Start() override;
    void OnDestroySpecific() override;

private:
    void OnPathElementChanged(course::PathElementScript* current);
    void OnSectionChanged(course::Section* current);
    // Fever and the glove keep the mode whatever the path says.
    bool PathSwitchesAllowed() const;
    void MakeBoxingGlove(ChiselScript& chisel);

    // What starting and stopping each mode does; none for DEFAULT.
    using ModeStep = void (GameplayManager::*)(ChiselScript&);
    struct ModeSteps
    {
        ModeStep Start = nullptr;
        ModeStep Stop = nullptr;
    };
    static ModeSteps StepsOf(GameplayType gameplay);
    void StartFever(ChiselScript& chisel);
    void StopFever(ChiselScript& chisel);
    void StartFlying(ChiselScript& chisel);
    void StopFlying(ChiselScript& chisel);
    void StartTurningLog(ChiselScript& chisel);
    void StopTurningLog(ChiselScript& chisel);
    void StartBoxingGlove(ChiselScript& chisel);
    void StopBoxingGlove(ChiselScript& chisel);
    // The fever's copies of the first premade level's first pool element, ahead of the current element.
    void InsertFeverPathElements(const ChiselScript& chisel);

    GameplayType m_CurrentGameplay = GameplayType::DEFAULT;
    engine::Handle<ChiselScript> m_Chisel; // the chisel listened to
    engine::EventToken m_PathElementToken;
    engine::EventToken m_SectionToken;
};

} // namespace run
