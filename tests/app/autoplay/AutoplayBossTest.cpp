/*
 * Tests when autoplay throws its roll at a boss, first through the bare rule ThrowsAtBoss, then
 * through a whole Policy decision in which digging on is the alternative.
 */
#include "app/autoplay/AutoplayBoss.h"

#include "app/autoplay/AutoplayPolicy.h"

#include <gtest/gtest.h>

#include <optional>

namespace app::autoplay
{
namespace
{

TEST(AutoplayBoss, ThrowsOnlyABigRollAtATauntingBossWithinReachAhead)
{
    // The blade stands at z 10 in every row, so a boss at 15 is 5 ahead and one at 9 is 1 behind.
    // A boss exactly kBossReach ahead still counts; half a unit more does not.
    struct ThrowCase
    {
        const char* name;
        std::optional<BossView> boss;
        bool throws;
    };
    const ThrowCase cases[] = {
        {"no boss", std::nullopt, false},
        {"taunting 5 ahead, big roll", BossView{.z = 15, .taunting = true, .bigRollHeld = true}, true},
        {"taunting at the reach", BossView{.z = 10 + kBossReach, .taunting = true, .bigRollHeld = true},
         true},
        {"beyond the reach", BossView{.z = 10.5f + kBossReach, .taunting = true, .bigRollHeld = true}, false},
        {"behind the blade", BossView{.z = 9, .taunting = true, .bigRollHeld = true}, false},
        {"attacking", BossView{.z = 15, .taunting = false, .bigRollHeld = true}, false},
        {"small roll", BossView{.z = 15, .taunting = true, .bigRollHeld = false}, false},
    };
    for (const ThrowCase& c : cases)
        EXPECT_EQ(ThrowsAtBoss(c.boss, 10), c.throws) << c.name;
}

TEST(AutoplayBoss, MidLogThePlayerLetsGoForTheBossAndDigsOnOtherwise)
{
    World world;
    world.state = run::GameState::PLAY;
    world.chisel = ChiselView{.z = 10, .steerX = 0, .bladeX = 0, .speed = 12, .bladeDown = true};
    // The stretch runs from 0 to 96 and the blade is at 10, so the end of the log is far off and
    // gives no reason to let go.
    world.stretches = {{.startZ = 0, .endZ = 96, .x = 0}};
    world.frameTime = 1.0f / 60;
    Policy policy(1);
    EXPECT_TRUE(policy.Decide(world).hold) << "no boss";
    // The boss is 13 ahead of the blade. From here only bigRollHeld changes, so the switch from
    // holding to letting go can come from that flag alone.
    world.boss = BossView{.z = 23, .taunting = true, .bigRollHeld = false};
    EXPECT_TRUE(policy.Decide(world).hold) << "the roll is not big yet";
    world.boss->bigRollHeld = true;
    EXPECT_EQ(policy.Decide(world), Intent::LetGo());
}

} // namespace
} // namespace app::autoplay
