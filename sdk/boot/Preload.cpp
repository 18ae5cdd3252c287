/*
 * Registers a marker component by name and gives it no behaviour.
 */
#include "sdk/boot/Preload.h"

namespace sdk
{

ENGINE_REGISTER_TYPE(Preload, "sdk.Preload") {}

} // namespace sdk
