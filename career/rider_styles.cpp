#include "career/rider_styles.h"

namespace RiderStyles {

namespace {

constexpr const char* kStyleNames[kCount] = {"Classic", "Arrow", "Blaze", "Comet", "Delta",
                                            "Edge",    "Fury",  "Glide", "Halo"};
constexpr const char* kBikeNames[kCount] = {"Torvane RS3", "Kestrel 500", "Valcor V5",  "Valcor V5 Evo", "Morrin F4",
                                           "Sable 3",     "Aster R4",    "Kestrel GP", "Norda Quattro"};
constexpr const char* kEngines[kBikeValues] = {
    "4-Stroke 990cc 3 cyl", "2-Stroke 499cc 4 cyl", "4-Stroke 990cc 5 cyl", "4-Stroke 990cc 5 cyl",
    "4-Stroke 990cc 4 cyl", "2-Stroke 499cc 3 cyl", "4-Stroke 990cc 4 cyl", "2-Stroke 499cc 4 cyl",
    "4-Stroke 990cc 4 cyl", "4-Stroke 990cc 4 cyl"};

}  // namespace

const char* StyleName(i32 style) { return kStyleNames[style >= 0 && style < kCount ? style : 0]; }

const char* BikeName(i32 style) { return kBikeNames[style >= 0 && style < kCount ? style : 0]; }

const char* EngineOf(i32 bikeValue) { return bikeValue >= 0 && bikeValue < kBikeValues ? kEngines[bikeValue] : ""; }

}  // namespace RiderStyles
