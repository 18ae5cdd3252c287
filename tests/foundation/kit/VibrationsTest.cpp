/*
 * Checks which backend call, with which timings and amplitudes, each haptic type turns into. The
 * calls go through the static Vibrations class into a recording backend, and since both hold
 * static state the fixture resets the engine before and after each test. The expected form depends
 * on the API level and on canVibrate, which the later tests change before they make their calls.
 */
#include "foundation/kit/Vibrations.h"

#include "engine/core/TestReset.h"
#include "engine/platform/Haptics.h"

#include <gtest/gtest.h>

#include <memory>

namespace foundation::testing
{
namespace
{
using engine::Haptics;
using engine::RecordingHaptics;
using TavrinPackages::Tool::Vibrations::HapticTypes;
using TavrinPackages::Tool::Vibrations::Vibrations;
using Kind = RecordingHaptics::Kind;

class VibrationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine::ResetAllForTests();
        Haptics::Install(std::make_unique<RecordingHaptics>());
    }
    void TearDown() override { engine::ResetAllForTests(); }
    static const std::vector<RecordingHaptics::Call>& Calls()
    {
        return Haptics::BackendAs<RecordingHaptics>()->Calls();
    }
};

TEST_F(VibrationsTest, EachEffectPlaysItsPatternOnce)
{
    struct Case
    {
        HapticTypes type;
        // Timings are in milliseconds and alternate between pause and vibration, starting with a
        // pause; amplitudes has one entry for each timing, 0 for the pauses. Warning is thus no
        // delay, 80 ms at 255, 20 ms of silence, then 40 ms at 120.
        std::vector<std::int64_t> timings;
        std::vector<int> amplitudes;
    };
    const std::vector<Case> cases = {
        {HapticTypes::LightImpact, {0, 20}, {0, 40}},
        {HapticTypes::MediumImpact, {0, 40}, {0, 120}},
        {HapticTypes::HeavyImpact, {0, 80}, {0, 255}},
        {HapticTypes::Success, {0, 20, 20, 80}, {0, 40, 0, 255}},
        {HapticTypes::Warning, {0, 80, 20, 40}, {0, 255, 0, 120}},
        {HapticTypes::Failure, {0, 40, 20, 40, 20, 80, 20, 20}, {0, 120, 0, 120, 0, 255, 0, 40}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.type));
        // Earlier cases would otherwise stay in the record, and Calls()[0] would be the first
        // case's waveform.
        Haptics::BackendAs<RecordingHaptics>()->Clear();
        Vibrations::Haptic(c.type, false);
        ASSERT_EQ(Calls().size(), 1u);
        EXPECT_EQ(Calls()[0].kind, Kind::Waveform);
        // The repeat index -1 makes the waveform play once instead of looping.
        EXPECT_EQ(Calls()[0].waveform, (engine::HapticWaveform{c.timings, c.amplitudes, -1}));
    }
}

TEST_F(VibrationsTest, SelectionIsOneLightPulse)
{
    Vibrations::Haptic(HapticTypes::Selection, false);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, Kind::Pulse);
    EXPECT_EQ(Calls()[0].pulse, (engine::HapticPulse{20, 40}));
}

TEST_F(VibrationsTest, NonePlaysNothingAndTheRegularVibrationWinsOverTheType)
{
    Vibrations::Haptic(HapticTypes::None, false);
    EXPECT_TRUE(Calls().empty());
    Vibrations::Haptic(HapticTypes::Success, true);
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, Kind::DefaultVibration);
}

TEST_F(VibrationsTest, BelowLevel26PatternsPlayTheirTimingsOnly)
{
    // The level has to be set before the first Haptic call, because the value read then is kept.
    Haptics::SetApiLevel(25);
    Vibrations::Haptic(HapticTypes::Warning, false);
    Vibrations::Haptic(HapticTypes::Selection, false);
    ASSERT_EQ(Calls().size(), 2u);
    // Amplitude control came with API level 26, so the amplitudes are left empty here and the
    // pulse below falls back to the default amplitude.
    EXPECT_EQ(Calls()[0].waveform, (engine::HapticWaveform{{0, 80, 20, 40}, {}, -1}));
    EXPECT_EQ(Calls()[1].pulse, (engine::HapticPulse{20, engine::HapticPulse::kDefaultAmplitude}));
    EXPECT_EQ(Vibrations::SdkVersion(), 25);
    Haptics::SetApiLevel(30);
    Vibrations::Haptic(HapticTypes::Warning, false);
    // Raising the level to 30 changes nothing, so this third call still carries timings only.
    EXPECT_TRUE(Calls()[2].waveform.amplitudes.empty()) << "the level is read once";
}

TEST_F(VibrationsTest, ClearingCancelsAndNothingReachesAVibratorThatCannotVibrate)
{
    Vibrations::ClearAllVibration();
    ASSERT_EQ(Calls().size(), 1u);
    EXPECT_EQ(Calls()[0].kind, Kind::Cancel);
    Vibrations::canVibrate = false;
    Vibrations::Haptic(HapticTypes::HeavyImpact, false);
    Vibrations::Haptic(HapticTypes::Selection, true);
    Vibrations::ClearAllVibration();
    // The count stays at the 1 from the first cancel: with canVibrate off, even the regular
    // vibration and a further cancel are held back.
    EXPECT_EQ(Calls().size(), 1u);
}

} // namespace
} // namespace foundation::testing
