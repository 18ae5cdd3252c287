/*
 * Checks that JSON input scripts are read strictly and played back on the right frames. A script
 * is an input source: each poll hands over the events due by that frame, which Input turns into
 * readings. Playback is tested both through Input, for what a game would see, and by polling the
 * script directly, for the exact events and their order. The error tests feed in broken documents
 * and files and expect a null script with a message saying where the fault is.
 */
#include "engine/input/ScriptedInput.h"

#include "engine/core/TestReset.h"
#include "engine/input/Input.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace engine
{
namespace
{
constexpr double kFrameStep = 1.0 / 60.0;

// Wraps an events array in a complete script document. The checks here are non-fatal, because
// GoogleTest's fatal ones cannot be used in a function that returns a value; callers therefore
// test the pointer again before using it.
std::shared_ptr<ScriptedInput> Load(const std::string& events)
{
    const std::string text = R"({"kind": "input-script", "name": "test", "events": )" + events + "}";
    std::string error;
    std::shared_ptr<ScriptedInput> script = ScriptedInput::FromJson(nlohmann::json::parse(text), error);
    EXPECT_NE(script, nullptr) << error;
    EXPECT_EQ(error, "");
    return script;
}

// Plays a script through Input at 60 frames per second, the time summed frame by frame as the runtime does.
class ScriptedInputTest : public ::testing::Test
{
protected:
    // What Input reported on one frame, copied because the next BeginFrame changes it.
    struct Reading
    {
        bool down = false;
        bool held = false;
        bool up = false;
        ScreenPoint position;
    };

    void SetUp() override { ResetAllForTests(); }
    void TearDown() override { ResetAllForTests(); }

    // Readings of frames 0..count-1.
    std::vector<Reading> Play(const std::shared_ptr<ScriptedInput>& script, int count)
    {
        Input::SetSource(script);
        std::vector<Reading> readings;
        // Adding the step each frame builds up rounding errors, which multiplying by the frame
        // number would not do in the same way. The time-based events have to cope with that.
        double time = 0.0;
        for (int frame = 0; frame < count; ++frame)
        {
            Input::BeginFrame({.frameIndex = frame, .time = time});
            readings.push_back({Input::GetPointerDown(), Input::GetPointer(), Input::GetPointerUp(),
                                Input::PointerPosition()});
            // Appends the frame number on frames where the key changed, so a repeated or misplaced
            // edge alters the string.
            m_KeyDownFrames += Input::GetKeyDown(KeyCode::Space) ? std::to_string(frame) + " " : "";
            m_KeyUpFrames += Input::GetKeyUp(KeyCode::Space) ? std::to_string(frame) + " " : "";
            time += kFrameStep;
        }
        return readings;
    }

    // Goes around Input, so the caller sees the raw events in order. The list is new for each
    // call, and polling advances the script, so frames have to be asked for in order.
    static std::vector<InputEvent> PollAt(ScriptedInput& script, int64_t frame, double time)
    {
        std::vector<InputEvent> events;
        script.Poll({.frameIndex = frame, .time = time}, events);
        return events;
    }

    // Frames at which space went down / up, as "40 " strings.
    std::string m_KeyDownFrames;
    std::string m_KeyUpFrames;
};

TEST_F(ScriptedInputTest, PlaysTheDocumentedExample)
{
    const auto script = Load(R"([
        {"frame": 10, "action": "press", "x": 540, "y": 400},
        {"time": 1.5, "action": "move", "x": 600, "y": 400},
        {"frame": 30, "action": "release"},
        {"frame": 40, "action": "key-down", "key": "space"},
        {"frame": 41, "action": "key-up", "key": "space"},
        {"frame": 50, "action": "drag", "to-x": 800, "to-y": 400, "frames": 10},
        {"frame": 90, "action": "tap", "x": 540, "y": 960}
    ])");
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->Name(), "test");
    // Each entry in the file counts once, although a tap or a drag produces several input events.
    EXPECT_EQ(script->EventCount(), 7u);
    const std::vector<Reading> frames = Play(script, 100);

    for (int frame = 0; frame < 100; ++frame)
    {
        SCOPED_TRACE(frame);
        EXPECT_EQ(frames[frame].down, frame == 10 || frame == 90);
        // The drag on frames 50 to 59 does not press the pointer; it moves it without being held.
        EXPECT_EQ(frames[frame].held, (frame >= 10 && frame < 30) || frame == 90);
        EXPECT_EQ(frames[frame].up, frame == 30 || frame == 91);
    }
    EXPECT_EQ(frames[10].position, (ScreenPoint{540, 400}));
    EXPECT_EQ(frames[30].position, (ScreenPoint{540, 400}));
    EXPECT_EQ(m_KeyDownFrames, "40 ");
    EXPECT_EQ(m_KeyUpFrames, "41 ");
    // The drag starts where the pointer is and reaches its target on its tenth frame.
    EXPECT_EQ(frames[49].position, (ScreenPoint{540, 400}));
    // The way from 540 to 800 is 260 pixels in 10 frames, or 26 per frame. The first step is
    // already taken on the drag's starting frame, giving 566.
    EXPECT_EQ(frames[50].position, (ScreenPoint{566, 400}));
    EXPECT_EQ(frames[59].position, (ScreenPoint{800, 400}));
    EXPECT_EQ(frames[89].position, (ScreenPoint{800, 400}));
    // Frame 90 reaches 1.5 s too: the move comes first in the file, then the tap's press.
    EXPECT_EQ(frames[90].position, (ScreenPoint{540, 960}));
    EXPECT_TRUE(script->IsFinished());
}

TEST_F(ScriptedInputTest, TimeEventsFireAtTheFirstFrameThatReachesTheirTime)
{
    const auto script = Load(R"([
        {"time": 0.5, "action": "press", "x": 1, "y": 2},
        {"time": 1.0, "action": "release"},
        {"time": 1.01, "action": "key-down", "key": "space"}
    ])");
    ASSERT_NE(script, nullptr);
    const std::vector<Reading> frames = Play(script, 70);
    // 0.5 s is frame 30 and 1 s frame 60 at 1/60 s per frame, although the summed time falls a hair short.
    for (int frame = 0; frame < 70; ++frame)
    {
        EXPECT_EQ(frames[frame].down, frame == 30) << frame;
        EXPECT_EQ(frames[frame].up, frame == 60) << frame;
    }
    // 1.01 s lies between frames 60 and 61.
    EXPECT_EQ(m_KeyDownFrames, "61 ");
}

TEST_F(ScriptedInputTest, EventsOnOneFrameComeInFileOrder)
{
    const auto script = Load(R"([
        {"frame": 5, "action": "key-down", "key": "b"},
        {"frame": 5, "action": "tap", "x": 10, "y": 20},
        {"time": 0.0, "action": "key-down", "key": "a"},
        {"frame": 6, "action": "key-up", "key": "b"}
    ])");
    ASSERT_NE(script, nullptr);
    // This is the script's first poll, so the event at time 0.0 is still waiting. It is the
    // earliest by schedule but comes last, because file order decides among events that are due
    // together.
    const std::vector<InputEvent> first = PollAt(*script, 5, 5 * kFrameStep);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(first[0].type, InputEventType::KeyDown);
    EXPECT_EQ(first[0].key, KeyCode::B);
    EXPECT_EQ(first[1].type, InputEventType::PointerDown);
    EXPECT_EQ(first[1].position, (ScreenPoint{10, 20}));
    EXPECT_EQ(first[2].key, KeyCode::A);

    // The tap's release was scheduled by an earlier line than the key-up, so it comes first.
    const std::vector<InputEvent> second = PollAt(*script, 6, 6 * kFrameStep);
    ASSERT_EQ(second.size(), 2u);
    EXPECT_EQ(second[0].type, InputEventType::PointerUp);
    EXPECT_EQ(second[1].type, InputEventType::KeyUp);
    // Delivered events are not sent again.
    EXPECT_TRUE(PollAt(*script, 7, 7 * kFrameStep).empty());
}

TEST_F(ScriptedInputTest, EventsAlreadyPastFireAtTheFirstPoll)
{
    const auto script = Load(R"([
        {"frame": 10, "action": "key-down", "key": "x"},
        {"time": 0.2, "action": "key-down", "key": "y"},
        {"frame": 15, "action": "tap", "x": 1, "y": 1}
    ])");
    ASSERT_NE(script, nullptr);
    // Frame 10, 0.2 s (frame 12) and frame 15 have all gone by, so this poll gives two key presses
    // and the tap's press.
    EXPECT_EQ(PollAt(*script, 20, 20 * kFrameStep).size(), 3u);
    EXPECT_FALSE(script->IsFinished());
    // The tap's release follows one frame after the press was really sent, on 21 and not on 16.
    // Otherwise a late tap would be pressed and released in the same poll.
    EXPECT_EQ(PollAt(*script, 21, 21 * kFrameStep).size(), 1u);
    EXPECT_TRUE(script->IsFinished());
}

TEST_F(ScriptedInputTest, DragInterpolatesOneStepPerFrameWhileThePointerStaysHeld)
{
    // The first drag gives no start and continues from the pointer at (100, 400), moving 25 right
    // and 25 down on each of frames 1 to 4. The second names its start (0, 0), yet frame 8 already
    // reads (10, 20), one third of the way, so the start itself never shows in a reading.
    const auto script = Load(R"([
        {"frame": 0, "action": "press", "x": 100, "y": 400},
        {"frame": 1, "action": "drag", "to-x": 200, "to-y": 300, "frames": 4},
        {"frame": 8, "action": "drag", "x": 0, "y": 0, "to-x": 30, "to-y": 60, "frames": 3},
        {"frame": 11, "action": "release"}
    ])");
    ASSERT_NE(script, nullptr);
    const std::vector<Reading> frames = Play(script, 12);
    const ScreenPoint expected[] = {{100, 400}, {125, 375}, {150, 350}, {175, 325}, {200, 300}, {200, 300},
                                    {200, 300}, {200, 300}, {10, 20},   {20, 40},   {30, 60},   {30, 60}};
    for (int frame = 0; frame < 12; ++frame)
    {
        EXPECT_EQ(frames[frame].position, expected[frame]) << frame;
        // Neither the drags nor the idle frames between them release the pointer; that takes the
        // release on frame 11.
        EXPECT_EQ(frames[frame].held, frame < 11) << frame;
        EXPECT_EQ(frames[frame].down, frame == 0) << frame;
    }
}

TEST_F(ScriptedInputTest, TapIsPressThenReleaseOnTheNextFrame)
{
    const auto script = Load(R"([{"frame": 3, "action": "tap", "x": 540, "y": 960, "button": 1}])");
    ASSERT_NE(script, nullptr);
    Input::SetSource(script);
    for (int frame = 0; frame <= 3; ++frame)
        Input::BeginFrame({.frameIndex = frame, .time = frame * kFrameStep});
    EXPECT_TRUE(Input::GetMouseButtonDown(1));
    // The tap uses button 1, so the primary pointer stays up, although the pointer position does
    // follow the tap.
    EXPECT_FALSE(Input::GetPointer());
    // The press has been sent but the release is still to come, so the script must not count as
    // finished yet.
    EXPECT_FALSE(script->IsFinished());
    Input::BeginFrame({.frameIndex = 4, .time = 4 * kFrameStep});
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_EQ(Input::PointerPosition(), (ScreenPoint{540, 960}));
    EXPECT_TRUE(script->IsFinished());
}

struct ErrorCase
{
    const char* json;
    // A part of the message that must occur in it, which leaves the rest of the wording free to
    // change.
    const char* error;
};

TEST(ScriptedInputErrorsTest, NameTheEventIndexAndTheKey)
{
    // Each text is valid JSON, so the faults lie in the script's structure. The cases cover wrong
    // types, missing keys, unknown keys, values out of range, and an event that gives both frame
    // and time or neither. The one with a correct first event shows that the index in the message
    // is that of the faulty event.
    const ErrorCase cases[] = {
        {R"([])", "expected a JSON object"},
        {R"({"events": []})", "kind: expected \"input-script\""},
        {R"({"kind": "scene", "events": []})", "kind: expected \"input-script\""},
        {R"({"kind": "input-script"})", "events: expected an array"},
        {R"({"kind": "input-script", "name": 3, "events": []})", "name: expected a string"},
        {R"({"kind": "input-script", "speed": 2, "events": []})", "speed: not a key of an input script"},
        {R"({"kind": "input-script", "events": [3]})", "events[0]: expected an object"},
        {R"({"kind": "input-script", "events": [{"frame": 1}]})", "events[0].action: missing"},
        {R"({"kind": "input-script", "events": [{"frame": 1, "action": "jump"}]})",
         "events[0].action: unknown action \"jump\""},
        {R"({"kind": "input-script", "events": [{"action": "release"}]})",
         "events[0].frame: give exactly one"},
        {R"({"kind": "input-script", "events": [{"frame": 1, "time": 1, "action": "release"}]})",
         "events[0].frame: give exactly one"},
        {R"({"kind": "input-script", "events": [{"frame": -1, "action": "release"}]})",
         "events[0].frame: expected"},
        {R"({"kind": "input-script", "events": [{"frame": 1.5, "action": "release"}]})",
         "events[0].frame: expected"},
        {R"({"kind": "input-script", "events": [{"time": "soon", "action": "release"}]})",
         "events[0].time: expected"},
        {R"({"kind": "input-script", "events": [{"frame": 0, "action": "release"}, {"frame": 1, "action": "press"}]})",
         "events[1].x: missing"},
        {R"({"kind": "input-script", "events": [{"frame": 1, "action": "move", "x": 5}]})",
         "events[0].y: missing"},
        {R"({"kind": "input-script", "events": [{"frame": 1, "action": "tap", "x": "5", "y": 5}]})",
         "events[0].x: expected a number"},
        {R"({"kind": "input-script", "events": [{"frame": 1, "action": "key-down"}]})",
         "events[0].key: missing"},
        {R"({"kind": "input-script", "events": [{"frame": 1, "action": "key-up", "key": "spcae"}]})",
         "events[0].key: unknown key name \"spcae\""},
        {R"({"kind": "input-script", "events": [{"frame": 1, "action": "press", "x": 1, "y": 1, "key": "a"}]})",
         "events[0].key: not a key of a \"press\" event"},
        {R"({"kind": "input-script", "events": [{"frame": 1, "action": "press", "x": 1, "y": 1, "button": 3}]})",
         "events[0].button: expected"},
        {R"({"kind": "input-script", "events": [{"frame": 1, "action": "drag", "to-x": 1, "to-y": 1}]})",
         "events[0].frames: missing"},
        {R"({"kind": "input-script", "events": [{"frame": 1, "action": "drag", "to-x": 1, "to-y": 1, "frames": 0}]})",
         "events[0].frames: expected"},
        {R"({"kind": "input-script", "events": [{"frame": 1, "action": "drag", "to-x": 1, "frames": 2}]})",
         "events[0].to-y: missing"},
    };
    for (const ErrorCase& c : cases)
    {
        // Declared inside the loop so that a message from an earlier case cannot satisfy a later
        // one.
        std::string error;
        EXPECT_EQ(ScriptedInput::FromJson(nlohmann::json::parse(c.json), error), nullptr) << c.json;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.json << "\n  gave: " << error;
    }
}

class ScriptedInputFileTest : public ::testing::Test
{
protected:
    // The result is ignored, so a test that never wrote the file needs no special handling.
    void TearDown() override { std::remove(m_Path.c_str()); }

    const std::string& Write(const std::string& text)
    {
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the path is handed out. Opening it also discards what an earlier call
        // wrote.
        std::ofstream(m_Path) << text;
        return m_Path;
    }

    // The test's name is part of the path, so tests running side by side do not overwrite each
    // other's file.
    std::string m_Path = ::testing::TempDir() + "scripted-input-" +
                         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".json";
};

TEST_F(ScriptedInputFileTest, LoadsAFile)
{
    std::string error;
    const auto script = ScriptedInput::FromFile(
        Write(R"({"kind": "input-script", "name": "menu", "note": "opens the menu", "events": [
            {"frame": 2, "action": "tap", "x": 540, "y": 960, "note": "the play button"}]})"),
        error);
    ASSERT_NE(script, nullptr) << error;
    EXPECT_EQ(script->Name(), "menu");
    EXPECT_EQ(script->EventCount(), 1u);
}

TEST_F(ScriptedInputFileTest, FileErrorsStartWithThePath)
{
    std::string error;
    EXPECT_EQ(ScriptedInput::FromFile(m_Path + ".missing", error), nullptr);
    // rfind with position 0 can match at the very start and nowhere else, which makes it a test
    // for a prefix.
    EXPECT_EQ(error.rfind(m_Path + ".missing: cannot open", 0), 0u) << error;

    EXPECT_EQ(ScriptedInput::FromFile(Write("{\"kind\": "), error), nullptr);
    EXPECT_EQ(error.rfind(m_Path + ": not valid JSON", 0), 0u) << error;

    EXPECT_EQ(ScriptedInput::FromFile(Write(R"({"kind": "input-script", "events": [{"frame": 0}]})"), error),
              nullptr);
    // Compared in full: a fault in the content gives the same message as reading from JSON, with
    // the path in front.
    EXPECT_EQ(error, m_Path + ": events[0].action: missing");
}

// Files that made the JSON reader or the stream throw: each gives an error that names the file once.
TEST_F(ScriptedInputFileTest, UnreadableFilesGiveAnErrorNotAnException)
{
    const std::string folder = ::testing::TempDir() + "scripted-input-folder";
    // Does not fail when the folder is left over from an earlier run.
    std::filesystem::create_directories(folder);
    // The folder stands for a path that exists but cannot be read as a file. The number 1e999 is
    // well-formed but too large for a double, which the JSON library reports with a different
    // exception from the one for broken syntax, so handling syntax errors alone would let it
    // through.
    const struct
    {
        std::string path;
        std::string start;
    } cases[] = {
        {folder, folder + ": cannot open"},
        {Write(R"({"kind": "input-script", "events": [{"time": 1e999, "action": "move", "x": 0, "y": 0}]})"),
         m_Path + ": not valid JSON"},
    };
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.path);
        std::string error;
        std::shared_ptr<ScriptedInput> script;
        EXPECT_NO_THROW(script = ScriptedInput::FromFile(testCase.path, error));
        EXPECT_EQ(script, nullptr);
        EXPECT_EQ(error.rfind(testCase.start, 0), 0u) << error;
        // The search starts at index 1, past the match at the front, so finding the path again
        // means it was added twice.
        EXPECT_EQ(error.find(testCase.path, 1), std::string::npos) << error;
    }
}

} // namespace
} // namespace engine
