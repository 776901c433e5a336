// DXT encoding side by side on the same 1024x1024 pictures (the sample
// textures our texture tool draws, and photograph-like noise): the game's
// pair search beside the data tools' fitted encoder (the game's before),
// stb_dxt (normal and high quality) and libsquish's cluster fit, in
// megapixels per second on one core (the encoders taking turns a row of
// blocks at a time, see RunAll) and RMSE of the colour channels, every
// encoder's blocks decoded by libsquish's decoder. DXT1 for the opaque
// pictures, DXT5 (alpha counted in the RMSE) for the one with alpha and for
// the photograph-like noise with alpha from its luminance. Then blocks of
// one colour (every level of grey, red, green and blue, and random colours)
// against the same peers. Photographs named on the command line (PNG or
// JPEG, read with stb_image) are encoded as DXT1 and, alpha from luminance,
// as DXT5 beside stb_dxt (libsquish's cluster fit would take minutes).
//   bench_dxt_encode [--photographs-only] [PHOTOGRAPH ...]
#include <squish.h>
#include <stb/stb_dxt.h>
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#include <stb/stb_image.h>

#include <algorithm>
#include <array>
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
    std::vector<u8> rgba;  // width x height, bytes red, green, blue, alpha
    bool alpha = false;
    i32 width = kEdge, height = kEdge;  // multiples of 4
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

// The same picture as DXT5, its alpha the pixels' luminance.
Picture AlphaFromLuminance(const Picture& opaque) {
    Picture picture = opaque;
    picture.name = opaque.name.substr(0, 16) + " (DXT5, lum.)";
    picture.alpha = true;
    for (size_t i = 0; i < picture.rgba.size(); i += 4) {
        const u8* p = &picture.rgba[i];
        picture.rgba[i + 3] = u8((299 * u32(p[0]) + 587 * u32(p[1]) + 114 * u32(p[2]) + 500) / 1000);
    }
    return picture;
}

// A photograph from a PNG or JPEG file, cut to whole blocks; no pixels when
// it cannot be read.
Picture ReadPhotograph(const char* path) {
    Picture picture;
    std::string name = path;
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    picture.name = name.substr(0, 24);
    int width = 0, height = 0, channels = 0;
    u8* pixels = stbi_load(path, &width, &height, &channels, 4);
    if (!pixels || width < 4 || height < 4) {
        std::fprintf(stderr, "bench_dxt_encode: %s: %s\n", path, pixels ? "smaller than a block" : stbi_failure_reason());
        stbi_image_free(pixels);
        return picture;
    }
    picture.width = width / 4 * 4, picture.height = height / 4 * 4;
    picture.rgba.resize(size_t(picture.width) * size_t(picture.height) * 4);
    for (i32 y = 0; y < picture.height; ++y) {
        std::memcpy(&picture.rgba[size_t(y) * size_t(picture.width) * 4], pixels + size_t(y) * size_t(width) * 4,
                    size_t(picture.width) * 4);
    }
    for (size_t i = 3; i < picture.rgba.size(); i += 4) picture.rgba[i] = 255;
    stbi_image_free(pixels);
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
    const i32 across = picture.width / 4, down = picture.height / 4;
    const size_t stride = size_t(picture.width) * 4;
    std::vector<std::vector<u8>> blocks(encoders.size(), std::vector<u8>(size_t(across) * size_t(down) * blockBytes));
    std::vector<i64> ticks(encoders.size(), 0);
    u32 gathered[16];
    for (i32 by = 0; by < down; ++by) {
        std::vector<i64> rowBest(encoders.size(), std::numeric_limits<i64>::max());
        for (int turn = 0; turn < 3; ++turn) {
            for (size_t e = 0; e < encoders.size(); ++e) {
                if (turn > 0 && e == 4) continue;  // the slow cluster fit once
                const i64 start = Plat::PerfCounter();
                for (i32 bx = 0; bx < across; ++bx) {
                    for (i32 row = 0; row < 4; ++row) {
                        const u8* from = &picture.rgba[size_t(by * 4 + row) * stride + size_t(bx) * 16];
                        std::memcpy(&gathered[row * 4], from, 16);
                    }
                    encoders[e](gathered, &blocks[e][(size_t(by) * size_t(across) + size_t(bx)) * blockBytes],
                                picture.alpha);
                }
                rowBest[e] = std::min(rowBest[e], Plat::PerfCounter() - start);
            }
        }
        for (size_t e = 0; e < encoders.size(); ++e) ticks[e] += rowBest[e];
    }
    std::vector<Result> results;
    const f64 pixels = f64(picture.width) * f64(picture.height);
    for (size_t e = 0; e < encoders.size(); ++e) {
        const f64 seconds = f64(ticks[e]) / f64(Plat::PerfFrequency());
        f64 squares = 0;
        u8 decoded[64];
        for (i32 by = 0; by < down; ++by) {
            for (i32 bx = 0; bx < across; ++bx) {
                squish::Decompress(decoded, &blocks[e][(size_t(by) * size_t(across) + size_t(bx)) * blockBytes],
                                   squishFlags);
                for (i32 row = 0; row < 4; ++row) {
                    const u8* from = &picture.rgba[size_t(by * 4 + row) * stride + size_t(bx) * 16];
                    for (int k = 0; k < 16; ++k) {
                        if (k % 4 == 3 && !picture.alpha) continue;
                        const f64 d = f64(decoded[row * 16 + k]) - f64(from[k]);
                        squares += d * d;
                    }
                }
            }
        }
        const f64 samples = pixels * (picture.alpha ? 4 : 3);
        results.push_back({pixels / seconds / 1e6, std::sqrt(squares / samples)});
    }
    return results;
}

// The squared error of one DXT1 block of one colour, decoded by libsquish.
f64 FlatBlockSquares(const u8 block[8], const u8 colour[4]) {
    u8 decoded[64];
    squish::Decompress(decoded, block, squish::kDxt1);
    f64 squares = 0;
    for (int p = 0; p < 16; ++p) {
        for (int c = 0; c < 3; ++c) {
            const f64 d = f64(decoded[p * 4 + c]) - f64(colour[c]);
            squares += d * d;
        }
    }
    return squares;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace SampleTextures;
    std::vector<Picture> pictures;
    pictures.push_back(Draw("checkerboard", false, [](i32 x, i32 y) { return Checkerboard(x, y, kEdge, kEdge); }));
    pictures.push_back(Draw("noise paper", false, [](i32 x, i32 y) { return NoisePaper(7, x, y); }));
    pictures.push_back(Draw("digit", false, [](i32 x, i32 y) {
        return Digit(8, x, y, kEdge, kEdge, {250, 240, 90, 255}, {30, 30, 60, 255});
    }));
    pictures.push_back(Draw("photo noise", false, PhotoNoise));
    pictures.push_back(Draw("gradient alpha (DXT5)", true, [](i32 x, i32 y) { return GradientAlpha(x, y, kEdge, kEdge); }));
    // The pictures after these go without libsquish's slow cluster fit.
    const size_t generated = pictures.size();
    pictures.push_back(AlphaFromLuminance(pictures[3]));
    const bool photographsOnly = argc > 1 && std::strcmp(argv[1], "--photographs-only") == 0;
    if (photographsOnly) pictures.clear();
    for (int a = photographsOnly ? 2 : 1; a < argc; ++a) {
        Picture photograph = ReadPhotograph(argv[a]);
        if (photograph.rgba.empty()) return 1;
        Picture translucent = AlphaFromLuminance(photograph);
        pictures.push_back(std::move(photograph));
        pictures.push_back(std::move(translucent));
    }

    // The game's pair search first, then the peers: the data tools' fitted
    // encoder (which the game used before), stb_dxt and libsquish's cluster
    // fit (last: the generated pictures only).
    const struct {
        const char* name;
        BlockEncoder encode;
    } encoders[] = {
        {"pair search", [](const u32 block[16], u8* out, bool alpha) { DXT::EncodeBlock(block, 16, out, alpha ? 2 : 0); }},
        {"fitted", [](const u32 block[16], u8* out, bool alpha) {
             DXT::EncodeBlockFitted(block, 16, out, alpha ? 2 : 0);
         }},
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
    constexpr size_t kPairs = 0, kFitted = 1, kStb = 2;

    std::printf("DXT encoding, one core; RMSE decoded by libsquish; ratios the pair search / the encoder's\n");
    std::printf("%-24s %-15s %10s %8s %12s %10s\n", "picture", "encoder", "MP/s", "RMSE", "MP/s ratio", "RMSE ratio");
    // Speed and RMSE ratios over the pictures: the pair search against
    // stb_dxt and the fitted encoder; the fitted encoder against stb_dxt.
    struct Range {
        f64 low = 1e30, high = 0;
        int exactPeers = 0;
        void Add(f64 v) { low = std::fmin(low, v), high = std::fmax(high, v); }
    };
    Range pairsSpeedStb, pairsSpeedFitted, pairsRmseStb, pairsRmseFitted, fittedSpeedStb, fittedRmseStb;
    f64 slowest = 1e9;
    constexpr size_t kEncoders = sizeof encoders / sizeof encoders[0];
    std::vector<BlockEncoder> all, withoutCluster;
    for (const auto& encoder : encoders) all.push_back(encoder.encode);
    withoutCluster.assign(all.begin(), all.end() - 1);
    for (size_t p = 0; p < pictures.size(); ++p) {
        const Picture& picture = pictures[p];
        const std::vector<Result> results = RunAll(picture, p < generated && !photographsOnly ? all : withoutCluster);
        const Result ours = results[kPairs];
        slowest = std::fmin(slowest, ours.megapixelsPerSecond);
        for (size_t e = 0; e < results.size(); ++e) {
            const Result r = results[e];
            char ratio[32] = "exact peer";
            if (r.rmse > 0) std::snprintf(ratio, sizeof ratio, "%.3f", ours.rmse / r.rmse);
            std::printf("%-24s %-15s %10.2f %8.3f %12.2f %10s\n", picture.name.c_str(), encoders[e].name,
                        r.megapixelsPerSecond, r.rmse, ours.megapixelsPerSecond / r.megapixelsPerSecond, ratio);
        }
        // RMSE ratios where the peer is not exact (those pictures counted).
        auto rmseRatio = [&](const Result& a, const Result& b, Range* range) {
            if (b.rmse > 0) {
                range->Add(a.rmse / b.rmse);
            } else {
                ++range->exactPeers;
            }
        };
        const Result fitted = results[kFitted], stb = results[kStb];
        pairsSpeedStb.Add(ours.megapixelsPerSecond / stb.megapixelsPerSecond);
        pairsSpeedFitted.Add(ours.megapixelsPerSecond / fitted.megapixelsPerSecond);
        rmseRatio(ours, stb, &pairsRmseStb);
        rmseRatio(ours, fitted, &pairsRmseFitted);
        fittedSpeedStb.Add(fitted.megapixelsPerSecond / stb.megapixelsPerSecond);
        rmseRatio(fitted, stb, &fittedRmseStb);
    }
    if (argc < (photographsOnly ? 3 : 2)) std::printf("(no photographs named: bench_dxt_encode PHOTOGRAPH.png|jpg ... adds them)\n");

    // Blocks of one colour: every level of grey, red, green and blue, and
    // random colours, DXT1.
    std::vector<std::array<u8, 4>> colours;
    for (u32 v = 0; v < 256; ++v) {
        const u8 l = u8(v);
        colours.push_back({l, l, l, 255});
        colours.push_back({l, 0, 0, 255});
        colours.push_back({0, l, 0, 255});
        colours.push_back({0, 0, l, 255});
    }
    for (u32 i = 0; i < 4096; ++i) {
        colours.push_back({u8(BenchHash(1, i32(i), 0) * 255.0 + 0.5), u8(BenchHash(2, i32(i), 0) * 255.0 + 0.5),
                           u8(BenchHash(3, i32(i), 0) * 255.0 + 0.5), 255});
    }
    std::vector<f64> flatSquares(kEncoders, 0.0);
    std::vector<u32> flatWorse(kEncoders, 0);  // blocks with more error than the best of them
    std::vector<u32> flatNearer(kEncoders, 0);  // blocks with less error than the pair search
    for (const auto& colour : colours) {
        u32 block[16];
        u32 packed;
        std::memcpy(&packed, colour.data(), 4);
        std::fill(block, block + 16, packed);
        f64 squares[kEncoders];
        f64 best = 1e30;
        for (size_t e = 0; e < kEncoders; ++e) {
            u8 out[16];
            encoders[e].encode(block, out, false);
            squares[e] = FlatBlockSquares(out, colour.data());
            best = std::fmin(best, squares[e]);
        }
        for (size_t e = 0; e < kEncoders; ++e) {
            flatSquares[e] += squares[e];
            flatWorse[e] += squares[e] > best ? 1 : 0;
            flatNearer[e] += squares[e] < squares[kPairs] ? 1 : 0;
        }
    }
    std::printf("\nblocks of one colour (%zu: every level of grey, red, green and blue, and random colours), DXT1\n",
                colours.size());
    const f64 flatSamples = f64(colours.size()) * 16 * 3;
    const f64 oursFlat = std::sqrt(flatSquares[kPairs] / flatSamples);
    for (size_t e = 0; e < kEncoders; ++e) {
        const f64 rmse = std::sqrt(flatSquares[e] / flatSamples);
        char ratio[32] = "exact peer";
        if (rmse > 0) std::snprintf(ratio, sizeof ratio, "%.3f", oursFlat / rmse);
        std::printf("  %-15s RMSE %6.3f   pair search / it %10s   blocks above the best: %4u, nearer than the pair search: %u\n",
                    encoders[e].name, rmse, ratio, flatWorse[e], flatNearer[e]);
    }

    if (pictures.empty()) return 0;
    std::printf("\nover the pictures (low..high):\n");
    std::printf("  pair search against stb_dxt: speed %.3f..%.3f, RMSE %.3f..%.3f (%d pictures the peer gets exact)\n",
                pairsSpeedStb.low, pairsSpeedStb.high, pairsRmseStb.low, pairsRmseStb.high, pairsRmseStb.exactPeers);
    std::printf("  pair search against the fitted encoder: speed %.3f..%.3f, RMSE %.3f..%.3f (%d exact)\n",
                pairsSpeedFitted.low, pairsSpeedFitted.high, pairsRmseFitted.low, pairsRmseFitted.high,
                pairsRmseFitted.exactPeers);
    std::printf("  fitted encoder against stb_dxt: speed %.3f..%.3f, RMSE %.3f..%.3f (%d exact; targets: speed at "
                "least 1, RMSE at most 1)\n",
                fittedSpeedStb.low, fittedSpeedStb.high, fittedRmseStb.low, fittedRmseStb.high,
                fittedRmseStb.exactPeers);
    std::printf("pair search: slowest picture %.2f MP/s, a %dx%d texture in %.3f s\n", slowest, kEdge, kEdge,
                f64(kEdge) * kEdge / 1e6 / slowest);
    return 0;
}
