#pragma once

#include "engine/core/TypeInfo.h"

namespace sdk
{

// Remote settings of the wheel of fortune, and when it may show.
class WheelOfFortuneConfig
{
    ENGINE_ROOT_TYPE(WheelOfFortuneConfig)
public:
    virtual ~WheelOfFortuneConfig() = default;
    bool operator==(const WheelOfFortuneConfig&) const = default;

    bool UseWOF = false;
    bool Use3DWheel = false;
    int MinimumSessionCount = 1; // app launches needed before the wheel shows
    int MinimumGameCount = 1;    // games needed before the wheel shows
    int GameRate = 1;            // the wheel shows on games whose count is a multiple of this
    bool TraditionalMagnet = false;
    bool ShowOnGameComplete = false; // offered after a completed game rather than from the run

    // Whether the wheel may show now, from the SDK's launch and game counts. A GameRate of 0 leaves the
    // remainder equal to the game count, so the wheel never shows once a game has been counted.
    bool CanShow() const;
    bool ShowInGame() const { return !ShowOnGameComplete; }
};

} // namespace sdk
