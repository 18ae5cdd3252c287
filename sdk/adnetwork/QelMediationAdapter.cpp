/*
 * Passes the player's privacy choices to the ad network client before starting it.
 */
#include "sdk/adnetwork/QelMediationAdapter.h"

#include "engine/services/Privacy.h"
#include "sdk/adnetwork/QelSdk.h"

namespace sdk
{
namespace
{
constexpr const char* kAdsEnforcementKey = "ads_enforcement";
} // namespace

void QelMediationAdapter::Initialize(bool hasUserConsent, bool doNotSell)
{
    QelSdk::SetExtraParameter(kAdsEnforcementKey, "false");
    QelSdk::SetHasUserConsent(hasUserConsent);
    // Consent overrides do-not-sell: with both true, the plug-in is told false.
    QelSdk::SetDoNotSell(doNotSell && !hasUserConsent);
    QelSdk::Initialize();
}

void QelMediationAdapter::Initialize(const engine::PrivacyState& privacy)
{
    Initialize(privacy.adsConsent, privacy.doNotSell);
}

} // namespace sdk
