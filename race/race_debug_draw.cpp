#include "race/race_debug_draw.h"

#include <algorithm>

#include "core/maths/matrix.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "race/state/camera.h"
#include "race/state/entrant.h"
#include "race/state/race_clock.h"
#include "racers/ai/ai_controller.h"
#include "racers/ai/ai_debug_draw.h"
#include "racers/bike.h"
#include "racers/bikes.h"
#include "track/drawing/track_view.h"
#include "track/track.h"

namespace race_debug_draw {

TweakBool drawSpline("display/spline/draw", false);
TweakBool drawTrackEdges("display/spline/draw_track_edges", false);
TweakBool drawRacingLine("display/spline/draw_racing_line", false);
TweakBool drawAiTarget("display/ai/target_pos", false);
TweakBool drawAiObstacles("display/ai/obstacles", false);
TweakBool drawPathTaken("display/ai/path_taken", false);
TweakBool drawRacePositions("display/race_positions", false);

constexpr u32 kLineFlags = RenderFlags::kNoCull | RenderFlags::kNoFog | RenderFlags::DepthMode(1);
constexpr u32 kPathColour = 0xFF40FFFFu;
constexpr u32 kPositionColour = 0xFFFFFFFFu;
constexpr u32 kLeaderColour = 0xFFFFD700u;

// A bike's path: a point every 20 race frames, the last 60 of them.
constexpr i32 kPathPoints = 60;
constexpr i32 kPathEvery = 20;
struct Path {
    Vec3 points[kPathPoints];
    i32 count = 0;
    i32 next = 0;
    i32 lastFrame = RaceClock::kUnset;
};
Path g_paths[Bikes::kMax];

void NotePaths() {
    for (i32 i = 0; i < std::min(Bikes::count, Bikes::kMax); ++i) {
        const Bike* b = Bikes::table[i];
        Path& p = g_paths[i];
        if (!b) {
            p = Path();
            continue;
        }
        const i32 frame = RaceClock::frame;
        // Frames before the lights count from the unset value: the span is
        // measured wide, and a clock set back starts the path again.
        const i64 since = i64(frame) - i64(p.lastFrame);
        if (p.lastFrame != RaceClock::kUnset && since >= 0 && since < kPathEvery) continue;
        if (since < 0) p = Path();
        p.lastFrame = frame;
        p.points[p.next] = b->position;
        p.next = (p.next + 1) % kPathPoints;
        p.count = std::min(p.count + 1, kPathPoints);
    }
}

void DrawPaths() {
    const Vec3 lift(0.0f, 0.3f, 0.0f);
    for (i32 i = 0; i < std::min(Bikes::count, Bikes::kMax); ++i) {
        const Path& p = g_paths[i];
        const Bike* b = Bikes::table[i];
        if (!b || p.count == 0) continue;
        // Oldest first, and on to where the bike is now.
        const i32 first = (p.next - p.count + kPathPoints) % kPathPoints;
        for (i32 k = 0; k < p.count; ++k) {
            const Vec3& a = p.points[(first + k) % kPathPoints];
            const Vec3& c = k + 1 < p.count ? p.points[(first + k + 1) % kPathPoints] : b->position;
            Render::AddLine(a + lift, c + lift, kPathColour);
        }
    }
}

// A digit of seven segments, in a box one unit wide and two high: the
// segments' ends in that box (a, b, c, d, e, f, g as a display names them).
const f32 kSegments[7][4] = {
    {0, 2, 1, 2}, {1, 2, 1, 1}, {1, 1, 1, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}, {0, 1, 0, 2}, {0, 1, 1, 1},
};
const u8 kDigitSegments[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F};

// The number drawn facing the view, its bottom centre at `at`.
void DrawNumber(i32 value, const Vec3& at, const Vec3& right, const Vec3& up, f32 size, u32 colour) {
    char digits[12];
    i32 n = 0;
    u32 v = u32(std::max(value, 0));
    do {
        digits[n++] = char(v % 10);
        v /= 10;
    } while (v != 0 && n < 11);
    const f32 advance = 1.5f * size;
    const f32 width = f32(n) * advance - 0.5f * size;
    for (i32 k = 0; k < n; ++k) {
        const i32 d = digits[n - 1 - k];
        const Vec3 origin = at + right * (f32(k) * advance - width * 0.5f);
        for (i32 s = 0; s < 7; ++s) {
            if (!(kDigitSegments[d] & (1u << s))) continue;
            const f32* e = kSegments[s];
            Render::AddLine(origin + right * (e[0] * size) + up * (e[1] * size),
                            origin + right * (e[2] * size) + up * (e[3] * size), colour);
        }
    }
}

void DrawPositions(const Camera& camera) {
    Vec3 right;
    Vec3::Cross(right, camera.up, camera.forward);
    if (Vec3::Dot(right, right) < 1e-6f) return;
    Vec3::Normalize(right, right);
    const Vec3 up = camera.up;
    for (i32 i = 0; i < std::min(Bikes::count, Bikes::kMax); ++i) {
        const Bike* b = Bikes::table[i];
        if (!b || b->hidden) continue;
        DrawNumber(b->racePosition + 1, b->position + Vec3(0.0f, 2.2f, 0.0f), right, up, 0.25f,
                   b->racePosition == 0 ? kLeaderColour : kPositionColour);
    }
}

// The computer rider shown: the camera's target when it is one, else the
// race's first computer bike.
const Bike* ShownComputerRider(const Camera& camera) {
    const Bike* target = camera.target;
    if (target && target->entrant && target->entrant->kind == kEntrantComputer) return target;
    return Bikes::FindFirstAi();
}

}  // namespace race_debug_draw

namespace RaceDebugDraw {

void DrawView(const TrackView& view, const Camera& camera) {
    namespace dd = race_debug_draw;
    if (Track* track = Track::current) {
        TrackDebugLines lines;
        lines.centre = dd::drawSpline.Get();
        lines.edges = dd::drawTrackEdges.Get();
        lines.racingLine = dd::drawRacingLine.Get();
        track->DrawDebug(view, lines);
    }
    if (dd::drawAiTarget.Get() || dd::drawAiObstacles.Get()) {
        const Bike* shown = dd::ShownComputerRider(camera);
        if (shown && shown->ai) {
            if (dd::drawAiTarget.Get()) Ai::DrawTargetDebug(*shown->ai);
            if (dd::drawAiObstacles.Get()) Ai::DrawObstaclesDebug(*shown->ai);
        }
    }
    // The paths are noted while the switch is on, from the first view.
    const bool paths = dd::drawPathTaken.Get();
    if (paths && view.index == 0) dd::NotePaths();
    if (!paths && !dd::drawRacePositions.Get()) return;
    const u32 saved = Render::GetRenderFlags();
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(dd::kLineFlags);
    Render::FogOff();
    Render::SetPlainState(nullptr, 0);
    if (paths) dd::DrawPaths();
    if (dd::drawRacePositions.Get()) dd::DrawPositions(camera);
    Render::FlushDynamicVertices(2);
    Render::SetRenderFlags(saved);
}

}  // namespace RaceDebugDraw
