#include "run/flow/GameScript.h"

#include "course/path/PathScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/TypeInfo.h"
#include "meta/economy/CurrencyHelper.h"
#include "meta/economy/SkinHelper.h"

namespace run
{

ENGINE_REGISTER_TYPE(GameScript, "run.GameScript")
{
    type.Field("ClaimButtonRef", &GameScript::ClaimButtonRef)
        .Field("GetGoldTextRef", &GameScript::GetGoldTextRef);
}

int GameScript::Credits() const
{
    return 0;
}
void GameScript::SetCredits(int) {}
bool GameScript::Vibration()
{
    return m_Vibration;
}
void GameScript::SetVibration(bool value)
{
    m_Vibration = value;
}
bool GameScript::Sound()
{
    return m_Sound;
}
void GameScript::SetSound(bool value)
{
    m_Sound = value;
}
int GameScript::KeyCollected()
{
    return 0;
}
void GameScript::SetKeyCollected(int) {}
engine::Vector3 GameScript::InitCameraAngle() const
{
    return {25, -20, 0};
}
void GameScript::MainMenu() {}
void GameScript::StartGame() {}
void GameScript::GameWon() {}
void GameScript::RealGameOver() {}
void GameScript::Revive() {}
void GameScript::OpenChestRoom(std::function<void()>) {}
void GameScript::AddPoints(float) {}
void GameScript::AddCoins(float) {}
int GameScript::GetLevelScore() const
{
    return 0;
}
void GameScript::ShowClaimButton(float) {}
void GameScript::HideClaimButton() {}
void GameScript::ClaimCoins() {}
void GameScript::ShowGetGoldText(float) {}
void GameScript::HideGetGoldText(float) {}
void GameScript::DisableObstacle(course::PathScript*) {}
void GameScript::CALLBACK_Add500Coins() {}
void GameScript::CALLBACK_Remove500Coins() {}
void GameScript::CALLBACK_UseEnergy() {}
void GameScript::CALLBACK_AddEnergy() {}
void GameScript::Awake() {}
void GameScript::OnEnable() {}
void GameScript::OnDisable() {}
void GameScript::Start() {}

} // namespace run
