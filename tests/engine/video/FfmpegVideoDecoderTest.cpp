/*
 * Checks video decoding against a real MP4 that the tests encode themselves in memory, so no
 * binary file is needed. EncodeVideo turns a list of colours into one solid frame each, and
 * libavformat writes the file through MemoryOutput's callbacks. The tests then open it by path
 * from an in-memory asset source, render at chosen times and compare pixels with the colours. The
 * last fixture runs the same video through a player and the runtime's frames.
 */
#include "engine/video/FfmpegVideoDecoder.h"

#include "engine/core/AssetSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/video/VideoPlayer.h"
#include "tests/support/RuntimeFixture.h"

// The FFmpeg headers are plain C, so without this block their functions would get C++ linkage
// names and fail to link.
extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace engine
{
namespace
{

using Rgb = std::array<int, 3>;

// Both sizes are even because the chroma planes have half the width and half the height, here 24 x
// 16.
constexpr int kWidth = 48;
constexpr int kHeight = 32;
constexpr int kFramesPerSecond = 10;
// One solid colour per frame, 0.1 s each.
const std::vector<Rgb> kFrameColors = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}, {40, 40, 40}};

// The write callback's data became const in newer libavformat.
#if defined(FF_API_AVIO_WRITE_NONCONST) && !FF_API_AVIO_WRITE_NONCONST
using WrittenBytes = const std::uint8_t*;
#else
using WrittenBytes = std::uint8_t*;
#endif

// Grows a string as libavformat writes the file, with seeking (the MP4 muxer goes back to fill in sizes).
struct MemoryOutput
{
    std::string bytes;
    // Where the next write goes; after a seek back it lies before the end of the bytes.
    std::int64_t position = 0;

    static int Write(void* opaque, WrittenBytes data, int size)
    {
        auto& out = *static_cast<MemoryOutput*>(opaque);
        const auto end = static_cast<std::size_t>(out.position) + static_cast<std::size_t>(size);
        // Grows but never shrinks, because a write after a seek back replaces bytes in the middle.
        // With 100 bytes, 8 written at 40 keep the size, while 8 written at 96 make it 104.
        if (out.bytes.size() < end)
            out.bytes.resize(end);
        std::memcpy(out.bytes.data() + out.position, data, static_cast<std::size_t>(size));
        out.position += size;
        return size;
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
    {
        auto& out = *static_cast<MemoryOutput*>(opaque);
        // This is a question about the size, not a move, so the position must stay as it is.
        if (whence & AVSEEK_SIZE)
            return static_cast<std::int64_t>(out.bytes.size());
        // The force flag may be combined with the origin and has to be removed before comparing.
        const int from = whence & ~AVSEEK_FORCE;
        const std::int64_t base = from == SEEK_CUR   ? out.position
                                  : from == SEEK_END ? static_cast<std::int64_t>(out.bytes.size())
                                                     : 0;
        out.position = base + offset;
        return out.position;
    }
};

// Full-range RGB to the limited-range BT.601 YUV that decoders turn back into RGB by default.
void FillFrame(AVFrame& frame, const Rgb& rgb)
{
    const double r = rgb[0] / 255.0;
    const double g = rgb[1] / 255.0;
    const double b = rgb[2] / 255.0;
    // Luma runs from 16 to 235 and chroma is centred on 128. Red gives y 81, u 90, v 240; white
    // gives 235, 128, 128.
    const auto y = static_cast<std::uint8_t>(std::lround(16 + 65.481 * r + 128.553 * g + 24.966 * b));
    const auto u = static_cast<std::uint8_t>(std::lround(128 - 37.797 * r - 74.203 * g + 112.0 * b));
    const auto v = static_cast<std::uint8_t>(std::lround(128 + 112.0 * r - 93.786 * g - 18.214 * b));
    // Filled row by row because linesize can be larger than the width when rows are padded.
    for (int row = 0; row < frame.height; ++row)
        std::memset(frame.data[0] + row * frame.linesize[0], y, static_cast<std::size_t>(frame.width));
    for (int row = 0; row < frame.height / 2; ++row)
    {
        std::memset(frame.data[1] + row * frame.linesize[1], u, static_cast<std::size_t>(frame.width / 2));
        std::memset(frame.data[2] + row * frame.linesize[2], v, static_cast<std::size_t>(frame.width / 2));
    }
}

void WritePackets(AVCodecContext& codec, AVFormatContext& format, AVStream& stream, AVPacket& packet)
{
    // One frame sent may yield no packet or several, so this reads until the encoder wants more
    // input or is finished. The function returns void because ASSERT_GE can only be used in such
    // functions.
    while (avcodec_receive_packet(&codec, &packet) == 0)
    {
        // One frame long: the muxer counts the last frame into the length only with its duration.
        packet.duration = 1;
        // The muxer may choose another time base than the codec's tenths of a second. This
        // converts the duration along with the timestamps, so the duration has to be set before
        // it.
        av_packet_rescale_ts(&packet, codec.time_base, stream.time_base);
        packet.stream_index = stream.index;
        ASSERT_GE(av_interleaved_write_frame(&format, &packet), 0);
    }
}

// An MP4 file of MPEG-4 part 2 video, one frame per colour, made in memory.
std::string EncodeVideo(const std::vector<Rgb>& colors)
{
    MemoryOutput output;
    AVFormatContext* format = nullptr;
    avformat_alloc_output_context2(&format, nullptr, "mp4", nullptr);
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!format || !encoder)
    {
        ADD_FAILURE() << "no MP4 muxer or MPEG-4 encoder in this libavcodec";
        avformat_free_context(format);
        return {};
    }
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = kWidth;
    codec->height = kHeight;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, kFramesPerSecond};
    codec->framerate = AVRational{kFramesPerSecond, 1};
    // At least every second frame is a key frame and the others depend on the one before. Without
    // B-frames, packets leave the encoder in display order.
    codec->gop_size = 2;
    codec->max_b_frames = 0;
    // Far more than such a small picture needs, which helps the decoded colours stay within the
    // tests' tolerance.
    codec->bit_rate = 4'000'000;
    // MP4 stores the codec's setup data once in the file header instead of in the stream. The flag
    // only works if set before the encoder is opened.
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    EXPECT_EQ(avcodec_open2(codec, encoder, nullptr), 0);
    // Copied after opening, because the encoder produces its setup data at that point.
    avcodec_parameters_from_context(stream->codecpar, codec);
    stream->time_base = codec->time_base;

    // libavformat may replace this buffer, so it must come from av_malloc and is later freed
    // through the context, not through this pointer.
    auto* buffer = static_cast<std::uint8_t*>(av_malloc(4096));
    format->pb =
        avio_alloc_context(buffer, 4096, 1, &output, nullptr, &MemoryOutput::Write, &MemoryOutput::Seek);
    EXPECT_GE(avformat_write_header(format, nullptr), 0);

    AVFrame* frame = av_frame_alloc();
    frame->format = codec->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    // Allocates the planes from the format and size, so these have to be set first.
    av_frame_get_buffer(frame, 0);
    AVPacket* packet = av_packet_alloc();
    for (std::size_t i = 0; i < colors.size(); ++i)
    {
        // The encoder may still hold the previous picture's buffer. This gives the frame a new one
        // in that case, so filling it does not change a picture already sent.
        av_frame_make_writable(frame);
        FillFrame(*frame, colors[i]);
        // Counted in codec ticks of 0.1 s, so frame 3 starts at 0.3 s.
        frame->pts = static_cast<std::int64_t>(i);
        avcodec_send_frame(codec, frame);
        WritePackets(*codec, *format, *stream, *packet);
    }
    // A null frame tells the encoder that no more will come, so it hands out what it still holds.
    // Those packets must be written before the trailer.
    avcodec_send_frame(codec, nullptr);
    WritePackets(*codec, *format, *stream, *packet);
    // Completes the file's index and flushes the buffered bytes into the output, which is why the
    // string is only read afterwards.
    av_write_trailer(format);

    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    // Freeing the I/O context does not free its buffer, so the buffer goes first, while the
    // context can still be reached through the format.
    av_freep(&format->pb->buffer);
    avio_context_free(&format->pb);
    avformat_free_context(format);
    return output.bytes;
}

// The test video, encoded once for all tests.
const std::string& TestVideo()
{
    // If encoding fails, the empty string is kept as well, and the failure is recorded only in the
    // test that called first.
    static const std::string video = EncodeVideo(kFrameColors);
    return video;
}

Rgb PixelAt(const std::vector<std::uint8_t>& rgba, int x, int y)
{
    // Four bytes per pixel in rows without padding, so it only suits pictures kWidth wide. The
    // last pixel (47, 31) is at (31 * 48 + 47) * 4 = 6140. Alpha is left out.
    const std::size_t at = (static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)) * 4;
    return {rgba[at], rgba[at + 1], rgba[at + 2]};
}

// The tolerance covers rounding in the colour conversion and the loss from compression.
void ExpectNear(const Rgb& actual, const Rgb& expected, int tolerance = 8)
{
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "channel " << i;
}

class FfmpegVideoDecoderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The placeholder exists only as a description, found under the video's path with ".json"
        // added; there is no file at the video path itself.
        AssetSource::InstallMemory(
            {{"videos/ad.mp4", TestVideo()},
             {"videos/broken.mp4", "this is no video at all"},
             {"videos/placeholder.mp4.json",
              R"({"kind": "video", "length": 2, "width": 4, "height": 2, "color": [0, 1, 0]})"}});
    }
    void TearDown() override { AssetSource::InstallMemory({}); }

    // Exactly one RGBA frame, 48 * 32 * 4 = 6144 bytes.
    std::vector<std::uint8_t> m_Pixels = std::vector<std::uint8_t>(kWidth * kHeight * 4);
};

TEST_F(FfmpegVideoDecoderTest, OpensARealVideoWithItsSizeAndLength)
{
    // Reports a failed encoding here, before it could look like a decoder that cannot open files.
    ASSERT_FALSE(TestVideo().empty());
    FfmpegVideoDecoder decoder;
    VideoInfo info;
    ASSERT_TRUE(decoder.Open("videos/ad.mp4", info));
    EXPECT_EQ(info.width, kWidth);
    EXPECT_EQ(info.height, kHeight);
    // Five frames of 0.1 s; without the last packet's duration the length would come out shorter.
    EXPECT_NEAR(info.length, 0.5, 0.01);
}

TEST_F(FfmpegVideoDecoderTest, EachTimeShowsTheFrameThatStartedLast)
{
    FfmpegVideoDecoder decoder;
    VideoInfo info;
    ASSERT_TRUE(decoder.Open("videos/ad.mp4", info));
    struct Case
    {
        double time;
        std::size_t frame;
    };
    // Forward, exactly on a frame's start, past the end (the last frame stays), then back (a rewind).
    for (const Case& c : {Case{0.0, 0}, Case{0.05, 0}, Case{0.1, 1}, Case{0.25, 2}, Case{0.3, 3},
                          Case{0.45, 4}, Case{3.0, 4}, Case{0.15, 1}, Case{0.0, 0}})
    {
        // One decoder serves all cases, so each starts from the state the previous one left. Going
        // from 3.0 to 0.15 makes it return to frame 1 after reaching the end.
        SCOPED_TRACE(c.time);
        decoder.Render(c.time, m_Pixels);
        const Rgb& expected = kFrameColors[c.frame];
        // The first, middle and last pixels together show that the whole buffer was written with
        // the right row length.
        ExpectNear(PixelAt(m_Pixels, 0, 0), expected);
        ExpectNear(PixelAt(m_Pixels, kWidth / 2, kHeight / 2), expected);
        ExpectNear(PixelAt(m_Pixels, kWidth - 1, kHeight - 1), expected);
        EXPECT_EQ(m_Pixels[3], 255) << "opaque";
    }
}

TEST_F(FfmpegVideoDecoderTest, DecodesNoFurtherThanTheTimeAskedFor)
{
    FfmpegVideoDecoder decoder;
    VideoInfo info;
    ASSERT_TRUE(decoder.Open("videos/ad.mp4", info));
    EXPECT_EQ(decoder.DecodedFrameCount(), 0) << "opening decodes nothing";
    decoder.Render(0.0, m_Pixels);
    // The decoder may need the next frame's start time to know that the current one is still
    // showing.
    EXPECT_LE(decoder.DecodedFrameCount(), 2) << "the frame shown and at most one ahead";
    decoder.Render(0.0, m_Pixels);
    EXPECT_LE(decoder.DecodedFrameCount(), 2) << "the same time again decodes nothing";
    decoder.Render(0.2, m_Pixels);
    // Frames 0 to 2 and one ahead make four.
    EXPECT_LE(decoder.DecodedFrameCount(), 4);
    decoder.Render(1.0, m_Pixels);
    // Past the end, each of the five frames has been decoded once and none twice.
    EXPECT_EQ(decoder.DecodedFrameCount(), static_cast<std::int64_t>(kFrameColors.size()));
}

TEST_F(FfmpegVideoDecoderTest, AFileThatIsNoVideoFailsWithOneErrorNamingIt)
{
    struct Case
    {
        const char* path;
        const char* cause;
    };
    for (const Case& c : {Case{"videos/broken.mp4", "not a video file"}, Case{"videos/none.mp4", "missing"}})
    {
        SCOPED_TRACE(c.path);
        LogCapture capture;
        FfmpegVideoDecoder decoder;
        VideoInfo info;
        EXPECT_FALSE(decoder.Open(c.path, info));
        EXPECT_EQ(capture.Count(LogLevel::Error, c.path), 1);
        EXPECT_EQ(capture.Count(LogLevel::Error, c.cause), 1);
        // Rendering after a failed open has to be harmless, as a caller may not have checked the
        // result.
        decoder.Render(0.0, m_Pixels);

        LogCapture quiet;
        EXPECT_FALSE(decoder.TryOpen(c.path, info));
        // The empty text matches any message, so this counts all errors.
        EXPECT_EQ(quiet.Count(LogLevel::Error, ""), 0) << "TryOpen logs nothing";
    }
}

TEST_F(FfmpegVideoDecoderTest, SmallerBuffersAreLeftAlone)
{
    FfmpegVideoDecoder decoder;
    VideoInfo info;
    ASSERT_TRUE(decoder.Open("videos/ad.mp4", info));
    // 16 bytes cannot hold the 6144 of a frame, so nothing may be written, not even a part. The
    // sevens would reveal any change.
    std::vector<std::uint8_t> small(16, 7);
    decoder.Render(0.0, small);
    EXPECT_EQ(small, std::vector<std::uint8_t>(16, 7));
}

TEST_F(FfmpegVideoDecoderTest, TheSelectingDecoderUsesFfmpegForRealVideosAndTheNullDecoderForDescriptions)
{
    SelectingVideoDecoder real;
    VideoInfo info;
    ASSERT_TRUE(real.Open("videos/ad.mp4", info));
    // The cast to the concrete type is how the test sees which decoder was picked.
    EXPECT_NE(dynamic_cast<const FfmpegVideoDecoder*>(real.Chosen()), nullptr);
    real.Render(0.0, m_Pixels);
    ExpectNear(PixelAt(m_Pixels, 1, 1), kFrameColors[0]);

    SelectingVideoDecoder placeholder;
    ASSERT_TRUE(placeholder.Open("videos/placeholder.mp4", info));
    EXPECT_NE(dynamic_cast<const NullVideoDecoder*>(placeholder.Chosen()), nullptr);
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.length, 2.0);

    LogCapture capture;
    SelectingVideoDecoder neither;
    EXPECT_FALSE(neither.Open("videos/broken.mp4", info));
    EXPECT_EQ(neither.Chosen(), nullptr);
    // Although neither decoder can open the file, the user sees one error and not one for each
    // attempt.
    EXPECT_EQ(capture.Count(LogLevel::Error, "videos/broken.mp4"), 1);
}

class FfmpegVideoPlayerTest : public testing::RuntimeFixture
{
protected:
    void SetUp() override
    {
        RuntimeFixture::SetUp();
        AssetSource::InstallMemory({{"videos/ad.mp4", TestVideo()}});
        FfmpegVideoDecoder::InstallAsDefault();
    }
    void TearDown() override
    {
        // The factory is global, so it is reset here; otherwise later tests would still create
        // FFmpeg decoders.
        Video::SetDecoderFactory({});
        AssetSource::InstallMemory({});
        RuntimeFixture::TearDown();
    }
};

TEST_F(FfmpegVideoPlayerTest, APlayerShowsTheRealVideosFramesAtItsPace)
{
    auto& player = *GameObject::Create("Video").AddComponent<VideoPlayer>();
    player.SetUrl("videos/ad.mp4");
    player.Play();
    // The player needs a frame of the runtime to open the video and show its first picture.
    RunFrames(1);
    ASSERT_TRUE(player.IsPrepared());
    EXPECT_EQ(player.GetWidth(), kWidth);
    EXPECT_EQ(player.GetHeight(), kHeight);
    ExpectNear(PixelAt(player.GetPixels(), 2, 2), kFrameColors[0]);
    // 0.02 s a frame: 0.14 s later the second frame shows.
    RunFrames(7);
    EXPECT_TRUE(player.IsPlaying());
    // Whether or not the first frame already moved the clock, playback is now at 0.14 or 0.16 s,
    // well inside the second picture's span from 0.1 to 0.2 s.
    ExpectNear(PixelAt(player.GetPixels(), 2, 2), kFrameColors[1]);
}

} // namespace
} // namespace engine
