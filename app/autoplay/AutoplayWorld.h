#pragma once

#include "run/flow/GameState.h"

#include <optional>
#include <vector>

namespace course
{
class PathScript;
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

    friend bool operator==(const Stretch&, const Stretch&) = default;
};

// What the scripted player sees of the chisel.
struct ChiselView
{
    float z = 0;      // the blade's world z
    float steerX = 0; // the steering target in world x: where dragging moves the chisel
    float bladeX = 0; // the blade's world x (held over a log, the chisel aligns it on the log by itself)
    float speed = 0;  // units per second along +z
    bool bladeDown = false;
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
    double time = 0;     // unscaled seconds since start
    float frameTime = 0; // scaled seconds of this frame (the joystick's steering scales with it)
    float steerGain = 0; // the joystick's AmplitudeFactor; 0 without a joystick
    int screenWidth = 1080;
    int screenHeight = 1920;
};

// The wood of `path`, logs joined into stretches where one continues another (same x and height, its start
// at the other's end).
std::vector<Stretch> ReadStretches(const course::PathScript& path);

// The live game as the player sees it at the start of this frame: the state, the chisel, the current path,
// the joystick's gain, the screen and the clocks. Missing managers leave their parts empty.
World ReadWorld();

} // namespace app::autoplay
