#include "track/track_outline.h"

#include <algorithm>
#include <vector>

#include "track/spline.h"

namespace TrackOutline {

namespace track_outline {
Outline g_outline;
const SplineSample* g_from = nullptr;
i32 g_fromCount = -1;
}  // namespace track_outline

void Build(Outline& out, const f32* xz, i32 samples) {
    out.count = 0;
    out.minX = out.minZ = 0;
    out.maxX = out.maxZ = 0;
    for (i32 i = 0; i < samples && out.count < kMaxPoints; i += kStep) {
        const f32 x = xz[2 * i], z = xz[2 * i + 1];
        if (out.count == 0) {
            out.minX = out.maxX = x;
            out.minZ = out.maxZ = z;
        }
        out.minX = std::min(out.minX, x);
        out.maxX = std::max(out.maxX, x);
        out.minZ = std::min(out.minZ, z);
        out.maxZ = std::max(out.maxZ, z);
        out.x[out.count] = x;
        out.z[out.count] = z;
        ++out.count;
    }
}

const Outline& Current() {
    using namespace track_outline;
    if (g_from != Spline::samples || g_fromCount != Spline::count) {
        g_from = Spline::samples;
        g_fromCount = Spline::count;
        std::vector<f32> xz(static_cast<size_t>(std::max(Spline::count, 0)) * 2);
        for (i32 i = 0; i < Spline::count && Spline::samples; ++i) {
            xz[2 * size_t(i)] = Spline::samples[i].centre.x;
            xz[2 * size_t(i) + 1] = Spline::samples[i].centre.z;
        }
        Build(g_outline, xz.data(), Spline::samples ? Spline::count : 0);
    }
    return g_outline;
}

}  // namespace TrackOutline
