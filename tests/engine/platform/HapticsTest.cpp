/*
 * Checks which requests Haptics passes to its back end, what it strips from them and what it
 * refuses. A recording back end installed before each test keeps the calls for comparison, while
 * the last test looks at the logging one through its messages. The level given to SetApiLevel
 * decides whether amplitudes are passed on.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"

#include <gtest/gtest.h>

namespace engine
{
namespace
{
using Kind = RecordingHaptics::Kind;

class HapticsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetAllForTests();
        // Installed after the reset, since resetting Haptics brings the logging back end back.
        Haptics::Install(std::make_unique<RecordingHaptics>());
    }
    void TearDown() override { ResetAllForTests(); }

    // Usable only while the recorder from SetUp is installed; the last test replaces it and so
    // can't call this.
    static RecordingHaptics& Recorder() { return *Haptics::BackendAs<RecordingHaptics>(); }
};

// The warning pattern of the game's feedback: wait 0, 80 ms strong, wait 20, 40 ms medium.
const HapticWaveform kWarning{{0, 80, 20, 40}, {0, 255, 0, 120}, -1};

TEST_F(HapticsTest, WithAmplitudeControlRequestsReachTheVibratorAsGiven)
{
    Haptics::SetApiLevel(26);
    Haptics::Vibrate(HapticPulse{20, 40});
    Haptics::Vibrate(kWarning);
    Haptics::DefaultVibration();
    Haptics::Cancel();
    const auto& calls = Recorder().Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].kind, Kind::Pulse);
    EXPECT_EQ(calls[0].pulse, (HapticPulse{20, 40}));
    EXPECT_EQ(calls[1].kind, Kind::Waveform);
    EXPECT_EQ(calls[1].waveform, kWarning);
    EXPECT_EQ(calls[2].kind, Kind::DefaultVibration);
    EXPECT_EQ(calls[3].kind, Kind::Cancel);
}

TEST_F(HapticsTest, BelowTheAmplitudeLevelOnlyTimingsAndRepeatIndexReachTheVibrator)
{
    // One below the 26 of the test above, the highest level without amplitude control.
    Haptics::SetApiLevel(25);
    EXPECT_FALSE(Haptics::HasAmplitudeControl());
    Haptics::Vibrate(HapticPulse{20, 40});
    Haptics::Vibrate(HapticWaveform{kWarning.timingsMs, kWarning.amplitudes, 2});
    const auto& calls = Recorder().Calls();
    ASSERT_EQ(calls.size(), 2u);
    // The amplitude 40 gives way to the default one, while the duration stays.
    EXPECT_EQ(calls[0].pulse, (HapticPulse{20, HapticPulse::kDefaultAmplitude}));
    EXPECT_EQ(calls[1].waveform, (HapticWaveform{{0, 80, 20, 40}, {}, 2}));
}

TEST_F(HapticsTest, BadRequestsLogOneErrorAndVibrateNothing)
{
    struct Case
    {
        // Words the error must contain, so that a refusal for another reason fails the case.
        const char* what;
        HapticWaveform waveform;
    };
    // The bad values sit just past their limits: 256 after 255, and index 2 where two timings
    // allow 0 and 1. As -1 is accepted elsewhere, -2 is the first bad index below it.
    const Case waveforms[] = {
        {"no timings", {{}, {}, -1}},
        {"a negative timing", {{0, -5}, {}, -1}},
        {"not one amplitude per timing", {{0, 20}, {0}, -1}},
        {"an amplitude outside 0..255", {{0, 20}, {0, 256}, -1}},
        {"a repeat index outside the timings", {{0, 20}, {0, 40}, 2}},
        {"a repeat index outside the timings", {{0, 20}, {0, 40}, -2}},
    };
    for (const Case& c : waveforms)
    {
        LogCapture capture;
        Haptics::Vibrate(c.waveform);
        EXPECT_EQ(capture.Count(LogLevel::Error, c.what), 1) << c.what;
    }
    // Two bad durations, then three bad amplitudes. A pulse of amplitude 0 is refused, although a
    // waveform such as kWarning may hold zeros for its waits.
    const HapticPulse pulses[] = {{0, 40}, {-3, 40}, {20, 0}, {20, 256}, {20, -2}};
    for (const HapticPulse& pulse : pulses)
    {
        LogCapture capture;
        Haptics::Vibrate(pulse);
        EXPECT_EQ(capture.Count(LogLevel::Error, "pulse"), 1) << pulse.durationMs << " " << pulse.amplitude;
    }
    EXPECT_TRUE(Recorder().Calls().empty());
}

TEST_F(HapticsTest, TheLoggingBackEndIsTheDefaultAndSaysWhatWouldBeFelt)
{
    // Drops the recorder that SetUp installed.
    Haptics::ResetForTests();
    EXPECT_NE(Haptics::BackendAs<LoggingHaptics>(), nullptr);
    EXPECT_EQ(Haptics::ApiLevel(), Haptics::kDefaultApiLevel);
    LogCapture capture;
    Haptics::Vibrate(HapticPulse{40, 120});
    Haptics::Vibrate(kWarning);
    Haptics::Cancel();
    EXPECT_EQ(capture.Count(LogLevel::Info, "pulse of 40 ms at amplitude 120"), 1);
    EXPECT_EQ(capture.Count(LogLevel::Info, "timings [0, 80, 20, 40] amplitudes [0, 255, 0, 120] repeat -1"),
              1);
    EXPECT_EQ(capture.Count(LogLevel::Info, "cancel"), 1);
    // Installing null brings the logging back end back and does not leave Haptics without one.
    Haptics::Install(nullptr);
    EXPECT_NE(Haptics::BackendAs<LoggingHaptics>(), nullptr);
}

} // namespace
} // namespace engine
