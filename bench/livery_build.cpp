// The custom livery build on the headless OpenGL device (VELKOR_HEADLESS=1
// without a display), from the sample data's sources: a full 512x512 DXT1
// bike build with a number and a logo (every level, the sources read from
// the files each time, as at a race start) and a preview build (one
// half-size level, sources cached, the record changed each time), beside
// the plain way of writing the same levels: every block decoded, recoloured
// and compressed again with the DXT encoder. Then the blocks under the
// glyphs, compressed by the game's pair search beside stb_dxt and the data
// tools' fitted encoder on the same blocks: speed and RMSE against the
// decoded blocks.
#include <stb/stb_dxt.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/files/file_system.h"
#include "graphics/game_targets.h"
#include "graphics/device.h"
#include "graphics/dxt_codec.h"
#include "platform/time.h"
#include "racers/livery/livery.h"
#include "racers/livery/livery_blocks.h"
#include "racers/livery/livery_colour.h"
#include "racers/livery/livery_layout.h"
#include "tools/gl_pictures/gl_pictures.h"

namespace {

f64 Now() { return f64(Plat::PerfCounter()) / f64(Plat::PerfFrequency()); }

Livery::Record Record(u32 n) {
    Livery::Record r;
    r.base = 0;
    r.colours[0] = Livery::Colour{200, 30, 30, 255};
    r.colours[1] = Livery::Colour{240, 240, 240, 255};
    r.colours[2] = Livery::Colour{20, 20, 120, 255};
    std::snprintf(r.text, sizeof r.text, "%u", 10 + n % 80);
    return r;
}

// Milliseconds per call, the best of five rounds of n calls.
template <typename Fn>
f64 Best(i32 n, Fn fn) {
    f64 best = 1e30;
    for (i32 round = 0; round < 5; ++round) {
        const f64 start = Now();
        for (i32 i = 0; i < n; ++i) fn(i);
        best = std::min(best, (Now() - start) * 1000.0 / f64(n));
    }
    return best;
}

f64 Rmse(const std::vector<u32>& blocks, const std::vector<u8>& encoded, u32 stride) {
    f64 squares = 0;
    for (size_t b = 0; b < blocks.size() / 16; ++b) {
        u32 decoded[16];
        DXT::DecodeBlock(decoded, 16, &encoded[b * stride], 0);
        for (i32 i = 0; i < 16; ++i) {
            for (i32 k = 0; k < 3; ++k) {
                const f64 d = f64((decoded[i] >> (8 * k)) & 0xFF) - f64((blocks[b * 16 + size_t(i)] >> (8 * k)) & 0xFF);
                squares += d * d;
            }
        }
    }
    return std::sqrt(squares / (f64(blocks.size()) * 3));
}

}  // namespace

int main() {
    FileSystem::SetProgramFolder(VELKOR_BINARY_DIR "/");
    FileSystem::Start();
    std::string why;
    if (!GlPictures::StartWindowed(64, 64, &why)) {
        std::fprintf(stderr, "bench_livery_build: %s\n", why.c_str());
        return 1;
    }
    // The working and shared targets the logo borrows, as the game makes them.
    GameTargets::Create();
    Livery::dataPrefix = "data(noassert)|";
    Livery::LogoText logo[Livery::kLogoElements];
    logo[0].type = Livery::LogoText::kDisc;
    logo[1].type = Livery::LogoText::kText;
    std::memcpy(logo[1].text, "VELKOR", 6);

    const f64 full = Best(10, [&](i32 i) {
        Livery::LoadCustom(false);
        Livery::BuildForBike(Record(u32(i)), logo, false);
    });
    Livery::LoadCustom(true);
    // A preview is built inside the frontend's frame.
    const f64 preview = Best(40, [&](i32 i) {
        Device::device->BeginScene();
        Livery::BuildForBike(Record(u32(i)), logo, true);
        Device::device->EndScene();
    });

    const f64 previewPlain = Best(40, [&](i32 i) {
        Device::device->BeginScene();
        Livery::BuildForBike(Record(u32(i)), nullptr, true);
        Device::device->EndScene();
    });

    // The plain way over the same source: every level, every block decoded,
    // recoloured and encoded by the game's pair search.
    Livery::LoadCustom(false);
    const Livery::Bitmap* source = Livery::LoadSource(Livery::kBike, 0, false);
    const Livery::Font* font = Livery::LoadFont(Livery::kBike, false);
    if (!source || !font) {
        std::fprintf(stderr, "bench_livery_build: the sample data's liveries do not read\n");
        return 1;
    }
    Livery::ColourParams params[3];
    const Livery::Record record = Record(32);
    for (i32 c = 0; c < 3; ++c) params[c] = Livery::ParamsOf(record.colours[c]);
    std::vector<u8> out(size_t(512 / 4) * (512 / 4) * 8);
    const f64 plain = Best(2, [&](i32) {
        for (i32 l = 0; l < source->levels; ++l) {
            const i32 w = std::max(4, source->width >> l), h = std::max(4, source->height >> l);
            const u8* s = source->level[l].data();
            for (i32 b = 0; b < (w / 4) * (h / 4); ++b, s += 10) {
                const Livery::Colour c0 = Livery::EndpointColour(s[0], s[1], s[2], params);
                const Livery::Colour c1 = Livery::EndpointColour(s[3], s[4], s[5], params);
                u32 texels[16];
                Livery::DecodeSourceBlock(c0, c1, (s[1] & 1) != 0, u32(s[6]) | u32(s[7]) << 8 | u32(s[8]) << 16 | u32(s[9]) << 24,
                                          texels);
                DXT::EncodeBlock(texels, 16, &out[size_t(b) * 8], 0);
            }
        }
    });

    // The blocks under the glyphs of a three-digit number at the base's
    // three places, as the build draws them (level 0).
    Livery::Layout layout;
    char text[4] = "808";
    for (u32 p = 0; p < 3; ++p) Livery::LayOut(Livery::BikePlacements(0)[p], text, *font, 0, &layout);
    std::vector<u32> blocks;
    const i32 bw = source->width / 4;
    for (i32 by = 0; by < source->height / 4; ++by) {
        for (i32 bx = 0; bx < bw; ++bx) {
            bool touched = false;
            for (u32 k = 0; k < layout.count; ++k) {
                const Livery::GlyphPlacement& g = layout.glyphs[k];
                touched = touched || (g.used && g.left < bx * 4 + 4 && g.top < by * 4 + 4 && g.left + g.width > bx * 4 &&
                                      g.top + g.height > by * 4);
            }
            if (!touched) continue;
            const u8* s = source->level[0].data() + (size_t(by) * size_t(bw) + size_t(bx)) * 10;
            u32 texels[16];
            Livery::DecodeSourceBlock(Livery::EndpointColour(s[0], s[1], s[2], params),
                                      Livery::EndpointColour(s[3], s[4], s[5], params), (s[1] & 1) != 0,
                                      u32(s[6]) | u32(s[7]) << 8 | u32(s[8]) << 16 | u32(s[9]) << 24, texels);
            for (u32 k = 0; k < layout.count; ++k) {
                Livery::DrawGlyph(layout.glyphs[k], 0, bx * 4, by * 4, record.colours[0], record.colours[2], texels);
            }
            blocks.insert(blocks.end(), texels, texels + 16);
        }
    }
    const size_t count = blocks.size() / 16;
    std::vector<u8> oursOut(count * 8), fittedOut(count * 8), stbOut(count * 8);
    const i32 reps = 200;
    const f64 oursMs = Best(reps, [&](i32) {
        for (size_t b = 0; b < count; ++b) DXT::EncodeColourBlock(&blocks[b * 16], 16, &oursOut[b * 8], 0);
    });
    const f64 fittedMs = Best(reps, [&](i32) {
        for (size_t b = 0; b < count; ++b) DXT::EncodeBlockFitted(&blocks[b * 16], 16, &fittedOut[b * 8], 0);
    });
    const f64 stbMs = Best(reps, [&](i32) {
        for (size_t b = 0; b < count; ++b) {
            stb_compress_dxt_block(&stbOut[b * 8], reinterpret_cast<const unsigned char*>(&blocks[b * 16]), 0, STB_DXT_NORMAL);
        }
    });
    const f64 oursRmse = Rmse(blocks, oursOut, 8), fittedRmse = Rmse(blocks, fittedOut, 8),
              stbRmse = Rmse(blocks, stbOut, 8);
    Livery::UnloadCustom();

    std::printf("Livery build, 512x512 DXT1 bike (base 0), number and logo elements\n");
    std::printf("%-52s %10s %8s\n", "", "ms", "ratio");
    std::printf("%-52s %10.3f %8s\n", "plain: every block decoded and encoded again", plain, "1.00");
    std::printf("%-52s %10.3f %8.3f   (aim under 15 ms)\n", "full build, every level, sources read each time", full,
                full / plain);
    std::printf("%-52s %10.3f %8.3f   (aim under 3 ms)\n", "preview build, one 256x256 level, logo drawn", preview, preview / plain);
    std::printf("%-52s %10.3f %8.3f\n", "preview build without a logo", previewPlain, previewPlain / plain);
    std::printf("\nBlocks under the glyphs of \"808\" at the three places: %zu blocks\n", count);
    std::printf("%-20s %12s %10s %12s %12s\n", "encoder", "us (all)", "RMSE", "time ratio", "RMSE ratio");
    std::printf("%-20s %12.2f %10.3f %12s %12s\n", "stb_dxt normal", stbMs * 1000.0, stbRmse, "1.00", "1.000");
    std::printf("%-20s %12.2f %10.3f %12.3f %12.3f\n", "fitted (the tools')", fittedMs * 1000.0, fittedRmse,
                fittedMs / stbMs, stbRmse > 0 ? fittedRmse / stbRmse : 1.0);
    std::printf("%-20s %12.2f %10.3f %12.3f %12.3f   (aim: RMSE ratio at most 1.1, under 1 ms in all)\n",
                "pair search (ours)", oursMs * 1000.0, oursRmse, oursMs / stbMs, stbRmse > 0 ? oursRmse / stbRmse : 1.0);
    return 0;
}
