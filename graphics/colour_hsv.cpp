#include "graphics/colour_hsv.h"

#include <cmath>

namespace ColourHsv {

namespace {

// Truncates to a byte, holding the value to 0..255 (NaN gives 0).
u8 HsvByte(f32 x) {
    if (!(x > 0.0f)) return 0;
    if (x >= 255.0f) return 255;
    return u8(x);
}

// The hue as a whole number of turns removed: 360 added while it is
// negative. A hue so far below zero that adding turns one at a time would not
// reach it (or never could, at float precision) takes its remainder first.
f32 HsvHueFromZero(f32 h) {
    if (!std::isfinite(h)) return 0.0f;
    if (h < -36000.0f) h = std::fmod(h, 360.0f);
    while (h < 0.0f) h += 360.0f;
    return h;
}

}  // namespace

void HsvToRgb(const Hsv& hsv, u8* red, u8* green, u8* blue) {
    const f32 v = hsv.value * 255.0f, s = hsv.saturation;
    if (s == 0.0f) {
        *red = *green = *blue = HsvByte(v);
        return;
    }
    const f32 h = std::fmod(HsvHueFromZero(hsv.hue), 360.0f) / 60.0f;
    i32 i = i32(h);
    f32 f = h - f32(i);
    if (i > 5) {
        // A sector a rounding short of the full turn is the first one.
        i = 0;
        f = 0.0f;
    }
    const f32 p = v * (1.0f - s), q = v * (1.0f - s * f), t = v * (1.0f - s * (1.0f - f));
    f32 rgb[3];
    switch (i) {
        case 0: rgb[0] = v, rgb[1] = t, rgb[2] = p; break;
        case 1: rgb[0] = q, rgb[1] = v, rgb[2] = p; break;
        case 2: rgb[0] = p, rgb[1] = v, rgb[2] = t; break;
        case 3: rgb[0] = p, rgb[1] = q, rgb[2] = v; break;
        case 4: rgb[0] = t, rgb[1] = p, rgb[2] = v; break;
        default: rgb[0] = v, rgb[1] = p, rgb[2] = q; break;
    }
    *red = HsvByte(rgb[0]);
    *green = HsvByte(rgb[1]);
    *blue = HsvByte(rgb[2]);
}

}  // namespace ColourHsv
