#pragma once

#include "app/autoplay/AutoplayInput.h"

#include "engine/input/InputSource.h"

#include <vector>

namespace app::autoplay::testing
{

// A frame's pointer events, as the finger made them.
struct FrameEvents
{
    int frame = 0;
    float z = 0;      // the blade's z the game acts at (the frame's move included)
    float steerX = 0; // the steering target after the frame's drag
    std::vector<engine::InputEvent> events;
};

// A course built by hand, played frame by frame by a ScriptedPlayer. Between polls it plays the part of the
// game: the chisel advances at its speed, a drag while the pointer is held moves the steering target by the
// joystick's rule (pixels x frame time / screen height x gain; nothing on the press frame), the target stays
// within the lanes, and the blade follows the target, or, held over a log, sits on the log's x (the chisel's
// alignment, at once here).
class FakeCourse
{
public:
    static constexpr float kFrameTime = 1.0f / 60.0f;
    static constexpr float kGain = 320.0f; // the main scene's joystick
    static constexpr float kLaneBound = 1.5f;

    explicit FakeCourse(std::vector<Stretch> stretches, run::GameState state = run::GameState::PLAY);

    World& GetWorld() { return m_World; }
    // Plays one frame: the player polls, then the fake game reacts. Returns what the frame produced.
    FrameEvents Step(ScriptedPlayer& player);
    // Plays frames until the blade's z passes `z` or `maxFrames` have run.
    std::vector<FrameEvents> RunTo(ScriptedPlayer& player, float z, int maxFrames = 100000);
    bool PointerHeld() const { return m_Held; }

private:
    World m_World;
    int m_Frame = 0;
    bool m_Held = false;
    engine::ScreenPoint m_Pointer;
};

// The z of each press and each release in `frames`, in order.
std::vector<float> PressZs(const std::vector<FrameEvents>& frames);
std::vector<float> ReleaseZs(const std::vector<FrameEvents>& frames);

} // namespace app::autoplay::testing
