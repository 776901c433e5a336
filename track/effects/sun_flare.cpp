/*
 * Draws the sun's glow, streaks and sparkles, scaled by how much of the sun shows. TestVisibility
 * collects answered occlusion queries into a four by four grid of cells in the view's SunView,
 * saves the matrices there and starts new queries. Draw reuses that record, averages the cells,
 * shifts the sun towards the visible ones and draws the three layers. ForCamera reads the same
 * record to darken colours and lower two values when the view faces the sun. Load comes first,
 * since it clears the records and brings in the textures.
 */
#include "track/effects/sun_flare.h"

#include <cmath>

#include "core/files/file_task.h"
#include "core/files/stream.h"
#include "core/maths/random.h"
#include "core/tweak/owned_tweak.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/occlusion_query.h"
#include "graphics/render_flags.h"
#include "graphics/texture.h"
#include "race/state/camera.h"
#include "track/cheats.h"
#include "track/drawing/track_view.h"
#include "track/effects/sun_draw.h"
#include "track/track.h"
#include "track/track_environment.h"

namespace SunFlare {

namespace {

const char* const kBlendNames[] = {"Opaque", "XLU",  "Add", "Mul",  "Mul2",    "AMul",   "Screen",
                                   "IMul",   "Sub",  "Subs", "DSub", "DMulSub", "DAlpha", "NOOP", nullptr};

}  // namespace

SunView views[4];
f32 strength = 0.0f;

TweakBool on("sun/on", true);
TweakEnum flareBlend("sun/flare/blend", 2, kBlendNames);
TweakEnum glowBlend("sun/glow/blend", 6, kBlendNames);
TweakEnum sparkleBlend("sun/sparkle/blend", 6, kBlendNames);
TweakFloat visOffRange("sun/vis_off_range", 0.02f, 0.0f, 100.0f);

namespace {

constexpr f32 kPi = 3.14159265f;

Texture* g_flare = nullptr;
Texture* g_glare = nullptr;
Random g_queryColours;

// The per-circuit look, owned by the track's environment.
struct TrackSun {
    OwnedTweak vismode{"track/sun/vismode"}, heightMod{"track/sun/height_mod"};
    OwnedTweak glowSegments{"track/sun/glow/segments"}, glowH{"track/sun/glow/hscale"},
        glowV{"track/sun/glow/vscale"}, glowMod1{"track/sun/glow/centermodifier1"},
        glowMod2{"track/sun/glow/centermodifier2"};
    OwnedTweak glowCentre[4] = {OwnedTweak("track/sun/glow/center_r"), OwnedTweak("track/sun/glow/center_g"),
                                OwnedTweak("track/sun/glow/center_b"), OwnedTweak("track/sun/glow/center_a")};
    OwnedTweak glowCentreSmall[4] = {
        OwnedTweak("track/sun/glow/center_small_r"), OwnedTweak("track/sun/glow/center_small_g"),
        OwnedTweak("track/sun/glow/center_small_b"), OwnedTweak("track/sun/glow/center_small_a")};
    OwnedTweak glowEnd[4] = {OwnedTweak("track/sun/glow/end_r"), OwnedTweak("track/sun/glow/end_g"),
                             OwnedTweak("track/sun/glow/end_b"), OwnedTweak("track/sun/glow/end_a")};
    OwnedTweak glowEndSmall[4] = {OwnedTweak("track/sun/glow/end_small_r"), OwnedTweak("track/sun/glow/end_small_g"),
                                  OwnedTweak("track/sun/glow/end_small_b"), OwnedTweak("track/sun/glow/end_small_a")};
    OwnedTweak flareCount{"track/sun/flare/count"}, flareWidth{"track/sun/flare/width"},
        flareAngle{"track/sun/flare/angle"}, flareH{"track/sun/flare/hscale"}, flareV{"track/sun/flare/vscale"},
        flareCutoff{"track/sun/flare/cutoff"}, flareSeed{"track/sun/flare/seed"},
        flareSize1{"track/sun/flare/sizemodifier1"}, flareSize2{"track/sun/flare/sizemodifier2"};
    OwnedTweak flareCentre[4] = {OwnedTweak("track/sun/flare/center_r"), OwnedTweak("track/sun/flare/center_g"),
                                 OwnedTweak("track/sun/flare/center_b"), OwnedTweak("track/sun/flare/center_a")};
    OwnedTweak flareEnd[4] = {OwnedTweak("track/sun/flare/end_r"), OwnedTweak("track/sun/flare/end_g"),
                              OwnedTweak("track/sun/flare/end_b"), OwnedTweak("track/sun/flare/end_a")};
    OwnedTweak sparkleCount{"track/sun/sparkle/count"}, sparkleSides{"track/sun/sparkle/sides"},
        sparkleSeed{"track/sun/sparkle/seed"}, sparkleWidth{"track/sun/sparkle/width"},
        sparkleHeight{"track/sun/sparkle/height"}, sparkleSpread{"track/sun/sparkle/spread"},
        sparkleBias{"track/sun/sparkle/spreadbias"}, sparkleMin{"track/sun/sparkle/minsize"},
        sparkleMax{"track/sun/sparkle/maxsize"}, sparkleCutoff{"track/sun/sparkle/cutoff"},
        sparkleEndCutoff{"track/sun/sparkle/endcutoff"};
    OwnedTweak sparkleColour[4] = {OwnedTweak("track/sun/sparkle/r"), OwnedTweak("track/sun/sparkle/g"),
                                   OwnedTweak("track/sun/sparkle/b"), OwnedTweak("track/sun/sparkle/a")};
    OwnedTweak sparkleRange[3] = {OwnedTweak("track/sun/sparkle/range_r"), OwnedTweak("track/sun/sparkle/range_g"),
                                  OwnedTweak("track/sun/sparkle/range_b")};
};
TrackSun& Vars() {
    static TrackSun vars;
    return vars;
}
OwnedTweak g_widescreen("vmode/current/widescreen");

Texture* LoadTexture(const char* path) {
    FileReader reader(path);
    if (!reader.IsOpen() || !reader.Stream()) return nullptr;
    return Texture::Load(reader.Stream(), false);
}

// Cell k lies in column k / 4 and row k % 4, the order in which IssueQueries runs its loops. Row 0
// has the smallest query y, which is the top because that y is negated, hence +1.
constexpr f32 kCellX[4] = {-1.0f, -1.0f / 3.0f, 1.0f / 3.0f, 1.0f};
constexpr f32 kCellY[4] = {1.0f, 1.0f / 3.0f, -1.0f / 3.0f, -1.0f};

// A texture times the vertex colour, its alpha times the vertex alpha.
void SetColouredTexture(Texture* texture, u32 flags) {
    Render::SetRenderFlags(flags);
    if (!texture) {
        Render::SetPlainState(nullptr, 0);
        return;
    }
    Texture* textures[Render::kMaterialLayers] = {texture, nullptr, nullptr, nullptr};
    const u8 modes[Render::kMaterialLayers] = {41, 0, 0, 0};
    Render::SetTexturedState(textures, modes, flags, 0, nullptr);
}

Matrix44 AtEye(const Vec3& eye) {
    Matrix44 m;
    Matrix44::FromMatrix3x4(m, Matrix33::identity, eye);
    return m;
}

Vec4 Project(const Vec3& p, const Matrix44& m) {
    Vec4 out;
    Vec4::Transform(out, Vec4(p.x, p.y, p.z, 1.0f), m);
    return out;
}

Vec3 RightOf(const TrackView& view) {
    Vec3 right;
    Vec3::Cross(right, view.up, view.forward);
    return right;
}

f32 Lerp(f32 a, f32 b, f32 u) { return a * (1.0f - u) + b * u; }

// Covers the sun with sixteen small quads, one query each. On a 640 by 480 target with viewW and
// viewH of 1, fx is 0.05 and a cell is 0.025 wide out of a range of 2, or 8 pixels; fy makes it 4
// pixels high. That gives 32 pixels a cell, the number CollectQueryResults divides by.
void IssueQueries(SunView& record, const TrackView& view, const Matrix44& wvp, const Vec3& d) {
    // The slots are reused, so a new set must wait until the old one has been collected.
    if (record.pendingEnd != -1) return;
    static OwnedTweak width("vmode/current/width"), height("vmode/current/height");
    const f32 targetW = f32(width.Int(640) > 0 ? width.Int(640) : 640);
    const f32 targetH = f32(height.Int(480) > 0 ? height.Int(480) : 480);
    const f32 fx = (32.0f / targetW) / (view.viewW > 0.0f ? view.viewW : 1.0f);
    const f32 fy = (16.0f / targetH) / (view.viewH > 0.0f ? view.viewH : 1.0f);
    const Vec4 p = Project(d, wvp);
    // Behind the eye there is nothing to query; the zeroed cells make CellOffset fail, which stops
    // Draw.
    if (!(p.w > 0.0f) || p.z / p.w <= 0.0f) {
        for (f32& v : record.visibility) v = 0.0f;
        return;
    }
    const f32 sx = p.x / p.w, sy = -p.y / p.w;
    Render::SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, false);
    record.firstSlot = record.pendingEnd = view.index * 128;
    Render::SetRenderFlags(0x2d00u);
    Render::SetPlainState(nullptr, 0);
    // Steps through -fx, -fx/2, 0 and fx/2. The hundredth taken off the limit stops rounding from
    // adding a fifth step; an extra row would shift the numbers of the cells after it.
    for (f32 x = -fx; x < fx - fx * 0.01f; x += fx * 0.5f) {
        for (f32 y = -fy; y < fy - fy * 0.01f; y += fy * 0.5f) {
            OcclusionQuery::Begin(record.pendingEnd);
            const Vec3 q[4] = {Vec3(sx + x, sy + y, 1.0f), Vec3(sx + x + fx * 0.5f, sy + y, 1.0f),
                               Vec3(sx + x + fx * 0.5f, sy + y + fy * 0.5f, 1.0f),
                               Vec3(sx + x, sy + y + fy * 0.5f, 1.0f)};
            SunDraw::Quad(q, SunDraw::Pack(i32(g_queryColours.Next() % 255u), i32(g_queryColours.Next() % 255u),
                                           i32(g_queryColours.Next() % 255u), 255));
            Render::FlushDynamicVertices(2);
            OcclusionQuery::End(record.pendingEnd);
            ++record.pendingEnd;
        }
    }
}

// Draws a textured fan that grows and brightens as the sun nears the middle of the screen. The
// size follows S, which has no upper limit, while colours and alpha follow Q, held to 0..1 before
// the average scales it. With the defaults a pp of 0 gives q = 35.7 and a pp of 1 gives 0.354.
void DrawGlow(const SunView& record, const TrackView& view, const Vec3& centre, const Vec3& flare,
              const f32 fade[3]) {
    TrackSun& v = Vars();
    // Squared distance of the sun from the screen's centre, taken from coordinates that haven't
    // been divided by w; Draw passes a z of 0.
    const f32 pp = flare.x * view.viewW * flare.x * view.viewW + flare.y * view.viewH * flare.y * view.viewH +
                   flare.z * flare.z;
    const f32 mod2 = v.glowMod2.Float(1.4989f);
    const f32 q = v.glowMod1.Float(0.5353f) / ((pp + 0.01f) * (mod2 != 0.0f ? mod2 : 1.0f));
    const f32 Q = (q < 0.0f ? 0.0f : q > 1.0f ? 1.0f : q) * record.average;
    const f32 S = q * record.average;
    const f32 q2 = Q * Q;
    i32 c[4], e[4];
    for (int k = 0; k < 4; ++k) {
        // Blends the two colour sets by q2. For a Q of 0.354 that is 0.125, so an eighth comes
        // from the full set and the rest from the small one.
        c[k] = i32(f32(v.glowCentre[k].Int(0)) * q2 + f32(v.glowCentreSmall[k].Int(0)) * (1.0f - q2));
        e[k] = i32(f32(v.glowEnd[k].Int(0)) * q2 + f32(v.glowEndSmall[k].Int(0)) * (1.0f - q2));
    }
    for (int k = 0; k < 3; ++k) {
        // The root softens the view's fade: 0.25 dims the glow to 0.5. Negative scales count as 0,
        // as their root would be NaN.
        const f32 s = std::sqrt(fade[k] > 0.0f ? fade[k] : 0.0f);
        c[k] = i32(f32(c[k]) * s);
        e[k] = i32(f32(e[k]) * s);
    }
    c[3] = i32(f32(c[3]) * Q);
    const u32 centreColour = SunDraw::Pack(c[0], c[1], c[2], c[3]);
    SetColouredTexture(g_glare, RenderFlags::BlendMode(BlendOf(glowBlend)) | 0x1100u);
    const Vec3 right = RightOf(view);
    const bool vis = v.vismode.On(true);
    const i32 segments = v.glowSegments.Int(10) > 0 ? v.glowSegments.Int(10) : 1;
    // pp doubles as the fan's starting angle in radians, so the fan turns as the sun moves across
    // the screen.
    const f32 phi = pp;
    const f32 hs = v.glowH.Float(0.6335f), vs = v.glowV.Float(0.6244f);
    auto rim = [&](f32 a, f32 f, Vec3* pos, u32* colour, f32 uv[2]) {
        *pos = centre + (right * (std::cos(a) * hs) - view.up * (std::sin(a) * vs)) * (S * f);
        const f32 k = Q * f < 1.0f ? Q * f : 1.0f;
        *colour = SunDraw::Pack(e[0], e[1], e[2], i32(f32(e[3]) * k));
        uv[0] = (std::cos(a) + 1.0f) * 0.5f;
        uv[1] = (std::sin(a) + 1.0f) * 0.5f;
    };
    // Shortens spokes that point at hidden cells, but never below 0.3 of full length. A visibility
    // of 0.5 gives 0.25 * 0.7 + 0.3 = 0.475.
    auto factor = [&](f32 a) {
        if (!vis) return 1.0f;
        const f32 w = AngularVisibility(a, record);
        return w * w * 0.7f + 0.3f;
    };
    // Carried from triangle to triangle so both sides of a shared edge have the same length and no
    // gap opens. The last angle is a full turn past phi, where AngularVisibility comes round to
    // the same cells.
    f32 fPrev = factor(phi);
    for (i32 i = 0; i < segments; ++i) {
        const f32 a0 = 2.0f * kPi * f32(i) / f32(segments) + phi;
        const f32 a1 = 2.0f * kPi * f32(i + 1) / f32(segments) + phi;
        const f32 fNext = factor(a1);
        Vec3 p[3];
        u32 col[3];
        f32 uv[3][2] = {{0.5f, 0.5f}, {0, 0}, {0, 0}};
        p[0] = centre;
        col[0] = centreColour;
        rim(a0, fPrev, &p[1], &col[1], uv[1]);
        rim(a1, fNext, &p[2], &col[2], uv[2]);
        SunDraw::TexturedTriangle(p, col, uv);
        fPrev = fNext;
    }
    Render::FlushDynamicVertices(2);
}

// Draws thin rays at random angles. The generator starts from the same seed on each call, so the
// rays keep their places from frame to frame, and their number falls with the visible share: 12 at
// an average of 0.5 leaves 6.
void DrawStreaks(const SunView& record, const TrackView& view, const Vec3& centre, const Vec3& flare,
                 const f32 fade[3]) {
    TrackSun& v = Vars();
    if (!Dx::gouraudAlpha.Get()) return;
    const f32 cutoff = v.flareCutoff.Float(2.0f);
    if (std::fabs(flare.x) > cutoff || std::fabs(flare.y) > cutoff) return;
    Vec3 right = RightOf(view);
    if (g_widescreen.On()) right = right * 0.75f;
    const f32 pp = flare.x * view.viewW * flare.x * view.viewW + flare.y * view.viewH * flare.y * view.viewH +
                   flare.z * flare.z;
    const f32 size2 = v.flareSize2.Float(10.0f);
    const f32 L = v.flareSize1.Float(0.9256f) / ((pp + 0.01f) * (size2 != 0.0f ? size2 : 1.0f));
    const i32 n = i32(v.flareCount.Float(12.0f) * record.average);
    if (n < 1) return;
    Random random;
    random.state = u64(v.flareSeed.Int(1308));
    // Half the angle of one ray. Laid side by side the n rays would take up flareWidth of the full
    // turn, so 12 rays at 0.0758 get about 0.0198 radians to each side.
    const f32 w = v.flareWidth.Float(0.0758f) * 2.0f * kPi / (2.0f * f32(n));
    const f32 hs = v.flareH.Float(0.6467f), vs = v.flareV.Float(0.503f);
    const u32 centreColour =
        SunDraw::Pack(i32(f32(v.flareCentre[0].Int(1)) * fade[0]), i32(f32(v.flareCentre[1].Int(0)) * fade[1]),
                      i32(f32(v.flareCentre[2].Int(15)) * fade[2]), v.flareCentre[3].Int(11));
    const u32 tipColour =
        SunDraw::Pack(i32(f32(v.flareEnd[0].Int(193)) * fade[0]), i32(f32(v.flareEnd[1].Int(149)) * fade[1]),
                      i32(f32(v.flareEnd[2].Int(11)) * fade[2]), v.flareEnd[3].Int(0));
    SetColouredTexture(g_flare, RenderFlags::BlendMode(BlendOf(flareBlend)) | 0x1100u);
    auto tip = [&](f32 t) { return centre + (right * (std::cos(t) * hs) - view.up * (std::sin(t) * vs)) * L; };
    for (i32 i = 0; i < n; ++i) {
        const f32 angle = f32(random.Next() % 500u) * 0.002f * 2.0f * kPi + v.flareAngle.Float(2.8382f);
        const Vec3 first[3] = {centre, tip(angle - w), tip(angle)};
        const Vec3 second[3] = {centre, tip(angle), tip(angle + w)};
        const u32 colours[3] = {centreColour, tipColour, tipColour};
        const f32 uvFirst[3][2] = {{0.0f, 0.2f}, {1.0f, 0.0f}, {1.0f, 0.5f}};
        const f32 uvSecond[3][2] = {{0.0f, 0.8f}, {1.0f, 0.5f}, {1.0f, 1.0f}};
        SunDraw::TexturedTriangle(first, colours, uvFirst);
        SunDraw::TexturedTriangle(second, colours, uvSecond);
    }
    Render::FlushDynamicVertices(2);
}

// Scatters small polygons along the line from the sun through the screen's centre. It needs the
// eye-relative matrices on entry and then replaces the projection with a flat one, so it runs
// after the other two layers, and Draw puts the projection back.
void DrawSparkles(const SunView& record, const TrackView& view, const Vec3& centre, const f32 fade[3]) {
    TrackSun& v = Vars();
    const Vec4 p = Project(centre, Render::GetTransforms().worldViewProjection);
    if (!(p.w > 0.0f)) return;
    const f32 sx = p.x / p.w, sy = -p.y / p.w, sz = p.z / p.w;
    if (!(sz > 0.0f)) return;
    Render::SetOrtho(-1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, false);
    const f32 X = sx * view.viewW;
    const i32 count = v.sparkleCount.Int(10);
    i32 n = count;
    const f32 cutoff = v.sparkleCutoff.Float(0.0143f), endCutoff = v.sparkleEndCutoff.Float(0.0f);
    // Away from the centre the count grows with X and never falls below the setting. With the
    // defaults an X of 0.5 gives 0.5 / 0.0143 * 10, or 349 sparkles before the average is applied.
    // Equal cutoffs are skipped as they would divide by zero.
    if (std::fabs(sx) >= cutoff && cutoff != endCutoff) {
        const f32 r = (std::fabs(X) - endCutoff) / (cutoff - endCutoff) * f32(count);
        if (r > f32(count)) n = i32(r);
    }
    const i32 drawn = i32(f32(n) * record.average);
    if (drawn <= 0) return;
    const f32 aspect = g_widescreen.On() ? 0.75f : 1.0f;
    // The seed is set again on each call, which holds the pattern still. A sparkle draws its
    // place, its size and then three colours, so changing that order or number reshuffles those
    // that follow.
    Random random;
    random.state = u64(v.sparkleSeed.Int(19636));
    const i32 sides = v.sparkleSides.Int(7) >= 2 ? v.sparkleSides.Int(7) : 2;
    const i32 alpha = v.sparkleColour[3].Int(0);
    const i32 base[3] = {v.sparkleColour[0].Int(27), v.sparkleColour[1].Int(103), v.sparkleColour[2].Int(118)};
    const i32 range[3] = {v.sparkleRange[0].Int(32), v.sparkleRange[1].Int(32), v.sparkleRange[2].Int(32)};
    Render::SetRenderFlags(RenderFlags::BlendMode(BlendOf(sparkleBlend)) | 0x1100u);
    Render::SetPlainState(nullptr, 0);
    for (i32 i = 0; i < drawn; ++i) {
        // 0 lies on the sun, 1 on the screen's centre and more than 1 beyond it. The defaults run
        // from about -0.02 to 1.37.
        const f32 t = (f32(random.Next() % 500u) * 0.002f - 0.5f) * v.sparkleSpread.Float(1.3934f) +
                      v.sparkleBias.Float(0.6742f);
        const Vec3 o(sx * (1.0f - t), sy * (1.0f - t), 0.0f);
        const f32 lo = v.sparkleMin.Float(0.0f), hi = v.sparkleMax.Float(1.0f);
        const f32 size = lo + (hi - lo) * f32(random.Next() % 500u) * 0.002f;
        const u32 centreColour = SunDraw::Pack(i32(f32(base[0]) * fade[0]), i32(f32(base[1]) * fade[1]),
                                               i32(f32(base[2]) * fade[2]), alpha);
        i32 rimC[3];
        for (int k = 0; k < 3; ++k) {
            const f32 kk = f32(random.Next() % 255u);
            // Spreads evenly around the base: 27 with a range of 32 runs from -5 to nearly 59, and
            // the clamp below removes the negative part.
            f32 c = (f32(base[k] - range[k]) + 2.0f * f32(range[k]) * kk / 255.0f) * fade[k];
            rimC[k] = i32(c < 0.0f ? 0.0f : c > 255.0f ? 255.0f : c);
        }
        const u32 rimColour = SunDraw::Pack(rimC[0], rimC[1], rimC[2], alpha);
        // sparkleHeight sets the x radius and sparkleWidth the y radius. Point k = sides lands on
        // point 0 again and closes the polygon.
        auto rimPoint = [&](i32 k) {
            const f32 a = 2.0f * kPi * f32(k) / f32(sides);
            return Vec3(o.x + std::cos(a) * v.sparkleHeight.Float(0.0562f) * size * aspect,
                        o.y + std::sin(a) * v.sparkleWidth.Float(0.0562f) * size, 0.0f);
        };
        for (i32 k = 0; k < sides; ++k) {
            const Vec3 tri[3] = {o, rimPoint(k), rimPoint(k + 1)};
            const u32 colours[3] = {centreColour, rimColour, rimColour};
            SunDraw::Triangle(tri, colours);
        }
        Render::FlushDynamicVertices(2);
    }
}

}  // namespace

u32 BlendOf(const TweakEnum& var) {
    const u32 index = var.Get();
    return index >= 13 ? 15u : index;
}

// The height is scaled before normalising, so the result keeps length 1 and only its slope
// changes. A vector too short to normalise gives straight up.
Vec3 SunDirection() {
    Vec3 d = Track::current ? Track::current->sun : Vec3(0, 1, 0);
    static OwnedTweak heightMod("track/sun/height_mod");
    d.y *= heightMod.Float(1.0f);
    const f32 length = Vec3::Length(d);
    return length > 1e-6f ? d * (1.0f / length) : Vec3(0, 1, 0);
}

// Load asks without strict, so a cheat that is on during loading doesn't cost the race its
// textures.
bool Enabled(bool strict) {
    if (!TrackEnvironment::sunOn.Get() || !on.Get()) return false;
    if (Cameras::NumCameras() > 1) return false;
    if (!strict) return true;
    using namespace Cheats;
    for (Cheat c : {kSketch, kPopVideo, kEdged, kEmboss, kGrowColor, kKillColor, kMosaic, kKalidescope}) {
        if (render[c].Get()) return false;
    }
    return true;
}

void Load() {
    // The textures belong to the race's memory level: each race loads its own.
    g_flare = g_glare = nullptr;
    // The pointers are cleared above this test, so a disabled sun keeps no texture of an earlier
    // race.
    if (!Enabled(false)) return;
    if (Device::device) {
        g_flare = LoadTexture("misc/flare.tex");
        g_glare = LoadTexture("misc/glare.tex");
    }
    for (SunView& v : views) v = SunView{};
    strength = 0.0f;
}

void FlagCamera(i32 index) {
    if (index >= 0 && index < 4) views[index].snap = 1;
}

// Reads each answered slot into its cell and reports whether any cell shows the sun. The range is
// copied first because pendingEnd is reset inside the loop. A count of 8 stores 0.25, and counts
// above 32 store 1.
u8 CollectQueryResults(SunView& record) {
    if (record.pendingEnd != -1) {
        const i32 first = record.firstSlot, end = record.pendingEnd;
        for (i32 slot = first; slot < end; ++slot) {
            u32 count = 0;
            if (OcclusionQuery::GetResult(slot, &count, 32) == 0) {
                record.lastPixelCount = count;
                record.pendingEnd = -1;
                const i32 cell = slot - first;
                if (cell >= 0 && cell < kFractions) record.visibility[cell] = f32(count < 32u ? count : 32u) / 32.0f;
            }
        }
    }
    for (f32 v : record.visibility) {
        if (v > 0.0f) return 1;
    }
    return 0;
}

// Results are collected before IssueQueries runs, as it refuses to start while a set is pending.
// The matrices are kept in the record because Draw sets them again later.
void TestVisibility(const TrackView& view) {
    if (!Enabled(true) || view.index < 0 || view.index >= 4) return;
    SunView& record = views[view.index];
    const Render::Transforms& t = Render::GetTransforms();
    record.sunDirection = SunDirection();
    record.projection = t.projection;
    record.view = t.view;
    Render::SetWorldMatrix(AtEye(view.position), 1.0f);
    const Matrix44 wvp = Render::GetTransforms().worldViewProjection;
    if (!Vars().vismode.On(true)) {
        record.visible = 1;
        record.lastPixelCount = 32;
        record.average = record.maximum = record.minimum = 1.0f;
        for (i32 i = 0; i < kCells; ++i) record.visibility[i] = 1.0f;
    } else {
        record.visible = CollectQueryResults(record);
    }
    const u32 saved = Render::GetRenderFlags();
    IssueQueries(record, view, wvp, record.sunDirection);
    Render::SetRenderFlags(saved);
    Render::SetProjectionMatrix(record.projection);
    Render::SetViewMatrix(record.view);
    // World goes to identity, not to its former value, so a caller that needs its own must set it
    // again.
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
}

// Finds the centre of the visible cells, weighted by how much each shows. If only the right
// column, cells 12 to 15, is fully visible, the sum is 4, the average 0.25, ox is 0.02 and oy is
// 0. The average is written on failure too.
bool CellOffset(const SunView& record, f32* ox, f32* oy, f32* average) {
    f32 sum = 0.0f, x = 0.0f, y = 0.0f;
    for (i32 k = 0; k < kCells; ++k) {
        const f32 f = record.visibility[k];
        sum += f;
        x += f * kCellX[k / 4];
        y += f * kCellY[k % 4];
    }
    *average = sum * 0.0625f;
    if (!(sum > 0.0f)) {
        *ox = *oy = 0.0f;
        return false;
    }
    *ox = x * visOffRange.Get() / sum;
    *oy = y * visOffRange.Get() / sum;
    return true;
}

void Draw(const TrackView& view) {
    if (!Enabled(true) || view.index < 0 || view.index >= 4) return;
    SunView& record = views[view.index];
    Render::SetProjectionMatrix(record.projection);
    Render::SetViewMatrix(record.view);
    Render::SetWorldMatrix(AtEye(view.position), 1.0f);
    if (!record.visible) return;
    const Matrix44 wvp = Render::GetTransforms().worldViewProjection;
    const Vec4 fp = Project(record.sunDirection, wvp);
    record.flarePosition = Vec3(fp.x, fp.y, 0.0f);
    f32 ox = 0.0f, oy = 0.0f;
    // The frame the sun passes behind the eye has every cell at 0.
    if (!CellOffset(record, &ox, &oy, &record.average)) return;
    record.maximum = 0.0f;
    record.minimum = 1.0f;
    for (i32 k = 0; k < kCells; ++k) {
        if (record.visibility[k] > record.maximum) record.maximum = record.visibility[k];
        if (record.visibility[k] < record.minimum) record.minimum = record.visibility[k];
    }
    const Vec3 right = RightOf(view);
    // Moves the drawn sun towards its visible part, away from whatever covers the other cells.
    const Vec3 shifted = record.sunDirection + right * ox + view.up * oy;
    f32 fade[3];
    SunDraw::FadeColour(view.index, fade);
    const u32 saved = Render::GetRenderFlags();
    DrawGlow(record, view, shifted, record.flarePosition, fade);
    DrawStreaks(record, view, shifted, record.flarePosition, fade);
    DrawSparkles(record, view, shifted, fade);
    Render::SetRenderFlags(saved);
    Render::SetProjectionMatrix(record.projection);
    Render::SetViewMatrix(record.view);
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
}

// Walks a ring round the grid, with angle 0 to the right and growing downwards, in step with rim
// in DrawGlow. Each quarter turn has one side of the grid: pick averages a blend of two inner
// cells with a blend of outer ones. At pi/8, t is 0.75, so the inner value is a quarter of cell 9
// and three quarters of cell 10, and the outer one is midway between cells 14 and 15.
f32 AngularVisibility(f32 angle, const SunView& record) {
    while (angle > kPi) angle -= 2.0f * kPi;
    while (angle < -kPi) angle += 2.0f * kPi;
    const f32* c = record.visibility;
    auto pick = [&](f32 start, i32 i0, i32 i1, i32 o0, i32 o1, i32 o2, i32 o3) {
        const f32 t = (angle - start) * 2.0f / kPi;
        const f32 inner = Lerp(c[i0], c[i1], t);
        const f32 outer = t < 0.5f ? Lerp(c[o0], c[o1], 2.0f * t) : Lerp(c[o2], c[o3], 2.0f * t - 1.0f);
        const f32 r = (inner + outer) * 0.5f;
        return r > 1.0f ? 1.0f : r;
    };
    if (angle >= -kPi / 4.0f && angle <= kPi / 4.0f) return pick(-kPi / 4.0f, 9, 10, 12, 13, 14, 15);
    if (angle >= kPi / 4.0f && angle <= 3.0f * kPi / 4.0f) return pick(kPi / 4.0f, 10, 6, 15, 11, 7, 3);
    if (angle >= -3.0f * kPi / 4.0f && angle <= -kPi / 4.0f) return pick(-3.0f * kPi / 4.0f, 5, 9, 0, 4, 8, 12);
    // The left side straddles the jump from pi to -pi; adding a turn makes it one run from 3pi/4
    // to 5pi/4.
    if (angle < 0.0f) angle += 2.0f * kPi;
    return pick(3.0f * kPi / 4.0f, 6, 5, 3, 2, 1, 0);
}

// Darkens the colour and lowers the two values as the camera looks towards the sun. Only the world
// matrix is changed and put back, so projection and view must already be those of this view.
void ForCamera(const TrackView& view, f32 amount, f32* value1, f32* value2, i32* r, i32* g, i32* b) {
    if (!Enabled(true) || view.index < 0 || view.index >= 4) return;
    const SunView& record = views[view.index];
    const Matrix44 saved = Render::GetTransforms().world;
    Render::SetWorldMatrix(AtEye(view.position), 1.0f);
    const Vec4 p = Project(SunDirection(), Render::GetTransforms().worldViewProjection);
    Render::SetWorldMatrix(saved, 1.0f);
    const f32 x = p.x * view.viewW, y = p.y * view.viewH;
    f32 s = 0.0f;
    if (!(p.z < 0.0f) && record.lastPixelCount != 0) {
        // Falls from 1 at the centre to 0 at a distance of 1 and is cubed to narrow it: an x of
        // 0.5 gives 0.75, then 0.42 times the average.
        f32 k = 1.0f - (x * x + y * y);
        k = k < 0.0f ? 0.0f : k > 1.0f ? 1.0f : k;
        s = k * k * k * record.average;
    }
    // A rise counts at once, while a fall keeps nine tenths of the stored strength and so dies
    // away over several calls.
    if (s <= strength) s = strength * 0.9f + s * 0.1f;
    strength = s;
    *r = i32((1.0f - s) * f32(*r));
    *g = i32((1.0f - s) * f32(*g));
    *b = i32((1.0f - s) * f32(*b));
    // The cube leaves a weak sun almost without effect. At k = 1 a positive value1 ends at -2 *
    // amount and a positive value2 at 0.
    const f32 k = s * s * s;
    strength = k;
    *value1 = *value1 - (std::fabs(*value1) + 2.0f * amount) * k;
    *value2 = *value2 - std::fabs(*value2) * k;
}

}  // namespace SunFlare
