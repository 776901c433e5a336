#include "tools/bikes/volume_check.h"

#include <map>
#include <utility>

namespace VolumeCheck {

std::string Result::Describe() const {
    return std::to_string(triangles) + " triangles, " + std::to_string(openEdges) + " open edges, " +
           std::to_string(flippedEdges) + " edges whose triangles disagree";
}

Result Check(const std::vector<Position>& positions, const std::vector<u32>& indices) {
    Result r;
    // Equal positions are one corner, whatever vertex holds them.
    std::map<Position, u32> corners;
    auto corner = [&](u32 index) {
        const auto found = corners.emplace(positions[index], u32(corners.size()));
        return found.first->second;
    };
    // Per undirected edge: how many triangles use it in each direction.
    std::map<std::pair<u32, u32>, std::pair<u32, u32>> edges;
    for (size_t t = 0; t + 2 < indices.size(); t += 3) {
        if (indices[t] >= positions.size() || indices[t + 1] >= positions.size() || indices[t + 2] >= positions.size()) {
            ++r.openEdges;
            continue;
        }
        const u32 c[3] = {corner(indices[t]), corner(indices[t + 1]), corner(indices[t + 2])};
        if (c[0] == c[1] || c[1] == c[2] || c[0] == c[2]) continue;  // a degenerate triangle bounds nothing
        ++r.triangles;
        for (int e = 0; e < 3; ++e) {
            const u32 a = c[e], b = c[(e + 1) % 3];
            auto& uses = edges[{std::min(a, b), std::max(a, b)}];
            (a < b ? uses.first : uses.second) += 1;
        }
    }
    for (const auto& [edge, uses] : edges) {
        if (uses.first + uses.second != 2) {
            ++r.openEdges;
        } else if (uses.first != 1) {
            ++r.flippedEdges;
        }
    }
    return r;
}

}  // namespace VolumeCheck
