#pragma once

#include "engine/audio/AudioMixer.h"

#include <memory>
#include <string_view>

namespace engine
{

// Where the mixer's output goes. A back end is opened by Audio::Install and closed when replaced or at
// Audio::Shutdown; the mixer outlives every back end.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;
    virtual std::string_view Name() const = 0;
    // Starts pulling sound from `mixer` (which stays valid until Close); false when no output can be opened
    // (the reason is logged by the back end).
    virtual bool Open(AudioMixer& mixer) = 0;
    virtual void Close() = 0;
    // Once per game frame, after the after-update callbacks, with the frame's unscaled length in seconds.
    virtual void OnFrame(double unscaledDelta) { (void)unscaledDelta; }
};

// No device: each game frame it mixes as many output frames as the frame lasted (unscaled time, so sound goes
// on while the time scale is 0, as on a device), into a scratch buffer that tests may read. Headless runs and
// tests use it; one-shot sounds so end after their length in game frames.
class NullAudioBackend final : public AudioBackend
{
public:
    std::string_view Name() const override { return "null"; }
    bool Open(AudioMixer& mixer) override;
    void Close() override;
    void OnFrame(double unscaledDelta) override;

    // Output frames mixed since Open.
    std::int64_t FramesMixed() const { return m_FramesMixed; }
    // The largest absolute sample mixed since Open (or ResetPeak).
    float Peak() const { return m_Peak; }
    void ResetPeak() { m_Peak = 0; }
    // The samples of the last frame's mix (interleaved stereo).
    const std::vector<float>& LastMix() const { return m_Buffer; }

private:
    AudioMixer* m_Mixer = nullptr;
    double m_PendingFrames = 0; // output frames owed, fractional
    std::int64_t m_FramesMixed = 0;
    float m_Peak = 0;
    std::vector<float> m_Buffer;
};

// The sound device through SDL2's audio subsystem (stereo float at the mixer's rate); its audio thread pulls
// from the mixer. SDL_AUDIODRIVER=dummy opens a device that plays nowhere, for tests.
class SdlAudioBackend final : public AudioBackend
{
public:
    ~SdlAudioBackend() override;
    std::string_view Name() const override { return "sdl"; }
    bool Open(AudioMixer& mixer) override;
    void Close() override;

    // The device's id while open, 0 otherwise.
    std::uint32_t Device() const { return m_Device; }

private:
    static void Pull(void* userData, std::uint8_t* stream, int length);

    AudioMixer* m_Mixer = nullptr;
    std::uint32_t m_Device = 0;
    bool m_SubsystemStarted = false;
};

// The process's sound output: one mixer, one back end. Main thread only (the mixer itself is thread-safe).
class Audio
{
public:
    // Stops every voice, closes the current back end and opens `backend`, hooked to the end of each frame's
    // after-update phase. When it fails to open, the null back end is installed in its place (one warning
    // logged) and the call returns false. Call again after Runtime::ResetForTests, which drops the hook.
    static bool Install(std::unique_ptr<AudioBackend> backend);
    // Stops every voice and closes the back end; the mixer stays usable but nothing advances it.
    static void Shutdown();

    static AudioMixer& Mixer();
    // The installed back end, nullptr before Install and after Shutdown.
    static AudioBackend* Backend();
    // The installed back end as a T, or nullptr when another kind (or none) is installed.
    template <typename T> static T* BackendAs() { return dynamic_cast<T*>(Backend()); }
};

} // namespace engine
