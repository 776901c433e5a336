// Where a received bike record reaches the bike's body.
#include <algorithm>
#include <cmath>

#include "bike/bike_body.h"
#include "net/net_bike_block.h"
#include "net/net_session.h"
#include "racers/bike.h"

namespace net_bike_apply {

constexpr f32 kStep = 1.0f / 60.0f;
constexpr i32 kLeastSmoothing = 4;

Quat Normalised(const Quat& q) {
    const f32 length = std::sqrt(Quat::Dot(q, q));
    // Written as a negated comparison so that a NaN length also falls back to the default
    // quaternion instead of being divided by.
    if (!(length > 1e-4f)) return Quat();
    Quat out;
    Quat::Scale(out, q, 1.0f / length);
    return out;
}

}  // namespace net_bike_apply

void NetSession::ApplyBikeState(Bike& bike, u8 head, const NetBikeState& state, i32 age) {
    namespace nba = net_bike_apply;
    bike.netPaused = (head & 0x80) ? 1 : 0;
    BikeBody* body = bike.body;
    if (!body) return;
    // Carries the position forward by the record's age in 1/60 s steps: age 6 at 20 m/s adds 2 m.
    const Vec3 position = state.position + state.velocity * (f32(age) * nba::kStep);
    body->SetPose(position, nba::Normalised(state.orientation));
    body->SetVelocities(state.velocity, state.second);
    body->previousStepStartPosition = position - state.spin * nba::kStep;
    body->SetInputs(state.a, state.steer, state.b, state.c, state.d, state.e);
    body->doubleTap = state.lean;
    // Must be read before the counter is reset below: 9 frames without an update give 9, while 2
    // are raised to 4.
    bike.catchUp = std::max(bike.framesSinceNetUpdate, nba::kLeastSmoothing);
    bike.framesSinceNetUpdate = 0;
    // Bit 0x40 means crashed. The body is touched only when its own state differs, so repeated
    // records do not crash it again.
    if (!(head & 0x40)) {
        if (body->crashed) body->ClearCrashedFlag(true);
    } else if (!body->crashed) {
        body->Crash(BikeBody::kCrashFall);
    }
}
