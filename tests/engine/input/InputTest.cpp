/*
 * Checks how queued pointer, key and touch events turn into per-frame readings. A test pushes
 * events into the queue, BeginFrame makes Input take them in, and the getters then describe that
 * frame, so the order is push, begin, read. The timing tests record down, held and up as strings
 * in which index i stands for frame i, which lets a whole timeline be compared at once. Input's
 * state is static, so the fixture resets it around each test.
 */
#include "engine/input/Input.h"

#include "engine/core/TestReset.h"
#include "engine/input/QueuedInputSource.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine
{
namespace
{
// Drives Input frame by frame from a queue that the test fills between frames.
class InputTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllForTests();
        // Set after the reset, because Input::ResetForTests leaves the source null.
        Input::SetSource(m_Source);
    }
    void TearDown() override { ResetAllForTests(); }

    void Push(const InputEvent& event) { m_Source->Push(event); }

    void BeginFrame(int64_t frameIndex)
    {
        // Frame times assume 60 frames per second; the 60.0 keeps the division from being done in
        // integers.
        Input::BeginFrame({.frameIndex = frameIndex, .time = frameIndex / 60.0});
    }

    // Runs frames 0..count-1, calling beforeFrame(i) to queue that frame's events, and writes one character
    // per frame for each reading: 'X' when true, '.' when false.
    struct Readings
    {
        std::string down;
        std::string held;
        std::string up;
    };
    // Events queued by beforeFrame(i) are seen by frame i itself, since BeginFrame runs after it
    // and before the three readings. The readings are passed as functions so that pointer and keys
    // can share this loop.
    Readings Record(int count, const std::function<void(int)>& beforeFrame, const std::function<bool()>& down,
                    const std::function<bool()>& held, const std::function<bool()>& up)
    {
        Readings readings;
        for (int frame = 0; frame < count; ++frame)
        {
            beforeFrame(frame);
            BeginFrame(frame);
            readings.down += down() ? 'X' : '.';
            readings.held += held() ? 'X' : '.';
            readings.up += up() ? 'X' : '.';
        }
        return readings;
    }

    Readings RecordPointer(int count, const std::function<void(int)>& beforeFrame)
    {
        return Record(count, beforeFrame, Input::GetPointerDown, Input::GetPointer, Input::GetPointerUp);
    }

    Readings RecordKey(KeyCode key, int count, const std::function<void(int)>& beforeFrame)
    {
        return Record(
            count, beforeFrame, [key] { return Input::GetKeyDown(key); },
            [key] { return Input::GetKey(key); }, [key] { return Input::GetKeyUp(key); });
    }

    // Shared with Input, while the fixture keeps its own reference to push events through.
    // GoogleTest builds a new fixture for each test, so the queue starts empty.
    std::shared_ptr<QueuedInputSource> m_Source = std::make_shared<QueuedInputSource>();
};

TEST_F(InputTest, PressHoldReleaseFrameTable)
{
    // Pressed before frame 3 is polled, released before frame 7.
    const Readings readings = RecordPointer(10,
                                            [this](int frame)
                                            {
                                                if (frame == 3)
                                                    Push(InputEvent::PointerDown({540, 400}));
                                                if (frame == 7)
                                                    Push(InputEvent::PointerUp());
                                            });
    EXPECT_EQ(readings.down, "...X......");
    // Held covers the press frame but not the release frame: frames 3 to 6 here, with up on frame
    // 7.
    EXPECT_EQ(readings.held, "...XXXX...");
    EXPECT_EQ(readings.up, ".......X..");
}

// Both events arrive in frame 2. Applying them at once would leave the pointer not held at the end
// of the frame, and code that checks held would miss the tap, so the release is put off to frame
// 3.
TEST_F(InputTest, FastTapWithinOneFrameGivesDownThenUpOnTheNextFrame)
{
    const Readings readings = RecordPointer(6,
                                            [this](int frame)
                                            {
                                                if (frame == 2)
                                                {
                                                    Push(InputEvent::PointerDown({100, 100}));
                                                    Push(InputEvent::PointerUp());
                                                }
                                            });
    EXPECT_EQ(readings.down, "..X...");
    EXPECT_EQ(readings.held, "..X...");
    EXPECT_EQ(readings.up, "...X..");
}

TEST_F(InputTest, FastTapIsKeptEvenWithoutFurtherEventsOrASource)
{
    Push(InputEvent::PointerDown({100, 100}));
    Push(InputEvent::PointerUp());
    BeginFrame(0);
    // With the source gone, nothing can be polled on frame 1. The up reading there shows that the
    // postponed release is stored in Input and not in the source.
    Input::SetSource(nullptr);
    BeginFrame(1);
    EXPECT_TRUE(Input::GetPointerUp());
    EXPECT_FALSE(Input::GetPointer());
}

// The last press cancels the release postponed by the tap before it. The three events therefore
// count as one press on frame 1, held through frame 2, and the release on frame 3 is the one that
// gives up.
TEST_F(InputTest, PressAgainAfterAFastTapInTheSameFrameStaysHeld)
{
    const Readings readings = RecordPointer(5,
                                            [this](int frame)
                                            {
                                                if (frame == 1)
                                                {
                                                    Push(InputEvent::PointerDown({100, 100}));
                                                    Push(InputEvent::PointerUp());
                                                    Push(InputEvent::PointerDown({100, 100}));
                                                }
                                                if (frame == 3)
                                                    Push(InputEvent::PointerUp());
                                            });
    EXPECT_EQ(readings.down, ".X...");
    EXPECT_EQ(readings.held, ".XX..");
    EXPECT_EQ(readings.up, "...X.");
}

// Here the pointer was already held when the frame began, so the release need not be postponed.
// Both edges show on frame 2, and held has no gap because the frame ends with the pointer pressed.
TEST_F(InputTest, ReleaseThenNewPressInOneFrameGivesUpAndDownTogether)
{
    const Readings readings = RecordPointer(4,
                                            [this](int frame)
                                            {
                                                if (frame == 0)
                                                    Push(InputEvent::PointerDown({1, 1}));
                                                if (frame == 2)
                                                {
                                                    Push(InputEvent::PointerUp());
                                                    Push(InputEvent::PointerDown({2, 2}));
                                                }
                                            });
    EXPECT_EQ(readings.down, "X.X.");
    EXPECT_EQ(readings.held, "XXXX");
    EXPECT_EQ(readings.up, "..X.");
}

TEST_F(InputTest, RepeatedPressesAndStrayReleasesAreIgnored)
{
    const Readings readings = RecordPointer(5,
                                            [this](int frame)
                                            {
                                                // A release with nothing pressed gives no up
                                                // reading.
                                                if (frame == 0)
                                                    Push(InputEvent::PointerUp());
                                                // The press on frame 2 finds the pointer already
                                                // down, so down stays false there.
                                                if (frame == 1 || frame == 2)
                                                    Push(InputEvent::PointerDown({5, 5}));
                                                // The second release is dropped and not carried
                                                // over, otherwise up would also be true on frame 4.
                                                if (frame == 3)
                                                {
                                                    Push(InputEvent::PointerUp());
                                                    Push(InputEvent::PointerUp());
                                                }
                                            });
    EXPECT_EQ(readings.down, ".X...");
    EXPECT_EQ(readings.held, ".XX..");
    EXPECT_EQ(readings.up, "...X.");
}

TEST_F(InputTest, PositionIsInPixelsFromTheBottomLeftAndKeptAfterRelease)
{
    EXPECT_EQ(Input::ScreenWidth(), 1080);
    EXPECT_EQ(Input::ScreenHeight(), 1920);
    // The window's top-left corner is the screen's top edge.
    EXPECT_EQ(Input::FromTopLeftPixels(0, 0), (ScreenPoint{0, 1920}));
    // The conversion is height minus y and leaves x alone. A y equal to the height therefore maps
    // to 0, with no one-pixel correction.
    EXPECT_EQ(Input::FromTopLeftPixels(540, 1920), (ScreenPoint{540, 0}));

    // 1920 - 1520 = 400, the y expected below.
    Push(InputEvent::PointerDown(Input::FromTopLeftPixels(540, 1520)));
    BeginFrame(0);
    EXPECT_EQ(Input::PointerPosition(), (ScreenPoint{540, 400}));

    Push(InputEvent::PointerMove({600, 450}));
    BeginFrame(1);
    EXPECT_EQ(Input::PointerPosition(), (ScreenPoint{600, 450}));

    // This release carries no position, so the last one known has to stay, also on the following
    // frame without events.
    Push(InputEvent::PointerUp());
    BeginFrame(2);
    BeginFrame(3);
    EXPECT_EQ(Input::PointerPosition(), (ScreenPoint{600, 450}));

    // The conversion uses the current height: 1280 - 280 = 1000.
    Input::SetScreenSize(720, 1280);
    EXPECT_EQ(Input::FromTopLeftPixels(100, 280), (ScreenPoint{100, 1000}));
}

TEST_F(InputTest, ScreenSizeMustBePositive)
{
    EXPECT_THROW(Input::SetScreenSize(0, 1920), std::logic_error);
    EXPECT_THROW(Input::SetScreenSize(1080, -1), std::logic_error);
    // A rejected size leaves the earlier one in place.
    EXPECT_EQ(Input::ScreenHeight(), 1920);
}

TEST_F(InputTest, KeysFollowTheSameFramesAsThePointer)
{
    const Readings space = RecordKey(KeyCode::Space, 8,
                                     [this](int frame)
                                     {
                                         if (frame == 1)
                                             Push(InputEvent::KeyDown(KeyCode::Space));
                                         if (frame == 3)
                                             Push(InputEvent::KeyUp(KeyCode::Space));
                                         // A key tapped within one frame is treated like a pointer
                                         // tap: down and held on frame 5, up on frame 6.
                                         if (frame == 5)
                                         {
                                             Push(InputEvent::KeyDown(KeyCode::Space));
                                             Push(InputEvent::KeyUp(KeyCode::Space));
                                         }
                                     });
    EXPECT_EQ(space.down, ".X...X..");
    EXPECT_EQ(space.held, ".XX..X..");
    EXPECT_EQ(space.up, "...X..X.");
}

TEST_F(InputTest, KeysAreIndependentOfEachOtherAndOfThePointer)
{
    Push(InputEvent::KeyDown(KeyCode::A));
    Push(InputEvent::KeyDown(KeyCode::LeftShift));
    BeginFrame(0);
    Push(InputEvent::KeyUp(KeyCode::A));
    BeginFrame(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Input::GetKey(KeyCode::A));
    // No event mentions the left shift on frame 1; a held key stays held until its own release.
    // The right shift is a separate key.
    EXPECT_TRUE(Input::GetKey(KeyCode::LeftShift));
    EXPECT_FALSE(Input::GetKey(KeyCode::RightShift));
    EXPECT_FALSE(Input::GetPointer());
    // Asking for None is allowed and reads as not held.
    EXPECT_FALSE(Input::GetKey(KeyCode::None));
}

TEST_F(InputTest, AnyKeyCountsKeysAndEveryMouseButton)
{
    BeginFrame(0);
    EXPECT_FALSE(Input::AnyKey());
    EXPECT_FALSE(Input::AnyKeyDown());

    // The second argument is the button number.
    Push(InputEvent::PointerDown({10, 10}, 2));
    BeginFrame(1);
    EXPECT_TRUE(Input::AnyKey());
    EXPECT_TRUE(Input::AnyKeyDown());
    EXPECT_TRUE(Input::GetMouseButton(2));
    EXPECT_FALSE(Input::GetPointer()) << "the middle button is not the primary pointer";

    BeginFrame(2);
    EXPECT_TRUE(Input::AnyKey());
    // The button is still held but was not pressed on this frame.
    EXPECT_FALSE(Input::AnyKeyDown());

    // The position is given as nullopt just to reach the button argument. One input ends as
    // another starts on this frame, so AnyKey has to stay true.
    Push(InputEvent::PointerUp(std::nullopt, 2));
    Push(InputEvent::KeyDown(KeyCode::F12));
    BeginFrame(3);
    EXPECT_TRUE(Input::AnyKey());
    EXPECT_TRUE(Input::AnyKeyDown());

    Push(InputEvent::KeyUp(KeyCode::F12));
    BeginFrame(4);
    // The frame of the release does not count as held.
    EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputTest, MouseButtonZeroIsThePrimaryPointer)
{
    Push(InputEvent::PointerDown({10, 10}, 0));
    // Two buttons are down at the same time, so the next frame can show that releasing one leaves
    // the other alone.
    Push(InputEvent::PointerDown({10, 10}, 1));
    BeginFrame(0);
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_TRUE(Input::GetPointerDown());
    EXPECT_TRUE(Input::GetMouseButton(1));
    // Releasing button 1 must not show up in the pointer getters, which follow button 0.
    Push(InputEvent::PointerUp(std::nullopt, 1));
    BeginFrame(1);
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_TRUE(Input::GetPointer());
    EXPECT_FALSE(Input::GetPointerUp());
}

TEST_F(InputTest, MouseButtonsOutsideZeroToTwo)
{
    // Asking for a button outside 0 to 2 is an error of the calling code, and numbers on both
    // sides of the range are tried.
    EXPECT_THROW(Input::GetMouseButton(3), std::logic_error);
    EXPECT_THROW(Input::GetMouseButtonDown(-1), std::logic_error);
    // A source reporting an extra button is not an error; the button is ignored.
    Push(InputEvent::PointerDown({10, 10}, 4));
    BeginFrame(0);
    EXPECT_FALSE(Input::AnyKey());
}

TEST_F(InputTest, TouchCountFollowsThePointerUnlessASourceReportsMore)
{
    BeginFrame(0);
    EXPECT_EQ(Input::TouchCount(), 0);
    Push(InputEvent::PointerDown({10, 10}));
    BeginFrame(1);
    // No touch count has been reported yet, so the held pointer counts as one touch.
    EXPECT_EQ(Input::TouchCount(), 1);
    Push(InputEvent::Touches(2));
    BeginFrame(2);
    EXPECT_EQ(Input::TouchCount(), 2);
    // A reported 0 does not hide the held pointer. The expected values fit the larger of the
    // reported count and 1 while the pointer is held: 2 on frame 2, then 1 here.
    Push(InputEvent::Touches(0));
    BeginFrame(3);
    EXPECT_EQ(Input::TouchCount(), 1);
    Push(InputEvent::PointerUp());
    BeginFrame(4);
    // The reported count is still 0, so releasing the pointer brings the result to 0.
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(InputTest, FrameAndResetForTests)
{
    Input::BeginFrame({.frameIndex = 42, .time = 0.7});
    // The frame data passed in comes back unchanged, without being checked against earlier frames.
    EXPECT_EQ(Input::CurrentFrame().frameIndex, 42);
    EXPECT_DOUBLE_EQ(Input::CurrentFrame().time, 0.7);

    // Pointer, position, screen size and frame index are all moved off their defaults first, so
    // the checks after the reset cannot pass by chance.
    Push(InputEvent::PointerDown({10, 10}));
    Input::SetScreenSize(10, 10);
    BeginFrame(43);
    Input::ResetForTests();
    EXPECT_FALSE(Input::GetPointer());
    EXPECT_EQ(Input::PointerPosition(), ScreenPoint{});
    EXPECT_EQ(Input::ScreenHeight(), Input::kDefaultScreenHeight);
    // A test that resets Input has to set its source again before polling.
    EXPECT_EQ(Input::Source(), nullptr);
    EXPECT_EQ(Input::CurrentFrame().frameIndex, 0);
}

} // namespace
} // namespace engine
