// Colour conversion for the livery painter and the effects: HSV to RGB bytes.
#pragma once

#include "core/types.h"

namespace ColourHsv {

struct Hsv {
    f32 hue;         // degrees, any value (taken modulo 360)
    f32 saturation;  // 0..1
    f32 value;       // 0..1
};

// Red, green and blue bytes of an HSV colour, each truncated; values that
// fall outside a byte (saturation or value outside 0..1) are held to 0..255.
void HsvToRgb(const Hsv& hsv, u8* red, u8* green, u8* blue);

}  // namespace ColourHsv
