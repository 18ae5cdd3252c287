#pragma once

#include "app/autoplay/AutoplayBoss.h"
#include "run/flow/GameState.h"

#include <optional>
#include <vector>

namespace course
{
class PathScript;
}

namespace run
{
class Breaker;
}

namespace app::autoplay
{

// A run of wood the blade can cut without being lifted: one log, or several logs end to end on the same lane
// at the same height. World z from startZ to endZ (the log's z to its z + Lenght), at world x.
struct Stretch
{
    float startZ = 0;
    float endZ = 0;
    float x = 0;
    // The wood's surface height that the chisel digs at (a change of it lifts the blade).
    float diggingHeight = 0;
    // Wood just before an obstacle on its lane: a roll dug there would run into it, so the blade stays up.
    bool blocked = false;

    friend bool operator==(const Stretch&, const Stretch&) = default;
};

// What the player makes of an obstacle on the track.
enum class ObstacleKind
{
    Break, // a thrown roll breaks it: the roll is released just before it
    Avoid, // nothing the player has breaks it: the chisel steers around it
};

// An obstacle still standing, by the box it blocks: world z from nearZ to farZ, world x from minX to maxX.
struct Obstacle
{
    ObstacleKind kind = ObstacleKind::Break;
    float nearZ = 0;
    float farZ = 0;
    float minX = 0;
    float maxX = 0;

    friend bool operator==(const Obstacle&, const Obstacle&) = default;
};

// A coin or key still to be picked up, at world z and x.
struct Pickup
{
    float z = 0;
    float x = 0;

    friend bool operator==(const Pickup&, const Pickup&) = default;
};

// What the scripted player sees of the chisel.
struct ChiselView
{
    float z = 0;      // the blade's world z
    float steerX = 0; // the steering target in world x: where dragging moves the chisel
    float bladeX = 0; // the blade's world x (held over a log, the chisel aligns it on the log by itself)
    float speed = 0;  // units per second along +z
    bool bladeDown = false;
    // The fever's time is up: it ends (and the dug length counts again) only once the blade stops digging.
    bool feverEnding = false;
};

// One frame's reading of the game: everything the player decides on. It never holds game objects, so a
// policy can be tested on worlds built by hand.
struct World
{
    run::GameState state = run::GameState::START;
    std::optional<ChiselView> chisel;
    // The current path's wood in the order the chisel looks sections up: path elements in path order, the
    // sections of each in list order (the first that covers a z is the one the chisel digs).
    std::vector<Stretch> stretches;
    std::vector<Obstacle> obstacles;
    std::vector<Pickup> pickups;
    std::optional<BossView> boss; // on boss levels
    double time = 0;              // unscaled seconds since start
    float frameTime = 0;          // scaled seconds of this frame (the joystick's steering scales with it)
    float steerGain = 0;          // the joystick's AmplitudeFactor; 0 without a joystick
    int screenWidth = 1080;
    int screenHeight = 1920;
};

// Half the width of the chisel's front, and the room kept between it and an obstacle it passes beside.
inline constexpr float kChiselHalfWidth = 0.45f;
inline constexpr float kPassingRoom = 0.25f;
// Where a stretch ends before an obstacle: a roll thrown from there flies into a breakable one; the lead
// before one to avoid is the room to steer off its lane.
inline constexpr float kThrowGap = 1.0f;
inline constexpr float kAvoidLead = 10.0f;

// The obstacles standing on `path`: the breakables on its elements whose trigger box is still on, read as
// something to throw at when a thrown big roll beats them, else to avoid; those the chisel or the roll it
// holds break by force (`chisel`, `heldRoll`, when given) are no obstacles while they do.
std::vector<Obstacle> ReadObstacles(const course::PathScript& path, const run::Breaker* chisel,
                                    const run::Breaker* heldRoll = nullptr);

// The coins and keys on `path` not picked up yet.
std::vector<Pickup> ReadPickups(const course::PathScript& path);

// The wood of `path`, logs joined into stretches where one continues another (same x and height, its start
// at the other's end). The finish line ends a stretch and starts another; an obstacle on a stretch's lane
// turns the wood from a little before it (kThrowGap, kAvoidLead) to its far side into a blocked stretch, in
// the same place of the list (the chisel digs the first log that covers its z, whatever the lane).
std::vector<Stretch> ReadStretches(const course::PathScript& path,
                                   const std::vector<Obstacle>& obstacles = {});

// The live game as the player sees it at the start of this frame: the state, the chisel, the current path,
// the joystick's gain, the screen and the clocks. Missing managers leave their parts empty.
World ReadWorld();

} // namespace app::autoplay
