// The custom liveries' recolourable sources: pictures of (key, saturation,
// brightness) texels on the same coordinates as the bike and rider meshes,
// written as blocks of two end points and 2-bit indices. Panels take keys 0,
// 85 and 170 at full saturation (the player's colours A, B and C); the
// mechanical parts are grey (saturation below 16). The number and initials
// sit on panels of colour B painted under the base's placements, and each
// bike base has a logo area, a fairing panel on each flank, triangulated.
#pragma once

#include <functional>
#include <vector>

#include "core/types.h"
#include "racers/livery/livery_files.h"

namespace LiverySources {

struct Ksb {
    u8 key = 0, saturation = 0, brightness = 0;
};

constexpr i32 kBikeSize = 512, kRiderSize = 256;

// The texel (x, y) of a level of w x h.
using Paint = std::function<Ksb(i32 x, i32 y, i32 w, i32 h)>;

// A source file of width x height with a full chain of levels (at most
// 10): every block a four-colour block.
std::vector<u8> Encode(i32 width, i32 height, const Paint& paint);

// The paint of bike base b and rider base b, given the font whose glyphs
// size the number panels (the bike's digits, the rider's letters).
Paint BikePaint(u32 base, const Livery::Font& digits);
Paint RiderPaint(u32 base, const Livery::Font& letters);

// The bike's logo areas (side 0 left flank, 1 right): the file's bytes.
std::vector<u8> LogoAreaBytes(u32 base, i32 side);

}  // namespace LiverySources
