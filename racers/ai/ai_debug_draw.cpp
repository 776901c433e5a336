/*
 * Turns what a controller noted in its last update into coloured lines over the view, without
 * changing the controller. Both drawing functions put their lines between Begin, which hands back
 * the current render flags, and End, which needs them to restore the state. The bikes' positions
 * are read at drawing time, while the steering points are the stored ones.
 */
#include "racers/ai/ai_debug_draw.h"

#include "core/maths/matrix.h"
#include "graphics/camera.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "racers/ai/ai_controller.h"
#include "racers/bike.h"

namespace ai_debug_draw {

constexpr u32 kNearTarget = 0xFFFFE020u;
constexpr u32 kFarTarget = 0xFFFF8020u;
constexpr u32 kInPath = 0xFFFF2020u;
constexpr u32 kWithinReach = 0xFF4080FFu;
constexpr u32 kLineFlags = RenderFlags::kNoCull | RenderFlags::kNoFog | RenderFlags::DepthMode(1);
constexpr f32 kPostHeight = 1.5f;
// The lines leave the bike from about its seat.
const Vec3 kSeat(0.0f, 1.0f, 0.0f);

// The lines' state, and the flags to put back after them.
u32 Begin() {
    const u32 saved = Render::GetRenderFlags();
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(kLineFlags);
    Render::FogOff();
    Render::SetPlainState(nullptr, 0);
    return saved;
}

void End(u32 saved) {
    // The flush comes before the flags go back, so that the lines are still drawn with their own
    // state.
    Render::FlushDynamicVertices(2);
    Render::SetRenderFlags(saved);
}

}  // namespace ai_debug_draw

namespace Ai {

void DrawTargetDebug(const AiController& ai) {
    namespace dd = ai_debug_draw;
    if (!ai.bike) return;
    const u32 saved = dd::Begin();
    const Vec3 from = ai.bike->position + dd::kSeat;
    const u32 colours[2] = {dd::kNearTarget, dd::kFarTarget};
    for (i32 k = 0; k < 2; ++k) {
        const Vec3& p = ai.steeredAt[k];
        Render::AddLine(from, p, colours[k]);
        Render::AddLine(p, p + Vec3(0.0f, dd::kPostHeight, 0.0f), colours[k]);
    }
    dd::End(saved);
}

void DrawObstaclesDebug(const AiController& ai) {
    namespace dd = ai_debug_draw;
    if (!ai.bike || ai.watchedCount <= 0) return;
    const u32 saved = dd::Begin();
    const Vec3 from = ai.bike->position + dd::kSeat;
    for (i32 i = 0; i < ai.watchedCount && i < AiController::kMostWatched; ++i) {
        if (const Bike* other = ai.watched[i]) {
            // The bikes in the path fill the front of the list, so with an inPathCount of 2
            // entries 0 and 1 take the first colour.
            Render::AddLine(from, other->position + dd::kSeat, i < ai.inPathCount ? dd::kInPath : dd::kWithinReach);
        }
    }
    dd::End(saved);
}

}  // namespace Ai
