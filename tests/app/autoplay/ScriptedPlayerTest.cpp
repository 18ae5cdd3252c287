/*
 * Checks the pointer events a scripted player makes from a world: where it presses and releases
 * over logs, how it drags across gaps, how it taps to start, and when it stays still. Most tests
 * build a course, run a seeded player along it and examine the recorded frames; a few call the
 * player directly with a world they alter by hand. The player's delays vary with its seed, so
 * timings are compared with the ranges of Policy, widened by about a frame, instead of exact
 * values.
 */
#include "app/autoplay/AutoplayInput.h"

#include "tests/app/autoplay/AutoplayFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace app::autoplay
{
namespace
{

using engine::InputEventType;
using run::GameState;
using testing::FakeCourse;
using testing::FrameEvents;
using testing::PressZs;
using testing::ReleaseZs;

// One frame of the blade's travel at 12 units per second.
constexpr float kStep = 12.0f / 60.0f;
// How far before a stretch's end the release may come: the lead's range at 12 units per second, give or take
// a frame.
constexpr float kEarliestRelease = 12 * Policy::kReleaseLeadMax + kStep;
// Both limits are distances back from the end of the wood, so the earliest release is the larger
// number. A release is accepted from end - kEarliestRelease up to end - kLatestRelease.
constexpr float kLatestRelease = 12 * Policy::kReleaseLeadMin - kStep;

// Writes each event as frame:type@x, with a dash where the event has no position. It explains
// failed checks, and it is also the value compared when two runs must be equal, so whatever it
// leaves out, such as y, is not compared there.
std::string Describe(const std::vector<FrameEvents>& frames)
{
    std::string text;
    for (const FrameEvents& frame : frames)
        for (const engine::InputEvent& event : frame.events)
            text += std::to_string(frame.frame) + ":" + std::to_string(static_cast<int>(event.type)) + "@" +
                    (event.position ? std::to_string(event.position->x) : std::string("-")) + " ";
    return text;
}

bool HasMove(const std::vector<FrameEvents>& frames)
{
    return std::any_of(frames.begin(), frames.end(),
                       [](const FrameEvents& frame)
                       {
                           return std::any_of(frame.events.begin(), frame.events.end(),
                                              [](const engine::InputEvent& event)
                                              { return event.type == InputEventType::PointerMove; });
                       });
}

TEST(ScriptedPlayer, PressesOverALogAndReleasesALittleBeforeItsEnd)
{
    // The fixture starts the chisel at z -10, so the player first crosses open ground and must
    // hold back its press until the log begins at 0.
    FakeCourse course({{.startZ = 0, .endZ = 24, .x = 0}});
    ScriptedPlayer player(1);
    const std::vector<FrameEvents> frames = course.RunTo(player, 40);

    const std::vector<float> presses = PressZs(frames);
    const std::vector<float> releases = ReleaseZs(frames);
    ASSERT_EQ(presses.size(), 1u) << Describe(frames);
    ASSERT_EQ(releases.size(), 1u) << Describe(frames);
    EXPECT_GE(presses[0], 0) << "not before the log";
    EXPECT_LT(presses[0], kStep) << "on its first frame over the log";
    EXPECT_GE(releases[0], 24 - kEarliestRelease);
    EXPECT_LE(releases[0], 24 - kLatestRelease) << "the roll is thrown before the wood runs out";
    EXPECT_FALSE(course.PointerHeld());
}

// Both ends are excluded, so a release exactly on the border of a gap does not count as one inside
// it.
std::vector<float> Between(const std::vector<float>& zs, float from, float to)
{
    std::vector<float> inside;
    std::copy_if(zs.begin(), zs.end(), std::back_inserter(inside),
                 [&](float z) { return z > from && z < to; });
    return inside;
}

TEST(ScriptedPlayer, SteersAcrossAGapTowardAnOffsetLogAndPressesAgainOnIt)
{
    // Three presses are expected: one to dig the first log, one over the gap to drag, and one to
    // dig the second. The drag needs its own lift before z 30, or the last press could not happen,
    // hence two releases by z 40.
    FakeCourse course({{.startZ = 0, .endZ = 24, .x = 0}, {.startZ = 30, .endZ = 54, .x = 1.5f}});
    ScriptedPlayer player(1);
    const std::vector<FrameEvents> frames = course.RunTo(player, 40);
    const std::vector<float> presses = PressZs(frames);
    const std::vector<float> releases = ReleaseZs(frames);

    ASSERT_EQ(presses.size(), 3u) << Describe(frames);
    ASSERT_EQ(releases.size(), 2u) << Describe(frames);
    EXPECT_LT(releases[0], 24) << "the first log's roll is thrown";
    EXPECT_GT(presses[1], releases[0]) << "pressed again over the gap, to steer";
    EXPECT_EQ(Between(releases, 24, 30).size(), 1u) << "lifted again once on the lane";
    EXPECT_GE(presses[2], 30);
    EXPECT_LT(presses[2], 30 + kStep) << "and down on the next log's first frame";

    std::vector<FrameEvents> gap;
    std::copy_if(frames.begin(), frames.end(), std::back_inserter(gap),
                 [](const FrameEvents& frame) { return frame.z > 24 && frame.z < 30; });
    EXPECT_TRUE(HasMove(gap)) << "a drag while held, between the logs";
    // The last frame inside the gap is the last chance to be on the lane before the next log
    // begins.
    EXPECT_NEAR(gap.back().steerX, 1.5f, Policy::kSteerTolerance)
        << "on the next log's lane before it starts";
    EXPECT_TRUE(course.PointerHeld());
}

TEST(ScriptedPlayer, ThrowsItsRollJustBeforeAnObstacleAndDigsAgainBeyondIt)
{
    // The wood as the world reads it around an obstacle at z 20 to 21 on the lane.
    FakeCourse course({{.startZ = 0, .endZ = 20 - kThrowGap, .x = 0},
                       {.startZ = 20 - kThrowGap, .endZ = 21, .x = 0, .blocked = true},
                       {.startZ = 21, .endZ = 48, .x = 0}});
    ScriptedPlayer player(2);
    const std::vector<FrameEvents> frames = course.RunTo(player, 30);
    const std::vector<float> presses = PressZs(frames);
    const std::vector<float> releases = ReleaseZs(frames);

    ASSERT_EQ(presses.size(), 2u) << Describe(frames);
    ASSERT_EQ(releases.size(), 1u) << Describe(frames);
    EXPECT_GE(releases[0], 20 - kThrowGap - kEarliestRelease);
    EXPECT_LE(releases[0], 20 - kThrowGap - kLatestRelease) << "thrown from close by, into the obstacle";
    EXPECT_GE(presses[1], 21) << "the blade stays up until the obstacle is behind it";
    EXPECT_LT(presses[1], 21 + kStep);
}

// The steering target when the blade first passes `z`.
float SteerAt(const std::vector<FrameEvents>& frames, float z)
{
    // Uses the first frame at or past z. If the run stopped short of z the last frame stands in,
    // so frames must not be empty.
    const auto frame =
        std::find_if(frames.begin(), frames.end(), [z](const FrameEvents& f) { return f.z >= z; });
    return frame == frames.end() ? frames.back().steerX : frame->steerX;
}

TEST(ScriptedPlayer, OverAGapItSteersPastTheSideOfAnObstacleAndBackToTheNextLog)
{
    FakeCourse course({{.startZ = 0, .endZ = 24, .x = 0},
                       {.startZ = 40, .endZ = 60, .x = 0},
                       {.startZ = 40, .endZ = 60, .x = 1.5f}});
    course.GetWorld().obstacles = {
        {.kind = ObstacleKind::Avoid, .nearZ = 30, .farZ = 31, .minX = -0.75f, .maxX = 0.75f}};
    ScriptedPlayer player(3);
    const std::vector<FrameEvents> frames = course.RunTo(player, 41);

    // The side of the box, plus half the chisel's width, plus the spare room. The fixture clamps
    // the target at 1.5, so this sum has to fit within that bound for the pass to be possible.
    const float clear = 0.75f + kChiselHalfWidth + kPassingRoom;
    for (const float z : {30.0f, 30.5f, 31.0f})
        EXPECT_NEAR(SteerAt(frames, z), clear, Policy::kSteerTolerance + 0.01f)
            << "beside the obstacle at z " << z;
    // Two logs start at z 40, on lanes 0 and 1.5; the run ends just past 41, by which time the
    // target must have come back to the first one.
    EXPECT_NEAR(frames.back().steerX, 0, Policy::kSteerTolerance) << "on the next log's lane again";
}

TEST(ScriptedPlayer, OverAGapItSteersToACoinBeforeTheNextLog)
{
    FakeCourse course({{.startZ = 0, .endZ = 24, .x = 0}, {.startZ = 40, .endZ = 60, .x = 0}});
    // The coin lies in the gap, 8 units after the first log and 8 before the next, and off both
    // logs' lane, so reaching it takes a drag out and a second one back.
    course.GetWorld().pickups = {{.z = 32, .x = 1.5f}};
    ScriptedPlayer player(4);
    const std::vector<FrameEvents> frames = course.RunTo(player, 41);

    EXPECT_NEAR(SteerAt(frames, 32), 1.5f, Policy::kSteerTolerance) << "on the coin's line as it passes";
    EXPECT_NEAR(frames.back().steerX, 0, Policy::kSteerTolerance) << "then on the next log's";
}

TEST(ScriptedPlayer, ALogThatJumpsLanesIsPressedAgainOnTheNewLane)
{
    FakeCourse course({{.startZ = 0, .endZ = 24, .x = -1.5f}, {.startZ = 24, .endZ = 48, .x = 1.5f}});
    // Target and blade start on the first log's lane, so nothing calls for a drag before the jump
    // and a move found later can only come from the jump itself.
    course.GetWorld().chisel->steerX = -1.5f;
    course.GetWorld().chisel->bladeX = -1.5f;
    ScriptedPlayer player(3);
    // The run is split about a frame before the logs meet. Course and player carry on, so the
    // second part holds just what happens at the jump and after it.
    const std::vector<FrameEvents> first = course.RunTo(player, 24 - kStep);
    const std::vector<FrameEvents> second = course.RunTo(player, 36);

    EXPECT_EQ(PressZs(first).size(), 1u) << Describe(first);
    EXPECT_EQ(ReleaseZs(first).size(), 1u) << Describe(first);
    const std::vector<float> presses = PressZs(second);
    ASSERT_EQ(presses.size(), 1u) << Describe(second);
    EXPECT_GE(presses[0], 24);
    EXPECT_LT(presses[0], 24 + kStep);
    EXPECT_FALSE(HasMove(second)) << "held over the log, the chisel puts the blade on it: "
                                  << Describe(second);
    EXPECT_TRUE(course.PointerHeld());
}

TEST(ScriptedPlayer, OverALogItDragsOnlyUntilTheBladeIsOnIt)
{
    // Pressed on a log with the blade off its lane (the chisel is still aligning it): the drag helps, then
    // stops, however the chisel moves the steering target meanwhile.
    FakeCourse course({{.startZ = 0, .endZ = 48, .x = 1.5f}});
    // Play is called directly here, without Step, so nothing moves by itself: the test places the
    // blade and the target between polls. At z 1 the chisel is already over the log.
    course.GetWorld().chisel->z = 1;
    ScriptedPlayer player(1);
    std::vector<engine::InputEvent> events;
    World& world = course.GetWorld();
    player.Play(world, events); // the press
    world.chisel->bladeX = 0.5f;
    // Emptied between polls so that the checks below see the events of one poll.
    events.clear();
    player.Play(world, events);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, InputEventType::PointerMove);

    // The blade is now within half the tolerance of 1.5 while the target still stands at 1.2.
    // Silence shows that the blade's place, not the target's, ends the drag over a log.
    world.chisel->bladeX = 1.5f - Policy::kSteerTolerance / 2;
    world.chisel->steerX = 1.2f;
    events.clear();
    player.Play(world, events);
    EXPECT_TRUE(events.empty());
}

TEST(ScriptedPlayer, DragsNeverTakeThePointerOffTheScreen)
{
    // A log far beyond the lanes: the steering target stops at the bound, the finger at the screen's edge.
    FakeCourse course({{.startZ = 100, .endZ = 124, .x = 40}});
    ScriptedPlayer player(1);
    const std::vector<FrameEvents> frames = course.RunTo(player, 90);

    EXPECT_TRUE(HasMove(frames));
    for (const FrameEvents& frame : frames)
        for (const engine::InputEvent& event : frame.events)
            if (event.position)
            {
                EXPECT_GE(event.position->x, 0) << frame.frame;
                EXPECT_LE(event.position->x, 1079) << frame.frame;
                EXPECT_FLOAT_EQ(event.position->y, 1920 * Finger::kPressHeightFraction);
            }
    EXPECT_FLOAT_EQ(frames.back().steerX, FakeCourse::kLaneBound);
    EXPECT_FLOAT_EQ(player.GetFinger().Position().x, 1079);
}

TEST(ScriptedPlayer, DragPixelsFollowTheJoysticksRule)
{
    const struct
    {
        float frameTime;
        float gain;
        float pixelsPerUnit; // 0: a drag cannot steer
    } cases[] = {
        {1.0f / 60, 320, 360}, // 1920 / (1/60 x 320)
        {1.0f / 30, 320, 180}, // a longer frame steers more per pixel
        {1.0f / 60, 0, 0},     // no joystick
        {0, 320, 0},           // time stopped
    };
    for (const auto& c : cases)
    {
        World world;
        world.frameTime = c.frameTime;
        world.steerGain = c.gain;
        // PixelsPerUnit is the inverse of the drag rule in FakeCourse: at 60 frames a second and
        // gain 320, 360 pixels give 360 x (1/60) / 1920 x 320 = 1 unit. A zero gain or frame time
        // would divide by zero, and the expected answer then is 0.
        EXPECT_FLOAT_EQ(Finger::PixelsPerUnit(world), c.pixelsPerUnit) << c.frameTime << " " << c.gain;
    }

    // Without a joystick the finger still presses over the log but makes no drag it could not use.
    FakeCourse course({{.startZ = 0, .endZ = 24, .x = 1}});
    course.GetWorld().steerGain = 0;
    ScriptedPlayer player(1);
    const std::vector<FrameEvents> frames = course.RunTo(player, 10);
    EXPECT_EQ(PressZs(frames).size(), 1u);
    EXPECT_FALSE(HasMove(frames)) << Describe(frames);
}

TEST(ScriptedPlayer, InIdleItTapsAfterAShortWaitAndAgainWhileTheRunHasNotStarted)
{
    FakeCourse course({}, GameState::IDLE);
    // Without a chisel Step skips all movement but still advances the clock, which is what the
    // taps are timed by. The 180 frames make 3 seconds.
    course.GetWorld().chisel.reset();
    ScriptedPlayer player(5);
    std::vector<double> taps;
    for (int frame = 0; frame < 180; ++frame)
    {
        // Read before Step, because Step advances the clock after the poll; read afterwards, each
        // tap would seem one frame late.
        const double time = course.GetWorld().time;
        const FrameEvents events = course.Step(player);
        if (events.events.empty())
            continue;
        ASSERT_EQ(events.events.size(), 2u) << "a tap is a press and its release";
        EXPECT_EQ(events.events[0].type, InputEventType::PointerDown);
        EXPECT_EQ(events.events[1].type, InputEventType::PointerUp);
        EXPECT_EQ(events.events[0].position, events.events[1].position);
        taps.push_back(time);
    }
    ASSERT_GE(taps.size(), 3u);
    EXPECT_GE(taps[0], Policy::kTapDelayMin - 1e-6);
    EXPECT_LE(taps[0], Policy::kTapDelayMax + FakeCourse::kFrameTime);
    for (size_t i = 1; i < taps.size(); ++i)
    {
        EXPECT_GE(taps[i] - taps[i - 1], Policy::kTapDelayMin - FakeCourse::kFrameTime);
        EXPECT_LE(taps[i] - taps[i - 1], Policy::kTapDelayMax + FakeCourse::kFrameTime);
    }
}

TEST(ScriptedPlayer, AfterAWinOrALossItLetsGoAndWaits)
{
    for (const GameState outcome : {GameState::WIN, GameState::LOSE})
    {
        FakeCourse course({{.startZ = 0, .endZ = 240, .x = 0}});
        ScriptedPlayer player(1);
        course.RunTo(player, 10);
        ASSERT_TRUE(course.PointerHeld());

        course.GetWorld().state = outcome;
        const FrameEvents first = course.Step(player);
        ASSERT_EQ(first.events.size(), 1u);
        EXPECT_EQ(first.events[0].type, InputEventType::PointerUp);
        // No z of 1000 is reached in 180 frames: at 0.2 units a frame the chisel covers 36, so the
        // frame limit ends the run. The log goes on to 240, so there is wood below throughout and
        // staying up is a choice.
        const std::vector<FrameEvents> later = course.RunTo(player, 1000, 180);
        EXPECT_TRUE(PressZs(later).empty() && ReleaseZs(later).empty() && !HasMove(later)) << Describe(later);
    }
}

TEST(ScriptedPlayer, AfterTheFinishLineItHoldsShortlyAndReleasesOverAndOver)
{
    // The log is half a unit off the blade's lane, so a player that still steered after the finish
    // would show a move.
    FakeCourse course({{.startZ = 0, .endZ = 400, .x = 0.5f}}, GameState::FINISH);
    course.GetWorld().chisel->z = 10;
    ScriptedPlayer player(2);
    const std::vector<FrameEvents> frames = course.RunTo(player, 1000, 300);

    std::vector<int> presses;
    std::vector<int> releases;
    // Everything that is not a press is filed as a release, which is sound here because the check
    // for moves below must also hold.
    for (const FrameEvents& frame : frames)
        for (const engine::InputEvent& event : frame.events)
            (event.type == InputEventType::PointerDown ? presses : releases).push_back(frame.frame);
    ASSERT_GE(presses.size(), 3u) << Describe(frames);
    EXPECT_FALSE(HasMove(frames)) << "steering is off after the finish line";
    // The run may stop in the middle of a hold or a pause, so the loop covers complete cycles:
    // press i, release i, press i + 1.
    for (size_t i = 0; i + 1 < presses.size() && i < releases.size(); ++i)
    {
        const float hold = (releases[i] - presses[i]) * FakeCourse::kFrameTime;
        const float pause = (presses[i + 1] - releases[i]) * FakeCourse::kFrameTime;
        // The slack of 0.02 seconds is a little more than one frame, 0.0167, since events can fall
        // only on frames.
        EXPECT_GE(hold, Policy::kFinishHoldMin - 0.02f) << i;
        EXPECT_LE(hold, Policy::kFinishHoldMax + 0.02f) << i;
        EXPECT_GE(pause, Policy::kFinishPauseMin - 0.02f) << i;
        EXPECT_LE(pause, Policy::kFinishPauseMax + 0.02f) << i;
    }
}

TEST(ScriptedPlayer, ASeedReproducesEveryEventAndAnotherSeedChangesTheTiming)
{
    const std::vector<Stretch> logs = {{.startZ = 0, .endZ = 24, .x = 0},
                                       {.startZ = 30, .endZ = 54, .x = 1.5f},
                                       {.startZ = 60, .endZ = 84, .x = -1.5f}};
    // Builds a new course and a new player for every run, so equal texts can come from nothing but
    // the seed.
    const auto play = [&](uint32_t seed)
    {
        FakeCourse course(logs);
        ScriptedPlayer player(seed);
        return Describe(course.RunTo(player, 90));
    };
    EXPECT_EQ(play(7), play(7));
    EXPECT_NE(play(7), play(8));
}

TEST(ScriptedPlayer, WithoutAChiselInPlayItDoesNothing)
{
    FakeCourse course({{.startZ = 0, .endZ = 24, .x = 0}});
    course.GetWorld().chisel.reset();
    ScriptedPlayer player(1);
    // With no chisel there is no z to compare with the limit, so RunTo plays its full 60 frames.
    const std::vector<FrameEvents> frames = course.RunTo(player, 0, 60);
    EXPECT_EQ(Describe(frames), "");
}

} // namespace
} // namespace app::autoplay
