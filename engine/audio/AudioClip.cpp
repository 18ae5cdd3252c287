/*
 * Turns WAV and Ogg Vorbis bytes into clips the mixer can read without further conversion. Load
 * looks in a path-keyed cache, reads the file on a miss and hands the bytes to Decode, which picks
 * a decoder by the leading bytes. Both decoders describe their output as RawPcm and pass it to
 * Finish, which validates the format, converts it through SDL and builds the clip. A failure at
 * any step gives nullptr and one message, and only successful clips enter the cache.
 */
#include "engine/audio/AudioClip.h"

#include "engine/base/Assert.h"
#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"

#include <SDL.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>

namespace engine
{
namespace
{
constexpr int kMaxChannels = 2;

// Raw PCM as a decoder gave it, before conversion to our float format.
struct RawPcm
{
    SDL_AudioFormat format = AUDIO_S16SYS;
    int channels = 0;
    int sampleRate = 0;
    // Borrowed from the decoder, which frees it after Finish returns; the size is in bytes, not
    // samples.
    const std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
};

// Logs the message, or hands it to the caller when `error` is given.
template <typename... Args>
void Report(std::string* error, fmt::format_string<Args...> format, Args&&... args)
{
    std::string message = fmt::format(format, std::forward<Args>(args)...);
    if (error)
        *error = std::move(message);
    else
        Log::Error("{}", message);
}

bool StartsWith(std::span<const std::uint8_t> bytes, std::string_view magic)
{
    // The size is compared first so that a file shorter than the magic is rejected without reading
    // past its end.
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

// Converts any PCM layout SDL knows to interleaved float at kSampleRate with at most two channels, in one
// pass of SDL's converter over a buffer sized for its growth.
std::optional<std::vector<float>> ConvertToFloat(const std::string& name, const RawPcm& pcm, int channels,
                                                 std::string* error)
{
    SDL_AudioCVT cvt{};
    // SDL returns a negative value on failure and 0 when the formats already match, so 0 must not
    // be taken for an error.
    if (SDL_BuildAudioCVT(&cvt, pcm.format, static_cast<Uint8>(pcm.channels), pcm.sampleRate, AUDIO_F32SYS,
                          static_cast<Uint8>(channels), AudioClip::kSampleRate) < 0)
    {
        Report(error, "AudioClip::Decode \"{}\": cannot convert {} channels at {} Hz: {}", name, pcm.channels,
               pcm.sampleRate, SDL_GetError());
        return std::nullopt;
    }
    // SDL converts in place, so the buffer must hold the largest intermediate size, which is the
    // input times len_mult. The extra float keeps it non-empty, and its pointer non-null, even for
    // zero bytes of PCM.
    std::vector<std::uint8_t> buffer(pcm.size * static_cast<std::size_t>(std::max(cvt.len_mult, 1)) +
                                     sizeof(float));
    std::memcpy(buffer.data(), pcm.bytes, pcm.size);
    cvt.buf = buffer.data();
    cvt.len = static_cast<int>(pcm.size);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0)
    {
        Report(error, "AudioClip::Decode \"{}\": conversion failed: {}", name, SDL_GetError());
        return std::nullopt;
    }
    // Without a conversion the input bytes are already the result, and their size comes from
    // pcm.size. For example, 4100 bytes in stereo are 1025 floats; the odd one is dropped, leaving
    // 1024 samples or 512 frames, as FromSamples asserts.
    const std::size_t bytes = cvt.needed ? static_cast<std::size_t>(cvt.len_cvt) : pcm.size;
    // Whole frames only: a converter may leave a partial frame at the end.
    const std::size_t count =
        bytes / sizeof(float) - (bytes / sizeof(float)) % static_cast<std::size_t>(channels);
    std::vector<float> samples(count);
    std::memcpy(samples.data(), buffer.data(), count * sizeof(float));
    return samples;
}

// Shared last step of both decoders. The result owns its own copy of the samples, so the caller
// may free the decoder's buffer as soon as this returns.
std::shared_ptr<const AudioClip> Finish(std::string name, const RawPcm& pcm, std::string* error)
{
    // Checked before converting, because a channel count of zero would become a division by zero
    // in the whole-frame rounding.
    if (pcm.channels <= 0 || pcm.sampleRate <= 0)
    {
        Report(error, "AudioClip::Decode \"{}\": bad format ({} channels at {} Hz)", name, pcm.channels,
               pcm.sampleRate);
        return nullptr;
    }
    // Mono stays mono and stereo stays stereo; a six-channel file asks SDL for two.
    const int channels = std::min(pcm.channels, kMaxChannels);
    std::optional<std::vector<float>> samples = ConvertToFloat(name, pcm, channels, error);
    if (!samples)
        return nullptr;
    return AudioClip::FromSamples(std::move(name), channels, std::move(*samples));
}

std::shared_ptr<const AudioClip> DecodeWav(std::string name, std::span<const std::uint8_t> bytes,
                                           std::string* error)
{
    SDL_RWops* reader = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 makes SDL close the reader itself, whether or not loading succeeds, so there
    // is no close here.
    if (!reader || !SDL_LoadWAV_RW(reader, 1, &format, &buffer, &length))
    {
        Report(error, "AudioClip::Decode \"{}\": not a readable WAV file: {}", name, SDL_GetError());
        return nullptr;
    }
    const RawPcm pcm{format.format, format.channels, format.freq, buffer, length};
    std::shared_ptr<const AudioClip> clip = Finish(std::move(name), pcm, error);
    // The buffer was allocated by SDL and must go back through SDL, after Finish has copied from
    // it.
    SDL_FreeWAV(buffer);
    return clip;
}

std::shared_ptr<const AudioClip> DecodeVorbis(std::string name, std::span<const std::uint8_t> bytes,
                                              std::string* error)
{
    int channels = 0;
    int sampleRate = 0;
    short* output = nullptr;
    // Returns the number of frames, not of single samples, or a negative value on failure. The
    // byte size below therefore multiplies by channels and sample size: 1000 stereo frames are
    // 1000 * 2 * 2 = 4000 bytes.
    const int frames = stb_vorbis_decode_memory(bytes.data(), static_cast<int>(bytes.size()), &channels,
                                                &sampleRate, &output);
    if (frames < 0 || !output)
    {
        Report(error, "AudioClip::Decode \"{}\": not a readable Ogg Vorbis file", name);
        std::free(output);
        return nullptr;
    }
    const RawPcm pcm{AUDIO_S16SYS, channels, sampleRate, reinterpret_cast<const std::uint8_t*>(output),
                     static_cast<std::size_t>(frames) * static_cast<std::size_t>(channels) * sizeof(short)};
    std::shared_ptr<const AudioClip> clip = Finish(std::move(name), pcm, error);
    // The decoder allocates its output with malloc, hence free rather than delete.
    std::free(output);
    return clip;
}

// The transparent std::less<> lets Load search with a string_view without building a string first.
// The map has no lock of its own, so calls to Load and ClearCache must not overlap across threads.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& Cache()
{
    static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> cache;
    return cache;
}
} // namespace

AudioClip::AudioClip(std::string name, int channels, std::vector<float> samples)
    : m_Name(std::move(name)), m_Channels(channels), m_Samples(std::move(samples))
{
}

std::shared_ptr<const AudioClip> AudioClip::FromSamples(std::string name, int channels,
                                                        std::vector<float> samples)
{
    ENGINE_ASSERT(channels == 1 || channels == 2, "an audio clip has one or two channels");
    ENGINE_ASSERT(samples.size() % static_cast<std::size_t>(channels) == 0, "samples must fill whole frames");
    // The constructor is private, which rules out std::make_shared.
    return std::shared_ptr<const AudioClip>(new AudioClip(std::move(name), channels, std::move(samples)));
}

std::shared_ptr<const AudioClip> AudioClip::Decode(std::string name, std::span<const std::uint8_t> bytes,
                                                   std::string* error)
{
    if (StartsWith(bytes, "RIFF"))
        return DecodeWav(std::move(name), bytes, error);
    if (StartsWith(bytes, "OggS"))
        return DecodeVorbis(std::move(name), bytes, error);
    Report(error, "AudioClip::Decode \"{}\": neither a WAV nor an Ogg Vorbis file", name);
    return nullptr;
}

std::shared_ptr<const AudioClip> AudioClip::Load(std::string_view assetPath, std::string* error)
{
    auto& cache = Cache();
    if (auto it = cache.find(assetPath); it != cache.end())
        return it->second;
    std::optional<std::string> content = AssetSource::ReadText(assetPath);
    if (!content)
    {
        Report(error, "AudioClip::Load: no sound file \"{}\"", assetPath);
        return nullptr;
    }
    const std::string& text = *content;
    // The span points into `content`, which has to stay alive until Decode returns.
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(text.data()),
                                              text.size());
    std::shared_ptr<const AudioClip> clip = Decode(std::string(assetPath), bytes, error);
    if (clip)
        cache.emplace(std::string(assetPath), clip);
    return clip;
}

void AudioClip::ClearCache()
{
    Cache().clear();
}

} // namespace engine
