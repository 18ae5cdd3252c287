// videogen: writes the fake-ad clips of the offline mode, small synthetic MP4 files (MPEG-4 part 2, no
// sound): a coloured background, the ad's number in the top-left corner, a large countdown of the seconds
// left in the middle and a progress bar along the bottom edge. The output is bit-exact for a given
// libavcodec, so running it again changes nothing.
//
//     videogen <output folder>        (the repository's assets/videos)

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int kWidth = 270; // pixels: a quarter of the 1080 x 1920 screen, same aspect
constexpr int kHeight = 480;
constexpr int kFramesPerSecond = 10;

struct Rgb
{
    double r = 0;
    double g = 0;
    double b = 0;
};

struct Clip
{
    const char* fileName;
    int number;       // drawn in the corner
    Rgb background;   // at the clip's start
    Rgb backgroundTo; // at its end
    int seconds;      // length
};

const std::array<Clip, 2> kClips = {{
    {"fake_ad_1.mp4", 1, {0.95, 0.55, 0.15}, {0.85, 0.25, 0.20}, 6},
    {"fake_ad_2.mp4", 2, {0.10, 0.60, 0.65}, {0.20, 0.35, 0.75}, 6},
}};

const Rgb kWhite = {1, 1, 1};
const Rgb kShadow = {0.1, 0.1, 0.1};

// An RGB picture, rows from the top.
class Picture
{
public:
    Picture() : m_Pixels(static_cast<std::size_t>(kWidth) * kHeight) {}

    void Fill(const Rgb& color) { std::fill(m_Pixels.begin(), m_Pixels.end(), color); }

    void FillRect(int x, int y, int w, int h, const Rgb& color)
    {
        for (int row = std::max(0, y); row < std::min(kHeight, y + h); ++row)
            for (int column = std::max(0, x); column < std::min(kWidth, x + w); ++column)
                m_Pixels[static_cast<std::size_t>(row) * kWidth + static_cast<std::size_t>(column)] = color;
    }

    // A seven-segment digit in a box of w x h pixels with strokes `t` thick.
    void Digit(int digit, int x, int y, int w, int h, int t, const Rgb& color)
    {
        // Segments a (top), b (top right), c (bottom right), d (bottom), e (bottom left), f (top left), g.
        static constexpr std::array<std::uint8_t, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                                   0x6D, 0x7D, 0x07, 0x7F, 0x6F};
        const std::uint8_t on = kSegments[static_cast<std::size_t>(digit % 10)];
        const int half = h / 2;
        if (on & 0x01)
            FillRect(x, y, w, t, color);
        if (on & 0x02)
            FillRect(x + w - t, y, t, half + t / 2, color);
        if (on & 0x04)
            FillRect(x + w - t, y + half - t / 2, t, h - half + t / 2, color);
        if (on & 0x08)
            FillRect(x, y + h - t, w, t, color);
        if (on & 0x10)
            FillRect(x, y + half - t / 2, t, h - half + t / 2, color);
        if (on & 0x20)
            FillRect(x, y, t, half + t / 2, color);
        if (on & 0x40)
            FillRect(x, y + half - t / 2, w, t, color);
    }

    // Full-range RGB to limited-range BT.601 YUV 4:2:0 (chroma of each 2 x 2 block averaged).
    void ToFrame(AVFrame& frame) const
    {
        for (int row = 0; row < kHeight; ++row)
            for (int column = 0; column < kWidth; ++column)
            {
                const Rgb& c = At(column, row);
                frame.data[0][row * frame.linesize[0] + column] =
                    Byte(16 + 65.481 * c.r + 128.553 * c.g + 24.966 * c.b);
            }
        for (int row = 0; row < kHeight / 2; ++row)
            for (int column = 0; column < kWidth / 2; ++column)
            {
                Rgb sum;
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx)
                    {
                        const Rgb& c = At(column * 2 + dx, row * 2 + dy);
                        sum = {sum.r + c.r / 4, sum.g + c.g / 4, sum.b + c.b / 4};
                    }
                frame.data[1][row * frame.linesize[1] + column] =
                    Byte(128 - 37.797 * sum.r - 74.203 * sum.g + 112.0 * sum.b);
                frame.data[2][row * frame.linesize[2] + column] =
                    Byte(128 + 112.0 * sum.r - 93.786 * sum.g - 18.214 * sum.b);
            }
    }

private:
    const Rgb& At(int x, int y) const
    {
        return m_Pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)];
    }
    static std::uint8_t Byte(double value)
    {
        return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    }

    std::vector<Rgb> m_Pixels;
};

Rgb Mix(const Rgb& a, const Rgb& b, double t)
{
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

void DrawFrame(Picture& picture, const Clip& clip, int frameIndex, int frameCount)
{
    const double progress = static_cast<double>(frameIndex) / static_cast<double>(frameCount - 1);
    // The background changes once a second, so most frames only move the bar (a small file).
    const int second = frameIndex / kFramesPerSecond;
    picture.Fill(Mix(clip.background, clip.backgroundTo, static_cast<double>(second) / (clip.seconds - 1)));
    // The ad's number, top left.
    picture.Digit(clip.number, 20, 20, 36, 60, 8, kWhite);
    // Seconds left, large, with a drop shadow.
    const int secondsLeft = clip.seconds - second;
    constexpr int kDigitW = 120;
    constexpr int kDigitH = 200;
    const int x = (kWidth - kDigitW) / 2;
    const int y = (kHeight - kDigitH) / 2;
    picture.Digit(secondsLeft, x + 6, y + 6, kDigitW, kDigitH, 24, kShadow);
    picture.Digit(secondsLeft, x, y, kDigitW, kDigitH, 24, kWhite);
    // Progress bar along the bottom edge.
    const int barWidth = static_cast<int>(std::lround(progress * kWidth));
    picture.FillRect(0, kHeight - 16, barWidth, 16, kWhite);
}

bool Check(int result, const char* what, const std::string& file)
{
    if (result >= 0)
        return true;
    char text[256] = {};
    av_strerror(result, text, sizeof text);
    std::fprintf(stderr, "videogen: %s: %s: %s\n", file.c_str(), what, text);
    return false;
}

bool WritePackets(AVCodecContext& codec, AVFormatContext& format, AVStream& stream, AVPacket& packet,
                  const std::string& file)
{
    while (avcodec_receive_packet(&codec, &packet) == 0)
    {
        // One frame long: the muxer counts the last frame into the length only with its duration.
        packet.duration = 1;
        av_packet_rescale_ts(&packet, codec.time_base, stream.time_base);
        packet.stream_index = stream.index;
        if (!Check(av_interleaved_write_frame(&format, &packet), "writing a packet", file))
            return false;
    }
    return true;
}

bool WriteClip(const Clip& clip, const std::string& path)
{
    AVFormatContext* format = nullptr;
    if (!Check(avformat_alloc_output_context2(&format, nullptr, "mp4", path.c_str()), "no MP4 muxer", path))
        return false;
    const AVCodec* encoder = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (!encoder)
    {
        std::fprintf(stderr, "videogen: no MPEG-4 encoder in this libavcodec\n");
        avformat_free_context(format);
        return false;
    }
    format->flags |= AVFMT_FLAG_BITEXACT;
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* codec = avcodec_alloc_context3(encoder);
    codec->width = kWidth;
    codec->height = kHeight;
    codec->pix_fmt = AV_PIX_FMT_YUV420P;
    codec->time_base = AVRational{1, kFramesPerSecond};
    codec->framerate = AVRational{kFramesPerSecond, 1};
    codec->gop_size = 3 * kFramesPerSecond;
    codec->max_b_frames = 0;
    codec->bit_rate = 100'000;
    codec->flags |= AV_CODEC_FLAG_BITEXACT;
    if (format->oformat->flags & AVFMT_GLOBALHEADER)
        codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;

    bool ok = Check(avcodec_open2(codec, encoder, nullptr), "opening the encoder", path);
    ok = ok && Check(avcodec_parameters_from_context(stream->codecpar, codec), "stream parameters", path);
    stream->time_base = codec->time_base;
    ok = ok && Check(avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE), "opening the file", path);
    ok = ok && Check(avformat_write_header(format, nullptr), "writing the header", path);

    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    frame->format = codec->pix_fmt;
    frame->width = kWidth;
    frame->height = kHeight;
    ok = ok && Check(av_frame_get_buffer(frame, 0), "frame buffer", path);
    Picture picture;
    const int frameCount = clip.seconds * kFramesPerSecond;
    for (int i = 0; ok && i < frameCount; ++i)
    {
        ok = Check(av_frame_make_writable(frame), "frame buffer", path);
        DrawFrame(picture, clip, i, frameCount);
        picture.ToFrame(*frame);
        frame->pts = i;
        ok = ok && Check(avcodec_send_frame(codec, frame), "encoding", path) &&
             WritePackets(*codec, *format, *stream, *packet, path);
    }
    if (ok)
    {
        avcodec_send_frame(codec, nullptr);
        ok = WritePackets(*codec, *format, *stream, *packet, path) &&
             Check(av_write_trailer(format), "writing the trailer", path);
    }

    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&codec);
    if (format->pb)
        avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: videogen <output folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    for (const Clip& clip : kClips)
    {
        const std::string path = folder + "/" + clip.fileName;
        if (!WriteClip(clip, path))
            return 1;
        std::printf("videogen: wrote %s\n", path.c_str());
    }
    return 0;
}
