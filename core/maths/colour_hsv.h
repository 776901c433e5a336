// A colour as hue, saturation and value, for effects that shift hues.
#pragma once

#include "core/maths/small_records.h"
#include "core/types.h"

struct ColourHsv {
    f32 hue = 0.0f;         // degrees, 0 to 360
    f32 saturation = 0.0f;  // 0 to 1
    f32 value = 0.0f;       // 0 to 1
    u8 alpha = 255;

    // From red, green, blue, alpha bytes; hue 0 for a grey.
    void FromColour(const Bytes4& rgba);
    // Back to bytes (rounded, clamped); alpha copied.
    Bytes4 ToColour() const;
};
