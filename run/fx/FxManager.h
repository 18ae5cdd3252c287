#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"
#include "engine/render/ParticleSystem.h"
#include "foundation/kit/SingletonMB.h"
#include "foundation/tech/PoolManager.h"

#include <string_view>
#include <vector>

namespace run
{

class MagnetFx;

// The factory of the game's short visual effects: coin-collect and wreck-collect sparkles and the bricks of
// broken walls from pools of the scene's PoolManager, and one-off effects (coin bursts, the roll-merge
// effect, the "perfect" sign, the magnet effect) made from templates. Pooled effects return to their pools on
// their own timers; a one-off effect is destroyed after its lifetime field (0 or less: kept, its user
// destroys it), and the magnet effect belongs to its user.
//
// Init (called once by the run controller's start-up) makes the pools and reads the broken wall's layout;
// the other calls need it first. Every call that makes an object returns nullptr, with one logged error,
// when its template is missing.
class FxManager final : public foundation::SingletonMB<FxManager>
{
    ENGINE_TYPE(FxManager, engine::Component)
public:
    static constexpr std::string_view c_BrickPool = "Brick";
    static constexpr std::string_view c_CoinCollectPool = "CoinCollect";
    static constexpr std::string_view c_WreckCollectPool = "WreckCollect";

    engine::TemplateRef m_CoinCollectRef;    // coin-collect effect with a CoinExplosion (pool "CoinCollect")
    engine::TemplateRef m_CoinGenerator;     // a coin burst: a particle system on its root
    engine::TemplateRef m_BrokenWallRef;     // a broken wall: its child rigid bodies give the brick layout
    engine::TemplateRef m_BrickRef;          // one brick with a Rigidbody and a Brick (pool "Brick")
    engine::TemplateRef m_PerfectRef;        // kept for the content; not read
    engine::TemplateRef m_PerfectSignRef;    // the "perfect" sign
    engine::TemplateRef m_MagnetFxRef;       // the magnet effect, with a MagnetFx on its root
    engine::TemplateRef m_CollectWreckFxRef; // wreck-collect effect with a WreckCollectExplosion
    engine::TemplateRef
        m_SpiralCollisionRef; // the effect of two rolls merging: a particle system on its root

    // Local positions of the broken wall's bricks, in the order the runtime lists them; filled by Init.
    std::vector<engine::Vector3> m_OriginalBrickPos;
    // The scene's pool manager, taken by Init; empty before, or when the scene has none.
    engine::Handle<TavrinPackages::Tech::PoolManager> m_PoolManager;

    int m_CoinCollectPoolSize =
        50; // copies of the coin-collect effect; when all are busy the oldest is reused
    int m_WreckCollectPoolSize = 50; // the same for the wreck-collect effect
    int m_BrickPoolSize = 140; // copies of the brick made up front; the pool grows beyond when all are busy
    float m_CoinBurstInterval = 0.01f;      // seconds between the cycles of a coin burst (one cycle)
    float m_BrickMagnetDelay = 1.0f;        // seconds from a wall's break to its bricks' magnet
    float m_CoinGeneratorLifetime = 5.0f;   // seconds of game time before a coin burst is destroyed
    float m_SpiralCollisionLifetime = 3.0f; // the same for the roll-merge effect
    float m_PerfectSignLifetime = 2.0f;     // the same for the "perfect" sign

    // Takes the pool manager, creates the three pools and records the broken wall's layout. Calling it again
    // reads the layout afresh and leaves the pools as they are.
    void Init();

    // A coin burst at `pos` (no rotation) whose burst 0 gives exactly `nbCoins` particles at time 0, one
    // cycle; not playing yet: the caller plays it. Destroyed after m_CoinGeneratorLifetime.
    engine::ParticleSystem* CreateCoinGenerator(const engine::Vector3& pos, int nbCoins);
    // Coin-collect sparkles at `pos` (a coin or key picked up), from the pool "CoinCollect".
    void CoinCollectFx(const engine::Vector3& pos);
    // Wreck-collect sparkles at `pos` (debris reaching the chisel), from the pool "WreckCollect".
    void CollectWreckFx(const engine::Vector3& pos);
    // Replaces a wall by pooled bricks laid out as the broken-wall template, placed and turned with the wall;
    // a `brickMass` above 0 sets each brick's mass (kg), otherwise the bricks keep their own.
    void BreakWall(const engine::Transform& wallTrans, float brickMass);
    // The "perfect" sign under `parent` at `localPos`. Destroyed after m_PerfectSignLifetime.
    engine::GameObject* SignPerfect(engine::Transform& parent, const engine::Vector3& localPos);
    // The roll-merge effect at `pos`, not playing yet. Destroyed after m_SpiralCollisionLifetime.
    engine::ParticleSystem* CreateSpiralCollisionFX(const engine::Vector3& pos);
    // The magnet effect at `pos`; owned by the caller. nullptr also when the template has no MagnetFx.
    MagnetFx* CreateMagnetFx(const engine::Vector3& pos);

private:
    void CreatePools(TavrinPackages::Tech::PoolManager& pools);
    void RecordBrickLayout();
    engine::GameObject* TakeFromPool(std::string_view pool, std::string_view operation);
    void PlaceBrick(engine::GameObject& brick, const engine::Transform& wallTrans,
                    const engine::Vector3& offset, float brickMass);
    engine::GameObject* MakeOneOff(const engine::TemplateRef& ref, std::string_view operation,
                                   const engine::Vector3& pos, float lifetime);
    engine::ParticleSystem* ParticlesOf(engine::GameObject* copy, std::string_view operation);
};

} // namespace run
