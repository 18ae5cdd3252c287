/*
 * Decides when the game may leave the boot, and with which configuration values. Awake starts two
 * competing triggers, a timer routine and the SDK's init event; both lead to GoOn, which must run
 * once. GoOn fetches the records, lets a debug build overwrite some of them through kFakeConfigs,
 * then wakes the database objects and leaves the main scene to the store's ready callback. The
 * CALLBACK methods only write a cohort name to the preferences, so the records stay as they are
 * until LoadFakeConfigs next runs.
 */
#include "sdk/config/ABTestLoader.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/SystemInfo.h"
#include "foundation/tech/BinaryPrefs.h"
#include "foundation/tech/Database.h"
#include "foundation/tech/ToastManager.h"
#include "sdk/Corvex.h"
#include "sdk/boot/LoadingScene.h"

#include <array>
#include <functional>
#include <utility>

namespace sdk
{

ENGINE_REGISTER_TYPE(ABTestLoader, "sdk.ABTestLoader")
{
    type.Field("DefaultStartDelay", &ABTestLoader::DefaultStartDelay);
    type.Field("databaseObjects", &ABTestLoader::databaseObjects);
    type.Method("LoadAllConfigs", &ABTestLoader::LoadAllConfigs);
    type.Method("LoadFakeConfigs", &ABTestLoader::LoadFakeConfigs);
    type.Method("CALLBACK_FasterGame", &ABTestLoader::CALLBACK_FasterGame);
    type.Method("CALLBACK_DoubleCoinsRV", &ABTestLoader::CALLBACK_DoubleCoinsRV);
    type.Method("CALLBACK_ReducedFeverPoint", &ABTestLoader::CALLBACK_ReducedFeverPoint);
    type.Method("CALLBACK_Control", &ABTestLoader::CALLBACK_Control);
    type.Method("CALLBACK_Energy", &ABTestLoader::CALLBACK_Energy);
    type.Method("CALLBACK_Lives", &ABTestLoader::CALLBACK_Lives);
    type.Method("CALLBACK_AutoUnlock", &ABTestLoader::CALLBACK_AutoUnlock);
    type.Method("CALLBACK_WOFEnd", &ABTestLoader::CALLBACK_WOFEnd);
    type.Method("CALLBACK_WOFStart", &ABTestLoader::CALLBACK_WOFStart);
    type.Method("CALLBACK_WOF3DEnd", &ABTestLoader::CALLBACK_WOF3DEnd);
    type.Method("CALLBACK_WOF3DStart", &ABTestLoader::CALLBACK_WOF3DStart);
    type.Method("CALLBACK_AutoUnlockX5", &ABTestLoader::CALLBACK_AutoUnlockX5);
    type.Method("CALLBACK_AdvancedLootboxes", &ABTestLoader::CALLBACK_AdvancedLootboxes);
    type.Method("CALLBACK_AdbeforeEnd", &ABTestLoader::CALLBACK_AdbeforeEnd);
}

namespace
{
using Prefs = TavrinPackages::Tech::BinaryPrefs::BinaryPrefs;

// What each debug cohort forces; a cohort not listed changes nothing.
struct FakeConfig
{
    std::string_view cohort;
    void (*apply)(ABTestLoader&);
};

// Both auto-unlock cohorts set the multiplier to 5 and differ in MultiplyCoins alone, which is
// written even when false so that a remote true does not carry over into the plain AutoUnlock
// cohort.
void AutoUnlock(ABTestLoader& l, bool multiplyCoins)
{
    l.currencyConfig.UseGradualUnlocks = true;
    l.generalConfig.CoinMultiplier = 5;
    l.generalConfig.MultiplyCoins = multiplyCoins;
}

void Wheel(ABTestLoader& l, bool use3D, bool onGameComplete)
{
    l.wheelConfig.UseWOF = true;
    // Only ever raised: with use3D false the fetched Use3DWheel stays, whereas ShowOnGameComplete
    // below is overwritten either way.
    if (use3D)
        l.wheelConfig.Use3DWheel = true;
    l.wheelConfig.ShowOnGameComplete = onGameComplete;
}

// Rows are matched by exact name, so each string must equal the one its CALLBACK method stores.
// Keep the size in step with the rows: too many do not compile, while too few leave a row whose
// apply is null. "Control" has no row and so keeps the fetched values.
constexpr std::array<FakeConfig, 13> kFakeConfigs{{
    {"FasterGame",
     [](ABTestLoader& l)
     {
         // Against the class defaults this lifts the speed range from 12-18 to 14-20 and the
         // acceleration from 2 to 3.
         l.generalConfig.ChiselSpeedMax = 20;
         l.generalConfig.ChiselAcceleration = 3;
         l.generalConfig.ChiselSpeedMin = 14;
     }},
    {"DoubleCoinRV", [](ABTestLoader& l) { l.generalConfig.MultiplyCoins = true; }},
    {"ReduceFeverPoint",
     [](ABTestLoader& l)
     {
         l.generalConfig.FeverTriggerLength = 15;
         l.generalConfig.FeverTriggerDelay = 3;
     }},
    {"Energy",
     [](ABTestLoader& l)
     {
         l.energyConfig.UseEnergy = true;
         l.energyConfig.Lives = false;
     }},
    {"Lives",
     [](ABTestLoader& l)
     {
         l.energyConfig.UseEnergy = true;
         l.energyConfig.Lives = true;
     }},
    {"AutoUnlock", [](ABTestLoader& l) { AutoUnlock(l, false); }},
    {"AutoUnlockX5", [](ABTestLoader& l) { AutoUnlock(l, true); }},
    {"WOFEnd", [](ABTestLoader& l) { Wheel(l, false, true); }},
    {"WOFIngame", [](ABTestLoader& l) { Wheel(l, false, false); }},
    {"WOF3DEndGame", [](ABTestLoader& l) { Wheel(l, true, true); }},
    {"WOF3DStart", [](ABTestLoader& l) { Wheel(l, true, false); }},
    {"AdvancedLootBoxes",
     [](ABTestLoader& l)
     {
         l.generalConfig.UseEndGameMultipliers = true;
         l.generalConfig.EndGameMultiplier = 2;
     }},
    {"AdBeforeEnd", [](ABTestLoader& l) { l.generalConfig.ShowBeforeCompleteScreen = true; }},
}};
} // namespace

void ABTestLoader::Awake()
{
    // Only the registered singleton is kept through the change to the main scene, which is loaded
    // in Single mode.
    if (Instance() == this)
        engine::Runtime::DontDestroyOnLoad(GetGameObject());
    _defaultLoadCoroutine = StartRoutine(WaitForDefaultStart());
    // The callback holds a handle, not `this`, and looks the loader up again when the event fires.
    engine::Handle<ABTestLoader> self(this);
    m_InitFinishedToken = Corvex::SubscribeOnInitFinishedEvent(
        [self](const CorvexInitCallbackResult& result)
        {
            if (ABTestLoader* loader = self.Get())
                loader->OnCorvexInitFinished(result);
        });
}

void ABTestLoader::OnDestroySpecific()
{
    Corvex::UnSubscribeOnInitFinishedEvent(m_InitFinishedToken);
}

engine::Routine ABTestLoader::WaitForDefaultStart()
{
    co_await engine::WaitForSeconds(DefaultStartDelay);
    // Unsubscribed before going on, so that an init event arriving later no longer reaches this
    // loader.
    Corvex::UnSubscribeOnInitFinishedEvent(m_InitFinishedToken);
    GoOn();
}

void ABTestLoader::OnCorvexInitFinished(const CorvexInitCallbackResult&)
{
    if (m_Started)
        return;
    GoOn();
    // WaitForDefaultStart does not look at m_Started, so without this stop it would call GoOn
    // again, fetching the records anew and subscribing LoadMain a second time.
    StopRoutine(_defaultLoadCoroutine);
}

void ABTestLoader::LoadMain()
{
    // The loading scene's bar follows the load when the boot came through it.
    if (LoadingScene* loading = LoadingScene::Instance())
        loading->Load(std::string(kMainScene), engine::LoadSceneMode::Single);
    else
        engine::SceneManager::LoadSceneAsync(kMainScene, engine::LoadSceneMode::Single);
}

void ABTestLoader::GoOn()
{
    // Set first, so that an init event raised during the steps below is turned away by
    // OnCorvexInitFinished.
    m_Started = true;
    // The records are final before "Main" reads them; the debug cohort only matters where its panel is.
    LoadAllConfigs();
    if (engine::SystemInfo::IsDebugBuild())
        LoadFakeConfigs();
    for (const engine::Handle<engine::GameObject>& object : databaseObjects)
        if (engine::GameObject* target = object.Get())
            target->SetActive(true);
    TavrinPackages::Tool::Data::Database::Subscribe(&LoadMain);
}

void ABTestLoader::LoadAllConfigs()
{
    energyConfig = Corvex::GetItemOrDefault<EnergyConfig>();
    generalConfig = Corvex::GetItemOrDefault<GeneralConfig>();
    currencyConfig = Corvex::GetItemOrDefault<CurrencyConfig>();
    wheelConfig = Corvex::GetItemOrDefault<WheelOfFortuneConfig>();
    secondFSTrigger = Corvex::GetItemOrDefault<SecondFSTrigger>();
    // Must follow the assignment above, which would overwrite whatever the trigger had noted.
    secondFSTrigger.GameStarted();
}

// Writes only the fields of the matching row, so calling it again after a change of cohort adds to
// the earlier values: FasterGame then Energy leaves ChiselSpeedMax at 20 until LoadAllConfigs
// replaces the records.
void ABTestLoader::LoadFakeConfigs()
{
    const std::string cohort = DebugCohort();
    for (const FakeConfig& fake : kFakeConfigs)
        if (fake.cohort == cohort)
            fake.apply(*this);
}

std::string ABTestLoader::DebugCohort() const
{
    return Prefs::GetString(kDebugCohortKey, kDefaultDebugCohort);
}

void ABTestLoader::SetDebugCohort(std::string_view cohort)
{
    Prefs::SetString(kDebugCohortKey, cohort);
}

void ABTestLoader::CALLBACK_FasterGame()
{
    SetDebugCohort("FasterGame");
}
// The stored name follows the table's spelling, not the method's: DoubleCoinRV here,
// ReduceFeverPoint and WOFIngame further down.
void ABTestLoader::CALLBACK_DoubleCoinsRV()
{
    SetDebugCohort("DoubleCoinRV");
}
void ABTestLoader::CALLBACK_ReducedFeverPoint()
{
    SetDebugCohort("ReduceFeverPoint");
}
// Storing Control switches the debug cohort off, since no row of kFakeConfigs bears that name.
void ABTestLoader::CALLBACK_Control()
{
    SetDebugCohort("Control");
}
void ABTestLoader::CALLBACK_Energy()
{
    SetDebugCohort("Energy");
}
void ABTestLoader::CALLBACK_Lives()
{
    SetDebugCohort("Lives");
}
void ABTestLoader::CALLBACK_AutoUnlock()
{
    SetDebugCohort("AutoUnlock");
}
void ABTestLoader::CALLBACK_WOFEnd()
{
    SetDebugCohort("WOFEnd");
}
void ABTestLoader::CALLBACK_WOFStart()
{
    SetDebugCohort("WOFIngame");
}
void ABTestLoader::CALLBACK_WOF3DEnd()
{
    SetDebugCohort("WOF3DEndGame");
}
void ABTestLoader::CALLBACK_WOF3DStart()
{
    SetDebugCohort("WOF3DStart");
}
void ABTestLoader::CALLBACK_AutoUnlockX5()
{
    SetDebugCohort("AutoUnlockX5");
}
void ABTestLoader::CALLBACK_AdvancedLootboxes()
{
    SetDebugCohort("AdvancedLootBoxes");
}
void ABTestLoader::CALLBACK_AdbeforeEnd()
{
    SetDebugCohort("AdBeforeEnd");
}

void ABTestLoader::ShowDebugMessages(float v, std::vector<std::string> messages)
{
    StartRoutine(ShowMessages(v, std::move(messages)));
}

// Takes the messages by value, so the routine owns them across its waits. With v = 2 and three
// messages the toasts come at 2, 4 and 6 seconds, and the routine ends at 8.
engine::Routine ABTestLoader::ShowMessages(float v, std::vector<std::string> messages)
{
    co_await engine::WaitForSeconds(v);
    for (const std::string& message : messages)
    {
        TavrinPackages::Tech::ToastManager::NewToast(message);
        co_await engine::WaitForSeconds(v);
    }
}

} // namespace sdk
