/*
 * Registers the pooled effect's type; its behaviour comes from the base class.
 */
#include "run/fx/WreckCollectExplosion.h"

namespace run
{

ENGINE_REGISTER_TYPE(WreckCollectExplosion, "run.WreckCollectExplosion") {}

} // namespace run
