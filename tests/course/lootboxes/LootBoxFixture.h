#pragma once

#include "course/level/Objective.h"
#include "course/lootboxes/IBox.h"
#include "course/lootboxes/LootBoxPatternScript.h"
#include "course/lootboxes/LootBoxScript.h"
#include "course/lootboxes/LootBoxType.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "sdk/Corvex.h"
#include "tests/course/level/CourseFixture.h"

#include <string>
#include <vector>

namespace course::testing
{

// One announcement of an opened box.
struct Opened
{
    LootBoxType type;
    LootBoxPatternType pattern;
    int coins;
    friend bool operator==(const Opened&, const Opened&) = default;
};

// An active box as a pattern template authors it: openable and animable, paying `coins`.
struct BoxSetup
{
    int coins = 10;
    float depth = 1;
    bool jackpot = false;
    bool deadly = false;
};

// A run in PLAY with the wins, losses and opened boxes counted, and patterns of boxes built the way their
// templates are: the boxes are the pattern's children before the pattern wakes.
class LootBoxFixture : public CourseFixture
{
protected:
    void SetUp() override
    {
        CourseFixture::SetUp();
        wins = 0;
        losses.clear();
        opened.clear();
        states = engine::GameObject::Create("GameStateManager").AddComponent<run::GameStateManager>();
        states->ChangeState(run::GameState::PLAY);
        Objective::NotifyWin.Subscribe([this] { ++wins; });
        Objective::NotifyLose.Subscribe([this](float z) { losses.push_back(z); });
        LootBoxScript::OnLootBoxOpened.Subscribe(
            [this](LootBoxType type, LootBoxPatternType pattern, int coins) {
                opened.push_back({type, pattern, coins});
            });
    }
    void TearDown() override
    {
        run::GameStateManager::OnGameStateChanged.Clear();
        CourseFixture::TearDown();
    }

    // The run controller with its currency (a balance of 0), the state back in PLAY after its menu.
    run::GameScript& MakeGame()
    {
        if (!sdk::Corvex::IsInitFinished())
            StartSdk();
        engine::GameObject& object = engine::GameObject::Create("Game");
        object.AddComponent<meta::CurrencyHelper>();
        object.AddComponent<meta::SkinHelper>();
        run::GameScript* game = object.AddComponent<run::GameScript>();
        RunFrames(1);
        states->ChangeState(run::GameState::PLAY);
        return *game;
    }

    // An active box under `parent` (awake at once when the parent is active).
    static LootBoxScript& MakeBox(engine::Transform* parent, const BoxSetup& setup,
                                  LootBoxPatternScript* namedPattern = nullptr)
    {
        engine::GameObject& object = engine::GameObject::Create("LootBox", parent);
        const bool wasActive = object.ActiveSelf();
        object.SetActive(false);
        LootBoxScript* box = object.AddComponent<LootBoxScript>();
        box->IsOpenable = true;
        box->IsAnimable = true;
        box->IsJackpot = setup.jackpot;
        box->IsDeadly = setup.deadly;
        box->BoxDepth = setup.depth;
        box->CoinsInside = setup.coins;
        box->Pattern = namedPattern;
        object.SetActive(wasActive);
        return *box;
    }

    // A pattern of `type` over the boxes, in order, all at local z 0 until laid out.
    static LootBoxPatternScript& MakePattern(LootBoxPatternType type, const std::vector<BoxSetup>& boxes)
    {
        engine::GameObject& object = engine::GameObject::Create("Pattern");
        object.SetActive(false);
        LootBoxPatternScript* pattern = object.AddComponent<LootBoxPatternScript>();
        pattern->PatternType = type;
        for (const BoxSetup& setup : boxes)
            MakeBox(&object.GetTransform(), setup);
        object.SetActive(true);
        return *pattern;
    }
    static LootBoxScript& BoxAt(const LootBoxPatternScript& pattern, int index)
    {
        return *pattern.GetTransform().GetChild(index)->GetGameObject().GetComponent<LootBoxScript>();
    }

    // What a thrown roll does to a box it lands in.
    static void Hit(IBox& box)
    {
        if (!box.Animable())
            return;
        if (box.Openable())
            box.PlayOpenable();
        else
            box.PlayUnopenable();
    }

    run::GameStateManager* states = nullptr;
    int wins = 0;
    std::vector<float> losses; // NotifyLose's distances
    std::vector<Opened> opened;
};

} // namespace course::testing
