#include "core/maths/geometry.h"

#include <algorithm>
#include <cmath>

namespace Spline {

f32 Curvature3(const Vec3& a, const Vec3& b, const Vec3& c) {
    if (Vec3::NearlyEqual(a, b) || Vec3::NearlyEqual(b, c)) return 0.0f;
    Vec3 u, w;
    Vec3::Normalize(u, Vec3(b.x - a.x, 0.0f, b.z - a.z));
    Vec3::Normalize(w, Vec3(c.x - b.x, 0.0f, c.z - b.z));
    // Two vertical steps flatten to zero vectors: no turn, rather than 0 / 0.
    const f32 lengths = Vec3::Length(u) + Vec3::Length(w);
    if (lengths < 1e-6f) return 0.0f;
    return std::min(std::fabs(u.x * w.z - u.z * w.x) / lengths, 1.0f);
}

}  // namespace Spline
