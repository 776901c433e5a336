/*
 * Turns a seed into the closed centre line of a circuit and measures that line. TryLayout draws
 * the random choices, lays out a polygon and then, at a scale it corrects each round, has Fit
 * round the corners and BuildPieces lay the straights and arcs end to end; the last round's result
 * must pass the rule checks before its heights are added. PointAt finds a piece by lap distance,
 * so it needs the ordered pieces and the length that BuildPieces leaves, while HeightAt and
 * GradeAt need the waves and the length. CheckClearance works on samples alone, such as those from
 * SampleLayout.
 */
#include "tools/circuit/layout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "core/maths/random.h"

namespace Circuit {

namespace layout {

constexpr double kPi = std::numbers::pi;

// Every call advances the one random state, so adding, removing or reordering a draw changes all
// the later choices for the same seed.
struct Draw {
    Random random;
    explicit Draw(u32 seed) { random.state = u64(seed) * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull; }
    // Uniform in [0, 1).
    double Unit() { return random.Next() / 2147483648.0; }
    double Between(double low, double high) { return low + (high - low) * Unit(); }
    // Gives 0 to n - 1 by remainder, so n must be above zero.
    int Below(int n) { return int(random.Next() % u32(n)); }
};

// Brings an angle into (-pi, pi], so that the difference of two headings becomes the short turn
// between them: from 3.0 to -3.0 the raw difference is -6.0, which wraps to about 0.283.
double WrapAngle(double a) {
    while (a > kPi) a -= 2 * kPi;
    while (a <= -kPi) a += 2 * kPi;
    return a;
}

struct Vertex {
    double x, z;
    CornerKind kind;
    double radius;  // wanted
};

// Edge k leaves point k, so the corner at point k joins edge k - 1 to edge k. All four lists have
// one entry per vertex and wrap round at the end.
struct Fitted {
    std::vector<ControlPoint> points;
    std::vector<double> tangent;   // per point: how far its arc reaches along each edge
    std::vector<double> straight;  // per edge k (point k to k + 1): its straight part
    std::vector<double> heading;   // per edge
};

// Turns, and arcs that fit: the radii of plain corners (and of the sweeper,
// down to its minimum) shrink until every edge keeps a straight part.
bool Fit(const std::vector<Vertex>& vertices, Fitted* out, std::string* why) {
    const int m = int(vertices.size());
    Fitted& f = *out;
    f.points.assign(m, ControlPoint());
    f.heading.assign(m, 0);
    std::vector<double> edgeLength(m);
    for (int k = 0; k < m; ++k) {
        const Vertex& a = vertices[k];
        const Vertex& b = vertices[(k + 1) % m];
        f.heading[k] = std::atan2(b.z - a.z, b.x - a.x);
        edgeLength[k] = std::hypot(b.x - a.x, b.z - a.z);
    }
    for (int k = 0; k < m; ++k) {
        ControlPoint& p = f.points[k];
        p.x = vertices[k].x;
        p.z = vertices[k].z;
        p.kind = vertices[k].kind;
        p.radius = vertices[k].radius;
        // The turn is the outgoing edge's heading less the incoming one's. Adding m before the
        // remainder keeps the index from going negative at corner 0.
        p.turn = WrapAngle(f.heading[k] - f.heading[(k + m - 1) % m]);
    }
    // An arc that touches both edges starts and ends radius * tan(turn / 2) from the corner: a
    // radius of 30 m on a 90 degree turn takes 30 m of each edge. The length grows without limit
    // as the turn nears 180 degrees.
    auto tangentOf = [&](int k) { return f.points[k].radius * std::tan(std::fabs(f.points[k].turn) / 2); };
    auto minStraight = [&](int k) {
        if (k == 0) return kMinStartStraight;
        const bool chicaneInside =
            f.points[k].kind == CornerKind::kChicane && f.points[(k + 1) % m].kind == CornerKind::kChicane;
        return chicaneInside ? 4.0 : 8.0;
    };
    // The smallest radius that shrinking may reach. Returning the current radius for hairpins and
    // chicanes means that only plain corners and the sweeper give way.
    auto floorOf = [&](int k) {
        switch (f.points[k].kind) {
            case CornerKind::kPlain: return kMinRadius + 1;
            case CornerKind::kSweeper: return kMinSweeperRadius;
            default: return f.points[k].radius;  // templates keep theirs
        }
    };
    // A corner takes length from two edges, so shrinking it for one changes the other's sum too,
    // and an end held at its floor leaves its share to later rounds. The rounds are capped because
    // floors can make a fit impossible; the test after the loop decides that.
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        for (int k = 0; k < m; ++k) {
            const int next = (k + 1) % m;
            const double room = edgeLength[k] - minStraight(k);
            const double used = tangentOf(k) + tangentOf(next);
            if (used <= room) continue;
            if (room <= 0) {
                *why = "edge " + std::to_string(k) + " is too short";
                return false;
            }
            // Tangent length is proportional to radius, so one factor serves both ends. On a 100 m
            // edge that must keep 8 m, room is 92; if the arcs use 115, the factor is 0.8 and a
            // radius of 50 becomes 40.
            const double factor = room / used;
            for (int end : {k, next}) {
                const double r = std::max(floorOf(end), f.points[end].radius * factor);
                // Radii only ever go down. A sweeper that starts below its floor gets the floor as
                // r here and so is left as it was, not enlarged.
                if (r < f.points[end].radius) {
                    f.points[end].radius = r;
                    changed = true;
                }
            }
        }
        if (!changed) break;
    }
    f.tangent.assign(m, 0);
    f.straight.assign(m, 0);
    for (int k = 0; k < m; ++k) f.tangent[k] = tangentOf(k);
    for (int k = 0; k < m; ++k) {
        f.straight[k] = edgeLength[k] - f.tangent[k] - f.tangent[(k + 1) % m];
        // The small tolerance accepts an edge that was shrunk exactly to its limit and misses it
        // by rounding.
        if (f.straight[k] < minStraight(k) - 1e-6) {
            *why = "the arcs of edge " + std::to_string(k) + " do not fit";
            return false;
        }
    }
    return true;
}

// The pieces round the lap, from the start line straightBefore metres into
// the straight part of edge 0.
void BuildPieces(const Fitted& f, double straightBefore, Layout* layout) {
    // Needs straightBefore to be less than the straight part of edge 0, which is split in two: the
    // lap opens with the stretch after the start line and closes with the stretch before it.
    const int m = int(f.points.size());
    layout->pieces.clear();
    double s = 0;
    auto add = [&](double x, double z, double heading, double length, double curvature, i32 corner) {
        // Pieces without length are dropped and s stays put, so the starts strictly increase, as
        // the binary search in PointAt expects.
        if (length <= 0) return;
        Piece piece;
        piece.start = s;
        piece.length = length;
        piece.x = x;
        piece.z = z;
        piece.heading = heading;
        piece.curvature = curvature;
        piece.corner = corner;
        layout->pieces.push_back(piece);
        s += length;
    };
    // Where edge k's straight part begins.
    auto straightStart = [&](int k) {
        const double h = f.heading[k];
        return std::pair<double, double>{f.points[k].x + std::cos(h) * f.tangent[k],
                                         f.points[k].z + std::sin(h) * f.tangent[k]};
    };
    auto arcStart = [&](int k) {
        const double h = f.heading[(k + m - 1) % m];
        return std::pair<double, double>{f.points[k].x - std::cos(h) * f.tangent[k],
                                         f.points[k].z - std::sin(h) * f.tangent[k]};
    };
    const auto [sx, sz] = straightStart(0);
    const double h0 = f.heading[0];
    add(sx + std::cos(h0) * straightBefore, sz + std::sin(h0) * straightBefore, h0, f.straight[0] - straightBefore, 0,
        -1);
    // Runs from corner 1 round to corner 0, which comes last at i = m. The straight that follows
    // corner 0 is cut to straightBefore, which ends the lap on the start line.
    for (int i = 1; i <= m; ++i) {
        const int k = i % m;
        const ControlPoint& p = f.points[k];
        const auto [ax, az] = arcStart(k);
        const double sign = p.turn >= 0 ? 1 : -1;
        add(ax, az, f.heading[(k + m - 1) % m], p.radius * std::fabs(p.turn), sign / p.radius, k);
        const auto [bx, bz] = straightStart(k);
        add(bx, bz, f.heading[k], k == 0 ? straightBefore : f.straight[k], 0, -1);
    }
    layout->length = s;
}

}  // namespace layout

PlanPoint PointAt(const Layout& layout, double s) {
    // Floor also brings negative distances into the lap: with a length of 3000, -10 becomes 2990.
    // The length must not be zero.
    s -= std::floor(s / layout.length) * layout.length;
    // The last piece that begins at or before s.
    const auto it = std::upper_bound(layout.pieces.begin(), layout.pieces.end(), s,
                                     [](double v, const Piece& p) { return v < p.start; });
    // The search finds the first piece that begins after s, so the wanted one is just before it.
    // There must be at least one piece.
    const Piece& p = it == layout.pieces.begin() ? layout.pieces.front() : *(it - 1);
    // Clamping keeps rounding at a joint or at the lap's end from running past the piece.
    const double d = std::clamp(s - p.start, 0.0, p.length);
    PlanPoint out;
    out.corner = p.corner;
    out.curvature = p.curvature;
    if (p.curvature == 0) {
        out.x = p.x + std::cos(p.heading) * d;
        out.z = p.z + std::sin(p.heading) * d;
        out.heading = p.heading;
    } else {
        // With r signed, one formula serves both turning directions: the centre lies r along the
        // positive side (-sin h, cos h), and a negative r puts it on the other side. The heading
        // then grows by distance times curvature and is not wrapped back.
        const double r = 1 / p.curvature;  // signed
        const double cx = p.x - std::sin(p.heading) * r, cz = p.z + std::cos(p.heading) * r;
        const double h = p.heading + d * p.curvature;
        out.x = cx + std::sin(h) * r;
        out.z = cz - std::cos(h) * r;
        out.heading = h;
    }
    out.y = HeightAt(layout, s);
    return out;
}

double HeightAt(const Layout& layout, double s) {
    double y = 0;
    for (const HeightWave& w : layout.waves) {
        // Whole numbers of cycles make the height at the end of the lap equal that at the start,
        // so s needs no wrapping.
        y += w.amplitude * std::sin(2 * layout::kPi * w.cycles * s / layout.length + w.phase);
    }
    return y;
}

double GradeAt(const Layout& layout, double s) {
    double g = 0;
    for (const HeightWave& w : layout.waves) {
        // The derivative of HeightAt by lap distance, in metres of rise per metre; the two must
        // change together.
        const double k = 2 * layout::kPi * w.cycles / layout.length;
        g += w.amplitude * k * std::cos(k * s + w.phase);
    }
    return g;
}

std::vector<PlanPoint> SampleLayout(const Layout& layout, int count) {
    std::vector<PlanPoint> out(count);
    // The last sample lies one step short of the full lap, so the start line is not sampled twice.
    for (int i = 0; i < count; ++i) out[i] = PointAt(layout, layout.length * i / count);
    return out;
}

bool TryLayout(u32 attemptSeed, double lengthLow, double lengthHigh, Layout* out, std::string* why) {
    using namespace layout;
    Draw draw(attemptSeed);
    // Every draw is taken up front, so that the rounds that settle the
    // scale below see the same circuit.
    const int m = 8 + draw.Below(5);
    std::vector<double> gaps(m);
    // Gap k is the share of the full circle that edge k spans as seen from the middle. The fixed
    // 1.9 makes edge 0 long enough to serve as the start straight.
    for (int k = 0; k < m; ++k) gaps[k] = k == 0 ? 1.9 : draw.Between(0.75, 1.25);
    const int hairpin = 3 + draw.Below(m - 4);  // 3 .. m - 2: away from the start straight
    // Narrowing the gaps on both sides of the hairpin, with its radius pushed out and its
    // neighbours' pulled in below, forms the spike that turns sharply.
    gaps[hairpin - 1] *= 0.32;
    gaps[hairpin] *= 0.32;
    double total = 0;
    for (double g : gaps) total += g;
    std::vector<double> radii(m);
    for (int k = 0; k < m; ++k) radii[k] = draw.Between(0.72, 1.0);
    // Equal radii at both ends of edge 0 keep the start straight far out. The hairpin's overrides
    // below reach only from index 2 to m - 1, so they cannot undo this.
    radii[0] = radii[1] = 1.0;
    radii[hairpin] = draw.Between(1.3, 1.5);
    radii[hairpin - 1] = draw.Between(0.7, 0.8);
    radii[hairpin + 1] = draw.Between(0.7, 0.8);
    const double rotation = draw.Between(0, 2 * kPi);
    const double wantedLength = draw.Between(lengthLow, lengthHigh);
    const double hairpinRadius = draw.Between(20.5, 25.5);
    const double sweeperRadius = draw.Between(160, 300);
    std::vector<double> plainRadius(m + 2);
    for (double& r : plainRadius) r = draw.Between(28, 110);
    const double chicaneSpan = draw.Between(30, 40), chicaneOffset = draw.Between(12, 16);
    const double chicaneSide = draw.Unit() < 0.5 ? -1 : 1;
    const double chicaneRadius = draw.Between(24, 34);
    HeightWave waves[3];
    // The braces evaluate the draws from left to right, which keeps them repeatable. Amplitudes
    // are only relative here and are scaled to the grade limit at the end.
    for (int k = 0; k < 3; ++k) waves[k] = {draw.Between(0.2, 1.0), double(k + 1), draw.Between(0, 2 * kPi)};
    const double heightScale = draw.Between(0.4, 1.0);

    std::vector<std::pair<double, double>> unit(m);
    // Stepping back half of gap 0 centres the start edge on the drawn rotation. The angle then
    // grows from x towards z, which makes the lap turn to the positive side.
    double angle = rotation - gaps[0] / 2 * 2 * kPi / total;
    for (int k = 0; k < m; ++k) {
        unit[k] = {radii[k] * std::cos(angle), radii[k] * std::sin(angle)};
        angle += gaps[k] * 2 * kPi / total;
    }
    // The chicane goes on the longest edge that is neither the start
    // straight nor a leg of the hairpin.
    int chicaneEdge = -1;
    double longest = 0;
    for (int k = 1; k < m; ++k) {
        if (k == hairpin - 1 || k == hairpin) continue;
        const auto& a = unit[k];
        const auto& b = unit[(k + 1) % m];
        const double l = std::hypot(b.first - a.first, b.second - a.second);
        if (l > longest) {
            longest = l;
            chicaneEdge = k;
        }
    }

    Fitted fitted;
    // A first guess from a circle with a mean radius of 0.8 units: 3000 m gives a scale of about
    // 597.
    double scale = wantedLength / (2 * kPi * 0.8);
    Layout layout;
    // Corner radii are in metres and do not grow with the scale, so the lap length is not
    // proportional to it and one correction is not enough. If 3000 m is wanted and 2800 comes out,
    // the scale grows by 1.071 for the next round.
    for (int round = 0; round < 5; ++round) {
        std::vector<Vertex> vertices;
        for (int k = 0; k < m; ++k) {
            const CornerKind kind = k == hairpin ? CornerKind::kHairpin : CornerKind::kPlain;
            vertices.push_back({unit[k].first * scale, unit[k].second * scale, kind,
                                kind == CornerKind::kHairpin ? hairpinRadius : plainRadius[k]});
            if (k == chicaneEdge) {
                const auto& a = unit[k];
                const auto& b = unit[(k + 1) % m];
                const double ex = (b.first - a.first) * scale, ez = (b.second - a.second) * scale;
                const double l = std::hypot(ex, ez);
                const double dx = ex / l, dz = ez / l;
                const double mx = a.first * scale + ex / 2, mz = a.second * scale + ez / 2;
                const double off = chicaneOffset * chicaneSide;
                // The two points sit half the span before and after the edge's middle and are
                // offset to opposite sides. A span of 30 and an offset of 12 put them 30 m apart
                // along the edge and 24 m across it. They follow vertex k, so later vertices move
                // up by two.
                vertices.push_back({mx - dx * chicaneSpan / 2 - dz * off, mz - dz * chicaneSpan / 2 + dx * off,
                                    CornerKind::kChicane, chicaneRadius});
                vertices.push_back({mx + dx * chicaneSpan / 2 + dz * off, mz + dz * chicaneSpan / 2 - dx * off,
                                    CornerKind::kChicane, chicaneRadius});
            }
        }
        // The sweeper: the corner of a moderate turn with the most room round it.
        const int n = int(vertices.size());
        int sweeper = -1;
        double room = 0;
        for (int k = 0; k < n; ++k) {
            if (vertices[k].kind != CornerKind::kPlain) continue;
            const Vertex& prev = vertices[(k + n - 1) % n];
            const Vertex& v = vertices[k];
            const Vertex& next = vertices[(k + 1) % n];
            const double turn =
                std::fabs(WrapAngle(std::atan2(next.z - v.z, next.x - v.x) - std::atan2(v.z - prev.z, v.x - prev.x)));
            // A nearly straight corner would win on room with hardly any arc to drive, and a sharp
            // one is no sweeper, so both are passed over.
            if (turn < 0.35 || turn > 1.6) continue;
            // The largest radius whose tangent would fill the shorter neighbouring edge: a 200 m
            // edge and a turn of 1.0 give about 366 m.
            const double r = std::min(std::hypot(v.x - prev.x, v.z - prev.z), std::hypot(next.x - v.x, next.z - v.z)) /
                             std::tan(turn / 2);
            if (r > room) {
                room = r;
                sweeper = k;
            }
        }
        if (sweeper < 0) {
            *why = "no corner for a sweeper";
            return false;
        }
        vertices[sweeper].kind = CornerKind::kSweeper;
        // Taking at most 0.42 of that room leaves length for the neighbouring corners and the
        // straights. The result can be under the sweeper's minimum; the check near the end then
        // rejects the attempt.
        vertices[sweeper].radius = std::min(sweeperRadius, room * 0.42);
        if (!Fit(vertices, &fitted, why)) return false;
        // Fit has already ensured about 450 m of straight, so half of it exceeds 110 and the start
        // line lies in the middle.
        const double before = std::max(110.0, fitted.straight[0] * 0.5);
        BuildPieces(fitted, before, &layout);
        layout.straightBefore = before;
        layout.straightAfter = fitted.straight[0] - before;
        scale *= wantedLength / layout.length;
    }
    layout.seed = attemptSeed;
    layout.points = fitted.points;

    const int count = int(layout.points.size());
    if (count < kMinControlPoints || count > kMaxControlPoints) {
        *why = std::to_string(count) + " control points";
        return false;
    }
    if (layout.length < kMinLength || layout.length > kMaxLength) {
        *why = "length " + std::to_string(int(layout.length)) + " m";
        return false;
    }
    if (std::fabs(layout.length - wantedLength) > 0.02 * wantedLength) {
        *why = "the length did not settle";
        return false;
    }
    // The turns of a simple loop add up to 2 pi when it runs towards the positive side and to -2
    // pi the other way; a figure of eight gives 0.
    double turning = 0;
    for (const ControlPoint& p : layout.points) turning += p.turn;
    if (std::fabs(turning - 2 * kPi) > 1e-6) {
        *why = "the polygon winds the wrong way or crosses itself";
        return false;
    }
    bool sweeperKept = false;
    for (const ControlPoint& p : layout.points) {
        if (p.radius < kMinRadius) {
            *why = "a radius under 20 m";
            return false;
        }
        if (p.kind == CornerKind::kHairpin && std::fabs(p.turn) < kMinHairpinTurn) {
            *why = "the hairpin turns too little";
            return false;
        }
        if (p.kind == CornerKind::kSweeper && p.radius >= kMinSweeperRadius && std::fabs(p.turn) > 0.3) {
            sweeperKept = true;
        }
    }
    if (!sweeperKept) {
        *why = "the sweeper did not fit";
        return false;
    }
    // Heights: the steepest the waves can add up to stays under the limit.
    double steepest = 0;
    // The bound takes every wave at its steepest at the same place. Scaling by fit brings it to
    // 0.045 * heightScale, which is 0.018 to 0.045 and so below kMaxGrade.
    for (const HeightWave& w : waves) steepest += w.amplitude * 2 * kPi * w.cycles / layout.length;
    const double fit = 0.045 * heightScale / steepest;
    layout.waves.clear();
    for (HeightWave w : waves) {
        w.amplitude *= fit;
        layout.waves.push_back(w);
    }
    *out = std::move(layout);
    // Only success writes to out; each failure above returns before that and leaves the caller's
    // layout as it was.
    return true;
}

// Lap distance is taken the shorter way round: of 1000 samples, 5 and 995 are 10 steps apart, not
// 990. A half circle is about 1.57 times as long as its chord, so the factor 1.6 keeps the two
// ends of one such bend from counting as separate parts.
bool OtherPart(int i, int j, int count, double spacing, double groundDistance) {
    const int apart = std::abs(i - j);
    const double lap = std::min(apart, count - apart) * spacing;
    return lap > 1.6 * groundDistance + 10;
}

bool CheckClearance(const std::vector<PlanPoint>& samples, double spacing, double minDistance, std::string* why) {
    const int n = int(samples.size());
    double minX = 1e30, minZ = 1e30, maxX = -1e30, maxZ = -1e30;
    for (const PlanPoint& p : samples) {
        minX = std::min(minX, p.x);
        minZ = std::min(minZ, p.z);
        maxX = std::max(maxX, p.x);
        maxZ = std::max(maxZ, p.z);
    }
    // Cells at least minDistance wide mean that a pair too close together is never more than one
    // cell apart on either axis, so the 3 by 3 block searched below is enough. The floor of 10
    // keeps a small minDistance from making a huge grid.
    const double cell = std::max(minDistance, 10.0);
    // The extra cell gives the samples on the far border a valid index. The box needs at least one
    // sample to be meaningful.
    const int nx = int((maxX - minX) / cell) + 1, nz = int((maxZ - minZ) / cell) + 1;
    std::vector<std::vector<int>> grid(size_t(nx) * size_t(nz));
    auto cellOf = [&](const PlanPoint& p) {
        return std::pair<int, int>{int((p.x - minX) / cell), int((p.z - minZ) / cell)};
    };
    for (int i = 0; i < n; ++i) {
        const auto [cx, cz] = cellOf(samples[i]);
        grid[size_t(cz) * nx + cx].push_back(i);
    }
    for (int i = 0; i < n; ++i) {
        const auto [cx, cz] = cellOf(samples[i]);
        for (int gz = std::max(0, cz - 1); gz <= std::min(nz - 1, cz + 1); ++gz) {
            for (int gx = std::max(0, cx - 1); gx <= std::min(nx - 1, cx + 1); ++gx) {
                for (int j : grid[size_t(gz) * nx + gx]) {
                    // Each pair is tested once, from its lower number, so the pair reported has
                    // the lowest first sample of all those in conflict.
                    if (j <= i) continue;
                    const double d = std::hypot(samples[j].x - samples[i].x, samples[j].z - samples[i].z);
                    if (d < minDistance && OtherPart(i, j, n, spacing, d)) {
                        char text[96];
                        std::snprintf(text, sizeof text, "samples %d and %d are %.1f m apart", i, j, d);
                        *why = text;
                        return false;
                    }
                }
            }
        }
    }
    return true;
}

}  // namespace Circuit
