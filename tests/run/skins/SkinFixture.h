#pragma once

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Templates.h"
#include "engine/services/Services.h"
#include "run/flow/GameStateManager.h"
#include "tests/sdk/SdkFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace run::testing
{

// Small skin, broken-skin and hand templates held in memory:
// - "skins/Steel.json": a Skin with every mark (the score group holds the x2 and x4 texts), two hand joints
//   and "skins/SteelBroken.json" as its broken version;
// - "skins/SteelBroken.json": two pieces with bodies (no gravity, so their velocity stays as thrown) and a
//   decal without one;
// - "skins/Red.json": a bare Skin named "Red"; "skins/NoSkin.json": an object without a Skin;
// - "skins/Hand.json": a Hand whose animator has one state per grip and whose two bones are a ragdoll.
inline std::vector<std::pair<std::string, std::string>> SkinTemplates()
{
    return {
        {"skins/Steel.json", R"({"kind": "template", "root": {"name": "Steel",
            "components": [{"type": "run.Skin", "fields": {
                "BrokenChiselPrefab": {"template": "skins/SteelBroken.json"},
                "LeftHandJoint": {"ref": "left"}, "RightHandJoint": {"ref": "right"},
                "Shield": {"ref": "shield"}, "DoubleCoin": {"ref": "coin"}, "DoubleScore": {"ref": "score"},
                "Magnet": {"ref": "magnet"}}}],
            "children": [
                {"id": "left", "name": "LeftHandJoint", "position": [-1, 2, 0]},
                {"id": "right", "name": "RightHandJoint", "position": [1, 0, 4]},
                {"id": "shield", "name": "Shield"}, {"id": "coin", "name": "DoubleCoin"},
                {"id": "magnet", "name": "Magnet"},
                {"id": "score", "name": "DoubleScore", "children": [{"name": "X2"}, {"name": "X4"}]}]}})"},
        {"skins/SteelBroken.json", R"({"kind": "template", "root": {"name": "SteelBroken", "children": [
            {"name": "Blade", "components": [{"type": "engine.Rigidbody", "fields": {"useGravity": false}}]},
            {"name": "Handle", "position": [0, 1, 0],
             "components": [{"type": "engine.Rigidbody", "fields": {"useGravity": false}}]},
            {"name": "Decal", "position": [0, 0, 1]}]}})"},
        {"skins/Red.json",
         R"({"kind": "template", "root": {"name": "Red", "components": [{"type": "run.Skin"}]}})"},
        {"skins/NoSkin.json", R"({"kind": "template", "root": {"name": "NoSkin"}})"},
        {"skins/Grips.json",
         R"({"defaultState": "Standard", "states": [{"name": "Standard"}, {"name": "Flat"},
            {"name": "Pirate"}, {"name": "Celt"}, {"name": "Cutter"}, {"name": "Saw"}, {"name": "Dragon"}]})"},
        {"skins/Hand.json", R"({"kind": "template", "root": {"name": "Hand",
            "components": [{"type": "run.Hand"}, {"type": "engine.Animator", "fields": {"controller": "skins/Grips.json"}}],
            "children": [{"name": "Bones", "components": [{"type": "run.RagdollController"}], "children": [
                {"name": "Palm", "components": [{"type": "engine.Rigidbody", "id": "palm"}]},
                {"name": "Finger", "position": [0, 0.5, 0], "components": [{"type": "engine.Rigidbody"},
                    {"type": "engine.CharacterJoint", "fields": {"connectedBody": {"ref": "palm"}}}]}]}]}})"},
    };
}

inline void InstallSkinTemplates()
{
    engine::Templates::ResetForTests();
    engine::AssetSource::InstallMemory(SkinTemplates());
}

// The skin templates installed and a state machine in PLAY; the SDK starts only with UseCohort.
class SkinFixture : public sdk::testing::SdkFixture
{
protected:
    void SetUp() override
    {
        SdkFixture::SetUp();
        InstallSkinTemplates();
        states = engine::GameObject::Create("GameStateManager").AddComponent<GameStateManager>();
        states->ChangeState(GameState::PLAY);
    }
    void TearDown() override
    {
        GameStateManager::OnGameStateChanged.Clear();
        engine::AssetSource::InstallMemory({});
        SdkFixture::TearDown();
    }

    // Starts the SDK with `cohort` as the player's cohort name.
    void UseCohort(const std::string& cohort)
    {
        engine::Services::Configure({.cohort = cohort});
        StartSdk();
    }

    engine::Handle<GameStateManager> states;
};

} // namespace run::testing
