#pragma once

#include "engine/core/Handle.h"
#include "engine/core/SceneManager.h"
#include "foundation/kit/SingletonMB.h"
#include "sdk/boot/LoadingCustomSlider.h"

#include <memory>
#include <string>

namespace sdk
{

// The loading scene (build index 0): at its first frame it loads "Preload" beside itself, and its bar follows
// the running load, that one and then the load of "Main" the configuration loader asks for.
class LoadingScene : public foundation::SingletonMB<LoadingScene>
{
    ENGINE_TYPE(LoadingScene, engine::Component)
public:
    static constexpr const char* kPreloadScene = "Preload";

    // False until a loading scene has woken in this process; it then stays true.
    static inline bool loaded = false;

    // Starts loading the scene asynchronously; the bar shows that load's progress from now on.
    void Load(std::string _SceneName, engine::LoadSceneMode _LoadSceneMode);

    LoadingCustomSlider* Slider() const { return m_Slider.Get(); }
    // The load the bar follows; null before the first frame.
    const engine::AsyncOperation* CurrentLoad() const { return m_LoadSceneAsync.get(); }

    void Awake() override;
    void Start() override;
    void Update() override;

    static void ResetForTests();

private:
    engine::Handle<LoadingCustomSlider> m_Slider;
    std::shared_ptr<engine::AsyncOperation> m_LoadSceneAsync;
};

} // namespace sdk
