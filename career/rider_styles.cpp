/*
 * Answers look-ups of a design's names and default colours, and of a bike value's engine, from
 * constant tables, with no state kept between calls. The index is checked before a table is read,
 * so an index outside gets a fallback instead of reading past the end.
 */
#include "career/rider_styles.h"

namespace RiderStyles {

namespace {

constexpr const char* kStyleNames[kCount] = {"Classic", "Arrow", "Blaze", "Comet", "Delta",
                                            "Edge",    "Fury",  "Glide", "Halo"};
constexpr const char* kBikeNames[kCount] = {"Torvane RS3", "Kestrel 500", "Valcor V5",  "Valcor V5 Evo", "Morrin F4",
                                           "Sable 3",     "Aster R4",    "Kestrel GP", "Norda Quattro"};
// Indexed by bike value, not by design: ten entries beside the nine names above, so the two
// indices are not interchangeable.
constexpr const char* kEngines[kBikeValues] = {
    "4-Stroke 990cc 3 cyl", "2-Stroke 499cc 4 cyl", "4-Stroke 990cc 5 cyl", "4-Stroke 990cc 5 cyl",
    "4-Stroke 990cc 4 cyl", "2-Stroke 499cc 3 cyl", "4-Stroke 990cc 4 cyl", "2-Stroke 499cc 4 cyl",
    "4-Stroke 990cc 4 cyl", "4-Stroke 990cc 4 cyl"};

// Main, second and trim colour of each design: bright paint a rider is
// seen in, never black.
constexpr u32 kColours[kCount][3] = {
    {0xF2F2F2, 0xC81E1E, 0x202020}, {0xF0C814, 0x1E3C96, 0xF2F2F2}, {0xE8501E, 0x282828, 0xF2F2F2},
    {0x1E64C8, 0xF2F2F2, 0xD22828}, {0x1E9646, 0xF0D21E, 0xF2F2F2}, {0xC81E50, 0xF2F2F2, 0x1E1E1E},
    {0xF2F2F2, 0x1E50B4, 0xE6AA14}, {0x46AADC, 0x14285A, 0xF2F2F2}, {0xA01E1E, 0xE6C864, 0x1E1E1E}};

}  // namespace

const char* StyleName(i32 style) { return kStyleNames[style >= 0 && style < kCount ? style : 0]; }

const char* BikeName(i32 style) { return kBikeNames[style >= 0 && style < kCount ? style : 0]; }

const char* EngineOf(i32 bikeValue) { return bikeValue >= 0 && bikeValue < kBikeValues ? kEngines[bikeValue] : ""; }

// Writes the words into the caller's array, which can then be changed without touching the table.
// Style 9 is outside, so it gets 0xF2F2F2, 0xC81E1E, 0x202020.
void DefaultColours(i32 style, u32 out[3]) {
    const u32* c = kColours[style >= 0 && style < kCount ? style : 0];
    for (i32 k = 0; k < 3; ++k) out[k] = c[k];
}

}  // namespace RiderStyles
