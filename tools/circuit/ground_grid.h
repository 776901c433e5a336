// A grid over the ground (x and z) of a circuit's centre-line samples, to
// find the samples near a point without visiting them all. Visits go cell
// by cell and, within a cell, in sample order, so that every answer built
// from them comes out the same on every run.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/circuit/layout.h"

namespace Circuit {

class GroundGrid {
public:
    GroundGrid(const std::vector<PlanPoint>& samples, double cell);

    // Calls visit(j) for every sample j of the cells within radius of (x, z)
    // across each axis (some may lie farther than radius).
    template <typename Visit>
    void ForNear(double x, double z, double radius, Visit&& visit) const {
        const int x0 = std::max(0, CellX(x - radius)), x1 = std::min(nx_ - 1, CellX(x + radius));
        const int z0 = std::max(0, CellZ(z - radius)), z1 = std::min(nz_ - 1, CellZ(z + radius));
        for (int cz = z0; cz <= z1; ++cz) {
            for (int cx = x0; cx <= x1; ++cx) {
                const size_t c = size_t(cz) * size_t(nx_) + size_t(cx);
                for (u32 k = start_[c]; k < start_[c + 1]; ++k) visit(int(members_[k]));
            }
        }
    }

private:
    int CellX(double x) const { return int(std::floor((x - minX_) / cell_)); }
    int CellZ(double z) const { return int(std::floor((z - minZ_) / cell_)); }

    double cell_;
    double minX_ = 0, minZ_ = 0;
    int nx_ = 1, nz_ = 1;
    std::vector<u32> start_;    // per cell, where its members begin (one more entry at the end)
    std::vector<u32> members_;  // sample numbers, cell by cell
};

// The level directions of a sample, from its neighbours either side (the
// spline's own forward, seen from above): forward, and the side axis
// (-forward z, forward x).
struct Frame {
    double forwardX = 1, forwardZ = 0;
    double sideX = 0, sideZ = 1;
};
std::vector<Frame> FramesOf(const std::vector<PlanPoint>& samples);

}  // namespace Circuit
