/*
 * Hands out short-lived effects by two routes. Some are taken from named pools and put in place
 * here; the others are instantiated from a template and, given a positive lifetime, scheduled for
 * destruction at once. The pooled route depends on Init, which stores the pool manager and the
 * brick offsets that TakeFromPool and BreakWall read later, while the one-off route reads only
 * templates and lifetimes. Failures are logged where they are found, so the methods further up
 * just pass nullptr on.
 */
#include "run/fx/FxManager.h"

#include "course/pickups/MagnetCollectable.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Rigidbody.h"
#include "run/fx/MagnetFx.h"

#include <algorithm>

namespace run
{

using TavrinPackages::Tech::PoolManager;

ENGINE_REGISTER_TYPE(FxManager, "run.FxManager")
{
    type.Field("m_CoinCollectRef", &FxManager::m_CoinCollectRef)
        .Field("m_CoinGenerator", &FxManager::m_CoinGenerator)
        .Field("m_BrokenWallRef", &FxManager::m_BrokenWallRef)
        .Field("m_BrickRef", &FxManager::m_BrickRef)
        .Field("m_PerfectRef", &FxManager::m_PerfectRef)
        .Field("m_PerfectSignRef", &FxManager::m_PerfectSignRef)
        .Field("m_MagnetFxRef", &FxManager::m_MagnetFxRef)
        .Field("m_CollectWreckFxRef", &FxManager::m_CollectWreckFxRef)
        .Field("m_SpiralCollisionRef", &FxManager::m_SpiralCollisionRef)
        .Field("m_CoinCollectPoolSize", &FxManager::m_CoinCollectPoolSize)
        .Field("m_WreckCollectPoolSize", &FxManager::m_WreckCollectPoolSize)
        .Field("m_BrickPoolSize", &FxManager::m_BrickPoolSize)
        .Field("m_CoinBurstInterval", &FxManager::m_CoinBurstInterval)
        .Field("m_BrickMagnetDelay", &FxManager::m_BrickMagnetDelay)
        .Field("m_CoinGeneratorLifetime", &FxManager::m_CoinGeneratorLifetime)
        .Field("m_SpiralCollisionLifetime", &FxManager::m_SpiralCollisionLifetime)
        .Field("m_PerfectSignLifetime", &FxManager::m_PerfectSignLifetime);
}

namespace
{

// The template's root, or nullptr with one error naming the operation and the reference's path.
const engine::GameObject* TemplateOf(const engine::TemplateRef& ref, std::string_view operation)
{
    const engine::GameObject* original = ref.Get();
    if (!original)
        engine::Log::Error("FxManager::{}: no template to instantiate (\"{}\")", operation, ref.Path());
    return original;
}

// Destroys a one-off effect after `lifetime` seconds of game time; 0 or less keeps it.
void EndAfter(engine::GameObject& effect, float lifetime)
{
    if (lifetime > 0)
        engine::Runtime::Destroy(&effect, lifetime);
}

} // namespace

void FxManager::Init()
{
    m_PoolManager = PoolManager::Instance();
    if (PoolManager* pools = m_PoolManager.Get())
        CreatePools(*pools);
    else
        engine::Log::Error(
            "FxManager::Init: no PoolManager in the scene; the pools \"{}\", \"{}\" and \"{}\" "
            "are not made",
            c_CoinCollectPool, c_WreckCollectPool, c_BrickPool);
    // Runs even without a pool manager, because the layout comes from the template alone;
    // BreakWall then has its offsets but stops at the first brick it cannot take.
    RecordBrickLayout();
}

void FxManager::CreatePools(PoolManager& pools)
{
    // True limits a pool to its size, so a busy one reuses its oldest copy. The brick pool passes
    // false and grows instead, so a new wall does not pull away bricks still lying about from an
    // earlier one.
    pools.CreatePool(c_CoinCollectPool, m_CoinCollectRef.Get(), m_CoinCollectPoolSize, true);
    pools.CreatePool(c_WreckCollectPool, m_CollectWreckFxRef.Get(), m_WreckCollectPoolSize, true);
    pools.CreatePool(c_BrickPool, m_BrickRef.Get(), m_BrickPoolSize, false);
}

void FxManager::RecordBrickLayout()
{
    // Cleared first so that a second Init does not double the list, which would make BreakWall put
    // two bricks at each offset. When the template is missing the list stays empty and BreakWall
    // places nothing.
    m_OriginalBrickPos.clear();
    const engine::GameObject* wall = TemplateOf(m_BrokenWallRef, "Init");
    if (!wall)
        return;
    // A template is not active in the hierarchy: list every body, the root's own left out.
    for (const engine::Rigidbody* body : wall->GetComponentsInChildren<engine::Rigidbody>(true))
        if (&body->GetGameObject() != wall)
            m_OriginalBrickPos.push_back(body->GetTransform().GetLocalPosition());
}

// The operation only names the public call in the error, so one helper can serve all three pooled
// effects.
engine::GameObject* FxManager::TakeFromPool(std::string_view pool, std::string_view operation)
{
    PoolManager* pools = m_PoolManager.Get();
    if (!pools)
    {
        engine::Log::Error("FxManager::{}: no pool manager (Init has not run, or the scene has none)",
                           operation);
        return nullptr;
    }
    return pools->GetInstance(pool); // logs when the pool does not exist
}

void FxManager::CoinCollectFx(const engine::Vector3& pos)
{
    if (engine::GameObject* effect = TakeFromPool(c_CoinCollectPool, "CoinCollectFx"))
        effect->GetTransform().SetPosition(pos);
}

void FxManager::CollectWreckFx(const engine::Vector3& pos)
{
    if (engine::GameObject* effect = TakeFromPool(c_WreckCollectPool, "CollectWreckFx"))
        effect->GetTransform().SetPosition(pos);
}

void FxManager::BreakWall(const engine::Transform& wallTrans, float brickMass)
{
    // Takes one brick per recorded offset. With a wall of 12 bricks and the default 140 copies, 11
    // walls use 132, and a twelfth makes the pool grow if no brick has come back by then.
    for (const engine::Vector3& offset : m_OriginalBrickPos)
    {
        engine::GameObject* brick = TakeFromPool(c_BrickPool, "BreakWall");
        // The next take would most likely fail in the same way, so stopping here keeps it to one
        // error per wall, not one per brick.
        if (!brick)
            return;
        PlaceBrick(*brick, wallTrans, offset, brickMass);
    }
}

void FxManager::PlaceBrick(engine::GameObject& brick, const engine::Transform& wallTrans,
                           const engine::Vector3& offset, float brickMass)
{
    // The offset is in the wall's own frame, so it is turned before it is added; the wall's scale
    // plays no part. For a wall at (10, 0, 0) turned 180° about y, the offset (1, 2, 0) becomes
    // (-1, 2, 0) and the brick lands at (9, 2, 0).
    const engine::Quaternion wallRotation = wallTrans.GetRotation();
    brick.GetTransform().SetPositionAndRotation(wallTrans.GetPosition() + wallRotation * offset,
                                                wallRotation);
    if (course::MagnetCollectable* magnet = brick.GetComponent<course::MagnetCollectable>())
        magnet->StartMagnet(m_BrickMagnetDelay, nullptr);
    if (brickMass > 0)
        if (engine::Rigidbody* body = brick.GetComponent<engine::Rigidbody>())
            body->SetMass(brickMass);
}

engine::GameObject* FxManager::MakeOneOff(const engine::TemplateRef& ref, std::string_view operation,
                                          const engine::Vector3& pos, float lifetime)
{
    const engine::GameObject* original = TemplateOf(ref, operation);
    if (!original)
        return nullptr;
    engine::GameObject& copy = engine::Runtime::Instantiate(*original, pos, engine::Quaternion::Identity());
    // Scheduled before the copy is handed out, so it goes away on time even if the caller drops
    // the pointer or ParticlesOf finds nothing on it.
    EndAfter(copy, lifetime);
    return &copy;
}

engine::ParticleSystem* FxManager::ParticlesOf(engine::GameObject* copy, std::string_view operation)
{
    // MakeOneOff has already logged this case, so staying silent keeps it to one error.
    if (!copy)
        return nullptr;
    auto* particles = copy->GetComponent<engine::ParticleSystem>();
    if (!particles)
        engine::Log::Error("FxManager::{}: the template \"{}\" has no particle system on its root", operation,
                           copy->GetName());
    return particles;
}

engine::ParticleSystem* FxManager::CreateCoinGenerator(const engine::Vector3& pos, int nbCoins)
{
    constexpr std::string_view kOperation = "CreateCoinGenerator";
    engine::GameObject* copy = MakeOneOff(m_CoinGenerator, kOperation, pos, m_CoinGeneratorLifetime);
    engine::ParticleSystem* particles = ParticlesOf(copy, kOperation);
    // Set before the caller plays the system, so the burst is in place at time 0. A negative count
    // becomes 0: -3 gives an empty burst, 25 gives 25 particles.
    if (particles)
        particles->SetBurst(0, engine::ParticleBurst(0.0f, std::max(nbCoins, 0), 1, m_CoinBurstInterval));
    return particles;
}

engine::ParticleSystem* FxManager::CreateSpiralCollisionFX(const engine::Vector3& pos)
{
    constexpr std::string_view kOperation = "CreateSpiralCollisionFX";
    return ParticlesOf(MakeOneOff(m_SpiralCollisionRef, kOperation, pos, m_SpiralCollisionLifetime),
                       kOperation);
}

engine::GameObject* FxManager::SignPerfect(engine::Transform& parent, const engine::Vector3& localPos)
{
    const engine::GameObject* original = TemplateOf(m_PerfectSignRef, "SignPerfect");
    if (!original)
        return nullptr;
    // MakeOneOff places its copies in world space, so it does not fit here: the sign is created
    // under the parent and positioned in the parent's space, and so moves along with it.
    engine::GameObject& sign = engine::Runtime::Instantiate(*original, &parent);
    sign.GetTransform().SetLocalPosition(localPos);
    EndAfter(sign, m_PerfectSignLifetime);
    return &sign;
}

MagnetFx* FxManager::CreateMagnetFx(const engine::Vector3& pos)
{
    // A lifetime of 0 makes EndAfter skip the timer, which leaves the effect to the caller.
    engine::GameObject* copy = MakeOneOff(m_MagnetFxRef, "CreateMagnetFx", pos, 0.0f);
    if (!copy)
        return nullptr;
    auto* magnet = copy->GetComponent<MagnetFx>();
    if (!magnet)
    {
        engine::Log::Error("FxManager::CreateMagnetFx: the template \"{}\" has no MagnetFx on its root",
                           m_MagnetFxRef.Path());
        // This copy has no timer and the caller gets no pointer to it, so it has to be destroyed
        // here or it would stay in the scene.
        engine::Runtime::Destroy(copy);
    }
    return magnet;
}

} // namespace run
