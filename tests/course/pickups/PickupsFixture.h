#pragma once

#include "course/level/LevelManagerScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Preferences.h"
#include "engine/services/Services.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "tests/sdk/SdkFixture.h"

#include <string>

namespace course::testing
{

// A physics world, the SDK started in the cohort a test asks for ("Default" unless told), the state machine
// in PLAY and the run controller with its coin and key counts.
class PickupsFixture : public sdk::testing::SdkFixture
{
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        engine::Physics::Install();
    }

    void StartRun(const std::string& cohort = "Default")
    {
        engine::Services::Configure({.cohort = cohort});
        StartSdk();
        engine::Preferences::SetInt(LevelManagerScript::c_CurrentLevelKey, 2);
        states = engine::GameObject::Create("States").AddComponent<run::GameStateManager>();
        engine::GameObject& object = engine::GameObject::Create("Game");
        object.AddComponent<meta::CurrencyHelper>();
        object.AddComponent<meta::SkinHelper>();
        game = object.AddComponent<run::GameScript>();
        RunFrames(1);
        states->ChangeState(run::GameState::PLAY);
    }

    // A trigger box at `position` on a kinematic body, the shape coins and keys have.
    static engine::GameObject& MakePickup(const std::string& name, const engine::Vector3& position)
    {
        engine::GameObject& object = engine::GameObject::Create(name);
        object.GetTransform().SetPosition(position);
        object.AddComponent<engine::Rigidbody>()->SetKinematic(true);
        object.AddComponent<engine::BoxCollider>()->SetTrigger(true);
        return object;
    }

    run::GameStateManager* states = nullptr;
    run::GameScript* game = nullptr;
};

} // namespace course::testing
