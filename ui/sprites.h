// Textured quads in 2D mode 2: whole textures, parts of them, zones of a
// zoned texture, rotated about a pivot, clipped. Quads of one texture
// share a batch.
//
// Flags: the slant flags of UiRect (1 to 32); 64 draws the sprite on a wide
// screen as 16 strips whose centre is stretched and edges kept; 128 mirrors
// it (uMin and uMax swapped).
#pragma once

#include "core/types.h"
#include "ui/colour.h"

class Texture;
struct ZonedTexture;

namespace UiSprite {

void DrawEx(const Vec2& topLeft, const Vec2& bottomRight, const Texture* texture, const Vec2& uvMin,
            const Vec2& uvMax, const Colour& colour, u32 flags);
void Draw(const Vec2& topLeft, const Vec2& bottomRight, const Texture* texture, const Colour& colour, u32 flags);
// A zone outside the table draws nothing.
void DrawZone(const Vec2& topLeft, const Vec2& bottomRight, const ZonedTexture& zoned, u32 zone,
              const Colour& colour, u32 flags);
void DrawRotated(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& pivot, f32 angle, const Texture* texture,
                 const Vec2& uvMin, const Vec2& uvMax, const Colour& colour, u32 flags);
void DrawTexture(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& pivot, f32 angle, const Texture* texture,
                 const Colour& colour, u32 flags);
void DrawTextureAt(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& pivot, f32 angle,
                   const ZonedTexture& zoned, u32 zone, const Colour& colour, u32 flags);
void DrawExClipped(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& clipMin, const Vec2& clipMax,
                   const Texture* texture, const Vec2& uvMin, const Vec2& uvMax, const Colour& colour, u32 flags);
void DrawClipped(const Vec2& topLeft, const Vec2& bottomRight, const Vec2& clipMin, const Vec2& clipMax,
                 const Texture* texture, const Colour& colour, u32 flags);

// The widescreen strips' v mapping: t 0..1 down the sprite to 0..1 of its
// texture height.
f32 WideStripV(f32 t);

// A quad of four corners (top-left, top-right, bottom-right, bottom-left)
// with their texture coordinates, in the bound texture's batch.
void EmitQuad(const Vec2 corners[4], const Vec2 uv[4], u32 colourWord);

}  // namespace UiSprite
