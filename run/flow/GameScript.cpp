/*
 * Steers a run from the menu through play to a win, loss or revive, and keeps the coins, keys,
 * sound and vibration settings. Awake looks up its helpers and initialises the managers, and Start
 * opens the menu. From then on, game state changes and the finish line event drive the boss start
 * and the win and loss reports. Managers are looked up at each use and tested for null, so a scene
 * may lack some of them, and the hooks in Links may be empty. Dug length comes in through
 * AddPoints and AddCoins, which turn it into score and credits.
 */
#include "run/flow/GameScript.h"

#include "course/background/BackgroundLoop.h"
#include "course/boss/Boss.h"
#include "course/finish/BalanceScript.h"
#include "course/finish/FinishLineScript.h"
#include "course/level/LevelManagerScript.h"
#include "course/path/ComingFrom.h"
#include "course/path/PathScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "foundation/kit/MyLib.h"
#include "foundation/kit/VibrationsScript.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"
#include "run/ambience/ThemeManagerScript.h"
#include "run/ambience/TimeManager.h"
#include "run/camera/CameraScript.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameStateManager.h"
#include "run/fx/FxManager.h"
#include "run/gameplay/FeverScript.h"
#include "run/score/MultiplicatorScript.h"
#include "run/score/ScoreManager.h"
#include "run/score/TrackerManager.h"
#include "screens/framework/AnalyticsController.h"
#include "screens/framework/UIManager.h"
#include "sdk/Corvex.h"
#include "sdk/offline/FlightModeController.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

namespace run
{

// The strings are the names these members are registered under, separate from the C++ identifiers.
// Renaming a member here does not rename its string, and whoever looks it up by name depends on
// the string.
ENGINE_REGISTER_TYPE(GameScript, "run.GameScript")
{
    type.Field("ClaimButtonRef", &GameScript::ClaimButtonRef)
        .Field("GetGoldTextRef", &GameScript::GetGoldTextRef)
        .Method("MainMenu", &GameScript::MainMenu)
        .Method("StartGame", &GameScript::StartGame)
        .Method("RealGameOver", &GameScript::RealGameOver)
        .Method("Revive", &GameScript::Revive)
        .Method("ClaimCoins", &GameScript::ClaimCoins)
        .Method("CALLBACK_Add500Coins", &GameScript::CALLBACK_Add500Coins)
        .Method("CALLBACK_Remove500Coins", &GameScript::CALLBACK_Remove500Coins)
        .Method("CALLBACK_UseEnergy", &GameScript::CALLBACK_UseEnergy)
        .Method("CALLBACK_AddEnergy", &GameScript::CALLBACK_AddEnergy);
}

namespace
{

constexpr std::string_view kSdkRootName = "Corvex";
constexpr float kCameraMoveSeconds = 1;
const engine::Vector3 kMenuCameraPosition{0, 0, -20};   // in the shake holder's space
const engine::Vector3 kFinishCameraPosition{0, 0, -30}; // in the shake holder's space
constexpr float kShowChiselDelay = 0.5f;
constexpr float kMenuInvincibleSeconds = 1;
constexpr float kReviveInvincibleSeconds = 3;
constexpr float kRevivedFinishLineSeconds = 0.25f;
constexpr int kDebugCoins = 500;
constexpr float kClaimButtonRise = 1000;
constexpr float kClaimButtonSeconds = 0.15f;
constexpr float kGetGoldTextRise = 1000;
constexpr float kGetGoldTextSeconds = 0.25f;
// Both lifetimes outlast the slide they follow (0.15 s and 0.25 s), so an object is destroyed only
// once its move out has had time to finish.
constexpr double kClaimButtonLifetime = 2;
constexpr double kGetGoldTextExtraLifetime = 1;
constexpr float kPulseFrequency = 1;
constexpr float kPulseAmplitude = 0.04f;

// These members are static and would otherwise carry links and listeners from one test into the
// next.
void ResetForTests()
{
    GameScript::Links = {};
    GameScript::OnCreditsChanged.Clear();
    GameScript::OnCreditsAdded.Clear();
    GameScript::OnPlayerRevive.Clear();
    GameScript::OnKeyCollected.Clear();
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, GameScript, &ResetForTests);

// An empty std::function throws when it is called, hence the test before each optional action.
void Call(const std::function<void()>& action)
{
    if (action)
        action();
}

// Answers with `absent` when the link is empty, so each caller picks the neutral value for its
// question: false for energy in use, 0 for the energy left, an empty optional for the wheel
// multipliers.
template <typename T> T Ask(const std::function<T()>& question, T absent)
{
    return question ? question() : absent;
}

// Does nothing without a state manager.
void ChangeState(GameState state)
{
    if (GameStateManager* states = GameStateManager::Instance())
        states->ChangeState(state);
}

// With no link the energy rule is off, and games start whatever CurrentEnergy answers.
bool EnergyInUse()
{
    return Ask(GameScript::Links.IsEnergyInUse, false);
}

int CurrentEnergy()
{
    return Ask(GameScript::Links.CurrentEnergy, 0);
}

screens::AnalyticsController* Analytics()
{
    return screens::AnalyticsController::Instance();
}

int CurrentScore()
{
    const ScoreManager* score = ScoreManager::Instance();
    return score ? score->CurrentScore() : 0;
}

// The multiplier shown above the roll; 1 without one.
int Multiplicator()
{
    const MultiplicatorScript* multiplicator = MultiplicatorScript::Instance();
    return multiplicator ? multiplicator->GetMultiplicator() : 1;
}

// Saturates instead of wrapping: 3,000,000,000 becomes 2,147,483,647. Callers compute in 64 bits
// and narrow here last.
int ClampToInt(std::int64_t value)
{
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Counts the marks `step` apart that `lenght` has gone past, moving `previousMark` on past each: the first
// fraction beyond a mark already counts.
int CountMarks(float lenght, float& previousMark, float step)
{
    // With a step of 1, a previous mark of 0 and a length of 2.5, the mark goes 1, 2, 3 and the
    // count is 3. Growing on to 2.9 then counts 0, because the mark already stands at 3. `step`
    // has to be positive or the loop would not end.
    int count = 0;
    while (previousMark < lenght)
    {
        previousMark += step;
        ++count;
    }
    return count;
}

// The camera's parent, the shake holder; nullptr without a camera rig.
engine::Transform* CameraHolder()
{
    const CameraScript* camera = CameraScript::Instance();
    return camera ? camera->GetTransform().GetParent() : nullptr;
}

// Moves the camera to `localPosition` in its holder's space over the camera move's second.
void MoveCamera(const engine::Vector3& localPosition)
{
    // A holder is found only through a live CameraScript, so the instance can be dereferenced
    // without a second test.
    if (engine::Transform* holder = CameraHolder())
        foundation::MyLib::MoveObject(CameraScript::Instance()->GetTransform(), localPosition, holder,
                                      kCameraMoveSeconds, 0);
}

// The HUD's fever gauge slides away, when there is one.
void HideFeverGauge()
{
    if (FeverScript* gauge = FeverScript::Instance())
        gauge->HideFever();
}

// The chisel shows again after kShowChiselDelay and is invincible for `seconds`.
void ShowInvincibleChisel(float seconds)
{
    if (ChiselScript* chisel = ChiselScript::CurrentChisel())
    {
        // The invincibility is requested now and not after the show delay, so it does not wait for
        // the chisel to be visible.
        chisel->ShowChisel(kShowChiselDelay);
        chisel->StartInvincibility(seconds);
    }
}

} // namespace

// Falls back to 1, the level that Start treats as the one to begin without waiting in the menu.
int GameScript::LevelIndex()
{
    course::LevelManagerScript* manager = course::LevelManagerScript::Instance();
    return manager ? manager->CurrentLevelIndex() : 1;
}

meta::CurrencyHelper* GameScript::CurrencyHelper() const
{
    return m_CurrencyHelper.Get();
}

meta::SkinHelper* GameScript::SkinHelper() const
{
    return m_SkinHelper.Get();
}

// Reads the helper's money, which is the balance that counts; m_Credits is only a copy refreshed
// by SetCredits.
int GameScript::Credits() const
{
    const meta::CurrencyHelper* helper = CurrencyHelper();
    return helper ? helper->CurrentMoney() : 0;
}

// Takes the wanted balance but applies it as a difference, because the helper is changed by
// amounts. A gain is scaled by the wheel's multiplier, so the result can differ from `value`: from
// 100, asking for 150 with a multiplier of 2 adds 100 and ends at 200. Spends are not scaled.
// Returns false, with no event and nothing saved here, when there is no helper or the spend is
// refused.
bool GameScript::SetCredits(int value)
{
    meta::CurrencyHelper* helper = CurrencyHelper();
    if (!helper)
    {
        engine::Log::Error("GameScript::SetCredits: no CurrencyHelper on \"{}\"; the balance stays unchanged",
                           GetGameObject().GetName());
        return false;
    }
    const int balance = helper->CurrentMoney();
    // Widened before the subtraction, since the difference of two ints can exceed the int range.
    std::int64_t change = std::int64_t{value} - balance;
    // The cast drops the fraction: a gain of 5 at a multiplier of 1.5 is 7.5 and pays 7.
    if (change > 0)
        if (const std::optional<float> multiplier = Ask(Links.WheelCoinMultiplier, std::optional<float>{}))
            change = static_cast<std::int64_t>(static_cast<double>(change) * *multiplier);
    const int difference = ClampToInt(change);
    helper->UpdateMoney(difference);
    // The helper's unchanged money is the sign of a refusal, which is why the balance was read
    // before the update. A difference of 0 is not a refusal and goes on to raise the event and
    // save.
    if (difference < 0 && helper->CurrentMoney() == balance)
        return false; // a spend larger than the balance: refused
    m_Credits = std::max(ClampToInt(std::int64_t{balance} + difference), 0);
    // Counts the net change, so a spend during the level lowers it again. MainMenu sets it back to
    // 0.
    CoinsCollectedInLevel = ClampToInt(std::int64_t{CoinsCollectedInLevel} + difference);
    OnCreditsChanged.Raise(m_Credits);
    engine::Preferences::SetInt(c_CreditsKey, m_Credits);
    return true;
}

// The saved value wins over the field whenever the key exists; until something is saved, the
// field's own value is the answer. Sound works the same way.
bool GameScript::Vibration()
{
    if (engine::Preferences::HasKey(c_VibrationKey))
        m_Vibration = engine::Preferences::GetInt(c_VibrationKey) != 0;
    return m_Vibration;
}

void GameScript::SetVibration(bool value)
{
    m_Vibration = value;
    engine::Preferences::SetInt(c_VibrationKey, value ? 1 : 0);
}

bool GameScript::Sound()
{
    if (engine::Preferences::HasKey(c_SoundKey))
        m_Sound = engine::Preferences::GetInt(c_SoundKey) != 0;
    return m_Sound;
}

void GameScript::SetSound(bool value)
{
    m_Sound = value;
    engine::Preferences::SetInt(c_SoundKey, value ? 1 : 0);
}

// A negative field means that nothing has been loaded yet. Once a count of 0 or more is held, the
// preferences are not read again, so changes have to go through StoreKeys to keep both in step.
// The caller gets 0 when nothing was ever saved.
int GameScript::KeyCollected()
{
    if (m_KeyCollected < 0 && engine::Preferences::HasKey(c_KeyCollectedKey))
        m_KeyCollected = engine::Preferences::GetInt(c_KeyCollectedKey);
    return std::max(m_KeyCollected, 0);
}

// Raises the event only when the count goes up; setting the same or a lower count, such as the
// reset to 0 in OpenChestRoom, is silent.
void GameScript::SetKeyCollected(int value)
{
    // Has to be read before StoreKeys overwrites the field, or no rise could be detected.
    const int previous = KeyCollected();
    StoreKeys(value);
    if (value > previous)
        OnKeyCollected.Raise(m_KeyCollected);
}

// Saves the count without raising an event. Negative counts become 0, which also keeps the field
// clear of its "not loaded" range.
void GameScript::StoreKeys(int value)
{
    m_KeyCollected = std::max(value, 0);
    engine::Preferences::SetInt(c_KeyCollectedKey, m_KeyCollected);
}

// The camera turns 20 degrees to the side up to level 7 and 15 degrees from level 8 on.
engine::Vector3 GameScript::InitCameraAngle() const
{
    return LevelIndex() < 8 ? engine::Vector3(25, -20, 0) : engine::Vector3(25, -15, 0);
}

void GameScript::Awake()
{
    // Loads scene 0 when the object named by kSdkRootName is absent. The code does not return
    // here, so the helpers and managers are still set up.
    if (!engine::GameObject::Find(kSdkRootName))
        engine::SceneManager::LoadScene(0);
    // Both helpers are looked up once, on this same object; without them Credits answers 0 and
    // SetCredits refuses.
    m_CurrencyHelper = GetComponent<meta::CurrencyHelper>();
    m_SkinHelper = GetComponent<meta::SkinHelper>();
    InitManagers();
}

// Gives the managers one fixed initialisation order instead of leaving it to each one's own start.
// Absent managers are skipped and the rest still run.
void GameScript::InitManagers()
{
    if (TimeManager* time = TimeManager::Instance())
        time->Init();
    if (course::BackgroundLoop* background = course::BackgroundLoop::Instance())
        background->Init();
    if (course::LevelManagerScript* levels = course::LevelManagerScript::Instance())
        levels->Init();
    if (ThemeManagerScript* themes = ThemeManagerScript::Instance())
        themes->Init();
    if (CameraScript* camera = CameraScript::Instance())
        camera->Init();
    if (screens::UIManager* screens = screens::UIManager::Instance())
        screens->Init();
    if (FxManager* effects = FxManager::Instance())
        effects->Init();
    if (TrackerManager* tracker = TrackerManager::Instance())
        tracker->Init();
}

// Subscriptions last only while the component is enabled; the tokens kept here are what OnDisable
// needs to undo them.
void GameScript::OnEnable()
{
    m_StateToken = GameStateManager::OnGameStateChanged.Subscribe(this, [this](GameState state)
                                                                  { OnGameStateChanged(state); });
    m_FinishLineToken = course::FinishLineScript::OnFinishLine.Subscribe(this, [this] { FinishLineMode(); });
}

void GameScript::OnDisable()
{
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
    course::FinishLineScript::OnFinishLine.Unsubscribe(m_FinishLineToken);
}

// Ends the registration made in WatchDisconnection, which is not tied to enabling and disabling as
// the event subscriptions are.
void GameScript::OnDestroySpecific()
{
    if (sdk::FlightModeController* flight = sdk::FlightModeController::Instance())
        flight->UnregisterFromInGameDisconnection();
}

// The menu is set up first even on level 1, so the camera, theme and chisel are in place before
// the game starts straight away. On that level the fever gauge is hidden as well.
void GameScript::Start()
{
    MainMenu();
    if (LevelIndex() == 1)
    {
        StartGame();
        HideFeverGauge();
    }
    sdk::Corvex::ShowBanner();
    WatchDisconnection();
}

void GameScript::WatchDisconnection()
{
    sdk::FlightModeController* flight = sdk::FlightModeController::Instance();
    if (!flight)
        return;
    // The game stops while the connection is lost and goes on at normal speed when it is back.
    flight->RegisterToInGameDisconnection([] { engine::Time::SetTimeScale(0); },
                                          [] { engine::Time::SetTimeScale(1); });
}

// Resets the scene to its menu look, then either waits in IDLE or goes on into PLAY. It waits
// while m_SessionStart is set, or when energy is in use and none is left. The flag is cleared at
// the end, so later returns to the menu start the next level directly if energy allows.
void GameScript::MainMenu()
{
    FinishMode = false;
    // The angle is set on the holder's parent and the position on the camera inside the holder, so
    // the two moves do not overwrite each other. Both take kCameraMoveSeconds and run side by
    // side.
    if (engine::Transform* holder = CameraHolder())
        if (engine::Transform* rig = holder->GetParent())
            foundation::MyLib::RotateObjet(*rig, InitCameraAngle(), nullptr, kCameraMoveSeconds, 0);
    MoveCamera(kMenuCameraPosition);
    if (ThemeManagerScript* themes = ThemeManagerScript::Instance())
        themes->ChangeTheme();
    ShowInvincibleChisel(kMenuInvincibleSeconds);
    // The value -1 stands for energy not being in use, because 0 already means that none is left.
    if (screens::AnalyticsController* analytics = Analytics())
        analytics->MainView(EnergyInUse() ? CurrentEnergy() : -1);
    // IDLE is requested even when PLAY follows at once, so the game passes through the menu state
    // between two levels.
    ChangeState(GameState::IDLE);
    if (!m_SessionStart && (!EnergyInUse() || CurrentEnergy() > 0))
    {
        ChangeState(GameState::PLAY);
        sdk::Corvex::OnGameStarted(std::to_string(LevelIndex()));
    }
    m_SessionStart = false;
    CoinsCollectedInLevel = 0;
}

// The flight mode controller, when there is one, receives the start as a callback and may decide
// when it runs. The callback therefore holds a Handle and not `this`, and does nothing if the
// object is gone by then.
void GameScript::StartGame()
{
    auto body = [self = engine::Handle<GameScript>(this)]
    {
        if (GameScript* game = self.Get())
            game->StartGameBody();
    };
    if (sdk::FlightModeController* flight = sdk::FlightModeController::Instance())
        flight->TryStartGame(std::move(body));
    else
        body();
}

void GameScript::StartGameBody()
{
    // Without energy the state stays as it is; only the "no energy" link is called, and neither a
    // start nor a level event is reported.
    if (EnergyInUse() && CurrentEnergy() <= 0)
    {
        Call(Links.OpenNoEnergy);
        return;
    }
    ChangeState(GameState::PLAY);
    // The score carries over between levels, so its value at the start is kept for GetLevelScore
    // to subtract.
    InitScore = CurrentScore();
    const int level = LevelIndex();
    sdk::Corvex::OnGameStarted(std::to_string(level));
    if (screens::AnalyticsController* analytics = Analytics())
        analytics->SkinUsed();
    sdk::Corvex::TrackCustomEvent(std::string(kLevelEvent), {{"levelStarted", level}});
    _didRevive = false;
}

// Only PLAY, WIN and LOSE have work here; other states pass without effect.
void GameScript::OnGameStateChanged(GameState state)
{
    if (state == GameState::PLAY)
        StartBoss();
    else if (state == GameState::WIN)
        GameWon();
    else if (state == GameState::LOSE)
        LossStep();
}

// Levels without a boss, or a scene without a level manager, pass through unchanged.
void GameScript::StartBoss()
{
    const course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    if (course::Boss* boss = levels ? levels->GetBoss() : nullptr)
        boss->StartBoss(course::Boss::kStartDelay);
}

// FinishMode stays set until the next MainMenu, so a Revive after this point knows that it has to
// bring the finish line back.
void GameScript::FinishLineMode()
{
    HideFeverGauge();
    MoveCamera(kFinishCameraPosition);
    FinishMode = true;
}

// The loss becomes final at once only when no rewarded video can be offered. Otherwise nothing is
// reported yet, and the outcome is left to a later call of RealGameOver or Revive.
void GameScript::LossStep()
{
    sdk::Corvex::OnRewardedVideoButtonShown(std::string(kLooseRewardedPlacement));
    if (!sdk::Corvex::IsRewardedVideoAvailable(false))
        RealGameOver();
}

void GameScript::GameWon()
{
    if (screens::AnalyticsController* analytics = Analytics())
        analytics->OnGameFinished(true, static_cast<float>(CurrentScore()));
    // Kept in a local because the index is advanced below; the event and the map check both need
    // the level that was won, not the next one.
    const int level = LevelIndex();
    sdk::Corvex::TrackCustomEvent(std::string(kLevelEvent), {{"levelFinished", level}, {"victory", 1}});
    if (course::LevelManagerScript* levels = course::LevelManagerScript::Instance())
        levels->SetCurrentLevelIndex(level + 1);
    ReportMapUnlocked(level);
}

// Reports a new map when the next level falls into another zone than the won one. If
// kLevelsPerZone were 5, with 3 zones, winning level 4 would go from zone 0 to zone 1 and report,
// while winning level 5 would stay in zone 1 and not. Winning level 14 would wrap from zone 2 back
// to zone 0, which also reports. With a single zone both sides are 0 and nothing is sent.
void GameScript::ReportMapUnlocked(int wonLevel)
{
    // Without zones there is no map to unlock (and no modulo to take).
    course::BackgroundLoop* background = course::BackgroundLoop::Instance();
    const int zones = background ? background->ZoneCount() : 0;
    screens::AnalyticsController* analytics = Analytics();
    if (zones <= 0 || !analytics)
        return;
    if ((wonLevel / kLevelsPerZone) % zones == ((wonLevel + 1) / kLevelsPerZone) % zones)
        return;
    // Read after GameWon has advanced the level index. An empty zone gives an empty name instead
    // of being dereferenced.
    const course::BackgroundLoop::Zone zone = background->CurrentZone();
    analytics->MapUnlocked(zone ? zone->m_ZoneName : std::string(), 0,
                           std::string(kProgressionUnlockLocation));
}

// Reports the defeat and raises the best score only if this score beats it; an equal score is not
// written again.
void GameScript::RealGameOver()
{
    const sdk::EventProperties properties = {{"levelFinished", LevelIndex()}, {"victory", 0}};
    const int score = CurrentScore();
    if (screens::AnalyticsController* analytics = Analytics())
        analytics->OnGameFinished(false, static_cast<float>(score));
    sdk::Corvex::TrackCustomEvent(std::string(kLevelEvent), properties);
    if (ScoreManager* scores = ScoreManager::Instance(); scores && scores->BestScore() < score)
        scores->SetBestScore(score);
}

void GameScript::Revive()
{
    ShowInvincibleChisel(kReviveInvincibleSeconds);
    // After the finish line was reached, the current path gets a finish line again, coming from
    // the bottom over a quarter of a second.
    if (FinishMode)
    {
        const course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
        if (course::PathScript* path = levels ? levels->CurrentPath() : nullptr)
            path->AddFinishLine(course::ComingFrom::BOTTOM, kRevivedFinishLineSeconds,
                                kRevivedFinishLineSeconds, 0, 0);
    }
    // Set before the event, so listeners that look at the flag already find the revive recorded.
    _didRevive = true;
    OnPlayerRevive.Raise();
}

// Trades the collected keys for a visit to the chest room. `onPopUpClosed` may be empty, and the
// wrapper lets the chest room call it without testing.
void GameScript::OpenChestRoom(std::function<void()> onPopUpClosed)
{
    auto closed = [onPopUpClosed]
    {
        if (onPopUpClosed)
            onPopUpClosed();
    };
    const int keys = KeyCollected();
    // The keys are taken before the room opens, so keys saved while it is open are not wiped
    // afterwards. That is why the count is remembered above for the case where the room cannot be
    // shown.
    SetKeyCollected(0);
    if (Links.DisplayChestRoom && Links.DisplayChestRoom(closed))
        return;
    // No chest room to show: the player keeps the keys and the caller goes on at once.
    StoreKeys(keys);
    closed();
}

// Pays points for each mark that the total dug length passes. Two marks on level 3 with a
// multiplier of 4 give 2 x 3 x 4 = 24 points, and a wheel multiplier of 1.5 makes it 36; a
// remaining fraction is dropped. Short lengths add up across calls, since the running total and
// not the single length is compared with the marks.
void GameScript::AddPoints(float lenght)
{
    LenghtPoint += lenght;
    // Moves PreviousLenghtPoint on even when there is no score manager, so those marks are not
    // paid later.
    const int count = CountMarks(LenghtPoint, PreviousLenghtPoint, kPointMarkLenght);
    ScoreManager* score = ScoreManager::Instance();
    if (count <= 0 || !score)
        return;
    double points = static_cast<double>(count) * LevelIndex() * Multiplicator();
    if (const std::optional<float> wheel = Ask(Links.WheelScoreMultiplier, std::optional<float>{}))
        points *= *wheel;
    score->AddToCurrentScore(ClampToInt(static_cast<std::int64_t>(points)));
}

// Works like AddPoints with its own total and mark spacing, one coin a mark. The wheel's coin
// multiplier is not applied here because SetCredits already scales gains; doing it twice would
// square it.
void GameScript::AddCoins(float lenght)
{
    LenghtCoin += lenght;
    const int count = CountMarks(LenghtCoin, PreviousLenghtCoin, kCoinMarkLenght);
    // Skipped without a new mark, since SetCredits would otherwise raise its event and write the
    // preferences on each call.
    if (count > 0)
        SetCredits(Credits() + count);
}

int GameScript::GetLevelScore() const
{
    return CurrentScore() - InitScore;
}

// Makes the copy as a child of this object. Returns nullptr after logging a failure, with
// `operation` naming the caller in the message, so callers only need to stop.
engine::GameObject* GameScript::InstantiateHere(const engine::TemplateRef& objectTemplate,
                                                const char* operation)
{
    engine::GameObject* copy = objectTemplate.Instantiate(&GetTransform());
    if (!copy)
        engine::Log::Error("GameScript::{}: the template \"{}\" cannot be made", operation,
                           objectTemplate.Path());
    return copy;
}

void GameScript::ShowClaimButton(float delay)
{
    // One button at a time: a second call while one is up changes nothing, not even the delay.
    if (CurrentClaimeButton)
        return;
    engine::GameObject* button = InstantiateHere(ClaimButtonRef, "ShowClaimButton");
    if (!button)
        return;
    CurrentClaimeButton = button;
    // The listener holds a Handle, so a click after this object is gone does nothing. A template
    // without a Button is logged but still shown and animated; it just does not react.
    if (engine::Button* click = button->GetComponent<engine::Button>())
        click->OnClick().AddListener(
            [self = engine::Handle<GameScript>(this)]
            {
                if (GameScript* game = self.Get())
                    game->ClaimCoins();
            });
    else
        engine::Log::Error("GameScript::ShowClaimButton: the template \"{}\" has no Button on its root",
                           ClaimButtonRef.Path());
    engine::Transform& buttonTransform = button->GetTransform();
    foundation::MyLib::MoveObjectFrom(buttonTransform, {0, kClaimButtonRise, 0}, &GetTransform(),
                                      kClaimButtonSeconds, delay);
    foundation::MyLib::StartSizeOscillations(buttonTransform, kPulseFrequency, kPulseAmplitude, 0);
}

// Slides the button by the opposite of its entry offset and stops the pulse.
void GameScript::HideClaimButton()
{
    engine::GameObject* button = CurrentClaimeButton.Get();
    if (!button)
        return;
    engine::Transform& buttonTransform = button->GetTransform();
    foundation::MyLib::MoveObjectFrom(buttonTransform, {0, -kClaimButtonRise, 0}, &GetTransform(),
                                      kClaimButtonSeconds, 0);
    foundation::MyLib::StopSizeOscillations(buttonTransform);
    engine::Runtime::Destroy(button, kClaimButtonLifetime);
    // Cleared at once and not when the object is destroyed, so ShowClaimButton can bring up a new
    // button while the old one is still sliding away.
    CurrentClaimeButton = nullptr;
}

// Does nothing without a current balance, and the button then stays up.
void GameScript::ClaimCoins()
{
    course::BalanceScript* balance = CurrentBalance.Get();
    if (!balance)
        return;
    balance->RecoverCoins();
    HideClaimButton();
    if (foundation::VibrationsScript* vibrations = foundation::VibrationsScript::Instance())
        vibrations->MediumImpact();
}

void GameScript::ShowGetGoldText(float delay)
{
    if (CurrentGetGoldText)
        return;
    engine::GameObject* text = InstantiateHere(GetGoldTextRef, "ShowGetGoldText");
    if (!text)
        return;
    CurrentGetGoldText = text;
    engine::Transform& textTransform = text->GetTransform();
    // Starts the text 1000 units below the place the template gives it; the move that follows has
    // the same 1000 units upward as its offset.
    textTransform.SetLocalPosition(textTransform.GetLocalPosition() -
                                   engine::Vector3(0, kGetGoldTextRise, 0));
    foundation::MyLib::MoveObjectFrom(textTransform, {0, kGetGoldTextRise, 0}, &GetTransform(),
                                      kGetGoldTextSeconds, delay);
    foundation::MyLib::StartSizeOscillations(textTransform, kPulseFrequency, kPulseAmplitude, 0);
}

void GameScript::HideGetGoldText(float delay)
{
    engine::GameObject* text = CurrentGetGoldText.Get();
    if (!text)
        return;
    foundation::MyLib::MoveObjectFrom(text->GetTransform(), {0, -kGetGoldTextRise, 0}, &GetTransform(),
                                      kGetGoldTextSeconds, delay);
    // The lifetime includes the delay, or a long delay would destroy the text before it moved.
    // With a delay of 2 s the slide is over at 2.25 s and the object goes at 3 s.
    engine::Runtime::Destroy(text, delay + kGetGoldTextExtraLifetime);
    CurrentGetGoldText = nullptr;
}

// The CALLBACK_ methods stay registered in other builds too, so the debug test sits inside each of
// them and makes the call do nothing there.
void GameScript::CALLBACK_Add500Coins()
{
    if (engine::SystemInfo::IsDebugBuild())
        SetCredits(Credits() + kDebugCoins);
}

void GameScript::CALLBACK_Remove500Coins()
{
    // Goes through SetCredits like a normal spend, so a refused spend leaves the balance as it
    // was.
    if (engine::SystemInfo::IsDebugBuild())
        SetCredits(Credits() - kDebugCoins);
}

void GameScript::CALLBACK_UseEnergy()
{
    if (engine::SystemInfo::IsDebugBuild())
        Call(Links.UseEnergy);
}

void GameScript::CALLBACK_AddEnergy()
{
    if (engine::SystemInfo::IsDebugBuild())
        Call(Links.AddEnergy);
}

} // namespace run
