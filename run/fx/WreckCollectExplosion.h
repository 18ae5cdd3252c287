#pragma once

#include "run/fx/PooledParticleEffect.h"

namespace run
{

// The wreck-collect sparkles, handed out by FxManager::CollectWreckFx when a piece of debris reaches the
// chisel. Returns itself to the pool "WreckCollect" m_HideDelay seconds after it is enabled.
class WreckCollectExplosion final : public PooledParticleEffect
{
    ENGINE_TYPE(WreckCollectExplosion, PooledParticleEffect)
public:
    static constexpr std::string_view kPoolName = "WreckCollect";

protected:
    std::string_view PoolName() const override { return kPoolName; }
};

} // namespace run
