#include "tools/circuit/surface_mesh.h"

#include <algorithm>
#include <cmath>

#include "physics/surface_material.h"
#include "tools/circuit/ground_grid.h"

namespace Circuit {

namespace surface_mesh {

namespace SM = SurfaceMaterial;

constexpr double kCell = 20;           // the surrounding ground's lattice
constexpr int kBlockCells = 4;         // cells along a block's edge
constexpr int kSubCells = 4;           // parts along the edge of a cell cut by hard ground
constexpr double kSmallestPart = 0.625;  // parts near hard ground are cut down to this (metres)
constexpr double kHardMargin = 0.5;    // the ground keeps this far off road, verge and run-off
constexpr double kShortSkirt = 2;      // ... unless the skirt beyond is shorter than this (metres)
constexpr double kUnderHardGround = 0.05;  // ... where it reaches in under it, this far under it
constexpr double kMargin = 300;        // how far it reaches past the circuit
constexpr double kBelowSkirt = 0.3;    // it lies this far under the skirts it meets
// Arcs this tight or tighter get a fan of ground round their centre.
constexpr double kFanRadius = 60;

u32 Flags(u32 material, u32 bump) { return material | bump << 4; }

void AddQuad(std::vector<TrackGen::Triangle>& out, const Vec3& a0, const Vec3& a1, const Vec3& b0, const Vec3& b1,
             u32 flags, const Vec3& facing) {
    // a0-a1 across one sample, b0-b1 across the next.
    TrackGen::Triangle t1{{a0, b0, a1}, flags}, t2{{a1, b0, b1}, flags};
    for (TrackGen::Triangle* t : {&t1, &t2}) {
        Vec3 n;
        Vec3::Cross(n, t->corners[1] - t->corners[0], t->corners[2] - t->corners[0]);
        if (Vec3::Dot(n, facing) < 0.0f) std::swap(t->corners[1], t->corners[2]);
        out.push_back(*t);
    }
}

// Whether the level square of half size half round (x, z) comes within
// margin of the quad (corners in order, x and z), tested on the square's
// two axes and the quad's four edge normals (a quad that is not convex
// counts as its hull).
bool SquareNearQuad(double x, double z, double half, const double qx[4], const double qz[4], double margin) {
    auto apart = [&](double nx, double nz) {
        double low = 1e300, high = -1e300;
        for (int k = 0; k < 4; ++k) {
            const double d = qx[k] * nx + qz[k] * nz;
            low = std::min(low, d);
            high = std::max(high, d);
        }
        const double c = x * nx + z * nz, r = half * (std::fabs(nx) + std::fabs(nz)) + margin;
        return low > c + r || high < c - r;
    };
    if (apart(1, 0) || apart(0, 1)) return false;
    for (int k = 0; k < 4; ++k) {
        const double ex = qx[(k + 1) % 4] - qx[k], ez = qz[(k + 1) % 4] - qz[k];
        const double length = std::hypot(ex, ez);
        if (length < 1e-9) continue;
        if (apart(-ez / length, ex / length)) return false;
    }
    return true;
}

// Whether (x, z) lies inside the quad (corners in order, x and z; convex).
bool InsideQuad(double x, double z, const double qx[4], const double qz[4]) {
    double turn = 0;
    for (int k = 0; k < 4; ++k) turn += qx[k] * qz[(k + 1) % 4] - qx[(k + 1) % 4] * qz[k];
    const double sign = turn < 0 ? -1 : 1;
    for (int k = 0; k < 4; ++k) {
        const double ex = qx[(k + 1) % 4] - qx[k], ez = qz[(k + 1) % 4] - qz[k];
        if (sign * (ex * (z - qz[k]) - ez * (x - qx[k])) < 0) return false;
    }
    return true;
}

}  // namespace surface_mesh

GroundHeight::GroundHeight(const std::vector<PlanPoint>& samples) {
    for (size_t i = 0; i < samples.size(); i += 4) points_.push_back(samples[i]);
}

double GroundHeight::At(double x, double z) const {
    double sum = 0, weights = 0;
    for (const PlanPoint& p : points_) {
        const double d2 = (p.x - x) * (p.x - x) + (p.z - z) * (p.z - z) + 400;
        const double w = 1 / (d2 * d2);
        sum += w * p.y;
        weights += w;
    }
    return weights > 0 ? sum / weights : 0;
}

Vec3 SectionPoint(const std::vector<PlanPoint>& samples, const std::vector<Frame>& frames, const CrossSections& cs,
                  const GroundHeight& ground, int i, int s, int b) {
    const PlanPoint& c = samples[size_t(i)];
    const double u = SideSign(s) * cs.sections[size_t(i)].side[s].offset[b];
    const double x = c.x + frames[size_t(i)].sideX * u, z = c.z + frames[size_t(i)].sideZ * u;
    const double y = b == kSkirtEnd ? ground.At(x, z) : c.y;
    return Vec3(f32(x), f32(y), f32(z));
}

std::vector<TrackGen::Triangle> BuildSurface(const std::vector<PlanPoint>& samples, const CrossSections& cs,
                                             size_t* sectionTriangles) {
    using namespace surface_mesh;
    const int n = int(samples.size());
    const std::vector<Frame> frames = FramesOf(samples);
    const GroundHeight ground(samples);
    std::vector<TrackGen::Triangle> out;
    const Vec3 up(0, 1, 0);

    std::vector<Vec3> here(kBounds), next(kBounds);
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        for (int s = 0; s < 2; ++s) {
            const SideProfile& p = cs.sections[size_t(i)].side[s];
            const SideProfile& q = cs.sections[size_t(j)].side[s];
            for (int b = 0; b < kBounds; ++b) {
                here[size_t(b)] = SectionPoint(samples, frames, cs, ground, i, s, b);
                next[size_t(b)] = SectionPoint(samples, frames, cs, ground, j, s, b);
            }
            for (int band = 0; band < kBands; ++band) {
                const f32 w0 = p.offset[band + 1] - p.offset[band], w1 = q.offset[band + 1] - q.offset[band];
                if (w0 < 1e-4f && w1 < 1e-4f) continue;
                AddQuad(out, here[size_t(band)], here[size_t(band) + 1], next[size_t(band)], next[size_t(band) + 1],
                        Flags(p.material[band], p.bump[band]), up);
            }
            // Walls face the road (and the pit wall the pit lane too).
            const Vec3 towardsRoad(f32(-SideSign(s) * frames[size_t(i)].sideX), 0,
                                   f32(-SideSign(s) * frames[size_t(i)].sideZ));
            for (int b = 0; b < kBounds; ++b) {
                if (p.wall[b] <= 0 && q.wall[b] <= 0) continue;
                const u32 material = p.wall[b] > 0 ? p.wallMaterial[b] : q.wallMaterial[b];
                const Vec3 a0 = here[size_t(b)], b0 = next[size_t(b)];
                const Vec3 a1 = a0 + Vec3(0, p.wall[b], 0), b1 = b0 + Vec3(0, q.wall[b], 0);
                AddQuad(out, a0, a1, b0, b1, Flags(material, SM::kBumpNone), towardsRoad);
                if (p.wallBothWays[b] || q.wallBothWays[b]) {
                    AddQuad(out, a0, a1, b0, b1, Flags(material, SM::kBumpNone), -towardsRoad);
                }
            }
        }
    }

    const GroundGrid grid(samples, 60);
    // Inside a tight arc the skirts stop short of the arc's centre, where
    // their lines would fold: fans close the gap round the centre. Each
    // sample's fan reaches its own centre of curvature, at the height of its
    // skirt's end; two neighbours that both have one share the edge from
    // the skirt's end to the centre, so that no wedge stays open between
    // them where the curvature changes.
    const u32 fanFlags = Flags(SM::kGrass, SM::kBumpGrass);
    auto addUp = [&](const Vec3& a, const Vec3& b, const Vec3& c) {
        TrackGen::Triangle t{{a, b, c}, fanFlags};
        Vec3 normal;
        Vec3::Cross(normal, t.corners[1] - t.corners[0], t.corners[2] - t.corners[0]);
        if (normal.y < 0) std::swap(t.corners[1], t.corners[2]);
        out.push_back(t);
    };
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        for (int s = 0; s < 2; ++s) {
            bool fan[2] = {false, false};
            Vec3 end[2], centre[2];
            for (int e = 0; e < 2; ++e) {
                const int k = e == 0 ? i : j;
                const PlanPoint& c = samples[size_t(k)];
                end[e] = SectionPoint(samples, frames, cs, ground, k, s, kSkirtEnd);
                const double curvature = c.curvature * SideSign(s);
                fan[e] = curvature > 1.0 / kFanRadius && cs.sections[size_t(k)].side[s].offset[kSkirtEnd] < 1 / curvature;
                if (!fan[e]) continue;
                const double r = 1 / c.curvature;  // signed: the centre lies on the turn's side
                centre[e] = Vec3(f32(c.x + frames[size_t(k)].sideX * r), end[e].y, f32(c.z + frames[size_t(k)].sideZ * r));
            }
            if (!fan[0] && !fan[1]) continue;
            // Never over another part's road or run-off.
            std::vector<Vec3> corners = {end[0], end[1]};
            if (fan[1]) corners.push_back(centre[1]);
            if (fan[0]) corners.push_back(centre[0]);
            const int arc = fan[0] ? i : j;
            Vec3 middle;
            for (const Vec3& p : corners) middle = middle + p * (1.0f / f32(corners.size()));
            bool overOther = OnOtherHardGround(samples, frames, cs, grid, arc, middle.x, middle.z);
            for (size_t k = 0; k < corners.size() && !overOther; ++k) {
                const Vec3 p = corners[k], q = corners[(k + 1) % corners.size()];
                for (const Vec3& at : {p, (p + q) * 0.5f}) {
                    overOther = overOther || OnOtherHardGround(samples, frames, cs, grid, arc, at.x, at.z);
                }
            }
            if (overOther) continue;
            addUp(end[0], end[1], corners[2]);
            if (corners.size() == 4) addUp(end[0], corners[2], corners[3]);
        }
    }
    if (sectionTriangles) *sectionTriangles = out.size();

    // The surrounding ground: a lattice of 20 m over everything, cells kept
    // where they lie clear of every road, verge and run-off (they may lie
    // under a skirt), joined into blocks of 80 m where a whole block is
    // clear. A block's edge keeps the lattice's points where its neighbour
    // is cut up, so that no crack opens between them.
    double minX = 1e30, minZ = 1e30, maxX = -1e30, maxZ = -1e30;
    for (int i = 0; i < n; ++i) {
        for (int s = 0; s < 2; ++s) {
            const Vec3 p = SectionPoint(samples, frames, cs, ground, i, s, kSkirtEnd);
            minX = std::min(minX, double(p.x));
            maxX = std::max(maxX, double(p.x));
            minZ = std::min(minZ, double(p.z));
            maxZ = std::max(maxZ, double(p.z));
        }
    }
    const double block = kCell * kBlockCells;
    minX = std::floor((minX - kMargin) / block) * block;
    minZ = std::floor((minZ - kMargin) / block) * block;
    const int blocksX = int(std::ceil((maxX + kMargin - minX) / block));
    const int blocksZ = int(std::ceil((maxZ + kMargin - minZ) / block));
    const int cellsX = blocksX * kBlockCells, cellsZ = blocksZ * kBlockCells;
    double reach = 0;
    for (const Section& section : cs.sections) {
        for (const SideProfile& p : section.side) reach = std::max(reach, double(p.offset[kRunEnd]));
    }
    const double spacing = std::hypot(samples[1].x - samples[0].x, samples[1].z - samples[0].z);
    // How the square of half size half round (x, z) meets the hard ground
    // (the road, verge and run-off between two samples, on one side, and
    // kHardMargin round it): not at all; at its edge where the skirt beyond
    // is short (ceiling then says how high ground may lie there to stay
    // under it); or otherwise.
    enum class Meets { kNothing, kShortSkirtEdge, kHardGround };
    auto meetsHardGround = [&](double x, double z, double half, f32* ceiling) {
        Meets meets = Meets::kNothing;
        u32 cornersOn = 0;  // the square's corners that lie on hard ground
        grid.ForNear(x, z, reach + half * 1.5 + spacing + 1, [&](int j) {
            if (meets == Meets::kHardGround) return;
            const int k = (j + 1) % n;
            for (int side = 0; side < 2; ++side) {
                const Vec3 a = SectionPoint(samples, frames, cs, ground, j, side, kRunEnd);
                const Vec3 b = SectionPoint(samples, frames, cs, ground, k, side, kRunEnd);
                const double qx[4] = {samples[size_t(j)].x, a.x, b.x, samples[size_t(k)].x};
                const double qz[4] = {samples[size_t(j)].z, a.z, b.z, samples[size_t(k)].z};
                if (!surface_mesh::SquareNearQuad(x, z, half, qx, qz, kHardMargin)) continue;
                for (int corner = 0; corner < 4; ++corner) {
                    if (surface_mesh::InsideQuad(x + (corner % 2 ? half : -half), z + (corner / 2 ? half : -half), qx, qz)) {
                        cornersOn |= 1u << corner;
                    }
                }
                const SideProfile& p = cs.sections[size_t(j)].side[side];
                const SideProfile& q = cs.sections[size_t(k)].side[side];
                if (p.offset[kSkirtEnd] - p.offset[kRunEnd] >= kShortSkirt &&
                    q.offset[kSkirtEnd] - q.offset[kRunEnd] >= kShortSkirt) {
                    meets = Meets::kHardGround;
                    return;
                }
                meets = Meets::kShortSkirtEdge;
                if (ceiling) *ceiling = std::min(*ceiling, f32(std::min(a.y, b.y) - kUnderHardGround));
            }
        });
        // Wholly on hard ground: nothing to close there.
        if (cornersOn == 15u) meets = Meets::kHardGround;
        return meets;
    };
    std::vector<u8> clear(size_t(cellsX) * size_t(cellsZ), 1);
    for (int gz = 0; gz < cellsZ; ++gz) {
        for (int gx = 0; gx < cellsX; ++gx) {
            clear[size_t(gz) * size_t(cellsX) + size_t(gx)] =
                meetsHardGround(minX + (gx + 0.5) * kCell, minZ + (gz + 0.5) * kCell, kCell / 2, nullptr) == Meets::kNothing;
        }
    }
    const int pointsX = cellsX + 1;
    std::vector<f32> heights(size_t(pointsX) * size_t(cellsZ + 1));
    for (int gz = 0; gz <= cellsZ; ++gz) {
        for (int gx = 0; gx <= cellsX; ++gx) {
            heights[size_t(gz) * size_t(pointsX) + size_t(gx)] =
                f32(ground.At(minX + gx * kCell, minZ + gz * kCell) - kBelowSkirt);
        }
    }
    auto point = [&](int gx, int gz) {
        return Vec3(f32(minX + gx * kCell), heights[size_t(gz) * size_t(pointsX) + size_t(gx)], f32(minZ + gz * kCell));
    };
    auto blockClear = [&](int bx, int bz) {
        if (bx < 0 || bz < 0 || bx >= blocksX || bz >= blocksZ) return true;  // past the edge: nothing to meet
        for (int dz = 0; dz < kBlockCells; ++dz) {
            for (int dx = 0; dx < kBlockCells; ++dx) {
                if (!clear[size_t(bz * kBlockCells + dz) * size_t(cellsX) + size_t(bx * kBlockCells + dx)]) return false;
            }
        }
        return true;
    };
    const u32 grass = Flags(SM::kGrass, SM::kBumpGrass);
    for (int bz = 0; bz < blocksZ; ++bz) {
        for (int bx = 0; bx < blocksX; ++bx) {
            const int x0 = bx * kBlockCells, z0 = bz * kBlockCells;
            if (!blockClear(bx, bz)) {
                for (int dz = 0; dz < kBlockCells; ++dz) {
                    for (int dx = 0; dx < kBlockCells; ++dx) {
                        const int gx = x0 + dx, gz = z0 + dz;
                        if (clear[size_t(gz) * size_t(cellsX) + size_t(gx)]) {
                            AddQuad(out, point(gx, gz), point(gx + 1, gz), point(gx, gz + 1), point(gx + 1, gz + 1), grass,
                                    up);
                            continue;
                        }
                        // A cell that touches hard ground keeps the parts of
                        // it clear of it, where a short skirt (between two
                        // parts of the lap, inside a tight turn) would leave
                        // a hole: a part that is not clear is cut in four,
                        // down to parts of kSmallestPart, so that the ground
                        // reaches to within the margin and a part of the
                        // hard ground's edge, under any skirt longer than
                        // that. Where the skirt is shorter, the smallest
                        // parts reach in under the hard ground's edge, no
                        // higher than a little under it. Their heights lie
                        // on the cell's edges (but for such a lowered part),
                        // so that they meet the neighbours without a crack.
                        const Vec3 c00 = point(gx, gz), c10 = point(gx + 1, gz), c01 = point(gx, gz + 1);
                        const Vec3 c11 = point(gx + 1, gz + 1);
                        auto inner = [&](double u, double v) {
                            return (c00 * f32(1 - u) + c10 * f32(u)) * f32(1 - v) + (c01 * f32(1 - u) + c11 * f32(u)) * f32(v);
                        };
                        struct Part {
                            double u, v, size;  // within the cell, 0..1
                        };
                        std::vector<Part> parts;
                        const double first = 1.0 / kSubCells;
                        for (int sz = 0; sz < kSubCells; ++sz) {
                            for (int sx = 0; sx < kSubCells; ++sx) parts.push_back({sx * first, sz * first, first});
                        }
                        while (!parts.empty()) {
                            const Part part = parts.back();
                            parts.pop_back();
                            Vec3 corners[4] = {inner(part.u, part.v), inner(part.u + part.size, part.v),
                                               inner(part.u, part.v + part.size),
                                               inner(part.u + part.size, part.v + part.size)};
                            const double x = minX + (gx + part.u + part.size / 2) * kCell;
                            const double z = minZ + (gz + part.v + part.size / 2) * kCell;
                            const bool smallest = part.size * kCell < kSmallestPart * 1.5;
                            f32 ceiling = 1e30f;
                            const Meets meets = meetsHardGround(x, z, part.size * kCell / 2, &ceiling);
                            if (meets == Meets::kNothing || (smallest && meets == Meets::kShortSkirtEdge)) {
                                for (Vec3& c : corners) c.y = std::min(c.y, ceiling);
                                AddQuad(out, corners[0], corners[1], corners[2], corners[3], grass, up);
                            } else if (!smallest) {
                                const double h = part.size / 2;
                                for (int q = 3; q >= 0; --q) parts.push_back({part.u + (q % 2) * h, part.v + (q / 2) * h, h});
                            }
                        }
                    }
                }
                continue;
            }
            // Round the block's edge: (-z edge, +x edge, +z edge, -x edge).
            std::vector<Vec3> rim;
            const bool fine[4] = {!blockClear(bx, bz - 1), !blockClear(bx + 1, bz), !blockClear(bx, bz + 1),
                                  !blockClear(bx - 1, bz)};
            for (int k = 0; k < kBlockCells; ++k) {
                if (k == 0 || fine[0]) rim.push_back(point(x0 + k, z0));
            }
            for (int k = 0; k < kBlockCells; ++k) {
                if (k == 0 || fine[1]) rim.push_back(point(x0 + kBlockCells, z0 + k));
            }
            for (int k = 0; k < kBlockCells; ++k) {
                if (k == 0 || fine[2]) rim.push_back(point(x0 + kBlockCells - k, z0 + kBlockCells));
            }
            for (int k = 0; k < kBlockCells; ++k) {
                if (k == 0 || fine[3]) rim.push_back(point(x0, z0 + kBlockCells - k));
            }
            if (rim.size() == 4) {
                AddQuad(out, rim[0], rim[1], rim[3], rim[2], grass, up);
                continue;
            }
            const double cx = minX + (x0 + kBlockCells / 2.0) * kCell, cz = minZ + (z0 + kBlockCells / 2.0) * kCell;
            const Vec3 middle(f32(cx), f32(ground.At(cx, cz) - kBelowSkirt), f32(cz));
            for (size_t k = 0; k < rim.size(); ++k) {
                TrackGen::Triangle t{{middle, rim[k], rim[(k + 1) % rim.size()]}, grass};
                Vec3 normal;
                Vec3::Cross(normal, t.corners[1] - t.corners[0], t.corners[2] - t.corners[0]);
                if (normal.y < 0) std::swap(t.corners[1], t.corners[2]);
                out.push_back(t);
            }
        }
    }
    return out;
}

}  // namespace Circuit
