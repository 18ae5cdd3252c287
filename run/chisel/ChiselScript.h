#pragma once

#include "foundation/kit/HapticTypes.h"
#include "run/breaking/Breaker.h"
#include "run/flow/GameState.h"
#include "run/gameplay/GameplayType.h"

#include "engine/core/Event.h"
#include "engine/core/GameObject.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"
#include "engine/core/TemplateRef.h"
#include "engine/math/Vector3.h"

#include <functional>
#include <limits>
#include <string_view>
#include <vector>

namespace engine
{
class Collider;
class Transform;
} // namespace engine

namespace course
{
class PathElementScript;
class PathObjectScript;
class Section;
} // namespace course

namespace run
{

class ChiselColliderScript;
class ControllerManager;
class IBreakable;
class CutParticlesScript;
class SkinController;
class SpiralScrit;

// Stand-ins for what the upgrades, the wheel and the skins will answer; each may be empty (multiplier 1,
// upgrade level 0).
struct ChiselScriptLinks
{
    std::function<float()> SpiralSizeMultiplier;
    std::function<int()> UnlockObstaclesLevel;
    std::function<float()> SpiralThrowSpeedMultiplier;
    // The wheel's shield: active, and using it up.
    std::function<bool()> ShieldActivated;
    std::function<void()> UseShield;
};

// The player's chisel. Its root advances along +z at Speed; the child `Chisel` (blade, skin, colliders) is
// steered sideways, lowered into the wood while the finger is held and raised when it is released, and
// damped toward its target pose every frame. Driven only in PLAY and FINISH. The level manager makes it once
// from its template.
class ChiselScript : public Breaker
{
    ENGINE_TYPE(ChiselScript, Breaker)
public:
    static inline ChiselScriptLinks Links;

    static constexpr std::string_view c_StandardControlKey = "Standard";
    static constexpr std::string_view c_ABMoveUpControlKey = "AB_MoveUp";

    // The chisel, set at creation; nullptr when none lives.
    static ChiselScript* CurrentChisel() { return s_CurrentChisel.Get(); }

    // Raised when the path element / the section under the blade changes: (current, previous), either may be
    // null.
    engine::Event<course::PathElementScript*, course::PathElementScript*> OnPathElementChanged;
    engine::Event<course::Section*, course::Section*> OnSectionChanged;

    // Data.
    engine::Handle<engine::Transform> ChiselVisual;
    engine::TemplateRef SpiralRef;
    engine::Handle<CutParticlesScript> CutParticles;
    engine::Handle<engine::GameObject> Chisel;
    engine::Handle<engine::GameObject> SkinContainer;
    float DefaultHeight = 0;
    float BigSpiralLenght = 5;
    engine::TemplateRef FeverEffectRef;
    float FeverDuration = 0;
    float FeverSpeed = 0;
    engine::TemplateRef SpeedWaveRef;
    engine::TemplateRef SpeedTrailsRef;
    float IncreaseLenghtMultiplicator = 0;

    // State.
    engine::Handle<SpiralScrit> CurrentSpiral;
    bool m_IsGravityApplied = false;
    float InvincibilityStopTime = 0; // game time
    bool RequestStopFever = false;
    engine::Vector3 InitPosition;
    engine::Vector3 InitEulerAngle;
    engine::Vector3 SmoothPosition;
    engine::Vector3 TargetEulerAngle;
    engine::Vector3 Velocity1;
    float VelocityAngleX = 0;
    float VelocityAngleY = 0;
    float VelocityAngleZ = 0;
    float ToleranceX = 0.2f;
    bool StopMoving = false;
    engine::Handle<engine::GameObject> FeverEffect;
    float Speed = 0;
    float MultiplicatorSpiralLenght = 0;
    float LenghtVibration = 0;
    engine::Handle<engine::GameObject> CurrentSpeedWave;
    engine::Handle<engine::GameObject> CurrentSpeedTrails;
    engine::Handle<course::Section> PreviousSection;
    engine::Handle<course::Section> CurrentSection;
    engine::Handle<course::PathElementScript> PreviousPathElement;
    engine::Handle<course::PathElementScript> CurrentPathElement;
    engine::Handle<SkinController> m_SkinController; // on the same object, found at creation; may be empty
    bool ChiselIsDown = false;
    float TimerLockChiselUp = 0;
    float TimerLockChiselDown = 0;
    float TargetPositionX = 0;
    bool SpeedLocked = false;
    float SpeedBeforeLocked = 0;
    float DiggingHeight = 0;
    float SmoothTimePosition = 0.05f;
    float AngleY = 0;
    float SmoothTimeAngleY = 0;
    float VelocityRefTargetPosX = 0;
    bool m_WrongDigMoreForgiving = false;
    bool m_StrongerSpiralFX = false;
    int StartFeverLevel = 4;
    bool ImproveDiggingParticleABtest = false;
    float m_VerticalSpeed = 1;
    float m_Acceleration = 20;
    float m_GravityAcceleration = 20;
    float m_MaxHeight = 25;
    float m_FlyIdleHeight = 2;

    // Remote configuration, read at each use (defaults 2, 12, 18).
    static float Acceleration();
    static float SpeedMin();
    static float SpeedMax();
    bool InvincibilityON() const;
    bool IsFeverON() const;
    // The gameplay in force (the gameplay manager's; DEFAULT without one).
    static GameplayType CurrentGameplay();
    // The SPIRAL_SIZE upgrade's multiplier (1 without the upgrades).
    static float SpiralSizeMultiplier();

    // Lowers / raises the blade (see the two lock timers: a LockDelay of 0 sets no lock).
    void ChiselDown(float lockDelay, float smoothTime);
    void ChiselUp(float lockDelay, float smoothTime);
    void StartFlying();
    void StopFlying();
    void SetAngleY(float value, float smoothTime);

    float GetSpeed() const { return Speed; }
    // Ignored while the speed is locked; clamped to [SpeedMin, SpeedMax].
    void SetSpeed(float newSpeed);
    void AddToSpeed(float value);
    void IncreaseSpeed();
    void DecreaseSpeed(float value);
    // SpeedMin, lock or not.
    void ResetSpeed();
    // After `delay` seconds (at least one frame): locks the speed at `value` (not clamped). A new call
    // replaces a pending one.
    void LockSpeed(float value, float delay);
    // Cancels a pending lock; restores the speed from before a lock that took hold.
    void UnLockSpeed();

    // Digging: the blade is down and a roll exists.
    bool IsDigging() const;
    // Releases the roll under the blade: a roll of one section or none vanishes, a longer one is thrown.
    void BreakSpiral();
    bool CheckIsBigSpiral();
    void WrongDigging();
    void StartLoadingFever();
    void StopLoadingFever();
    void Thicker(SpiralScrit& spiral);

    // Hits, invincibility and visibility.
    void StartInvincibility(float duration);
    void StopInvincibility();
    // A routine: after `delay` (at once with 0) the roll is released, the skin breaks, the chisel hides.
    void BreakChisel(float delay, float force);
    void ShowChisel(float delay);
    void HideChisel(float delay, float smoothTime);
    // Back on the track 1 unit past `pos` (a world z), moving again.
    void Revive(float pos);
    void StartSpeedWave();
    void StopSpeedWave();
    void StartSpeedTrails();
    void StopSpeedTrails();
    void StartCutParticles();
    void StopCutParticles();
    bool IsParticlesPlaying() const;
    bool IsOnFloor(const engine::Vector3& position, int layerMask) const;
    // Set by BreakChisel, cleared by ShowChisel and Revive: further hits do nothing meanwhile.
    bool IsBroken() const { return m_IsBroken; }

    // Physics layers of thrown rolls: a normal one, a big one (big rolls merge with each other).
    static constexpr int kThrownSpiralLayer = 8;
    static constexpr int kThrownBigSpiralLayer = 9;
    // The strength a big roll is thrown with.
    static constexpr int kThrownBigSpiralStrength = 3;
    // The haptic and sound tick of a growing roll: the roll length between two ticks for a roll of total
    // length `totalLenght` (4 at first, 1 from 100 on), and the sound's pitch at that spacing (1 to 3).
    static float WoodTickSpacing(float totalLenght);
    static float WoodTickPitch(float spacing);
    // The coins a roll of `totalLenght` pays when thrown on a bonus level: a quarter of its length, rounded
    // half to even.
    static int ThrowCoins(float totalLenght);

    void Stop();
    void Play();
    void ResetLocalPosition();

    // The blade's world position (the child `Chisel`); the root's when the child is missing.
    engine::Vector3 BladePosition() const;

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy(engine::DestroyReason reason) override;

private:
    bool m_IsBroken = false;
    bool m_MissingSpiralLogged = false;
    static bool IsCohort(std::string_view cohort);
    // Remote configuration of the fever's load (defaults 24 units, 3 s), read at each use.
    static float FeverTriggerLength();
    static float FeverTriggerDelay();
    // The shake of a wrong dig or a lost contest, for `duration` s.
    static void ShakeCamera(float duration);
    static bool InFinishMode();
    static void Vibrate(TavrinPackages::Tool::Vibrations::HapticTypes type, float requestWait = 0);
    // The child `Chisel`'s transform; nullptr when the template has none.
    engine::Transform* BladeTransform() const;
    // The blade's local position, or the pose it is damped toward when the child is missing.
    engine::Vector3 BladeLocalPosition() const;
    static bool IsDriven();

    void ApplyCreationCohorts();
    void ApplyFirstFrameCohorts();
    void RegisterControlSchemes();
    void OnGameStateChanged(GameState state);
    // Its own OnSectionChanged listener, subscribed first: the new section's digging height.
    void UpdateDiggingHeight(course::Section* current);

    void RequestDown();
    void RequestUp();
    void FlyStart();
    void FlyUp();
    void FlyDown();

    void HandleDebugKeys();
    void EndFeverWhenAllowed();
    void MoveForward(float length);
    // The length dug while the roll forms over `length` of travel, reported to the level manager.
    void ReportDugLength(float length);
    void Steer();
    void LookUpPathElement();
    void LookUpSection();
    course::PathElementScript* FindPathElement() const;
    course::Section* FindSection(float referenceX) const;
    void LiftOnSectionChange();
    void ApplyFlyingGravity();
    void AlignOnLog();
    void SinkWhileDown(float formingSpeed);
    // The roll's forming speed: Speed x the forming factor of the section under the blade (the previous one
    // when there is none) while a roll exists, else 0.
    float FormingSpeed() const;

    // Digging, each frame once the blade has sunk: dig points, the roll's creation and release, the cut
    // particles.
    void UpdateDigging();
    void AddDigPoints();
    bool IsReadyToDig(const course::Section* section) const;
    void CreateSpiral();
    // One growth step of the roll from the forward move: `thickness` deep, `lenght` long.
    void FormSpiral(float thickness, float lenght);
    void TickWhileGrowing(float lenght, float totalLenght);
    void MaybeLoadFever(float totalLenght);
    void OnStrongerSpiral(SpiralScrit& spiral);
    void ThrowSpiral(SpiralScrit& spiral);
    void PayThrowCoins(const SpiralScrit& spiral);
    engine::Routine StartFeverAfter(float delay);
    engine::Routine RequestFeverStopAfter(float duration);

    // Hits: the colliders that entered the front in this physics step, contested at its end, nearest first.
    void OnFrontCollision(engine::Collider& other);
    engine::Routine ContestFrontHitsAtStepEnd();
    // The obstacle is a path object that is also an IBreakable. A lost run ends at the obstacle's EndPos, the
    // end of the element that holds it, from which a revived chisel resumes.
    void ContestFrontHit(course::PathObjectScript& pathObject);
    void LoseFrontContest(course::PathObjectScript& pathObject);
    void SetCollidersEnabled(bool enabled);
    engine::Routine BreakChiselAfter(float delay, float force);
    engine::Routine HideChiselAfter(float delay, float smoothTime);
    engine::Routine ShowChiselAfter(float delay);
    void DampPose();
    void CountDownLocks();
    void SetOscillations(bool playing);
    engine::Routine LockSpeedAfter(float value, float delay);

    static inline engine::Handle<ChiselScript> s_CurrentChisel;
    engine::Handle<ControllerManager> m_ControllerManager;
    engine::EventToken m_StateToken;
    engine::EventToken m_SectionToken;
    engine::RoutineHandle m_LockSpeedRoutine;  // the pending LockSpeed, empty once it has landed
    engine::RoutineHandle m_FeverStartRoutine; // the pending fever start, empty once it has landed
    engine::Handle<ChiselColliderScript> m_FrontCollider;
    engine::EventToken m_FrontToken;
    std::vector<engine::Handle<engine::Collider>> m_FrontHits; // entered the front in this physics step
    engine::RoutineHandle m_FrontHitsRoutine;                  // waiting for the step's end
};

} // namespace run
