#pragma once

#include "app/autoplay/AutoplayPolicy.h"
#include "app/autoplay/Finger.h"

#include "engine/input/InputSource.h"

#include <cstdint>
#include <vector>

namespace app::autoplay
{

// The scripted player: decides on a World and moves its finger. Kept apart from the game so that tests can
// hand it worlds built by hand.
class ScriptedPlayer
{
public:
    explicit ScriptedPlayer(uint32_t seed) : m_Policy(seed) {}

    // This frame's pointer events for `world`, appended to `events`.
    void Play(const World& world, std::vector<engine::InputEvent>& events);

    const Finger& GetFinger() const { return m_Finger; }

private:
    Policy m_Policy;
    Finger m_Finger;
};

// `--autoplay`: the input source that plays the game. At each poll (the start of the frame's input) it reads
// the live world and hands the player's pointer events to engine::Input, the path a person's touches take.
class AutoplayInput : public engine::InputSource
{
public:
    explicit AutoplayInput(uint32_t seed) : m_Player(seed) {}

    void Poll(const engine::InputFrame& frame, std::vector<engine::InputEvent>& events) override;

private:
    ScriptedPlayer m_Player;
};

} // namespace app::autoplay
