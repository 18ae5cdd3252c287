#include "engine/core/Runtime.h"
#include "engine/core/TemplateLoader.h"
#include "engine/core/TestReset.h"
#include "engine/core/WallClock.h"

// The core module's resets. The runtime's own reset also resets the clocks, the routines and the scene
// manager.
ENGINE_REGISTER_TEST_RESET(Runtime, Runtime, &engine::Runtime::ResetForTests);
ENGINE_REGISTER_TEST_RESET(Engine, Templates, &engine::Templates::ResetForTests);
ENGINE_REGISTER_TEST_RESET(Engine, WallClock, &engine::WallClock::ResetForTests);
