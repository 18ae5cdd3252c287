#pragma once

#include "course/finish/EndOfTheRoadScript.h"
#include "course/finish/FinishLineScript.h"
#include "course/level/LevelManagerScript.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "run/chisel/ChiselColliderScript.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameStateManager.h"
#include "run/roll/SpiralScrit.h"
#include "tests/sdk/SdkFixture.h"

#include <vector>

namespace course::testing
{

// The chisel's colliders that reach a finish line: the blade's box on its kinematic body and the front
// sensor's trigger on its own.
struct ChiselParts
{
    run::ChiselScript* chisel = nullptr;
    engine::BoxCollider* blade = nullptr;
    engine::BoxCollider* front = nullptr;
};

// A run under way (state PLAY, every later state change recorded) in a physics world, with the finish line,
// its end of the road, the chisel and rolls laid out as their templates lay them out.
class FinishLineFixture : public sdk::testing::SdkFixture
{
protected:
    static constexpr float kRoadLength = 48; // from the line to the end of the road

    void SetUp() override
    {
        SdkFixture::SetUp();
        engine::Physics::Install();
        changes.clear();
        crossings = 0;
        states = engine::GameObject::Create("GameStateManager").AddComponent<run::GameStateManager>();
        states->ChangeState(run::GameState::PLAY);
        m_StateToken = run::GameStateManager::OnGameStateChanged.Subscribe([this](run::GameState state)
                                                                           { changes.push_back(state); });
        m_CrossingToken = FinishLineScript::OnFinishLine.Subscribe([this] { ++crossings; });
    }
    void TearDown() override
    {
        run::GameStateManager::OnGameStateChanged.Clear();
        SdkFixture::TearDown();
    }

    // A line across the track at world z (a box, not yet a trigger: the line makes it one at its first
    // frame, when it also becomes the current line) with its end of the road under it, kRoadLength on.
    static FinishLineScript& MakeFinishLine(float z)
    {
        engine::GameObject& line = engine::GameObject::Create("Line");
        line.GetTransform().SetPosition({0, 0, z});
        AddWall(line);
        engine::GameObject& end = engine::GameObject::Create("EndOfTheRoad", &line.GetTransform());
        end.GetTransform().SetLocalPosition({0, 0, kRoadLength});
        AddWall(end)->SetTrigger(true);
        end.AddComponent<EndOfTheRoadScript>();
        return *line.AddComponent<FinishLineScript>();
    }
    static EndOfTheRoadScript& EndOf(const FinishLineScript& line)
    {
        return *line.GetComponentInChildren<EndOfTheRoadScript>(true);
    }

    // The chisel at world z: the root with the chisel, its child "Chisel" (the blade's box on a kinematic
    // body, 1 above the wood) and under it the front sensor.
    static ChiselParts MakeChisel(float z)
    {
        engine::GameObject& root = engine::GameObject::Create("ChiselGroup");
        root.SetActive(false);
        root.GetTransform().SetPosition({0, 0, z});
        run::ChiselScript* chisel = root.AddComponent<run::ChiselScript>();
        engine::GameObject& blade = engine::GameObject::Create("Chisel", &root.GetTransform());
        blade.GetTransform().SetLocalPosition({0, 1, 0});
        Kinematic(blade);
        engine::BoxCollider* bladeBox = blade.AddComponent<engine::BoxCollider>();
        bladeBox->SetCenter({0, 0.2f, -0.7f});
        bladeBox->SetSize({1, 0.4f, 1.4f});
        engine::GameObject& front = engine::GameObject::Create("Front", &blade.GetTransform());
        front.GetTransform().SetLocalPosition({0, 0.4f, 0.6f});
        Kinematic(front);
        engine::BoxCollider* frontBox = front.AddComponent<engine::BoxCollider>();
        frontBox->SetTrigger(true);
        frontBox->SetSize({0.9f, 0.8f, 0.5f});
        front.AddComponent<run::ChiselColliderScript>();
        chisel->Chisel = &blade;
        root.SetActive(true);
        return {chisel, bladeBox, frontBox};
    }

    // A thrown roll at world z, 0.5 above the wood, falling under gravity.
    static engine::GameObject& MakeRoll(float z)
    {
        engine::GameObject& roll = engine::GameObject::Create("Spiral");
        roll.GetTransform().SetPosition({0, 0.5f, z});
        roll.AddComponent<engine::Rigidbody>();
        roll.AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
        roll.AddComponent<run::SpiralScrit>();
        return roll;
    }

    // The level manager, at `level`.
    static void SetLevel(int level)
    {
        LevelManagerScript* levels = LevelManagerScript::Instance();
        if (!levels)
            levels = engine::GameObject::Create("LevelManager").AddComponent<LevelManagerScript>();
        levels->SetCurrentLevelIndex(level);
    }

    run::GameStateManager* states = nullptr;
    std::vector<run::GameState> changes; // after PLAY
    int crossings = 0;                   // OnFinishLine raised

private:
    // A box across the track, 10 wide, from 1 below the wood to 5 above it, 0.5 deep.
    static engine::BoxCollider* AddWall(engine::GameObject& object)
    {
        engine::BoxCollider* box = object.AddComponent<engine::BoxCollider>();
        box->SetCenter({0, 2, 0});
        box->SetSize({10, 6, 0.5f});
        return box;
    }
    static void Kinematic(engine::GameObject& object)
    {
        engine::Rigidbody* body = object.AddComponent<engine::Rigidbody>();
        body->SetKinematic(true);
        body->SetUseGravity(false);
    }

    engine::EventToken m_StateToken;
    engine::EventToken m_CrossingToken;
};

} // namespace course::testing
