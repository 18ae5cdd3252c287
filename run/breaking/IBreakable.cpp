/*
 * Registers IBreakable as an interface, the kind of type components list with Implements.
 */
#include "run/breaking/IBreakable.h"

namespace run
{

ENGINE_REGISTER_TYPE(IBreakable, "run.IBreakable")
{
    type.Interface();
}

} // namespace run
