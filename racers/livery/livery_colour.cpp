/*
 * Converts colours to hue, saturation and value and mixes the livery's three colours into the end
 * points of source blocks. ParamsOf takes a colour through ToHsv and weights its hue;
 * EndpointColour works from three such results, in the order A, B, C, and does not see the colours
 * themselves. Adjust goes from colour to colour, so it has to come before ParamsOf to show in the
 * mix.
 */
#include "racers/livery/livery_colour.h"

#include <algorithm>
#include <cmath>

#include "graphics/colour_hsv.h"

namespace Livery {

namespace livery_colour {

// Hue in sextants (0..6), saturation and value 0..1.
void ToHsv(const Colour& c, f32* hue, f32* saturation, f32* value) {
    const f32 r = f32(c.r) / 255.0f, g = f32(c.g) / 255.0f, b = f32(c.b) / 255.0f;
    const f32 hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
    *value = hi;
    *saturation = hi > 0.0f ? (hi - lo) / hi : 0.0f;
    f32 h = 0.0f;
    if (*saturation > 0.0f) {
        const f32 span = hi - lo;
        if (r == hi) {
            h = (g - b) / span;
        } else if (g == hi) {
            h = 2.0f + (b - r) / span;
        } else {
            h = 4.0f + (r - g) / span;
        }
        // With red highest and blue above green the result is negative: 255, 0, 255 gives -1,
        // which becomes 5.
        if (h < 0.0f) h += 6.0f;
    }
    *hue = h;
}

// Cuts the fraction off. The clamp is needed because converting a float outside the byte's range
// is undefined.
u8 ToByte(f32 v) { return u8(std::clamp(v, 0.0f, 255.0f)); }

}  // namespace livery_colour

using namespace livery_colour;

ColourParams ParamsOf(const Colour& colour) {
    f32 h = 0.0f, s = 0.0f, v = 0.0f;
    ToHsv(colour, &h, &s, &v);
    ColourParams p;
    p.saturation = s / 255.0f;
    p.value = v;
    // Weighted by saturation and value, so that a greyish or dark livery colour pulls the mixed
    // hue less; EndpointColour divides the same weight out again.
    p.hue = h * p.saturation * v;
    return p;
}

Colour Adjust(const Colour& colour, f32 hueShift, f32 saturationFactor, f32 valueFactor) {
    f32 h = 0.0f, s = 0.0f, v = 0.0f;
    ToHsv(colour, &h, &s, &v);
    ColourHsv::Hsv hsv;
    hsv.hue = std::clamp(h * 60.0f + hueShift, 0.0f, 360.0f);
    hsv.saturation = std::clamp(s * saturationFactor, 0.0f, 1.0f);
    hsv.value = std::clamp(v * valueFactor, 0.0f, 1.0f);
    Colour out;
    ColourHsv::HsvToRgb(hsv, &out.r, &out.g, &out.b);
    out.a = colour.a;
    return out;
}

Colour EndpointColour(u8 key, u8 saturation, u8 brightness, const ColourParams params[3]) {
    if (saturation < 16) return Colour{brightness, brightness, brightness, 255};
    f32 weights = 0.0f, hueSum = 0.0f, hueWeight = 0.0f, satSum = 0.0f, valueSum = 0.0f;
    for (i32 i = 0; i < 3; ++i) {
        i32 d = (i32(key) - 85 * i) & 255;
        // Takes the shorter way round the circle: key 250 is 250 from A one way but 6 the other,
        // so A weighs 1 - 6/64.
        if (d > 128) d = 256 - d;
        if (d >= 64) continue;
        const f32 w = 1.0f - f32(d) / 64.0f;
        const ColourParams& p = params[i];
        weights += w;
        hueSum += w * p.hue;
        hueWeight += w * p.saturation * p.value;
        satSum += w * p.saturation * f32(saturation);
        valueSum += w * p.value * f32(brightness);
    }
    if (weights <= 0.0f) return Colour{0, 0, 0, 255};
    // Greys carry no hue: their weighted sum is 0 over 0.
    const f32 hue = hueWeight > 0.0f ? hueSum / hueWeight : 0.0f;
    const f32 sat = satSum / weights, value = valueSum / weights;
    if (sat <= 0.0f) return Colour{ToByte(value), ToByte(value), ToByte(value), 255};
    const i32 i = i32(hue);
    // The whole part is the sextant, f the place within it. Value 200, saturation 0.5 and hue 1.5
    // give p 100, q 150 and t 150, so case 1 yields 150, 200, 100.
    const f32 f = hue - f32(i);
    const f32 p = value * (1.0f - sat), q = value * (1.0f - sat * f), t = value * (1.0f - sat * (1.0f - f));
    f32 rgb[3] = {0, 0, 0};
    switch (i) {
        case 0: rgb[0] = value; rgb[1] = t; rgb[2] = p; break;
        case 1: rgb[0] = q; rgb[1] = value; rgb[2] = p; break;
        case 2: rgb[0] = p; rgb[1] = value; rgb[2] = t; break;
        case 3: rgb[0] = p; rgb[1] = q; rgb[2] = value; break;
        case 4: rgb[0] = t; rgb[1] = p; rgb[2] = value; break;
        case 5: rgb[0] = value; rgb[1] = p; rgb[2] = q; break;
        default: break;
    }
    return Colour{ToByte(rgb[0]), ToByte(rgb[1]), ToByte(rgb[2]), 255};
}

}  // namespace Livery
