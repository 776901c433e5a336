// The arrows overlay of a viewport: a turn-warning arrow at the top centre
// that reddens when the rider comes too fast into the turn ahead, the
// slipstream sign while drafting, and the wrong-way sign. The pictures are
// zones of "overlays/arrows.tpage" ("arrows_small.tpage" with three or four
// views): 0, 2, 3, 4 turns (hairpin, sharp, medium, gentle), 1 slipstream,
// 5 wrong way.
#pragma once

#include "core/types.h"
#include "hud/hud_overlay.h"

struct Bike;
struct ZonedTexture;

namespace Arrows {

constexpr i32 kSlipstreamZone = 1;
constexpr i32 kWrongWayZone = 5;

// The zone and flip of a turn kind (2..9) on a plain circuit; false for a
// kind without an arrow.
bool TurnZone(i32 turnKind, bool mirrored, bool reversed, i32* zone, bool* flipped);
// The red of a ratio of speed to the turn's safe speed: 0 up to 1.1,
// maxRed past 1.3, linear between.
i32 RedFor(f32 ratio, i32 maxRed);
// The turn's safe speed for a body at speed with the given bend measure b
// (the sum of 10 sideways components ahead); speed itself when gentle.
f32 SafeSpeed(f32 speed, f32 bodySpeed, f32 bend);
// The segment lookAhead segments past segment, wrapped round n either way.
i32 AheadSegment(i32 segment, i32 lookAhead, i32 n);
// The slipstream sign's red for a closing speed; 0 when speedsens2 is 0.
i32 SlipRed(f32 closing, f32 sens1, f32 sens2, i32 maxRed);
// One step of the current red towards its target: up 4, down 2.
i32 StepRed(i32 current, i32 target);

class View : public HudOverlay {
public:
    const char* Name() const override { return "arrows"; }
    void Update(Camera* camera) override;
    void Draw(Camera* camera, const Vec2& topLeft, const Vec2& bottomRight) override;
    void Stop() override;

    // What a step wants shown (kind -1 none), then how it shows.
    void Step(i32 wantKind, bool flipWanted, i32 wantRed, bool countdownShowing);

    f32 alpha = 0.0f;  // 0..255
    i32 kind = 0;
    bool flipped = false;
    i32 targetRed = 0, red = 0;
    bool visible = false;
    i32 index = 0;
};

View& At(i32 index);
HudOverlay* ForView(i32 index);
// The atlas (loaded by the race's list).
extern ZonedTexture atlas;
// Whether each viewport's arrow showed at its last update.
extern bool visibleFlags[4];

}  // namespace Arrows
