/*
 * Checks vibration requests and hands them to the one back end held, together with the API level,
 * in a shared static state. Both Vibrate overloads follow the same path: validate, drop amplitudes
 * if the API level is too low for them, then call Backend(). DefaultVibration and Cancel carry no
 * values to check, so they go straight through.
 */
#include "engine/platform/Haptics.h"

#include "engine/core/Log.h"
#include "engine/core/TestReset.h"

#include <fmt/ranges.h>

#include <algorithm>

namespace engine
{
namespace
{
constexpr int kMaxAmplitude = 255;

struct HapticsState
{
    // Must stay non-null, since Backend() dereferences it unchecked; Install() keeps this by
    // replacing null with a new LoggingHaptics.
    std::unique_ptr<HapticsBackend> backend = std::make_unique<LoggingHaptics>();
    int apiLevel = Haptics::kDefaultApiLevel;
};

HapticsState& State()
{
    static HapticsState state;
    return state;
}

bool IsValidPulse(const HapticPulse& pulse)
{
    if (pulse.durationMs <= 0)
    {
        Log::Error("Haptics::Vibrate: a pulse needs a duration above 0 ms, got {}", pulse.durationMs);
        return false;
    }
    // The default, -1, lies outside the range and so has to be let through first. Zero is refused
    // here, though a waveform step may have it.
    if (pulse.amplitude != HapticPulse::kDefaultAmplitude &&
        (pulse.amplitude < 1 || pulse.amplitude > kMaxAmplitude))
    {
        Log::Error("Haptics::Vibrate: a pulse amplitude is 1..255 or the default, got {}", pulse.amplitude);
        return false;
    }
    return true;
}

bool IsValidWaveform(const HapticWaveform& waveform)
{
    const auto& timings = waveform.timingsMs;
    const auto& amplitudes = waveform.amplitudes;
    const char* problem = nullptr;
    // The tests form one chain, so a waveform with several faults reports the first only. Empty
    // amplitudes pass both amplitude tests. With 3 timings, repeat indices -1 to 2 pass and 3 is
    // refused.
    if (timings.empty())
        problem = "no timings";
    else if (std::any_of(timings.begin(), timings.end(), [](std::int64_t t) { return t < 0; }))
        problem = "a negative timing";
    else if (!amplitudes.empty() && amplitudes.size() != timings.size())
        problem = "not one amplitude per timing";
    else if (std::any_of(amplitudes.begin(), amplitudes.end(),
                         [](int a) { return a < 0 || a > kMaxAmplitude; }))
        problem = "an amplitude outside 0..255";
    else if (waveform.repeatIndex < -1 || waveform.repeatIndex >= static_cast<int>(timings.size()))
        problem = "a repeat index outside the timings";
    if (!problem)
        return true;
    Log::Error("Haptics::Vibrate: waveform with {} (timings [{}], amplitudes [{}], repeat {})", problem,
               fmt::join(timings, ", "), fmt::join(amplitudes, ", "), waveform.repeatIndex);
    return false;
}
} // namespace

void LoggingHaptics::Pulse(const HapticPulse& pulse)
{
    Log::Info("Haptics: pulse of {} ms at amplitude {}", pulse.durationMs, pulse.amplitude);
}

void LoggingHaptics::Waveform(const HapticWaveform& waveform)
{
    Log::Info("Haptics: waveform timings [{}] amplitudes [{}] repeat {}", fmt::join(waveform.timingsMs, ", "),
              fmt::join(waveform.amplitudes, ", "), waveform.repeatIndex);
}

void LoggingHaptics::DefaultVibration()
{
    Log::Info("Haptics: default vibration");
}

void LoggingHaptics::Cancel()
{
    Log::Info("Haptics: cancel");
}

void Haptics::Install(std::unique_ptr<HapticsBackend> backend)
{
    // The previous back end is destroyed here, so references from Backend() or pointers from
    // BackendAs() must not be kept across this call.
    State().backend = backend ? std::move(backend) : std::make_unique<LoggingHaptics>();
}

HapticsBackend& Haptics::Backend()
{
    return *State().backend;
}

int Haptics::ApiLevel()
{
    return State().apiLevel;
}

void Haptics::SetApiLevel(int level)
{
    // Takes effect from the next Vibrate call, which reads the level afresh.
    State().apiLevel = level;
}

void Haptics::Vibrate(const HapticPulse& pulse)
{
    // Runs before the amplitude is dropped, so an amplitude of 300 is refused even at level 25,
    // where it would never be sent.
    if (!IsValidPulse(pulse))
        return;
    HapticPulse sent = pulse;
    if (!HasAmplitudeControl())
        sent.amplitude = HapticPulse::kDefaultAmplitude;
    Backend().Pulse(sent);
}

void Haptics::Vibrate(const HapticWaveform& waveform)
{
    if (!IsValidWaveform(waveform))
        return;
    if (HasAmplitudeControl())
    {
        Backend().Waveform(waveform);
        return;
    }
    // The back end receives a reference to a temporary, so it has to copy whatever it needs after
    // the call. Timings {0, 100} with amplitudes {0, 200} go out as {0, 100} with none.
    Backend().Waveform({waveform.timingsMs, {}, waveform.repeatIndex});
}

void Haptics::DefaultVibration()
{
    Backend().DefaultVibration();
}

void Haptics::Cancel()
{
    Backend().Cancel();
}

void Haptics::ResetForTests()
{
    // Assigning a fresh state runs its default initialisers, which destroys the installed back end
    // and builds a new logging one.
    State() = {};
}
ENGINE_REGISTER_TEST_RESET(Engine, Haptics, &Haptics::ResetForTests);

} // namespace engine
