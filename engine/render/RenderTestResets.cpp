#include "engine/core/TestReset.h"
#include "engine/render/RenderSettings.h"

// The render module's resets: fog, ambient light and post-processing back to their defaults.
ENGINE_REGISTER_TEST_RESET(Engine, RenderSettings, &engine::RenderSettings::ResetForTests);
