/*
 * Produces flat-coloured frames with a white progress bar from a JSON description, and holds the
 * process-wide factory that decides which decoder a player gets. Open checks the description and
 * stores size, length and colour. Render computes a frame from those stored values and the given
 * time alone, so times may be asked for in any order.
 */
#include "engine/video/VideoDecoder.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <algorithm>
#include <cmath>

namespace engine
{
namespace
{
constexpr std::string_view kOperation = "VideoPlayer.Prepare";
constexpr int kMaxSide = 4096;

Video::DecoderFactory& Factory()
{
    // Built on the first call, so a factory can be installed even during static initialisation; it
    // stays empty until then.
    static Video::DecoderFactory factory;
    return factory;
}

bool ReadSide(const nlohmann::json& document, const std::string& file, const char* key, int fallback,
              int& out)
{
    // Set first, so that a missing key counts as success with the default, while a present but
    // wrong value is an error.
    out = fallback;
    if (!document.contains(key))
        return true;
    const nlohmann::json& value = document[key];
    // The type test must come first, as reading a number from a string or an array throws. A value
    // written as 540.0 is a float and is refused. The range is compared in 64 bits, before the
    // narrowing to int.
    if (!value.is_number_integer() || value.get<std::int64_t>() < 1 || value.get<std::int64_t>() > kMaxSide)
    {
        Log::Error("{} \"{}\" at /{}: expected a whole number of pixels in 1..{}, got {}", kOperation, file,
                   key, kMaxSide, value.dump());
        return false;
    }
    out = value.get<int>();
    return true;
}

std::uint8_t ToByte(double channel)
{
    // Rounds to nearest: 0.5 gives 127.5 and so 128, the same grey as m_Color starts with. Values
    // outside 0..1 are clamped, not refused.
    return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0, 1.0) * 255.0));
}
} // namespace

bool NullVideoDecoder::Open(std::string_view assetPath, VideoInfo& info)
{
    const std::string file = std::string(assetPath) + ".json";
    std::optional<nlohmann::json> document = Resources::ReadDocument(file, "video", kOperation, nullptr);
    if (!document)
        return false;
    // A missing length turns into JSON null, which fails the number test, so absent and mistyped
    // lengths share one error.
    const nlohmann::json length = document->value("length", nlohmann::json());
    if (!length.is_number() || length.get<double>() < 0)
    {
        Log::Error("{} \"{}\" at /length: expected the length in seconds (0 or more), got {}", kOperation,
                   file, length.dump());
        return false;
    }
    // Collected in a local, so a later bad field leaves both the caller's info and the stored
    // state as they were.
    VideoInfo read;
    read.length = length.get<double>();
    if (!ReadSide(*document, file, "width", kDefaultWidth, read.width) ||
        !ReadSide(*document, file, "height", kDefaultHeight, read.height))
        return false;
    const nlohmann::json color = document->value("color", nlohmann::json::array({0.5, 0.5, 0.5}));
    if (!color.is_array() || color.size() != 3 ||
        !std::all_of(color.begin(), color.end(), [](const nlohmann::json& c) { return c.is_number(); }))
    {
        Log::Error("{} \"{}\" at /color: expected [r, g, b] in 0..1, got {}", kOperation, file, color.dump());
        return false;
    }
    for (int i = 0; i < 3; ++i)
        m_Color[i] = ToByte(color[static_cast<std::size_t>(i)].get<double>());
    m_Info = read;
    info = read;
    return true;
}

void NullVideoDecoder::Render(double time, std::span<std::uint8_t> rgba)
{
    const auto width = static_cast<std::size_t>(m_Info.width);
    const auto height = static_cast<std::size_t>(m_Info.height);
    if (rgba.size() < width * height * 4)
        return;
    // A video of length 0 shows a full bar, which also avoids dividing by zero.
    const double progress = m_Info.length > 0 ? std::clamp(time / m_Info.length, 0.0, 1.0) : 1.0;
    // At 3 s of a 6 s video 540 pixels wide, progress is 0.5 and the bar covers columns 0 to 269.
    const auto barEnd = static_cast<std::size_t>(std::lround(progress * static_cast<double>(width)));
    // A height of 960 gives 30 rows; heights below 32 still get one.
    const std::size_t barRows = std::max<std::size_t>(height / 32, 1);
    for (std::size_t y = 0; y < height; ++y)
    {
        const bool barRow = y >= height - barRows;
        for (std::size_t x = 0; x < width; ++x)
        {
            std::uint8_t* pixel = &rgba[(y * width + x) * 4];
            const bool bar = barRow && x < barEnd;
            pixel[0] = bar ? 255 : m_Color[0];
            pixel[1] = bar ? 255 : m_Color[1];
            pixel[2] = bar ? 255 : m_Color[2];
            pixel[3] = 255;
        }
    }
}

void Video::SetDecoderFactory(DecoderFactory factory)
{
    // Takes effect for later CreateDecoder calls; decoders already handed out are untouched.
    Factory() = std::move(factory);
}

std::unique_ptr<VideoDecoder> Video::CreateDecoder()
{
    // An empty function tests false, and calling it would throw.
    if (Factory())
        return Factory()();
    return std::make_unique<NullVideoDecoder>();
}

} // namespace engine
