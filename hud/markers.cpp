/*
 * Decides which riders get a name tag in each view, places the tags on the screen and draws them.
 * Each view has a counter per bike in sets: Update ages the counters once a step, while Layout,
 * called by Draw, starts and clears them through Decide. Layout works from the nearest rider
 * outwards, so nearer riders win both the right to start a marker and the room on the screen. Draw
 * runs inside the view's 3D pass and therefore puts back the viewport, matrices and flags it
 * changes.
 */
#include "hud/markers.h"

#include <algorithm>
#include <cmath>

#include "career/player_settings.h"
#include "core/maths/matrix.h"
#include "core/maths/vec3.h"
#include "core/shell/game_flags.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/render_flags.h"
#include "hud/overlays.h"
#include "race/state/camera.h"
#include "race/cameras.h"
#include "race/state/entrant.h"
#include "race/state/game_settings.h"
#include "race/state/race_clock.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/cheats.h"
#include "track/drawing/track_view.h"
#include "ui/draw_2d.h"
#include "ui/text_draw.h"

namespace Markers {

MarkerSet sets[4];

namespace {

// The height of the tag above the bike's reference point.
constexpr f32 kTagHeight = 1.5f;
constexpr u32 kHiddenFlags = Game::kFlagReplayPlayback | Game::kFlagFrozen | Game::kFlagLeave;

// The camera's distance measure of a point: the distance, shortened by the
// view's zoom.
f32 Measure(const Camera& camera, const Vec3& p) {
    // A longer zoom brings riders into reach from further off: 100 units at zoom 2 measure 50. A
    // zoom of 0.001 or less counts as 1, which also keeps the division sound.
    const f32 zoom = camera.zoom > 1e-3f ? camera.zoom : 1.0f;
    return Vec3::Length(p - camera.position) / zoom;
}

}  // namespace

void Reset() {
    for (MarkerSet& s : sets) {
        s.lastKind = -1;
        for (f32& p : s.lastPosition) p = 0.0f;
        // The value must be -1, since 0 is the first frame of a running marker.
        for (i32& c : s.counters) c = -1;
    }
}

void Update() {
    for (i32 i = 0; i < Cameras::activeCount && i < 4; ++i) {
        const Camera* camera = Cameras::active[i];
        if (!camera) continue;
        MarkerSet& s = sets[i];
        const Vec3 last(s.lastPosition[0], s.lastPosition[1], s.lastPosition[2]);
        const Vec3 moved = camera->position - last;
        // This compares the squared distance, so 100 stands for 10 units and no square root is
        // needed. The test must come before the new kind and position are stored, or no cut would
        // ever be seen.
        if (camera->kind != s.lastKind || Vec3::Dot(moved, moved) > 100.0f) {
            for (i32& c : s.counters) c = -1;
        }
        s.lastKind = camera->kind;
        s.lastPosition[0] = camera->position.x;
        s.lastPosition[1] = camera->position.y;
        s.lastPosition[2] = camera->position.z;
        for (i32& c : s.counters) {
            // Counting stops at kLifetime instead of going back to -1. A spent marker thus stays
            // spent, and the rider gets a new one only after Decide or a cut has cleared the
            // counter.
            if (c >= 0 && c < kLifetime) ++c;
        }
    }
}

bool Decide(i32* counter, bool visible, f32 distance, bool inRace, bool* mayStart) {
    // Written as a negated <= so that a distance that is not a number clears the marker too.
    if (!visible || !inRace || !(distance <= kKeepReach)) {
        *counter = -1;
        return false;
    }
    // The two reaches differ so that a rider near the limit doesn't flicker: at 70 a running
    // marker goes on, but a new one can't start until the distance is below 59. Clearing *mayStart
    // limits the view to one new marker per layout, which staggers riders who appear together.
    if (*counter < 0 && distance < kStartReach && *mayStart) {
        *counter = 0;
        *mayStart = false;
    }
    return *counter >= 0 && *counter < kLifetime;
}

f32 Alpha(i32 counter) {
    if (counter < 0 || counter >= kLifetime) return 0.0f;
    // The smaller of the two ramps wins: counter 0 gives 0, 8 gives 0.5, 16 to 284 give 1, and 292
    // is back at 0.5.
    const f32 in = f32(counter) / f32(kFadeFrames), out = f32(kLifetime - counter) / f32(kFadeFrames);
    return std::clamp(std::min(in, out), 0.0f, 1.0f);
}

bool Shown(i32 kind, bool finished, bool showComputers, bool showHumans) {
    const bool computer = kind == kEntrantComputer || kind == kEntrantComputerNoCrash;
    const bool human = kind == kEntrantLocalPlayer || kind == kEntrantRemoteHuman;
    // A computer rider who has finished falls through to the next test and follows the option for
    // humans.
    if (computer && !finished) return showComputers;
    if (human || computer) return showHumans;
    return false;
}

namespace {

TextStyle TagStyle(f32 alpha) {
    Colour white = Colours::white;
    white.a = u8(std::clamp(alpha, 0.0f, 1.0f) * 255.0f);
    return TextStyle::Hud(20.0f, 30.0f, white);
}

bool Overlap(const Tag& a, const Tag& b) {
    // Strict comparisons let tags that only touch at an edge both stay.
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

}  // namespace

i32 Layout(const TrackView& view, Tag* out, i32 capacity) {
    const i32 index = view.index;
    if (index < 0 || index >= 4 || index >= Cameras::activeCount) return 0;
    Camera* camera = Cameras::active[index];
    if (!camera || RaceClock::frame < 0 || (Game::flags & kHiddenFlags) || camera->kind == Camera::kHelicopter ||
        GameSettings::mode.Get() == GameSettings::kModeDemo) {
        return 0;
    }
    const Bike* own = camera->target;
    const Entrant* viewer = own ? own->entrant : nullptr;
    // Tags need a viewer with options of their own, so a view whose target is not a local player
    // with index 0 to 3 shows none.
    if (!viewer || viewer->kind != kEntrantLocalPlayer || viewer->playerIndex < 0 || viewer->playerIndex > 3) return 0;
    PlayerSettings::Block& options = PlayerSettings::For(viewer->playerIndex);
    const bool showComputers = options.displayNamesAi.Get(), showHumans = options.displayNamesHumans.Get();
    // The riders nearest the view first: their markers start first and
    // keep their place.
    struct Near {
        i32 bike;
        f32 measure;
    } order[kMaxBikes];
    i32 n = 0;
    for (i32 b = 0; b < Bikes::count && b < kMaxBikes; ++b) {
        const Bike* bike = Bikes::table[b];
        if (!bike || bike == own || !bike->entrant) continue;
        order[n++] = Near{b, Measure(*camera, bike->drawPosition + bike->drawUp * kTagHeight)};
    }
    // A stable sort keeps riders at equal distance in table order, so they don't trade priority
    // between frames.
    std::stable_sort(order, order + n, [](const Near& a, const Near& b) { return a.measure < b.measure; });
    MarkerSet& s = sets[index];
    bool mayStart = true;
    i32 count = 0;
    for (i32 k = 0; k < n; ++k) {
        const i32 b = order[k].bike;
        const Bike* bike = Bikes::table[b];
        const bool finished = Bike::IsPastLapLimit(bike);
        // Skipping here leaves the counter as it is, so a marker already running only ages in
        // Update.
        if (!Shown(bike->entrant->kind, finished, showComputers, showHumans)) continue;
        const Vec3 at = bike->drawPosition + bike->drawUp * kTagHeight;
        Vec4 clip;
        Vec4::Transform(clip, Vec4(at.x, at.y, at.z, 1.0f), view.viewProjection);
        // A point behind the eye has a w of 0 or less and would divide into a mirrored place on
        // the screen, so w is tested before the division.
        bool visible = clip.w > 1e-4f && !bike->hidden;
        f32 nx = 0, ny = 0;
        if (visible) {
            nx = clip.x / clip.w;
            ny = clip.y / clip.w;
            visible = std::fabs(nx) <= 1.0f && std::fabs(ny) <= 1.0f;
        }
        const bool inRace = bike->crashFlag == 0 && !bike->entrant->out;
        // This comes before the name and overlap tests, so a rider whose tag is then left out has
        // still started or kept a marker.
        if (!Decide(&s.counters[b], visible, order[k].measure, inRace, &mayStart)) continue;
        const char* name = bike->entrant->displayName ? bike->entrant->displayName : bike->entrant->name;
        if (!name || !name[0]) continue;
        // The text stands on the projected point, centred across it.
        const TextStyle style = TagStyle(1.0f);
        const f32 sx = camera->viewX + (nx + 1.0f) * 0.5f * camera->viewW;
        // Clip space has y upwards and the screen has it downwards, hence 1 - ny; 0.75 converts to
        // 4:3 units. In a full-screen view, ny 0.5 gives 0.25 * 0.75 = 0.1875.
        const f32 sy = (camera->viewY + (1.0f - ny) * 0.5f * camera->viewH) * 0.75f;
        const f32 half = UiText::Width(style, name) * 0.5f + UiText::kShadowOffset;
        Tag tag;
        tag.bike = b;
        tag.name = name;
        tag.alpha = Alpha(s.counters[b]);
        tag.left = sx - half;
        tag.right = sx + half;
        tag.top = sy - TextStyle::FontHeight(style);
        tag.bottom = sy + UiText::kShadowOffset;
        bool covers = false;
        for (i32 j = 0; j < count && !covers; ++j) covers = Overlap(tag, out[j]);
        // A tag never lies over one of its view's HUD boxes.
        covers = covers || Overlays::MeetsBox(index, Vec2{tag.left, tag.top}, Vec2{tag.right, tag.bottom});
        // The loop goes on even when out is full, because the remaining riders' counters still
        // have to pass through Decide.
        if (covers || count >= capacity) continue;
        out[count++] = tag;
    }
    return count;
}

void Draw(const TrackView& view) {
    Tag tags[kMaxBikes];
    const i32 count = Layout(view, tags, kMaxBikes);
    if (count <= 0) return;
    // No check is needed here: Layout returns a count above 0 only for a valid index with a
    // camera.
    const Camera* camera = Cameras::active[view.index];
    const u32 savedFlags = Render::GetRenderFlags();
    // The tags stand at their places on the whole screen (Layout's units),
    // at one size in every view, and never reach past the view's edges.
    f32 viewport[4];
    Device::ViewportFractions(viewport);
    Device::SetViewport(0.0f, 0.0f, 1.0f, 1.0f);
    Ui2D::SetOrtho43();
    const Vec2 clipMin{camera->viewX, camera->viewY * 0.75f};
    const Vec2 clipMax{camera->viewX + camera->viewW, (camera->viewY + camera->viewH) * 0.75f};
    // The tags are drawn flat over the view at their projected place: no
    // depth test against the scene.
    const u32 flags = Cheats::render[Cheats::kMirrorTrack].Get() ? 0x40010101u : 0x40010100u;
    Render::SetRenderFlags((flags & ~RenderFlags::kDepthModeBits) | RenderFlags::kDepthModeOff, RenderFlags::kAll);
    for (i32 k = 0; k < count; ++k) {
        const Tag& t = tags[k];
        // Undoes Layout's padding: the middle of the rectangle is the projected x, and the bottom
        // without the shadow offset is the projected y.
        const f32 sx = (t.left + t.right) * 0.5f, sy = t.bottom - UiText::kShadowOffset;
        UiText::DrawInBox(Vec2{sx - 0.2f, sy - 0.05f}, Vec2{sx + 0.2f, sy}, TagStyle(t.alpha), t.name, clipMin, clipMax,
                          UiText::kBottomCentre | UiText::kSingleLine | UiText::kShadow);
    }
    Ui2D::End();
    Device::SetViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    Render::SetProjectionMatrix(view.projection);
    Render::SetViewMatrix(view.view);
    Render::SetRenderFlags(savedFlags);
}

}  // namespace Markers

