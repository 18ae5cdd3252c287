#pragma once

#include "course/level/LevelManagerScript.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "course/path/Section.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/QueuedInputSource.h"
#include "engine/platform/SystemInfo.h"
#include "engine/services/Services.h"
#include "run/behaviours/Oscillation.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameStateManager.h"
#include "run/input/ControllerManager.h"
#include "run/input/InputManager.h"
#include "run/input/JoystickScript.h"
#include "run/skins/SkinController.h"
#include "tests/sdk/SdkFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace run::testing
{

// A section whose digging height the test sets, and which records the end caps knocked off it.
class RecordingSection : public course::Section
{
    ENGINE_TYPE(RecordingSection, course::Section)
public:
    float Height = 0;
    std::vector<float> DetachSpeeds;        // the speed of each DetachEndExtremity
    std::vector<engine::Vector3> DigPoints; // each AddDigPoint

    float GetDiggingHeight() const override { return Height; }
    void DetachEndExtremity(float speed) override { DetachSpeeds.push_back(speed); }
    void AddDigPoint(const engine::Vector3& worldPoint) override { DigPoints.push_back(worldPoint); }
};

// A run under way (state PLAY) with the input manager polling a pointer the test drives, and the chisel as
// its template builds it: the root with ChiselScript and ControllerManager, the child "Chisel" (raised
// DefaultHeight 0.5 above the wood), and under it the skin container with one oscillating part. Frames last
// kFrame (1/64 s, exact in binary, so lock timers count down without rounding).
class ChiselFixture : public sdk::testing::SdkFixture
{
protected:
    static constexpr double kFrame = 1.0 / 64;
    static constexpr float kDefaultHeight = 0.5f;

    void SetUp() override
    {
        SdkFixture::SetUp();
        engine::Input::SetSource(m_Pointer);
        engine::Runtime::AddHook(
            engine::FramePhase::Input,
            [] { engine::Input::BeginFrame({.frameIndex = engine::Time::FrameCount() - 1}); });
        states = engine::GameObject::Create("GameStateManager").AddComponent<GameStateManager>();
        states->ChangeState(GameState::PLAY);
        engine::GameObject::Create("InputManager").AddComponent<InputManager>();
    }
    void TearDown() override
    {
        GameStateManager::OnGameStateChanged.Clear();
        engine::SystemInfo::SetDebugBuild(false);
        SdkFixture::TearDown();
    }

    // Starts the SDK with `cohort` as the player's cohort name.
    void UseCohort(const std::string& cohort)
    {
        engine::Services::Configure({.cohort = cohort});
        StartSdk();
    }

    // The chisel, awake; it starts on the next frame. Make it after UseCohort when the cohort matters.
    ChiselScript& MakeChisel()
    {
        engine::GameObject& root = engine::GameObject::Create("ChiselGroup");
        root.SetActive(false);
        chisel = root.AddComponent<ChiselScript>();
        root.AddComponent<ControllerManager>();
        engine::GameObject& blade = engine::GameObject::Create("Chisel", &root.GetTransform());
        blade.GetTransform().SetLocalPosition({0, kDefaultHeight, 0});
        engine::GameObject& skin = engine::GameObject::Create("SkinContainer", &blade.GetTransform());
        Oscillation* wing =
            engine::GameObject::Create("Wing", &skin.GetTransform()).AddComponent<Oscillation>();
        wing->PlayOnAwake = false;
        chisel->Chisel = &blade;
        chisel->SkinContainer = &skin;
        if (withSkinController)
        {
            SkinController* skins = root.AddComponent<SkinController>();
            skins->m_SkinContainer = &skin.GetTransform();
            skins->m_DefaultSkin = engine::TemplateRef("skins/Steel.json");
        }
        chisel->DefaultHeight = kDefaultHeight;
        BuildBlade(blade);
        root.SetActive(true);
        return *chisel;
    }
    // Makes the chisel with a SkinController whose default skin is "skins/Steel.json" (see SkinFixture.h).
    bool withSkinController = false;

    // Adds what a test needs under the blade before the chisel wakes.
    virtual void BuildBlade(engine::GameObject& /*blade*/) {}
    // The chisel after its first frame.
    ChiselScript& MakeStartedChisel()
    {
        MakeChisel();
        Frames();
        return *chisel;
    }

    // A level manager holding an empty path.
    course::PathScript& MakePath()
    {
        course::LevelManagerScript* levels =
            engine::GameObject::Create("LevelManager").AddComponent<course::LevelManagerScript>();
        levels->AddPath();
        return *levels->CurrentPath();
    }
    // An element at world z `z` spanning [startPos, endPos] of its own z, appended to the path.
    static course::PathElementScript& AddElement(course::PathScript& path, float z, float startPos,
                                                 float endPos)
    {
        engine::GameObject& object = engine::GameObject::Create("Element", &path.GetTransform());
        object.GetTransform().SetLocalPosition({0, 0, z});
        course::PathElementScript* element = object.AddComponent<course::PathElementScript>();
        element->StartPos = startPos;
        element->EndPos = endPos;
        path.PathElements.emplace_back(element);
        return *element;
    }
    // A log of the element at its local (x, 0, z), `length` long, with its digging height.
    static RecordingSection& AddSection(course::PathElementScript& element, float x, float z, float length,
                                        float height = 0)
    {
        engine::GameObject& object = engine::GameObject::Create("Section", &element.GetTransform());
        object.GetTransform().SetLocalPosition({x, 0, z});
        RecordingSection* section = object.AddComponent<RecordingSection>();
        section->Lenght = length;
        section->Height = height;
        element.Sections.emplace_back(section);
        return *section;
    }

    static void Frames(int count = 1) { RunFrames(count, kFrame); }
    // Places the root so that the next frame's forward move brings the blade to world z `z`, and runs it.
    void FrameWithBladeAt(float z)
    {
        const float step = chisel->Speed * static_cast<float>(kFrame);
        engine::Transform& root = chisel->GetTransform();
        root.SetPosition({root.GetPosition().x, root.GetPosition().y, z - step});
        Frames();
    }

    // Pointer events seen by the next frame's poll.
    void Press(float x = 500, float y = 800) { m_Pointer->Push(engine::InputEvent::PointerDown({x, y})); }
    void Move(float x, float y) { m_Pointer->Push(engine::InputEvent::PointerMove({x, y})); }
    void Release() { m_Pointer->Push(engine::InputEvent::PointerUp()); }
    void Key(engine::KeyCode key)
    {
        m_Pointer->Push(engine::InputEvent::KeyDown(key));
        m_Pointer->Push(engine::InputEvent::KeyUp(key));
    }

    engine::Transform& Blade() const { return chisel->Chisel->GetTransform(); }
    Oscillation& Wing() const { return *chisel->SkinContainer->GetComponentInChildren<Oscillation>(); }
    ControllerManager& Controllers() const { return *chisel->GetComponent<ControllerManager>(); }

    GameStateManager* states = nullptr;
    ChiselScript* chisel = nullptr;

private:
    std::shared_ptr<engine::QueuedInputSource> m_Pointer = std::make_shared<engine::QueuedInputSource>();
};

} // namespace run::testing
