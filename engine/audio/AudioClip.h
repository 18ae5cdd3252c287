#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine
{

// Decoded sound: interleaved float samples in [-1, 1], mono or stereo, at kSampleRate frames per second.
// Immutable once made and shared (std::shared_ptr<const AudioClip>) by every source and voice that plays it,
// so a clip lives as long as its last player, even after the cache forgets it.
class AudioClip
{
public:
    static constexpr int kSampleRate = 44100;

    // A clip from samples already at kSampleRate; `channels` is 1 or 2 and samples.size() a multiple of it
    // (asserted).
    static std::shared_ptr<const AudioClip> FromSamples(std::string name, int channels,
                                                        std::vector<float> samples);

    // Decodes a WAV (RIFF) or Ogg Vorbis file held in memory, told apart by their first bytes, converting to
    // float at kSampleRate; more than two channels are mixed down to stereo. nullptr, with one logged error
    // naming `name` (the asset path, for messages), when the bytes are neither or are damaged. With `error`
    // given, the message goes there instead of the log.
    static std::shared_ptr<const AudioClip> Decode(std::string name, std::span<const std::uint8_t> bytes,
                                                   std::string* error = nullptr);

    // The clip at an asset path ("sounds/COIN.wav"), read through engine::AssetSource and decoded once; later
    // calls with the same path give the same clip. nullptr, with one logged error, when the file is missing
    // or cannot be decoded (a failed path is tried again on the next call). With `error` given, the message
    // goes there instead of the log (for loaders that report it with their own file and key).
    static std::shared_ptr<const AudioClip> Load(std::string_view assetPath, std::string* error = nullptr);
    // Forgets every cached clip (clips in use stay alive with their holders).
    static void ClearCache();

    const std::string& Name() const { return m_Name; }
    int Channels() const { return m_Channels; }
    // Sample frames (one sample per channel each).
    std::int64_t FrameCount() const { return static_cast<std::int64_t>(m_Samples.size()) / m_Channels; }
    // Seconds at normal pitch.
    double Length() const { return static_cast<double>(FrameCount()) / kSampleRate; }
    const std::vector<float>& Samples() const { return m_Samples; }
    // The sample of `channel` at `frame`; frames outside the clip read as silence.
    float Sample(std::int64_t frame, int channel) const
    {
        if (frame < 0 || frame >= FrameCount())
            return 0.0f;
        return m_Samples[static_cast<std::size_t>(frame * m_Channels + channel)];
    }

private:
    AudioClip(std::string name, int channels, std::vector<float> samples);

    std::string m_Name;
    int m_Channels = 1;
    std::vector<float> m_Samples;
};

} // namespace engine
