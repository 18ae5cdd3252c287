/*
 * Plays video files through FFmpeg from a copy held in memory, giving the RGBA picture due at a
 * given time. OpenFile builds a State with the demuxer, decoder and picture buffer, and keeps it
 * only when each step succeeded. Render then asks State to advance: packets are read, frames
 * decoded, and each frame that is due is converted into the buffer. Going forward continues from
 * the last position; going back restarts the stream. A second decoder class tries FFmpeg first and
 * falls back to a placeholder when a JSON file lies beside the asset.
 */
#include "engine/video/FfmpegVideoDecoder.h"

#include "engine/core/AssetSource.h"
#include "engine/core/Log.h"

extern "C"
{
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <fmt/format.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace engine
{

namespace
{

constexpr std::string_view kOperation = "VideoPlayer.Prepare";
// Bytes libavformat reads from the in-memory file at a time.
constexpr int kReadBufferSize = 32 * 1024;
// Frame times within this many seconds of the time asked for count as started.
constexpr double kTimeTolerance = 1e-6;

std::string ErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    return text;
}

// The file's bytes and the read position libavformat moves through them.
struct MemoryFile
{
    std::string bytes;
    std::int64_t position = 0;

    // Copies what is left, up to size. A 40,000-byte file read in blocks of 32,768 gives 32,768,
    // then 7,232, then the end-of-file code, which FFmpeg expects in place of 0.
    static int Read(void* opaque, std::uint8_t* buffer, int size)
    {
        auto& file = *static_cast<MemoryFile*>(opaque);
        const std::int64_t left = static_cast<std::int64_t>(file.bytes.size()) - file.position;
        if (left <= 0)
            return AVERROR_EOF;
        const auto count = static_cast<int>(std::min<std::int64_t>(left, size));
        std::memcpy(buffer, file.bytes.data() + file.position, static_cast<std::size_t>(count));
        file.position += count;
        return count;
    }

    static std::int64_t Seek(void* opaque, std::int64_t offset, int whence)
    {
        auto& file = *static_cast<MemoryFile*>(opaque);
        const auto size = static_cast<std::int64_t>(file.bytes.size());
        // A question about the length, not a move, so the position stays.
        if (whence & AVSEEK_SIZE)
            return size;
        std::int64_t base = 0;
        // The force flag may be combined with the origin and is masked off before the comparison.
        switch (whence & ~AVSEEK_FORCE)
        {
        case SEEK_SET:
            break;
        case SEEK_CUR:
            base = file.position;
            break;
        case SEEK_END:
            base = size;
            break;
        default:
            return AVERROR(EINVAL);
        }
        // The end itself is a valid position, where the next Read reports end of file. In a
        // 100-byte file, -10 from the end gives 90; a refused seek leaves the position alone.
        if (base + offset < 0 || base + offset > size)
            return AVERROR(EINVAL);
        file.position = base + offset;
        return file.position;
    }
};

// FFmpeg's own messages go to stderr; the decoder logs its own errors, one per failure, instead.
void SilenceLibraryLog()
{
    // The log level is global to the process, and the static initializer sets it once however many
    // decoders are made.
    static const bool s_Silenced = []
    {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    static_cast<void>(s_Silenced);
}

} // namespace

// Everything FFmpeg holds for one open file; frees it all on destruction.
struct FfmpegVideoDecoder::State
{
    MemoryFile file;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int stream = -1;
    VideoInfo info;

    // The last frame converted, as RGBA rows from the top, and when it starts (seconds; below 0 before one).
    std::vector<std::uint8_t> current;
    double currentTime = -1.0;
    // `frame` holds a decoded frame that is not due yet.
    bool pending = false;
    double pendingTime = 0.0;
    // No more packets to send (the decoder is being drained), and no more frames to come.
    bool draining = false;
    bool finished = false;
    // Frames decoded since opening or the last Rewind, counting one that is still pending.
    std::int64_t decoded = 0;

    // The free calls accept null, so a State abandoned halfway through OpenFile can be destroyed
    // too. The format context goes before io because it reads through it and does not free a
    // caller's io. The buffer is freed through io->buffer since the library may have replaced the
    // one first passed in.
    ~State()
    {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
        if (io)
            av_freep(&io->buffer);
        avio_context_free(&io);
    }

    AVStream& Stream() const { return *format->streams[stream]; }

    // Seconds from the start of the stream: with a start of 1000, a timestamp of 4000 and a time
    // base of 1/1000 the result is 3. A frame without a timestamp takes the current frame's time,
    // or 0 for the first, and so is due at once.
    double FrameTime(const AVFrame& decodedFrame) const
    {
        const AVStream& s = Stream();
        std::int64_t timestamp = decodedFrame.best_effort_timestamp;
        if (timestamp == AV_NOPTS_VALUE)
            return currentTime < 0 ? 0.0 : currentTime;
        if (s.start_time != AV_NOPTS_VALUE)
            timestamp -= s.start_time;
        return static_cast<double>(timestamp) * av_q2d(s.time_base);
    }

    // Decodes the next frame into `frame`; false at the end of the stream or on a decoding error.
    bool DecodeNext()
    {
        while (!finished)
        {
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
            {
                ++decoded;
                return true;
            }
            // EAGAIN means the decoder needs another packet. Any other code, end of stream or
            // error, ends decoding until Rewind.
            if (received != AVERROR(EAGAIN))
            {
                finished = true;
                break;
            }
            SendNextPacket();
        }
        return false;
    }

    // Feeds the decoder one packet of the chosen stream, dropping those of other streams on the
    // way. When no more can be read, it sends a null packet, which makes the decoder give out the
    // frames it still holds.
    void SendNextPacket()
    {
        // A drained decoder that still wants input has nothing left, so this ends the loop in
        // DecodeNext.
        if (draining)
        {
            finished = true;
            return;
        }
        while (av_read_frame(format, packet) >= 0)
        {
            const bool ours = packet->stream_index == stream;
            if (ours)
                avcodec_send_packet(codec, packet);
            // Each packet read holds a reference that must be released, whether or not it was
            // ours.
            av_packet_unref(packet);
            if (ours)
                return;
        }
        draining = true;
        avcodec_send_packet(codec, nullptr);
    }

    void Rewind()
    {
        const AVStream& s = Stream();
        const std::int64_t start = s.start_time != AV_NOPTS_VALUE ? s.start_time : 0;
        // The backward flag picks a key frame at or before the start. The flush then discards
        // frames from the old position and lets a drained decoder take packets again.
        av_seek_frame(format, stream, start, AVSEEK_FLAG_BACKWARD);
        avcodec_flush_buffers(codec);
        currentTime = -1.0;
        pending = false;
        draining = false;
        finished = false;
        decoded = 0;
    }

    void ConvertPending()
    {
        // The scaler is reused while its parameters match and replaced if the frame's size or
        // format changes. The output keeps the size found at opening, so current never needs to
        // grow.
        scaler = sws_getCachedContext(scaler, frame->width, frame->height,
                                      static_cast<AVPixelFormat>(frame->format), info.width, info.height,
                                      AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        if (scaler)
        {
            std::uint8_t* planes[1] = {current.data()};
            // Four bytes per pixel with no padding: a width of 640 gives rows of 2,560 bytes.
            const int strides[1] = {info.width * 4};
            sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, planes, strides);
        }
        currentTime = pendingTime;
        pending = false;
    }

    // With frames at 0, 0.04 and 0.08, a call for 0.05 converts the first two and leaves the third
    // pending. A following call for 0.06 decodes nothing, and one for 0.01 rewinds because the
    // current frame starts at 0.04. At the end of the stream the last picture stays.
    void AdvanceTo(double time)
    {
        if (currentTime >= 0 && time + kTimeTolerance < currentTime)
            Rewind();
        while (true)
        {
            if (!pending)
            {
                if (!DecodeNext())
                    return;
                pending = true;
                pendingTime = FrameTime(*frame);
            }
            // The first frame is converted whatever its time, so there is a picture even before it
            // is due.
            if (currentTime >= 0 && pendingTime > time + kTimeTolerance)
                return;
            ConvertPending();
        }
    }
};

FfmpegVideoDecoder::FfmpegVideoDecoder()
{
    SilenceLibraryLog();
}

FfmpegVideoDecoder::~FfmpegVideoDecoder() = default;

bool FfmpegVideoDecoder::Open(std::string_view assetPath, VideoInfo& info)
{
    return OpenFile(assetPath, info, true);
}

bool FfmpegVideoDecoder::TryOpen(std::string_view assetPath, VideoInfo& info)
{
    return OpenFile(assetPath, info, false);
}

// An earlier file is closed first, so after a failure nothing is open. The caller's info is
// written only on success.
bool FfmpegVideoDecoder::OpenFile(std::string_view assetPath, VideoInfo& info, bool logErrors)
{
    m_State.reset();
    const std::string path(assetPath);
    auto fail = [&](std::string_view why)
    {
        if (logErrors)
            Log::Error("{} \"{}\": {}", kOperation, path, why);
        return false;
    };

    std::optional<std::string> bytes = AssetSource::ReadText(path);
    if (!bytes)
        return fail("the video file is missing");
    // FFmpeg keeps the address of the file member. State lives on the heap and just its owning
    // pointer is moved later, so that address stays valid.
    auto state = std::make_unique<State>();
    State& s = *state;
    s.file.bytes = std::move(*bytes);

    auto* buffer = static_cast<std::uint8_t*>(av_malloc(kReadBufferSize));
    s.io = avio_alloc_context(buffer, kReadBufferSize, 0, &s.file, &MemoryFile::Read, nullptr,
                              &MemoryFile::Seek);
    if (!s.io)
    {
        // Without a context nothing else owns the buffer, so the destructor would not free it.
        av_free(buffer);
        return fail("out of memory");
    }
    s.format = avformat_alloc_context();
    // With pb set beforehand, the library reads through the callbacks and does not open the path
    // itself. If opening fails it frees the format context and nulls the pointer, which the
    // destructor accepts.
    s.format->pb = s.io;
    if (const int code = avformat_open_input(&s.format, path.c_str(), nullptr, nullptr); code < 0)
        return fail("not a video file (" + ErrorText(code) + ")");
    if (const int code = avformat_find_stream_info(s.format, nullptr); code < 0)
        return fail("the streams cannot be read (" + ErrorText(code) + ")");
    const AVCodec* codec = nullptr;
    s.stream = av_find_best_stream(s.format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (s.stream < 0 || !codec)
        return fail("no video stream that can be decoded");

    s.codec = avcodec_alloc_context3(codec);
    s.frame = av_frame_alloc();
    s.packet = av_packet_alloc();
    if (!s.codec || !s.frame || !s.packet)
        return fail("out of memory");
    // Gives the decoder the size and setup data stored in the container, so it must come before
    // avcodec_open2.
    avcodec_parameters_to_context(s.codec, s.Stream().codecpar);
    if (const int code = avcodec_open2(s.codec, codec, nullptr); code < 0)
        return fail("the video decoder does not open (" + ErrorText(code) + ")");
    // Checked before the picture buffer is sized from these numbers.
    if (s.codec->width < 1 || s.codec->height < 1 || s.codec->width > kMaxSide || s.codec->height > kMaxSide)
        return fail(fmt::format("a frame of {}x{} pixels is outside 1..{}", s.codec->width, s.codec->height,
                                kMaxSide));

    s.info.width = s.codec->width;
    s.info.height = s.codec->height;
    const AVStream& stream = s.Stream();
    // The stream's own length comes first, in its time base: 450,000 at 1/90,000 is 5 seconds. The
    // container's length is the fallback, and a negative one becomes 0.
    if (stream.duration != AV_NOPTS_VALUE)
        s.info.length = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
    else if (s.format->duration != AV_NOPTS_VALUE)
        s.info.length = static_cast<double>(s.format->duration) / AV_TIME_BASE;
    s.info.length = std::max(s.info.length, 0.0);
    // Zeros are transparent black, shown until a frame is converted. A picture of 640 by 360 takes
    // 921,600 bytes.
    s.current.assign(static_cast<std::size_t>(s.info.width) * static_cast<std::size_t>(s.info.height) * 4, 0);

    info = s.info;
    m_State = std::move(state);
    return true;
}

// A target that is too small is left untouched, and in a larger one the bytes past the picture
// are. Negative times count as 0.
void FfmpegVideoDecoder::Render(double time, std::span<std::uint8_t> rgba)
{
    if (!m_State || rgba.size() < m_State->current.size())
        return;
    m_State->AdvanceTo(std::max(time, 0.0));
    std::copy(m_State->current.begin(), m_State->current.end(), rgba.begin());
}

std::int64_t FfmpegVideoDecoder::DecodedFrameCount() const
{
    return m_State ? m_State->decoded : 0;
}

void FfmpegVideoDecoder::InstallAsDefault()
{
    Video::SetDecoderFactory([] { return std::make_unique<SelectingVideoDecoder>(); });
}

bool SelectingVideoDecoder::Open(std::string_view assetPath, VideoInfo& info)
{
    m_Chosen.reset();
    // Tried without logging, since failure is expected for an asset that has just a placeholder
    // description.
    auto ffmpeg = std::make_unique<FfmpegVideoDecoder>();
    if (ffmpeg->TryOpen(assetPath, info))
    {
        m_Chosen = std::move(ffmpeg);
        return true;
    }
    // For "intro.mp4" this looks for "intro.mp4.json"; the placeholder is still opened with the
    // plain asset path.
    if (AssetSource::ReadText(std::string(assetPath) + ".json"))
    {
        auto placeholder = std::make_unique<NullVideoDecoder>();
        if (!placeholder->Open(assetPath, info))
            return false;
        m_Chosen = std::move(placeholder);
        return true;
    }
    // Neither: open again to log why the file is no video.
    return ffmpeg->Open(assetPath, info);
}

// Until an Open has chosen a decoder, the caller's pixels are left as they are.
void SelectingVideoDecoder::Render(double time, std::span<std::uint8_t> rgba)
{
    if (m_Chosen)
        m_Chosen->Render(time, rgba);
}

} // namespace engine
