/*
 * Registers the base class of the debugger pages under its type name.
 */
#include "engine/services/CustomDebugger.h"

namespace engine
{

ENGINE_REGISTER_TYPE(CustomDebugger, "engine.CustomDebugger") {}

} // namespace engine
