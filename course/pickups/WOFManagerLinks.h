#pragma once

#include <functional>

namespace course
{

// The wheel of fortune's manager, reached through these links until it is part of the game: the owner sets
// them. Empty links read as "no wheel manager".
struct WOFManagerLinks
{
    // Whether the wheel's magnet power-up is active.
    static inline std::function<bool()> HoopMagneticActive;

    // HoopMagneticActive's answer; false without a wheel manager.
    static bool IsMagnetActive() { return HoopMagneticActive && HoopMagneticActive(); }
};

} // namespace course
