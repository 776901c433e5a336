// The racing spline drawn as lines over the track's picture, for the race's
// debug switches: the centre line in white, the track edges in red and the
// racing line in green, one segment between each pair of samples and the
// loop closed, seen through everything in front of them.
#include "graphics/camera.h"
#include "graphics/dynamic_vertices.h"
#include "graphics/material_state.h"
#include "graphics/render_flags.h"
#include "track/drawing/track_view.h"
#include "track/spline.h"
#include "track/track.h"

namespace spline_lines {

constexpr u32 kCentreColour = 0xFFFFFFFFu;
constexpr u32 kEdgeColour = 0xFFFF3030u;
constexpr u32 kRacingLineColour = 0xFF30FF30u;
constexpr u32 kLineFlags = RenderFlags::kNoCull | RenderFlags::kNoFog | RenderFlags::DepthMode(1);
// Lift over the road, so that the lines are not lost in it.
const Vec3 kLift(0.0f, 0.1f, 0.0f);

// Across the track, to the +side edge, from the sample's direction.
Vec3 Across(const SplineSample& s) { return Vec3(-s.forward.z, 0.0f, s.forward.x); }

void Lines(const TrackDebugLines& lines) {
    const i32 n = Spline::count;
    for (i32 i = 0; i < n; ++i) {
        const SplineSample& a = Spline::samples[i];
        const SplineSample& b = Spline::samples[(i + 1) % n];
        if (lines.centre) Render::AddLine(a.centre + kLift, b.centre + kLift, kCentreColour);
        if (lines.edges) {
            Render::AddLine(a.centre + Across(a) * a.negativeEdge + kLift, b.centre + Across(b) * b.negativeEdge + kLift,
                            kEdgeColour);
            Render::AddLine(a.centre + Across(a) * a.positiveEdge + kLift, b.centre + Across(b) * b.positiveEdge + kLift,
                            kEdgeColour);
        }
        if (lines.racingLine) Render::AddLine(a.linePoint + kLift, b.linePoint + kLift, kRacingLineColour);
    }
}

}  // namespace spline_lines

void Track::DrawSplineLines(const TrackDebugLines& lines) {
    namespace sl = spline_lines;
    if (!(lines.centre || lines.edges || lines.racingLine) || !Spline::samples || Spline::count < Spline::kMinSamples) {
        return;
    }
    const u32 saved = Render::GetRenderFlags();
    Render::SetWorldMatrix(Matrix44::identity, 1.0f);
    Render::SetRenderFlags(sl::kLineFlags);
    Render::FogOff();
    Render::SetPlainState(nullptr, 0);
    sl::Lines(lines);
    Render::FlushDynamicVertices(2);
    Render::SetRenderFlags(saved);
}
