#pragma once

#include "run/fx/PooledParticleEffect.h"

namespace run
{

// The coin-collect sparkles, handed out by FxManager::CoinCollectFx for each coin or key picked up. Returns
// itself to the pool "CoinCollect" m_HideDelay seconds after it is enabled.
class CoinExplosion final : public PooledParticleEffect
{
    ENGINE_TYPE(CoinExplosion, PooledParticleEffect)
public:
    static constexpr std::string_view kPoolName = "CoinCollect";

protected:
    std::string_view PoolName() const override { return kPoolName; }
};

} // namespace run
