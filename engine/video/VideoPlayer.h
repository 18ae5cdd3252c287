#pragma once

#include "engine/core/Component.h"
#include "engine/video/VideoDecoder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine
{

// Plays a video file from the asset folder into a frame buffer of RGBA pixels that a renderer can upload (a
// raw image shows it). The decoder comes from Video::CreateDecoder (the null decoder unless another is built
// in).
//
// Prepare opens the file; the player is prepared from the next frame on (IsPrepared turns true one frame
// after the request), with its first frame in the buffer. Play starts playback (preparing first when needed);
// the video then advances by unscaled time, one frame's worth per game frame after the one in which it
// started, so it keeps playing while the game is paused by a time scale of 0. At the end it stops, or starts
// again when looping. Stop, disabling the player or deactivating its object stops it and releases the file: a
// later Play prepares again.
class VideoPlayer : public Component
{
    ENGINE_TYPE(VideoPlayer, Component)
public:
    // Asset path of the video ("videos/ad_1.mp4"). Changing it stops the player.
    const std::string& GetUrl() const { return m_Url; }
    void SetUrl(std::string url);
    bool IsLooping() const { return m_Loop; }
    void SetLooping(bool loop) { m_Loop = loop; }

    // Starts opening the file; nothing when already preparing, prepared or playing. A file that cannot be
    // opened logs one error (from the decoder) when the preparation completes, and the player stays
    // unprepared (HasError).
    void Prepare();
    bool IsPrepared();
    void Play();
    void Stop();
    bool IsPlaying() const { return m_State == State::Playing; }
    // True after a preparation failed, until the next Prepare or Play.
    bool HasError() const { return m_State == State::Failed; }

    // Seconds into the video.
    double GetTime() const { return m_Time; }
    // The opened video's length in seconds; 0 until prepared.
    double GetLength() const { return m_Info.length; }
    // Frame size in pixels; 0 × 0 until prepared.
    int GetWidth() const { return m_Info.width; }
    int GetHeight() const { return m_Info.height; }
    // The current frame: width × height × 4 bytes (RGBA, rows from the top); empty until prepared. Valid
    // until the next frame of the runtime or the next call that changes the player.
    const std::vector<std::uint8_t>& GetPixels() const { return m_Pixels; }
    // Goes up each time GetPixels changes, so a renderer uploads only new frames.
    std::uint64_t GetFrameVersion() const { return m_FrameVersion; }

    // Registers the data fields (they are private members); for the type registration only.
    static void DescribeFields(TypeBuilder<VideoPlayer>& type);

protected:
    void Update() override;
    void OnDisable() override;

private:
    enum class State
    {
        Idle,
        Preparing,
        Prepared,
        Playing,
        Failed,
    };

    // Completes a preparation asked for in an earlier frame; true when the player is prepared (or playing).
    bool FinishPreparing();
    void StartPlaying();
    void RenderFrame();

    // Registered fields.
    std::string m_Url;
    bool m_Loop = false;

    State m_State = State::Idle;
    bool m_PlayWhenPrepared = false;
    std::int64_t m_RequestFrame = 0; // the frame in which Prepare was called
    std::int64_t m_StartFrame = 0;   // the frame in which playback started
    double m_Time = 0;
    VideoInfo m_Info;
    std::unique_ptr<VideoDecoder> m_Decoder;
    std::vector<std::uint8_t> m_Pixels;
    std::uint64_t m_FrameVersion = 0;
};

} // namespace engine
