/*
 * Registers a marker type without fields, so that templates can carry it.
 */
#include "run/fx/MagnetFx.h"

namespace run
{

ENGINE_REGISTER_TYPE(MagnetFx, "run.MagnetFx") {}

} // namespace run
