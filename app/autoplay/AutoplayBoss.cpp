/*
 * Copies the boss's state into a plain BossView, from which alone the throw is decided.
 */
#include "app/autoplay/AutoplayBoss.h"

#include "course/boss/Boss.h"
#include "course/level/LevelManagerScript.h"
#include "engine/core/Transform.h"
#include "run/chisel/ChiselScript.h"
#include "run/roll/SpiralScrit.h"

namespace app::autoplay
{

std::optional<BossView> ReadBoss()
{
    const course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    const course::Boss* boss = levels && levels->IsBossLevel() ? levels->GetBoss() : nullptr;
    if (!boss)
        return std::nullopt;
    const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    // Without a chisel or a roll on it, bigRollHeld is false.
    const run::SpiralScrit* roll = chisel ? chisel->CurrentSpiral.Get() : nullptr;
    return BossView{.z = boss->GetTransform().GetPosition().z,
                    .taunting = boss->GetBossState() == course::BossState::TAUNT,
                    .bigRollHeld = roll && roll->IsBigSpiral()};
}

bool ThrowsAtBoss(const std::optional<BossView>& boss, float bladeZ)
{
    // The boss must be strictly ahead: with the blade at 100, one at 117 is thrown at, one at 100
    // or 121 is not.
    return boss && boss->taunting && boss->bigRollHeld && boss->z > bladeZ && boss->z - bladeZ <= kBossReach;
}

} // namespace app::autoplay
