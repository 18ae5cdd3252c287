/*
 * Holds what lootboxes share: the gate on the stored flags, the link to the owning pattern, a
 * delayed win and the scrape-again offer. The delayed win is a routine whose handle sits in
 * m_PendingWin; StartPendingWin sets it, and the finished wait or a change to PLAY clears it. The
 * state subscription lasts from OnEnable to OnDisable, so PLAY cancels a win only while the box is
 * enabled.
 */
#include "course/lootboxes/BoxScript.h"

#include "course/level/Objective.h"
#include "course/lootboxes/LootBoxPatternScript.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/render/Camera.h"
#include "run/ambience/SoundManager.h"
#include "run/camera/CameraScript.h"
#include "run/flow/GameStateManager.h"
#include "sdk/Corvex.h"
#include "sdk/config/CohortNames.h"

#include <string>

namespace course
{

ENGINE_REGISTER_TYPE(BoxScript, "course.BoxScript")
{
    type.Implements<IBox>();
    type.Field("IsOpenable", &BoxScript::IsOpenable)
        .Field("IsAnimable", &BoxScript::IsAnimable)
        .Field("IsJackpot", &BoxScript::IsJackpot)
        .Field("IsDeadly", &BoxScript::IsDeadly)
        .Field("BoxDepth", &BoxScript::BoxDepth)
        .Field("Pattern", &BoxScript::Pattern);
}

namespace
{

constexpr float kTrackSmoothTime = 0.5f;
constexpr float kTrackTransitionTime = 0;

} // namespace

// Outside a finish-line pattern the stored flag counts as it stands. Inside one, a stored true
// reads as false until the state is FINISH, and also when there is no state manager.
bool BoxScript::Gated(bool stored) const
{
    if (!InFinishLinePattern())
        return stored;
    const run::GameStateManager* states = run::GameStateManager::Instance();
    return stored && states && states->CurrentState() == run::GameState::FINISH;
}

engine::Vector3 BoxScript::EndPosition() const
{
    return engine::Vector3::Forward() * BoxDepth;
}

// Clears the stored flags themselves, so unlike the gate this still holds once FINISH is reached.
void BoxScript::LockBox()
{
    IsOpenable = false;
    IsAnimable = false;
}

LootBoxPatternType BoxScript::PatternType() const
{
    const LootBoxPatternScript* pattern = Pattern.Get();
    // The ONE_RAW fallback also keeps a box without a pattern out of the finish-line gate and the
    // scrape-again offer.
    return pattern ? pattern->PatternType : LootBoxPatternType::ONE_RAW;
}

bool BoxScript::HasPendingWin() const
{
    return engine::RoutineScheduler::IsRunning(m_PendingWin);
}

void BoxScript::OnEnable()
{
    m_StateToken = run::GameStateManager::OnGameStateChanged.Subscribe(this, [this](run::GameState state)
                                                                       { OnGameStateChanged(state); });
}

void BoxScript::OnDisable()
{
    run::GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
}

void BoxScript::OnGameStateChanged(run::GameState state)
{
    if (state != run::GameState::PLAY || !m_PendingWin)
        return;
    StopRoutine(m_PendingWin);
    m_PendingWin = {};
}

void BoxScript::FindPattern()
{
    const engine::Transform* parent = GetTransform().GetParent();
    // Overwrites an earlier value, with null when the box has no parent or the parent carries no
    // pattern.
    Pattern = parent ? parent->GetGameObject().GetComponent<LootBoxPatternScript>() : nullptr;
}

void BoxScript::TrackWithCamera()
{
    if (run::CameraScript* camera = run::CameraScript::Instance())
        camera->Track(&GetTransform(), kTrackSmoothTime, kTrackTransitionTime);
}

void BoxScript::StartPendingWin(float seconds)
{
    // Stopping the old wait keeps at most one win pending: a second call restarts the delay in
    // full.
    if (m_PendingWin)
        StopRoutine(m_PendingWin);
    m_PendingWin = StartRoutine(WinAfter(seconds));
}

engine::Routine BoxScript::WinAfter(float seconds)
{
    co_await engine::WaitForSeconds(seconds);
    // Cleared before the raise, so a listener that switches the game to PLAY does not make the box
    // stop the routine it is running in.
    m_PendingWin = {};
    Objective::NotifyWin.Raise();
}

void BoxScript::PlayOpenSound()
{
    if (IsDeadly)
        return;
    if (run::SoundManager* sounds = run::SoundManager::Instance())
        sounds->PlaySound(IsJackpot ? run::Sounds::LOOTBOX_JACKPOT : run::Sounds::LOOTBOX,
                          GetTransform().GetPosition(), 1, 1);
}

void BoxScript::LockPattern()
{
    if (LootBoxPatternScript* pattern = Pattern.Get())
        pattern->LockAllBoxes();
}

void BoxScript::OfferScrapeAgain(std::string_view placement)
{
    if (!InFinishLinePattern() || IsJackpot)
        return;
    if (!sdk::Corvex::IsRewardedVideoAvailable(false) ||
        sdk::Corvex::GetPlayerCohortName() != sdk::CohortNames::kScrapeAgain)
        return;
    // Reported only after the video and the cohort have both passed, and before the state change.
    sdk::Corvex::OnRewardedVideoButtonShown(std::string(placement));
    if (run::GameStateManager* states = run::GameStateManager::Instance())
        states->ChangeState(run::GameState::SCRAPE_AGAIN);
}

} // namespace course
