#pragma once

#include "engine/services/CustomDebugger.h"

namespace sdk
{

// The in-app debugger's page of the A/B tests: the player's cohort, the stored debug cohort, and one button
// per debug cohort that stores it (ABTestLoader's debug actions; it takes effect at the next
// LoadFakeConfigs).
class ABTestDebugPage : public engine::CustomDebugger
{
    ENGINE_TYPE(ABTestDebugPage, engine::CustomDebugger)
public:
    bool ReSetupScreenOnShown() const override { return true; }
    std::string GetTitle() const override { return "A/B Tests"; }
    int GetOrderIndex() const override { return 10; }
    void SetupScreen(engine::DebuggerScreen& screen) override;
};

} // namespace sdk
