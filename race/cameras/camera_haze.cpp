// The heat haze of a view: in dry weather with one view, on a circuit with
// haze, its strength follows how much of the track near the target is on
// screen (a scan of spline points either side of the target), and its
// focus lies below the rider's head in a chase view.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "core/maths/matrix.h"
#include "core/shell/render_view.h"
#include "core/tweak/tweak_kinds.h"
#include "graphics/camera.h"
#include "race/state/camera.h"
#include "race/state/game_settings.h"
#include "racers/bike.h"
#include "track/circuit_table.h"
#include "track/spline.h"
#include "track/track.h"
#include "track/track_cameras.h"

namespace camera_haze {

TweakFloat normalFocus("display/haze/normal_focus", 8.0f, -1000000.0f, 1000000.0f);
TweakFloat trackFocus("display/haze/track_focus", 3.0f, -1000000.0f, 1000000.0f);
TweakInt scanDist("display/haze/scan_dist", 75, INT32_MIN, INT32_MAX);
TweakInt scanGap("display/haze/scan_gap", 5, INT32_MIN, INT32_MAX);
TweakFloat scale("display/haze/scale", 4.0f, -1000000.0f, 1000000.0f);
TweakFloat threshold("display/haze/threshold", 0.333f, -1000000.0f, 1000000.0f);

// Trackside camera flags: full haze here, no haze here.
constexpr u32 kFullHaze = 0x80;
constexpr u32 kNoHaze = 0x100;
// The rider's helmet above the bike's reference point.
constexpr f32 kHeadHeight = 1.6f;

Vec4 Project(const Vec3& p, const Matrix44& m) {
    Vec4 out;
    Vec4::Transform(out, Vec4(p.x, p.y, p.z, 1.0f), m);
    return out;
}

// How much of the track either side of the target's spline point is on
// screen, as the haze amount (0..h). A gap or a distance that gives no
// points scans nothing: no haze.
f32 Scan(const Bike& target, const Matrix44& viewProjection, f32 h) {
    const i32 gap = scanGap.Get(), dist = scanDist.Get();
    const i32 count = Spline::count;
    if (gap <= 0 || dist <= 0 || count <= 0 || !Spline::samples) return 0.0f;
    const i32 n = std::min(dist / gap, count);
    if (n <= 0) return 0.0f;
    const i32 start = std::clamp(target.splinePos.segment, 0, count - 1);
    f32 sum = 0.0f;
    for (i32 side = -1; side <= 1; side += 2) {
        for (i32 k = 1; k <= n; ++k) {
            const i64 at = (i64(start) + i64(side) * i64(k) * i64(gap)) % count;
            const Vec4 p = Project(Spline::samples[at < 0 ? at + count : at].centre, viewProjection);
            if (p.w <= 0.0f) continue;
            sum += std::max(0.0f, 1.0f - std::fabs(p.x / p.w) * 0.5f) * std::max(0.0f, 1.0f - std::fabs(p.y / p.w));
        }
    }
    const f32 amount = scale.Get() / f32(2 * n) * sum * h - threshold.Get();
    return std::clamp(amount, 0.0f, h);
}

// The trackside camera that a trackside kind shows, or null.
const TrackCamera* TracksideCamera(const Camera& camera) {
    if (camera.kind == Camera::kTrackside) {
        const i32 i = camera.trackCameraIndex;
        return i >= 0 && i < TrackCameras::trackCamCount ? &TrackCameras::trackCams[i] : nullptr;
    }
    const i32 i = camera.secondSetCameraIndex;
    return i >= 0 && i < TrackCameras::tolvarCamCount ? &TrackCameras::tolvarCams[i] : nullptr;
}

void Write(RenderView* view, f32 amount, f32 focus, f32 focusScale) {
    view->words[1] = std::bit_cast<u32>(amount);
    view->words[2] = std::bit_cast<u32>(focus);
    view->words[3] = std::bit_cast<u32>(focusScale);
}

}  // namespace camera_haze

void Camera::Haze(RenderView* view) const {
    using namespace camera_haze;
    if (!view) return;
    Write(view, 0.0f, 0.0f, 0.0f);
    if (Cameras::activeCount != 1 || GameSettings::weather.Get() != GameSettings::kWeatherSunny) return;
    const f32 h0 = Track::current && Track::current->row ? Track::current->row->haze : 0.0f;
    if (h0 == 0.0f || !target) return;
    const Matrix44& vp = Render::GetTransforms().viewProjection;

    if (kind == kTrackside || kind == kTrackside2) {
        const TrackCamera* at = TracksideCamera(*this);
        const u32 flags = at ? at->flags : 0u;
        const f32 amount = (flags & kFullHaze) ? h0 : (flags & kNoHaze) ? 0.0f : Scan(*target, vp, h0);
        Write(view, amount, 0.5f, trackFocus.Get());
        return;
    }
    if (kind < kChase1 || kind > kChase3 || h0 < 1.0f) return;

    // The focus: where the view's pitch puts the horizon, but never above
    // the rider's head; a head low on the screen fades the haze out.
    const Vec4 head = Project(target->position + target->up * kHeadHeight, vp);
    const f32 headY = head.w > 0.0f ? 0.5f - (head.y / head.w) * 0.5f : 1.0f;
    const f32 focusScale = normalFocus.Get();
    const f32 limit = headY - (focusScale != 0.0f ? 1.0f / focusScale : 0.0f) - 0.05f;
    const f32 pitch = std::asin(std::clamp(-forward.y, -1.0f, 1.0f));
    const f32 f = 0.5f * std::tan(pitch) / std::tan(fov * 0.5f) + 0.4f;
    f32 h = h0, focusAt = f;
    if (f > limit) {
        focusAt = limit;
        h *= 1.0f - 10.0f * (f - limit);
        if (h <= 0.0f) return;
    }
    Write(view, Scan(*target, vp, h), focusAt, focusScale);
}
