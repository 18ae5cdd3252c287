#pragma once

#include "engine/input/InputSource.h"

#include <nlohmann/json_fwd.hpp>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

// A source that plays a timeline of pointer and key events from JSON (docs/input-script.md describes the
// format): each event happens at a frame index or at a time (unscaled seconds since start); "tap" presses and
// releases on the next frame; "drag" moves the pointer over several frames. Events that fall on one frame are
// given in file order. An event whose frame or time has already passed when polling starts fires at the
// first poll, so a script never skips events.
class ScriptedInput : public InputSource
{
public:
    // A time event fires at the first frame whose time is at least its time less this tolerance, so that
    // 1.5 s is reached on the 90th step of 1/60 s despite rounding.
    static constexpr double kTimeTolerance = 1e-6;

    // Null with `error` set ("events[3].key: unknown key name \"spcae\"") when the script is not valid.
    // Nothing is logged: the caller reports the error.
    static std::shared_ptr<ScriptedInput> FromJson(const nlohmann::json& script, std::string& error);
    // Reads the file at path (a user-given path); errors start with the path.
    static std::shared_ptr<ScriptedInput> FromFile(const std::string& path, std::string& error);

    const std::string& Name() const { return m_Name; }
    size_t EventCount() const { return m_Events.size(); }
    // True once every event has been played to its end (the release of a tap, the last step of a drag).
    bool IsFinished() const;

    void Poll(const InputFrame& frame, std::vector<InputEvent>& events) override;

    enum class Action : uint8_t
    {
        Press,
        Release,
        Move,
        KeyDown,
        KeyUp,
        Drag,
        Tap,
    };

    // One parsed event of the timeline.
    struct ScriptEvent
    {
        // Exactly one of frame and time is set.
        std::optional<int64_t> frame;
        std::optional<double> time;
        Action action = Action::Move;
        // Press, release, move, tap: where; drag: where it starts (empty: from the current position).
        std::optional<ScreenPoint> position;
        // Drag: where it ends and over how many frames (>= 1).
        ScreenPoint dragTarget;
        int dragFrames = 1;
        KeyCode key = KeyCode::None;
        int button = 0;
    };

private:
    // How far an event has played; one step per frame.
    struct Progress
    {
        int stepsDone = 0;
        int64_t lastStepFrame = 0;
        ScreenPoint dragStart;
    };

    ScriptedInput(std::string name, std::vector<ScriptEvent> events);

    bool IsDue(const ScriptEvent& event, const InputFrame& frame) const;
    void PlayStep(const ScriptEvent& event, Progress& progress, std::vector<InputEvent>& events);

    std::string m_Name;
    std::vector<ScriptEvent> m_Events;
    std::vector<Progress> m_Progress;
    // Where this script last put the pointer; drags without a start begin here.
    ScreenPoint m_Position;
};

} // namespace engine
