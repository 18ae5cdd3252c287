/*
 * Decides on waking, by the flag that LoadingScene sets in its own Awake, whether to load the
 * first scene or remove itself.
 */
#include "sdk/boot/LoadLoadingScreen.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "sdk/boot/LoadingScene.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(LoadLoadingScreen, "sdk.LoadLoadingScreen") {}

void LoadLoadingScreen::Awake()
{
    if (!LoadingScene::loaded)
        engine::SceneManager::LoadScene(kLoadingSceneIndex, engine::LoadSceneMode::Single);
    else
        engine::Runtime::Destroy(&GetGameObject());
}

} // namespace sdk
