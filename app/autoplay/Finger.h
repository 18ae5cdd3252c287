#pragma once

#include "app/autoplay/AutoplayPolicy.h"

#include "engine/input/InputSource.h"

#include <vector>

namespace app::autoplay
{

// Turns the player's intents into the pointer events a person's finger would make: a press, drags while it
// is held, a release, taps. A drag moves the steering target by the joystick's rule (pixels × frame time /
// screen height × gain), so the finger works out the pixels for the distance it wants, at most
// kMaxDragFraction of the screen's width per frame, and never leaves the screen.
class Finger
{
public:
    // The fastest drag, as a fraction of the screen's width per frame.
    static constexpr float kMaxDragFraction = 0.05f;
    // Presses and taps happen at this height, as a fraction of the screen's height.
    static constexpr float kPressHeightFraction = 0.3f;

    void Act(const Intent& intent, const World& world, std::vector<engine::InputEvent>& events);

    bool IsDown() const { return m_Down; }
    engine::ScreenPoint Position() const { return m_Position; }

    // Drag pixels per world unit of steering this frame; 0 when a drag cannot steer (no gain, no time).
    static float PixelsPerUnit(const World& world);

private:
    void Press(const Intent& intent, const World& world, std::vector<engine::InputEvent>& events);
    void Drag(float toX, const World& world, std::vector<engine::InputEvent>& events);
    // The pixels a drag toward `toX` still needs, signed; 0 when the finger cannot steer.
    static float PixelsToGo(float toX, const World& world);

    bool m_Down = false;
    engine::ScreenPoint m_Position;
};

} // namespace app::autoplay
