/*
 * Loads the preload scene from the first guard to wake, with a process-wide flag as the latch.
 */
#include "sdk/boot/ForcePreload.h"

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TestReset.h"
#include "sdk/boot/LoadingScene.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(ForcePreload, "sdk.ForcePreload") {}

void ForcePreload::Awake()
{
    if (!isForced)
        return;
    engine::Log::Info("{}", kMessage);
    // Cleared before the load is requested, so a guard that wakes from then on returns at the
    // check.
    isForced = false;
    engine::SceneManager::LoadScene(LoadingScene::kPreloadScene, engine::LoadSceneMode::Single);
}

void ForcePreload::ResetForTests()
{
    isForced = true;
}

ENGINE_REGISTER_TEST_RESET(AboveEngine, ForcePreload, &ForcePreload::ResetForTests);

} // namespace sdk
