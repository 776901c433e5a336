// The player's logo on a custom bike livery: up to eight elements (text,
// square, disc, half disc, triangle) drawn by the graphics device into both
// logo areas of the built texture, through the game's working and shared
// render targets (borrowed, and everything they replaced put back).
#pragma once

#include "core/maths/matrix.h"
#include "racers/livery/livery_files.h"
#include "racers/livery/livery_record.h"

class Texture;
class TweakBool;

namespace Livery {

extern TweakBool logoOk;

// The flank's matrix: a rotation about the view axis by the base's quarter
// turns, x negated when mirrored, then moved to the centre (0.5, 0.5).
struct FlankOrientation {
    i32 quarterTurns;
    bool mirror;
};
FlankOrientation LogoSideOrientation(u32 base, i32 side);
Matrix44 LogoSideMatrix(u32 base, i32 side);

// The block-aligned rectangle of an area on a level of w x h (DXT: to
// multiples of 4), clamped to the level: x0, y0, x1, y1.
void LogoRectangle(const LogoArea& area, i32 w, i32 h, bool blockAligned, i32 out[4]);

// Draws the logo into the texture's two areas; in preview returns the
// working target's texture, in full form copies the areas back into every
// level of at least 4 x 4 of the texture and returns it. Without the
// targets the texture is returned unchanged.
Texture* ApplyLogo(const LogoText* logo, Texture* texture, u32 base, bool preview);

}  // namespace Livery
