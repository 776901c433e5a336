#include "physics/slipstream.h"

#include <algorithm>
#include <cstring>

#include "core/tweak/tweak_kinds.h"

namespace slipstream {

TweakFloat g_length("slipstream/length", 1.0f, 0.0f, 2.0f);
TweakFloat g_width("slipstream/width", 2.0f, 0.0f, 5.0f);
TweakFloat g_minWidth("slipstream/minwidth", 0.1f, 0.0f, 0.25f);
TweakFloat g_factor("slipstream/factor", 1.0f, 0.0f, 1.0f);
// Registered here for the settings files that name it; nothing reads it.
TweakBool g_debugReplay("debug/replay", false);

constexpr f32 kStepsPerSecond = 60.0f;

// Four floats worked on at once, each lane by the same IEEE operations as
// one float alone.
using Lanes = f32 __attribute__((vector_size(16)));
constexpr i32 kLanes = 4;
constexpr i32 kGroups = Slipstream::kMaxBikes / kLanes;
static_assert(Slipstream::kMaxBikes % kLanes == 0);

Vec3 Unit(const Vec3& v) {
    Vec3 out;
    return Vec3::Normalize(out, v);
}

}  // namespace slipstream

namespace Slipstream {

void Update(SlipstreamBike* bikes, i32 count) {
    using namespace slipstream;
    count = std::min(count, kMaxBikes);
    const f32 minWidth = g_minWidth.Get();
    const f32 widthGrowth = g_width.Get() - minWidth;
    // The leaders laid out for the pair loop, four to a vector: their
    // places, and their wake lengths worked out once rather than once a
    // pair. Places past count stay 0 and are never read.
    Lanes x[kGroups] = {}, y[kGroups] = {}, z[kGroups] = {};
    f32 reach[kMaxBikes];
    for (i32 b = 0; b < count; ++b) {
        x[b / kLanes][b % kLanes] = bikes[b].position.x;
        y[b / kLanes][b % kLanes] = bikes[b].position.y;
        z[b / kLanes][b % kLanes] = bikes[b].position.z;
        reach[b] = Vec3::Length(bikes[b].velocity) * g_length.Get() * kStepsPerSecond;
    }
    for (i32 a = 0; a < count; ++a) {
        SlipstreamBike& follower = bikes[a];
        follower.wind = Vec3::zero;
        if (follower.entrantKind == SlipstreamBike::kExemptKind) continue;
        const Vec3 from = follower.position, forward = follower.forward;
        // How far ahead along the follower's axis every place lies: in each
        // lane the sums of Vec3::Dot of the difference, in its order.
        f32 ahead[kMaxBikes];
        for (i32 g = 0; g < kGroups; ++g) {
            const Lanes along = (x[g] - from.x) * forward.x + (y[g] - from.y) * forward.y + (z[g] - from.z) * forward.z;
            std::memcpy(ahead + g * kLanes, &along, sizeof along);
        }
        for (i32 b = 0; b < count; ++b) {
            const SlipstreamBike& leader = bikes[b];
            if (b == a || leader.entrantKind == SlipstreamBike::kExemptKind) continue;
            const f32 along = ahead[b];
            if (along < 0.0f) continue;  // the other bike is behind
            if (!(along < reach[b])) continue;
            const Vec3 d = leader.position - from;
            const f32 t = along / reach[b];
            const f32 w = widthGrowth * t + minWidth;
            const f32 strength = (1.0f - (Vec3::Dot(d, d) - along * along) / w) * (1.0f - t);
            if (!(strength > 0.0f)) continue;
            const Vec3 wind = leader.velocity * (g_factor.Get() * strength) * kStepsPerSecond;
            if (!(Vec3::Dot(wind, wind) > Vec3::Dot(follower.wind, follower.wind))) continue;
            follower.wind = wind;
            Vec3 sideways;
            Vec3::Cross(sideways, follower.forward, follower.up);
            follower.side = Vec3::Dot(d, sideways) > 0.0f ? 1 : 0;
            follower.alignment = 1.0f - Vec3::Dot(Unit(follower.forward), Unit(d));
            follower.source = b;
        }
    }
}

}  // namespace Slipstream
