#include "tools/launcher_art/art.h"

#include <algorithm>
#include <cmath>

namespace LauncherArt {

namespace {

struct Colour {
    float r, g, b, a;
};

Colour Mix(Colour x, Colour y, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

// Over: y drawn on x with coverage t.
Colour Over(Colour x, Colour y, float t) { return Mix(x, y, t * y.a); }

// A 5 x 7 block font of the letters the pictures need; each row's low five
// bits, the highest bit on the left.
struct Glyph {
    char letter;
    std::uint8_t rows[7];
};
constexpr Glyph kGlyphs[] = {
    {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}}, {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}},
    {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}}, {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}},
};

// Whether the point (x, y), in glyph cells, lies on a set cell of the text.
bool OnText(const char* text, float x, float y) {
    if (y < 0 || y >= 7 || x < 0) return false;
    const int letter = int(x) / 6;
    const int column = int(x) % 6;
    for (int i = 0; text[i]; ++i) {
        if (i != letter) continue;
        if (column >= 5) return false;
        for (const Glyph& g : kGlyphs) {
            if (g.letter == text[i]) return (g.rows[int(y)] >> (4 - column)) & 1;
        }
        return false;
    }
    return false;
}

constexpr float kHorizon = 118.0f;
constexpr float kVanishX = 256.0f;

float Ridge(float x, float base, float a, float b, float c) {
    return base - a * std::sin(x * 0.013f + 0.7f) - b * std::sin(x * 0.031f + 2.1f) - c * std::sin(x * 0.077f + 0.3f);
}

Colour PictureSample(float x, float y) {
    const Colour skyTop{0.05f, 0.09f, 0.30f, 1}, skyLow{0.98f, 0.55f, 0.22f, 1};
    const Colour sun{1.0f, 0.86f, 0.45f, 1}, farHills{0.36f, 0.20f, 0.38f, 1}, nearHills{0.20f, 0.12f, 0.24f, 1};
    const Colour grass{0.13f, 0.33f, 0.14f, 1}, grassFar{0.32f, 0.38f, 0.22f, 1};
    const Colour asphalt{0.24f, 0.24f, 0.27f, 1}, red{0.82f, 0.10f, 0.10f, 1}, white{0.95f, 0.95f, 0.95f, 1};

    Colour c;
    if (y < kHorizon) {
        c = Mix(skyTop, skyLow, std::pow(y / kHorizon, 1.6f));
        const float dx = x - 372.0f, dy = y - 104.0f;
        const float d = std::sqrt(dx * dx + dy * dy);
        c = Mix(c, sun, std::clamp(1.0f - (d - 26.0f) / 2.0f, 0.0f, 1.0f));
        c = Mix(c, Colour{1.0f, 0.75f, 0.4f, 1}, 0.25f * std::exp(-d / 60.0f));
        if (y > Ridge(x, 92.0f, 10.0f, 6.0f, 2.0f)) c = farHills;
        if (y > Ridge(x + 300.0f, 108.0f, 7.0f, 4.0f, 1.5f)) c = nearHills;
    } else {
        // Depth along the road from the row: rows near the horizon are far.
        const float depth = 40.0f / (y - kHorizon + 0.5f);
        c = Mix(grass, grassFar, std::min(1.0f, depth * 0.8f));
        const float halfWidth = (y - kHorizon) * 2.6f;
        const float kerb = (y - kHorizon) * 0.22f;
        const float off = std::fabs(x - kVanishX);
        const bool stripeOn = std::fmod(depth * 6.0f, 2.0f) < 1.0f;
        if (off < halfWidth) c = asphalt;
        if (off >= halfWidth && off < halfWidth + kerb) c = stripeOn ? red : white;
        if (off < (y - kHorizon) * 0.04f && std::fmod(depth * 3.0f, 2.0f) < 1.0f) c = white;
    }

    // The name, with a dark shadow, in the sky's upper left.
    const float cell = 7.0f, left = 24.0f, top = 18.0f;
    if (OnText("VELKOR 2", (x - left - 4) / cell, (y - top - 4) / cell)) c = Over(c, Colour{0, 0, 0, 0.6f}, 1);
    if (OnText("VELKOR 2", (x - left) / cell, (y - top) / cell)) {
        c = Mix(Colour{1.0f, 0.95f, 0.80f, 1}, Colour{1.0f, 0.62f, 0.18f, 1}, (y - top) / (7 * cell));
    }
    return c;
}

Colour IconSample(float x, float y) {
    // x and y from -1 to 1 over the icon.
    const float r = std::sqrt(x * x + y * y);
    const Colour clear{0, 0, 0, 0};
    if (r > 0.96f) return clear;
    Colour c{0.08f, 0.08f, 0.09f, 1};  // the tyre
    if (r < 0.72f) c = Colour{0.72f, 0.08f, 0.10f, 1};
    if (r < 0.72f && r > 0.64f) c = Colour{0.80f, 0.80f, 0.84f, 1};  // the rim
    // The initial, in the block font, in the middle.
    if (OnText("V", (x + 0.5f) / 0.2f, (y + 0.7f) / 0.2f)) c = Colour{1.0f, 0.92f, 0.70f, 1};
    return c;
}

std::uint8_t Byte(float v) { return std::uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// Four samples a pixel smooth the edges.
template <typename Sample>
Image Draw(int width, int height, int channels, float sx, float sy, float ox, float oy, Sample sample) {
    Image image{width, height, channels, std::vector<std::uint8_t>(std::size_t(width) * height * channels)};
    static constexpr float kOffsets[4][2] = {{0.25f, 0.25f}, {0.75f, 0.25f}, {0.25f, 0.75f}, {0.75f, 0.75f}};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (const auto& o : kOffsets) {
                const Colour c = sample((x + o[0]) * sx + ox, (y + o[1]) * sy + oy);
                // Colour weighted by coverage, so transparent samples lend no colour.
                r += c.r * c.a, g += c.g * c.a, b += c.b * c.a, a += c.a;
            }
            std::uint8_t* p = &image.pixels[(std::size_t(y) * width + x) * channels];
            const float inv = a > 0 ? 1.0f / a : 0.0f;
            p[0] = Byte(r * inv), p[1] = Byte(g * inv), p[2] = Byte(b * inv);
            if (channels == 4) p[3] = Byte(a / 4);
        }
    }
    return image;
}

}  // namespace

Image DrawPicture() { return Draw(kPictureWidth, kPictureHeight, 3, 1.0f, 1.0f, 0.0f, 0.0f, PictureSample); }

Image DrawIcon(int size) {
    const float step = 2.0f / float(size);
    return Draw(size, size, 4, step, step, -1.0f, -1.0f, IconSample);
}

}  // namespace LauncherArt
