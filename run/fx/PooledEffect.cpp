/*
 * Ties an effect's time in use to its enabled state: enabling runs the subclass's hook and starts
 * a timer, which ends by handing the object back to its pool.
 */
#include "run/fx/PooledEffect.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "foundation/tech/PoolManager.h"

namespace run
{

namespace
{
constexpr std::string_view kHide = "Hide";
}

ENGINE_REGISTER_TYPE(PooledEffect, "run.PooledEffect")
{
    // Invoke looks Hide up by this name, so registration and scheduling share one constant.
    type.Method(std::string(kHide), &PooledEffect::Hide);
}

void PooledEffect::OnEnable()
{
    OnShown();
    CancelInvoke(kHide);
    Invoke(kHide, HideDelay());
}

void PooledEffect::OnDisable()
{
    OnHidden();
}

void PooledEffect::Hide()
{
    auto* pools = TavrinPackages::Tech::PoolManager::Instance();
    if (!pools)
    {
        engine::Log::Error(
            "{}::Hide: no PoolManager in the scene to take back \"{}\" (pool \"{}\"); deactivated",
            GetType().Name(), GetGameObject().GetName(), PoolName());
        GetGameObject().SetActive(false);
        return;
    }
    pools->FreeInstance(PoolName(), GetGameObject());
}

} // namespace run
