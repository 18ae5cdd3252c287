#pragma once

#include "course/level/PremadeLevel.h"
#include "course/level/SpecificPremadeLevel.h"
#include "foundation/kit/SingletonMB.h"
#include "run/flow/GameState.h"

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/RecordRef.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/AnimationCurve.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace run
{
class ChiselScript;
}

namespace course
{

class Boss;
class Level;
class LevelElementUnlockProgress;
class LevelMode;
class PathScript;

// Stand-in for the wheel's start element; may be empty (no wheel element).
struct LevelManagerScriptLinks
{
    // The wheel's start element when the wheel asks for one in this run; empty otherwise.
    std::function<engine::TemplateRef()> WheelStartPathElement;
};

// The course's owner: the persistent level index, the length dug in this run against the level's length,
// the choice of the level and its goal rule, the current path, the chisel, and the run's win and loss signals
// (Objective). The run controller calls Init once at start-up; the rest follows state changes and events.
class LevelManagerScript : public foundation::SingletonMB<LevelManagerScript>
{
    ENGINE_TYPE(LevelManagerScript, engine::Component)
public:
    static inline LevelManagerScriptLinks Links;

    static constexpr std::string_view c_CurrentLevelKey = "Level";
    static constexpr float kLenghtToDigFactor = 0.65f;
    // A stored level index above this (a tampered preference) reads and writes as this.
    static constexpr int kMaxLevelIndex = 100000;
    static constexpr int kKeysForChestRoom = 3;
    static constexpr float kChestRoomDelay = 0.5f; // seconds, through the kit's delayer
    static constexpr std::string_view kCaveRideZone = "Cave Ride";

    static inline engine::Event<LevelManagerScript&> OnInitCompleted;
    static inline engine::Event<float> OnLengthProgress; // dug fraction of the level's length
    static inline engine::Event<> OnLengthRecoveryCompleted;
    static inline engine::Event<int> OnLevelChanged;

    // Data.
    engine::TemplateRef ChiselRef;
    int FirstBonusLevel = 0;
    int IntervalBonusLevel = 0;
    engine::TemplateRef BonusSectionRef;
    engine::TemplateRef TrunkSectionRef;
    engine::TemplateRef FinishSectionRef;
    engine::AnimationCurve LenghtToDig;
    std::vector<engine::RecordRef<PremadeLevel>> PremadeLevels;
    std::vector<engine::RecordRef<SpecificPremadeLevel>> SpecificPremadeLevels;
    engine::RecordRef<SpecificPremadeLevel> InfinitePremadeLevel;
    engine::TemplateRef Starting;
    engine::TemplateRef FinishLine;
    std::vector<engine::TemplateRef> PathElmentsToTest; // honoured only with the development switch
    engine::RecordRef<LevelElementUnlockProgress> levelElementUnlockProgress;
    engine::TemplateRef CurveFinishLine;

    // The level index: below 2 reads and writes as 1, above kMaxLevelIndex as kMaxLevelIndex.
    int CurrentLevelIndex();
    void SetCurrentLevelIndex(int value);
    float GetLenghtToDig();
    float LenghtRecovered() const { return m_LenghtRecovered; }
    // Raises OnLengthProgress with the dug fraction (1 when the level asks for no length), then
    // OnLengthRecoveryCompleted when the fraction has just reached 1.
    void SetLenghtRecovered(float value);
    // Nothing on boss levels.
    void AddToRecoveredLength(float length);

    // Makes the chisel and finds the boss under it, has the camera track it, puts the camera rig at the
    // origin, raises OnInitCompleted.
    void Init();
    // A new path over the current level, and the boss's health restored; nothing when a path exists.
    void AddPath();
    // The path stops streaming at once, sinks 50 units over 0.75 s and is destroyed 2 s later; it is
    // forgotten at once.
    void RemovePath();
    // Shifts the path back by the chisel's z, puts the chisel and the camera rig at the origin, then replaces
    // the path.
    void ResetPath();
    // Chooses, builds and returns the level for `levelCount` (-1: the continuation of a level whose pool ran
    // out), which becomes the current level; never null.
    std::shared_ptr<Level> GetLevel(int levelCount);
    // A new active mode for the level index.
    std::shared_ptr<LevelMode> DefineMode(int levelIndex);
    // The revive: the run goes on (PLAY); the last loss position is kept for the chisel.
    void RevivePlayer();
    void ReplayFinishLine();
    // The finish line of the background's current zone.
    engine::TemplateRef GetFinishLine();
    // Resets the chisel's pose, lets it move and has the camera track it.
    void ResetChisel();

    PathScript* CurrentPath() const;
    const std::shared_ptr<Level>& CurrentLevel() const { return m_Level; }
    run::ChiselScript* ChiselGroup() const;
    // The boss found under the chisel at Init; nullptr when it has none.
    Boss* GetBoss() const;
    // True when the current level's mode is a bonus mode / a boss mode.
    bool IsBonusLevel() const;
    bool IsBossLevel() const;
    // The outcome acted on in the current run (WIN or LOSE); none until the first signal after entering
    // PLAY, which is the only one acted on.
    std::optional<run::GameState> Outcome() const { return m_Outcome; }
    // The world z received with the last loss, from where a revived chisel resumes.
    float LastObstaclePos() const { return _lastObstaclePos; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<Level> MakeLevel(const LevelMode& mode, int levelCount) const;
    std::shared_ptr<Level> MakeBossLevel() const;
    std::shared_ptr<Level> MakeLevelBeyondPremades(int levelCount) const;
    void ReceiveGameWin();
    void ReceiveGameLose(float endZ);
    // Takes the run's one outcome; false when one was taken already or no run is under way.
    bool TakeOutcome(run::GameState outcome);
    // Runs `step` at once, or with enough keys after the chest room.
    void PassThroughChestRoom(std::function<void()> step);
    void WinStep();
    void OnNewState(run::GameState state);
    // The chisel has crossed the finish line: its fever charge is cancelled, the gameplay back to DEFAULT.
    void FinishLineMode();
    void RefreshTrunkSection();
    void TrackChisel();

    engine::EventToken m_WinToken;
    engine::EventToken m_LoseToken;
    engine::EventToken m_StateToken;
    engine::EventToken m_ReviveToken;
    engine::EventToken m_FinishLineToken;
    bool m_AwaitingOutcome = false; // from entering PLAY to the first win or loss signal
    std::optional<run::GameState> m_Outcome;
    engine::Handle<PathScript> m_CurrentPath;
    float m_LenghtRecovered = 0;
    int m_CurrentLevel = -1; // cached level index; negative = not read yet
    std::shared_ptr<Level> m_Level;
    engine::Handle<run::ChiselScript> m_Chisel;
    engine::Handle<Boss> m_Boss;
    float _lastObstaclePos = 0;
};

} // namespace course
