#pragma once

#include "run/flow/GameState.h"

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Handle.h"
#include "engine/core/Routine.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine
{
class ParticleSystem;
class SpriteRenderer;
class TextMesh;
class Transform;
} // namespace engine

namespace run
{

// The tutorial hints: a hand that presses and holds (the hold hint) or swipes left and right under arrows
// (the swipe hint, only in the cohort "ContreControlV1_1"), looping in the hint's own space while the
// player has not yet done what it teaches. The path starts a hint for each element it adds; the chisel ends
// it when the player presses or steers. An ended hint is stored as done in the preferences and never starts
// again. The hint object is active exactly in PLAY; its pending routines stop with it.
class HelpScript : public engine::Component
{
    ENGINE_TYPE(HelpScript, engine::Component)
public:
    static constexpr std::string_view kHoldHelpDoneKey = "HoldHelpDone";
    static constexpr std::string_view kSwipeHelpDoneKey = "SwipeHelpDone";
    static constexpr std::string_view kHoldTextKey = "HOLD_TO_DIG";
    // Seconds from a start to the first cycle, and from a stop to the renderers going off.
    static constexpr float kFirstCycleDelay = 2;
    static constexpr float kShutdownDelay = 10;

    // The hint component, set at creation; nullptr when none lives.
    static HelpScript* Instance() { return s_Instance.Get(); }

    bool m_IsSwipeTutoActive = false; // the player is in the swipe cohort, read at creation
    // Data. The hand's first child is the fingertip that moves when pressing; every renderer may be empty.
    engine::Handle<engine::SpriteRenderer> Hand;
    engine::Handle<engine::SpriteRenderer> Finger;
    engine::Handle<engine::SpriteRenderer> Arrows;
    engine::Handle<engine::TextMesh> TutoText;
    engine::Handle<engine::ParticleSystem> FingerParticle;
    float HoldHelpFrequence = 0;  // cycles per second
    std::string HoldText;         // not shown: the hold hint shows the localised text
    float SwipeHelpFrequence = 0; // cycles per second
    std::string SwipeText;

    // State.
    float Timer = 0;     // seconds toward the next cycle
    float Frequence = 0; // cycles per second of the running hint
    bool HoldHelp = false;
    bool SwipeHelp = false;
    bool MustStop = false; // the running hint ends after its current cycle
    bool HoldHelpDone = false;
    bool SwipeHelpDone = false;

    // Start a hint unless it is done or running; the other hint is replaced. A rate that is not positive
    // refuses the start (one warning).
    void StartHoldHelp();
    void StartSwipeHelp();
    // End the running hint of that kind and store it as done; nothing when it does not run.
    void StopHoldHelp();
    void StopSwipeHelp();
    // The cached flag, else the stored preference (non-zero = done), cached.
    bool IsHoldHelpDone();
    bool IsSwipeHelpDone();
    // Lets the running cycle finish, starts no new one and turns the elements off kShutdownDelay seconds
    // later; once only until the next start.
    void StopHelp();
    // The press: the hand shrinks to 0.9 and the fingertip goes 0.6 down after `delay`, both come back after
    // `delay` + `holdTime` (0.05 s each), and the finger particle bursts then. Seconds.
    void PlayHandAnimation(float holdTime, float delay);
    void PlayFingerParticle(float delay);
    // Turns the hand, finger and arrow renderers off and deactivates the text after `delay` seconds; at once
    // when the hint object is inactive (no routine can run there).
    void DisableElements(float delay);

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy(engine::DestroyReason reason) override;

private:
    void OnGameStateChanged(GameState state);
    bool StartHelp(float frequence);
    void PlayHoldCycle();
    void PlaySwipeCycle();
    void ShowText(const std::string& text, float hideDelay);
    void FadeRenderers(const std::vector<engine::SpriteRenderer*>& renderers, float hideDelay);
    void EnableElements(bool enabled);
    // The hand's renderers (its children's, the fingertip's, included), then the finger mark's.
    std::vector<engine::SpriteRenderer*> HandAndFinger() const;
    void CancelShutdown();
    engine::Routine ParticleAfter(float delay);
    engine::Routine DisableAfter(float delay);

    static inline engine::Handle<HelpScript> s_Instance;
    engine::EventToken m_StateToken;
    engine::RoutineHandle m_Shutdown; // the pending DisableElements; empty once it has run or was cancelled
};

} // namespace run
