// The track map overlay: the circuit's segments and the riders' dots.
#include <algorithm>
#include <utility>

#include "career/player_settings.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/frame_notes.h"
#include "graphics/texture.h"
#include "hud/hud_overlay.h"
#include "hud/overlays.h"
#include "hud/riders_shown.h"
#include "hud/start_lights.h"
#include "hud/track_map.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/cheats.h"
#include "track/track.h"
#include "track/track_sections.h"
#include "ui/sprites.h"

namespace TrackMap {

namespace track_map_overlay {

TweakFloat g_offX("overlays/map/off_x", 0.0f, -1.0f, 1.0f);
TweakFloat g_offY("overlays/map/off_y", -0.0866f, -1.0f, 1.0f);
TweakInt g_flashTime("overlays/map/bike_flashtime", 10, 5, 100);
TweakFloat g_flashGrow("overlays/map/bike_flashgrow", 1.8f, 1.0f, 2.0f);

// Twenty colours riders are told apart by on the map.
const Colour kBikeColours[20] = {
    {255, 40, 40, 255},  {40, 120, 255, 255}, {255, 220, 0, 255},  {40, 200, 60, 255},  {255, 140, 0, 255},
    {200, 60, 255, 255}, {0, 220, 220, 255},  {255, 90, 180, 255}, {160, 255, 80, 255}, {255, 255, 255, 255},
    {150, 90, 40, 255},  {90, 90, 255, 255},  {255, 180, 120, 255}, {0, 150, 110, 255}, {190, 190, 60, 255},
    {120, 0, 160, 255},  {255, 0, 110, 255},  {110, 200, 255, 255}, {230, 230, 170, 255}, {90, 160, 40, 255}};

// The player whose map option counts: the first view's rider, else the
// first player.
i32 MapPlayer() {
    const Camera* camera = Cameras::activeCount > 0 ? Cameras::active[0] : nullptr;
    const Bike* bike = camera ? camera->target : nullptr;
    if (bike && bike->entrant && bike->entrant->kind == kEntrantLocalPlayer && bike->entrant->playerIndex >= 0) {
        return bike->entrant->playerIndex;
    }
    return 0;
}

// A zone's page rectangle as texture coordinates (the texture holds the
// page's corner, a texel a pixel).
void ZoneUv(const MapZone& z, Vec2* uvMin, Vec2* uvMax) {
    const Texture* t = data.texture;
    const f32 w = t ? f32(std::max(1, t->GetWidth(true))) : kPageWidth;
    const f32 h = t ? f32(std::max(1, t->GetHeight(true))) : kPageWidth;
    *uvMin = Vec2{z.uMin / w, z.vMin / h};
    *uvMax = Vec2{z.uMax / w, z.vMax / h};
}

class MapOverlay : public HudOverlay {
public:
    const char* Name() const override { return "track map"; }
    void Update(Camera*) override { StepFlash(); }
    void Draw(Camera*, const Vec2& tl, const Vec2& br) override {
        if (!GameSettings::showMap.Get() || !PlayerSettings::For(MapPlayer()).showMap.Get()) return;
        const i32 views = Overlays::BuiltViews();
        if (views >= 2 && StartLights::showing) return;
        const bool side = Cameras::SideBySide();
        const f32 scale = Scale(views, side);
        const Vec2 at = Placement(views, side, tl, br);
        const Vec2 end{at.x + data.width * scale, at.y + data.height * scale};
        FrameNotes::AddBox("map", at.x, at.y, end.x, end.y);
        DrawAt(at, end, scale);
    }
};

MapOverlay g_overlay;

}  // namespace track_map_overlay

HudOverlay* Overlay() { return &track_map_overlay::g_overlay; }

void StepFlash() {
    if (++data.flashCounter > 2 * track_map_overlay::g_flashTime.Get()) data.flashCounter = 0;
}

f32 PlayerDotScale() {
    return data.flashCounter <= track_map_overlay::g_flashTime.Get() ? track_map_overlay::g_flashGrow.Get() : 1.0f;
}

f32 Scale(i32 views, bool sideBySide) { return views == 2 && !sideBySide ? 0.5f : 1.0f; }

Vec2 Placement(i32 views, bool sideBySide, const Vec2& tl, const Vec2& br) {
    if (views <= 1) {
        return Vec2{tl.x + track_map_overlay::g_offX.Get(), br.y + track_map_overlay::g_offY.Get() - data.height};
    }
    if (views == 2 && sideBySide) return Vec2{0.5f - data.width * 0.5f, br.y - data.height};
    const f32 scale = Scale(views, sideBySide);
    // One above the other: the bikes ride in the middle of both views, and
    // the map stands in the lower view's bottom-left corner (where a race of
    // one view has it), clear of its lap box and speedometer.
    if (views == 2) return Vec2{tl.x + track_map_overlay::g_offX.Get(), br.y - data.height * scale};
    const f32 x = (tl.x + br.x - data.width * scale) * 0.5f;
    // The quarters: standing on the middle, between the top views' bikes,
    // clear of the lower views' times at their inner top corners.
    Vec2 topLeft, bottomRight;
    const f32 middle = Overlays::ViewRect(views, 0, sideBySide, tl, br, &topLeft, &bottomRight)
                           ? bottomRight.y
                           : (tl.y + br.y) * 0.5f;
    return Vec2{x, middle - data.height * scale};
}

i32 SegmentZone(i32 i, bool reversed) {
    // The rider dot is the last zone: an atlas without zones has no
    // segments (and no dot) at all.
    const i32 segments = i32(data.zoneCount) - 1;
    if (i < 0 || i >= segments) return -1;
    if (!reversed || i == segments - 1) return i;
    return segments - 2 - i;
}

Vec2 MapPoint(f32 worldX, f32 worldZ, bool mirrored) {
    const f32 x = (worldX + data.offsetX) * data.scale / kPageWidth;
    const f32 y = (worldZ + data.offsetY) * data.scale / kPageWidth;
    return Vec2{mirrored ? data.width - x : x, data.height - y};
}

i32 DotSweep(const Bike& bike) {
    const i32 kind = bike.entrant ? bike.entrant->kind : kEntrantComputer;
    if (kind == kEntrantLocalPlayer) return 2;
    if (kind == kEntrantRemoteHuman) return 1;
    return 0;
}

Colour BikeColour(i32 index) { return track_map_overlay::kBikeColours[u32(index) % 20u]; }

void DrawAt(const Vec2& origin, const Vec2&, f32 scale) {
    using namespace track_map_overlay;
    if (data.zoneCount < 2 || !data.zones) return;
    const bool mirrored = Cheats::render[Cheats::kMirrorTrack].Get();
    const bool reversed = Cheats::initReverseTrack.Get();
    const bool tag = GameSettings::scoringMode.Get() == GameSettings::kScoreTag;
    const TrackSectionTable* sections = Track::current ? Track::current->sections : nullptr;
    const i32 segments = i32(data.zoneCount) - 1;
    for (i32 i = 0; i < segments; ++i) {
        const i32 zone = SegmentZone(i, reversed);
        const MapZone& z = data.zones[zone];
        f32 x0 = z.uMin / kPageWidth, x1 = z.uMax / kPageWidth;
        if (mirrored) {
            const f32 m0 = data.width - x1, m1 = data.width - x0;
            x0 = m0;
            x1 = m1;
        }
        Colour colour = Colours::grey128;
        if (tag && sections && zone < sections->count) {
            const TrackSection& s = sections->sections[zone];
            if (s.bestValue != 0xFFFFFFFFu) {
                colour = BikeColour(i32(s.bestOwner));
                colour.a = u8(0.6f * 255.0f);
            }
        }
        // The page holds the circuit with the world's z down; the map shows
        // it from above as the rider sees it, z up: each piece is drawn
        // upside down at its place turned over within the map's height.
        Vec2 uv0, uv1;
        ZoneUv(z, &uv0, &uv1);
        std::swap(uv0.y, uv1.y);
        UiSprite::DrawEx(Vec2{origin.x + x0 * scale, origin.y + (data.height - z.vMax / kPageWidth) * scale},
                         Vec2{origin.x + x1 * scale, origin.y + (data.height - z.vMin / kPageWidth) * scale},
                         data.texture, uv0, uv1, colour, mirrored ? 128u : 0u);
    }
    const MapZone& dot = data.zones[data.zoneCount - 1];
    Vec2 uv0, uv1;
    ZoneUv(dot, &uv0, &uv1);
    const f32 half = (dot.uMax - dot.uMin) / kPageWidth * 0.5f * scale;
    const f32 halfH = (dot.vMax - dot.vMin) / kPageWidth * 0.5f * scale;
    for (i32 sweep = 0; sweep < 3; ++sweep) {
        for (i32 i = 0; i < Bikes::count && i < Bikes::kMax; ++i) {
            const Bike* b = Bikes::table[i];
            if (!b || !RidersShown::Shown(*b) || DotSweep(*b) != sweep) continue;
            const Vec2 p = MapPoint(b->position.x, b->position.z, mirrored);
            const f32 k = sweep == 2 ? PlayerDotScale() : 1.0f;
            Colour colour = BikeColour(b->index);
            colour.a = u8(0.4f * 255.0f);
            const Vec2 at{origin.x + p.x * scale, origin.y + p.y * scale};
            UiSprite::DrawEx(Vec2{at.x - half * k, at.y - halfH * k}, Vec2{at.x + half * k, at.y + halfH * k},
                             data.texture, uv0, uv1, colour, 0);
        }
    }
}

}  // namespace TrackMap
