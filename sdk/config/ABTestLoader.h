#pragma once

#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "foundation/kit/SingletonMB.h"
#include "sdk/ads/SecondFSTrigger.h"
#include "sdk/config/ConfigRecords.h"
#include "sdk/config/CurrencyConfig.h"
#include "sdk/config/EnergyConfig.h"
#include "sdk/config/WheelOfFortuneConfig.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class GameObject;
}

namespace sdk
{

struct CorvexInitCallbackResult;

// The boot's keeper of the remote configuration records, in the "Preload" scene for the whole process. Every
// subsystem reads the records through ABTestLoader::Instance() at the moment of use. At creation it waits for
// the SDK's init-finished event, or DefaultStartDelay seconds of game time, whichever comes first; then it
// takes the records from the remote configuration, activates `databaseObjects` (which starts the typed data
// store) and, once the store is ready, loads "Main". A debug cohort stored on the device ("Debug_Cohort")
// forces fixed record values through LoadFakeConfigs.
class ABTestLoader : public foundation::SingletonMB<ABTestLoader>
{
    ENGINE_TYPE(ABTestLoader, engine::Component)
public:
    static constexpr std::string_view kDebugCohortKey = "Debug_Cohort";
    static constexpr std::string_view kDefaultDebugCohort = "Control";
    static constexpr std::string_view kMainScene = "Main";

    float DefaultStartDelay = 3.1f; // seconds of game time the boot waits for the SDK
    GeneralConfig generalConfig;
    EnergyConfig energyConfig;
    CurrencyConfig currencyConfig;
    WheelOfFortuneConfig wheelConfig;
    SecondFSTrigger secondFSTrigger;
    // Inactive in the scene; activated when the boot goes on.
    std::vector<engine::Handle<engine::GameObject>> databaseObjects;

    // Replaces every record by the remote item of its class (defaults when the service sent none), then
    // notes the SDK's game count for the second-interstitial gate.
    void LoadAllConfigs();
    // Applies the debug cohort's fixed values to the records in place; other cohorts change nothing.
    void LoadFakeConfigs();

    // Debug actions: each stores one debug cohort, used by the next LoadFakeConfigs.
    void CALLBACK_FasterGame();
    void CALLBACK_DoubleCoinsRV();
    void CALLBACK_ReducedFeverPoint();
    void CALLBACK_Control();
    void CALLBACK_Energy();
    void CALLBACK_Lives();
    void CALLBACK_AutoUnlock();
    void CALLBACK_WOFEnd();
    void CALLBACK_WOFStart();
    void CALLBACK_WOF3DEnd();
    void CALLBACK_WOF3DStart();
    void CALLBACK_AutoUnlockX5();
    void CALLBACK_AdvancedLootboxes();
    void CALLBACK_AdbeforeEnd();

    // The debug cohort on the device; "Control" when none was stored.
    std::string DebugCohort() const;

    // Waits `v` seconds (game time), then shows each message as a toast, `v` seconds apart.
    void ShowDebugMessages(float v, std::vector<std::string> messages);

    // The SDK's init-finished handler: the boot goes on now (the argument is not read).
    void OnCorvexInitFinished(const CorvexInitCallbackResult& callback);

    // The boot went on (after the SDK's init or the delay).
    bool HasStarted() const { return m_Started; }

    void Awake() override;

protected:
    void OnDestroySpecific() override;

private:
    engine::Routine WaitForDefaultStart();
    engine::Routine ShowMessages(float v, std::vector<std::string> messages);
    void GoOn();
    static void LoadMain();
    void SetDebugCohort(std::string_view cohort);

    engine::RoutineHandle _defaultLoadCoroutine;
    engine::EventToken m_InitFinishedToken;
    bool m_Started = false;
};

} // namespace sdk
