/*
 * Adds MagnetFx to the type registry without any data fields.
 */
#include "run/MagnetFx.h"

namespace run
{

ENGINE_REGISTER_TYPE(MagnetFx, "run.MagnetFx") {}

} // namespace run
