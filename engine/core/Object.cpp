/*
 * Registers the root Object type as "engine.Object", with an empty registration body.
 */
#include "engine/core/Object.h"

namespace engine
{

ENGINE_REGISTER_TYPE(Object, "engine.Object") {}

} // namespace engine
