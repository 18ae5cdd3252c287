/*
 * Registers CoinExplosion by name; its behaviour comes from PooledParticleEffect.
 */
#include "run/fx/CoinExplosion.h"

namespace run
{

ENGINE_REGISTER_TYPE(CoinExplosion, "run.CoinExplosion") {}

} // namespace run
