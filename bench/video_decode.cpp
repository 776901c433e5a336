// The video player's decoding cost: a generated 640 x 480 movie of 75 frames
// decoded through the game's movie decoder and copied into its 5-6-5
// texture rows (what the player does each movie frame), beside libtheora's
// own decode loop over the same stream (Ogg pages in, Y'CbCr planes out;
// its peer). Printed: milliseconds a frame of each, their ratio (the
// player's overhead), and the share of one core the player takes at 25
// frames a second (aim: under 20%). The best of three rounds.
#include <theora/theoradec.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/types.h"
#include "platform/video/movie_decoder.h"
#include "tools/video/movie_writer.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kRounds = 3;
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

// Seconds for libtheora alone: pages, packets, decode and Y'CbCr out.
f64 Peer(const std::vector<std::uint8_t>& bytes, std::uint32_t* frames) {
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
    f64 ours = 1e9, peer = 1e9;
    std::uint32_t ourFrames = 0, peerFrames = 0;
    for (int r = 0; r < kRounds; ++r) {
        const f64 a = Ours(bytes, &ourFrames);
        if (a < 0.0) return 1;
        ours = std::min(ours, a);
        peer = std::min(peer, Peer(bytes, &peerFrames));
    }
    if (ourFrames == 0 || peerFrames == 0) {
        std::fprintf(stderr, "bench_video_decode: no frame decoded (%u, %u)\n", ourFrames, peerFrames);
        return 1;
    }
    const f64 ourMs = 1000.0 * ours / ourFrames, peerMs = 1000.0 * peer / peerFrames;
    std::printf("video decode, 640x480, %u frames (best of %d)\n", ourFrames, kRounds);
    std::printf("  player (decode + 5-6-5 copy): %.3f ms a frame\n", ourMs);
    std::printf("  libtheora alone:              %.3f ms a frame\n", peerMs);
    std::printf("  ratio player / libtheora:     %.2f\n", ourMs / peerMs);
    std::printf("  player at 25 frames a second: %.1f%% of one core (aim: under 20%%)\n", ourMs * 25.0 / 10.0);
    return 0;
}
