#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine::testing
{

// A PCM WAV file in memory: 8-bit unsigned or 16-bit signed samples, interleaved.
struct WavDef
{
    int channels = 1;
    int sampleRate = 44100;
    int bitsPerSample = 16;
    std::vector<int> samples; // raw sample values in the file's format
};

inline void AppendLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>((value >> (8 * i)) & 0xFF));
}

inline std::vector<std::uint8_t> WavBytes(const WavDef& def)
{
    const int bytesPerSample = def.bitsPerSample / 8;
    const auto dataSize =
        static_cast<std::uint32_t>(def.samples.size() * static_cast<std::size_t>(bytesPerSample));
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataSize);
    auto tag = [&](const char* text)
    {
        for (int i = 0; i < 4; ++i)
            out.push_back(static_cast<std::uint8_t>(text[i]));
    };
    tag("RIFF");
    AppendLe(out, 36 + dataSize, 4);
    tag("WAVE");
    tag("fmt ");
    AppendLe(out, 16, 4);
    AppendLe(out, 1, 2); // PCM
    AppendLe(out, static_cast<std::uint32_t>(def.channels), 2);
    AppendLe(out, static_cast<std::uint32_t>(def.sampleRate), 4);
    AppendLe(out, static_cast<std::uint32_t>(def.sampleRate * def.channels * bytesPerSample), 4);
    AppendLe(out, static_cast<std::uint32_t>(def.channels * bytesPerSample), 2);
    AppendLe(out, static_cast<std::uint32_t>(def.bitsPerSample), 2);
    tag("data");
    AppendLe(out, dataSize, 4);
    for (int sample : def.samples)
        AppendLe(out, static_cast<std::uint32_t>(sample), bytesPerSample);
    return out;
}

// The same bytes as a string, for engine::AssetSource::InstallMemory.
inline std::string WavText(const WavDef& def)
{
    std::vector<std::uint8_t> bytes = WavBytes(def);
    return std::string(bytes.begin(), bytes.end());
}

// A mono 16-bit WAV of `frames` frames all at `value` (-32768..32767).
inline WavDef ConstantWav(int frames, int value)
{
    WavDef def;
    def.samples.assign(static_cast<std::size_t>(frames), value);
    return def;
}

} // namespace engine::testing
