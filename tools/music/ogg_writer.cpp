/*
 * Encodes 16-bit PCM to an Ogg Vorbis stream in memory, driving libvorbis and libogg. The three
 * header packets are flushed first, then the samples go in by chunks, and after each chunk Drain
 * moves the finished packets into pages and the pages into the output. The encoder holds samples
 * back until it has a whole block, so the end of the stream must be signalled, drained and flushed
 * before the libraries' states are cleared.
 */
#include "tools/music/ogg_writer.h"

#include <vorbis/vorbisenc.h>

namespace Music {

namespace {

// The page points into the stream state's own memory, which later calls reuse, so its bytes are
// copied out at once.
void AppendPage(const ogg_page& page, std::vector<u8>* out) {
    out->insert(out->end(), page.header, page.header + page.header_len);
    out->insert(out->end(), page.body, page.body + page.body_len);
}

// Everything the encoder has finished goes into pages.
void Drain(vorbis_dsp_state* dsp, vorbis_block* block, ogg_stream_state* ogg, u32 packetsPerPage, u32* inPage,
           std::vector<u8>* out) {
    ogg_packet packet;
    ogg_page page;
    while (vorbis_analysis_blockout(dsp, block) == 1) {
        // No packet is asked for here because packets come out of the bitrate stage below, which
        // may hand over none or several for a block.
        vorbis_analysis(block, nullptr);
        vorbis_bitrate_addblock(block);
        while (vorbis_bitrate_flushpacket(dsp, &packet)) {
            ogg_stream_packetin(ogg, &packet);
            // The count lives with the caller and so runs on from one chunk to the next. With a
            // limit of 4 the fourth packet resets it and forces the page out; with 0 page size
            // alone decides.
            if (packetsPerPage != 0 && ++*inPage >= packetsPerPage) {
                *inPage = 0;
                while (ogg_stream_flush(ogg, &page)) AppendPage(page, out);
            }
            while (ogg_stream_pageout(ogg, &page)) AppendPage(page, out);
        }
    }
}

}  // namespace

bool EncodeOgg(const std::vector<i16>& pcm, const OggSettings& settings, std::vector<u8>* out, std::string* error) {
    out->clear();
    if (settings.channels == 0) {
        *error = "no channels";
        return false;
    }
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, long(settings.channels), long(settings.rate), settings.quality) != 0) {
        vorbis_info_clear(&info);
        *error = "the encoder refuses " + std::to_string(settings.channels) + " channels at " +
                 std::to_string(settings.rate) + " Hz";
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "velkor_music");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state ogg;
    ogg_stream_init(&ogg, int(settings.serial));

    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&ogg, &header);
    ogg_stream_packetin(&ogg, &commentPacket);
    ogg_stream_packetin(&ogg, &codebooks);
    ogg_page page;
    // The audio starts on a page of its own.
    while (ogg_stream_flush(&ogg, &page)) AppendPage(page, out);

    // The division drops an incomplete last frame: 7 samples in stereo make 3 frames.
    const size_t frames = pcm.size() / settings.channels;
    u32 inPage = 0;
    constexpr size_t kChunk = 1024;
    for (size_t done = 0; done < frames;) {
        // At least 1 inside this loop, which matters because a write of 0 frames tells the encoder
        // that the stream has ended.
        const size_t n = frames - done < kChunk ? frames - done : kChunk;
        float** buffer = vorbis_analysis_buffer(&dsp, int(n));
        for (size_t i = 0; i < n; ++i) {
            for (u32 c = 0; c < settings.channels; ++c) {
                // Maps -32768 to -1.0 and 32767 to just under 1.0.
                buffer[c][i] = f32(pcm[(done + i) * settings.channels + c]) / 32768.0f;
            }
        }
        vorbis_analysis_wrote(&dsp, int(n));
        Drain(&dsp, &block, &ogg, settings.packetsPerPage, &inPage, out);
        done += n;
    }
    vorbis_analysis_wrote(&dsp, 0);
    Drain(&dsp, &block, &ogg, settings.packetsPerPage, &inPage, out);
    while (ogg_stream_flush(&ogg, &page)) AppendPage(page, out);

    // Cleared in reverse order of set-up: the block refers to the dsp state, and that refers to
    // info.
    ogg_stream_clear(&ogg);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

}  // namespace Music
