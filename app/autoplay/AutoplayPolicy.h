#pragma once

#include "app/autoplay/AutoplayWorld.h"

#include "engine/math/Random.h"

#include <cstdint>
#include <optional>

namespace app::autoplay
{

// What the scripted player wants of the pointer this frame.
struct Intent
{
    // Keep the pointer down (press it if it is up); false releases it.
    bool hold = false;
    // While held: drag so that the chisel's steering target reaches this world x.
    std::optional<float> steerToX;
    // Tap (press, then release on the next frame); only with the pointer up.
    bool tap = false;

    static Intent Hold(std::optional<float> steerToX = std::nullopt) { return {true, steerToX, false}; }
    static Intent Tap() { return {false, std::nullopt, true}; }
    static Intent LetGo() { return {}; }

    friend bool operator==(const Intent&, const Intent&) = default;
};

// Where the blade is along the wood.
enum class Zone
{
    Dig,     // over a stretch, before its release point
    Release, // over a stretch, past its release point: the roll is to be thrown
    Gap,     // over no wood
    Blocked, // over wood that runs into an obstacle: the blade stays up until it is past
};

// The scripted player's decisions, from one World to the next (docs/autoplay.md explains them). Its own
// choices (how early it releases, how long it holds after the finish line, when it taps) are drawn from its
// own random source, so a seed reproduces them and the game's shared source is never drawn.
class Policy
{
public:
    // Seconds before a stretch's end at which the pointer is released (drawn per stretch), and the shortest
    // distance that gives.
    static constexpr float kReleaseLeadMin = 0.08f;
    static constexpr float kReleaseLeadMax = 0.16f;
    static constexpr float kReleaseDistanceMin = 0.5f;
    // Steering stops this close to the target (the chisel digs within 0.2 of a log's x).
    static constexpr float kSteerTolerance = 0.05f;
    // How far ahead the player looks for obstacles to steer around and pickups to steer to over a gap: the
    // distance covered in this many seconds, at least the lead before an obstacle.
    static constexpr float kLookAheadSeconds = 0.8f;
    // Unscaled seconds in IDLE before a tap, between taps that did not start the run.
    static constexpr float kTapDelayMin = 0.3f;
    static constexpr float kTapDelayMax = 0.6f;
    // After the finish line: holds and pauses, unscaled seconds.
    static constexpr float kFinishHoldMin = 0.4f;
    static constexpr float kFinishHoldMax = 0.8f;
    static constexpr float kFinishPauseMin = 0.15f;
    static constexpr float kFinishPauseMax = 0.3f;

    explicit Policy(uint32_t seed);

    Intent Decide(const World& world);

    // Where the blade will be when the game reads this frame's input: it moves before it digs.
    static float BladeZThisFrame(const ChiselView& chisel, float frameTime);
    // The stretch the chisel digs at z (the first in the list that covers it), or null.
    static const Stretch* StretchAt(const World& world, float z);
    // The next stretch to start after z that may be dug (the first in the list on ties), or null.
    static const Stretch* StretchAhead(const World& world, float z);
    // `x`, or, when an obstacle to avoid lies ahead of z on that line, the nearest line past its side
    // (toward the chisel's steering target) within the lanes of the wood.
    static float ClearOfObstacles(const World& world, float z, float x);
    // The nearest coin or key ahead of z within the look-ahead, before `before`.
    static const Pickup* PickupAhead(const World& world, float z, float before);

private:
    void FollowState(const World& world);
    Intent Play(const World& world);
    Intent OverGap(const World& world, float z);
    Intent Finish(const World& world);
    Intent Idle(const World& world);
    Zone ZoneAt(const World& world, float z);
    // The release distance for `stretch`, drawn once each time the blade reaches a new stretch.
    float ReleaseDistance(const Stretch& stretch, float speed);
    float Draw(float min, float max);

    engine::SeededRandom m_Random;
    std::optional<run::GameState> m_State;
    double m_NextTapTime = 0;
    std::optional<Stretch> m_LeadStretch;
    float m_LeadSeconds = 0;
    bool m_FinishHolding = false;
    double m_FinishPhaseEnd = 0;
};

} // namespace app::autoplay
