/*
 * Registers the three pointer receiver types as interfaces, which components can then list as
 * implemented.
 */
#include "engine/ui/PointerEvents.h"

namespace engine
{

ENGINE_REGISTER_TYPE(PointerDownReceiver, "engine.PointerDownReceiver")
{
    type.Interface();
}
ENGINE_REGISTER_TYPE(PointerUpReceiver, "engine.PointerUpReceiver")
{
    type.Interface();
}
ENGINE_REGISTER_TYPE(PointerClickReceiver, "engine.PointerClickReceiver")
{
    type.Interface();
}

} // namespace engine
