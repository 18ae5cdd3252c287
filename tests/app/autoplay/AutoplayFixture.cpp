/*
 * Plays a hand-built course against a scripted player, so its pointer events can be checked
 * without the real game. Step lets the player add events for the current world, then moves the
 * chisel, applies the events to the held flag, the pointer and the steering target, and records
 * where the blade ended up. RunTo repeats Step, and PressZs and ReleaseZs reduce the recorded
 * frames to positions. World, pointer and held flag persist between calls, so a second RunTo goes
 * on where the first stopped.
 */
#include "tests/app/autoplay/AutoplayFixture.h"

#include <algorithm>

namespace app::autoplay::testing
{

FakeCourse::FakeCourse(std::vector<Stretch> stretches, run::GameState state)
{
    m_World.state = state;
    m_World.chisel = ChiselView{.z = -10, .steerX = 0, .speed = 12, .bladeDown = false};
    m_World.stretches = std::move(stretches);
    m_World.frameTime = kFrameTime;
    m_World.steerGain = kGain;
}

FrameEvents FakeCourse::Step(ScriptedPlayer& player)
{
    FrameEvents frame;
    frame.frame = m_Frame++;
    player.Play(m_World, frame.events);
    if (m_World.chisel)
    {
        ChiselView& chisel = *m_World.chisel;
        // The player has already polled at the old z: a press decided at z -0.1 is recorded at
        // -0.1 + 12 / 60 = 0.1.
        chisel.z += chisel.speed * m_World.frameTime;
        // Worked out before the loop changes m_Held, so a move that shares a frame with its press
        // updates the pointer but does not steer.
        const bool pressedNow =
            !m_Held && std::any_of(frame.events.begin(), frame.events.end(),
                                   [](const engine::InputEvent& event)
                                   { return event.type == engine::InputEventType::PointerDown; });
        for (const engine::InputEvent& event : frame.events)
        {
            const engine::ScreenPoint before = m_Pointer;
            if (event.position)
                m_Pointer = *event.position;
            if (event.type == engine::InputEventType::PointerDown)
                m_Held = true;
            else if (event.type == engine::InputEventType::PointerUp)
                m_Held = false;
            else if (m_Held && !pressedNow && m_World.state == run::GameState::PLAY)
                chisel.steerX += (m_Pointer.x - before.x) * m_World.frameTime /
                                 static_cast<float>(m_World.screenHeight) * m_World.steerGain;
        }
        chisel.steerX = std::clamp(chisel.steerX, -kLaneBound, kLaneBound);
        chisel.bladeDown = m_Held;
        const Stretch* log = Policy::StretchAt(m_World, chisel.z);
        chisel.bladeX = m_Held && log ? log->x : chisel.steerX;
        frame.z = chisel.z;
        frame.steerX = chisel.steerX;
    }
    m_World.time += m_World.frameTime;
    return frame;
}

std::vector<FrameEvents> FakeCourse::RunTo(ScriptedPlayer& player, float z, int maxFrames)
{
    std::vector<FrameEvents> frames;
    while (static_cast<int>(frames.size()) < maxFrames && (!m_World.chisel || m_World.chisel->z <= z))
        frames.push_back(Step(player));
    return frames;
}

namespace
{
std::vector<float> ZsOf(const std::vector<FrameEvents>& frames, engine::InputEventType type)
{
    std::vector<float> zs;
    for (const FrameEvents& frame : frames)
        for (const engine::InputEvent& event : frame.events)
            if (event.type == type)
                zs.push_back(frame.z);
    return zs;
}
} // namespace

std::vector<float> PressZs(const std::vector<FrameEvents>& frames)
{
    return ZsOf(frames, engine::InputEventType::PointerDown);
}

std::vector<float> ReleaseZs(const std::vector<FrameEvents>& frames)
{
    return ZsOf(frames, engine::InputEventType::PointerUp);
}

} // namespace app::autoplay::testing
