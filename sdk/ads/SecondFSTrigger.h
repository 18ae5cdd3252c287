#pragma once

#include "engine/core/TypeInfo.h"

#include <vector>

namespace sdk
{

// The gate of the interstitial shown when the player leaves the results. Its counters start again with each
// configuration load, since the loader replaces the record whole.
class SecondFSTrigger
{
    ENGINE_ROOT_TYPE(SecondFSTrigger)
public:
    virtual ~SecondFSTrigger() = default;
    bool operator==(const SecondFSTrigger&) const = default;

    bool UseConditionalTrigger = true; // false: the gate always agrees
    int SessionCheck = -1;             // > 0: no interstitial before this many app launches
    int GlobalGameCheck = -1;          // > 0: only on games whose SDK game count is a multiple of it
    int LocalGameCheck = -1;           // > 0: only on games whose count since GameStarted is a multiple of it
    int SessionCap = -1;               // > 0: at most this many interstitials through the gate per load

    // Notes the SDK's game count now (once per configuration load).
    void GameStarted();
    // Whether the interstitial may show now. Counts one use of the cap only when the SDK reports an
    // interstitial available; agrees also when none is.
    bool ShouldTrigger();
    void FeatureTriggered();

private:
    // Tests set the private state through this.
    friend struct SecondFSTriggerTestAccess;

    int CurrentLocalGameCount() const;

    std::vector<int> TriggerPoints; // when not empty: only at these local game counts
    int StartGameCount = -1;        // the SDK's game count when the records were loaded
    int TimesTriggered = 0;         // interstitials let through since the load
};

} // namespace sdk
