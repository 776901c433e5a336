// The video player's decoding cost: a generated 640 x 480 movie of 75 frames
// decoded through the game's movie decoder and copied into its 5-6-5
// texture rows (what the player does each movie frame), beside libtheora's
// own decode loop over the same stream (Ogg pages in, Y'CbCr planes out)
// and that loop with ffmpeg's swscale converting each frame to 5-6-5 (the
// peer). Printed: milliseconds a frame of each, their ratios, the copy alone
// (and the vector path it took) beside swscale alone on the same planes, and
// the share of one core the player takes at 25 frames a second (aim: under
// 20%). The best of nine rounds, the three taking turns. Without libswscale
// the swscale figures are skipped with a note.
#include <theora/theoradec.h>
#if defined(VELKOR_HAVE_SWSCALE)
extern "C" {
#include <libswscale/swscale.h>
}
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/video/movie_decoder.h"
#include "platform/video/yuv_to_565.h"
#include "tools/video/movie_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 9;
constexpr std::uint32_t kTextureWidth = 1024, kTextureHeight = 512;

f64 Since(Clock::time_point start) { return std::chrono::duration<f64>(Clock::now() - start).count(); }

// Seconds to decode every frame through the game's decoder, or -1.
f64 Ours(const std::vector<std::uint8_t>& bytes, std::uint32_t* frames) {
    std::string error;
    std::vector<std::uint8_t> texture(size_t(kTextureWidth) * kTextureHeight * 2);
    const Clock::time_point start = Clock::now();
    Plat::Movie* movie = Plat::OpenMovieBytes(bytes.data(), bytes.size(), &error);
    if (!movie) {
        std::fprintf(stderr, "bench_video_decode: %s\n", error.c_str());
        return -1.0;
    }
    *frames = 0;
    while (Plat::Info(movie).currentFrame < Plat::Info(movie).frameCount) {
        if (Plat::DecodeFrame(movie)) {
            Plat::CopyFrameRgb565(movie, texture.data(), kTextureWidth * 2, kTextureHeight);
            ++*frames;
        }
        Plat::NextFrame(movie, false);
    }
    Plat::CloseMovie(movie);
    return Since(start);
}

// The last frame libtheora decoded, kept for the copy-alone comparison.
struct Planes {
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint8_t> y, u, v;
};

#if defined(VELKOR_HAVE_SWSCALE)
// swscale's 4:2:0 to little-endian 5:6:5 conversion of one frame.
void SwscaleFrame(SwsContext* sws, const th_ycbcr_buffer planes, std::uint8_t* texture) {
    const std::uint8_t* source[3] = {planes[0].data, planes[1].data, planes[2].data};
    const int strides[3] = {planes[0].stride, planes[1].stride, planes[2].stride};
    std::uint8_t* destination[1] = {texture};
    const int pitch[1] = {int(kTextureWidth * 2)};
    sws_scale(sws, source, strides, 0, planes[0].height, destination, pitch);
}
#endif

// Seconds for libtheora alone: pages, packets, decode and Y'CbCr out; with
// sws, each frame also converted by swscale.
f64 Peer(const std::vector<std::uint8_t>& bytes, std::uint32_t* frames, void* sws = nullptr, Planes* keep = nullptr) {
    std::vector<std::uint8_t> texture(size_t(kTextureWidth) * kTextureHeight * 2);
    const Clock::time_point start = Clock::now();
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    char* buffer = ogg_sync_buffer(&sync, long(bytes.size()));
    std::memcpy(buffer, bytes.data(), bytes.size());
    ogg_sync_wrote(&sync, long(bytes.size()));
    th_info info;
    th_comment comment;
    th_info_init(&info);
    th_comment_init(&comment);
    th_setup_info* setup = nullptr;
    th_dec_ctx* decoder = nullptr;
    ogg_stream_state stream;
    bool streamOpen = false;
    int headers = 0;
    *frames = 0;
    ogg_page page;
    while (ogg_sync_pageout(&sync, &page) == 1) {
        if (!streamOpen) {
            ogg_stream_init(&stream, ogg_page_serialno(&page));
            streamOpen = true;
        }
        if (ogg_stream_pagein(&stream, &page) != 0) continue;
        ogg_packet packet;
        while (ogg_stream_packetout(&stream, &packet) == 1) {
            if (!decoder) {
                if (th_decode_headerin(&info, &comment, &setup, &packet) > 0) {
                    ++headers;
                    continue;
                }
                decoder = th_decode_alloc(&info, setup);
                if (!decoder) break;
            }
            ogg_int64_t granule = 0;
            if (th_decode_packetin(decoder, &packet, &granule) == 0) {
                th_ycbcr_buffer planes;
                th_decode_ycbcr_out(decoder, planes);
#if defined(VELKOR_HAVE_SWSCALE)
                if (sws) SwscaleFrame(static_cast<SwsContext*>(sws), planes, texture.data());
#endif
                if (keep) {
                    keep->width = u32(planes[0].width);
                    keep->height = u32(planes[0].height);
                    keep->y.assign(planes[0].data, planes[0].data + size_t(planes[0].height) * planes[0].width);
                    for (int p = 0; p < planes[0].height; ++p) {
                        std::memcpy(&keep->y[size_t(p) * planes[0].width], planes[0].data + std::ptrdiff_t(p) * planes[0].stride,
                                    size_t(planes[0].width));
                    }
                    keep->u.resize(size_t(planes[1].height) * planes[1].width);
                    keep->v.resize(keep->u.size());
                    for (int p = 0; p < planes[1].height; ++p) {
                        std::memcpy(&keep->u[size_t(p) * planes[1].width], planes[1].data + std::ptrdiff_t(p) * planes[1].stride,
                                    size_t(planes[1].width));
                        std::memcpy(&keep->v[size_t(p) * planes[2].width], planes[2].data + std::ptrdiff_t(p) * planes[2].stride,
                                    size_t(planes[2].width));
                    }
                }
                ++*frames;
            }
        }
    }
    if (decoder) th_decode_free(decoder);
    if (setup) th_setup_free(setup);
    if (streamOpen) ogg_stream_clear(&stream);
    th_comment_clear(&comment);
    th_info_clear(&info);
    ogg_sync_clear(&sync);
    (void)headers;
    return Since(start);
}

}  // namespace

int main() {
    Movie::ClipShape shape;
    shape.width = 640;
    shape.height = 480;
    shape.frames = 75;
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Movie::EncodeTestClip(shape, &bytes, &error)) {
        std::fprintf(stderr, "bench_video_decode: %s\n", error.c_str());
        return 1;
    }
    f64 ours = 1e9, peer = 1e9, peerSws = 1e9;
    std::uint32_t ourFrames = 0, peerFrames = 0;
    void* sws = nullptr;
#if defined(VELKOR_HAVE_SWSCALE)
    sws = sws_getContext(640, 480, AV_PIX_FMT_YUV420P, 640, 480, AV_PIX_FMT_RGB565LE, SWS_POINT, nullptr, nullptr,
                         nullptr);
#endif
    Planes planes;
    for (int r = 0; r < kRounds; ++r) {
        const f64 a = Ours(bytes, &ourFrames);
        if (a < 0.0) return 1;
        ours = std::min(ours, a);
        peer = std::min(peer, Peer(bytes, &peerFrames));
        if (sws) peerSws = std::min(peerSws, Peer(bytes, &peerFrames, sws));
    }
    Peer(bytes, &peerFrames, nullptr, &planes);
    if (ourFrames == 0 || peerFrames == 0) {
        std::fprintf(stderr, "bench_video_decode: no frame decoded (%u, %u)\n", ourFrames, peerFrames);
        return 1;
    }
    const f64 ourMs = 1000.0 * ours / ourFrames, peerMs = 1000.0 * peer / peerFrames;
    std::printf("video decode, 640x480, %u frames (best of %d)\n", ourFrames, kRounds);
    std::printf("  player (decode + 5-6-5 copy): %.3f ms a frame\n", ourMs);
    std::printf("  libtheora alone:              %.3f ms a frame\n", peerMs);
    std::printf("  ratio player / libtheora:     %.2f\n", ourMs / peerMs);
    if (!sws) {
        std::printf("  libtheora + swscale:          skipped: libswscale is missing (Debian libswscale-dev)\n");
    } else {
        const f64 swsMs = 1000.0 * peerSws / peerFrames;
        std::printf("  libtheora + swscale 5-6-5:    %.3f ms a frame\n", swsMs);
        std::printf("  ratio player / (libtheora + swscale): %.2f (aim: at most 1)\n", ourMs / swsMs);
    }
    // The copy alone beside swscale alone, on the last frame's planes (the
    // quickest frame of each).
    if (planes.width == 640 && planes.height == 480) {
        std::vector<std::uint8_t> texture(size_t(kTextureWidth) * kTextureHeight * 2);
        // Frame by frame in turn, the quickest of each kept: a busy machine
        // slows both alike.
        f64 copy = 1e9, scale = 1e9, plain = 1e9;
        for (int k = 0; k < 300; ++k) {
            Clock::time_point start = Clock::now();
            // The plain per-pixel rule, as the copy was before its 4:2:0 path.
            for (u32 y = 0; y < 480; ++y) {
                std::uint8_t* out = texture.data() + size_t(y) * kTextureWidth * 2;
                for (u32 x = 0; x < 640; ++x) {
                    const size_t c = size_t(y / 2) * 320 + x / 2;
                    const std::uint16_t word = Plat::YuvPixelTo565(planes.y[size_t(y) * 640 + x], planes.u[c], planes.v[c]);
                    out[2 * x] = std::uint8_t(word);
                    out[2 * x + 1] = std::uint8_t(word >> 8);
                }
            }
            plain = std::min(plain, Since(start));
            start = Clock::now();
            Plat::YuvToRgb565({planes.y.data(), 640}, {planes.u.data(), 320}, {planes.v.data(), 320}, 0, 0, 640, 480, 1, 1,
                              texture.data(), kTextureWidth * 2);
            copy = std::min(copy, Since(start));
#if defined(VELKOR_HAVE_SWSCALE)
            if (sws) {
                th_ycbcr_buffer buffer;
                buffer[0] = {640, 480, 640, planes.y.data()};
                buffer[1] = {320, 240, 320, planes.u.data()};
                buffer[2] = {320, 240, 320, planes.v.data()};
                start = Clock::now();
                SwscaleFrame(static_cast<SwsContext*>(sws), buffer, texture.data());
                scale = std::min(scale, Since(start));
            }
#endif
        }
        std::printf("  the 5-6-5 copy alone:         %.3f ms a frame (%s path; the plain per-pixel rule %.3f ms, %.2fx)\n",
                    copy * 1000.0, Plat::YuvToRgb565Path(), plain * 1000.0, plain / copy);
        if (sws) {
            std::printf("  swscale alone:                %.3f ms a frame (ratio copy / swscale %.2f)\n", scale * 1000.0,
                        copy / scale);
        }
    }
#if defined(VELKOR_HAVE_SWSCALE)
    if (sws) sws_freeContext(static_cast<SwsContext*>(sws));
#endif
    std::printf("  player at 25 frames a second: %.1f%% of one core (aim: under 20%%)\n", ourMs * 25.0 / 10.0);
    return 0;
}
