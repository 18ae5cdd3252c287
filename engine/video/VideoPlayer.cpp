/*
 * Runs a video as a small state machine tied to the frame counter. Prepare only notes the request;
 * FinishPreparing, reached from Update, IsPrepared or Play, opens the decoder in a later frame and
 * renders the first picture. Update then moves the time on and renders again, until the end or
 * Stop.
 */
#include "engine/video/VideoPlayer.h"

#include "engine/core/FieldCodecs.h"
#include "engine/core/Time.h"

#include <cmath>

namespace engine
{

ENGINE_REGISTER_TYPE(VideoPlayer, "engine.VideoPlayer")
{
    VideoPlayer::DescribeFields(type);
}

void VideoPlayer::DescribeFields(TypeBuilder<VideoPlayer>& type)
{
    type.Field("url", &VideoPlayer::m_Url);
    type.Field("isLooping", &VideoPlayer::m_Loop);
}

void VideoPlayer::SetUrl(std::string url)
{
    if (url == m_Url)
        return;
    // Drops the old file's decoder and pixels before the path changes.
    Stop();
    m_Url = std::move(url);
}

void VideoPlayer::Prepare()
{
    // Idle and Failed pass, so asking again after a failure retries the file.
    if (m_State == State::Preparing || m_State == State::Prepared || m_State == State::Playing)
        return;
    m_State = State::Preparing;
    m_RequestFrame = Time::FrameCount();
}

bool VideoPlayer::IsPrepared()
{
    return FinishPreparing();
}

void VideoPlayer::Play()
{
    if (m_State == State::Playing)
        return;
    // When the request is made in this same frame, FinishPreparing returns false and the wish to
    // play is kept until the file opens.
    Prepare();
    if (FinishPreparing())
        StartPlaying();
    else
        m_PlayWhenPrepared = m_State == State::Preparing;
}

void VideoPlayer::Stop()
{
    m_State = State::Idle;
    m_PlayWhenPrepared = false;
    m_Time = 0;
    m_Info = {};
    m_Decoder.reset();
    m_Pixels.clear();
    // Counted up rather than reset, so a renderer comparing versions notices that the buffer was
    // emptied.
    ++m_FrameVersion;
}

bool VideoPlayer::FinishPreparing()
{
    if (m_State == State::Prepared || m_State == State::Playing)
        return true;
    // A request made in frame 10 is served in frame 11 at the earliest, however often IsPrepared
    // is polled.
    if (m_State != State::Preparing || Time::FrameCount() <= m_RequestFrame)
        return false;
    m_Decoder = Video::CreateDecoder();
    VideoInfo info;
    if (!m_Decoder->Open(m_Url, info))
    {
        m_Decoder.reset();
        m_State = State::Failed;
        m_PlayWhenPrepared = false;
        return false;
    }
    m_Info = info;
    m_Time = 0;
    // Sized before rendering, because the decoder writes into this buffer and cannot grow it.
    m_Pixels.assign(static_cast<std::size_t>(info.width) * static_cast<std::size_t>(info.height) * 4, 0);
    RenderFrame();
    m_State = State::Prepared;
    if (m_PlayWhenPrepared)
        StartPlaying();
    return true;
}

void VideoPlayer::StartPlaying()
{
    m_PlayWhenPrepared = false;
    m_State = State::Playing;
    m_StartFrame = Time::FrameCount();
    // A video that played to its end starts again from the beginning.
    if (m_Time >= m_Info.length)
    {
        m_Time = 0;
        RenderFrame();
    }
}

void VideoPlayer::RenderFrame()
{
    m_Decoder->Render(m_Time, m_Pixels);
    ++m_FrameVersion;
}

void VideoPlayer::Update()
{
    FinishPreparing();
    if (m_State != State::Playing || Time::FrameCount() <= m_StartFrame)
        return;
    m_Time += Time::UnscaledDeltaTime();
    // A small tolerance keeps float round-off from adding a frame to a video whose length is whole frames.
    if (m_Time + 1e-9 >= m_Info.length)
    {
        // Keeps the overshoot: 6.5 s into a 6 s video goes on at 0.5 s. Length 0 is excluded
        // because fmod by zero gives NaN.
        if (m_Loop && m_Info.length > 0)
            m_Time = std::fmod(m_Time, m_Info.length);
        else
        {
            // Ends as Prepared, so the decoder and last frame stay available and Play can restart
            // without reopening.
            m_Time = m_Info.length;
            m_State = State::Prepared;
        }
    }
    RenderFrame();
}

void VideoPlayer::OnDisable()
{
    Stop();
}

} // namespace engine
