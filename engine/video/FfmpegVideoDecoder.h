#pragma once

#include "engine/video/VideoDecoder.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string_view>

namespace engine
{

// Decodes real video files with FFmpeg's libraries: any container libavformat reads holding a video stream
// libavcodec decodes (MP4 with H.264 or MPEG-4 part 2, WebM, ...). The file is read whole through the asset
// source when it is opened and kept in memory until the decoder goes. Frames are decoded on demand, as far
// as the time asked for and no further (at most one frame ahead), converted to RGBA and kept until a later
// frame is due. Sound tracks are ignored. FFmpeg's own console messages are switched off for the process when
// the first decoder is made. Main thread only.
class FfmpegVideoDecoder final : public VideoDecoder
{
public:
    // The largest frame side accepted, pixels (as for the null decoder).
    static constexpr int kMaxSide = 4096;

    FfmpegVideoDecoder();
    ~FfmpegVideoDecoder() override;
    FfmpegVideoDecoder(const FfmpegVideoDecoder&) = delete;
    FfmpegVideoDecoder& operator=(const FfmpegVideoDecoder&) = delete;

    // Opens the file and its best video stream; false, with one error naming the file and the cause, when it
    // is missing or no video can be decoded from it. Opening again closes the previous file first.
    bool Open(std::string_view assetPath, VideoInfo& info) override;
    // As Open, but logs nothing: for telling whether a file is a real video.
    bool TryOpen(std::string_view assetPath, VideoInfo& info);
    // The frame shown at `time` seconds: the last one that starts at or before it (the first frame before the
    // first one starts). Going back in time rewinds to the start and decodes forward again. Nothing is
    // written when `rgba` is smaller than width × height × 4 bytes or no file is open.
    void Render(double time, std::span<std::uint8_t> rgba) override;

    // Frames decoded since the file was opened or rewound (for tests of the decoding pace).
    std::int64_t DecodedFrameCount() const;

    // Makes players use a SelectingVideoDecoder (Video::SetDecoderFactory).
    static void InstallAsDefault();

private:
    struct State;

    bool OpenFile(std::string_view assetPath, VideoInfo& info, bool logErrors);

    std::unique_ptr<State> m_State; // null while no file is open
};

// Chooses a decoder per file when it is opened: FFmpeg for a file that is a real video; otherwise the null
// decoder when a ".json" description lies beside the path (the placeholder videos of headless runs and
// tests). Neither: Open fails with FFmpeg's error naming the file.
class SelectingVideoDecoder final : public VideoDecoder
{
public:
    bool Open(std::string_view assetPath, VideoInfo& info) override;
    void Render(double time, std::span<std::uint8_t> rgba) override;

    // The decoder chosen by the last successful Open; null before one.
    const VideoDecoder* Chosen() const { return m_Chosen.get(); }

private:
    std::unique_ptr<VideoDecoder> m_Chosen;
};

} // namespace engine
