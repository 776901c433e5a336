/*
 * Splits an Ogg file held in memory into a table of Theora frame packets, then decodes them one at
 * a time on request. OpenMovie reads the file and passes it to OpenMovieBytes, which fills the
 * table, checks the picture size and creates the decoder. The caller then repeats DecodeFrame,
 * CopyFrameRgb565 and NextFrame; only NextFrame moves the position. Theora frames build on earlier
 * ones, so packets must reach the decoder in file order, and going back to the start takes a fresh
 * decoder.
 */
#include "platform/video/movie_decoder.h"

#include <theora/theoradec.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/video/yuv_to_565.h"

namespace Plat {

namespace {

// Bounds for what a file may claim: the game's movies fit its 1024 x 512
// texture, and a few minutes at 25 frames a second.
constexpr std::uint32_t kMaxSide = 4096;
// 1048576 frames, about 11.6 hours at 25 frames a second; ReadStreams stores no packets beyond
// this.
constexpr std::uint32_t kMaxFrames = 1u << 20;
constexpr long kMaxFileBytes = 512L << 20;

}  // namespace

struct Movie {
    struct Packet {
        // An offset into packetBytes rather than a pointer, because that vector reallocates while
        // ReadStreams appends to it.
        std::size_t offset;
        std::size_t bytes;
    };
    MovieInfo info;
    th_info theora{};
    th_comment comment{};
    // Filled by the header packets and kept for the movie's whole life, since Restart needs it for
    // every new decoder.
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    std::vector<std::uint8_t> packetBytes;  // every frame packet, end to end
    std::vector<Packet> packets;            // one per frame
    bool decodedAny = false;
    // The plane pointers lead into the decoder's own buffers, so they are void once that decoder
    // is freed.
    th_ycbcr_buffer picture{};

    // Also runs for a movie that failed to open, when setup or decoder may still be null. The two
    // clear calls rely on OpenMovieBytes having initialised both structures right after
    // allocation.
    ~Movie() {
        if (decoder) th_decode_free(decoder);
        if (setup) th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&theora);
    }
};

namespace {

// Restarts the decoder at the first frame (the first packet is a key frame).
bool Restart(Movie& m) {
    if (m.decoder) th_decode_free(m.decoder);
    m.decoder = th_decode_alloc(&m.theora, m.setup);
    // The old picture went with the old decoder, so CopyFrameRgb565 must write nothing until the
    // next successful decode.
    m.decodedAny = false;
    return m.decoder != nullptr;
}

// Splits the Ogg pages into the first Theora stream's headers and frame
// packets; other streams are skipped.
bool ReadStreams(Movie& m, const std::uint8_t* data, std::size_t size, std::string* error) {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    ogg_stream_state stream;
    bool haveStream = false, headersDone = false, failed = false;
    long serial = 0;
    int headers = 0;
    std::size_t fed = 0;
    ogg_page page;
    // Takes pages until the sync layer runs dry (got == 0), then feeds it up to 64 KiB more. A
    // file of 150000 bytes goes in as 65536, 65536 and 18928.
    while (!failed) {
        const int got = ogg_sync_pageout(&sync, &page);
        if (got == 0) {
            if (fed >= size) break;
            const std::size_t chunk = std::min<std::size_t>(size - fed, 65536);
            char* buffer = ogg_sync_buffer(&sync, long(chunk));
            if (!buffer) break;
            std::memcpy(buffer, data + fed, chunk);
            ogg_sync_wrote(&sync, long(chunk));
            fed += chunk;
            continue;
        }
        if (got < 0) continue;  // bytes skipped to the next page
        if (!haveStream) {
            // A stream can only be recognised by its first page. If that page is not a Theora
            // header, the stream state is cleared so that the next stream's first page can be
            // tried.
            if (!ogg_page_bos(&page)) continue;
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            ogg_stream_pagein(&stream, &page);
            ogg_packet packet;
            if (ogg_stream_packetout(&stream, &packet) == 1 &&
                th_decode_headerin(&m.theora, &m.comment, &m.setup, &packet) > 0) {
                haveStream = true;
                serial = ogg_page_serialno(&page);
                headers = 1;
            } else {
                ogg_stream_clear(&stream);
            }
            continue;
        }
        if (ogg_page_serialno(&page) != serial) continue;
        if (ogg_stream_pagein(&stream, &page) != 0) continue;
        ogg_packet packet;
        int out;
        while ((out = ogg_stream_packetout(&stream, &packet)) != 0) {
            if (out < 0) continue;  // a hole: the lost packets are gone
            if (!headersDone) {
                // Positive means another header was consumed. Zero means the packet is already
                // video data, so it falls through and is stored instead of being lost.
                const int r = th_decode_headerin(&m.theora, &m.comment, &m.setup, &packet);
                if (r > 0) {
                    ++headers;
                    continue;
                }
                if (r < 0 || !m.setup) {
                    if (error) *error = "damaged Theora headers";
                    failed = true;
                    break;
                }
                headersDone = true;  // r == 0: this is the first frame
            }
            if (m.packets.size() >= kMaxFrames) break;
            // An empty packet stands for a repeated frame in Theora. It still gets a table entry,
            // so the frame count stays true.
            const std::size_t bytes = packet.bytes > 0 ? std::size_t(packet.bytes) : 0;
            m.packets.push_back({m.packetBytes.size(), bytes});
            m.packetBytes.insert(m.packetBytes.end(), packet.packet, packet.packet + bytes);
        }
    }
    if (haveStream) ogg_stream_clear(&stream);
    ogg_sync_clear(&sync);
    if (failed) return false;
    if (!haveStream) {
        if (error) *error = "no Theora stream";
        return false;
    }
    if (!m.setup) {
        if (error) *error = "incomplete Theora headers";
        return false;
    }
    if (m.packets.empty()) {
        if (error) *error = "no frames";
        return false;
    }
    (void)headers;
    return true;
}

}  // namespace

Movie* OpenMovieBytes(const std::uint8_t* data, std::size_t size, std::string* error) {
    auto* m = new Movie;
    th_info_init(&m->theora);
    th_comment_init(&m->comment);
    if (!ReadStreams(*m, data, size, error)) {
        delete m;
        return nullptr;
    }
    const th_info& t = m->theora;
    // The visible picture must lie inside the coded frame, because CopyFrameRgb565 offsets into
    // the planes by pic_x and pic_y. A 1920 x 1080 picture in a 1920 x 1088 frame passes with
    // pic_y up to 8.
    if (t.pic_width == 0 || t.pic_height == 0 || t.pic_width > kMaxSide || t.pic_height > kMaxSide ||
        t.frame_width > kMaxSide || t.frame_height > kMaxSide || t.pic_x + t.pic_width > t.frame_width ||
        t.pic_y + t.pic_height > t.frame_height) {
        if (error) *error = "picture size out of range";
        delete m;
        return nullptr;
    }
    if (!Restart(*m)) {
        if (error) *error = "decoder refused the headers";
        delete m;
        return nullptr;
    }
    m->info.width = t.pic_width;
    m->info.height = t.pic_height;
    m->info.frameCount = std::uint32_t(m->packets.size());
    m->info.currentFrame = 0;
    return m;
}

Movie* OpenMovie(const char* path, std::string* error) {
    std::FILE* f = path ? std::fopen(path, "rb") : nullptr;
    if (!f) {
        if (error) *error = "cannot open the file";
        return nullptr;
    }
    std::vector<std::uint8_t> bytes;
    long size = -1;
    // If the seek fails, size stays -1 and the next check rejects it. An empty file passes here
    // and fails later with "no Theora stream".
    if (std::fseek(f, 0, SEEK_END) == 0) size = std::ftell(f);
    if (size < 0 || size > kMaxFileBytes || std::fseek(f, 0, SEEK_SET) != 0) {
        std::fclose(f);
        if (error) *error = "cannot read the file";
        return nullptr;
    }
    bytes.resize(std::size_t(size));
    const std::size_t read = size > 0 ? std::fread(bytes.data(), 1, bytes.size(), f) : 0;
    std::fclose(f);
    if (read != bytes.size()) {
        if (error) *error = "short read";
        return nullptr;
    }
    return OpenMovieBytes(bytes.data(), bytes.size(), error);
}

// The reference points into the movie: it follows NextFrame and ends with CloseMovie. The movie
// must not be null.
const MovieInfo& Info(const Movie* movie) { return movie->info; }

bool DecodeFrame(Movie* m) {
    if (!m || !m->decoder || m->info.currentFrame >= m->info.frameCount) return false;
    const Movie::Packet& p = m->packets[m->info.currentFrame];
    ogg_packet packet{};
    static unsigned char empty = 0;
    // An empty packet gets the address of a dummy byte, so the decoder sees a valid pointer with
    // length 0.
    packet.packet = p.bytes ? m->packetBytes.data() + p.offset : &empty;
    packet.bytes = long(p.bytes);
    packet.b_o_s = 0;
    packet.e_o_s = 0;
    packet.granulepos = -1;
    // Three header packets come first in a Theora stream, so frame 0 is packet 3.
    packet.packetno = m->info.currentFrame + 3;
    const int r = th_decode_packetin(m->decoder, &packet, nullptr);
    if (r != 0 && r != TH_DUPFRAME) return false;
    // A repeat has nothing to show before the first picture has been decoded.
    if (r == TH_DUPFRAME && !m->decodedAny) return false;
    if (th_decode_ycbcr_out(m->decoder, m->picture) != 0) return false;
    m->decodedAny = true;
    return true;
}

void CopyFrameRgb565(const Movie* m, std::uint8_t* destination, std::uint32_t pitch, std::uint32_t rows) {
    if (!m || !m->decodedAny || !destination) return;
    const th_info& t = m->theora;
    // Two bytes a pixel: a pitch of 2048 allows at most 1024 pixels across.
    const std::uint32_t w = std::min(m->info.width, pitch / 2), h = std::min(m->info.height, rows);
    // Chroma planes are subsampled by the pixel format: their plane sizes tell by how much.
    const th_img_plane& yp = m->picture[0];
    const th_img_plane& up = m->picture[1];
    const th_img_plane& vp = m->picture[2];
    if (yp.width <= 0 || up.width <= 0) return;
    // A 720-wide luma plane with 360-wide chroma gives a shift of 1; equal widths give 0.
    const int xShift = up.width < yp.width ? 1 : 0, yShift = up.height < yp.height ? 1 : 0;
    YuvToRgb565({yp.data, yp.stride}, {up.data, up.stride}, {vp.data, vp.stride}, t.pic_x, t.pic_y, w, h, xShift,
                yShift, destination, pitch);
}

void NextFrame(Movie* m, bool wrap) {
    if (!m || m->info.currentFrame >= m->info.frameCount) {
        if (m && wrap) {
            m->info.currentFrame = 0;
            Restart(*m);
        }
        return;
    }
    // With three frames, moving on from frame 2 makes currentFrame 3. With wrap it returns to 0 on
    // a new decoder; without, it stays at 3 and DecodeFrame returns false until a call with wrap
    // rewinds it.
    if (++m->info.currentFrame >= m->info.frameCount && wrap) {
        m->info.currentFrame = 0;
        Restart(*m);
    }
}

void CloseMovie(Movie* movie) { delete movie; }

}  // namespace Plat
