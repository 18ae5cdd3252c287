/*
 * Draws the hold and swipe hints of a run as a repeating animation of a hand and a text, with
 * arrows for the swipe. A start call turns the elements on and presets the timer; Update then
 * launches one cycle per period, and each cycle queues its whole timeline of fades, scales and
 * moves at once. A stop call bars further cycles, hides the elements after a delay and stores that
 * the hint is done, so it does not start again. Both hints share the elements and the timer, so
 * starting one replaces the other.
 */
#include "run/flow/HelpScript.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeInfo.h"
#include "engine/platform/Preferences.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Localization.h"
#include "engine/ui/TextMesh.h"
#include "foundation/kit/MyLib.h"
#include "run/flow/GameStateManager.h"
#include "sdk/config/CohortNames.h"

namespace run
{

ENGINE_REGISTER_TYPE(HelpScript, "run.HelpScript")
{
    type.Field("Hand", &HelpScript::Hand)
        .Field("Finger", &HelpScript::Finger)
        .Field("Arrows", &HelpScript::Arrows)
        .Field("TutoText", &HelpScript::TutoText)
        .Field("FingerParticle", &HelpScript::FingerParticle)
        .Field("HoldHelpFrequence", &HelpScript::HoldHelpFrequence)
        .Field("HoldText", &HelpScript::HoldText)
        .Field("SwipeHelpFrequence", &HelpScript::SwipeHelpFrequence)
        .Field("SwipeText", &HelpScript::SwipeText);
}

namespace
{

constexpr float kFadeTime = 0.2f;     // seconds of each fade and text scale
constexpr float kTextScale = 0.2f;    // the text's scale while shown
constexpr float kPressTime = 0.05f;   // seconds of each half of the press
constexpr float kPressedScale = 0.9f; // the hand's scale while pressed
constexpr float kFingertipTravel = 0.6f;
constexpr float kSwipeMoveTime = 0.2f;

// Within a cycle the hand presses at 1 second, releases at 2 and fades out from 3 to 3.2, so a
// rate above 0.3125 cycles per second starts the next cycle before this one has faded.
constexpr float kHoldPressDelay = 1;
constexpr float kHoldPressLength = 1;
constexpr float kHoldHideDelay = 3;
constexpr float kHoldHandHeight = 0.5f;
constexpr float kHoldTextHeight = 4;

constexpr float kSwipePressDelay = 0.5f;
constexpr float kSwipePressLength = 2.5f;
constexpr float kSwipeHideDelay = 3.5f;
constexpr float kSwipeTextHeight = 5;
constexpr float kSwipeArrowsHeight = 2.5f;
// The moves of -3, +6 and -3 take the hand to -3, then +3, then back to 0. Their sum must stay
// zero for the hand to end where it began.
constexpr float kSwipeReach = 3; // units to either side of the start

// The hand's three moves: (seconds after the cycle start, units to the right).
constexpr struct
{
    float delay;
    float distance;
} kSwipeMoves[] = {{1, -kSwipeReach}, {1.5f, 2 * kSwipeReach}, {2, -kSwipeReach}};

bool ReadDoneFlag(bool& cached, std::string_view key)
{
    // Only a true answer is cached: until the hint is done, each call reads the preference again.
    if (!cached)
        cached = engine::Preferences::GetInt(key) != 0;
    return cached;
}

} // namespace

void HelpScript::Awake()
{
    s_Instance = this;
    m_IsSwipeTutoActive = sdk::IsPlayerCohort(sdk::CohortNames::kContreControlV1_1);
    m_StateToken = GameStateManager::OnGameStateChanged.Subscribe(this, [this](GameState state)
                                                                  { OnGameStateChanged(state); });
    const GameStateManager* states = GameStateManager::Instance();
    // The subscription is kept while the object is inactive and dropped only in OnDestroy, because
    // the PLAY event is what switches the object on again.
    if (!states || states->CurrentState() != GameState::PLAY)
        GetGameObject().SetActive(false);
}

void HelpScript::OnDestroy(engine::DestroyReason)
{
    GameStateManager::OnGameStateChanged.Unsubscribe(m_StateToken);
    // Another instance may have registered itself since, and its registration must survive this
    // one's destruction.
    if (s_Instance.Get() == this)
        s_Instance = nullptr;
}

void HelpScript::OnGameStateChanged(GameState state)
{
    GetGameObject().SetActive(state == GameState::PLAY);
}

void HelpScript::OnDisable()
{
    // The pending shutdown stops with the object: do it now, while nothing of the hint is drawn anyway.
    if (m_Shutdown)
    {
        CancelShutdown();
        EnableElements(false);
    }
}

bool HelpScript::IsHoldHelpDone()
{
    return ReadDoneFlag(HoldHelpDone, kHoldHelpDoneKey);
}

bool HelpScript::IsSwipeHelpDone()
{
    return ReadDoneFlag(SwipeHelpDone, kSwipeHelpDoneKey);
}

void HelpScript::StartHoldHelp()
{
    // StartHelp comes last because it changes the timer and the elements; a refused start leaves
    // the running hint untouched.
    if (IsHoldHelpDone() || HoldHelp || !StartHelp(HoldHelpFrequence))
        return;
    HoldHelp = true;
    SwipeHelp = false;
}

void HelpScript::StartSwipeHelp()
{
    if (!m_IsSwipeTutoActive || IsSwipeHelpDone() || SwipeHelp || !StartHelp(SwipeHelpFrequence))
        return;
    SwipeHelp = true;
    HoldHelp = false;
}

bool HelpScript::StartHelp(float frequence)
{
    // Written as a negation so that NaN is refused too; a zero rate would make the period below
    // infinite.
    if (!(frequence > 0))
    {
        engine::Log::Warning(
            "HelpScript: a hint rate of {} cycles per second is not positive; no hint starts", frequence);
        return false;
    }
    // A shutdown still pending from the previous hint would otherwise hide the new one partway
    // through.
    CancelShutdown();
    MustStop = false;
    Frequence = frequence;
    // Starts the timer kFirstCycleDelay short of a full period, so the first cycle comes after
    // that delay instead of after a whole period.
    Timer = 1 / Frequence - kFirstCycleDelay;
    EnableElements(true);
    return true;
}

void HelpScript::StopHoldHelp()
{
    // A hint that was never started, or was replaced by the other one, is not recorded as done.
    if (!HoldHelp)
        return;
    StopHelp();
    HoldHelpDone = true;
    engine::Preferences::SetInt(kHoldHelpDoneKey, 1);
}

void HelpScript::StopSwipeHelp()
{
    if (!m_IsSwipeTutoActive || !SwipeHelp)
        return;
    StopHelp();
    SwipeHelpDone = true;
    engine::Preferences::SetInt(kSwipeHelpDoneKey, 1);
}

void HelpScript::StopHelp()
{
    // A repeated stop must not restart the shutdown delay.
    if (MustStop)
        return;
    MustStop = true;
    DisableElements(kShutdownDelay);
}

void HelpScript::Update()
{
    if (!HoldHelp && !SwipeHelp)
        return;
    Timer += static_cast<float>(engine::Time::DeltaTime());
    const float period = 1 / Frequence;
    if (Timer <= period)
        return;
    // Subtracting keeps the overshoot, so the rate does not drift: at 0.25 cycles per second the
    // period is 4, and a timer of 4.02 goes on from 0.02.
    Timer -= period;
    if (MustStop)
    {
        // The flags outlive the stop call until this period boundary, where the next cycle would
        // have started.
        HoldHelp = false;
        SwipeHelp = false;
    }
    else if (HoldHelp)
    {
        PlayHoldCycle();
    }
    else
    {
        PlaySwipeCycle();
    }
}

void HelpScript::PlayHoldCycle()
{
    PlayHandAnimation(kHoldPressLength, kHoldPressDelay);
    ShowText(engine::Localization::Translate(kHoldTextKey), kHoldHideDelay);
    FadeRenderers(HandAndFinger(), kHoldHideDelay);
    // The swipe hint leaves the same hand at height zero, so each cycle sets its own positions.
    if (engine::SpriteRenderer* hand = Hand.Get())
        hand->GetTransform().SetLocalPosition(engine::Vector3::Up() * kHoldHandHeight);
    if (engine::TextMesh* text = TutoText.Get())
        text->GetTransform().SetLocalPosition(engine::Vector3::Up() * kHoldTextHeight);
}

void HelpScript::PlaySwipeCycle()
{
    ShowText(SwipeText, kSwipeHideDelay);
    std::vector<engine::SpriteRenderer*> renderers = HandAndFinger();
    if (engine::SpriteRenderer* arrows = Arrows.Get())
        renderers.push_back(arrows);
    FadeRenderers(renderers, kSwipeHideDelay);
    PlayHandAnimation(kSwipePressLength, kSwipePressDelay);
    if (engine::SpriteRenderer* hand = Hand.Get())
    {
        engine::Transform& handTransform = hand->GetTransform();
        // The offsets are given along this object's axes, not the hand's own.
        for (const auto& move : kSwipeMoves)
            foundation::MyLib::MoveObjectFrom(handTransform, {move.distance, 0, 0}, &GetTransform(),
                                              kSwipeMoveTime, move.delay);
        handTransform.SetLocalPosition(engine::Vector3::Zero());
    }
    if (engine::TextMesh* text = TutoText.Get())
        text->GetTransform().SetLocalPosition(engine::Vector3::Up() * kSwipeTextHeight);
    if (engine::SpriteRenderer* arrows = Arrows.Get())
        arrows->GetTransform().SetLocalPosition(engine::Vector3::Up() * kSwipeArrowsHeight);
}

void HelpScript::ShowText(const std::string& text, float hideDelay)
{
    engine::TextMesh* mesh = TutoText.Get();
    if (!mesh)
        return;
    mesh->SetText(text);
    engine::Transform& transform = mesh->GetTransform();
    // The text appears and vanishes by scale, while the sprites do so by transparency.
    foundation::MyLib::ScaleObject(transform, engine::Vector3::One() * kTextScale, kFadeTime, 0);
    foundation::MyLib::ScaleObject(transform, engine::Vector3::Zero(), kFadeTime, hideDelay);
}

void HelpScript::FadeRenderers(const std::vector<engine::SpriteRenderer*>& renderers, float hideDelay)
{
    for (engine::SpriteRenderer* renderer : renderers)
    {
        foundation::MyLib::ChangeTransparency(*renderer, 1, kFadeTime, 0);
        foundation::MyLib::ChangeTransparency(*renderer, 0, kFadeTime, hideDelay);
    }
}

void HelpScript::PlayHandAnimation(float holdTime, float delay)
{
    if (engine::SpriteRenderer* hand = Hand.Get())
    {
        engine::Transform& handTransform = hand->GetTransform();
        foundation::MyLib::ScaleObject(handTransform, engine::Vector3::One() * kPressedScale, kPressTime,
                                       delay);
        foundation::MyLib::ScaleObject(handTransform, engine::Vector3::One(), kPressTime, delay + holdTime);
        if (engine::Transform* fingertip = handTransform.GetChild(0))
        {
            const engine::Vector3 travel = engine::Vector3::Up() * kFingertipTravel;
            // The fingertip, taken to be the hand's first child, goes down with the press and back
            // up by the same amount on release, so repeated cycles do not shift it.
            foundation::MyLib::MoveObjectFrom(*fingertip, -travel, &handTransform, kPressTime, delay);
            foundation::MyLib::MoveObjectFrom(*fingertip, travel, &handTransform, kPressTime,
                                              delay + holdTime);
        }
    }
    // Timed to the release: 2 seconds into a hold cycle, 3 into a swipe cycle.
    PlayFingerParticle(delay + holdTime);
}

void HelpScript::PlayFingerParticle(float delay)
{
    if (FingerParticle && GetGameObject().ActiveInHierarchy())
        StartRoutine(ParticleAfter(delay));
}

engine::Routine HelpScript::ParticleAfter(float delay)
{
    co_await engine::WaitForSeconds(delay);
    // Looked up again after the wait, since the particle system may have been destroyed meanwhile.
    if (engine::ParticleSystem* particle = FingerParticle.Get())
        particle->Play();
}

void HelpScript::DisableElements(float delay)
{
    CancelShutdown();
    // The delay needs a routine, which runs only on an active object; otherwise the elements are
    // hidden at once.
    if (GetGameObject().ActiveInHierarchy())
        m_Shutdown = StartRoutine(DisableAfter(delay));
    else
        EnableElements(false);
}

engine::Routine HelpScript::DisableAfter(float delay)
{
    co_await engine::WaitForSeconds(delay);
    // An empty handle means no shutdown is pending, which is what OnDisable tests.
    m_Shutdown = {};
    EnableElements(false);
}

void HelpScript::CancelShutdown()
{
    StopRoutine(m_Shutdown);
    m_Shutdown = {};
}

void HelpScript::EnableElements(bool enabled)
{
    for (engine::SpriteRenderer* renderer : HandAndFinger())
        renderer->SetEnabled(enabled);
    if (engine::SpriteRenderer* arrows = Arrows.Get())
        arrows->SetEnabled(enabled);
    // The text is switched by its whole object, the sprites only by their renderers, so the hand's
    // transform stays active.
    if (engine::TextMesh* text = TutoText.Get())
        text->GetGameObject().SetActive(enabled);
}

std::vector<engine::SpriteRenderer*> HelpScript::HandAndFinger() const
{
    std::vector<engine::SpriteRenderer*> renderers;
    if (const engine::SpriteRenderer* hand = Hand.Get())
        renderers = hand->GetGameObject().GetComponentsInChildren<engine::SpriteRenderer>(true);
    if (engine::SpriteRenderer* finger = Finger.Get())
        renderers.push_back(finger);
    return renderers;
}

} // namespace run
