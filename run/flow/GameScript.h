#pragma once

#include "foundation/kit/SingletonMB.h"
#include "run/flow/GameState.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine
{
class Transform;
}

namespace course
{
class BalanceScript;
}

namespace meta
{
class CurrencyHelper;
class SkinHelper;
} // namespace meta

namespace run
{

// Stand-ins for the managers and screens that are not in the game yet; each may be empty (the manager is
// absent: nothing happens, or the neutral answer).
struct GameScriptLinks
{
    // The wheel's multipliers while the wheel is in use (nullopt: not in use).
    std::function<std::optional<float>()> WheelCoinMultiplier;
    std::function<std::optional<float>()> WheelScoreMultiplier;
    // Energy: whether it is in use, the current amount, the no-energy panel, one energy less or more.
    std::function<bool()> IsEnergyInUse;
    std::function<int()> CurrentEnergy;
    std::function<void()> OpenNoEnergy;
    std::function<void()> UseEnergy;
    std::function<void()> AddEnergy;
    // Shows the chest-room module and calls back when it closes; false when there is no module.
    std::function<bool(std::function<void()> onClosed)> DisplayChestRoom;
};

// The run controller of the main scene: starts the managers, opens the main menu, and does the bookkeeping of
// a run's start, win, loss, final game over and revive. The one door of every coin gain or spend (Credits),
// the keeper of the chest-room keys and of the sound and haptics switches; turns the dug length into score
// and bonus-level coins.
class GameScript : public foundation::SingletonMB<GameScript>
{
    ENGINE_TYPE(GameScript, engine::Component)
public:
    static inline GameScriptLinks Links;

    static constexpr std::string_view c_VibrationKey = "VibrationsStatus";
    static constexpr std::string_view c_SoundKey = "SoundsStatus";
    static constexpr std::string_view c_CreditsKey = "Credits";
    static constexpr std::string_view c_KeyCollectedKey = "KeyCollected";

    static inline engine::Event<int> OnCreditsChanged; // the new balance
    static inline engine::Event<int> OnCreditsAdded;   // the amount of a gain
    static inline engine::Event<> OnPlayerRevive;
    static inline engine::Event<int> OnKeyCollected; // the new key count

    // Data.
    engine::TemplateRef ClaimButtonRef;
    engine::TemplateRef GetGoldTextRef;

    bool FinishMode = false;
    int CoinsCollectedInLevel = 0;
    float LenghtPoint = 0;
    float PreviousLenghtPoint = 0;
    float LenghtCoin = 0;
    float PreviousLenghtCoin = 0;
    int InitScore = 0;
    engine::Handle<engine::GameObject> CurrentClaimeButton;
    engine::Handle<engine::GameObject> CurrentGetGoldText;
    // The balance plate whose coins the claim button recovers (the balance sets itself at its first frame).
    engine::Handle<course::BalanceScript> CurrentBalance;

    static constexpr std::string_view kLevelEvent = "level";
    static constexpr std::string_view kProgressionUnlockLocation = "ProgressionUnlock";
    static constexpr std::string_view kLooseRewardedPlacement = "Loose_RV";
    static constexpr int kLevelsPerZone = 5;
    static constexpr float kPointMarkLenght = 1; // dug length per score mark
    static constexpr float kCoinMarkLenght = 4;  // dug length per bonus-level coin

    // The balance (0 without a currency helper).
    int Credits() const;
    // Changes the balance to `value` (a gain is multiplied by the wheel's coin multiplier while the wheel is
    // in use). False, changing nothing, when the spend is larger than the balance or there is no currency
    // helper.
    bool SetCredits(int value);
    bool Vibration();
    void SetVibration(bool value);
    bool Sound();
    void SetSound(bool value);
    int KeyCollected();
    void SetKeyCollected(int value);
    bool IsChestRoomUnlocked() { return KeyCollected() > 2; }
    engine::Vector3 InitCameraAngle() const;
    bool DidRevive() const { return _didRevive; }
    meta::CurrencyHelper* CurrencyHelper() const;
    meta::SkinHelper* SkinHelper() const;

    void MainMenu();
    void StartGame();
    void GameWon();
    void RealGameOver();
    void Revive();
    void OpenChestRoom(std::function<void()> onPopUpClosed);
    void AddPoints(float lenght);
    void AddCoins(float lenght);
    int GetLevelScore() const;
    void ShowClaimButton(float delay);
    void HideClaimButton();
    void ClaimCoins();
    void ShowGetGoldText(float delay);
    void HideGetGoldText(float delay);

    // Debug actions (debug builds only).
    void CALLBACK_Add500Coins();
    void CALLBACK_Remove500Coins();
    void CALLBACK_UseEnergy();
    void CALLBACK_AddEnergy();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;
    void OnDestroySpecific() override;

private:
    void InitManagers();
    void WatchDisconnection();
    void StartGameBody();
    void OnGameStateChanged(GameState state);
    // The chisel has crossed the finish line: the fever gauge goes, the camera steps back, finish mode.
    void FinishLineMode();
    // The start of play shows the level manager's boss on boss levels and hides it on others.
    void StartBoss();
    void LossStep();
    void ReportMapUnlocked(int wonLevel);
    void StoreKeys(int value);
    // A copy of the template under this object; nullptr (logged with `operation`) when it cannot be made.
    engine::GameObject* InstantiateHere(const engine::TemplateRef& objectTemplate, const char* operation);
    // The level index (1 without a level manager).
    static int LevelIndex();

    engine::EventToken m_StateToken;
    engine::EventToken m_FinishLineToken;
    engine::Handle<meta::CurrencyHelper> m_CurrencyHelper;
    engine::Handle<meta::SkinHelper> m_SkinHelper;
    bool m_Vibration = true;
    bool m_Sound = true;
    int m_Credits = -1;
    int m_KeyCollected = -1;
    bool m_SessionStart = true;
    bool _didRevive = false;
};

} // namespace run
