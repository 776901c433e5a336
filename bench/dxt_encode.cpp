// DXT encoding side by side on the same 1024x1024 pictures (the sample
// textures our texture tool draws, and photograph-like noise): our encoder
// beside stb_dxt (normal and high quality) and libsquish's cluster fit, in
// megapixels per second on one core (the encoders taking turns a row of
// blocks at a time, see RunAll) and RMSE of the colour channels, every
// encoder's blocks decoded by libsquish's decoder. DXT1 for the opaque
// pictures, DXT5 (alpha counted in the RMSE) for the one with alpha.
#include <squish.h>
#include <stb/stb_dxt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "graphics/dxt_codec.h"
#include "platform/time.h"
#include "tools/textures/sample_textures.h"

namespace {

constexpr i32 kEdge = 1024;

struct Picture {
    std::string name;
    std::vector<u8> rgba;  // kEdge x kEdge, bytes red, green, blue, alpha
    bool alpha = false;
};

Picture Draw(const std::string& name, bool alpha, const std::function<TexWriter::Rgba(i32, i32)>& pixel) {
    Picture picture{name, std::vector<u8>(size_t(kEdge) * kEdge * 4), alpha};
    for (i32 y = 0; y < kEdge; ++y) {
        for (i32 x = 0; x < kEdge; ++x) {
            const TexWriter::Rgba c = pixel(x, y);
            u8* p = &picture.rgba[(size_t(y) * kEdge + size_t(x)) * 4];
            p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
        }
    }
    return picture;
}

f64 BenchHash(u32 seed, i32 x, i32 y) {
    u32 h = seed * 0x9E3779B9u ^ u32(x) * 0x85EBCA6Bu ^ u32(y) * 0xC2B2AE35u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    return f64(h & 0xFFFF) / 65535.0;
}

// Smoothly interpolated value noise at one scale.
f64 ValueNoise(u32 seed, f64 x, f64 y) {
    const i32 ix = i32(std::floor(x)), iy = i32(std::floor(y));
    const f64 fx = x - ix, fy = y - iy;
    const f64 sx = fx * fx * (3 - 2 * fx), sy = fy * fy * (3 - 2 * fy);
    const f64 a = BenchHash(seed, ix, iy), b = BenchHash(seed, ix + 1, iy);
    const f64 c = BenchHash(seed, ix, iy + 1), d = BenchHash(seed, ix + 1, iy + 1);
    return (a + (b - a) * sx) * (1 - sy) + (c + (d - c) * sx) * sy;
}

// Octaves of value noise with falling amplitude (a 1/f spectrum, as
// photographs have), per channel, plus a little sensor grain.
TexWriter::Rgba PhotoNoise(i32 x, i32 y) {
    f64 channel[3];
    for (u32 c = 0; c < 3; ++c) {
        f64 sum = 0, amplitude = 0.5, scale = 1.0 / 256;
        for (int octave = 0; octave < 7; ++octave, amplitude *= 0.55, scale *= 2) {
            sum += amplitude * ValueNoise(c * 7 + u32(octave), x * scale, y * scale);
        }
        channel[c] = sum;
    }
    // Channels share most of their structure, as colours of a scene do.
    auto mix = [&](u32 c) {
        const f64 v = 0.6 * channel[0] + 0.4 * channel[c] + 0.04 * (BenchHash(99 + c, x, y) - 0.5);
        return u8(std::fmin(255.0, std::fmax(0.0, v * 230)));
    };
    return {mix(0), mix(1), mix(2), 255};
}

// A block of 16 pixels, bytes red, green, blue, alpha (the codec's pixels
// on a little-endian machine; the peers read the same bytes).
using BlockEncoder = std::function<void(const u32 block[16], u8* out, bool alpha)>;

struct Result {
    f64 megapixelsPerSecond;
    f64 rmse;
};

// Every encoder on the picture, a row of blocks at a time in turn (three
// turns, the slow cluster fit one), so that a busy machine slows every
// encoder alike; each encoder's time is the sum over the rows of its
// quickest turn.
std::vector<Result> RunAll(const Picture& picture, const std::vector<BlockEncoder>& encoders) {
    const int squishFlags = picture.alpha ? squish::kDxt5 : squish::kDxt1;
    const size_t blockBytes = picture.alpha ? 16 : 8;
    std::vector<std::vector<u8>> blocks(encoders.size(), std::vector<u8>(size_t(kEdge / 4) * (kEdge / 4) * blockBytes));
    std::vector<i64> ticks(encoders.size(), 0);
    u32 gathered[16];
    for (i32 by = 0; by < kEdge / 4; ++by) {
        std::vector<i64> rowBest(encoders.size(), std::numeric_limits<i64>::max());
        for (int turn = 0; turn < 3; ++turn) {
            for (size_t e = 0; e < encoders.size(); ++e) {
                if (turn > 0 && e + 1 == encoders.size()) continue;  // the slow cluster fit once
                const i64 start = Plat::PerfCounter();
                for (i32 bx = 0; bx < kEdge / 4; ++bx) {
                    for (i32 row = 0; row < 4; ++row) {
                        const u8* from = &picture.rgba[(size_t(by * 4 + row) * kEdge + size_t(bx) * 4) * 4];
                        std::memcpy(&gathered[row * 4], from, 16);
                    }
                    encoders[e](gathered, &blocks[e][(size_t(by) * (kEdge / 4) + size_t(bx)) * blockBytes], picture.alpha);
                }
                rowBest[e] = std::min(rowBest[e], Plat::PerfCounter() - start);
            }
        }
        for (size_t e = 0; e < encoders.size(); ++e) ticks[e] += rowBest[e];
    }
    std::vector<Result> results;
    for (size_t e = 0; e < encoders.size(); ++e) {
        const f64 seconds = f64(ticks[e]) / f64(Plat::PerfFrequency());
        f64 squares = 0;
        u8 decoded[64];
        for (i32 by = 0; by < kEdge / 4; ++by) {
            for (i32 bx = 0; bx < kEdge / 4; ++bx) {
                squish::Decompress(decoded, &blocks[e][(size_t(by) * (kEdge / 4) + size_t(bx)) * blockBytes], squishFlags);
                for (i32 row = 0; row < 4; ++row) {
                    const u8* from = &picture.rgba[(size_t(by * 4 + row) * kEdge + size_t(bx) * 4) * 4];
                    for (int k = 0; k < 16; ++k) {
                        if (k % 4 == 3 && !picture.alpha) continue;
                        const f64 d = f64(decoded[row * 16 + k]) - f64(from[k]);
                        squares += d * d;
                    }
                }
            }
        }
        const f64 samples = f64(kEdge) * kEdge * (picture.alpha ? 4 : 3);
        results.push_back({f64(kEdge) * kEdge / seconds / 1e6, std::sqrt(squares / samples)});
    }
    return results;
}

}  // namespace

int main() {
    using namespace SampleTextures;
    std::vector<Picture> pictures;
    pictures.push_back(Draw("checkerboard", false, [](i32 x, i32 y) { return Checkerboard(x, y, kEdge, kEdge); }));
    pictures.push_back(Draw("noise paper", false, [](i32 x, i32 y) { return NoisePaper(7, x, y); }));
    pictures.push_back(Draw("digit", false, [](i32 x, i32 y) {
        return Digit(8, x, y, kEdge, kEdge, {250, 240, 90, 255}, {30, 30, 60, 255});
    }));
    pictures.push_back(Draw("photo noise", false, PhotoNoise));
    pictures.push_back(Draw("gradient alpha (DXT5)", true, [](i32 x, i32 y) { return GradientAlpha(x, y, kEdge, kEdge); }));

    const struct {
        const char* name;
        BlockEncoder encode;
    } encoders[] = {
        {"ours", [](const u32 block[16], u8* out, bool alpha) { DXT::EncodeBlock(block, 16, out, alpha ? 2 : 0); }},
        {"stb_dxt", [](const u32 block[16], u8* out, bool alpha) {
             stb_compress_dxt_block(out, reinterpret_cast<const u8*>(block), alpha ? 1 : 0, STB_DXT_NORMAL);
         }},
        {"stb_dxt high", [](const u32 block[16], u8* out, bool alpha) {
             stb_compress_dxt_block(out, reinterpret_cast<const u8*>(block), alpha ? 1 : 0, STB_DXT_HIGHQUAL);
         }},
        {"squish cluster", [](const u32 block[16], u8* out, bool alpha) {
             squish::Compress(reinterpret_cast<const u8*>(block), out,
                              (alpha ? squish::kDxt5 : squish::kDxt1) | squish::kColourClusterFit);
         }},
    };

    std::printf("DXT encoding of %dx%d pictures, one core; RMSE decoded by libsquish\n", kEdge, kEdge);
    std::printf("%-24s %-15s %10s %8s %12s %10s\n", "picture", "encoder", "MP/s", "RMSE", "MP/s ratio", "RMSE ratio");
    f64 worstRatio = 0, slowest = 1e9;
    constexpr size_t kEncoders = sizeof encoders / sizeof encoders[0];
    std::vector<BlockEncoder> all;
    for (const auto& encoder : encoders) all.push_back(encoder.encode);
    for (const Picture& picture : pictures) {
        const std::vector<Result> results = RunAll(picture, all);
        Result ours{};
        for (size_t e = 0; e < kEncoders; ++e) {
            const auto& encoder = encoders[e];
            const Result r = results[e];
            if (std::string(encoder.name) == "ours") {
                ours = r;
                slowest = std::fmin(slowest, r.megapixelsPerSecond);
            }
            char ratio[32] = "exact peer";
            if (r.rmse > 0) std::snprintf(ratio, sizeof ratio, "%.3f", ours.rmse / r.rmse);
            std::printf("%-24s %-15s %10.2f %8.3f %12.2f %10s\n", picture.name.c_str(), encoder.name,
                        r.megapixelsPerSecond, r.rmse, ours.megapixelsPerSecond / r.megapixelsPerSecond, ratio);
            if (std::string(encoder.name) == "stb_dxt") {
                worstRatio = std::fmax(worstRatio, r.rmse > 0 ? ours.rmse / r.rmse : (ours.rmse > 0 ? 1e9 : 1.0));
            }
        }
    }
    if (worstRatio >= 1e9) {
        std::printf("ours against stb_dxt: stb_dxt is exact on a picture where ours is not (target: RMSE ratio at most 1)\n");
    } else {
        std::printf("ours against stb_dxt: worst RMSE ratio %.3f (target at most 1)\n", worstRatio);
    }
    std::printf("ours: slowest picture %.2f MP/s, a %dx%d texture in %.3f s (target well under 1 s)\n", slowest, kEdge,
                kEdge, f64(kEdge) * kEdge / 1e6 / slowest);
    return 0;
}
