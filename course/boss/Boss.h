#pragma once

#include "course/boss/BossMovePattern.h"
#include "course/boss/BossState.h"
#include "course/obstacles/BreakableObstacle.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"
#include "engine/tween/Tween.h"

#include <vector>

namespace engine
{
class Animator;
class Collider;
} // namespace engine

namespace TavrinPackages::Tech
{
class DelayAction;
}

namespace run
{
class ChiselScript;
}

namespace course
{

class PathElementScript;

// The boss of boss levels, on an object under the chisel's, positioned relative to it. It taunts in reach
// (weaving 3 to the left and 3 up, at a distance ahead that grows as it loses health), takes a hit only while
// taunting, then retreats to the left and drops three boss-path obstacles onto the path ahead of the chisel,
// one at once and one each time the chisel leaves a boss-path element, and taunts again when it leaves the
// next. Three hits destroy it: OnBossDestroyed is raised once, the boss flies up and pays its coins. In
// levels of other modes it hangs out of play, 20 above the chisel.
//
// Every movement of the boss (a move and the loop it leads to) is held by one sequence handle, so a new state
// always stops the previous one. Main thread only.
class Boss final : public engine::Component, public BreakableObstacle
{
    ENGINE_TYPE(Boss, engine::Component)
public:
    static constexpr int kResistance = 2;
    static constexpr float kStartDelay = 2.2f; // seconds from the start of play to the first taunt
    static constexpr float kHiddenHeight = 20;
    static constexpr int kObstaclesPerAttack = 3;
    static constexpr int kHitCoins = 5;
    static constexpr int kDeathCoins = 30;
    static constexpr float kCoinsRise = 2; // the coin bursts rise from this far above the boss
    static constexpr float kHitToAttackSeconds = 1;
    static constexpr float kTurnSeconds = 1; // the turn and the move that start a taunt or an attack
    static constexpr float kDeathSeconds = 2;
    static constexpr engine::Vector3 kTauntOffset{-3, 3, 0}; // the taunt's loop position, its z aside
    static constexpr engine::Vector3 kAttackPosition{-4, 6, 5};
    static constexpr engine::Vector3 kAttackAngles{0, -90, 0};
    static constexpr engine::Vector3 kDeathPosition{0, 6, 7};
    static constexpr float kSpawnMoveSeconds = 0.25f; // the dropped element's slide and the offset move
    static constexpr int kSpawnIndexAhead = 2;        // elements after the chisel's

    // Raised once when the boss dies; the boss levels' goal. No arguments.
    static inline engine::Event<> OnBossDestroyed;

    std::vector<engine::TemplateRef> BossPathElements; // data: what the attacks drop; may be empty
    engine::Handle<engine::Collider> m_Collider;       // data: the hit collider; may be empty
    int InitHealth = 3;
    int ObstaclesToSpawnCount = -1; // still to drop in this attack; -1 when not attacking
    int LastIDCalled = -1;          // index of the last dropped template; -1 before the first drop

    int Health() const { return m_Health; }
    void SetHealth(int health) { m_Health = health; }
    BossState GetBossState() const { return m_BossState; }
    // How many times the boss has been destroyed since it was made (for the run's report).
    int DestroyedCount() const { return m_DestroyedCount; }
    // The boss's current movement (its move, then the loop that follows); inactive when still.
    const engine::Sequence& CurrentSequence() const { return m_Sequence; }

    // The start of play: on a boss level the boss shows, listens to the chisel's element changes and taunts
    // after `delay` seconds; on other levels it hides and stops listening. A pending start is dropped either
    // way, and no attack goes on.
    void StartBoss(float delay);
    // Full health, and a fresh cycle for the next run: every movement and pending change stopped, the state
    // NOT_ASSIGNED, no attack, hidden. The level manager calls it with every new path.
    void RegenHealth();
    // Local position 20 up, its figure switched off: out of play, and no shadow of it on the track.
    void HideBoss();
    // Runs the move of `state` and stores it, when the move from the current state is allowed (TAUNT from
    // NOT_ASSIGNED, ATTACK or DIE; ATTACK from HIT; HIT and DIE from TAUNT); nothing otherwise or when it is
    // the current state. NOT_ASSIGNED is never requested: that logs an error.
    void ChangeState(BossState state);
    static bool IsTransitionAllowed(BossState from, BossState to);
    // Drops the next template two elements ahead of the chisel's; only while the run is in PLAY, with a path
    // and templates.
    void SpawnObstacle();
    void TauntMove(float distanceFromPlayer);
    void AttackMove();
    void HitMove();
    void DeathMove();
    // The chisel's OnPathElementChanged: during an attack, leaving a BOSS_PATH element drops the next
    // obstacle, or ends the attack when all have been dropped.
    void OnPathElementChanged(PathElementScript* current, PathElementScript* previous);
    // Whether the chisel is beyond the end of `lastObstacle`.
    bool IsLevelPathPassed(const PathElementScript& lastObstacle) const;

    // The taunt's distance ahead at `health`: 5 at 3, 13 at 2, 17 otherwise.
    static float TauntDistance(int health);

    // In TAUNT a hit costs one health: HIT while some is left, else OnBossDestroyed (once) and DIE. Hits in
    // other states change nothing.
    void Break(run::Breaker& breaker) override;

protected:
    void Awake() override;
    void OnDestroy(engine::DestroyReason reason) override;

private:
    engine::Routine TauntAfter(float delay);
    void RunMove(BossState state);
    // A turn and a move of `seconds` together, then `then` when they end; replaces the current movement.
    void TurnAndMove(const engine::Vector3& angles, const engine::Vector3& position, float seconds,
                     std::function<void()> then);
    void PlayAnimation(const char* state);
    void SetColliderEnabled(bool enabled);
    void PayCoins(int coins);
    void ListenToChisel(run::ChiselScript* chisel);
    void StopListening();
    void CancelPending();
    // Switches the boss's children (its figure) on or off.
    void ShowFigure(bool shown);

    engine::Handle<engine::Animator> m_Animator; // the first among the boss's children; may be empty
    engine::Sequence m_Sequence;
    BossMovePattern m_Pattern;
    int m_Health = 0;
    BossState m_BossState = BossState::NOT_ASSIGNED;
    int m_DestroyedCount = 0;
    engine::RoutineHandle m_StartRoutine;
    engine::Handle<TavrinPackages::Tech::DelayAction> m_HitDelay; // HIT's pending change to ATTACK
    engine::Handle<run::ChiselScript> m_ListenedChisel;
    engine::EventToken m_PathElementToken;
};

} // namespace course
