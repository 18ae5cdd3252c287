/*
 * Starts a scene load and passes its progress to the slider each frame. A later call to Load
 * replaces the operation being followed. If the new one reports less progress, the slider's target
 * falls and the bar drops back.
 */
#include "sdk/boot/LoadingScene.h"

#include "engine/core/TestReset.h"

#include <utility>

namespace sdk
{

ENGINE_REGISTER_TYPE(LoadingScene, "sdk.LoadingScene") {}

void LoadingScene::Awake()
{
    loaded = true;
    m_Slider = engine::Handle<LoadingCustomSlider>(GetComponentInChildren<LoadingCustomSlider>(true));
}

void LoadingScene::Start()
{
    Load(kPreloadScene, engine::LoadSceneMode::Additive);
}

void LoadingScene::Update()
{
    if (!m_LoadSceneAsync)
        return;
    if (LoadingCustomSlider* slider = m_Slider.Get())
        slider->SetProgressAt(m_LoadSceneAsync->Progress());
}

void LoadingScene::Load(std::string _SceneName, engine::LoadSceneMode _LoadSceneMode)
{
    // Assigning here is what switches the bar over, as Update reads this pointer alone.
    m_LoadSceneAsync = engine::SceneManager::LoadSceneAsync(_SceneName, _LoadSceneMode);
}

void LoadingScene::ResetForTests()
{
    loaded = false;
}

ENGINE_REGISTER_TEST_RESET(AboveEngine, LoadingScene, &LoadingScene::ResetForTests);

} // namespace sdk
