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
    // Whether a coin booster, a x2 score booster, a x4 score booster is active.
    static inline std::function<bool()> DoubleCoinsActivated;
    static inline std::function<bool()> DoubleScoreActivated;
    static inline std::function<bool()> QuadrupleScoreActivated;

    // HoopMagneticActive's answer; false without a wheel manager.
    static bool IsMagnetActive() { return Ask(HoopMagneticActive); }
    static bool IsDoubleCoinsActive() { return Ask(DoubleCoinsActivated); }
    static bool IsDoubleScoreActive() { return Ask(DoubleScoreActivated); }
    static bool IsQuadrupleScoreActive() { return Ask(QuadrupleScoreActivated); }

private:
    static bool Ask(const std::function<bool()>& link) { return link && link(); }
};

} // namespace course
