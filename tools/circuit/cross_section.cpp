#include "tools/circuit/cross_section.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "physics/surface_material.h"
#include "tools/circuit/ground_grid.h"

namespace Circuit {

namespace cross_section {

namespace SM = SurfaceMaterial;

// No side reaches farther than this from the centre.
constexpr double kMaxWidth = 120;
constexpr double kBarrierRoom = 4;  // skirt beyond a barrier, at least
constexpr double kSkirtLength = 45;
constexpr double kSkirtStep = 0.5;  // how finely a skirt's reach is probed
constexpr double kPanDepth = 70;

int Wrap(int i, int n) { return (i % n + n) % n; }

double Ramp(double x, double a, double b, double c, double d) {
    auto smooth = [](double t) {
        t = std::clamp(t, 0.0, 1.0);
        return t * t * (3 - 2 * t);
    };
    if (x <= a || x >= d) return 0;
    if (x < b) return smooth((x - a) / (b - a));
    if (x > c) return smooth((d - x) / (d - c));
    return 1;
}

std::vector<double> WindowMin(const std::vector<double>& v, int radius) {
    const int n = int(v.size());
    std::vector<double> out(n);
    for (int i = 0; i < n; ++i) {
        double m = v[i];
        for (int k = -radius; k <= radius; ++k) m = std::min(m, v[Wrap(i + k, n)]);
        out[i] = m;
    }
    return out;
}

std::vector<double> WindowMean(const std::vector<double>& v, int radius) {
    const int n = int(v.size());
    std::vector<double> out(n);
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int k = -radius; k <= radius; ++k) sum += v[Wrap(i + k, n)];
        out[i] = sum / (2 * radius + 1);
    }
    return out;
}

// Lap distance of sample i from the start line, negative in the second
// half of the lap.
double SignedDistance(int i, int n, double length) {
    const double s = length * i / n;
    return s <= length / 2 ? s : s - length;
}

void SetBand(SideProfile& p, int band, u32 material, u32 bump) {
    p.material[band] = u8(material);
    p.bump[band] = u8(bump);
}

void SetWall(SideProfile& p, int bound, f32 height, u32 material, bool bothWays) {
    p.wall[bound] = height;
    p.wallMaterial[bound] = u8(material);
    p.wallBothWays[bound] = bothWays;
}

// How far out each side's cross-section line runs before it meets a
// neighbour's (on an arc, the arc's centre): no band may reach that far,
// or the sections would fold over each other.
void FoldLimits(const std::vector<PlanPoint>& samples, const std::vector<Frame>& frames, std::vector<double> fold[2]) {
    const int n = int(samples.size());
    for (int s = 0; s < 2; ++s) fold[s].assign(n, kMaxWidth);
    for (int i = 0; i < n; ++i) {
        for (int s = 0; s < 2; ++s) {
            const double ax = SideSign(s) * frames[i].sideX, az = SideSign(s) * frames[i].sideZ;
            for (int k = -10; k <= 10; ++k) {
                const int j = Wrap(i + k, n);
                if (k == 0) continue;
                const double bx = SideSign(s) * frames[j].sideX, bz = SideSign(s) * frames[j].sideZ;
                const double cross = ax * bz - az * bx;
                if (std::fabs(cross) < 1e-9) continue;
                const double dx = samples[j].x - samples[i].x, dz = samples[j].z - samples[i].z;
                const double t = (dx * bz - dz * bx) / cross;  // along i's line
                const double u = (dx * az - dz * ax) / cross;  // along j's line
                if (t > 0 && u > 0) fold[s][i] = std::min(fold[s][i], kFoldShare * t);
            }
        }
    }
}

// How far each side may reach before another part of the lap comes too
// near (half way to it), or its line folds.
void AvailableWidths(const std::vector<PlanPoint>& samples, const std::vector<Frame>& frames, double spacing,
                     const std::vector<double> fold[2], std::vector<double> width[2]) {
    const int n = int(samples.size());
    for (int s = 0; s < 2; ++s) width[s].assign(n, kMaxWidth);
    const GroundGrid grid(samples, 60);
    for (int i = 0; i < n; ++i) {
        const PlanPoint& p = samples[i];
        grid.ForNear(p.x, p.z, 2 * kMaxWidth, [&](int j) {
            const double vx = samples[j].x - p.x, vz = samples[j].z - p.z;
            const double d = std::hypot(vx, vz);
            if (d > 2 * kMaxWidth || !OtherPart(i, j, n, spacing, d)) return;
            const double u = vx * frames[i].sideX + vz * frames[i].sideZ;
            const double a = vx * frames[i].forwardX + vz * frames[i].forwardZ;
            if (std::fabs(a) > 1.2 * std::fabs(u)) return;
            double& w = width[u > 0 ? 1 : 0][i];
            w = std::min(w, d / 2);
        });
    }
    for (int s = 0; s < 2; ++s) {
        width[s] = WindowMean(WindowMin(width[s], 6), 3);
        for (int i = 0; i < n; ++i) width[s][i] = std::min(width[s][i], fold[s][i]);
    }
}

// Where a side's run-off has its gravel trap.
enum GravelPlace : u8 { kNoGravel = 0, kGravelAtVerge = 1, kGravelBehindGrass = 2 };
constexpr double kGrassBeforeGravel = 3;

struct Wanted {
    std::vector<double> run[2];
    std::vector<u8> gravel[2], kerb[2], tyres[2];
};

// Run-off, kerbs and walls wanted round the turns.
Wanted WantedAround(const std::vector<TurnSpan>& turns, int n) {
    Wanted w;
    for (int s = 0; s < 2; ++s) {
        w.run[s].assign(n, 8);
        w.gravel[s].assign(n, 0);
        w.kerb[s].assign(n, 0);
        w.tyres[s].assign(n, 0);
    }
    for (const TurnSpan& t : turns) {
        const int in = t.towardsPositive ? 1 : 0, out = 1 - in;
        const int last = t.first + t.length - 1;
        // A sharp turn's trap catches a rider who braked too late; a fast
        // turn's one who runs wide at speed, from its entry to well past
        // its exit.
        const bool sharp = t.radius < kSharpTurnRadius;
        for (int k = t.first - 6; k <= last + (sharp ? 8 : 12); ++k) {
            const int i = Wrap(k, n);
            w.run[out][i] = std::max(w.run[out][i], sharp ? 22.0 : 18.0);
            // A sharp turn's trap next to its verge, where a fast turn's
            // lies behind a strip of grass.
            if (w.gravel[out][i] != kGravelAtVerge) w.gravel[out][i] = sharp ? kGravelAtVerge : kGravelBehindGrass;
            w.tyres[out][i] = 1;
        }
        for (int k = t.first; k <= last; ++k) w.run[in][Wrap(k, n)] = std::min(w.run[in][Wrap(k, n)], 6.0);
        int apex = t.tightest;
        if (apex < t.first) apex += n;  // a turn across the last sample
        const int quarter = t.length / 4;
        for (int k = apex - quarter - 2; k <= apex + quarter + 2; ++k) w.kerb[in][Wrap(k, n)] = 1;
        for (int k = apex + quarter; k <= last + 3; ++k) w.kerb[out][Wrap(k, n)] = 1;
    }
    for (int s = 0; s < 2; ++s) w.run[s] = WindowMean(w.run[s], 5);
    return w;
}

SideProfile PlainSide(double width, double run, u8 gravel, bool kerb, bool tyres) {
    SideProfile p;
    p.offset[kRoadEdge] = f32(kHalfWidth);
    p.offset[kVergeEnd] = f32(kHalfWidth) + kVergeWidth;
    SetBand(p, 0, SM::kTrack, SM::kBumpNone);
    if (kerb) {
        SetBand(p, 1, SM::kKerb, SM::kBumpKerb);
    } else {
        SetBand(p, 1, SM::kGrass, SM::kBumpGrass);
    }
    double runEnd = p.offset[kVergeEnd] + run;
    const bool barrier = runEnd + kBarrierRoom <= width;
    if (!barrier) runEnd = std::max(double(p.offset[kVergeEnd]), std::min(runEnd, width));
    for (int b = 3; b <= kRunEnd; ++b) p.offset[b] = f32(runEnd);
    for (int band = 2; band <= 4; ++band) {
        if (gravel != kNoGravel) {
            SetBand(p, band, SM::kGravel, SM::kBumpGravel);
        } else {
            SetBand(p, band, SM::kGrass, SM::kBumpGrass);
        }
    }
    // The grass strip before a fast turn's trap, where the run-off has room.
    if (gravel == kGravelBehindGrass && runEnd > p.offset[kVergeEnd] + 2 * kGrassBeforeGravel) {
        p.offset[3] = f32(p.offset[kVergeEnd] + kGrassBeforeGravel);
        SetBand(p, 2, SM::kGrass, SM::kBumpGrass);
    }
    p.offset[kSkirtEnd] = f32(barrier ? std::min(width, runEnd + kSkirtLength) : std::max(runEnd, width));
    SetBand(p, 5, SM::kGrass, SM::kBumpGrass);
    if (barrier) SetWall(p, kRunEnd, tyres ? 1.2f : 1.0f, tyres ? SM::kTyreWall : SM::kCrashBarrier, false);
    return p;
}

// Beside the start straight: the grass strip, the pit lane and its apron,
// r of the way out from the road's edge (0 at the mouths of the ramps).
SideProfile PitSide(double width, double r) {
    SideProfile p;
    const f32 inner = f32(kHalfWidth + 7 * r);
    p.offset[kRoadEdge] = f32(kHalfWidth);
    p.offset[kVergeEnd] = inner;
    p.offset[3] = inner;
    p.offset[4] = inner + kPitLaneWidth;
    p.offset[kRunEnd] = p.offset[4] + f32(6 * r);
    p.offset[kSkirtEnd] = f32(std::min(width, p.offset[kRunEnd] + kSkirtLength));
    SetBand(p, 0, SM::kTrack, SM::kBumpNone);
    SetBand(p, 1, SM::kGrass, SM::kBumpGrass);
    SetBand(p, 2, SM::kGrass, SM::kBumpGrass);
    SetBand(p, 3, SM::kPitlane, SM::kBumpNone);
    SetBand(p, 4, SM::kConcrete, SM::kBumpConcrete);
    SetBand(p, 5, SM::kGrass, SM::kBumpGrass);
    const bool full = r > 0.999;
    if (full) SetWall(p, kVergeEnd, 1.0f, SM::kConcrete, true);
    SetWall(p, kRunEnd, full ? 3.0f : 1.0f, full ? SM::kConcrete : SM::kCrashBarrier, false);
    return p;
}

// The skid pan r of its depth out from the verge (0 at its ends).
void AddSkidPan(SideProfile& p, double width, double r) {
    SetBand(p, 1, SM::kConcrete, SM::kBumpConcrete);
    const double end = std::max(double(p.offset[kRunEnd]), p.offset[kVergeEnd] + kPanDepth * r);
    for (int b = 3; b <= kRunEnd; ++b) p.offset[b] = f32(end);
    for (int band = 2; band <= 4; ++band) SetBand(p, band, SM::kConcrete, SM::kBumpConcrete);
    p.offset[kSkirtEnd] = f32(std::min(width, end + kSkirtLength));
    SetWall(p, kRunEnd, 1.2f, SM::kTyreWall, false);
}

// The ground of another part of the lap at q: the lap's hard zone (road,
// verge and run-off out to the barrier) or its whole section.
bool InOtherPart(const std::vector<PlanPoint>& samples, const std::vector<Frame>& frames,
                 const std::vector<Section>& sections, const GroundGrid& grid, double spacing, int i, double qx,
                 double qz, bool hardOnly, int* other) {
    const int n = int(samples.size());
    bool inside = false;
    grid.ForNear(qx, qz, kMaxWidth + 10, [&](int j) {
        if (inside) return;
        const double vx = qx - samples[j].x, vz = qz - samples[j].z;
        const double a = vx * frames[j].forwardX + vz * frames[j].forwardZ;
        if (std::fabs(a) > spacing * 0.6) return;
        const double d = std::hypot(samples[j].x - samples[i].x, samples[j].z - samples[i].z);
        if (!OtherPart(i, j, n, spacing, d)) return;
        const double u = vx * frames[j].sideX + vz * frames[j].sideZ;
        const SideProfile& p = sections[j].side[u > 0 ? 1 : 0];
        if (std::fabs(u) < (hardOnly ? p.offset[kRunEnd] + 1 : p.offset[kSkirtEnd] - 0.5)) {
            inside = true;
            *other = j;
        }
    });
    return inside;
}

// Each skirt runs out to its length, stopping short of where its line
// folds and of another part's hard zone (skirts of two parts may lie over
// each other; nothing lies over a road or run-off).
void ReachSkirts(const std::vector<PlanPoint>& samples, const std::vector<Frame>& frames,
                 const std::vector<double> fold[2], double spacing, std::vector<Section>& sections) {
    const int n = int(samples.size());
    const GroundGrid grid(samples, 60);
    for (int i = 0; i < n; ++i) {
        for (int s = 0; s < 2; ++s) {
            SideProfile& p = sections[i].side[s];
            const double from = p.offset[kRunEnd];
            const double to = std::min(from + kSkirtLength, fold[s][i]);
            double reach = from;
            int other = -1;
            // In steps of kSkirtStep, and to the fold itself when nothing
            // stops it sooner: a skirt cut short by the fold inside a
            // tight turn still reaches as far as it may.
            for (double t = from; t < to;) {
                t = std::min(t + kSkirtStep, to);
                const double qx = samples[i].x + frames[i].sideX * SideSign(s) * t;
                const double qz = samples[i].z + frames[i].sideZ * SideSign(s) * t;
                if (InOtherPart(samples, frames, sections, grid, spacing, i, qx, qz, true, &other)) break;
                reach = t;
            }
            p.offset[kSkirtEnd] = f32(std::max(from, reach));
        }
    }
}

// Where no road, verge or run-off of one sample lies under the ground of
// another part of the lap. False with the two samples in why.
bool NoOverlap(const std::vector<PlanPoint>& samples, const std::vector<Frame>& frames,
               const std::vector<Section>& sections, double spacing, std::string* why) {
    const int n = int(samples.size());
    const GroundGrid grid(samples, 60);
    for (int i = 0; i < n; ++i) {
        for (int s = 0; s < 2; ++s) {
            const double reach = sections[i].side[s].offset[kRunEnd];
            for (int step = 0;; ++step) {
                const double t = std::min(reach, step * 4.0);
                const double qx = samples[i].x + frames[i].sideX * SideSign(s) * t;
                const double qz = samples[i].z + frames[i].sideZ * SideSign(s) * t;
                int other = -1;
                if (InOtherPart(samples, frames, sections, grid, spacing, i, qx, qz, false, &other)) {
                    char text[96];
                    std::snprintf(text, sizeof text, "the ground of samples %d and %d overlaps", i, other);
                    *why = text;
                    return false;
                }
                if (t >= reach) break;
            }
        }
    }
    return true;
}

}  // namespace cross_section

bool OnOtherHardGround(const std::vector<PlanPoint>& samples, const std::vector<Frame>& frames,
                       const CrossSections& cs, const GroundGrid& grid, int i, double x, double z) {
    const double spacing = std::hypot(samples[1].x - samples[0].x, samples[1].z - samples[0].z);
    int other = -1;
    return cross_section::InOtherPart(samples, frames, cs.sections, grid, spacing, i, x, z, true, &other);
}

bool BuildCrossSections(const Layout& layout, const std::vector<PlanPoint>& samples,
                        const std::vector<TurnSpan>& turns, bool withSkidPan, CrossSections* out, std::string* why) {
    using namespace cross_section;
    const int n = int(samples.size());
    const double spacing = layout.length / n;
    const std::vector<Frame> frames = FramesOf(samples);
    std::vector<double> fold[2], width[2];
    FoldLimits(samples, frames, fold);
    AvailableWidths(samples, frames, spacing, fold, width);
    const Wanted wanted = WantedAround(turns, n);

    CrossSections& cs = *out;
    cs.sections.assign(n, Section());
    for (int i = 0; i < n; ++i) {
        for (int s = 0; s < 2; ++s) {
            if (width[s][i] < kHalfWidth + kVergeWidth + 1) {
                *why = "no room beside sample " + std::to_string(i);
                return false;
            }
            cs.sections[i].side[s] = PlainSide(width[s][i], wanted.run[s][i], wanted.gravel[s][i],
                                               wanted.kerb[s][i] != 0, wanted.tyres[s][i] != 0);
        }
    }

    // The pit lane, on the outside of the start straight when it fits there.
    const double straight = layout.straightBefore + layout.straightAfter;
    PitLane& pit = cs.pit;
    pit.entryStart = 30 - layout.straightBefore;
    pit.entryEnd = 90 - layout.straightBefore;
    pit.exitStart = straight - 90 - layout.straightBefore;
    pit.exitEnd = straight - 30 - layout.straightBefore;
    pit.markerStart = 100 - layout.straightBefore;
    pit.markerEnd = straight - 100 - layout.straightBefore;
    pit.laneInner = f32(kHalfWidth + 7);
    auto pitFits = [&](int side) {
        for (int i = 0; i < n; ++i) {
            const double x = SignedDistance(i, n, layout.length);
            const double r = Ramp(x, pit.entryStart, pit.entryEnd, pit.exitStart, pit.exitEnd);
            if (r > 0 && width[side][i] < PitSide(kMaxWidth, r).offset[kRunEnd] + kBarrierRoom) return false;
        }
        return true;
    };
    pit.side = pitFits(0) ? 0 : pitFits(1) ? 1 : -1;
    if (pit.side < 0) {
        *why = "no room for the pit lane";
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const double x = SignedDistance(i, n, layout.length);
        const double r = Ramp(x, pit.entryStart, pit.entryEnd, pit.exitStart, pit.exitEnd);
        if (r > 0) cs.sections[i].side[pit.side] = PitSide(width[pit.side][i], r);
    }

    if (withSkidPan) {
        // On the longest other straight, 30 m into it.
        const Piece* best = nullptr;
        for (size_t k = 1; k + 1 < layout.pieces.size(); ++k) {
            const Piece& p = layout.pieces[k];
            if (p.curvature == 0 && p.length >= 160 && (!best || p.length > best->length)) best = &p;
        }
        if (!best) {
            *why = "no straight for the skid pan";
            return false;
        }
        SkidPan& pan = cs.pan;
        pan.present = true;
        pan.start = best->start + 30;
        pan.end = pan.start + 100;
        pan.depth = f32(kPanDepth);
        auto panFits = [&](int side) {
            for (int i = 0; i < n; ++i) {
                const double r = Ramp(layout.length * i / n, pan.start - 15, pan.start, pan.end, pan.end + 15);
                if (r > 0 && width[side][i] < kHalfWidth + kVergeWidth + kPanDepth + kBarrierRoom) return false;
            }
            return true;
        };
        pan.side = panFits(0) ? 0 : panFits(1) ? 1 : -1;
        if (pan.side < 0) {
            *why = "no room for the skid pan";
            return false;
        }
        for (int i = 0; i < n; ++i) {
            const double r = Ramp(layout.length * i / n, pan.start - 15, pan.start, pan.end, pan.end + 15);
            if (r > 0) AddSkidPan(cs.sections[i].side[pan.side], width[pan.side][i], r);
        }
    }
    ReachSkirts(samples, frames, fold, spacing, cs.sections);
    return NoOverlap(samples, frames, cs.sections, spacing, why);
}

}  // namespace Circuit
