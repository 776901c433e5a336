// The nations' flags of the rider and circuit panels, as shapes over the
// unit square (x across, y down from the top left), painted in order by the
// frontend's picture maker: the flag each nationality code names, its
// bands, crosses, discs and stars simplified to what a small square shows.
#pragma once

#include <utility>
#include <vector>

#include "core/types.h"

namespace NationalFlags {

struct Colour {
    u8 r = 0, g = 0, b = 0;
};

struct Shape {
    enum class Kind : u8 { kPolygon, kDisc, kLine };
    Kind kind = Kind::kPolygon;
    Colour colour;
    // A polygon's corners; a disc's centre; a line's two ends.
    std::vector<std::pair<f32, f32>> points;
    // A disc's radius; half a line's width.
    f32 size = 0.0f;
};

// The flag of a nationality code ("aus", "ini", ...); empty for a code it
// does not know.
std::vector<Shape> Of(const char* code);

}  // namespace NationalFlags
