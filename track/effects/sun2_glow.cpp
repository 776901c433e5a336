/*
 * Draws a second sun's glow as a coloured triangle fan and fades it by how much of a small test
 * quad shows. TestVisibility collects the last occlusion query into views before it issues the
 * next, so the pixel count lags behind the picture. RenderPass calls DrawGlow, which steps the
 * fade from that count and draws. Both passes place the sun with ComputePoint, relative to the
 * eye, and put transforms and render flags back afterwards.
 */
#include "track/effects/sun2.h"

#include <cmath>

#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/occlusion_query.h"
#include "graphics/render_flags.h"
#include "race/state/camera.h"
#include "track/cheats.h"
#include "track/drawing/track_view.h"
#include "track/effects/sun_draw.h"
#include "track/effects/sun_flare.h"
#include "track/track.h"

namespace Sun2 {

namespace {
const char* const kBlendNames[] = {"Opaque", "XLU",  "Add", "Mul",  "Mul2",    "AMul",   "Screen",
                                   "IMul",   "Sub",  "Subs", "DSub", "DMulSub", "DAlpha", "NOOP", nullptr};
constexpr f32 kPi = 3.14159265f;
}  // namespace

View views[4];
Matrix44 matrices[4];

TweakBool on("sun2/on", true);
TweakInt segments("sun2/glow/segments", 20, 1, 20);
TweakFloat width("sun2/glow/width", 1.7929f, 0.0f, 10.0f);
TweakFloat width2("sun2/glow/width2", 2.951f, 0.0f, 10.0f);
TweakFloat height("sun2/glow/height", 2.1826f, 0.0f, 10.0f);
TweakFloat height2("sun2/glow/height2", 10.0f, 0.0f, 10.0f);
// start and end bound an arc in fractions of a full turn, counted from the rotate angle. With the
// defaults 0 and 3.0735 each fraction below 1 falls inside, so width2, height2 and rimEnd2 matter
// only once the arc is narrowed.
TweakFloat start("sun2/glow/start", 0.0f, 0.0f, 4.0f);
TweakFloat end("sun2/glow/end", 3.0735f, 0.0f, 4.0f);
TweakInt centre[4] = {{"sun2/glow/center_r", 214, 0, 255},
                      {"sun2/glow/center_g", 255, 0, 255},
                      {"sun2/glow/center_b", 255, 0, 255},
                      {"sun2/glow/center_a", 255, 0, 255}};
TweakInt rimEnd[4] = {{"sun2/glow/end_r", 111, 0, 255},
                      {"sun2/glow/end_g", 11, 0, 255},
                      {"sun2/glow/end_b", 0, 0, 255},
                      {"sun2/glow/end_a", 0, 0, 255}};
TweakInt rimEnd2[4] = {{"sun2/glow/end2_r", 0, 0, 255},
                       {"sun2/glow/end2_g", 0, 0, 255},
                       {"sun2/glow/end2_b", 0, 0, 255},
                       {"sun2/glow/end2_a", 0, 0, 255}};
TweakInt zmode("sun2/glow/zmode", 0, 0, 3);
TweakFloat rotate("sun2/glow/rotate", -0.5473f, -3.0f, 3.0f);
TweakEnum blend("sun2/glow/blend", 2, kBlendNames);
TweakFloat lift("sun2/height", 0.0f, -2.0f, 2.0f);
TweakFloat fovAdjust("sun2/fovadjust", 2.337f, -10.0f, 10.0f);
TweakFloat fovMod("sun2/fov_mod", 0.4f, 0.0f, 1.0f);
// The default lies above the declared top, as the circuits' files expect.
TweakFloat fovCentre("sun2/fov_center", 1.15f, 0.0f, 1.0f);
TweakFloat vistestZ("sun2/vistest_zset", 0.997f, 0.0f, 1.0f);
TweakFloat vistestW("sun2/vistest_w", 0.05f, 0.0f, 10.0f);
TweakFloat vistestH("sun2/vistest_h", 0.2f, 0.0f, 10.0f);
TweakBool showVistest("sun2/show_vistest", false);
TweakFloat fadeSpeed("sun2/fade_speed", 0.2f, 0.0f, 1.0f);
TweakInt fadeStart("sun2/fade_start", 100, 0, 4096);
// A debug switch the settings carry beside the second sun's (as the free
// credits' switch, which the frontend reads); nothing in the game reads it.
TweakBool debugLullbullbydub("debugcheat/lullbullbydub", false);

namespace {

// Moves the origin to the eye without turning it, so the sun's point keeps its bearing wherever
// the camera goes.
Matrix44 AtEye(const Vec3& eye) {
    Matrix44 m;
    Matrix44::FromMatrix3x4(m, Matrix33::identity, eye);
    return m;
}

}  // namespace

void Reset() {
    for (View& v : views) v = View{};
}

// SunFlare::on hides this sun too when it is off, and so does a second camera; strict adds the
// picture cheats.
bool Enabled(bool strict) {
    if (!on.Get() || !SunFlare::on.Get() || Cameras::NumCameras() > 1) return false;
    if (strict) {
        using namespace Cheats;
        for (Cheat c : {kWireframe, kSketch, kPopVideo, kEdged, kEmboss, kGrowColor, kKillColor, kMosaic,
                        kKalidescope}) {
            if (render[c].Get()) return false;
        }
    }
    return Dx::gouraudAlpha.Get();
}

// Places the sun on the track sun's horizontal bearing at distance 1, with a height that depends
// on the field of view. For fov 1.0 and the defaults, tan(0.5) * 2.337 gives 1.277, d is -0.15 and
// wraps to 0.85, and 0.4 / 0.85 adds 0.471, for a height of 1.747. At fov_center or wider the
// second term is left out.
Vec3 ComputePoint(f32 fov) {
    Vec3 h = Track::current ? Track::current->sun : Vec3(0, 0, 1);
    h.y = 0.0f;
    const f32 length = Vec3::Length(h);
    // A sun straight overhead has no bearing once y is dropped; +z stands in and avoids dividing
    // by zero.
    h = length > 1e-6f ? h * (1.0f / length) : Vec3(0, 0, 1);
    f32 up = std::tan(fov * 0.5f) * fovAdjust.Get();
    f32 d = fov - fovCentre.Get();
    if (d < 0.0f) {
        d += 1.0f;
        // A field of view at or below fov_center - 1 would divide by zero.
        if (d > 0.0f) up += (1.0f / d) * fovMod.Get();
    }
    return h + Vec3(0.0f, up + lift.Get(), 0.0f);
}

Vec3 ComputePoint(const TrackView& view) { return ComputePoint(view.fov); }

// Pulls the point in a straight line towards (0, 0, 1) until x and y lie in -1..1 and z in 0..1.
// An x of 2 gives t = 0.5, so x becomes 1 and y halves. Later moves only shrink the offset, so
// limits already met stay met; a z above 1 collapses onto the centre.
void ClampToView(Vec3* p) {
    const Vec3 r(0.0f, 0.0f, 1.0f);
    auto move = [&](f32 t) { *p = r + (*p - r) * t; };
    if (p->z < 0.0f) move(-1.0f / (p->z - 1.0f));
    if (p->z > 1.0f) move(0.0f);
    if (p->x < -1.0f) move(-1.0f / p->x);
    if (p->x > 1.0f) move(1.0f / p->x);
    if (p->y < -1.0f) move(-1.0f / p->y);
    if (p->y > 1.0f) move(1.0f / p->y);
}

void TestVisibility(const TrackView& view) {
    if (!Enabled(true) || view.index < 0 || view.index >= 4) return;
    View& record = views[view.index];
    // -1 means no query is in flight. While one is unanswered the old count stays and no new query
    // starts, since the slot is still taken.
    if (record.pendingEnd != -1) {
        for (i32 slot = record.firstSlot; slot < record.pendingEnd; ++slot) {
            if (OcclusionQuery::GetResult(slot, &record.lastPixelCount, 256) == 0) record.pendingEnd = -1;
        }
        if (record.pendingEnd != -1) return;
    }
    const Render::Transforms saved = Render::GetTransforms();
    Render::SetWorldMatrix(AtEye(view.position), 1.0f);
    // Read before SetOrtho below replaces the projection.
    matrices[view.index] = Render::GetTransforms().worldViewProjection;
    const u32 savedFlags = Render::GetRenderFlags();
    Render::SetRenderFlags(0x2102u | (showVistest.Get() ? 0u : 0xc00u));
    Render::SetPlainState(nullptr, 0);
    Vec3 p = ComputePoint(view);
    Vec4 q;
    Vec4::Transform(q, Vec4(p.x, p.y, p.z, 1.0f), matrices[view.index]);
    // A point behind the eye can't be projected, so no query is issued and the last count stands.
    if (q.w >= 0.0f && q.w != 0.0f) {
        p = Vec3(q.x / q.w, q.y / q.w, q.z / q.w);
        ClampToView(&p);
        // Camera 0's query follows the sun's cells; the others fall outside
        // the table (one view only draws the glow).
        record.firstSlot = record.pendingEnd = view.index * 128 + OcclusionQuery::kSecondSun;
        const f32 w = vistestW.Get(), h = vistestH.Get();
        f32 x = p.x, y = -p.y;
        // Slides the quad back inside the screen so that the edge doesn't cut its pixel count.
        // With w = 0.05 an x of 0.98 becomes 0.95, and with h = 0.2 a y of 0.9 becomes 0.8.
        if (y < -1.0f) y = -1.0f;
        if (y + h > 1.0f) y = 1.0f - h;
        if (x - w < -1.0f) x = w - 1.0f;
        if (x + w > 1.0f) x = 1.0f - w;
        Render::SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, false);
        const f32 z = vistestZ.Get() * 2.0f - 1.0f;
        const Vec3 quad[4] = {Vec3(x - w, y, z), Vec3(x + w, y, z), Vec3(x + w, y + h, z), Vec3(x - w, y + h, z)};
        OcclusionQuery::Begin(record.pendingEnd);
        SunDraw::Quad(quad, SunDraw::Pack(255, 0, 0, 255));
        // The flush has to sit between Begin and End, as Quad only queues vertices; the outline
        // below comes after End and isn't counted.
        Render::FlushDynamicVertices(2);
        OcclusionQuery::End(record.pendingEnd);
        if (showVistest.Get()) {
            for (int k = 0; k < 4; ++k) Render::AddLine(quad[k], quad[(k + 1) & 3], 0xFFFFFFFFu);
            Render::FlushDynamicVertices(2);
        }
        ++record.pendingEnd;
    }
    Render::SetRenderFlags(savedFlags);
    Render::SetProjectionMatrix(saved.projection);
    Render::SetViewMatrix(saved.view);
    Render::SetWorldMatrix(saved.world, 1.0f);
}

bool InArc(f32 fraction) { return fraction >= start.Get() && fraction <= end.Get(); }

void DrawGlow(const TrackView& view, const Vec3& point) {
    if (view.index < 0 || view.index >= 4) return;
    View& record = views[view.index];
    record.fade += record.lastPixelCount >= u32(fadeStart.Get()) ? fadeSpeed.Get() : -fadeSpeed.Get();
    record.fade = record.fade < 0.0f ? 0.0f : record.fade > 1.0f ? 1.0f : record.fade;
    if (record.fade <= 0.0f) return;
    // Not culled: the fan's winding follows the bearing's side axis.
    Render::SetRenderFlags(RenderFlags::BlendMode(SunFlare::BlendOf(blend)) | 0x1100u | RenderFlags::kNoCull);
    Render::SetPlainState(nullptr, 0);
    // Horizontal and at right angles to the bearing; its length is 1 because ComputePoint keeps
    // the flat part of the point at 1.
    Vec3 R(-point.z, 0.0f, point.x);
    if (zmode.Get() == 1 || zmode.Get() == 2) {
        R.z = zmode.Get() == 1 ? 0.0f : point.z;
        const f32 l = Vec3::Length(R);
        if (l > 1e-6f) R = R * (1.0f / l);
    }
    f32 fade[3];
    SunDraw::FadeColour(view.index, fade);
    const u32 centreColour =
        SunDraw::Pack(i32(f32(centre[0].Get()) * fade[0]), i32(f32(centre[1].Get()) * fade[1]),
                      i32(f32(centre[2].Get()) * fade[2]), i32(f32(centre[3].Get()) * record.fade));
    const i32 n = segments.Get() > 0 ? segments.Get() : 1;
    auto rim = [&](i32 i, Vec3* pos, u32* colour) {
        const f32 a = 2.0f * kPi * f32(i) / f32(n) + rotate.Get();
        // For i = n the fraction wraps to 0 and the angle is a full turn on, so the last rim point
        // meets the first. With 20 segments, i = 5 gives fraction 0.25 and angle 1.0235, a point
        // 0.93 along R and 1.86 below the centre.
        f32 fraction = f32(i) / f32(n);
        while (fraction >= 1.0f) fraction -= 1.0f;
        const bool arc = InArc(fraction);
        const f32 w = arc ? width.Get() : width2.Get(), h = arc ? height.Get() : height2.Get();
        const TweakInt* c = arc ? rimEnd : rimEnd2;
        *pos = point + R * (std::cos(a) * w) - Vec3(0.0f, std::sin(a) * h, 0.0f);
        *colour = SunDraw::Pack(i32(f32(c[0].Get()) * fade[0]), i32(f32(c[1].Get()) * fade[1]),
                                i32(f32(c[2].Get()) * fade[2]), i32(f32(c[3].Get()) * record.fade));
    };
    for (i32 i = 0; i < n; ++i) {
        Vec3 p[3];
        u32 colour[3];
        p[0] = point;
        colour[0] = centreColour;
        rim(i, &p[1], &colour[1]);
        rim(i + 1, &p[2], &colour[2]);
        SunDraw::Triangle(p, colour);
    }
    // Draws the queued fan before RenderPass puts the old matrices and flags back.
    Render::FlushDynamicVertices(2);
}

void RenderPass(const TrackView& view) {
    if (!Enabled(true)) return;
    const Render::Transforms saved = Render::GetTransforms();
    const u32 savedFlags = Render::GetRenderFlags();
    Render::SetProjectionMatrix(view.projection);
    Render::SetViewMatrix(view.view);
    Render::SetWorldMatrix(AtEye(view.position), 1.0f);
    DrawGlow(view, ComputePoint(view));
    Render::SetRenderFlags(savedFlags);
    Render::SetProjectionMatrix(saved.projection);
    Render::SetViewMatrix(saved.view);
    Render::SetWorldMatrix(saved.world, 1.0f);
}

}  // namespace Sun2
