/*
 * Draws rectangles in a depth-only state: a band placed by Position for the backdrop, or the whole
 * screen for the front.
 */
#include "frontend/frontend_wipe.h"

#include <cmath>

#include "frontend/frontend_draw.h"
#include "graphics/render_flags.h"
#include "ui/draw_2d.h"
#include "ui/safe_area.h"

namespace FrontendWipe {

namespace {

// The 2D screens' own state (no culling, no depth, alpha blending).
constexpr u32 kScreenState = 0x11002;
constexpr f32 kBandWidth = 0.6f;

void SetState(u32 state) { ::Render::SetRenderFlags(state); }

// Drawing is ended before each state change, so only this rectangle uses the depth-only state; the
// screen state and 4:3 projection are put back after.
void Pass(const Vec2& a, const Vec2& b) {
    Ui2D::End();
    setRenderState(kDepthOnlyState);
    FrontendDraw::Use().rect(a, b, Colour{255, 255, 255, 255}, 0);
    Ui2D::End();
    setRenderState(kScreenState);
    Ui2D::SetOrtho43();
}

}  // namespace

void (*setRenderState)(u32 state) = SetState;

f32 Position(f32 transition, f32 safeLeft, f32 safeLeft43) {
    const f32 t = transition > 0.0f ? transition : 1.0f - std::fabs(transition);
    return t * 1.6f - 0.6f + 1.4401f * (safeLeft43 - safeLeft);
}

void DrawBackdrop(f32 transition) {
    if (transition == 0.0f) return;
    const f32 x = Position(transition, UiSafeArea::Left(true), UiSafeArea::Left(false));
    Pass(Vec2{x, 0.0f}, Vec2{x + kBandWidth, 0.75f});
}

void DrawFront() { Pass(Vec2{0.0f, 0.0f}, Vec2{1.0f, 0.75f}); }

}  // namespace FrontendWipe
