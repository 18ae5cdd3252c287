#pragma once

#include "course/level/LevelManagerScript.h"
#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "engine/platform/Preferences.h"
#include "engine/services/Services.h"
#include "foundation/kit/VibrationsScript.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "tests/sdk/SdkFixture.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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
        engine::AssetSource::InstallMemory({{kChiselPath, kChiselTemplate}});
    }
    void TearDown() override
    {
        foundation::VibrationsScript::SetVibrationSetting(nullptr);
        SdkFixture::TearDown();
        engine::AssetSource::InstallMemory({});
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

    // The level manager with its chisel made from a bare template: the root and its moving object "Chisel".
    run::ChiselScript& MakeLevelChisel()
    {
        levels = engine::GameObject::Create("Levels").AddComponent<LevelManagerScript>();
        levels->ChiselRef = engine::TemplateRef(kChiselPath);
        levels->Init();
        return *levels->ChiselGroup();
    }

    // Haptics recorded, with the player's vibration switch on.
    static void RecordHaptics()
    {
        engine::Haptics::Install(std::make_unique<engine::RecordingHaptics>());
        foundation::VibrationsScript::SetVibrationSetting([] { return true; });
        engine::GameObject::Create("Vibrations").AddComponent<foundation::VibrationsScript>();
    }
    // The light impacts played so far (a 20 ms pulse).
    static int LightHaptics()
    {
        const std::vector<std::int64_t> light{0, 20};
        return static_cast<int>(
            std::ranges::count_if(engine::Haptics::BackendAs<engine::RecordingHaptics>()->Calls(),
                                  [&](const engine::RecordingHaptics::Call& call) {
                                      return call.kind == engine::RecordingHaptics::Kind::Waveform &&
                                             call.waveform.timingsMs == light;
                                  }));
    }

    static constexpr const char* kChiselPath = "templates/run/Chisel.json";
    static constexpr const char* kChiselTemplate =
        R"({"kind": "template", "root": {"name": "ChiselGroup", "components": [
              {"type": "run.ChiselScript", "fields": {"Chisel": {"ref": "blade"}}},
              {"type": "run.ControllerManager"}],
            "children": [{"id": "blade", "name": "Chisel"}]}})";

    LevelManagerScript* levels = nullptr;
    run::GameStateManager* states = nullptr;
    run::GameScript* game = nullptr;
};

} // namespace course::testing
