#include "tools/circuit/spline_builder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

namespace Circuit {

namespace spline_builder {

// A corner is where the centre line turns tighter than this radius.
constexpr double kTurnRadius = 300.0;
// Corners closer than this many samples are one turn; shorter ones none.
constexpr int kTurnGap = 4;
constexpr int kMinTurnSamples = 3;
// The turn radius is measured over chords of this many samples.
constexpr int kTurnChord = 5;
// The racing line reaches its furthest in corners of this radius or tighter.
constexpr double kApexRadius = 40.0;
constexpr double kMaxLineLateral = 0.6;
constexpr int kLineSmoothing = 8;

struct D3 {
    double x = 0, y = 0, z = 0;
};
D3 Sub(const Point3& a, const Point3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
double Len(const D3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
D3 Norm(const D3& v) {
    const double l = Len(v);
    return l > 0 ? D3{v.x / l, v.y / l, v.z / l} : D3{};
}
Vec3 ToVec3(const D3& v) { return Vec3(f32(v.x), f32(v.y), f32(v.z)); }
Vec3 ToVec3(const Point3& p) { return Vec3(f32(p.x), f32(p.y), f32(p.z)); }

int Wrap(int i, int n) { return (i % n + n) % n; }

// Signed ground-plane turn at sample i over chords of kTurnChord samples:
// 1 / radius, positive for a turn towards the sample's positive side.
double SignedTurn(const std::vector<Point3>& c, int i) {
    const int n = int(c.size());
    const D3 u = Norm(D3{c[i].x - c[Wrap(i - kTurnChord, n)].x, 0, c[i].z - c[Wrap(i - kTurnChord, n)].z});
    const D3 w = Norm(D3{c[Wrap(i + kTurnChord, n)].x - c[i].x, 0, c[Wrap(i + kTurnChord, n)].z - c[i].z});
    const double chord = Len(Sub(c[Wrap(i + kTurnChord, n)], c[Wrap(i - kTurnChord, n)])) / 2;
    // With the side axis (-forward.z, 0, forward.x), a heading that turns
    // towards the positive side gives a positive angle here.
    const double angle = std::atan2(u.x * w.z - u.z * w.x, u.x * w.x + u.z * w.z);
    return chord > 0 ? angle / chord : 0;
}

u32 KindOf(double radius, bool towardsPositive) {
    const u32 base = radius < 45 ? kTurnHairpin : radius < 90 ? kTurnSharp : radius < 180 ? kTurnMedium : kTurnGentle;
    return base + (towardsPositive ? 1 : 0);
}

// Runs of samples that turn tighter than kTurnRadius, as (first, length)
// round the loop; a run may wrap past the last sample.
std::vector<std::pair<int, int>> FindTurnRuns(const std::vector<double>& turn) {
    const int n = int(turn.size());
    std::vector<u8> in(n);
    for (int i = 0; i < n; ++i) in[i] = std::fabs(turn[i]) * kTurnRadius > 1.0;
    // Close short gaps between corners.
    for (int i = 0; i < n; ++i) {
        if (in[i] || !in[Wrap(i - 1, n)]) continue;
        int gap = 0;
        while (gap < kTurnGap && !in[Wrap(i + gap, n)]) ++gap;
        if (gap < kTurnGap && gap < n) {
            for (int k = 0; k < gap; ++k) in[Wrap(i + k, n)] = 2;
        }
    }
    std::vector<std::pair<int, int>> runs;
    int start = 0;
    while (start < n && in[start]) ++start;
    if (start == n) return {{0, n}};  // turning all the way round
    for (int k = 0; k < n;) {
        const int i = Wrap(start + k, n);
        if (!in[i]) {
            ++k;
            continue;
        }
        int length = 0;
        while (k + length < n && in[Wrap(start + k + length, n)]) ++length;
        if (length >= kMinTurnSamples) runs.push_back({i, length});
        k += length;
    }
    return runs;
}

// The points turned round the loop so that the first lies half way along
// its longest straight, where the start line belongs.
std::vector<Point3> StartingOnLongestStraight(const std::vector<Point3>& c) {
    const int n = int(c.size());
    std::vector<u8> straight(n);
    for (int i = 0; i < n; ++i) straight[i] = std::fabs(SignedTurn(c, i)) * kTurnRadius <= 1.0;
    int bestStart = 0, bestLength = 0;
    for (int i = 0; i < n; ++i) {
        if (!straight[i] || straight[Wrap(i - 1, n)]) continue;
        int length = 0;
        while (length < n && straight[Wrap(i + length, n)]) ++length;
        if (length > bestLength) {
            bestStart = i;
            bestLength = length;
        }
    }
    const int first = Wrap(bestStart + bestLength / 2, n);
    std::vector<Point3> out(n);
    for (int i = 0; i < n; ++i) out[i] = c[Wrap(first + i, n)];
    return out;
}

// The racing line pulled straight between the edges: each point moves to
// the middle of its neighbours k samples away, kept within the road, first
// over long spans and then over short ones. Lateral offsets in metres.
std::vector<double> SmoothedLine(const std::vector<Point3>& c, const std::vector<D3>& side,
                                 const std::vector<double>& start, double limit) {
    const int n = int(c.size());
    std::vector<double> lateral = start, next(n);
    for (const auto& [span, rounds] : {std::pair<int, int>{8, 250}, {3, 250}, {1, 100}}) {
        for (int round = 0; round < rounds; ++round) {
            for (int i = 0; i < n; ++i) {
                const int a = Wrap(i - span, n), b = Wrap(i + span, n);
                const double mx = (c[a].x + side[a].x * lateral[a] + c[b].x + side[b].x * lateral[b]) / 2;
                const double mz = (c[a].z + side[a].z * lateral[a] + c[b].z + side[b].z * lateral[b]) / 2;
                next[i] = std::clamp((mx - c[i].x) * side[i].x + (mz - c[i].z) * side[i].z, -limit, limit);
            }
            lateral.swap(next);
        }
    }
    return lateral;
}

}  // namespace spline_builder

std::vector<TurnSpan> FindTurns(const std::vector<Point3>& c) {
    using namespace spline_builder;
    const int n = int(c.size());
    std::vector<double> turn(n);
    for (int i = 0; i < n; ++i) turn[i] = SignedTurn(c, i);
    std::vector<TurnSpan> spans;
    for (const auto& [first, length] : FindTurnRuns(turn)) {
        TurnSpan span;
        span.first = first;
        span.length = length;
        span.tightest = first;
        for (int k = 0; k < length; ++k) {
            const int i = Wrap(first + k, n);
            if (std::fabs(turn[i]) > std::fabs(turn[span.tightest])) span.tightest = i;
        }
        span.radius = 1.0 / std::fabs(turn[span.tightest]);
        span.towardsPositive = turn[span.tightest] > 0;
        span.kind = KindOf(span.radius, span.towardsPositive);
        spans.push_back(span);
    }
    return spans;
}

SplinePlan BuildSpline(const std::string& name, const std::vector<Point3>& c, double lapLength,
                       const SplineOptions& options) {
    using namespace spline_builder;
    const int n = int(c.size());
    SplinePlan plan;
    plan.name = name;
    plan.lapLength = f32(lapLength);
    plan.samples.resize(n);

    std::vector<D3> forward(n), side(n);
    std::vector<double> turn(n), lateral(n);
    for (int i = 0; i < n; ++i) {
        forward[i] = Norm(Sub(c[Wrap(i + 1, n)], c[Wrap(i - 1, n)]));
        side[i] = Norm(D3{-forward[i].z, 0, forward[i].x});
        turn[i] = SignedTurn(c, i);
        lateral[i] = std::clamp(turn[i] * kApexRadius, -1.0, 1.0) * kMaxLineLateral;
    }
    // The racing line eases in and out of each corner.
    std::vector<double> smooth(n);
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int k = -kLineSmoothing; k <= kLineSmoothing; ++k) sum += lateral[Wrap(i + k, n)];
        smooth[i] = sum / (2 * kLineSmoothing + 1);
    }
    if (options.line == RacingLine::kSmoothed) {
        const double limit = kHalfWidth - options.lineMargin;
        std::vector<double> metres(n);
        for (int i = 0; i < n; ++i) metres[i] = std::clamp(smooth[i] * kHalfWidth, -limit, limit);
        metres = SmoothedLine(c, side, metres, limit);
        for (int i = 0; i < n; ++i) smooth[i] = metres[i] / kHalfWidth;
    }
    std::vector<Point3> line(n);
    for (int i = 0; i < n; ++i) {
        const double offset = smooth[i] * kHalfWidth;
        line[i] = {c[i].x + side[i].x * offset, c[i].y, c[i].z + side[i].z * offset};
    }

    for (int i = 0; i < n; ++i) {
        SplineSample& s = plan.samples[i];
        s.centre = ToVec3(c[i]);
        s.forward = ToVec3(forward[i]);
        s.negativeEdge = -f32(kHalfWidth);
        s.positiveEdge = f32(kHalfWidth);
        s.linePoint = ToVec3(line[i]);
        s.lineDirection = ToVec3(Norm(Sub(line[Wrap(i + 1, n)], line[Wrap(i - 1, n)])));
        s.signedValue = f32(smooth[i]);
        s.lapFraction = f32(double(i) / n);
        s.turnIndex = -1;
        s.pairA[0] = s.pairA[1] = 255;
    }

    for (const TurnSpan& span : FindTurns(c)) {
        for (int k = 0; k < span.length; ++k) plan.samples[Wrap(span.first + k, n)].turnIndex = i32(plan.turns.size());
        char text[32];
        std::snprintf(text, sizeof text, "Turn %zu", plan.turns.size() + 1);
        plan.turns.push_back({text, span.kind});
    }
    plan.splits = options.splits.empty() ? std::vector<u32>{u32(n / 3), u32(2 * n / 3)} : options.splits;
    return plan;
}

SplinePlan OvalPlan() {
    const double straight = 300;
    const double radius = 250 / std::numbers::pi;  // each half circle 250 m
    const double length = 2 * straight + 2 * std::numbers::pi * radius;
    const int count = int(std::lround(length / kSampleSpacing));
    return BuildSpline("oval", Resample(Oval(straight, radius), count), length);
}

SplinePlan LoopPlan(int samples, u32 seed) {
    using namespace spline_builder;
    const double length = samples * kSampleSpacing;
    const Polyline loop = ScaledToLength(ProceduralLoop(seed, 14, length / (2 * std::numbers::pi)), length);
    return BuildSpline("loop", StartingOnLongestStraight(Resample(loop, samples)), length);
}

}  // namespace Circuit
