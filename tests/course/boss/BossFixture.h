#pragma once

#include "course/boss/Boss.h"
#include "course/level/LevelElement.h"
#include "course/level/LevelManagerScript.h"
#include "course/level/PremadeLevel.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Templates.h"
#include "engine/core/Transform.h"
#include "engine/math/Random.h"
#include "engine/services/Services.h"
#include "engine/tween/Tweens.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/breaking/Breaker.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "tests/sdk/SdkFixture.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace course::testing
{

// A thrown roll of strength `Strength` (3: a big thrown roll).
class TestRoll : public run::Breaker
{
    ENGINE_TYPE(TestRoll, run::Breaker)
};

// The run controller without its first frame (no main menu, no start): its creation starts the managers.
class QuietGameScript : public run::GameScript
{
    ENGINE_TYPE(QuietGameScript, run::GameScript)
protected:
    void Start() override {}
};

inline constexpr const char* kChiselPath = "templates/run/Chisel.json";
inline constexpr const char* kLogPath = "templates/course/Log.json";
inline constexpr const char* kGlassPath = "templates/course/boss/Glass.json";
inline constexpr const char* kWallPath = "templates/course/boss/Wall.json";

// The boss as the game holds it: under the chisel that the level manager makes when the run controller
// starts the managers, with the path of level 5 built (one 24-long "Log" at the origin, no camera, so nothing
// streams), the boss-path templates "Glass" and "Wall" (12 long, BOSS_PATH), and the run in PLAY. The
// chisel stands still; the game starts with 100 coins. StartRun picks the cohort: "BossLevel" makes level 5
// a boss level.
class BossFixture : public sdk::testing::SdkFixture
{
protected:
    static constexpr double kFrame = 1.0 / 64; // exact in binary: whole seconds end on a frame

    void SetUp() override
    {
        SdkFixture::SetUp();
        engine::Templates::ResetForTests();
        engine::AssetSource::InstallMemory({
            {kChiselPath, R"({"kind": "template", "root": {"name": "ChiselGroup",
                "components": [{"type": "run.ChiselScript"}, {"type": "run.ControllerManager"}],
                "children": [{"name": "Boss", "components": [{"type": "course.Boss"}], "children": [{"name": "Figure"}]}]}})"},
            ElementAsset(kLogPath, "Log", 24, ""),
            ElementAsset(kGlassPath, "Glass", 12, "BOSS_PATH"),
            ElementAsset(kWallPath, "Wall", 12, "BOSS_PATH"),
        });
        engine::Random::InitState(1);
        engine::Tweens::Install();
        PathScript::PathCreatedID = 1;
    }
    void TearDown() override
    {
        PathScript::PathCreatedID = -1;
        engine::Tweens::ResetForTests();
        SdkFixture::TearDown();
        engine::AssetSource::InstallMemory({});
    }

    void StartRun(const std::string& cohort = "BossLevel")
    {
        engine::Services::Configure({.cohort = cohort});
        StartSdk();
        states = engine::GameObject::Create("States").AddComponent<run::GameStateManager>();
        levels = engine::GameObject::Create("Levels").AddComponent<LevelManagerScript>();
        levels->ChiselRef = engine::TemplateRef(kChiselPath);
        levels->PremadeLevels = {LogLevel()};
        levels->SetCurrentLevelIndex(5);
        engine::GameObject& gameObject = engine::GameObject::Create("Game");
        gameObject.AddComponent<meta::CurrencyHelper>();
        gameObject.AddComponent<meta::SkinHelper>();
        game = gameObject.AddComponent<QuietGameScript>();
        game->SetCredits(100);
        boss = levels->GetBoss();
        ASSERT_NE(boss, nullptr) << "the level manager finds the boss under the chisel";
        boss->BossPathElements = {engine::TemplateRef(kGlassPath), engine::TemplateRef(kWallPath)};
        levels->AddPath();
        path = levels->CurrentPath();
        states->ChangeState(run::GameState::PLAY);
        levels->ChiselGroup()->Stop();
    }

    // Runs frames of kFrame for `seconds`, and one more.
    static void Seconds(double seconds)
    {
        RunFrames(static_cast<int>(std::ceil(seconds / kFrame)) + 1, kFrame);
    }
    // Exactly `seconds`, a whole number of frames.
    static void ExactSeconds(int seconds) { RunFrames(seconds * 64, kFrame); }

    // From the start of play: the first taunt has begun (2.2 s) and its move has ended (1 s).
    static void ReachFirstTaunt() { Seconds(3.3); }

    // A thrown roll of `strength` hits the boss.
    void Hit(int strength = run::ChiselScript::kThrownBigSpiralStrength)
    {
        TestRoll* roll = engine::GameObject::Create("Roll").AddComponent<TestRoll>();
        roll->SetStrength(strength);
        roll->TryBreak(*boss);
    }

    // The chisel leaves `previous` for a plain element.
    void Leave(PathElementScript& previous)
    {
        levels->ChiselGroup()->OnPathElementChanged.Raise(&Plain(), &previous);
    }
    // Elements off the path, plain or boss-path.
    static PathElementScript& Plain() { return MakeElement({}); }
    static PathElementScript& BossPath() { return MakeElement({PathElementType::BOSS_PATH}); }

    // The names of the path's elements, in path order.
    std::vector<std::string> PathNames() const
    {
        std::vector<std::string> names;
        for (const engine::Handle<PathElementScript>& element : path->PathElements)
            names.push_back(element ? element->GetName() : "");
        return names;
    }
    // The boss-path elements on the path.
    int Drops() const
    {
        const std::vector<std::string> names = PathNames();
        return static_cast<int>(std::ranges::count(names, "Glass") + std::ranges::count(names, "Wall"));
    }

    engine::Vector3 BossPosition() const { return boss->GetTransform().GetLocalPosition(); }
    bool FigureShown() const { return boss->GetTransform().GetChild(0)->GetGameObject().ActiveSelf(); }

    run::GameStateManager* states = nullptr;
    LevelManagerScript* levels = nullptr;
    run::GameScript* game = nullptr;
    Boss* boss = nullptr;
    PathScript* path = nullptr;

private:
    static std::pair<std::string, std::string> ElementAsset(const char* path, const char* name, float length,
                                                            const char* type)
    {
        const std::string types = *type ? std::string(R"([")") + type + R"("])" : "[]";
        return {
            path,
            std::string(R"({"kind": "template", "root": {"name": ")") + name +
                R"(", "components": [{"type": "course.PathElementScript", "fields": {"ElementTypes": )" +
                types +
                R"(}}], "children": [{"name": "MarkerStart"}, {"name": "MarkerEnd", "position": [0, 0, )" +
                std::to_string(length) + "]}]}}"};
    }
    static engine::RecordRef<PremadeLevel> LogLevel()
    {
        auto pool = std::make_shared<LevelElement>();
        pool->PathElements = {engine::TemplateRef(kLogPath)};
        auto level = std::make_shared<PremadeLevel>();
        level->m_LevelElement = engine::RecordRef<LevelElement>(std::shared_ptr<const LevelElement>(pool));
        return engine::RecordRef<PremadeLevel>(std::shared_ptr<const PremadeLevel>(level));
    }
    static PathElementScript& MakeElement(std::vector<PathElementType> types)
    {
        auto* element = engine::GameObject::Create("Element").AddComponent<PathElementScript>();
        element->ElementTypes = std::move(types);
        return *element;
    }
};

} // namespace course::testing
