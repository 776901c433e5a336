// The player's logo on a custom bike livery: up to eight elements (text,
// square, disc, half disc, triangle) drawn by the graphics device into both
// logo areas of the built texture, through a working and a scratch render
// target (the game's, borrowed, for a race's build; the preview's own in
// the frontend), everything they replaced put back.
#pragma once

#include <vector>

#include "core/maths/matrix.h"
#include "racers/livery/livery_files.h"
#include "racers/livery/livery_record.h"

class IDirect3DTexture9;
class RenderTarget;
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

// An element's matrix: scale (x mirrored for a text on the left flank) x
// rotation x slant, moved by its offset.
Matrix44 LogoElementMatrix(const LogoText& element, i32 side);
// One element, filled or as an outline of the given colour (argb), under
// the element matrix times the flank matrix. A text element draws the UI
// font's glyphs, an outlined one in the outline's colour.
void DrawLogoElement(const LogoText& element, i32 side, const Matrix44& flank, bool outline, u32 outlineColour);
void DrawLogoElements(const LogoText* logo, i32 side, const Matrix44& flank);
// The two areas of the working target read back and compressed into every
// level of the texture of at least 4 x 4, block-aligned rectangles only
// (nothing when "display/livery/logo/ok" is off).
void CopyLogoBack(RenderTarget* work, Texture* texture, const LogoArea& left, const LogoArea& right);

// A render target's level 0 read back through a lockable copy, as u32
// pixels (red in the low byte) with alpha 255; empty when it cannot be read.
std::vector<u32> ReadBackTarget(IDirect3DTexture9* target);

// The frontend logo screen's view: the right logo area of the base shown
// large, textured with the bike's preview texture, placed by
// "display/livery/logo/scale", "_x" and "_y" between the screen's bars and
// moved right by 1 - slide; the selected element (0..7, else none) outlined
// in pulsing yellow. Leaves 2D drawing; puts the render flags and the whole
// viewport back.
void DrawLogoEditor(const LogoText* logo, Texture* texture, u32 base, f32 slide, i32 selected);
// The editor's matrix from the area's rectangle to the screen.
Matrix44 LogoEditorMatrix(const LogoArea& area, u32 base, f32 slide);

// Draws the logo into the texture's two areas and copies them back into
// every level of at least 4 x 4 of the texture, which is returned. The
// full form borrows the game's working and shared targets; a preview has
// targets of its own, made on first use, so that building it inside a
// frame leaves every other pass's targets as they were. Opens a scene of
// its own when called outside one. Without the targets the texture is
// returned unchanged.
Texture* ApplyLogo(const LogoText* logo, Texture* texture, u32 base, bool preview);
// Forgets the preview's targets without freeing them (their memory level
// owns them).
void ForgetPreviewTargets();

}  // namespace Livery
