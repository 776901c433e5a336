/*
 * Converts colours between bytes and hue, saturation and value. Hue runs round a wheel of six
 * 60-degree sectors that starts at red: one direction finds the position from the largest channel,
 * the other picks the channels back by sector.
 */
#include "core/maths/colour_hsv.h"

#include <algorithm>
#include <cmath>

void ColourHsv::FromColour(const Bytes4& rgba) {
    const f32 r = rgba.v[0], g = rgba.v[1], b = rgba.v[2];
    const f32 hi = std::max({r, g, b});
    const f32 lo = std::min({r, g, b});
    alpha = rgba.v[3];
    value = hi / 255.0f;
    saturation = hi > 0.0f ? (hi - lo) / hi : 0.0f;
    if (saturation == 0.0f) {
        hue = 0.0f;
        return;
    }
    const f32 delta = hi - lo;
    f32 h;
    if (r == hi) {
        h = (g - b) / delta;
    } else if (g == hi) {
        h = (b - r) / delta + 2.0f;
    } else {
        h = (r - g) / delta + 4.0f;
    }
    h *= 60.0f;
    // Only the red case can be negative: (255, 0, 128) gives -128 / 255 * 60, about -30, stored as
    // about 330.
    if (h < 0.0f) h += 360.0f;
    hue = h;
}

namespace {
u8 ToByte(f32 x) { return static_cast<u8>(std::clamp(x * 255.0f + 0.5f, 0.0f, 255.0f)); }
}  // namespace

Bytes4 ColourHsv::ToColour() const {
    const f32 v = std::clamp(value, 0.0f, 1.0f);
    const f32 s = std::clamp(saturation, 0.0f, 1.0f);
    if (s == 0.0f) return Bytes4(ToByte(v), ToByte(v), ToByte(v), alpha);
    f32 h = std::fmod(hue, 360.0f);
    if (!(h >= 0.0f)) h = h < 0.0f ? h + 360.0f : 0.0f;  // negative or NaN
    h /= 60.0f;
    int sector = static_cast<int>(h);
    const f32 f = h - static_cast<f32>(sector);
    // A tiny negative hue plus 360 can round to 360 itself, giving sector 6; f is already 0 then,
    // so sector 0 yields the right red.
    if (sector >= 6) sector = 0;
    const f32 p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    f32 r, g, b;
    switch (sector) {
        case 0: r = v, g = t, b = p; break;
        case 1: r = q, g = v, b = p; break;
        case 2: r = p, g = v, b = t; break;
        case 3: r = p, g = q, b = v; break;
        case 4: r = t, g = p, b = v; break;
        default: r = v, g = p, b = q; break;
    }
    return Bytes4(ToByte(r), ToByte(g), ToByte(b), alpha);
}
