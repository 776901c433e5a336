#include "racers/animation/anim_quat.h"

#include <cmath>

namespace AnimQuat {

void ScaleInverse(Quat& q) {
    const f32 length = std::sqrt(Quat::Dot(q, q));
    if (length > 0.0f) Quat::Scale(q, q, 1.0f / length);
}

Quat Slerp(const Quat& a, const Quat& from, f32 t) {
    Quat b = from;
    f32 d = Quat::Dot(a, b);
    if (d < 0.0f) {
        Quat::Scale(b, b, -1.0f);
        d = -d;
    }
    Quat out;
    const f32 angle = d > 1.0f ? 0.0f : std::acos(d);
    const f32 sine = std::sin(angle);
    if (d > 1.0f || sine < 0.00001f) {
        const f32 s = 1.0f - t;
        out = Quat(s * a.x + t * b.x, s * a.y + t * b.y, s * a.z + t * b.z, s * a.w + t * b.w);
    } else {
        const f32 sa = std::sin((1.0f - t) * angle) / sine, sb = std::sin(t * angle) / sine;
        out = Quat(sa * a.x + sb * b.x, sa * a.y + sb * b.y, sa * a.z + sb * b.z, sa * a.w + sb * b.w);
    }
    ScaleInverse(out);
    return out;
}

}  // namespace AnimQuat
