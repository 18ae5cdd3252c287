/*
 * Turns one intent per frame into pointer events, remembering between calls only whether the
 * finger is down and where. Act chooses between release, tap, press and drag; the press and the
 * drag both size their movement through PixelsToGo, which inverts the joystick's rule for the
 * current frame.
 */
#include "app/autoplay/Finger.h"

#include <algorithm>
#include <cmath>

namespace app::autoplay
{

namespace
{
float Clamp(float value, float low, float high)
{
    return std::min(std::max(value, low), high);
}

// A width of 1080 gives 1079. The floor at 0 keeps the range valid for Clamp, whose upper bound
// wins if the two cross.
float LastPixel(int size)
{
    return static_cast<float>(std::max(size - 1, 0));
}
} // namespace

float Finger::PixelsPerUnit(const World& world)
{
    // With a frame time of 0.02, a gain of 96 and a height of 1920, a pixel steers 0.001 units, so
    // a unit takes 1000 pixels. A frame time of 0 gives 0 instead of a division by zero.
    const float unitsPerPixel =
        world.frameTime * world.steerGain / static_cast<float>(std::max(world.screenHeight, 1));
    return unitsPerPixel > 0 ? 1.0f / unitsPerPixel : 0.0f;
}

float Finger::PixelsToGo(float toX, const World& world)
{
    if (!world.chisel || world.state != run::GameState::PLAY)
        return 0; // the joystick steers only during the run
    const float remaining = toX - world.chisel->steerX;
    if (std::abs(remaining) <= Policy::kSteerTolerance)
        return 0;
    return remaining * PixelsPerUnit(world);
}

void Finger::Act(const Intent& intent, const World& world, std::vector<engine::InputEvent>& events)
{
    if (!intent.hold)
    {
        // A finger that is down is released first, even if the intent is a tap.
        if (m_Down)
        {
            m_Down = false;
            events.push_back(engine::InputEvent::PointerUp(m_Position));
        }
        else if (intent.tap)
        {
            m_Position = {static_cast<float>(world.screenWidth) / 2,
                          static_cast<float>(world.screenHeight) * kPressHeightFraction};
            events.push_back(engine::InputEvent::PointerDown(m_Position));
            events.push_back(engine::InputEvent::PointerUp(m_Position));
        }
        return;
    }
    // Press and drag exclude each other within a call, so steering starts on the next frame at the
    // earliest.
    if (!m_Down)
        Press(intent, world, events);
    else if (intent.steerToX)
        Drag(*intent.steerToX, world, events);
}

void Finger::Press(const Intent& intent, const World& world, std::vector<engine::InputEvent>& events)
{
    // The press itself does not steer; it lands to one side so that the drag it is for fits on the screen.
    const float width = static_cast<float>(world.screenWidth);
    const float toGo = intent.steerToX ? PixelsToGo(*intent.steerToX, world) : 0.0f;
    // On a 1080 wide screen, a drag of 300 pixels starts at 390 and would end at 690, centred on
    // the screen.
    m_Position = {Clamp(width / 2 - toGo / 2, 0, LastPixel(world.screenWidth)),
                  static_cast<float>(world.screenHeight) * kPressHeightFraction};
    m_Down = true;
    events.push_back(engine::InputEvent::PointerDown(m_Position));
}

void Finger::Drag(float toX, const World& world, std::vector<engine::InputEvent>& events)
{
    const float maxStep = kMaxDragFraction * static_cast<float>(world.screenWidth);
    const float step = Clamp(PixelsToGo(toX, world), -maxStep, maxStep);
    const float x = Clamp(m_Position.x + step, 0, LastPixel(world.screenWidth));
    // At the screen's edge the clamped position stops changing and no event is sent.
    if (x == m_Position.x)
        return;
    m_Position.x = x;
    events.push_back(engine::InputEvent::PointerMove(m_Position));
}

} // namespace app::autoplay
