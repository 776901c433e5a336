/*
 * Redraws a finished picture with changing looks: a recolouring matrix, a beat-driven inset, split
 * or mirrored panels, or a zoom out from its centre. TickWith advances the shared state once a
 * step, and the draw path and CameraShake read it. Register installs ComposedDraw, which goes
 * through DrawView to either DrawSplit or DrawWhole. Matrices and split layouts are not stored:
 * they are recomputed at each draw from effectCount plus the view index, so they hold still until
 * that count moves.
 */
#include "track/effects/pop_video.h"

#include <algorithm>
#include <cmath>

#include "core/maths/random.h"
#include "core/shell/game_flags.h"
#include "core/shell/main_loop.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/device.h"
#include "graphics/device_vars.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/effects/view_drawers.h"
#include "graphics/material_state.h"
#include "graphics/video_mode.h"
#include "ui/textured_shapes.h"
#include "racers/textured_quad.h"
#include "track/cheats.h"

namespace Pop {

// Written by TickWith and read by the drawing and the camera shake; beatTimer and effectTimer
// count steps, effectCount counts look changes.
State state;

// Both periods are divided by 4 before they are compared with the step timers, so 90 lets
// beatTimer run 1 to 23 and 1200 lets effectTimer run 1 to 301. An effect value below 4 divides to
// 0 and rolls new looks every step.
TweakInt maxBeatTime("cheats/pop/max_beat_time", 90, 0, 3600);
TweakInt maxEffectTime("cheats/pop/max_effect_time", 1200, 0, 3600);

namespace {

// Kept for the settings files that name them; the beat and the looks run
// on the two periods above alone.
TweakInt g_minBeatTime("cheats/pop/min_beat_time", 10, 0, 3600);
TweakInt g_minEffectTime("cheats/pop/min_effect_time", 30, 0, 3600);
TweakFloat g_beatThreshold("cheats/pop/beat_threshold", 65536.0f, 0.0f, 65536.0f);
TweakFloat g_effectThreshold("cheats/pop/effect_threshold", 65536.0f, 0.0f, 65536.0f);
TweakInt g_numBeats("cheats/pop/num_beats", 10, 1, 179);
TweakInt g_numEffects("cheats/pop/num_effects", 1, 1, 179);

constexpr u32 kPlainFlags = 0x1002, kBlendedFlags = 0x11002;
constexpr i32 kLinear[Render::kMaterialLayers] = {2, 2, 2, 2};
// Layer modes: the plain copy, and the picture through the colour matrix
// in pixel-shader constants 2 to 4 (both texture pairs, half each, so a
// panel shift's inset copy is mixed in before the recolouring).
constexpr u8 kCopyModes[Render::kMaterialLayers] = {41, 0, 0, 0};
constexpr u8 kMatrixModes[Render::kMaterialLayers] = {25, 19, 0, 0};
// The panel shift: the picture through both texture pairs, the second the
// rectangle inset on every side, half each.
constexpr u8 kShiftModes[Render::kMaterialLayers] = {41, 19, 0, 0};
constexpr u32 kMatrixConstant = 2;
// Steps over which a look opens from the picture's centre point.
constexpr i32 kOpeningSteps = 45;
// Colour matrix passes before giving up on a column in range (never
// reached in practice: each pass fills about two entries in five).
constexpr i32 kMatrixPasses = 4096;

u8 Byte(i32 v) { return u8(v < 0 ? 0 : v > 255 ? 255 : v); }

// Clamps rather than rejects, so the draw path can index state.looks with whatever view it is
// handed.
i32 ViewIndex(i32 view) { return view < 0 ? 0 : view >= kViews ? kViews - 1 : view; }

// Rectangles are ordered x0, x1, y0, y1, and likewise for texture coordinates. A panel whose
// texture pair is reversed draws mirrored, which is how SplitPanels flips its copies.
void PanelQuad(const Panel& p, u8 r, u8 g, u8 b) {
    PosColour q[4];
    q[0].Set(p.screen[0], p.screen[2], 0.0f, r, g, b, p.texture[0], p.texture[2]);
    q[1].Set(p.screen[1], p.screen[2], 0.0f, r, g, b, p.texture[1], p.texture[2]);
    q[2].Set(p.screen[1], p.screen[3], 0.0f, r, g, b, p.texture[1], p.texture[3]);
    q[3].Set(p.screen[0], p.screen[3], 0.0f, r, g, b, p.texture[0], p.texture[3]);
    DrawTexturedQuad(q);
}

void DrawWhole(Texture* picture, i32 v, const Render::ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha) {
    const Look& look = state.looks[v];
    f32 d = 0.0f;
    i32 a = alpha;
    if (look.panelShift) {
        // After every beat the picture fades in over 20 steps while the
        // inset grows to 10/64.
        const f32 beat = std::min(f32(state.beatTimer) * 0.25f, 10.0f);
        // k reaches 1 at beatTimer 20. At 10, beat is 2.5 and k is 0.5, so an alpha of 255 becomes
        // 127 and the inset is 2.5/64. With the default period the timer tops out at 23, an inset
        // of 5.75/64.
        const f32 k = std::min(0.2f * beat, 1.0f);
        a = i32(f32(alpha) * k);
        d = beat / 64.0f;
    }
    Texture* layers[Render::kMaterialLayers] = {picture, nullptr, nullptr, nullptr};
    // Padded to four floats a row because shader constants are uploaded as whole four-float
    // registers; the fourth column stays 0.
    f32 matrix[3][4] = {};
    // The matrix takes precedence in choosing the layer modes, but a panel shift set alongside it
    // still acts through d and a above. Without the shift d is 0, so both texture pairs coincide
    // and the half-and-half mix gives the plain picture.
    if (look.colourMatrix) {
        f32 m[3][3];
        ColourMatrix(u32(state.effectCount + v), m);
        for (i32 row = 0; row < 3; ++row)
            for (i32 col = 0; col < 3; ++col) matrix[row][col] = m[row][col];
        layers[1] = picture;
        Render::SetTexturedState(layers, kMatrixModes, kPlainFlags, 0, kLinear);
    } else if (look.panelShift) {
        layers[1] = picture;
        Render::SetTexturedState(layers, kShiftModes, kPlainFlags, 0, kLinear);
    } else {
        Render::SetTexturedState(layers, kCopyModes, kPlainFlags, 0, kLinear);
    }
    const f32 x0 = rects.screen[0], x1 = rects.screen[1], y0 = rects.screen[2], y1 = rects.screen[3];
    const f32 ua = rects.texture[0], ub = rects.texture[1], va = rects.texture[2], vb = rects.texture[3];
    const u8 cr = Byte(r), cg = Byte(g), cb = Byte(b), ca = Byte(a);
    CupidGame::ShapeCorner c[4];
    // The second texture pair moves inward by d at every corner: added at the low edges,
    // subtracted at the high ones.
    CupidGame::ShapeInit(&c[0], x0, y1, 0.0f, cr, cg, cb, ca, ua, vb, ua + d, vb - d);
    CupidGame::ShapeInit(&c[1], x1, y1, 0.0f, cr, cg, cb, ca, ub, vb, ub - d, vb - d);
    CupidGame::ShapeInit(&c[2], x1, y0, 0.0f, cr, cg, cb, ca, ub, va, ub - d, va + d);
    CupidGame::ShapeInit(&c[3], x0, y0, 0.0f, cr, cg, cb, ca, ua, va, ua + d, va + d);
    // When no shape was accepted there is nothing to flush, so the constants are left alone too.
    if (!CupidGame::DrawShape(c[0], c[1], c[2], c[3])) return;
    if (look.colourMatrix && Device::device)
        Device::device->SetPixelShaderConstantF(kMatrixConstant, &matrix[0][0], 3);
    Render::FlushDynamicVertices(2);
}

// Takes no alpha: split looks ignore the caller's value. Layouts 0 to 3 are tiled panels from
// SplitPanels, and 4 is the two-layer picture drawn here.
void DrawSplit(Texture* picture, i32 v, const Render::ComposeRects& rects, i32 r, i32 g, i32 b) {
    Texture* layers[Render::kMaterialLayers] = {picture, nullptr, nullptr, nullptr};
    Render::SetTexturedState(layers, kCopyModes, kBlendedFlags, 0, kLinear);
    const i32 layout = SplitLayout(u32(state.effectCount + v));
    if (layout < 4) {
        Panel panels[9];
        const u32 n = SplitPanels(layout, rects, panels);
        for (u32 k = 0; k < n; ++k) PanelQuad(panels[k], Byte(r), Byte(g), Byte(b));
    } else {
        // A warm copy upright, and over it a cool copy mirrored left-right
        // that fades in from the left.
        Panel whole{{rects.screen[0], rects.screen[1], rects.screen[2], rects.screen[3]},
                    {rects.texture[0], rects.texture[1], rects.texture[2], rects.texture[3]}};
        PanelQuad(whole, Byte(2 * r), Byte(g / 2), 0);
        std::swap(whole.texture[0], whole.texture[1]);
        // Built by hand because PanelQuad gives all four corners the same treatment, while this
        // copy needs zero alpha on its two left corners. The doubled channels saturate in Byte, so
        // a blue of 200 becomes 255.
        PosColour q[4];
        const u8 green = Byte(g / 2), blue = Byte(2 * b);
        q[0].Set(whole.screen[0], whole.screen[2], 0.0f, 0, green, blue, whole.texture[0], whole.texture[2]);
        q[1].Set(whole.screen[1], whole.screen[2], 0.0f, 0, green, blue, whole.texture[1], whole.texture[2]);
        q[2].Set(whole.screen[1], whole.screen[3], 0.0f, 0, green, blue, whole.texture[1], whole.texture[3]);
        q[3].Set(whole.screen[0], whole.screen[3], 0.0f, 0, green, blue, whole.texture[0], whole.texture[3]);
        q[0].alpha = q[3].alpha = 0;
        DrawTexturedQuad(q);
    }
    Render::FlushDynamicVertices(2);
}

// The composed picture always uses view 0's look.
void ComposedDraw(Texture* picture, const Render::ComposeRects& rects, i32 r, i32 g, i32 b, i32 alpha) {
    DrawView(0, picture, 0, rects, r, g, b, alpha);
}

}  // namespace

// Tick tests just the two cheats, so the state keeps advancing even while the shader or
// multisample condition here is false.
bool Running() {
    using namespace Cheats;
    return render[kPopVideo].Get() && !render[kSketch].Get() && Dx::pixelShader.Get() &&
           Vmode::current.multisamples.index == Vmode::kSpecial;
}

void Tick() {
    if (!Cheats::render[Cheats::kPopVideo].Get() || Cheats::render[Cheats::kSketch].Get()) return;
    TickWith(Game::flags, MainLoop::stepCount);
}

// Order matters: expired timers drop to 0, a zero effectTimer triggers the new looks, and the
// increments then leave both timers at 1 or more.
void TickWith(u32 flags, i32 step) {
    State& s = state;
    if (flags & Game::kFlagFrontend) {
        s.looks[0] = Look{true, true, false, false};
        s.effectCount = step / 120;
        s.beatTimer = step % 24;
        // Past kOpeningSteps, so the front end never plays the opening zoom. It also exceeds the
        // default limit of 300, so the first step outside the front end rolls new looks at once.
        s.effectTimer = 1000;
        return;
    }
    if (s.beatTimer > maxBeatTime.Get() / 4) s.beatTimer = 0;
    if (s.effectTimer > maxEffectTime.Get() / 4) s.effectTimer = 0;
    ++s.beatTimer;
    if (s.effectTimer == 0) {
        ++s.effectCount;
        Random random;
        // Seeding from the step makes the rolls repeatable for a given step. Views draw from one
        // stream in turn, so adding or removing a Next call changes the looks of later views.
        random.state = u64(u32(step));
        for (Look& look : s.looks) {
            const u32 roll = random.Next() & 255;
            // About half the views keep their look at each change. The first change is exempt, so
            // every view starts with a rolled one.
            if (roll >= 128 && s.effectCount != 1) continue;
            if (flags & Game::kFlagRaceRunning) {
                const u32 kind = random.Next() & 255;
                // Of 256 values, 176 give the matrix, with the shift added in 96 cases of 256; 64
                // give split panels and 16 the remaining single look. Shake is then rolled
                // separately for all three, at 48 in 256.
                if (kind < 176) {
                    look.colourMatrix = true;
                    look.splitPanels = false;
                    look.panelShift = (random.Next() & 255) < 96;
                } else if (kind < 240) {
                    look = Look{false, false, true, look.shake};
                } else {
                    look = Look{true, false, false, look.shake};
                }
                look.shake = (random.Next() & 255) < 48;
            } else {
                look = Look{true, true, false, false};
            }
        }
    }
    ++s.effectTimer;
}

// The offset grows with the square root of the look's age, 0.4 at step 100, and changes sign
// between neighbouring views and successive looks. The range test must come first, since it guards
// the array index.
f32 CameraShake(i32 view) {
    if (view < 0 || view >= kViews || !Running() || !state.looks[view].shake) return 0.0f;
    const f32 sign = ((state.effectCount + view) & 1) ? 1.0f : -1.0f;
    return sign * std::sqrt(f32(std::max(state.effectTimer, 0))) * 0.04f;
}

// Depends on the seed alone. Entries persist between passes, and each has a 112 in 256 chance of
// being replaced by 0, 0.25, 0.5, 0.75 or 1. One column summing to between 0.5 and 1.5 is enough
// to accept the whole matrix, for example 0.25, 0.5 and 0.25; the other columns may be dark or
// bright. If no pass succeeds the result is the identity.
void ColourMatrix(u32 seed, f32 out[3][3]) {
    Random random;
    random.state = seed;
    f32 m[3][3] = {};
    for (i32 pass = 0; pass < kMatrixPasses; ++pass) {
        for (i32 row = 0; row < 3; ++row) {
            for (i32 col = 0; col < 3; ++col) {
                if ((random.Next() & 255) >= 0x90) m[row][col] = f32(random.Next() % 5) * 0.25f;
            }
        }
        for (i32 col = 0; col < 3; ++col) {
            const f32 sum = m[0][col] + m[1][col] + m[2][col];
            if (sum >= 0.5f && sum <= 1.5f) {
                for (i32 row = 0; row < 3; ++row)
                    for (i32 c = 0; c < 3; ++c) out[row][c] = m[row][c];
                return;
            }
        }
    }
    for (i32 row = 0; row < 3; ++row)
        for (i32 c = 0; c < 3; ++c) out[row][c] = row == c ? 1.0f : 0.0f;
}

i32 SplitLayout(u32 seed) {
    Random random;
    random.state = seed;
    return i32(random.Next() % 5);
}

// Shrinks the rectangle towards its centre in place, easing out: at step 15, t is 2/3 and q is
// 5/9, so it spans 5/9 of its full size. One look in eight opens this way, or one in two during
// replay playback, where only the lowest bit is kept.
void OpeningRect(i32 view, f32 rect[4]) {
    i32 p = (state.effectCount + view) & 7;
    if (Game::flags & Game::kFlagReplayPlayback) p &= 1;
    if (p != 0 || state.effectTimer >= kOpeningSteps) return;
    const f32 t = 1.0f - f32(state.effectTimer) / f32(kOpeningSteps);
    const f32 q = 1.0f - t * t;
    const f32 cu = (rect[0] + rect[1]) * 0.5f, cv = (rect[2] + rect[3]) * 0.5f;
    rect[0] = q * rect[0] + (1.0f - q) * cu;
    rect[1] = q * rect[1] + (1.0f - q) * cu;
    rect[2] = q * rect[2] + (1.0f - q) * cv;
    rect[3] = q * rect[3] + (1.0f - q) * cv;
}

u32 SplitPanels(i32 layout, const Render::ComposeRects& rects, Panel out[9]) {
    const f32 x0 = rects.screen[0], x1 = rects.screen[1], y0 = rects.screen[2], y1 = rects.screen[3];
    const f32 ua = rects.texture[0], ub = rects.texture[1], va = rects.texture[2], vb = rects.texture[3];
    const f32 xM = (x0 + x1) * 0.5f, yM = (y0 + y1) * 0.5f;
    // The fold lies off-centre in the texture, so the halved layouts show the first 66.6% across
    // or 80% down. Both sides of a seam use the same coordinate, so the mirrored picture meets
    // itself without a jump.
    const f32 uM = ua + 0.666f * (ub - ua), vM = va + 0.8f * (vb - va);
    switch (layout) {
        case 0:
            out[0] = {{x0, xM, y0, y1}, {ua, uM, va, vb}};
            out[1] = {{xM, x1, y0, y1}, {uM, ua, va, vb}};
            return 2;
        case 1:
            out[0] = {{x0, x1, y0, yM}, {ua, ub, va, vM}};
            out[1] = {{x0, x1, yM, y1}, {ua, ub, vM, va}};
            return 2;
        case 2:
            out[0] = {{x0, xM, y0, yM}, {ua, uM, va, vM}};
            out[1] = {{xM, x1, y0, yM}, {uM, ua, va, vM}};
            out[2] = {{x0, xM, yM, y1}, {ua, uM, vM, va}};
            out[3] = {{xM, x1, yM, y1}, {uM, ua, vM, va}};
            return 4;
        case 3: {
            u32 n = 0;
            for (i32 i = 0; i < 3; ++i) {
                for (i32 j = 0; j < 3; ++j) {
                    Panel& p = out[n++];
                    p.screen[0] = x0 + f32(i) * (x1 - x0) / 3.0f;
                    p.screen[1] = x0 + f32(i + 1) * (x1 - x0) / 3.0f;
                    p.screen[2] = y0 + f32(j) * (y1 - y0) / 3.0f;
                    p.screen[3] = y0 + f32(j + 1) * (y1 - y0) / 3.0f;
                    // Each of the nine panels holds the full picture; the outer columns and rows
                    // are reversed and the middle ones upright, so neighbours match along shared
                    // edges. Panels are filled column by column.
                    p.texture[0] = i == 1 ? ua : ub;
                    p.texture[1] = i == 1 ? ub : ua;
                    p.texture[2] = j == 1 ? va : vb;
                    p.texture[3] = j == 1 ? vb : va;
                }
            }
            return n;
        }
        default:
            return 0;
    }
}

void DrawView(i32 view, Texture* picture, u32 /*unused*/, const Render::ComposeRects& rects, i32 r, i32 g, i32 b,
              i32 alpha) {
    const i32 v = ViewIndex(view);
    // Works on a copy so the caller's rectangles survive. Only the texture side is narrowed: the
    // screen area stays filled while the picture zooms out from its centre.
    Render::ComposeRects opened = rects;
    OpeningRect(v, opened.texture);
    if (state.looks[v].splitPanels) {
        DrawSplit(picture, v, opened, r, g, b);
    } else {
        DrawWhole(picture, v, opened, r, g, b, alpha);
    }
}

void Register() { Render::viewDrawers.pop = ComposedDraw; }

}  // namespace Pop
