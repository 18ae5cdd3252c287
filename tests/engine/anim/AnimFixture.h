#pragma once

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "tests/support/RuntimeFixture.h"

#include <string>
#include <utility>
#include <vector>

namespace engine::testing
{

// A component with fields that clips drive and methods that clip events call; it records the calls.
class AnimProbe : public Component
{
    ENGINE_TYPE(AnimProbe, Component)
public:
    float m_Intensity = 0.0f;
    bool m_Lit = false;
    Color m_Tint = Color(0.2f, 0.3f, 0.4f, 0.5f);
    int m_Hits = 0;
    std::vector<int> m_Arguments;
    // Called by the "PlayOther" event: what it does to the animator.
    std::function<void()> m_OnPlayOther;

    void OnHit() { ++m_Hits; }
    void Record(int value) { m_Arguments.push_back(value); }
    void PlayOther()
    {
        if (m_OnPlayOther)
            m_OnPlayOther();
    }
};

// A clean runtime whose asset source holds the given files; frames of 0.02 s.
class AnimFixture : public RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        ClearCaches();
    }
    void TearDown() override
    {
        ClearCaches();
        AssetSource::InstallMemory({});
        RuntimeFixture::TearDown();
    }

    static void ClearCaches()
    {
        AnimatorController::ClearCache();
        AnimationClip::ClearCache();
    }

    static void InstallFiles(std::vector<std::pair<std::string, std::string>> files)
    {
        ClearCaches();
        AssetSource::InstallMemory(std::move(files));
    }

    // An object "Rig" with an Animator and a probe, playing the controller at `controllerPath`.
    Animator& MakeAnimator(const std::string& controllerPath)
    {
        GameObject& rig = GameObject::Create("Rig");
        m_Rig = &rig;
        m_Probe = rig.AddComponent<AnimProbe>();
        Animator* animator = rig.AddComponent<Animator>();
        animator->SetController(AnimatorController::Load(controllerPath));
        return *animator;
    }

    GameObject* m_Rig = nullptr;
    AnimProbe* m_Probe = nullptr;
};

} // namespace engine::testing
