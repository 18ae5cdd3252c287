/*
 * Drives the chisel: it moves the root forward, turns input and terrain into a target pose for the
 * blade, and damps the blade towards that pose. Input callbacks and automatic lifts write
 * SmoothPosition and TargetEulerAngle through ChiselDown, ChiselUp and the flying methods. Update
 * then moves, steers, looks up the path element and section under the blade, adjusts the targets
 * and damps the pose. Two timers let a lift refuse lowering for a while, and a lowering refuse
 * lifts. StopMoving halts the forward motion and makes the input callbacks do nothing.
 */
#include "run/chisel/ChiselScript.h"

#include "course/level/LevelManagerScript.h"
#include "course/path/PathElementScript.h"
#include "course/path/PathScript.h"
#include "course/path/Section.h"
#include "engine/core/FieldCodecs.h"
#include "engine/core/Log.h"
#include "engine/core/TestReset.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/input/Input.h"
#include "engine/math/Smoothing.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/Camera.h"
#include "run/behaviours/Oscillation.h"
#include "run/camera/CameraScript.h"
#include "run/chisel/ChiselColliderScript.h"
#include "run/flow/GameStateManager.h"
#include "run/flow/HelpScript.h"
#include "run/fx/CutParticlesScript.h"
#include "run/gameplay/GameplayManager.h"
#include "run/input/ControllerManager.h"
#include "run/input/JoystickScript.h"
#include "run/roll/SpiralScrit.h"
#include "run/score/MultiplicatorScript.h"
#include "run/skins/SkinController.h"
#include "sdk/Corvex.h"
#include "sdk/config/ABTestLoader.h"

#include <algorithm>
#include <cmath>

namespace run
{

namespace
{

constexpr float kDefaultAcceleration = 2;
constexpr float kDefaultSpeedMin = 12;
constexpr float kDefaultSpeedMax = 18;
constexpr float kDefaultFeverTriggerLength = 24;
constexpr float kDefaultFeverTriggerDelay = 3;
// The camera's shake at a wrong dig or a lost contest: amplitude, frequency, smoothing.
constexpr float kShakeAmplitude = 0.4f;
constexpr float kShakeFrequency = 20;
constexpr float kShakeSmoothTime = 0.05f;

// Control actions lower and raise the blade with no lock, damped in 0.05 s.
constexpr float kControlSmoothTime = 0.05f;
// A lift caused by the wood under the blade changing shape refuses lowering for this long.
constexpr float kSectionLiftLock = 0.1f;
// A change of digging height lifts the blade for longer, with a slower move.
constexpr float kHeightLiftLock = 0.5f;
constexpr float kHeightLiftSmoothTime = 0.1f;
// The blade's pitch while down, degrees.
constexpr float kDownPitch = 25;
// How far below the wood's surface the blade is set when lowered, times the SPIRAL_SIZE multiplier.
constexpr float kDownDepth = 0.1f;
// A section is under the blade from 2 units before its start; its lateral reach is practically unbounded.
constexpr float kSectionLeadIn = 2;
constexpr float kSectionLateralReach = 1000;
// Entering a section more than this far past its start lifts the blade.
constexpr float kLateEntry = 0.5f;
constexpr float kAlignSmoothTime = 1;
constexpr float kPitchRollSmoothTime = 0.2f;
// Flying: the vertical speed's range and the fly-up step's lowest height.
constexpr float kMinVerticalSpeed = 1;
constexpr float kMaxVerticalSpeed = 25;
constexpr float kMinFlyHeight = 1;
// The dug length counts five times over on a turning log.
constexpr float kTurningLogLengthFactor = 5;

// The configuration is read afresh at each call, so values that arrive late take effect without a
// restart; until a loader exists, the defaults above apply.
const sdk::GeneralConfig* LoadedConfig()
{
    const sdk::ABTestLoader* loader = sdk::ABTestLoader::Instance();
    return loader ? &loader->generalConfig : nullptr;
}

// The level manager's current path; nullptr without a level manager or a path.
course::PathScript* CurrentPath()
{
    const course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    return levels ? levels->CurrentPath() : nullptr;
}

// What lies under the blade this frame, remembering the last frame's; `changed` is raised with (current,
// previous) when they differ.
template <typename T>
void TrackUnderBlade(engine::Handle<T>& previous, engine::Handle<T>& current, T* found,
                     const engine::Event<T*, T*>& changed)
{
    // Current is stored before the event is raised, so handlers that read it see the new value.
    // Copying it to previous on each call makes a difference last a single frame, which
    // LiftOnSectionChange and FormingSpeed rely on.
    previous = current;
    current = found;
    if (current != previous)
        changed.Raise(current.Get(), previous.Get());
}

// Links is shared by the whole class, so what one test hooks up would otherwise carry over into
// the next.
void ResetLinksForTests()
{
    ChiselScript::Links = {};
}

} // namespace

ENGINE_REGISTER_TEST_RESET(AboveEngine, ChiselScript, &ResetLinksForTests);

ENGINE_REGISTER_TYPE(ChiselScript, "run.ChiselScript")
{
    type.Field("ChiselVisual", &ChiselScript::ChiselVisual)
        .Field("SpiralRef", &ChiselScript::SpiralRef)
        .Field("CutParticles", &ChiselScript::CutParticles)
        .Field("Chisel", &ChiselScript::Chisel)
        .Field("SkinContainer", &ChiselScript::SkinContainer)
        .Field("DefaultHeight", &ChiselScript::DefaultHeight)
        .Field("BigSpiralLenght", &ChiselScript::BigSpiralLenght)
        .Field("FeverEffectRef", &ChiselScript::FeverEffectRef)
        .Field("FeverDuration", &ChiselScript::FeverDuration)
        .Field("FeverSpeed", &ChiselScript::FeverSpeed)
        .Field("SpeedWaveRef", &ChiselScript::SpeedWaveRef)
        .Field("SpeedTrailsRef", &ChiselScript::SpeedTrailsRef)
        .Field("IncreaseLenghtMultiplicator", &ChiselScript::IncreaseLenghtMultiplicator);
}

float ChiselScript::Acceleration()
{
    const sdk::GeneralConfig* config = LoadedConfig();
    return config ? config->ChiselAcceleration : kDefaultAcceleration;
}

float ChiselScript::SpeedMin()
{
    const sdk::GeneralConfig* config = LoadedConfig();
    return config ? config->ChiselSpeedMin : kDefaultSpeedMin;
}

float ChiselScript::SpeedMax()
{
    const sdk::GeneralConfig* config = LoadedConfig();
    return config ? config->ChiselSpeedMax : kDefaultSpeedMax;
}

float ChiselScript::FeverTriggerLength()
{
    const sdk::GeneralConfig* config = LoadedConfig();
    return config ? config->FeverTriggerLength : kDefaultFeverTriggerLength;
}

float ChiselScript::FeverTriggerDelay()
{
    const sdk::GeneralConfig* config = LoadedConfig();
    return config ? config->FeverTriggerDelay : kDefaultFeverTriggerDelay;
}

void ChiselScript::ShakeCamera(float duration)
{
    if (CameraScript* camera = CameraScript::Instance())
        camera->ShakeCamera(duration, kShakeAmplitude, kShakeFrequency, kShakeSmoothTime);
}

bool ChiselScript::InvincibilityON() const
{
    return engine::Time::GameTime() < InvincibilityStopTime;
}

bool ChiselScript::IsFeverON() const
{
    return GameplayManager::IsFeverOn();
}

GameplayType ChiselScript::CurrentGameplay()
{
    return GameplayManager::Current();
}

float ChiselScript::SpiralSizeMultiplier()
{
    return Links.SpiralSizeMultiplier ? Links.SpiralSizeMultiplier() : 1.0f;
}

bool ChiselScript::IsCohort(std::string_view cohort)
{
    return sdk::Corvex::GetPlayerCohortName() == cohort;
}

// FINISH counts as well as PLAY, so movement and digging go on through that state. Without a state
// manager, Update does nothing beyond the debug keys.
bool ChiselScript::IsDriven()
{
    const GameStateManager* states = GameStateManager::Instance();
    if (!states)
        return false;
    const GameState state = states->CurrentState();
    return state == GameState::PLAY || state == GameState::FINISH;
}

engine::Transform* ChiselScript::BladeTransform() const
{
    return Chisel ? &Chisel->GetTransform() : nullptr;
}

engine::Vector3 ChiselScript::BladeLocalPosition() const
{
    const engine::Transform* blade = BladeTransform();
    return blade ? blade->GetLocalPosition() : SmoothPosition;
}

engine::Vector3 ChiselScript::BladePosition() const
{
    const engine::Transform* blade = BladeTransform();
    return blade ? blade->GetPosition() : GetTransform().GetPosition();
}

void ChiselScript::Awake()
{
    s_CurrentChisel = this;
    ApplyCreationCohorts();

    if (const engine::Transform* blade = BladeTransform())
    {
        InitPosition = blade->GetLocalPosition();
        InitEulerAngle = blade->GetEulerAngles();
    }
    else
    {
        engine::Log::Error("ChiselScript: \"{}\" has no Chisel object; the blade does not move", GetName());
    }
    SmoothPosition = InitPosition;
    TargetEulerAngle = InitEulerAngle;

    // The tokens are kept for OnDestroy: the state event belongs to its class, not to this object,
    // and the callback captures this object.
    m_StateToken = GameStateManager::OnGameStateChanged.Subscribe(this, [this](GameState state)
                                                                  { OnGameStateChanged(state); });
    m_SectionToken = OnSectionChanged.Subscribe(this, [this](course::Section* current, course::Section*)
                                                { UpdateDiggingHeight(current); });
    m_ControllerManager = GetComponent<ControllerManager>();
    m_SkinController = GetComponent<SkinController>();
    m_FrontCollider = GetComponentInChildren<ChiselColliderScript>(true);
    if (ChiselColliderScript* front = m_FrontCollider.Get())
        m_FrontToken = front->OnFrontCollision.Subscribe(this, [this](engine::Collider& other)
                                                         { OnFrontCollision(other); });
    else
        engine::Log::Error("ChiselScript: \"{}\" has no front trigger; the chisel's front hits nothing",
                           GetName());
}

void ChiselScript::ApplyCreationCohorts()
{
    // StartInvincibility keeps the later stop time, so grants during the run cannot shorten this
    // one; StopInvincibility would still end it.
    if (IsCohort("NoDeathCondition"))
        InvincibilityStopTime = std::numeric_limits<float>::infinity();
    if (IsCohort("SECOND_Incremental"))
        StartFeverLevel = 1000;
    if (!IsCohort("ContreControlV1_8"))
        ImproveDiggingParticleABtest = true;
}

void ChiselScript::ApplyFirstFrameCohorts()
{
    if (IsCohort("RemoveFrustrationFeatures"))
        m_WrongDigMoreForgiving = true;
    if (!IsCohort("ContreControlV1_2"))
        m_StrongerSpiralFX = true;
}

void ChiselScript::Start()
{
    ApplyFirstFrameCohorts();
    RegisterControlSchemes();
    Speed = SpeedMin();
    ChiselUp(0, kControlSmoothTime);
}

void ChiselScript::RegisterControlSchemes()
{
    ControllerManager* controllers = m_ControllerManager.Get();
    if (!controllers)
    {
        engine::Log::Error("ChiselScript: \"{}\" has no ControllerManager; the chisel takes no input",
                           GetName());
        return;
    }
    // Asking on TAP_STAY and not on TAP_ENTER means that a lowering refused by a lock is asked for
    // again while the press lasts; once the blade is down, ChiselDown ignores the call.
    controllers->AddController(std::string(c_StandardControlKey),
                               {{ControlInputType::TAP_STAY, [this](engine::Vector2) { RequestDown(); }},
                                {ControlInputType::TAP_EXIT, [this](engine::Vector2) { RequestUp(); }}},
                               GetId());
    // The flying scheme splits a tap into three: FlyStart resets the vertical speed, FlyUp climbs
    // and FlyDown hands over to gravity. StartFlying and StopFlying switch between the two
    // schemes.
    controllers->AddController(std::string(c_ABMoveUpControlKey),
                               {{ControlInputType::TAP_ENTER, [this](engine::Vector2) { FlyStart(); }},
                                {ControlInputType::TAP_STAY, [this](engine::Vector2) { FlyUp(); }},
                                {ControlInputType::TAP_EXIT, [this](engine::Vector2) { FlyDown(); }}},
                               GetId());
    controllers->ActivateController(c_StandardControlKey);
}

void ChiselScript::OnDestroy(engine::DestroyReason)
{
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
    OnSectionChanged.Unsubscribe(m_SectionToken);
    if (ChiselColliderScript* front = m_FrontCollider.Get())
        front->OnFrontCollision.Unsubscribe(m_FrontToken);
}

void ChiselScript::OnGameStateChanged(GameState state)
{
    if (state != GameState::PLAY)
        return;
    if (course::LevelManagerScript* levels = course::LevelManagerScript::Instance())
        levels->ResetChisel();
}

// No section counts as height 0. The new height is stored first because ChiselUp computes the
// raised position from it: going from 0 to 2 with a DefaultHeight of 1 puts the target at 3. This
// runs while OnSectionChanged is raised, and since the lift clears ChiselIsDown, the shorter lift
// in LiftOnSectionChange is then skipped.
void ChiselScript::UpdateDiggingHeight(course::Section* current)
{
    const float height = current ? current->GetDiggingHeight() : 0.0f;
    if (height == DiggingHeight)
        return;
    DiggingHeight = height;
    ChiselUp(kHeightLiftLock, kHeightLiftSmoothTime);
}

void ChiselScript::RequestDown()
{
    if (StopMoving || CurrentGameplay() == GameplayType::BOXING_GLOVE)
        return;
    ChiselDown(0, kControlSmoothTime);
}

void ChiselScript::RequestUp()
{
    if (StopMoving)
        return;
    ChiselUp(0, kControlSmoothTime);
    // While down, the blade is aimed at the section's x and TargetPositionX merely eases towards
    // it, so this lets steering resume from the blade's aim without a sideways jump.
    TargetPositionX = SmoothPosition.x;
}

void ChiselScript::FlyStart()
{
    if (StopMoving)
        return;
    m_VerticalSpeed = kMinVerticalSpeed;
}

// Holding speeds up the climb from 1 to at most 25 units/s and keeps the target at height 1 or
// more; std::clamp needs m_MaxHeight to be no less than that. Gravity is suspended until FlyDown
// turns it on again.
void ChiselScript::FlyUp()
{
    if (StopMoving)
        return;
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    m_VerticalSpeed =
        std::clamp(m_VerticalSpeed + m_Acceleration * deltaTime, kMinVerticalSpeed, kMaxVerticalSpeed);
    SmoothPosition.y = std::clamp(SmoothPosition.y + m_VerticalSpeed * deltaTime, kMinFlyHeight, m_MaxHeight);
    m_IsGravityApplied = false;
    StopLoadingFever();
    BreakSpiral();
}

void ChiselScript::FlyDown()
{
    if (StopMoving)
        return;
    m_VerticalSpeed = kMinVerticalSpeed;
    m_IsGravityApplied = true;
}

// The order matters. Moving first lets the lookups use the new position, while the spiral is
// formed with the section found in the frame before. Steer must precede AlignOnLog, which
// overrides its x while the blade is down, and DampPose comes after the steps that set its
// targets. The locks count down last.
void ChiselScript::Update()
{
    HandleDebugKeys();
    if (!IsDriven())
        return;
    EndFeverWhenAllowed();
    if (!StopMoving)
        MoveForward(Speed * static_cast<float>(engine::Time::DeltaTime()));
    Steer();
    LookUpPathElement();
    LookUpSection();
    LiftOnSectionChange();
    ApplyFlyingGravity();
    AlignOnLog();
    SinkWhileDown(FormingSpeed());
    UpdateDigging();
    DampPose();
    CountDownLocks();
}

void ChiselScript::HandleDebugKeys()
{
    if (!engine::SystemInfo::IsDebugBuild())
        return;
    if (engine::Input::GetKeyDown(engine::KeyCode::J))
    {
        if (course::LevelManagerScript* levels = course::LevelManagerScript::Instance())
            levels->ReplayFinishLine();
    }
    if (engine::Input::GetKeyDown(engine::KeyCode::C))
        StopFlying();
    if (engine::Input::GetKeyDown(engine::KeyCode::X))
        StartFlying();
}

// A requested stop stays pending while the blade is over a BULLET_BILL element, and the gameplay
// changes back to DEFAULT once that is past. The element tested is last frame's, since this runs
// before the lookup.
void ChiselScript::EndFeverWhenAllowed()
{
    if (!RequestStopFever)
        return;
    const course::PathElementScript* element = CurrentPathElement.Get();
    if (element && std::ranges::find(element->ElementTypes, course::PathElementType::BULLET_BILL) !=
                       element->ElementTypes.end())
        return;
    GameplayManager::Change(GameplayType::DEFAULT);
    RequestStopFever = false;
}

void ChiselScript::MoveForward(float length)
{
    engine::Transform& root = GetTransform();
    root.SetPosition(root.GetPosition() + engine::Vector3{0, 0, length});
    const engine::Vector3 blade = BladeLocalPosition();
    if (const course::Section* section = CurrentSection.Get(); section && CurrentSpiral)
    {
        // The depth is positive when the blade is below the wood's surface: a surface at 2 and a
        // blade at 1.9 give 0.1. The spiral grows by the distance scaled with the section's
        // factor, while the dug length is reported from the plain distance.
        FormSpiral(DiggingHeight - blade.y, length * section->GetSpiralFormingFactor());
        ReportDugLength(length);
    }
    if (CutParticlesScript* particles = CutParticles.Get())
        particles->GetTransform().SetLocalPosition({blade.x, 0, blade.z});
    MultiplicatorScript* multiplicator = MultiplicatorScript::Instance();
    if (const SpiralScrit* spiral = CurrentSpiral.Get(); spiral && multiplicator)
        multiplicator->GetTransform().SetPosition(BladePosition() +
                                                  engine::Vector3{0, 2 * spiral->GetRadius(), 0});
}

// A move of 0.3 counts 1.5 on a turning log and 0.3 otherwise; during a fever off the turning log
// nothing is added.
void ChiselScript::ReportDugLength(float length)
{
    course::LevelManagerScript* levels = course::LevelManagerScript::Instance();
    if (!levels)
        return;
    if (CurrentGameplay() == GameplayType::TURNING_LOG)
        levels->AddToRecoveredLength(kTurningLogLengthFactor * length);
    else if (!IsFeverON())
        levels->AddToRecoveredLength(length);
}

// Steering accumulates: the joystick's x is added to the target each frame and the sum kept within
// the path's limits, so an x of 0 leaves the aim where it is. Without a path, nothing changes.
void ChiselScript::Steer()
{
    course::PathScript* path = CurrentPath();
    if (!path)
        return;
    const JoystickScript* joystick = JoystickScript::Instance();
    const float steering = joystick ? joystick->GetJoystick().x : 0.0f;
    TargetPositionX = std::clamp(TargetPositionX + steering, path->GetPosXmin(), path->GetPosXmax());
    if (HelpScript* help = HelpScript::Instance(); help && TargetPositionX != 0)
        help->StopSwipeHelp();
    SmoothPosition.x = TargetPositionX;
}

void ChiselScript::LookUpPathElement()
{
    TrackUnderBlade(PreviousPathElement, CurrentPathElement, FindPathElement(), OnPathElementChanged);
}

void ChiselScript::LookUpSection()
{
    TrackUnderBlade(PreviousSection, CurrentSection, FindSection(TargetPositionX), OnSectionChanged);
}

// Returns the first match in list order, with both ends included: an element at z 100 with
// StartPos 0 and EndPos 40 covers 100 to 140.
course::PathElementScript* ChiselScript::FindPathElement() const
{
    const course::PathScript* path = CurrentPath();
    if (!path)
        return nullptr;
    const float bladeZ = BladePosition().z;
    for (const engine::Handle<course::PathElementScript>& handle : path->PathElements)
    {
        course::PathElementScript* element = handle.Get();
        if (!element)
            continue;
        const float elementZ = element->GetTransform().GetPosition().z;
        if (elementZ + element->EndPos < bladeZ)
            continue;
        if (elementZ + element->StartPos <= bladeZ)
            return element;
    }
    return nullptr;
}

// A section at z 50 with a Lenght of 20 is found from 48 to 70. Where the lead-in overlaps the
// section before it, the one earlier in the list wins, so with sections listed in path order the
// switch comes at the earlier one's end.
course::Section* ChiselScript::FindSection(float referenceX) const
{
    const course::PathElementScript* element = CurrentPathElement.Get();
    if (!element)
        return nullptr;
    const float bladeZ = BladePosition().z;
    for (const engine::Handle<course::Section>& handle : element->Sections)
    {
        course::Section* section = handle.Get();
        if (!section)
            continue;
        const engine::Vector3 position = section->GetTransform().GetPosition();
        const bool alongReach =
            position.z - kSectionLeadIn <= bladeZ && bladeZ <= position.z + section->Lenght;
        const bool acrossReach =
            std::abs(position.x - referenceX) - section->Width / 2 <= kSectionLateralReach;
        if (alongReach && acrossReach)
            return section;
    }
    return nullptr;
}

// Decides, in the frame of a change, whether a lowered blade may stay down. Running off a
// section's end leaves it down and detaches that section's extremity; losing the section sooner
// lifts it. For a section at z 50 entered from nothing, a first find at 50.3 stays down and one at
// 51 lifts. A direct switch lifts when the two sections lie at different x.
void ChiselScript::LiftOnSectionChange()
{
    if (CurrentSection == PreviousSection || !ChiselIsDown)
        return;
    const float bladeZ = BladePosition().z;
    course::Section* previous = PreviousSection.Get();
    course::Section* current = CurrentSection.Get();
    if (previous && !current)
    {
        if (bladeZ >= previous->GetTransform().GetPosition().z + previous->Lenght)
            previous->DetachEndExtremity(Speed);
        else
            ChiselUp(kSectionLiftLock, kControlSmoothTime);
    }
    else if (!previous && current)
    {
        if (bladeZ > current->GetTransform().GetPosition().z + kLateEntry)
            ChiselUp(kSectionLiftLock, kControlSmoothTime);
    }
    else if (previous && current)
    {
        if (previous->GetTransform().GetPosition().x != current->GetTransform().GetPosition().x)
            ChiselUp(kSectionLiftLock, kControlSmoothTime);
    }
}

// Brings the blade back to m_FlyIdleHeight after a climb: below that height it rises, provided the
// flying scheme is active, and from above it the target falls, faster each frame. The damped blade
// trails its target, so a fall ends once the target is below that height and the blade is not; the
// vertical speed is then reset.
void ChiselScript::ApplyFlyingGravity()
{
    if (!m_IsGravityApplied)
        return;
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    const auto speedUp = [&]
    {
        m_VerticalSpeed = std::clamp(m_VerticalSpeed + m_GravityAcceleration * deltaTime, kMinVerticalSpeed,
                                     kMaxVerticalSpeed);
    };
    const ControllerManager* controllers = m_ControllerManager.Get();
    const bool flyingScheme = controllers && controllers->ActiveControllerKey() == c_ABMoveUpControlKey;
    if (BladeLocalPosition().y < m_FlyIdleHeight && flyingScheme)
    {
        speedUp();
        SmoothPosition.y += m_VerticalSpeed * deltaTime;
    }
    else if (SmoothPosition.y >= m_FlyIdleHeight)
    {
        speedUp();
        SmoothPosition.y -= m_VerticalSpeed * deltaTime;
    }
    else
    {
        m_VerticalSpeed = kMinVerticalSpeed;
        m_IsGravityApplied = false;
    }
}

// The blade is aimed at the section's x at once, while TargetPositionX eases there with a smooth
// time of 1 s, gradually giving up the steered offset. This has to run after Steer, which writes
// both.
void ChiselScript::AlignOnLog()
{
    const course::Section* section = CurrentSection.Get();
    if (!ChiselIsDown || !section)
        return;
    const float sectionX = section->GetTransform().GetPosition().x;
    SmoothPosition.x = sectionX;
    TargetPositionX = engine::SmoothDamp(TargetPositionX, sectionX, VelocityRefTargetPosX, kAlignSmoothTime,
                                         static_cast<float>(engine::Time::DeltaTime()));
}

// Sinking follows how fast the spiral forms. At a forming speed of 16, a frame of 0.02 s and a
// multiplier of 1, the rate is 0.04: the target sinks by 0.002, stopping at MaxDepth below the
// surface, and a pitch of 25 degrees loses 0.3. A target already below that floor is left there.
void ChiselScript::SinkWhileDown(float formingSpeed)
{
    if (!ChiselIsDown)
        return;
    const float rate =
        formingSpeed * 0.125f * static_cast<float>(engine::Time::DeltaTime()) * SpiralSizeMultiplier();
    if (const course::Section* section = CurrentSection.Get())
    {
        const float floor = DiggingHeight - section->MaxDepth;
        if (SmoothPosition.y > floor)
            SmoothPosition.y = std::max(SmoothPosition.y - 0.05f * rate, floor);
    }
    TargetEulerAngle.x -= TargetEulerAngle.x * 0.3f * rate;
}

// In the frame a section is left, the previous one still supplies the factor. Without a spiral the
// result is 0, so SinkWhileDown changes nothing.
float ChiselScript::FormingSpeed() const
{
    const course::Section* section = CurrentSection ? CurrentSection.Get() : PreviousSection.Get();
    if (!CurrentSpiral || !section)
        return 0;
    return Speed * section->GetSpiralFormingFactor();
}

// The position uses the smooth time set by the latest lift or lowering. Yaw is damped towards
// AngleY because SetAngleY gives it a target and a smooth time of its own; TargetEulerAngle.y is
// not used.
void ChiselScript::DampPose()
{
    engine::Transform* blade = BladeTransform();
    if (!blade)
        return;
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    blade->SetLocalPosition(engine::SmoothDamp(blade->GetLocalPosition(), SmoothPosition, Velocity1,
                                               SmoothTimePosition, deltaTime));
    const engine::Vector3 angles = blade->GetLocalEulerAngles();
    blade->SetLocalEulerAngles({
        engine::SmoothDampAngle(angles.x, TargetEulerAngle.x, VelocityAngleX, kPitchRollSmoothTime,
                                deltaTime),
        engine::SmoothDampAngle(angles.y, AngleY, VelocityAngleY, SmoothTimeAngleY, deltaTime),
        engine::SmoothDampAngle(angles.z, TargetEulerAngle.z, VelocityAngleZ, kPitchRollSmoothTime,
                                deltaTime),
    });
}

void ChiselScript::CountDownLocks()
{
    const float deltaTime = static_cast<float>(engine::Time::DeltaTime());
    if (TimerLockChiselDown > 0)
        TimerLockChiselDown -= deltaTime;
    if (TimerLockChiselUp > 0)
        TimerLockChiselUp -= deltaTime;
}

// Refused while stopped, while already down, and until a lift's lock has run out. At a digging
// height of 0 and a multiplier of 1.5, the target is -0.15.
void ChiselScript::ChiselDown(float lockDelay, float smoothTime)
{
    if (StopMoving || ChiselIsDown || TimerLockChiselUp > 0)
        return;
    SmoothTimePosition = smoothTime;
    TimerLockChiselDown = lockDelay;
    ChiselIsDown = true;
    TargetEulerAngle = {kDownPitch, 0, 0};
    SmoothPosition.y = DiggingHeight - kDownDepth * SpiralSizeMultiplier();
    if (HelpScript* help = HelpScript::Instance())
        help->StopHoldHelp();
}

// This also runs when the blade is already up, refreshing the height and the lock and breaking the
// spiral. A lowering lock that is still running refuses the lift as a whole.
void ChiselScript::ChiselUp(float lockDelay, float smoothTime)
{
    if (TimerLockChiselDown > 0)
        return;
    SmoothTimePosition = smoothTime;
    TimerLockChiselUp = lockDelay;
    ChiselIsDown = false;
    TargetEulerAngle = InitEulerAngle;
    SmoothPosition.y = DiggingHeight + DefaultHeight;
    BreakSpiral();
}

// The lift comes first, to end any digging before the flying scheme takes over. Gravity stays off
// until a tap ends, when FlyDown turns it on.
void ChiselScript::StartFlying()
{
    ChiselUp(0, kControlSmoothTime);
    m_IsGravityApplied = false;
    if (ControllerManager* controllers = m_ControllerManager.Get())
        controllers->ActivateController(c_ABMoveUpControlKey);
    SetOscillations(true);
}

void ChiselScript::StopFlying()
{
    if (ControllerManager* controllers = m_ControllerManager.Get())
        controllers->ActivateController(c_StandardControlKey);
    ChiselIsDown = true;
    SetOscillations(false);
    ChiselUp(0, kControlSmoothTime);
}

void ChiselScript::SetOscillations(bool playing)
{
    if (!SkinContainer)
        return;
    for (Oscillation* oscillation : SkinContainer->GetComponentsInChildren<Oscillation>())
    {
        if (playing)
            oscillation->StartOscillations();
        else
            oscillation->StopOscillations();
    }
}

void ChiselScript::SetAngleY(float value, float smoothTime)
{
    AngleY = value;
    SmoothTimeAngleY = smoothTime;
}

// While the speed is locked, requests are dropped, not queued. Otherwise the result stays between
// SpeedMin and SpeedMax, and std::clamp needs the first not to exceed the second.
void ChiselScript::SetSpeed(float newSpeed)
{
    if (SpeedLocked)
        return;
    Speed = std::clamp(newSpeed, SpeedMin(), SpeedMax());
}

void ChiselScript::AddToSpeed(float value)
{
    SetSpeed(Speed + value);
}

// Adds one frame's share: an acceleration of 2 over 0.02 s gives 0.04, so speeding up takes a call
// in each frame.
void ChiselScript::IncreaseSpeed()
{
    SetSpeed(Speed + Acceleration() * static_cast<float>(engine::Time::DeltaTime()));
}

void ChiselScript::DecreaseSpeed(float value)
{
    SetSpeed(Speed - value);
}

void ChiselScript::ResetSpeed()
{
    Speed = SpeedMin();
}

// A newer request replaces one still waiting. The lock sets in after the delay and may put Speed
// outside the usual limits, because it bypasses SetSpeed.
void ChiselScript::LockSpeed(float value, float delay)
{
    StopRoutine(m_LockSpeedRoutine);
    m_LockSpeedRoutine = StartRoutine(LockSpeedAfter(value, delay));
}

engine::Routine ChiselScript::LockSpeedAfter(float value, float delay)
{
    co_await engine::WaitForSeconds(delay);
    m_LockSpeedRoutine = {};
    SpeedLocked = true;
    SpeedBeforeLocked = Speed;
    Speed = value;
}

// Also cancels a lock that has not set in yet. The flag is cleared before SetSpeed, which would
// otherwise refuse to restore the earlier speed.
void ChiselScript::UnLockSpeed()
{
    StopRoutine(m_LockSpeedRoutine);
    m_LockSpeedRoutine = {};
    if (!SpeedLocked)
        return;
    SpeedLocked = false;
    SetSpeed(SpeedBeforeLocked);
}

void ChiselScript::Stop()
{
    StopMoving = true;
    // ChiselUp would break the spiral as well, but it returns early while a lowering lock runs.
    BreakSpiral();
    ChiselUp(0, kControlSmoothTime);
}

void ChiselScript::Play()
{
    if (Links.UnlockObstaclesLevel && Links.UnlockObstaclesLevel() > 2)
        StartFeverLevel = 1;
    StopMoving = false;
}

// Puts the target and the blade at the raised pose together and zeroes the position's damping
// velocity, so no leftover movement carries the blade on afterwards. The x and z of the target are
// kept.
void ChiselScript::ResetLocalPosition()
{
    SmoothPosition.y = DefaultHeight;
    TargetEulerAngle = InitEulerAngle;
    Velocity1 = engine::Vector3::Zero();
    if (engine::Transform* blade = BladeTransform())
    {
        blade->SetLocalPosition(SmoothPosition);
        blade->SetLocalEulerAngles(InitEulerAngle);
    }
}

} // namespace run
