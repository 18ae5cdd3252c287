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
#include <string>
#include <string_view>
#include <vector>

namespace run
{
class ChiselScript;
}

namespace course
{

class Level;
class LevelElementUnlockProgress;
class LevelMode;
class PathScript;

// Stand-ins for the background loop's zones, the boss, the wheel's start element and the interstitial gate;
// each may be empty (no zone change, no boss, no wheel element, the win step without an ad).
struct LevelManagerScriptLinks
{
    // Defines the zone of `levelIndex`; returns the zone tile's basic trunk template (empty: keep ours).
    std::function<engine::TemplateRef(int levelIndex)> DefineZoningLevel;
    std::function<std::string()> CurrentZoneName;
    std::function<void()> RegenBossHealth;
    // The wheel's start element when the wheel asks for one in this run; empty otherwise.
    std::function<engine::TemplateRef()> WheelStartPathElement;
    // Shows an interstitial at `placement` and calls back once, shown or not.
    std::function<void(std::string_view placement, std::function<void(bool)> onComplete)> ShowInterstitial;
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

    // The level index: below 2 reads and writes as 1.
    int CurrentLevelIndex();
    void SetCurrentLevelIndex(int value);
    float GetLenghtToDig();
    float LenghtRecovered() const { return m_LenghtRecovered; }
    void SetLenghtRecovered(float value);
    // Nothing on boss levels.
    void AddToRecoveredLength(float length);

    void Init();
    void AddPath();
    void RemovePath();
    void ResetPath();
    std::shared_ptr<Level> GetLevel(int levelCount);
    std::shared_ptr<LevelMode> DefineMode(int levelIndex);
    void RevivePlayer();
    void ReplayFinishLine();
    engine::TemplateRef GetFinishLine();
    // Resets the chisel's pose, lets it move and has the camera track it.
    void ResetChisel();

    PathScript* CurrentPath() const { return m_CurrentPath.Get(); }
    const std::shared_ptr<Level>& CurrentLevel() const { return m_Level; }
    run::ChiselScript* ChiselGroup() const { return m_Chisel.Get(); }
    // True when the current level's mode is a bonus mode / a boss mode.
    bool IsBonusLevel() const;
    bool IsBossLevel() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Handle<PathScript> m_CurrentPath;
    float m_LenghtRecovered = 0;
    int m_CurrentLevel = -1; // cached level index; negative = not read yet
    std::shared_ptr<Level> m_Level;
    engine::Handle<run::ChiselScript> m_Chisel;
    float _lastObstaclePos = 0;
};

} // namespace course
