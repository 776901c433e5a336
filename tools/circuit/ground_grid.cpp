/*
 * Sorts the samples into square cells by counting, storing one flat list of sample indices with a
 * start position per cell, and derives each sample's direction and side axis from its neighbours.
 */
#include "tools/circuit/ground_grid.h"

namespace Circuit {

GroundGrid::GroundGrid(const std::vector<PlanPoint>& samples, double cell) : cell_(cell) {
    double maxX = 0, maxZ = 0;
    if (!samples.empty()) {
        minX_ = maxX = samples[0].x;
        minZ_ = maxZ = samples[0].z;
    }
    for (const PlanPoint& p : samples) {
        minX_ = std::min(minX_, p.x);
        minZ_ = std::min(minZ_, p.z);
        maxX = std::max(maxX, p.x);
        maxZ = std::max(maxZ, p.z);
    }
    nx_ = CellX(maxX) + 1;
    nz_ = CellZ(maxZ) + 1;
    const size_t cells = size_t(nx_) * size_t(nz_);
    // Counts are kept one place up so that their running sum gives the starts: cells holding 2, 0
    // and 3 samples give 0, 2, 2, 5. Cell c's members lie from start_[c] up to start_[c + 1], in
    // sample order.
    std::vector<u32> count(cells + 1, 0);
    std::vector<size_t> cellOf(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        cellOf[i] = size_t(CellZ(samples[i].z)) * size_t(nx_) + size_t(CellX(samples[i].x));
        ++count[cellOf[i] + 1];
    }
    start_.assign(cells + 1, 0);
    for (size_t c = 0; c < cells; ++c) start_[c + 1] = start_[c] + count[c + 1];
    members_.assign(samples.size(), 0);
    std::vector<u32> fill(start_.begin(), start_.end() - 1);
    for (size_t i = 0; i < samples.size(); ++i) members_[fill[cellOf[i]]++] = u32(i);
}

std::vector<Frame> FramesOf(const std::vector<PlanPoint>& samples) {
    const size_t n = samples.size();
    std::vector<Frame> frames(n);
    for (size_t i = 0; i < n; ++i) {
        const PlanPoint& a = samples[(i + n - 1) % n];
        const PlanPoint& b = samples[(i + 1) % n];
        const double dx = b.x - a.x, dz = b.z - a.z, l = std::hypot(dx, dz);
        // Neighbours 3 and 4 apart in x and z give (0.6, 0.8) and the side axis (-0.8, 0.6).
        // Coinciding neighbours leave the default frame.
        if (l > 0) frames[i] = {dx / l, dz / l, -dz / l, dx / l};
    }
    return frames;
}

}  // namespace Circuit
