/*
 * Turns generated samples into an Ogg Vorbis stream in memory: the three header packets first,
 * then the audio, which passes from analysis blocks to packets to pages, each page being appended
 * to the result. The libraries require this order, and their states are cleared at the end with
 * dependent ones first.
 */
#pragma once

// Encodes test clips as Ogg Vorbis in memory, with the reference encoder (built only where it is installed:
// CHISELRUN_HAVE_VORBISENC).
#ifdef CHISELRUN_HAVE_VORBISENC

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace engine::testing
{

// `frames` frames of `channels` channels at `sampleRate`, each sample given by sample(frame, channel).
inline std::vector<std::uint8_t> OggBytes(int channels, int sampleRate, int frames,
                                          const std::function<float(int frame, int channel)>& sample)
{
    std::vector<std::uint8_t> out;
    auto appendPage = [&](const ogg_page& page)
    {
        // A page only points into the stream's own buffers, which later calls reuse, so its bytes
        // are copied at once.
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, sampleRate, 0.5f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet header, commentHeader, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    // Flushing forces out pages that are not yet full. Vorbis audio must begin on a fresh page, so
    // the headers cannot wait for more data.
    while (ogg_stream_flush(&stream, &page))
        appendPage(page);

    // The encoder's buffer holds one array per channel, not interleaved samples, and is requested
    // large enough for the whole clip.
    float** buffer = vorbis_analysis_buffer(&dsp, frames);
    for (int frame = 0; frame < frames; ++frame)
        for (int channel = 0; channel < channels; ++channel)
            buffer[channel][frame] = sample(frame, channel);
    vorbis_analysis_wrote(&dsp, frames);
    // Writing zero samples marks the end of the input; without it the encoder would hold back the
    // last blocks.
    vorbis_analysis_wrote(&dsp, 0);
    while (vorbis_analysis_blockout(&dsp, &block) == 1)
    {
        // No packet is taken here because the bit rate manager hands packets out in the loop
        // below.
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        ogg_packet packet;
        while (vorbis_bitrate_flushpacket(&dsp, &packet))
        {
            ogg_stream_packetin(&stream, &packet);
            while (ogg_stream_pageout(&stream, &page))
                appendPage(page);
        }
    }
    // The last page is seldom full, so pageout may leave it behind; the flush writes it.
    while (ogg_stream_flush(&stream, &page))
        appendPage(page);

    ogg_stream_clear(&stream);
    // The block goes before the DSP state it was made from, and the info last, since the DSP state
    // refers to it.
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

} // namespace engine::testing

#endif
