/*
 * Averages nine samples of the detail noise along a short line through each texel, once per bin,
 * and packs the 64 pictures behind their count. The blur set and the mean grey read the same
 * DetailValue, so a change to that noise changes both.
 */
#include "tools/track_render/detail_blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/track_render/pictures.h"
#include "tools/track_render/weather_textures.h"

namespace TrackRender {

namespace detail_blur {

constexpr double kPi = 3.14159265358979;
constexpr int kTaps = 9;
constexpr double kSmear = 0.12;  // of the picture's width, end to end

void PushF32(std::vector<u8>& out, f32 v) {
    u32 bits;
    std::memcpy(&bits, &v, 4);
    for (int k = 0; k < 4; ++k) out.push_back(u8(bits >> (8 * k)));
}

}  // namespace detail_blur

TexWriter::TexDesc DetailBlurTexture(u32 bin) {
    using namespace detail_blur;
    const double angle = bin * kPi / kBlurBins;
    const double du = std::cos(angle) * kSmear, dv = std::sin(angle) * kSmear;
    return TexWriter::MakeDesc(1, kBlurEdge, kBlurEdge, 1, [du, dv](u32, u32, i32 x, i32 y, i32 w, i32 h) {
        double sum = 0;
        for (int t = 0; t < kTaps; ++t) {
            // f runs from -0.5 to 0.5, so the taps straddle the texel; neighbours are 0.12 / 8 =
            // 0.015 of the width apart, 0.48 of a texel at 32.
            const double f = double(t) / (kTaps - 1) - 0.5;
            double u = Along(x, w) + du * f, v = Along(y, h) + dv * f;
            // A tap past the edge comes back in on the other side: the first texel's first tap in
            // bin 0 has u = 0.0156 - 0.06, which becomes 0.9556.
            u -= std::floor(u);
            v -= std::floor(v);
            sum += DetailValue(u, v);
        }
        const u8 g = u8(std::lround(std::clamp(sum / kTaps, 0.0, 255.0)));
        return Rgba{g, g, g, 255};
    }, 0x300);
}

std::vector<u8> EncodeDetailBlur() {
    std::vector<u8> out;
    for (int k = 0; k < 4; ++k) out.push_back(u8(kBlurBins >> (8 * k)));
    for (u32 bin = 0; bin < kBlurBins; ++bin) {
        const std::vector<u8> bytes = TexWriter::Encode(DetailBlurTexture(bin));
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    return out;
}

std::vector<u8> EncodeDetailColour() {
    double sum = 0;
    constexpr int kSteps = 32;
    for (int y = 0; y < kSteps; ++y) {
        for (int x = 0; x < kSteps; ++x) sum += DetailValue(Along(x, kSteps), Along(y, kSteps));
    }
    const f32 grey = f32(sum / (kSteps * kSteps));
    std::vector<u8> out;
    for (int k = 0; k < 3; ++k) detail_blur::PushF32(out, grey);
    return out;
}

}  // namespace TrackRender
