// Drawing the cupid game: the background, the walls (scanline-filled
// outside the cave, bump-mapped and lit from the craft where the card can,
// plain otherwise), the people, sparks and flowers, hearts, arrows, the
// craft and its ribbons, the heads-up texts, the game-over picture and the
// fade. All of it flat 2D in a 640 x 480 pixel camera, y down.
#pragma once

#include "minigames/cupid/cupid_world.h"

class Texture;
struct ZonedTexture;

namespace CupidGame {

struct Pictures {
    Texture* wall = nullptr;
    Texture* light = nullptr;
    Texture* gameOver = nullptr;
    ZonedTexture* people = nullptr;
    ZonedTexture* flowers = nullptr;
    bool bumpMapped = false;
    const char* scoreLabel = "";
    const char* bestLabel = "";
    i32 best = 0;
};
extern Pictures pictures;

// Insets every zone by 0.1667 of its width and height on each side.
void ShrinkEdges(ZonedTexture& page);
// The widest sprite a page's zone may make, in pixels.
constexpr f32 kWidestSprite = 4096.0f;
// The zone's size in pixels with its margins; 0 x 0 for a zone the page
// lacks (or a page without texture, or a size that is no number of pixels
// from 0 to kWidestSprite).
void ZonePixelSize(const ZonedTexture& page, i32 zone, f32* width, f32* height);

// What the drawing works out, for tests.
// The light coordinates of a bump-mapped wall point (dx, dy) from the
// craft: (1 - n) / 2 of the unit vector n towards the point ((0.5, 0.5) at
// the craft itself).
void BumpLightCoords(f32 dx, f32 dy, f32* u, f32* v);
// The fade quad's alpha at a fade level.
u8 FadeAlpha(i32 fade);
// A flower's alpha from its life.
u8 FlowerAlpha(i32 life);
// The links a ribbon draws as pairs of point indices; returns how many.
i32 RibbonLinks(const CupidRibbon& ribbon, i32 (*links)[2]);
// The corners of a heart's two tails and of an arrow's head: screen points
// from the centre, radius and velocity.
struct Triangle {
    i32 x[3], y[3];
};
void HeartTails(f32 cx, f32 cy, f32 radius, f32 vx, f32 vy, Triangle* longTail, Triangle* shortTail);
Triangle ArrowHead(f32 cx, f32 cy, f32 radius, f32 vx, f32 vy);

// The whole frame.
void DrawFrame();

}  // namespace CupidGame
