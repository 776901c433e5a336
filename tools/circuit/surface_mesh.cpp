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
    // their lines would fold: fans close the gap round the centre.
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        for (int s = 0; s < 2; ++s) {
            int arc = -1;
            for (int k : {i, j}) {
                const double c = samples[size_t(k)].curvature * SideSign(s);
                const f32 end = cs.sections[size_t(k)].side[s].offset[kSkirtEnd];
                if (arc < 0 && c > 1.0 / kFanRadius && end < 1 / c) arc = k;
            }
            if (arc < 0) continue;
            const PlanPoint& c = samples[size_t(arc)];
            const double r = 1 / c.curvature;  // signed: the centre lies on the turn's side
            const double cx = c.x + frames[size_t(arc)].sideX * r, cz = c.z + frames[size_t(arc)].sideZ * r;
            const Vec3 a0 = SectionPoint(samples, frames, cs, ground, i, s, kSkirtEnd);
            const Vec3 a1 = SectionPoint(samples, frames, cs, ground, j, s, kSkirtEnd);
            const Vec3 centre(f32(cx), (a0.y + a1.y) / 2, f32(cz));
            // Never over another part's road or run-off.
            const Vec3 corners[3] = {a0, a1, centre};
            bool overOther = false;
            for (int k = 0; k < 3 && !overOther; ++k) {
                const Vec3 p = corners[k], q = corners[(k + 1) % 3];
                for (const Vec3& at : {p, (p + q) * 0.5f, (a0 + a1 + centre) * (1.0f / 3)}) {
                    overOther = overOther || OnOtherHardGround(samples, frames, cs, grid, arc, at.x, at.z);
                }
            }
            if (overOther) continue;
            TrackGen::Triangle t{{a0, a1, centre}, Flags(SM::kGrass, SM::kBumpGrass)};
            Vec3 normal;
            Vec3::Cross(normal, t.corners[1] - t.corners[0], t.corners[2] - t.corners[0]);
            if (normal.y < 0) std::swap(t.corners[1], t.corners[2]);
            out.push_back(t);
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
    const double halfDiagonal = kCell * 0.70711;
    const double spacing = std::hypot(samples[1].x - samples[0].x, samples[1].z - samples[0].z);
    // Whether a square cell round (x, z) keeps clear of every sample's hard
    // ground, a strip across the track as long as the samples are apart.
    auto clearOfHardGround = [&](double x, double z, double cellHalfDiagonal) {
        bool clearHere = true;
        grid.ForNear(x, z, reach + cellHalfDiagonal + 1, [&](int j) {
            const Frame& f = frames[size_t(j)];
            const double vx = x - samples[size_t(j)].x, vz = z - samples[size_t(j)].z;
            const double u = vx * f.sideX + vz * f.sideZ, a = vx * f.forwardX + vz * f.forwardZ;
            const double hard = cs.sections[size_t(j)].side[u > 0 ? 1 : 0].offset[kRunEnd];
            if (std::fabs(a) < spacing * 0.6 + cellHalfDiagonal && std::fabs(u) < hard + cellHalfDiagonal + 0.5) {
                clearHere = false;
            }
        });
        return clearHere;
    };
    std::vector<u8> clear(size_t(cellsX) * size_t(cellsZ), 1);
    for (int gz = 0; gz < cellsZ; ++gz) {
        for (int gx = 0; gx < cellsX; ++gx) {
            clear[size_t(gz) * size_t(cellsX) + size_t(gx)] =
                clearOfHardGround(minX + (gx + 0.5) * kCell, minZ + (gz + 0.5) * kCell, halfDiagonal);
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
                        // a hole. Their heights lie on the cell's edges, so
                        // that they meet the neighbours without a crack.
                        const Vec3 c00 = point(gx, gz), c10 = point(gx + 1, gz), c01 = point(gx, gz + 1);
                        const Vec3 c11 = point(gx + 1, gz + 1);
                        auto inner = [&](double u, double v) {
                            return (c00 * f32(1 - u) + c10 * f32(u)) * f32(1 - v) + (c01 * f32(1 - u) + c11 * f32(u)) * f32(v);
                        };
                        // Parts of 5 m, and the quarters of those cut again.
                        const double part = 1.0 / kSubCells;
                        for (int sz = 0; sz < kSubCells; ++sz) {
                            for (int sx = 0; sx < kSubCells; ++sx) {
                                for (int q = 0; q < 5; ++q) {
                                    const double size = q == 0 ? part : part / 2;
                                    const double u = sx * part + (q == 0 ? 0 : ((q - 1) % 2) * size);
                                    const double v = sz * part + (q == 0 ? 0 : ((q - 1) / 2) * size);
                                    const double x = minX + (gx + u + size / 2) * kCell;
                                    const double z = minZ + (gz + v + size / 2) * kCell;
                                    if (!clearOfHardGround(x, z, size * kCell * 0.70711)) continue;
                                    AddQuad(out, inner(u, v), inner(u + size, v), inner(u, v + size),
                                            inner(u + size, v + size), grass, up);
                                    if (q == 0) break;  // the whole part is kept
                                }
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
