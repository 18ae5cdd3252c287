#pragma once

#include <optional>

namespace app::autoplay
{

// What the scripted player sees of a boss level's boss, and of the roll it would throw at it.
struct BossView
{
    float z = 0;              // the boss's world z
    bool taunting = false;    // hovering in reach, where a hit counts
    bool bigRollHeld = false; // the chisel holds a big roll: thrown, it is strong enough for the boss

    friend bool operator==(const BossView&, const BossView&) = default;
};

// A thrown roll reaches a boss this far ahead of the blade at most (the farthest taunt is 17 ahead).
inline constexpr float kBossReach = 20;

// The boss when the current level is a boss level; nullopt otherwise.
std::optional<BossView> ReadBoss();

// Let go now, throwing the roll held at the boss: it taunts ahead of the blade (at `bladeZ`) within
// kBossReach and the roll is big.
bool ThrowsAtBoss(const std::optional<BossView>& boss, float bladeZ);

} // namespace app::autoplay
