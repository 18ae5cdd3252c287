/*
 * Translates an effect into calls on engine::Haptics. Haptic picks the route: the plain vibration,
 * a single pulse for Selection, or a waveform from the pattern table. Pulse and Play then check
 * canVibrate and the API level before they build the request, because amplitudes are passed only
 * where the level supports them.
 */
#include "foundation/kit/Vibrations.h"

#include "engine/core/TestReset.h"
#include "engine/platform/Haptics.h"

namespace TavrinPackages::Tool::Vibrations
{
namespace
{
constexpr std::int64_t kGap = 20; // milliseconds of rest between two vibrations of a pattern
} // namespace

// The tables are static locals, built at the first call, so the returned pointers stay valid
// afterwards. Timings and amplitudes pair up by index: Success waits 0 ms, vibrates 20 ms at 40,
// rests 20 ms, then vibrates 80 ms at 255. Null means the effect has no waveform; Selection is
// among these, which is why Haptic handles it before asking.
const Vibrations::Pattern* Vibrations::PatternOf(HapticTypes type)
{
    static const Pattern lightImpact{{0, LightDuration}, {0, LightAmplitude}};
    static const Pattern mediumImpact{{0, MediumDuration}, {0, MediumAmplitude}};
    static const Pattern heavyImpact{{0, HeavyDuration}, {0, HeavyAmplitude}};
    static const Pattern success{{0, LightDuration, kGap, HeavyDuration},
                                 {0, LightAmplitude, 0, HeavyAmplitude}};
    static const Pattern warning{{0, HeavyDuration, kGap, MediumDuration},
                                 {0, HeavyAmplitude, 0, MediumAmplitude}};
    static const Pattern failure{
        {0, MediumDuration, kGap, MediumDuration, kGap, HeavyDuration, kGap, LightDuration},
        {0, MediumAmplitude, 0, MediumAmplitude, 0, HeavyAmplitude, 0, LightAmplitude}};
    switch (type)
    {
    case HapticTypes::Success:
        return &success;
    case HapticTypes::Warning:
        return &warning;
    case HapticTypes::Failure:
        return &failure;
    case HapticTypes::LightImpact:
        return &lightImpact;
    case HapticTypes::MediumImpact:
        return &mediumImpact;
    case HapticTypes::HeavyImpact:
        return &heavyImpact;
    default:
        return nullptr;
    }
}

void Vibrations::Haptic(HapticTypes type, bool defaultToRegularVibrate)
{
    if (defaultToRegularVibrate)
    {
        if (canVibrate)
            engine::Haptics::DefaultVibration();
        return;
    }
    if (type == HapticTypes::Selection)
        Pulse(LightDuration, LightAmplitude);
    else if (const Pattern* pattern = PatternOf(type))
        Play(*pattern);
}

void Vibrations::ClearAllVibration()
{
    if (canVibrate)
        engine::Haptics::Cancel();
}

int Vibrations::ApiLevel()
{
    // -1 marks a level not read yet.
    if (s_SdkVersion == -1)
        s_SdkVersion = engine::Haptics::ApiLevel();
    return s_SdkVersion;
}

void Vibrations::Pulse(std::int64_t durationMs, int amplitude)
{
    // Checked first, so the API level is not queried while vibration is off.
    if (!canVibrate)
        return;
    const bool withAmplitude = ApiLevel() >= engine::Haptics::kAmplitudeApiLevel;
    engine::Haptics::Vibrate(
        engine::HapticPulse{durationMs, withAmplitude ? amplitude : engine::HapticPulse::kDefaultAmplitude});
}

void Vibrations::Play(const Pattern& pattern)
{
    if (!canVibrate)
        return;
    engine::HapticWaveform waveform;
    waveform.timingsMs = pattern.timings;
    if (ApiLevel() >= engine::Haptics::kAmplitudeApiLevel)
        waveform.amplitudes = pattern.amplitudes;
    // No repeat: the waveform plays once.
    waveform.repeatIndex = -1;
    engine::Haptics::Vibrate(waveform);
}

void Vibrations::ResetForTests()
{
    canVibrate = true;
    s_SdkVersion = -1;
}
ENGINE_REGISTER_TEST_RESET(AboveEngine, Vibrations, &Vibrations::ResetForTests);

} // namespace TavrinPackages::Tool::Vibrations
