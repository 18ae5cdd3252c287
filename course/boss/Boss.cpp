/*
 * Runs the boss as a state machine: ChangeState checks a transition, runs its move, then stores
 * the state. StartBoss leads to TAUNT after a delay, Break takes health and asks for HIT or DIE, a
 * timer turns HIT into ATTACK, and the chisel's element changes drop the remaining obstacles and
 * bring TAUNT back. The moves share m_Sequence, while the delayed start and the hit timer have
 * handles of their own, so a full stop has to clear all three.
 */
#include "course/boss/Boss.h"

#include "course/level/Level.h"
#include "course/level/LevelManagerScript.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathElementType.h"
#include "course/path/PathScript.h"
#include "engine/anim/Animator.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/physics/Collider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/tween/Tweens.h"
#include "foundation/tech/DelayManager.h"
#include "run/chisel/ChiselScript.h"
#include "run/flow/GameScript.h"
#include "run/flow/GameStateManager.h"
#include "run/fx/FxManager.h"

#include <algorithm>

namespace course
{

ENGINE_REGISTER_TYPE(Boss, "course.Boss")
{
    type.Implements<run::IBreakable>()
        .Field("BossPathElements", &Boss::BossPathElements)
        .Field("m_Collider", &Boss::m_Collider)
        .Field("InitHealth", &Boss::InitHealth);
}

namespace
{

void ResetForTests()
{
    // The event is static, so its subscribers would otherwise carry over from one test to the
    // next.
    Boss::OnBossDestroyed.Clear();
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, Boss, &ResetForTests);

bool IsPlaying()
{
    const run::GameStateManager* states = run::GameStateManager::Instance();
    return states && states->CurrentState() == run::GameState::PLAY;
}

bool IsBossPath(const PathElementScript& element)
{
    return std::ranges::find(element.ElementTypes, PathElementType::BOSS_PATH) != element.ElementTypes.end();
}

} // namespace

void Boss::Awake()
{
    m_Animator = GetComponentInChildren<engine::Animator>(true);
    m_Pattern = BossMovePattern(GetTransform());
    SetResistance(kResistance);
    SetHealth(InitHealth);
}

void Boss::OnDestroy(engine::DestroyReason)
{
    // The tween, timer and event callbacks capture this, so they have to be stopped before the
    // object goes away.
    CancelPending();
    StopListening();
}

void Boss::StartBoss(float delay)
{
    // Dropping a start that is still waiting means that two calls in a row lead to one taunt,
    // timed from the second.
    if (m_StartRoutine)
        StopRoutine(m_StartRoutine);
    m_StartRoutine = {};
    ObstaclesToSpawnCount = -1;
    const LevelManagerScript* levels = LevelManagerScript::Instance();
    if (levels && levels->IsBossLevel())
    {
        GetGameObject().SetActive(true);
        ShowFigure(true);
        ListenToChisel(run::ChiselScript::CurrentChisel());
        m_StartRoutine = StartRoutine(TauntAfter(delay));
    }
    else
    {
        HideBoss();
        StopListening();
    }
}

engine::Routine Boss::TauntAfter(float delay)
{
    co_await engine::WaitForSeconds(delay);
    // The handle is cleared before the state changes because this routine is about to end; a later
    // StartBoss or CancelPending then has no finished routine to stop.
    m_StartRoutine = {};
    ChangeState(BossState::TAUNT);
}

void Boss::RegenHealth()
{
    SetHealth(InitHealth);
    CancelPending();
    // Assigned directly because ChangeState refuses NOT_ASSIGNED. Pending work is cancelled first,
    // so no delayed change from the last run follows the reset.
    m_BossState = BossState::NOT_ASSIGNED;
    ObstaclesToSpawnCount = -1;
    HideBoss();
}

void Boss::CancelPending()
{
    m_Sequence.Kill();
    if (m_StartRoutine)
        StopRoutine(m_StartRoutine);
    m_StartRoutine = {};
    if (TavrinPackages::Tech::DelayAction* hitDelay = m_HitDelay.Get())
        hitDelay->Cancel();
    m_HitDelay = {};
}

void Boss::HideBoss()
{
    GetTransform().SetLocalPosition(engine::Vector3::Up() * kHiddenHeight);
    ShowFigure(false);
}

void Boss::ShowFigure(bool shown)
{
    const engine::Transform& root = GetTransform();
    // Only the children are switched; the boss's own object stays as it is, and with it this
    // component.
    for (int i = 0; i < root.ChildCount(); ++i)
        root.GetChild(i)->GetGameObject().SetActive(shown);
}

bool Boss::IsTransitionAllowed(BossState from, BossState to)
{
    // Grouped by target state. The cycle this permits is TAUNT, HIT, ATTACK and TAUNT again, with
    // DIE entered only from TAUNT, so a HIT requested during an attack is refused here.
    switch (to)
    {
    case BossState::TAUNT:
        return from == BossState::NOT_ASSIGNED || from == BossState::ATTACK || from == BossState::DIE;
    case BossState::ATTACK:
        return from == BossState::HIT;
    case BossState::HIT:
    case BossState::DIE:
        return from == BossState::TAUNT;
    case BossState::NOT_ASSIGNED:
        return false;
    }
    return false;
}

void Boss::ChangeState(BossState state)
{
    if (state == m_BossState)
        return;
    if (state == BossState::NOT_ASSIGNED)
    {
        engine::Log::Error("Boss state not assigned");
        return;
    }
    if (!IsTransitionAllowed(m_BossState, state))
        return;
    // The move runs while m_BossState still holds the old state. A move must not call ChangeState
    // directly, since the next line would overwrite the result; later changes go through
    // callbacks.
    RunMove(state);
    m_BossState = state;
}

void Boss::RunMove(BossState state)
{
    switch (state)
    {
    case BossState::TAUNT:
        TauntMove(TauntDistance(m_Health));
        break;
    case BossState::ATTACK:
        AttackMove();
        break;
    case BossState::HIT:
        HitMove();
        break;
    case BossState::DIE:
        DeathMove();
        break;
    case BossState::NOT_ASSIGNED:
        break;
    }
}

float Boss::TauntDistance(int health)
{
    if (health == 3)
        return 5;
    if (health == 2)
        return 13;
    // Covers 1 health and also values above 3, so a boss given an InitHealth of 4 would start at
    // the farthest distance.
    return 17;
}

void Boss::TauntMove(float distanceFromPlayer)
{
    SetColliderEnabled(true);
    PlayAnimation("Idle");
    engine::Vector3 loopPos = kTauntOffset;
    loopPos.z = distanceFromPlayer;
    // The loop starts only once the boss has arrived, and m_Health is read at that moment. At 2
    // health the boss moves to (-3, 3, 13), then the pattern gets 5 - 2 = 3.
    TurnAndMove(engine::Vector3::Zero(), loopPos, kTurnSeconds,
                [this, loopPos] { m_Sequence = m_Pattern.GenerateRandomPattern(loopPos, 5 - m_Health); });
}

void Boss::AttackMove()
{
    PlayAnimation("Attack");
    TurnAndMove(kAttackAngles, kAttackPosition, kTurnSeconds,
                [this] { m_Sequence = m_Pattern.SafeOnLeftSide(); });
    // The count has to be set before the first drop, which lowers it from 3 to 2 at once.
    ObstaclesToSpawnCount = kObstaclesPerAttack;
    SpawnObstacle();
}

void Boss::HitMove()
{
    PlayAnimation("Hit");
    PayCoins(kHitCoins);
    // Stops the weaving, so the boss holds its place until the attack moves it.
    m_Sequence.Kill();
    TavrinPackages::Tech::DelayAction& delay = TavrinPackages::Tech::ExtendedAction::Delay(
        [this] { ChangeState(BossState::ATTACK); }, kHitToAttackSeconds, this);
    // Kept so that CancelPending can call off the attack if the boss is reset or destroyed within
    // this second.
    m_HitDelay = &delay;
    delay.Begin();
}

void Boss::DeathMove()
{
    PlayAnimation("Die");
    m_Sequence.Kill();
    m_Sequence = engine::Tweens::NewSequence();
    m_Sequence.Append(engine::Tweens::LocalMove(GetTransform(), kDeathPosition, kDeathSeconds))
        .OnComplete(
            [this]
            {
                // The collider stays on during the flight and goes off at its end, when the coins
                // are paid; TauntMove switches it on again.
                SetColliderEnabled(false);
                PayCoins(kDeathCoins);
            })
        .SetTarget(this);
}

void Boss::TurnAndMove(const engine::Vector3& angles, const engine::Vector3& position, float seconds,
                       std::function<void()> then)
{
    // The running movement is killed first, or two tweens would drive the same transform. Join
    // makes the move run alongside the turn, so both take the given seconds together.
    m_Sequence.Kill();
    engine::Transform& transform = GetTransform();
    m_Sequence = engine::Tweens::NewSequence();
    m_Sequence.Append(engine::Tweens::LocalRotate(transform, angles, seconds))
        .Join(engine::Tweens::LocalMove(transform, position, seconds))
        .OnComplete(std::move(then))
        .SetTarget(this);
}

void Boss::SpawnObstacle()
{
    if (!IsPlaying())
        return;
    const LevelManagerScript* levels = LevelManagerScript::Instance();
    PathScript* path = levels ? levels->CurrentPath() : nullptr;
    if (!path)
        return;
    const int count = static_cast<int>(BossPathElements.size());
    if (count == 0)
    {
        engine::Log::Error("Boss::SpawnObstacle: the boss \"{}\" has no BossPathElements to drop", GetName());
        return;
    }
    const int index = DrawIndexWithoutRepeat(count, LastIDCalled);
    LastIDCalled = index;
    path->InsertPathElement(path->GetCurrentPathElementID() + kSpawnIndexAhead, BossPathElements[index],
                            ComingFrom::TOP, kSpawnMoveSeconds, kSpawnMoveSeconds, 0, 0);
    // Lowered only after an insertion: a drop skipped above for lack of play, path or templates
    // leaves the count, and the next boss-path element left tries again.
    --ObstaclesToSpawnCount;
}

void Boss::OnPathElementChanged(PathElementScript* current, PathElementScript* previous)
{
    // With the first drop made by AttackMove, leaving boss-path elements takes the count from 2 to
    // 1 and then 0, and the third one left ends the attack. A count of -1 ignores the event.
    if (ObstaclesToSpawnCount < 0 || !current || !previous || !IsBossPath(*previous))
        return;
    if (ObstaclesToSpawnCount > 0)
    {
        SpawnObstacle();
        return;
    }
    ChangeState(BossState::TAUNT);
    ObstaclesToSpawnCount = -1;
}

bool Boss::IsLevelPathPassed(const PathElementScript& lastObstacle) const
{
    const run::ChiselScript* chisel = run::ChiselScript::CurrentChisel();
    // EndPos is added to the obstacle's z: at z 40 with EndPos 6 the chisel has to be beyond 46.
    // Without a chisel the answer is false.
    return chisel && chisel->GetTransform().GetPosition().z >
                         lastObstacle.GetTransform().GetPosition().z + lastObstacle.EndPos;
}

void Boss::Break(run::Breaker&)
{
    // From 3 health, the first two hits leave 2 and 1 and ask for HIT; the third leaves 0 and goes
    // on to DIE. Outside TAUNT the health stays, and ChangeState turns the HIT request down.
    if (m_BossState == BossState::TAUNT)
        SetHealth(m_Health - 1);
    if (m_Health > 0)
    {
        ChangeState(BossState::HIT);
        return;
    }
    // Further hits on a dying boss skip this block, so the count and the event happen once.
    // Subscribers run before the change to DIE.
    if (m_BossState != BossState::DIE)
    {
        ++m_DestroyedCount;
        OnBossDestroyed.Raise();
    }
    ChangeState(BossState::DIE);
}

void Boss::PlayAnimation(const char* state)
{
    if (engine::Animator* animator = m_Animator.Get(); animator && animator->GetController())
        animator->Play(state);
}

void Boss::SetColliderEnabled(bool enabled)
{
    if (engine::Collider* collider = m_Collider.Get())
        collider->SetEnabled(enabled);
}

void Boss::PayCoins(int coins)
{
    if (run::FxManager* fx = run::FxManager::Instance())
        if (engine::ParticleSystem* burst = fx->CreateCoinGenerator(
                GetTransform().GetPosition() + engine::Vector3::Up() * kCoinsRise, coins))
            burst->Play();
    // The credits are added apart from the burst, so they are paid even when there is no effects
    // manager to show it.
    if (run::GameScript* game = run::GameScript::Instance())
        game->SetCredits(game->Credits() + coins);
}

void Boss::ListenToChisel(run::ChiselScript* chisel)
{
    // Ending the old subscription first keeps repeated starts from handling each element change
    // twice. A null chisel leaves the boss listening to nothing.
    StopListening();
    if (!chisel)
        return;
    m_ListenedChisel = chisel;
    m_PathElementToken = chisel->OnPathElementChanged.Subscribe(
        this, [this](PathElementScript* current, PathElementScript* previous)
        { OnPathElementChanged(current, previous); });
}

void Boss::StopListening()
{
    // Uses the remembered chisel, not the current one, because the token belongs to the event it
    // was subscribed on.
    if (run::ChiselScript* chisel = m_ListenedChisel.Get())
        chisel->OnPathElementChanged.Unsubscribe(m_PathElementToken);
    m_ListenedChisel = {};
}

} // namespace course
