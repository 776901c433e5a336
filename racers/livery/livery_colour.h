// The livery's colour arithmetic: the player's adjustment of a colour (hue
// shift, saturation and value factors), the parameters a colour gives the
// painter, and the colour of a source block's end point, which names a
// place between the three livery colours by a key, a saturation and a
// brightness.
#pragma once

#include "racers/livery/livery_record.h"

namespace Livery {

// Weighted hue (sextants x saturation x value), saturation (over 255, so
// that a saturation byte times it is 0..1) and value (0..1).
struct ColourParams {
    f32 hue = 0.0f, saturation = 0.0f, value = 0.0f;
};

ColourParams ParamsOf(const Colour& colour);
// Turned into hue, saturation and value; the hue shifted by hueShift and
// clamped to 0..360 (not wrapped), the saturation and value scaled and
// clamped to 0..1; back to bytes. Alpha is kept.
Colour Adjust(const Colour& colour, f32 hueShift, f32 saturationFactor, f32 valueFactor);
// The end point (key, saturation byte, brightness byte) between the three
// colours' parameters: a saturation below 16 is the grey of the brightness;
// otherwise each colour within 64 of the key on the circle of 256 (A at 0,
// B at 85, C at 170) weighs 1 - distance / 64. Opaque.
Colour EndpointColour(u8 key, u8 saturation, u8 brightness, const ColourParams params[3]);

}  // namespace Livery
