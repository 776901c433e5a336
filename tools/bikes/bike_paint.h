// A bike model's paint: the team livery laid on the atlas's paint region,
// where the body's loft puts its coordinates (round the body from the left
// flank over the top, along it from the nose to the tail). Each model takes
// one of three schemes in its two colours and an accent (twin stripes with
// a sweep along the flanks, a lower block, a split nose), a number roundel
// on both flanks, made-up sponsor names in our own letters, panel seams,
// a tank pad and a fuel cap, and a light baked shading: darker under the
// belly and in the seams' creases, lighter along the top.
#pragma once

#include <cmath>

#include "tools/bikes/bike_model.h"
#include "tools/textures/tex_writer.h"

namespace BikePaint {

// Whether (x, y) in 0..1 of a digit's cell lies on one of its seven
// segments (the number boards and the roundels share them).
// (Inline: the rider generator writes the race numbers on the suits with
// the same digits.)
inline bool OnDigit(u32 digit, f32 x, f32 y) {
    // The segments a, b, c, d, e, f, g as bits.
    constexpr u8 kSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    const u8 on = kSegments[digit % 10];
    const f32 t = 0.16f;
    const bool left = x < t, right = x > 1.0f - t, top = y < t, middle = std::fabs(y - 0.5f) < t * 0.5f,
               bottom = y > 1.0f - t, upper = y < 0.5f, lower = y >= 0.5f;
    return ((on & 0x01) && top) || ((on & 0x02) && right && upper) || ((on & 0x04) && right && lower) ||
           ((on & 0x08) && bottom) || ((on & 0x10) && left && lower) || ((on & 0x20) && left && upper) ||
           ((on & 0x40) && middle);
}

// The paint of model `index` (0.. in the order of BikeModel::Looks()) at
// (u, v) of the paint region, in 0..1 of the region; `texels` is the
// region's size in texels of the level drawn (its grain and line widths).
TexWriter::Rgba Texel(const BikeModel::Look& look, u32 index, f32 u, f32 v, f32 texels);

}  // namespace BikePaint
