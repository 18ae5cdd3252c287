#pragma once

namespace engine
{
struct PrivacyState;
}

namespace sdk
{

// The SDK's ad-mediation adapter for the in-house ad network: when the SDK initialises it hands the player's
// consent to the client and initialises it. Called by the SDK at the end of its initialisation, before the
// init-finished listeners run; main thread.
class QelMediationAdapter
{
public:
    // In order: extra parameter "ads_enforcement" = "false", the ads consent, do-not-sell (only when the
    // player chose it and gave no consent), then QelSdk::Initialize (which does nothing after its first run).
    static void Initialize(bool hasUserConsent, bool doNotSell);
    static void Initialize(const engine::PrivacyState& privacy);
};

} // namespace sdk
