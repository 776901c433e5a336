#include "tools/bikesim/centre_line_rider.h"

#include <algorithm>
#include <cmath>

#include "bike/bike_body.h"

namespace BikeSim {

namespace centre_line_rider {

f32 Clamp(f32 v, f32 low, f32 high) { return v < low ? low : (v > high ? high : v); }

// The pull that cornering balances against: the ground's share of the
// world's gravity.
constexpr f32 kCorneringGravity = 10.0f;

f32 Heading(const Vec3& d) { return std::atan2(d.x, d.z); }

f32 Wrap(f32 a) {
    while (a > 3.14159265f) a -= 6.2831853f;
    while (a < -3.14159265f) a += 6.2831853f;
    return a;
}

}  // namespace centre_line_rider

CentreLineRider::CentreLineRider(const std::vector<TrackGen::CentreSample>& line, const ProfileOptions& options)
    : line_(line) {
    using centre_line_rider::Heading;
    using centre_line_rider::Wrap;
    // The last sample is the start again.
    if (line_.size() > 1) line_.pop_back();
    const size_t n = line_.size();
    length_ = n > 1 ? line.back().s : 0.0f;
    speeds_.assign(n, options.topSpeed);
    if (n < 3) return;
    // Corner speeds from the curvature over 10 m either side.
    for (size_t i = 0; i < n; ++i) {
        const size_t span = 5;
        const Vec3& a = line_[(i + n - span) % n].position;
        const Vec3& b = line_[i].position;
        const Vec3& c = line_[(i + span) % n].position;
        const f32 turn = std::fabs(Wrap(Heading(c - b) - Heading(b - a)));
        const f32 arc = Vec3::Length(c - a);
        const f32 curvature = arc > 0.0f ? turn / (arc * 0.5f) : 0.0f;
        if (curvature > 1e-4f) speeds_[i] = std::min(options.topSpeed, std::sqrt(options.lateralGrip / curvature));
    }
    // Brake in time: backwards round the lap (twice, for the wrap), no
    // sample faster than the next allows.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t k = n; k-- > 0;) {
            const size_t next = (k + 1) % n;
            const f32 d = Vec3::Length(line_[next].position - line_[k].position);
            const f32 allowed = std::sqrt(speeds_[next] * speeds_[next] + 2.0f * options.braking * d);
            speeds_[k] = std::min(speeds_[k], allowed);
        }
    }
}

i32 CentreLineRider::Nearest(const Vec3& p) const {
    const i32 n = i32(line_.size());
    i32 best = index_;
    f32 bestDistance = 1e30f;
    for (i32 k = -10; k <= 40; ++k) {
        const i32 i = ((index_ + k) % n + n) % n;
        const Vec3 d = line_[size_t(i)].position - p;
        const f32 distance = d.x * d.x + d.z * d.z;
        if (distance < bestDistance) {
            bestDistance = distance;
            best = i;
        }
    }
    return best;
}

Vec3 CentreLineRider::PointAt(f32 s) const {
    const i32 n = i32(line_.size());
    const f32 spacing = length_ / f32(n);
    const f32 at = std::fmod(std::fmod(s, length_) + length_, length_) / spacing;
    const i32 i = i32(at) % n;
    const f32 t = at - std::floor(at);
    const Vec3& a = line_[size_t(i)].position;
    const Vec3& b = line_[size_t((i + 1) % n)].position;
    return a + (b - a) * t;
}

f32 CentreLineRider::TargetSpeedAt(f32 s) const {
    const i32 n = i32(line_.size());
    const f32 spacing = length_ / f32(n);
    const i32 i = i32(std::fmod(std::fmod(s, length_) + length_, length_) / spacing) % n;
    return speeds_[size_t(i)];
}

Controls CentreLineRider::Decide(const BikeBody& body) {
    using centre_line_rider::Clamp;
    Controls c;
    if (line_.size() < 3) return c;
    const i32 n = i32(line_.size());
    const i32 found = Nearest(body.position);
    i32 step = found - index_;
    if (step < -n / 2) step += n;
    if (step > n / 2) step -= n;
    travelled_ += f32(step) * (length_ / f32(n));
    index_ = found;

    const f32 v = body.speed;
    const f32 s = travelled_;
    // Steering by pursuit of a point ahead: the curvature that reaches it,
    // the lean that corners on that curvature, and the steer that asks the
    // bike for that lean at this speed.
    const f32 ahead = std::max(12.0f, v * 1.2f);
    const Vec3 target = PointAt(s + ahead);
    const Vec3 side = body.rotation.Row(0), forward = body.rotation.Row(2);
    Vec3 toTarget = target - body.position;
    toTarget.y = 0.0f;
    const f32 distance = std::max(1.0f, Vec3::Length(toTarget));
    const f32 alpha = std::atan2(Vec3::Dot(toTarget, side), Vec3::Dot(toTarget, forward));
    const f32 curvature = 2.0f * std::sin(alpha) / distance;
    const f32 lean = std::atan(v * v * curvature / centre_line_rider::kCorneringGravity) * BikeBody::kDegrees;
    const f32 allowed = std::max(5.0f, body.leanAngleCurve.Evaluate(v * BikeBody::kCurveSpeed));
    c.steer = Clamp(lean / allowed, -1.0f, 1.0f);

    // Speed: the profile a little ahead (what the bike reaches in half a
    // second).
    const f32 wanted = std::min(TargetSpeedAt(s + v * 0.4f), TargetSpeedAt(s));
    const f32 error = wanted - v;
    if (error > 0.0f) {
        c.throttle = Clamp(error * 0.5f + 0.3f, 0.0f, 1.0f);
        // Ease off while leant right over.
        if (std::fabs(body.leanAngle) > 40.0f) c.throttle = std::min(c.throttle, 0.6f);
    } else if (error < -1.0f) {
        c.brake = Clamp(-error * 0.25f, 0.0f, 1.0f);
    } else {
        c.throttle = 0.25f;
    }
    return c;
}

}  // namespace BikeSim
