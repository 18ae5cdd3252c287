#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace engine
{

// One vibration of a fixed length.
struct HapticPulse
{
    std::int64_t durationMs = 0; // above 0
    // Strength 1..255, or kDefaultAmplitude for the device's own strength.
    int amplitude = -1;

    static constexpr int kDefaultAmplitude = -1;
    friend bool operator==(const HapticPulse&, const HapticPulse&) = default;
};

// A pattern of steps: timings alternate waits and vibrations, in milliseconds, starting with a wait;
// amplitudes (0..255, 0 for the waits) give each step's strength, or are empty for the device's own.
struct HapticWaveform
{
    std::vector<std::int64_t> timingsMs;
    std::vector<int> amplitudes;
    // Index of the step at which the pattern starts again, -1 to play it once.
    int repeatIndex = -1;

    friend bool operator==(const HapticWaveform&, const HapticWaveform&) = default;
};

// What reaches the vibrator. Calls come already checked (see Haptics), on the main thread.
class HapticsBackend
{
public:
    virtual ~HapticsBackend() = default;
    virtual void Pulse(const HapticPulse& pulse) = 0;
    virtual void Waveform(const HapticWaveform& waveform) = 0;
    // The device's plain default vibration.
    virtual void DefaultVibration() = 0;
    // Stops any vibration in progress.
    virtual void Cancel() = 0;
};

// Keeps every call, for tests.
class RecordingHaptics final : public HapticsBackend
{
public:
    enum class Kind
    {
        Pulse,
        Waveform,
        DefaultVibration,
        Cancel,
    };
    struct Call
    {
        Kind kind = Kind::Pulse;
        HapticPulse pulse;       // for Kind::Pulse
        HapticWaveform waveform; // for Kind::Waveform
    };

    void Pulse(const HapticPulse& pulse) override { m_Calls.push_back({Kind::Pulse, pulse, {}}); }
    void Waveform(const HapticWaveform& waveform) override
    {
        m_Calls.push_back({Kind::Waveform, {}, waveform});
    }
    void DefaultVibration() override { m_Calls.push_back({Kind::DefaultVibration, {}, {}}); }
    void Cancel() override { m_Calls.push_back({Kind::Cancel, {}, {}}); }

    const std::vector<Call>& Calls() const { return m_Calls; }
    void Clear() { m_Calls.clear(); }

private:
    std::vector<Call> m_Calls;
};

// Writes one info line per call: the desktop has no vibrator, so this is what a player of the desktop build
// "feels" (visible with the log at info level).
class LoggingHaptics final : public HapticsBackend
{
public:
    void Pulse(const HapticPulse& pulse) override;
    void Waveform(const HapticWaveform& waveform) override;
    void DefaultVibration() override;
    void Cancel() override;
};

// The device's vibrator. Requests are checked here, whatever the back end: a pulse needs a positive duration
// and an amplitude in 1..255 (or the default); a waveform needs at least one timing, no negative timing,
// amplitudes in 0..255 matching the timings one to one (or none), and a repeat index of -1 or inside the
// timings. A bad request logs one error naming it and vibrates nothing.
//
// The platform API level models the phone's operating system: from kAmplitudeApiLevel on, amplitudes reach
// the vibrator; below it, pulses and waveforms play with their timings only, their amplitudes dropped.
//
// The back end is the logging one until another is installed. Main thread only.
class Haptics
{
public:
    static constexpr int kAmplitudeApiLevel = 26;
    static constexpr int kDefaultApiLevel = 33;

    // Replaces the back end; null restores the logging one.
    static void Install(std::unique_ptr<HapticsBackend> backend);
    static HapticsBackend& Backend();
    // The installed back end as a T, or nullptr when it is another kind.
    template <typename T> static T* BackendAs() { return dynamic_cast<T*>(&Backend()); }

    static int ApiLevel();
    static void SetApiLevel(int level);
    static bool HasAmplitudeControl() { return ApiLevel() >= kAmplitudeApiLevel; }

    static void Vibrate(const HapticPulse& pulse);
    static void Vibrate(const HapticWaveform& waveform);
    static void DefaultVibration();
    static void Cancel();

    // The logging back end and the default API level.
    static void ResetForTests();
};

} // namespace engine
