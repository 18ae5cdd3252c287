#pragma once

#include "course/obstacles/PathObjectScript.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Runtime.h"
#include "engine/core/TemplateRef.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/platform/Haptics.h"
#include "foundation/kit/VibrationsScript.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/breaking/IBreakable.h"
#include "run/chisel/ChiselColliderScript.h"
#include "run/flow/GameScript.h"
#include "run/roll/SpiralMesh.h"
#include "run/roll/SpiralScrit.h"
#include "tests/run/chisel/ChiselFixture.h"
#include "tests/run/skins/SkinFixture.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace run::testing
{

// An obstacle the chisel's front contests (a path object): its resistance, whether it gives way to any
// breaker, and the breaks it received.
class TestObstacle : public course::PathObjectScript, public IBreakable
{
    ENGINE_TYPE(TestObstacle, course::PathObjectScript)
public:
    int resistance = 1;
    bool forced = false;
    int breaks = 0;

    int Resistance() const override { return resistance; }
    void SetResistance(int value) override { resistance = value; }
    void Break(Breaker&) override { ++breaks; }
    bool IsForceBreaker(const Breaker&) const override { return forced; }
};

// The chisel of ChiselFixture with what digging and hits need: the blade's box collider and its front
// trigger, a roll template (radius 0.3 growing to 1 over ten turns, sections of at most 10 degrees) and one
// whose curve gives no radius, a fever effect template, the skin templates of SkinFixture.h, and haptics that
// are on and recorded.
class DiggingFixture : public ChiselFixture
{
protected:
    static constexpr const char* kSpiralPath = "roll/Spiral.json";
    static constexpr const char* kFlatSpiralPath = "roll/FlatSpiral.json";
    static constexpr const char* kFeverPath = "fx/Fever.json";
    static constexpr const char* kWavePath = "fx/Wave.json";

    void SetUp() override
    {
        ChiselFixture::SetUp();
        std::vector<std::pair<std::string, std::string>> files = SkinTemplates();
        files.insert(files.end(), {{kSpiralPath, SpiralTemplate("[[0, 0.3], [3600, 1]]")},
                                   {kFlatSpiralPath, SpiralTemplate("[[0, 0]]")},
                                   {kFeverPath, R"({"kind": "template", "root": {"name": "Fever",
                                                "components": [{"type": "run.FeverEffectScript"}]}})"},
                                   {kWavePath, R"({"kind": "template", "root": {"name": "Wave"}})"}});
        engine::AssetSource::InstallMemory(std::move(files));
        engine::Haptics::Install(std::make_unique<engine::RecordingHaptics>());
        foundation::VibrationsScript::SetVibrationSetting([] { return true; });
        engine::GameObject::Create("Vibrations").AddComponent<foundation::VibrationsScript>();
    }
    void TearDown() override
    {
        foundation::VibrationsScript::SetVibrationSetting(nullptr);
        ChiselFixture::TearDown();
        engine::AssetSource::InstallMemory({});
    }

    static std::string SpiralTemplate(const std::string& curve)
    {
        return R"({"kind": "template", "root": {"name": "Spiral", "components": [
            {"type": "run.SpiralScrit", "fields": {"RadiusByAngle": )" +
               curve + R"(, "MinResolutionInDeg": 10}},
            {"type": "run.SpiralMesh"}, {"type": "engine.MeshFilter"}, {"type": "engine.MeshRenderer"},
            {"type": "engine.Rigidbody", "fields": {"isKinematic": true}},
            {"type": "engine.MeshCollider", "fields": {"isTrigger": true, "convex": true}}]}})";
    }

    void BuildBlade(engine::GameObject& blade) override
    {
        blade.AddComponent<engine::Rigidbody>()->SetKinematic(true);
        blade.AddComponent<engine::BoxCollider>();
        engine::GameObject& front = engine::GameObject::Create("Front", &blade.GetTransform());
        front.GetTransform().SetLocalPosition({0, 0, 0.5f});
        front.AddComponent<engine::BoxCollider>()->SetTrigger(true);
        frontScript = front.AddComponent<ChiselColliderScript>();
        chisel->SpiralRef = engine::TemplateRef(kSpiralPath);
    }

    // The run controller with its currency (a balance of 0) and the state back in PLAY after its menu. Make
    // it before the path: its menu resets the path.
    GameScript& MakeGame()
    {
        StartSdk();
        engine::GameObject& object = engine::GameObject::Create("Game");
        object.AddComponent<meta::CurrencyHelper>();
        object.AddComponent<meta::SkinHelper>();
        game = object.AddComponent<GameScript>();
        Frames();
        states->ChangeState(GameState::PLAY);
        return *game;
    }

    // A roll held under the blade with `sections` sections 0.05 long (none for 0), as the chisel's own.
    SpiralScrit& HoldSpiral(int sections, const char* path = kSpiralPath)
    {
        engine::GameObject* object = engine::TemplateRef(path).Instantiate(&chisel->Chisel->GetTransform());
        SpiralScrit* spiral = object->GetComponent<SpiralScrit>();
        for (int i = 0; i < sections; ++i)
            spiral->AddToSpiral(0.05f, 1, 0.1f);
        chisel->CurrentSpiral = spiral;
        return *spiral;
    }
    static int SectionsOf(const SpiralScrit& spiral)
    {
        return static_cast<int>(spiral.SpiralMeshComponent()->Sections().size());
    }

    // The haptic patterns played so far with these timings (ms): kLight, kMedium, kHeavy, kWarning.
    static int Haptics(const std::vector<std::int64_t>& timings)
    {
        int count = 0;
        for (const engine::RecordingHaptics::Call& call :
             engine::Haptics::BackendAs<engine::RecordingHaptics>()->Calls())
            count +=
                call.kind == engine::RecordingHaptics::Kind::Waveform && call.waveform.timingsMs == timings;
        return count;
    }
    static inline const std::vector<std::int64_t> kLight{0, 20};
    static inline const std::vector<std::int64_t> kMedium{0, 40};
    static inline const std::vector<std::int64_t> kHeavy{0, 80};
    static inline const std::vector<std::int64_t> kWarning{0, 80, 20, 40};

    // An obstacle collider at world `position`, as the front would report it, under `element` (a path
    // element's object) when given.
    static TestObstacle& MakeObstacle(const engine::Vector3& position, int resistance = 1,
                                      engine::Transform* element = nullptr)
    {
        engine::GameObject& object = engine::GameObject::Create("Obstacle", element);
        object.GetTransform().SetPosition(position);
        object.AddComponent<engine::BoxCollider>();
        TestObstacle* obstacle = object.AddComponent<TestObstacle>();
        obstacle->resistance = resistance;
        return *obstacle;
    }
    void Hit(const TestObstacle& obstacle)
    {
        frontScript->OnFrontCollision.Raise(*obstacle.GetComponent<engine::BoxCollider>());
    }

    ChiselColliderScript* frontScript = nullptr;
    GameScript* game = nullptr;
};

} // namespace run::testing
