/*
 * Builds the report as one JSON object by asking the live managers and the run recorder for their
 * current values; it changes none of the run's state itself. The helpers cover the nested or
 * conditional parts, and RunReport puts the keys together. The object is an ordered one, so keys
 * come out in the order they are assigned. Null means that the source of a value is absent, which
 * keeps it distinct from a real 0, false or empty list.
 */
#include "run/flow/RunReport.h"

#include "course/boss/Boss.h"
#include "course/level/LevelManagerScript.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "engine/core/EnumInfo.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/ambience/SoundManager.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/flow/RunRecorder.h"
#include "run/score/RunData.h"
#include "run/score/ScoreManager.h"
#include "run/score/TrackerManager.h"

#include <algorithm>
#include <string>

namespace run
{

namespace
{

using Json = nlohmann::ordered_json;

// Null when there is no current path, but 0 when the path exists and none of its elements is left.
Json LivePathElements(const course::LevelManagerScript& levels)
{
    const course::PathScript* path = levels.CurrentPath();
    if (!path)
        return nullptr;
    // A handle converts to false once its element is gone, so destroyed elements still listed in
    // PathElements are not counted.
    return std::count_if(path->PathElements.begin(), path->PathElements.end(),
                         [](const engine::Handle<course::PathElementScript>& element)
                         { return static_cast<bool>(element); });
}

Json RecordedLevels()
{
    // Made an array explicitly: a default Json is null, and a recorder that has seen no outcome
    // yet should give [] instead.
    Json levels = Json::array();
    for (const LevelOutcome& level : RunRecorder::Levels())
    {
        Json gameplays = Json::array();
        for (const GameplayType gameplay : level.gameplays)
            gameplays.push_back(engine::EnumName(gameplay));
        levels.push_back({{"level", level.level},
                          {"outcome", std::string(GameStateName(level.outcome))},
                          {"zone", level.zone.empty() ? Json(nullptr) : Json(level.zone)},
                          {"gameplays", std::move(gameplays)}});
    }
    return levels;
}

// Every field of the run statistics record, by its name.
Json RunDataObject(const RunData& record)
{
    // The keys are written out by hand, so a field added to RunData appears in the report only
    // when it is added here as well.
    return {{"NbDestroyedWithChisel", record.NbDestroyedWithChisel},
            {"NbDestroyedWithSpiral", record.NbDestroyedWithSpiral},
            {"NbCoinsCollected", record.NbCoinsCollected},
            {"NbWallDestroyed", record.NbWallDestroyed},
            {"NbSawDestroyed", record.NbSawDestroyed},
            {"FeverUsed", record.FeverUsed},
            {"EndCoinsCollected", record.EndCoinsCollected},
            {"LargestRoll", record.LargestRoll},
            {"Score", record.Score},
            {"NbRollsCreated", record.NbRollsCreated}};
}

// Two things can be missing, the tracker or its current record, and both give null. The raw
// pointer is used only within this call.
Json CurrentRunData()
{
    const TrackerManager* tracker = TrackerManager::Instance();
    const RunData* record = tracker ? tracker->CurrentRunData().get() : nullptr;
    return record ? RunDataObject(*record) : Json(nullptr);
}

// The sounds played since the sound manager was made, by name, in the enumeration's order.
Json SoundsPlayed()
{
    const SoundManager* sounds = SoundManager::Instance();
    if (!sounds)
        return nullptr;
    // An explicit object, so a sound manager that has played nothing gives {} while an absent one
    // gives null.
    Json played = Json::object();
    for (const auto& [sound, count] : sounds->PlayedCounts())
        played[engine::EnumName(sound)] = count;
    return played;
}

} // namespace

nlohmann::ordered_json RunReport()
{
    const GameStateManager* states = GameStateManager::Instance();
    course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    const ChiselScript* chisel = ChiselScript::CurrentChisel();
    GameScript* game = GameScript::Instance();

    // Both branches of the conditionals below are wrapped in Json because ?: needs a common type;
    // a plain number and nullptr have none.
    Json run;
    run["state"] = states ? Json(std::string(GameStateName(states->CurrentState()))) : Json(nullptr);
    run["level"] = levels ? Json(levels->CurrentLevelIndex()) : Json(nullptr);
    run["chiselX"] = chisel ? Json(chisel->BladePosition().x) : Json(nullptr);
    run["chiselZ"] = chisel ? Json(chisel->BladePosition().z) : Json(nullptr);
    run["chiselSpeed"] = chisel ? Json(chisel->GetSpeed()) : Json(nullptr);
    run["bladeDown"] = chisel ? Json(chisel->ChiselIsDown) : Json(nullptr);
    run["lengthDug"] = levels ? Json(levels->LenghtRecovered()) : Json(nullptr);
    run["lengthToDig"] = levels ? Json(levels->GetLenghtToDig()) : Json(nullptr);
    ScoreManager* score = ScoreManager::Instance();
    run["score"] = score ? Json(score->CurrentScore()) : Json(nullptr);
    run["bestScore"] = score ? Json(score->BestScore()) : Json(nullptr);
    run["coins"] = game ? Json(game->Credits()) : Json(nullptr);
    run["keys"] = game ? Json(game->KeyCollected()) : Json(nullptr);
    run["pathElements"] = levels ? LivePathElements(*levels) : Json(nullptr);
    // Empty for two reasons, no level manager or no outcome yet; the report shows null for both.
    const std::optional<GameState> outcome = levels ? levels->Outcome() : std::nullopt;
    run["outcome"] = outcome ? Json(std::string(GameStateName(*outcome))) : Json(nullptr);
    // Without this check a recorder that is not installed would report zeros or leftover counts as
    // if they had been measured.
    const bool recorded = RunRecorder::IsInstalled();
    run["rollsThrown"] = recorded ? Json(RunRecorder::RollsThrown()) : Json(nullptr);
    run["largestRoll"] = recorded ? Json(RunRecorder::LargestRoll()) : Json(nullptr);
    run["obstaclesBroken"] = recorded ? Json(RunRecorder::ObstaclesBroken()) : Json(nullptr);
    // The std::map becomes a JSON object with its keys in alphabetical order, for example
    // {"SawScript": 1, "WallScript": 3}.
    run["obstaclesBrokenByKind"] = recorded ? Json(RunRecorder::BrokenByKind()) : Json(nullptr);
    run["lootBoxesOpened"] = recorded ? Json(RunRecorder::LootBoxesOpened()) : Json(nullptr);
    run["coinsPickedUp"] = recorded ? Json(RunRecorder::CoinsCollected()) : Json(nullptr);
    run["keysPickedUp"] = recorded ? Json(RunRecorder::KeysCollected()) : Json(nullptr);
    run["levels"] = recorded ? RecordedLevels() : Json(nullptr);
    // Null without a level manager and also in a level that has no boss, so "bossesDestroyed" is a
    // number only when a boss is there to ask.
    const course::Boss* boss = levels ? levels->GetBoss() : nullptr;
    run["bossesDestroyed"] = boss ? Json(boss->DestroyedCount()) : Json(nullptr);
    run["runData"] = CurrentRunData();
    run["sounds"] = SoundsPlayed();
    return run;
}

} // namespace run
