/*
 * Builds closed centre lines as dense polylines and turns such a line into evenly spaced points.
 * Oval and ProceduralLoop each make a line, ScaledToLength brings it to a wanted length by
 * measuring it with Length, and Resample walks it once to place its points. No state is shared
 * between the functions. A line does not repeat its first point at the end: Length and Resample
 * close it by taking the next index modulo the size, so a maker that pushed the first point again
 * would add a piece of zero length.
 */
#include "tools/circuit/centre_line.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/maths/random.h"

namespace Circuit {

namespace centre_line {

constexpr double kPi = std::numbers::pi;

Point3 Lerp(const Point3& a, const Point3& b, double t) {
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

double Distance(const Point3& a, const Point3& b) {
    return std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
}

// Uniform in [0, 1).
double Unit(Random& random) { return random.Next() / 2147483648.0; }

// One span of a centripetal Catmull-Rom curve from p1 to p2 (Barry and
// Goldman's pyramid), at u in [0, 1].
Point3 CatmullRom(const Point3& p0, const Point3& p1, const Point3& p2, const Point3& p3, double u) {
    const double t0 = 0;
    // Knots lie apart by the square root of the chord: chords of 4 and 9 m give knots 0, 2 and 5.
    // Neighbouring points must differ, or a divisor below is zero.
    const double t1 = t0 + std::sqrt(Distance(p0, p1));
    const double t2 = t1 + std::sqrt(Distance(p1, p2));
    const double t3 = t2 + std::sqrt(Distance(p2, p3));
    const double t = t1 + (t2 - t1) * u;
    // t lies between t1 and t2, so a1 runs on past p1 and a3 starts before p2; only a2
    // interpolates within its chord.
    const Point3 a1 = Lerp(p0, p1, (t - t0) / (t1 - t0));
    const Point3 a2 = Lerp(p1, p2, (t - t1) / (t2 - t1));
    const Point3 a3 = Lerp(p2, p3, (t - t2) / (t3 - t2));
    const Point3 b1 = Lerp(a1, a2, (t - t0) / (t2 - t0));
    const Point3 b2 = Lerp(a2, a3, (t - t1) / (t3 - t1));
    return Lerp(b1, b2, (t - t1) / (t2 - t1));
}

}  // namespace centre_line

Polyline Oval(double straight, double radius) {
    using namespace centre_line;
    // Dense enough that chords and arcs agree to well under a millimetre.
    const int straightSteps = std::max(1, int(straight * 10));
    // A radius of 100 m gives 3141 steps of about 0.1 m; tiny arcs still get 8.
    const int arcSteps = std::max(8, int(kPi * radius * 10));
    const double half = straight / 2;
    Polyline line;
    // Along +x at z = -radius, then round the +x end, back along -x at
    // z = +radius and round the -x end.
    auto addStraight = [&](double fromX, double toX, double z, int skipLast) {
        for (int i = 0; i < straightSteps + 1 - skipLast; ++i) {
            line.push_back({fromX + (toX - fromX) * i / straightSteps, 0, z});
        }
    };
    auto addArc = [&](double centreX, double startAngle) {
        // Both ends of the half circle are left out, as the straights push them.
        for (int i = 1; i < arcSteps; ++i) {
            const double a = startAngle + kPi * i / arcSteps;
            line.push_back({centreX + radius * std::sin(a), 0, -radius * std::cos(a)});
        }
    };
    addStraight(0, half, -radius, 0);
    addArc(half, 0);
    addStraight(half, -half, radius, 0);
    addArc(-half, kPi);
    // Leaves out the point at x = 0, which is the line's first.
    addStraight(-half, 0, -radius, 1);
    return line;
}

Polyline ProceduralLoop(u32 seed, int corners, double radius) {
    using namespace centre_line;
    Random random;
    // Sign-extended, so a seed from 0x80000000 up sets the upper 32 bits too.
    random.state = u64(i64(i32(seed)));
    std::vector<Point3> points;
    const double step = 2 * kPi / corners;
    for (int i = 0; i < corners; ++i) {
        // The shift is at most a quarter step either way, so corners keep their order round the
        // circle. The draws come as angle, radius, height; another order would change the loop of
        // a given seed.
        const double angle = step * (i + (Unit(random) - 0.5) * 0.5);
        const double r = radius * (0.55 + 0.45 * Unit(random));
        const double height = (Unit(random) - 0.5) * 24.0;
        points.push_back({r * std::cos(angle), height, r * std::sin(angle)});
    }
    const int spanSteps = 4000;
    Polyline line;
    for (int i = 0; i < corners; ++i) {
        const Point3& p0 = points[(i + corners - 1) % corners];
        const Point3& p1 = points[i];
        const Point3& p2 = points[(i + 1) % corners];
        const Point3& p3 = points[(i + 2) % corners];
        // Stops short of u = 1, which is the next span's first point.
        for (int k = 0; k < spanSteps; ++k) line.push_back(CatmullRom(p0, p1, p2, p3, double(k) / spanSteps));
    }
    return line;
}

double Length(const Polyline& line) {
    using namespace centre_line;
    double total = 0;
    for (size_t i = 0; i < line.size(); ++i) total += Distance(line[i], line[(i + 1) % line.size()]);
    return total;
}

Polyline ScaledToLength(const Polyline& line, double length) {
    Polyline scaled = line;
    // Heights stay as they are, so the length is not proportional to the
    // scale: a few rounds settle it.
    for (int round = 0; round < 20; ++round) {
        const double now = Length(scaled);
        // The tolerance is relative: 3 micrometres on 3000 m. A flat line needs one scaling, 2000
        // m to 3000 m by 1.5.
        if (std::fabs(now - length) < 1e-9 * length) break;
        const double s = length / now;
        for (Point3& p : scaled) {
            p.x *= s;
            p.z *= s;
        }
    }
    return scaled;
}

std::vector<Point3> Resample(const Polyline& line, int count) {
    using namespace centre_line;
    // The line must hold a point and count be above zero. 1000 m in 4 gives points at 0, 250, 500
    // and 750 m.
    const double spacing = Length(line) / count;
    std::vector<Point3> out;
    out.reserve(count);
    out.push_back(line[0]);
    double travelled = 0;  // arc length at the start of the current piece
    size_t i = 0;
    for (int k = 1; k < count; ++k) {
        const double target = spacing * k;
        for (;;) {
            const double piece = Distance(line[i], line[(i + 1) % line.size()]);
            // The second test stops at the closing piece, so rounding in the sums cannot push i
            // past the end.
            if (travelled + piece >= target || i + 1 >= line.size()) {
                const double t = piece > 0 ? (target - travelled) / piece : 0;
                out.push_back(Lerp(line[i], line[(i + 1) % line.size()], std::clamp(t, 0.0, 1.0)));
                break;
            }
            travelled += piece;
            ++i;
        }
    }
    return out;
}

}  // namespace Circuit
