// The start positions drawn as line markers over the track's picture, for
// "display/starts/draw": at each position a post up from the ground and a
// line the way it faces, the grid's in yellow and the qualifying start's in
// cyan, seen through everything in front of them.
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "track/drawing/track_view.h"
#include "track/track.h"

namespace start_markers {

TweakBool draw("display/starts/draw", false);

constexpr f32 kPostHeight = 2.0f;
constexpr f32 kFacingLength = 3.0f;
constexpr u32 kGridColour = 0xFFFFE020u;
constexpr u32 kQualifyingColour = 0xFF20E0FFu;
constexpr u32 kLineFlags = RenderFlags::kNoCull | RenderFlags::kNoFog | RenderFlags::DepthMode(1);

void Markers(const StartPosition* starts, i32 count, u32 colour) {
    for (i32 i = 0; i < count; ++i) {
        const StartPosition& s = starts[i];
        const Vec3 top = s.position + s.up * kPostHeight;
        Render::AddLine(s.position, top, colour);
        Render::AddLine(top, top + s.direction * kFacingLength, colour);
    }
}

}  // namespace start_markers

void Track::DrawStartPositions() {
    namespace sm = start_markers;
    const u32 saved = Render::GetRenderFlags();
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(sm::kLineFlags);
    Render::FogOff();
    Render::SetPlainState(nullptr, 0);
    sm::Markers(TrackGlobals::grid, TrackGlobals::gridCount, sm::kGridColour);
    sm::Markers(TrackGlobals::qualifying, TrackGlobals::qualifyingCount, sm::kQualifyingColour);
    Render::FlushDynamicVertices(2);
    Render::SetRenderFlags(saved);
}

void Track::DrawDebug(const TrackView& /*camera*/, const TrackDebugLines& lines) const {
    DrawSplineLines(lines);
    if (start_markers::draw.Get()) DrawStartPositions();
}
