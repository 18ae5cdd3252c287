#pragma once

#include "foundation/kit/HapticTypes.h"

#include <cstdint>
#include <vector>

namespace TavrinPackages::Tool::Vibrations
{

// The static haptics driver: turns an effect into one pulse or one waveform (timings in milliseconds,
// alternating waits and vibrations from a wait of 0, with one amplitude per step) on the device's vibrator
// (engine::Haptics). The platform's API level is read once and cached; below level 26 waveforms play their
// timings only and pulses the device's own strength. Nothing reaches the vibrator while canVibrate is false.
// Main thread only.
class Vibrations
{
public:
    static inline bool canVibrate = true;
    static constexpr std::int64_t LightDuration = 20;
    static constexpr std::int64_t MediumDuration = 40;
    static constexpr std::int64_t HeavyDuration = 80;
    static constexpr int LightAmplitude = 40;
    static constexpr int MediumAmplitude = 120;
    static constexpr int HeavyAmplitude = 255;

    // Plays one effect: with defaultToRegularVibrate the device's plain vibration instead; None plays
    // nothing.
    static void Haptic(HapticTypes type, bool defaultToRegularVibrate);
    // Stops any vibration in progress.
    static void ClearAllVibration();

    // The cached API level (-1 until the first vibration or cancel).
    static int SdkVersion() { return s_SdkVersion; }
    // Forgets the cached API level and allows vibrations again.
    static void ResetForTests();

private:
    struct Pattern
    {
        std::vector<std::int64_t> timings;
        std::vector<int> amplitudes;
    };
    static const Pattern* PatternOf(HapticTypes type);
    static int ApiLevel();
    static void Pulse(std::int64_t durationMs, int amplitude);
    static void Play(const Pattern& pattern);

    static inline int s_SdkVersion = -1;
};

} // namespace TavrinPackages::Tool::Vibrations
