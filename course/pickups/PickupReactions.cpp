/*
 * Plays the shared feedback of a pickup: haptic, sound and sparkles. Each function stands alone
 * and does nothing when the manager it asks for has no instance, so callers need no checks of
 * their own.
 */
#include "course/pickups/PickupReactions.h"

#include "engine/math/Random.h"
#include "engine/math/Vector3.h"
#include "foundation/kit/VibrationsScript.h"
#include "run/ambience/SoundManager.h"
#include "run/chisel/ChiselScript.h"
#include "run/fx/FxManager.h"

namespace course::PickupReactions
{

namespace
{

constexpr float kHapticWait = 0.05f;
constexpr float kPitchSpread = 0.005f;

bool IsChiselDigging()
{
    // Without a current chisel the answer is false, so the haptic still goes out.
    const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    return chisel && chisel->IsDigging();
}

} // namespace

void CollectHaptic()
{
    if (IsChiselDigging())
        return;
    if (foundation::VibrationsScript* vibrations = foundation::VibrationsScript::Instance())
        vibrations->Vibrate(foundation::HapticTypes::LightImpact, kHapticWait);
}

void CollectSound(const engine::Vector3& position)
{
    // The random pitch, from 0.995 to 1.005, keeps a run of coins from sounding identical.
    if (run::SoundManager* sounds = run::SoundManager::Instance())
        sounds->PlaySound(run::Sounds::COIN, position, 1,
                          1 + engine::Random::Range(-kPitchSpread, kPitchSpread));
}

void CollectFx(const engine::Vector3& position)
{
    if (run::FxManager* fx = run::FxManager::Instance())
        fx->CoinCollectFx(position);
}

} // namespace course::PickupReactions
