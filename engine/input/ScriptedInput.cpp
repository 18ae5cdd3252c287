/*
 * Loads an input script from JSON, checks it strictly and replays it as raw input events. FromFile
 * reads and parses the text and passes it to FromJson, which checks the header and runs one
 * EventParser per element; the first problem ends loading with a message and a null result. After
 * that, m_Events stays paired with m_Progress by index: Poll walks both, plays at most one step of
 * each event per call, and PlayStep turns that step into one InputEvent. m_Position carries the
 * script's pointer position from one event to the next.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/JsonText.h"
#include "engine/core/WholeFile.h"
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string_view>
#include <vector>

namespace engine
{
namespace
{
using Action = ScriptedInput::Action;
using ScriptEvent = ScriptedInput::ScriptEvent;

constexpr std::string_view kScriptKind = "input-script";

// The keys every event may carry; "note" is free text for the script's author.
constexpr std::array<std::string_view, 4> kCommonEventKeys = {"frame", "time", "action", "note"};

// Ties an action's script name to its enum value and the keys CheckKeys accepts for it.
struct ActionInfo
{
    std::string_view name;
    Action action = Action::Move;
    // Keys this action reads besides the common ones; any other key is an error.
    std::vector<std::string_view> keys;
};

// A new action needs a row here, a case in ReadFields and one in PlayStep, and a case in StepCount
// if it lasts more than one step. The table is static, so the pointers FindAction returns stay
// valid.
const std::array<ActionInfo, 7>& Actions()
{
    static const std::array<ActionInfo, 7> kActions = {{
        {"press", Action::Press, {"x", "y", "button"}},
        {"release", Action::Release, {"x", "y", "button"}},
        {"move", Action::Move, {"x", "y"}},
        {"key-down", Action::KeyDown, {"key"}},
        {"key-up", Action::KeyUp, {"key"}},
        {"drag", Action::Drag, {"x", "y", "to-x", "to-y", "frames"}},
        {"tap", Action::Tap, {"x", "y", "button"}},
    }};
    return kActions;
}

// The match is exact and case-sensitive, unlike key names; null means the name is unknown.
const ActionInfo* FindAction(std::string_view name)
{
    const auto& actions = Actions();
    const auto found = std::find_if(actions.begin(), actions.end(),
                                    [name](const ActionInfo& info) { return info.name == name; });
    return found != actions.end() ? &*found : nullptr;
}

// The number of polls on which an event emits something. A tap takes two, its press and then its
// release, and a drag takes one for each of its frames.
int StepCount(const ScriptEvent& event)
{
    switch (event.action)
    {
    case Action::Tap:
        return 2;
    case Action::Drag:
        return event.dragFrames;
    default:
        return 1;
    }
}

// Reads one element of "events", reporting the first problem as "events[i].key: message".
class EventParser
{
public:
    // Keeps references to the element and the error text, so both must outlive the parser;
    // FromJson uses it only within one expression.
    EventParser(const nlohmann::json& object, size_t index, std::string& error)
        : m_Object(object), m_Index(index), m_Error(error)
    {
    }

    bool Parse(ScriptEvent& event)
    {
        if (!m_Object.is_object())
        {
            m_Error = fmt::format("events[{}]: expected an object", m_Index);
            return false;
        }
        const ActionInfo* info = nullptr;
        // The order matters: ReadAction finds the table row that CheckKeys and ReadFields need,
        // and && stops at the first failure so its message is not overwritten. A failed parse may
        // leave the event partly filled, and FromJson then drops the whole list.
        return ReadAction(info) && CheckKeys(*info) && ReadTrigger(event) && ReadFields(*info, event);
    }

private:
    // Returns false every time, so a check can record its message and leave in one statement.
    bool Fail(std::string_view key, std::string_view message)
    {
        m_Error = fmt::format("events[{}].{}: {}", m_Index, key, message);
        return false;
    }

    bool Has(std::string_view key) const { return m_Object.contains(key); }

    bool ReadAction(const ActionInfo*& info)
    {
        if (!Has("action"))
            return Fail("action", "missing");
        const nlohmann::json& value = m_Object.at("action");
        if (!value.is_string())
            return Fail("action", "expected a string");
        info = FindAction(value.get_ref<const std::string&>());
        if (info == nullptr)
            return Fail("action", fmt::format("unknown action \"{}\"", value.get_ref<const std::string&>()));
        return true;
    }

    bool CheckKeys(const ActionInfo& info)
    {
        for (const auto& [key, value] : m_Object.items())
        {
            const bool common =
                std::find(kCommonEventKeys.begin(), kCommonEventKeys.end(), key) != kCommonEventKeys.end();
            const bool ownKey = std::find(info.keys.begin(), info.keys.end(), key) != info.keys.end();
            // Makes a misspelled or misplaced key an error instead of ignoring it: \"button\" on a
            // \"move\" event fails here.
            if (!common && !ownKey)
                return Fail(key, fmt::format("not a key of a \"{}\" event", info.name));
        }
        return true;
    }

    bool ReadTrigger(ScriptEvent& event)
    {
        // Equal means both are present or both are absent, and either is an error. IsDue relies on
        // one of the two being set.
        if (Has("frame") == Has("time"))
            return Fail("frame", "give exactly one of \"frame\" and \"time\"");
        if (Has("frame"))
        {
            const nlohmann::json& value = m_Object.at("frame");
            // A number written as 3.0 is stored as floating point and is refused; 3 is accepted.
            if (!value.is_number_integer() || value.get<int64_t>() < 0)
                return Fail("frame", "expected a whole number >= 0");
            event.frame = value.get<int64_t>();
            return true;
        }
        const nlohmann::json& value = m_Object.at("time");
        if (!value.is_number() || value.get<double>() < 0.0)
            return Fail("time", "expected a number of seconds >= 0");
        event.time = value.get<double>();
        return true;
    }

    bool ReadFields(const ActionInfo& info, ScriptEvent& event)
    {
        event.action = info.action;
        switch (info.action)
        {
        case Action::Press:
        case Action::Tap:
            return ReadPoint("x", "y", true, event.position) && ReadButton(event);
        case Action::Release:
            // The point is optional: a release without one happens wherever the pointer is.
            return ReadPoint("x", "y", false, event.position) && ReadButton(event);
        case Action::Move:
            return ReadPoint("x", "y", true, event.position);
        case Action::KeyDown:
        case Action::KeyUp:
            return ReadKey(event);
        case Action::Drag:
            // The start is optional too; PlayStep then begins the drag at the pointer position of
            // its first step.
            return ReadPoint("x", "y", false, event.position) && ReadDrag(event);
        }
        return true;
    }

    bool ReadNumber(std::string_view key, float& out)
    {
        const nlohmann::json& value = m_Object.at(key);
        if (!value.is_number())
            return Fail(key, "expected a number of pixels");
        out = value.get<float>();
        return true;
    }

    // Both coordinates or neither; `required` makes neither an error too.
    bool ReadPoint(std::string_view xKey, std::string_view yKey, bool required,
                   std::optional<ScreenPoint>& out)
    {
        if (!Has(xKey) && !Has(yKey))
            return required ? Fail(xKey, "missing") : true;
        // Exactly one is present, so the message names the absent one: \"to-x\" alone reports
        // \"to-y\".
        if (!Has(xKey) || !Has(yKey))
            return Fail(Has(xKey) ? yKey : xKey, "missing (give both coordinates)");
        ScreenPoint point;
        if (!ReadNumber(xKey, point.x) || !ReadNumber(yKey, point.y))
            return false;
        // Written only once both numbers have been read, so a failure leaves the caller's point as
        // it was.
        out = point;
        return true;
    }

    bool ReadButton(ScriptEvent& event)
    {
        // Without the key, the event keeps the button it was constructed with.
        if (!Has("button"))
            return true;
        const nlohmann::json& value = m_Object.at("button");
        if (!value.is_number_integer() || value.get<int64_t>() < 0 || value.get<int64_t>() > 2)
            return Fail("button", "expected 0 (primary), 1 (right) or 2 (middle)");
        event.button = value.get<int>();
        return true;
    }

    bool ReadKey(ScriptEvent& event)
    {
        if (!Has("key"))
            return Fail("key", "missing");
        const nlohmann::json& value = m_Object.at("key");
        if (!value.is_string())
            return Fail("key", "expected a key name");
        // None doubles as the failure result, so it cannot be a valid key in a script. Case and
        // aliases do not matter here: \"ESC\" gives Escape.
        event.key = KeyCodeFromName(value.get_ref<const std::string&>());
        if (event.key == KeyCode::None)
            return Fail("key", fmt::format("unknown key name \"{}\"", value.get_ref<const std::string&>()));
        return true;
    }

    bool ReadDrag(ScriptEvent& event)
    {
        std::optional<ScreenPoint> target;
        if (!ReadPoint("to-x", "to-y", true, target))
            return false;
        // Reading the target as required means a successful ReadPoint has filled it, so the
        // dereference is valid.
        event.dragTarget = *target;
        if (!Has("frames"))
            return Fail("frames", "missing");
        const nlohmann::json& value = m_Object.at("frames");
        // The lower bound keeps PlayStep from dividing by zero and gives the drag at least one
        // step; the upper bound fits an int.
        if (!value.is_number_integer() || value.get<int64_t>() < 1 || value.get<int64_t>() > 1'000'000)
            return Fail("frames", "expected a whole number of frames from 1 to 1000000");
        event.dragFrames = value.get<int>();
        return true;
    }

    const nlohmann::json& m_Object;
    size_t m_Index;
    std::string& m_Error;
};

// Once this returns true, FromJson can rely on \"events\" being an array and on \"name\", if
// present, being a string. The content of \"note\" is not checked.
bool CheckScriptHeader(const nlohmann::json& script, std::string& error)
{
    if (!script.is_object())
    {
        error = "expected a JSON object";
        return false;
    }
    for (const auto& [key, value] : script.items())
    {
        if (key != "kind" && key != "name" && key != "events" && key != "note")
        {
            error = fmt::format("{}: not a key of an input script", key);
            return false;
        }
    }
    const auto kind = script.find("kind");
    if (kind == script.end() || !kind->is_string() || kind->get_ref<const std::string&>() != kScriptKind)
    {
        error = fmt::format("kind: expected \"{}\"", kScriptKind);
        return false;
    }
    const auto name = script.find("name");
    if (name != script.end() && !name->is_string())
    {
        error = "name: expected a string";
        return false;
    }
    const auto events = script.find("events");
    if (events == script.end() || !events->is_array())
    {
        error = "events: expected an array of events";
        return false;
    }
    return true;
}

} // namespace

// m_Progress takes its size from the member, because the parameter has been moved from by then.
// This needs m_Events to be declared before m_Progress.
ScriptedInput::ScriptedInput(std::string name, std::vector<ScriptEvent> events)
    : m_Name(std::move(name)), m_Events(std::move(events)), m_Progress(m_Events.size())
{
}

std::shared_ptr<ScriptedInput> ScriptedInput::FromJson(const nlohmann::json& script, std::string& error)
{
    if (!CheckScriptHeader(script, error))
        return nullptr;
    const nlohmann::json& items = script.at("events");
    // One default event per element, so each parser fills the slot with its own index and script
    // order is kept.
    std::vector<ScriptEvent> events(items.size());
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (!EventParser(items[i], i, error).Parse(events[i]))
            return nullptr;
    }
    std::string name = script.value("name", std::string());
    // Removes any text the caller's string held before, so success leaves it empty.
    error.clear();
    return std::shared_ptr<ScriptedInput>(new ScriptedInput(std::move(name), std::move(events)));
}

std::shared_ptr<ScriptedInput> ScriptedInput::FromFile(const std::string& path, std::string& error)
{
    std::error_code code;
    // ReadWholeFile makes the same test, but its empty result cannot tell a wrong path from a
    // failed read; testing here gives each its own message.
    if (!std::filesystem::is_regular_file(path, code))
    {
        error = fmt::format("{}: cannot open the input script (not a file)", path);
        return nullptr;
    }
    const std::optional<std::string> text = ReadWholeFile(path);
    if (!text)
    {
        error = fmt::format("{}: cannot read the input script", path);
        return nullptr;
    }
    std::string parseError;
    std::optional<nlohmann::json> script = ParseJsonText<nlohmann::json>(*text, parseError);
    if (!script)
    {
        error = fmt::format("{}: not valid JSON: {}", path, parseError);
        return nullptr;
    }
    std::shared_ptr<ScriptedInput> input = FromJson(*script, error);
    // Puts the path in front of the message, as in \"run.json: events[2].key: missing\".
    if (!input)
        error = fmt::format("{}: {}", path, error);
    return input;
}

// Looks only at steps played, not at the clock, so a script with no events is finished from the
// start.
bool ScriptedInput::IsFinished() const
{
    for (size_t i = 0; i < m_Events.size(); ++i)
    {
        if (m_Progress[i].stepsDone < StepCount(m_Events[i]))
            return false;
    }
    return true;
}

bool ScriptedInput::IsDue(const ScriptEvent& event, const InputFrame& frame) const
{
    // Uses >= rather than equality, so an event whose exact frame was not polled plays late
    // instead of being lost.
    if (event.frame)
        return frame.frameIndex >= *event.frame;
    // The tolerance lets a frame count as due when rounding leaves its time just short of the
    // trigger.
    return frame.time + kTimeTolerance >= *event.time;
}

void ScriptedInput::Poll(const InputFrame& frame, std::vector<InputEvent>& events)
{
    // Events due on the same frame play in script order, whatever their triggers, so a press
    // listed before a release is also emitted before it.
    for (size_t i = 0; i < m_Events.size(); ++i)
    {
        const ScriptEvent& event = m_Events[i];
        Progress& progress = m_Progress[i];
        if (progress.stepsDone >= StepCount(event))
            continue;
        const bool started = progress.stepsDone > 0;
        // The trigger matters only for the first step; each later step needs a higher frame index
        // than the last one. A tap first due at frame 10 presses at 10 and releases at 11, and a
        // second poll with index 10 adds nothing.
        if (started ? frame.frameIndex <= progress.lastStepFrame : !IsDue(event, frame))
            continue;
        PlayStep(event, progress, events);
        // Counted after PlayStep, which reads stepsDone as the zero-based number of the step being
        // played.
        ++progress.stepsDone;
        progress.lastStepFrame = frame.frameIndex;
    }
}

void ScriptedInput::PlayStep(const ScriptEvent& event, Progress& progress, std::vector<InputEvent>& events)
{
    // Runs for both steps of a tap, so its release lands on the tap's own point even if another
    // event moved the pointer in between. A drag's position is only its start and is handled
    // below.
    if (event.position && event.action != Action::Drag)
        m_Position = *event.position;
    switch (event.action)
    {
    case Action::Press:
        events.push_back(InputEvent::PointerDown(m_Position, event.button));
        break;
    case Action::Release:
        // Passes the event's own position, which may be empty, so Input keeps its last position
        // instead of taking the script's.
        events.push_back(InputEvent::PointerUp(event.position, event.button));
        break;
    case Action::Move:
        events.push_back(InputEvent::PointerMove(m_Position));
        break;
    case Action::KeyDown:
        events.push_back(InputEvent::KeyDown(event.key));
        break;
    case Action::KeyUp:
        events.push_back(InputEvent::KeyUp(event.key));
        break;
    case Action::Tap:
        events.push_back(progress.stepsDone == 0 ? InputEvent::PointerDown(m_Position, event.button)
                                                 : InputEvent::PointerUp(m_Position, event.button));
        break;
    case Action::Drag:
    {
        // The start is fixed on the first step because m_Position changes with every step;
        // measuring from it later would distort the path.
        if (progress.stepsDone == 0)
            progress.dragStart = event.position.value_or(m_Position);
        const int step = progress.stepsDone + 1;
        // A drag from x = 100 to x = 200 over 4 frames reports 125, 150, 175 and 200; the start
        // itself is not reported.
        const double fraction = static_cast<double>(step) / event.dragFrames;
        const ScreenPoint& from = progress.dragStart;
        const ScreenPoint& to = event.dragTarget;
        // The last step takes the target as it is, so rounding cannot leave the pointer slightly
        // off.
        m_Position = step == event.dragFrames
                         ? to
                         : ScreenPoint{static_cast<float>(from.x + (to.x - from.x) * fraction),
                                       static_cast<float>(from.y + (to.y - from.y) * fraction)};
        // A drag emits only moves, so the script needs its own press before it and release after
        // it to hold the button.
        events.push_back(InputEvent::PointerMove(m_Position));
        break;
    }
    }
}

} // namespace engine
