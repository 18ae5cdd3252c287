#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace engine
{

// What an opened video holds.
struct VideoInfo
{
    int width = 0;     // pixels, above 0
    int height = 0;    // pixels, above 0
    double length = 0; // seconds, 0 or more
};

// Turns one video file into frames. A player owns one decoder per opened file. Main thread only.
class VideoDecoder
{
public:
    virtual ~VideoDecoder() = default;
    // Opens the file at an asset path; false when it cannot be played (the decoder logs why, naming the
    // file).
    virtual bool Open(std::string_view assetPath, VideoInfo& info) = 0;
    // Writes the frame shown at `time` seconds (clamped to the video) into `rgba`: width × height pixels of
    // 8-bit red, green, blue and alpha, rows from the top.
    virtual void Render(double time, std::span<std::uint8_t> rgba) = 0;
};

// Stands in for a real decoder where none is built in (headless runs, tests, and builds without a video
// library). A video is described by a small JSON file beside it, named after it with ".json" added
// ("videos/ad_1.mp4" is described by "videos/ad_1.mp4.json"); the video file itself is never read:
//
//   {"kind": "video", "name": "ad_1", "length": 6.0, "width": 540, "height": 960, "color": [0.9, 0.5, 0.1]}
//
// length: seconds the video plays (required, 0 or more); width, height: frame size in pixels (default 540 ×
// 960); color: RGB in [0, 1] of the picture (default grey). A frame is that colour with a white progress bar
// along its bottom edge, so a player on screen shows that it plays.
class NullVideoDecoder final : public VideoDecoder
{
public:
    static constexpr int kDefaultWidth = 540;
    static constexpr int kDefaultHeight = 960;

    bool Open(std::string_view assetPath, VideoInfo& info) override;
    void Render(double time, std::span<std::uint8_t> rgba) override;

private:
    VideoInfo m_Info;
    std::uint8_t m_Color[3] = {128, 128, 128};
};

// Which decoder players use. The null decoder until another factory is installed.
class Video
{
public:
    using DecoderFactory = std::function<std::unique_ptr<VideoDecoder>()>;
    // Replaces the factory; an empty function restores the null decoder's.
    static void SetDecoderFactory(DecoderFactory factory);
    static std::unique_ptr<VideoDecoder> CreateDecoder();
};

} // namespace engine
